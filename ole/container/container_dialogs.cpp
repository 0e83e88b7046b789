/*
 * Gives the OLE dialogs their objects through one table of functions registered at start-up. A
 * dialog holds a site as an opaque handle, which is the ClientSite pointer itself, and the
 * reference it comes with goes back through ReleaseObject. The target is found from the action's
 * selection: primary shape, then its group id, then its site. When that site shows a master's
 * data, MakeLocalObject swaps the handle for one on the shape's own copy, made by moving the bytes
 * through memory from the master's blocks to the shape's.
 */
#include "ole/container/container_dialogs.h"

#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "dialogs/ole/ole_dialogs.h"
#include "document/documents/document_record.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "ole/container/client_site.h"
#include "ole/container/link_container.h"
#include "ole/container/object_bytes.h"
#include "platform/com/task_memory.h"
#include "shell/actions/action_context.h"

namespace {

// Handle and site are the same address, so the cast is the whole conversion and no reference is
// taken.
ClientSite* SiteOf(OleObjectSite* s) { return reinterpret_cast<ClientSite*>(s); }
OleObjectSite* HandleOf(ClientSite* s) { return reinterpret_cast<OleObjectSite*>(s); }

ErrorCode GetLinkContainer(ActionContext* context, IOleUILinkContainerA** out) {
    *out = CreateLinkContainer(ActionSelection(context), context->document, true, context->undoUnit);
    return 0;
}

// Once the Edit Links dialog has run, the container's failures stay shown.
void SetFlag(IOleUILinkContainerA* container, bool inDialog) {
    // A false inDialog leaves the container's flag as it stands; nothing here clears it.
    if (inDialog) SetLinkContainerFlag(container, true);
}

void ReleaseContainer(IOleUILinkContainerA* container) {
    if (container) container->Release();
}

// The primary selected shape of the action's page or master.
ErrorCode SelectedShape(ActionContext* context, BlockRef** store, WORD* shape, WORD* group) {
    *store = ActionTargetStore(context);
    BlockRef* selection = ActionSelection(context);
    if (!*store || !selection) return ReportError(kErrNullRef, nullptr, 0);
    WORD type = 0, kind = 0;
    *shape = 0xFFFF;
    GetPrimarySelectionItem(selection, shape, &type, &kind);
    // 0xFFFF stands for no shape: it is set before the call, and finding it still there means the
    // selection gave none.
    if (*shape == 0xFFFF) return ReportError(kErrNoSiteObject, nullptr, 0);
    *group = 0xFFFF;
    BlockRef* s = nullptr;
    if (OpenBlockById(*store, &s, *shape, 0) == 0) {
        // The group id is the word at bytes 2 and 3 of the shape's block. A shorter block, or one
        // that does not open, leaves 0xFFFF and is no error.
        if (s->size >= 4) std::memcpy(group, s->address + 2, 2);
        ReleaseBlock(&s, nullptr, 0);
    }
    return 0;
}

ErrorCode LoadSelectionObject(ActionContext* context, OleObjectSite** out, bool* inherited) {
    *out = nullptr;
    *inherited = false;
    BlockRef* store = nullptr;
    WORD shape = 0, group = 0;
    if (ErrorCode e = SelectedShape(context, &store, &shape, &group)) return e;
    ClientSite* site = nullptr;
    bool fromMaster = false;
    ErrorCode e = LoadOleObjectSite(store, group, shape, nullptr, true, &site, &fromMaster);
    if (e) return e;
    *inherited = fromMaster;
    *out = HandleOf(site);
    return 0;
}

ErrorCode MakeLocalObject(ActionContext* context, OleObjectSite** site) {
    BlockRef* store = nullptr;
    WORD shape = 0, group = 0;
    if (ErrorCode e = SelectedShape(context, &store, &shape, &group)) return e;
    ClientSite* local = nullptr;
    if (ErrorCode e = MakeLocalObjectCopy(store, group, shape, &local)) return e;
    // The old site is let go only once the copy is loaded, so a failure leaves the caller's handle
    // as it was.
    if (*site) SiteOf(*site)->Release();
    *site = HandleOf(local);
    return 0;
}

ErrorCode DescribeObject(OleObjectSite* handle, ConvertSource* out) {
    ClientSite* site = SiteOf(handle);
    if (!site || !site->object) return ReportError(kErrNoSiteObject, nullptr, 0);
    LPSTR userType = nullptr;
    HGLOBAL icon = 0;
    // The result is not checked: GetConvertInfo clears the outputs it is given before anything can
    // fail, so they hold defined values either way.
    site->GetConvertInfo(&out->classId, &out->format, &userType, nullptr, &icon);
    out->linked = site->link;
    out->iconPicture = icon;
    out->aspect = site->GetDrawAspect();
    out->userType = userType ? userType : "";
    out->label = out->userType;
    CoTaskMemFree(userType);
    return 0;
}

void ReleaseObject(OleObjectSite* site) {
    if (site) SiteOf(site)->Release();
}

const OleDialogServices kDialogs = {GetLinkContainer, SetFlag, ReleaseContainer, LoadSelectionObject,
                                    MakeLocalObject, DescribeObject, ReleaseObject};

}  // namespace

void InstallContainerDialogServices() { RegisterOleDialogServices(&kDialogs); }

// Works in two passes over one temporary site: read all the bytes with inheritance, then write
// them as the shape's own. Data that did not come from a master ends the work before the write
// pass, so a shape's own data is not overwritten.
ErrorCode MakeLocalObjectCopy(BlockRef* sheet, WORD groupId, WORD shapeId, ClientSite** out) {
    *out = nullptr;
    DocumentRecord* document = DocumentOfObject(sheet);
    // The master shape's bytes, read through a site of the instance.
    ClientSite* reader = CreateClientSite(document, sheet, shapeId, groupId);
    if (!reader) return ReportError(kErrOutOfMemory, nullptr, 0);
    bool fromMaster = false;
    ErrorCode e = OpenObjectBytes(&reader->bytes, false, true, &fromMaster);
    std::vector<BYTE> bytes;
    if (!e) {
        STATSTG st{};
        if (FAILED(reader->bytes.Stat(&st, STATFLAG_NONAME))) e = kErrBadDisk;
        if (!e) bytes.resize(static_cast<size_t>(st.cbSize.QuadPart));
        ULONG got = 0;
        ULARGE_INTEGER at{};
        // A short read would make a cut copy: only the whole is copied.
        if (!e && !bytes.empty() &&
            (FAILED(reader->bytes.ReadAt(at, bytes.data(), static_cast<ULONG>(bytes.size()), &got)) ||
             got != bytes.size()))
            e = kErrBadDisk;
    }
    // The same byte array is opened again for the write, so it is closed first, after a failed
    // read too.
    CloseObjectBytes(&reader->bytes);
    if (!e && !fromMaster) e = kErrNoSiteObject;  // the shape has data of its own
    // Written as the shape's own paged data.
    reader->ids.sheetType = sheet->type == 30 ? 30 : 21;
    reader->ids.sheetId = sheet->id;
    reader->ids.shapeId = shapeId;
    if (!e) e = OpenObjectBytes(&reader->bytes, true, false, nullptr);
    if (!e && !bytes.empty()) {
        ULONG written = 0;
        ULARGE_INTEGER at{};
        if (FAILED(reader->bytes.WriteAt(at, bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
            written != bytes.size())
            e = kErrDiskFull;
    }
    CloseObjectBytes(&reader->bytes);
    // The temporary site goes before the lasting one is loaded on the new data.
    reader->Release();
    if (e) return ReportError(e, nullptr, 0);
    return LoadOleObjectSite(sheet, groupId, shapeId, nullptr, false, out, nullptr);
}
