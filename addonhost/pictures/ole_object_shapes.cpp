#include "addonhost/pictures/ole_object_shapes.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "addonhost/pictures/held_events.h"
#include "addonhost/pictures/picture_data.h"
#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/ole/ole_dialogs.h"
#include "dialogs/shapes/double_click_dialog.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_log.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/view_messages.h"
#include "geometry/editing/action_links.h"
#include "model/commands/object_menu.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "ole/container/client_site.h"
#include "ole/container/container_dialogs.h"
#include "ole/container/insert_objects.h"
#include "ole/container/link_container.h"
#include "ole/container/object_extents.h"
#include "platform/com/task_memory.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/activation.h"
#include "render/foreign_image_row.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_error.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 31700;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kTopmost = 65534;
constexpr UINT kStrLinkedFromMaster = 4030, kStrOleType = 5037, kStrEditVerb = 5030;
constexpr int kVerbNameSize = 128;

#pragma pack(push, 1)
// 1029's record: whether a verb is given, its number, or its name.
struct VerbRecord {
    WORD size;
    DWORD verbGiven;
    DWORD verb;
    char name[80];
};
#pragma pack(pop)
static_assert(sizeof(VerbRecord) == kObjectRecordSize);

// An insert's undo: the deletion of its shape, kept for the redo, by the
// document and the shape.
KeptUndoUnits g_removed;
std::map<std::pair<DocumentRecord*, WORD>, WORD> g_removedSlots;

std::string WideToAnsi(LPCOLESTR text) {
    if (!text) return {};
    char buffer[kVerbNameSize * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
    return buffer;
}

// The action's one selected shape that holds an OLE object, its group id.
bool SelectedObjectShape(ActionContext* context, BlockRef** store, WORD* shape, WORD* group) {
    BlockRef* selection = ActionSelection(context);
    WORD type = 0, kind = 0;
    *shape = kNoSheetId;
    if (selection) GetPrimarySelectionItem(selection, shape, &type, &kind);
    *store = selection ? SelectionStore(selection) : nullptr;
    if (!*store) *store = ActionTargetStore(context);
    if (!*store || *shape == kNoSheetId || type != kSheetForeign) return false;
    SheetCursor c;
    InitSheetCursor(&c, *store, 0);
    ForeignImageRow row{};
    const bool object = SeekSheet(&c, *shape) == 0 && ReadImageRow(&c, &row) == 0 && row.kind == kForeignOleObject;
    ReleaseSheetCursor(&c);
    *group = kNoSheetId;
    BlockRef* s = nullptr;
    if (object && OpenBlockById(*store, &s, *shape, 0) == 0) {
        if (s->size >= 4) std::memcpy(group, s->address + 2, 2);
        ReleaseBlock(&s, nullptr, 0);
    }
    ClearErrorTrace();
    return object;
}

// The shape's site, loaded; for an object shown from its master the user is
// asked first (a link cannot be worked on here at all) and the shape gets
// its own copy. null with *error 0: the user stopped.
ClientSite* LoadWorkedSite(ActionContext* context, BlockRef* store, WORD shape, WORD group, ErrorCode* error) {
    *error = 0;
    ClientSite* site = nullptr;
    bool fromMaster = false;
    if (ErrorCode e = LoadOleObjectSite(store, group, shape, nullptr, true, &site, &fromMaster)) {
        *error = e;
        return nullptr;
    }
    if (!fromMaster) return site;
    const bool link = site->link;
    if (link) {
        AlertBoxByStringId(kStrLinkedFromMaster);
    } else if (AskOkCancel(kStrOleDataInherited) == IDOK) {
        ClientSite* local = nullptr;
        *error = MakeLocalObjectCopy(store, group, shape, &local);
        site->Release();
        return local;
    }
    site->Release();
    context->resultFlags |= kResultNothingDone;
    return nullptr;
}

// A metafile picture in global memory, its metafile with it.
void FreeIconPicture(HGLOBAL picture) {
    if (!picture) return;
    STGMEDIUM m{};
    m.tymed = TYMED_MFPICT;
    m.hMetaFilePict = picture;
    ReleaseStgMedium(&m);
}

// ---- 1303

ErrorCode InsertObject(ActionContext* context, InsertChoice* choice) {
    BlockRef* store = ActionTargetStore(context);
    DocumentRecord* document = context->document;
    if (!store || !document) return Fail(kErrNullRef, __LINE__);
    ViewTargetRecord t{};
    std::memcpy(&t, context->targetRecord, sizeof t);
    const WORD page = static_cast<WORD>(context->targetRecord[1] & 0xFFFF);
    ClearViewSelection(context);
    ClearErrorTrace();
    HeldEvents events;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = CreateSheet(&c, kSheetForeign, nullptr);
    const WORD shape = e ? kNoSheetId : c.sheet;
    if (!e) e = WriteOleImageRow(&c, 1, 1, false, false);
    if (!e) e = SeekSheet(&c, shape);
    if (!e) e = SetImageCells(&c, 0, 0, 1, 1, nullptr);
    if (!e) e = AddSheetToGroup(store, page, shape, kTopmost, nullptr);
    ClientSite* site = nullptr;
    double w = 1, h = 1;
    bool link = false, icon = false;
    if (!e) e = CreateObjectFromInsertChoice(*choice, document, store, shape, page, &site, &w, &h, &link, &icon);
    if (!e) e = SetXFormCells(&c, shape, t.centreX, t.centreY, w, h, 0.5, 0.5, 0);
    if (!e) e = SeekSheet(&c, shape);
    if (!e) e = WriteOleImageRow(&c, w, h, link, icon);
    if (!e) e = SeekSheet(&c, shape);
    if (!e) e = SetImageCells(&c, 0, 0, w, h, nullptr);
    if (!e) e = WriteObjectFlags(site, link, icon, site->monikerAssigned, true);
    ReleaseSheetCursor(&c);
    if (site) site->Release();  // the document's chain keeps the site while the object lives
    if (e) {
        if (shape != kNoSheetId) {
            CloseOleObjectsUnder(store, shape);
            DeleteShape(store, shape, nullptr);
        }
        return Fail(e, __LINE__);
    }
    NotifyChange(kChangeSheetCreated, store, kSheetForeign, shape, 0);
    events.Resume();
    FireShapeAdded(store, shape);
    choice->shapeId = shape;
    return 0;
}

ErrorCode UndoInsertObject(ActionContext* context, const InsertChoice* choice) {
    BlockRef* store = ActionTargetStore(context);
    if (!store || !context->document || !choice) return Fail(kErrNullRef, __LINE__);
    if (choice->shapeId == kNoSheetId) return 0;
    CloseOleObjectsUnder(store, choice->shapeId);
    UndoUnit* removal = nullptr;
    UndoLog* log = nullptr;
    ErrorCode e = CreateUndoUnit(&removal);
    if (!e) e = GetDocumentUndoLog(removal, context->document, &log);
    if (!e) {
        e = DeleteShape(store, choice->shapeId, log);
        StampOwnEntries(log, 0, store);
    }
    if (e) {
        if (log) RollBackMergeLog(context->document, log, 0);
        DiscardUndoUnit(removal);
        return Fail(e, __LINE__);
    }
    NotifyChange(kChangeSheetDeleted, store, kSheetForeign, choice->shapeId, 0);
    WORD& slot = g_removedSlots[{context->document, choice->shapeId}];
    if (UndoUnit* old = g_removed.Take(slot)) DiscardUndoUnit(old);
    slot = g_removed.Keep(removal);
    return 0;
}

ErrorCode RedoInsertObject(ActionContext* context, const InsertChoice* choice) {
    BlockRef* store = ActionTargetStore(context);
    if (!store || !context->document || !choice) return Fail(kErrNullRef, __LINE__);
    auto at = g_removedSlots.find({context->document, choice->shapeId});
    UndoUnit* removal = at == g_removedSlots.end() ? nullptr : g_removed.Take(at->second);
    if (at != g_removedSlots.end()) g_removedSlots.erase(at);
    UndoLog* log = nullptr;
    if (!removal || GetDocumentUndoLog(removal, context->document, &log) != 0) {
        DiscardUndoUnit(removal);
        return Fail(kErrNullRef, __LINE__);
    }
    // Rolling the deletion back makes the shape again with its object data.
    const ErrorCode e = RollBackMergeLog(context->document, log, 0);
    DiscardUndoUnit(removal);
    if (e) return Fail(e, __LINE__);
    NotifyChange(kChangeSheetCreated, store, kSheetForeign, choice->shapeId, 0);
    return 0;
}

// ---- verbs

// The object's verb by number: its name into the buffer; false when none.
bool VerbName(IOleObject* object, LONG verb, char* name, size_t size) {
    IEnumOLEVERB* verbs = nullptr;
    if (!object || FAILED(object->EnumVerbs(&verbs)) || !verbs) return false;
    OLEVERB v{};
    bool found = false;
    for (int guard = 0; !found && guard < 256 && verbs->Next(1, &v, nullptr) == S_OK; ++guard) {
        if (v.lVerb == verb) {
            std::snprintf(name, size, "%s", WideToAnsi(v.lpszVerbName).c_str());
            found = true;
        }
        CoTaskMemFree(v.lpszVerbName);
    }
    verbs->Release();
    return found;
}

ErrorCode RunVerb(ActionContext* context, LONG verb, const char* name) {
    BlockRef* store = nullptr;
    WORD shape = 0, group = 0;
    if (!SelectedObjectShape(context, &store, &shape, &group)) return 0;
    ErrorCode e = 0;
    ClientSite* site = LoadWorkedSite(context, store, shape, group, &e);
    if (!site) return e ? Fail(e, __LINE__) : 0;
    if (name && *name) verb = FindVerbByName(site->object, name);
    HRESULT hr = E_FAIL;
    bool bound = false;
    e = RunOleObject(site, &hr, &bound);
    if (!e) {
        hr = site->object->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(site), 0, GetActiveWindow(), nullptr);
        if (hr == OLEOBJ_S_INVALIDVERB) hr = S_OK;
    }
    if (e || FAILED(hr)) {
        char type[64] = {}, verbText[kVerbNameSize] = {};
        GetObjectVerbText(site, type, sizeof type, verb, verbText, sizeof verbText);
        StripAccelerator(verbText);
        SetActionErrorText(kErrVerbFailed, verbText, type);
        site->Release();
        return Fail(kErrVerbFailed, __LINE__);
    }
    site->Release();
    return 0;
}

// ---- 1440

ErrorCode ApplyConvert(ActionContext* context, const ConvertRecord* record) {
    BlockRef* store = nullptr;
    WORD shape = 0, group = 0;
    if (!record || !SelectedObjectShape(context, &store, &shape, &group)) return Fail(kErrNoSiteObject, __LINE__);
    // The packed record's class read out whole.
    CLSID newClass{};
    std::memcpy(&newClass, reinterpret_cast<const BYTE*>(record) + offsetof(ConvertRecord, newClass), sizeof newClass);
    const ConvertRecord* r = record;
    ErrorCode e = 0;
    ClientSite* site = LoadWorkedSite(context, store, shape, group, &e);
    if (!site) return e ? Fail(e, __LINE__) : 0;
    CLSID current{};
    WORD format = 0;
    LPSTR userType = nullptr;
    site->GetConvertInfo(&current, &format, &userType, nullptr, nullptr);
    const DWORD aspect = site->GetDrawAspect();
    HRESULT hr = S_OK;
    bool classChanged = false, changed = false;
    if ((r->resultFlags & CF_SELECTCONVERTTO) && !(newClass == current)) {
        hr = site->ConvertObjectTo(newClass);
        classChanged = changed = SUCCEEDED(hr);
    } else if (r->resultFlags & CF_SELECTACTIVATEAS) {
        const char* type = static_cast<const char*>(Handle32ToAddress(r->userType));
        hr = site->ActivateObjectAs(current, type ? type : userType, newClass);
        classChanged = changed = SUCCEEDED(hr);
    }
    CoTaskMemFree(userType);
    const HGLOBAL picture = static_cast<HGLOBAL>(r->iconPicture);
    if (SUCCEEDED(hr) && r->aspect != aspect) {
        BOOL mustUpdate = FALSE;
        hr = site->SetViewAspect(aspect, r->aspect, picture, &mustUpdate);
        if (SUCCEEDED(hr)) {
            changed = true;
            SetImageRowIconFlag(store, shape, r->aspect == DVASPECT_ICON ? 1 : 0);
            WriteObjectFlags(site, site->link, site->icon, site->monikerAssigned, true);
        }
    } else if (SUCCEEDED(hr) && r->aspect == DVASPECT_ICON && r->iconChanged && picture) {
        hr = site->SetObjectIcon(picture);
        changed = SUCCEEDED(hr);
    }
    if (classChanged) {
        HRESULT run = S_OK;
        bool bound = false;
        RunOleObject(site, &run, &bound);  // a static object now: no change to show
        ClearErrorTrace();
    }
    if (changed) {
        UpdateShapeSizeFromObject(site);
        NotifyChange(kChangeSheetChanged, store, kSheetForeign, shape, 0);
        MarkDocumentDirty(context->document);
    }
    site->Release();
    return FAILED(hr) ? Fail(HresultToError(hr), __LINE__) : 0;
}

}  // namespace

void StripAccelerator(char* text) {
    if (!text) return;
    char* out = text;
    for (const char* in = text; *in && in - text < 127; ++in)
        if (*in != '&') *out++ = *in;
    *out = 0;
}

LONG FindVerbByName(IOleObject* object, const char* name) {
    IEnumOLEVERB* verbs = nullptr;
    if (!object || !name || FAILED(object->EnumVerbs(&verbs)) || !verbs) return 0;
    char wanted[kVerbNameSize] = {};
    std::snprintf(wanted, sizeof wanted, "%s", name);
    StripAccelerator(wanted);
    OLEVERB v{};
    LONG found = 0;
    bool done = false;
    for (int guard = 0; !done && guard < 256 && verbs->Next(1, &v, nullptr) == S_OK; ++guard) {
        char text[kVerbNameSize] = {};
        std::snprintf(text, sizeof text, "%s", WideToAnsi(v.lpszVerbName).c_str());
        StripAccelerator(text);
        if (lstrcmpiA(text, wanted) == 0) {
            found = v.lVerb;
            done = true;
        }
        CoTaskMemFree(v.lpszVerbName);
    }
    verbs->Release();
    return found;
}

WORD InsertServerObjectCommand(ActionContext* context, void* record) {
    auto* choice = static_cast<InsertChoice*>(record);
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(record, sizeof(InsertChoice), kPropWaitCursor); return 0;
    case kPhaseEnable: return 0;
    case kPhaseDo:
        if (!choice) return Fail(kErrNullRef, __LINE__);
        choice->shapeId = kNoSheetId;
        {
            const ErrorCode e = InsertObject(context, choice);
            // The icon picture was the command's to free.
            FreeIconPicture(static_cast<HGLOBAL>(choice->iconPicture));
            choice->iconPicture = 0;
            return e;
        }
    case kPhaseUndo: return UndoInsertObject(context, choice);
    case kPhaseRedo: return RedoInsertObject(context, choice);
    default: return 0;
    }
}

WORD ConvertOleObjectCommand(ActionContext* context, void* record) {
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(record, sizeof(ConvertRecord), kPropNoUndo | kPropWaitCursor); return 0;
    case kPhaseDo: {
        auto* r = static_cast<ConvertRecord*>(record);
        const ErrorCode e = ApplyConvert(context, r);
        // The icon picture is the command's to free; the cache keeps a copy.
        if (r && r->iconPicture) {
            FreeIconPicture(static_cast<HGLOBAL>(r->iconPicture));
            r->iconPicture = 0;
        }
        return e;
    }
    default: return 0;
    }
}

WORD ProvideLinkContainerCommand(ActionContext* context, void* record) {
    DocumentRecord* document = context->document;
    switch (context->phase) {
    case kPhaseEnable: {
        bool on = false;
        if (document && DocumentHasLinks(document))
            if (IOleUILinkContainerA* c = CreateLinkContainer(nullptr, document, true, nullptr)) {
                on = true;
                c->Release();
            }
        SetCommandEnabled(record, on);
        return 0;
    }
    case kPhaseOperand: {
        if (!record) return Fail(kErrNullRef, __LINE__);
        IOleUILinkContainerA* c = CreateLinkContainer(ActionSelection(context), document, true, context->undoUnit);
        std::memcpy(record, &c, sizeof c);
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(record, 0, kPropNoUndo); return 0;
    default: return 0;
    }
}

bool RunSelectedObjectVerb(ActionContext* context, const void* record, WORD* error) {
    *error = 0;
    BlockRef* store = nullptr;
    WORD shape = 0, group = 0;
    if (!SelectedObjectShape(context, &store, &shape, &group)) return false;
    LONG verb = 0;
    char name[sizeof(VerbRecord::name) + 1] = {};
    if (record) {
        VerbRecord r{};
        std::memcpy(&r, record, sizeof r);
        if (r.verbGiven) verb = static_cast<LONG>(r.verb);
        else std::memcpy(name, r.name, sizeof r.name);
    }
    *error = RunVerb(context, verb, name);
    return true;
}

WORD ObjectVerbNumberCommand(ActionContext* context, void* record) {
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(record, 0, kPropNoUndo); return 0;
    case kPhaseEnable: SetCommandEnabled(record, true); return 0;
    case kPhaseDo: return RunVerb(context, static_cast<LONG>(context->commandId - kCmdFirstVerb), nullptr);
    default: return 0;
    }
}

bool BuildVerbMenu(ActionContext* context, HMENU menu, WORD position) {
    BlockRef* store = nullptr;
    WORD shape = 0, group = 0;
    if (!SelectedObjectShape(context, &store, &shape, &group)) return false;
    ClientSite* site = FindShapeOleSite(store, shape, nullptr);
    if (!site && LoadOleObjectSite(store, group, shape, nullptr, false, &site, nullptr) != 0) {
        ClearErrorTrace();
        return false;
    }
    char type[64] = {}, verb[kVerbNameSize] = {};
    GetObjectVerbText(site, type, sizeof type, 0, verb, sizeof verb);
    HMENU popup = CreatePopupMenu();
    IEnumOLEVERB* verbs = nullptr;
    int count = 0;
    if (site->object && SUCCEEDED(site->object->EnumVerbs(&verbs)) && verbs) {
        OLEVERB v{};
        for (int guard = 0; guard < 256 && verbs->Next(1, &v, nullptr) == S_OK; ++guard) {
            if (v.lVerb >= 0 && v.lVerb <= kCmdLastVerb - kCmdFirstVerb) {
                AppendMenuA(popup, MF_STRING, kCmdFirstVerb + v.lVerb, WideToAnsi(v.lpszVerbName).c_str());
                ++count;
            }
            CoTaskMemFree(v.lpszVerbName);
        }
        verbs->Release();
    }
    if (!count) AppendMenuA(popup, MF_STRING, kCmdFirstVerb, verb);
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, kCmdConvertDialog, "&Convert...");
    site->Release();
    char object[64] = {};
    LoadShellString(kStrObjectItem, object, sizeof object);
    const std::string text = std::string(type) + " " + object;
    if (HMENU old = GetSubMenu(menu, position)) DestroyMenu(old);
    ModifyMenuItem(menu, position, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(popup), text.c_str());
    return true;
}

ErrorCode FillOleVerbList(HWND combo, BlockRef* selection) {
    if (!combo || !selection) return 0;
    BlockRef* store = SelectionStore(selection);
    WORD shape = kNoSheetId, type = 0, kind = 0;
    GetPrimarySelectionItem(selection, &shape, &type, &kind);
    if (!store || shape == kNoSheetId || type != kSheetForeign) return 0;
    WORD group = kNoSheetId;
    ClientSite* site = FindShapeOleSite(store, shape, nullptr);
    if (!site) {
        BlockRef* s = nullptr;
        if (OpenBlockById(store, &s, shape, 0) == 0) {
            if (s->size >= 4) std::memcpy(&group, s->address + 2, 2);
            ReleaseBlock(&s, nullptr, 0);
        }
        if (ErrorCode e = LoadOleObjectSite(store, group, shape, nullptr, false, &site, nullptr)) return e;
    }
    IEnumOLEVERB* verbs = nullptr;
    if (site->object && SUCCEEDED(site->object->EnumVerbs(&verbs)) && verbs) {
        OLEVERB v{};
        for (int guard = 0; guard < 256 && verbs->Next(1, &v, nullptr) == S_OK; ++guard) {
            char text[kVerbNameSize] = {};
            std::snprintf(text, sizeof text, "%s", WideToAnsi(v.lpszVerbName).c_str());
            StripAccelerator(text);
            CoTaskMemFree(v.lpszVerbName);
            if (SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) < 0)
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        verbs->Release();
    }
    site->Release();
    return 0;
}

void RegisterOleObjectCommands() {
    static CommandTableRecord records[3 + kCmdLastVerb - kCmdFirstVerb + 1] = {
        {kCmdInsertObject, &InsertServerObjectCommand},
        {kCmdConvert, &ConvertOleObjectCommand},
        {kCmdLinks, &ProvideLinkContainerCommand},
    };
    for (WORD id = kCmdFirstVerb; id <= kCmdLastVerb; ++id) records[3 + id - kCmdFirstVerb] = {id, &ObjectVerbNumberCommand};
    RegisterCommandTable(records, static_cast<int>(std::size(records)));
    static const DoubleClickServices kDoubleClick = {&FillOleVerbList};
    RegisterDoubleClickServices(&kDoubleClick);
}
