/*
 * Decides how a dropped data object is taken: in which format, with which import mode and into
 * which target. ChooseDropFormat ties this together: own drags normally keep their format, for
 * other data ChooseOfferedFormat walks the paste list, and GetImportMode then fetches an icon's
 * picture where one applies. The target comes from the action context, as does the format set
 * unless the caller forces one. The format numbers come from the block of GetTransferFormats, so
 * the formats must be registered first.
 */
#include "exchange/transfer_formats.h"

#include <cstring>

#include "document/documents/document_record.h"
#include "drawwin/view/view_record.h"
#include "exchange/native_source.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/com/data_object.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/user/windows/window.h"
#include "shell/documents/transfer_formats.h"
#include "shell/actions/action_context.h"
#include "stencil/views/stencil_window.h"

namespace {

constexpr SHORT kLine = 31100;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// A window counts only if its parent is a drawing view that names it as its text editor; a null
// window or parent gives false.
bool IsEditedText(HWND window) {
    const HWND parent = window ? GetParent(window) : 0;
    const DrawingViewRecord* view = parent ? GetDrawingView(parent) : nullptr;
    return view && view->textEditWindow == window;
}

// {00030021-0000-0000-C000-000000000046}: a picture kept as a static object.
constexpr CLSID kStaticObjectClass = {0x00030021, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD kPasteOnly = 0x200;  // paste flag: an automatic choice may take the entry

// Without the registered block cfFormat is 0, which Offers and ReadDescriptor take as not offered.
// An lindex of -1 asks for the whole content.
FORMATETC FormatOf(int slot, DWORD aspect, DWORD tymed) {
    const TransferFormatBlock* b = GetTransferFormats();
    FORMATETC f{};
    f.cfFormat = b ? b->slots[slot] : 0;
    f.dwAspect = aspect;
    f.lindex = -1;
    f.tymed = tymed;
    return f;
}

bool Offers(IDataObject* data, FORMATETC f) { return f.cfFormat && data->QueryGetData(&f) == S_OK; }

bool OffersSlot(IDataObject* data, int slot, DWORD tymed) { return Offers(data, FormatOf(slot, DVASPECT_CONTENT, tymed)); }

// What OLE creates an object from: an embedding, or a file to embed.
bool CanCreateObjectFrom(IDataObject* data) {
    // One of the three is enough. The two embeddings are asked for as storages, the file name as
    // global memory.
    return OffersSlot(data, kSlotEmbeddedObject, TYMED_ISTORAGE) || OffersSlot(data, kSlotEmbedSource, TYMED_ISTORAGE) ||
           OffersSlot(data, 15, TYMED_HGLOBAL);  // "FileName"
}
bool CanLinkFrom(IDataObject* data) { return OffersSlot(data, kSlotLinkSource, TYMED_ISTREAM); }

// Whether the data object lists the format among those it gives.
bool ListsFormat(IDataObject* data, const FORMATETC& wanted) {
    IEnumFORMATETC* list = nullptr;
    if (data->EnumFormatEtc(DATADIR_GET, &list) != S_OK || !list) {
        FORMATETC f = wanted;
        return Offers(data, f);  // an object that lists nothing is asked
    }
    // The format number alone decides, so an entry listed with another medium or aspect still
    // counts. The search ends at the first match, at the end of the list or on an error.
    bool found = false;
    FORMATETC f{};
    ULONG got = 0;
    while (!found && list->Next(1, &f, &got) == S_OK && got == 1) found = f.cfFormat == wanted.cfFormat;
    list->Release();
    return found;
}

// The descriptor the data object gives (content aspect, global memory),
// read within its block: false when there is none whole.
bool ReadDescriptor(IDataObject* data, OBJECTDESCRIPTOR* out) {
    FORMATETC f = FormatOf(kSlotObjectDescriptor, DVASPECT_CONTENT, TYMED_HGLOBAL);
    STGMEDIUM m{};
    if (!f.cfFormat || data->GetData(&f, &m) != S_OK) return false;
    bool ok = false;
    // The size is checked before the copy, since reading a whole OBJECTDESCRIPTOR from a smaller
    // block would run past its end.
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal && GlobalSize(m.hGlobal) >= sizeof *out)
        if (const void* p = GlobalLock(m.hGlobal)) {
            std::memcpy(out, p, sizeof *out);
            GlobalUnlock(m.hGlobal);
            ok = true;
        }
    // After a successful GetData the medium is the caller's to release, whether or not the copy
    // worked.
    ReleaseStgMedium(&m);
    return ok;
}

bool IsStaticObjectData(IDataObject* data) {
    OBJECTDESCRIPTOR d{};
    return ReadDescriptor(data, &d) && std::memcmp(&d.clsid, &kStaticObjectClass, sizeof d.clsid) == 0;
}

// The native slots are the first ones, 0 to kNativeSlotCount - 1; one of them offered as global
// memory is enough.
bool FindNativeFormat(IDataObject* data) {
    for (int slot = 0; slot < kNativeSlotCount; ++slot)
        if (OffersSlot(data, slot, TYMED_HGLOBAL)) return true;
    return false;
}

// Entries for objects and links are tested by what OLE can do with the data, so an Embed Source
// offer satisfies the embedded-object entry as well. Other entries need their own format listed.
bool IsEntryOffered(IDataObject* data, int slot, const PasteEntry& entry) {
    if (slot == kSlotEmbedSource || slot == kSlotEmbeddedObject || slot == 15) return CanCreateObjectFrom(data);
    if (slot == kSlotLinkSource) return CanLinkFrom(data);
    return ListsFormat(data, entry.format);
}

IDataObject* DataObjectOf(DWORD handle) { return handle ? static_cast<IDataObject*>(Handle32ToAddress(handle)) : nullptr; }

}  // namespace

// A stencil window showing another document than the context's gives null; a context without a
// document accepts the window as it is.
StencilWindowRecord* CommandStencilWindow(const ActionContext* context) {
    StencilWindowRecord* w = context ? GetStencilWindow(context->commandWindow) : nullptr;
    return w && (!context->document || w->doc.document == context->document) ? w : nullptr;
}

// The order matters: a command from automation counts as a drawing whatever its window is, so the
// window is looked at only after that test.
WORD GetTransferFormatSet(const ActionContext* context) {
    if (!context || context->source == kSourceAutomation) return kTargetDrawing;
    if (GetStencilWindow(context->commandWindow)) return kTargetStencil;
    if (IsEditedText(context->commandWindow)) return kTargetText;
    return kTargetDrawing;
}

ErrorCode ChooseOfferedFormat(IDataObject* data, WORD set, WORD* format) {
    if (!data || !format) return Fail(kErrNullRef, __LINE__);
    // Native data that describes itself as a static object is taken as an object or a picture
    // instead of being merged, and the paste list is not consulted.
    if (FindNativeFormat(data) && IsStaticObjectData(data)) {
        *format = OffersSlot(data, kSlotEmbedSource, TYMED_ISTORAGE) ? kFormatEmbedSource : kFormatMetafilePicture;
        return 0;
    }
    HGLOBAL handle = 0;
    void* locked = nullptr;
    WORD count = 0;
    if (WORD e = BuildTransferFormatList(set, true, true, true, true, true, &handle, &locked, &count)) return Fail(e, __LINE__);
    const auto* entries = static_cast<const PasteEntry*>(locked);
    WORD chosen = kNoFormatSlot;
    for (WORD i = 0; i < count && chosen == kNoFormatSlot; ++i) {
        const PasteEntry& entry = entries[i];
        const WORD slot = GetFormatIndex(entry.format.cfFormat);
        // Entries without flags are open to an automatic choice; flagged ones need kPasteOnly
        // among their flags, so 0x200 and 0x201 pass and 0x001 is skipped. A format without a slot
        // is skipped too.
        if (slot == kNoFormatSlot || (entry.flags != 0 && !(entry.flags & kPasteOnly))) continue;
        if (IsEntryOffered(data, slot, entry)) chosen = slot;
    }
    // chosen is a copy, so the list can be freed before the result is judged, and one call covers
    // both ways out.
    FreeGlobalHandle(&handle, &locked);
    if (chosen == kNoFormatSlot) return Fail(kErrNoAcceptableFormat, __LINE__);
    *format = chosen;
    return 0;
}

WORD GetImportMode(IDataObject* data, WORD format, HGLOBAL* icon) {
    if (icon) *icon = 0;
    if (format <= kFormatOldStencil) return kImportNative;
    if (format == kFormatLinkSource || format == kFormatLinkSourceDescriptor) return kImportLink;
    // Native formats and links have been settled above, and only the two embedding formats get
    // past this line to the question of an icon.
    if (format != kFormatEmbedSource && format != kFormatEmbeddedObject) return kImportPlain;
    OBJECTDESCRIPTOR d{};
    // A caller that passes no icon slot could not receive the handle, so the object is then plain
    // and its data is not asked for.
    if (!data || !icon || !ReadDescriptor(data, &d) || d.dwDrawAspect != DVASPECT_ICON) return kImportPlain;
    // The icon's picture; without it the object is shown plain.
    FORMATETC f = FormatOf(kSlotMetafilePicture, DVASPECT_ICON, TYMED_MFPICT);
    STGMEDIUM m{};
    if (!f.cfFormat || data->GetData(&f, &m) != S_OK) return kImportPlain;
    // A medium of another kind cannot be used as the icon but still has to be released.
    if (m.tymed != TYMED_MFPICT || !m.hMetaFilePict) {
        ReleaseStgMedium(&m);
        return kImportPlain;
    }
    *icon = m.hMetaFilePict;
    // The medium is not released on this path: its handle passes to the caller, who has to free
    // it.
    return kImportIcon;
}

// Settles format, mode and target in that order. A failure can leave some of them set, so callers
// must go by the return value.
ErrorCode ChooseDropFormat(ActionContext* context, DWORD dataObject, WORD* format, WORD* mode, TransferTarget* target,
                           HGLOBAL* icon, WORD forcedSet) {
    if (!context || !format || !mode || !target) return Fail(kErrNullRef, __LINE__);
    if (icon) *icon = 0;
    *target = TransferTarget{};
    target->document = context->document;
    // kSetOfContext lets the command's source and window decide; another value overrides them.
    target->formatSet = forcedSet != kSetOfContext ? forcedSet : GetTransferFormatSet(context);
    // This process's own data keeps the format it names, but in a text
    // being edited the paste list of texts decides.
    const WORD own = OwnDataFormat(dataObject);
    // Resolved for own drags too, since one dropped into a text being edited still goes through
    // the paste list.
    IDataObject* data = DataObjectOf(dataObject);
    if (own != 0xFFFF && target->formatSet != kTargetText) {
        *format = own;
    } else if (!data) {
        return Fail(kErrNoAcceptableFormat, __LINE__);
    } else if (ErrorCode e = ChooseOfferedFormat(data, target->formatSet, format)) {
        return e;
    }
    *mode = GetImportMode(own == 0xFFFF ? data : nullptr, *format, icon);
    if (target->formatSet == kTargetStencil) {
        // The window's stencil, else the document's own masters.
        const StencilWindowRecord* w = CommandStencilWindow(context);
        target->object = w ? w->masterList : context->document ? context->document->masterList : nullptr;
    } else {
        target->object = ActionTargetStore(context);
        target->selection = ActionSelection(context);
        const SelectionHeader* h = target->selection ? SelectionHeaderOf(target->selection) : nullptr;
        // Without a selection block the page sheet is 0, the same value PrepareStencilTarget gives
        // a new master.
        target->pageSheet = h ? h->pageSheet : 0;
    }
    // The import needs a block to merge into, so a context without one fails here even though a
    // format was found.
    if (!target->object) return Fail(kErrNullRef, __LINE__);
    return 0;
}
