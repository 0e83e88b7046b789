/*
 * Turns the action's page, or just its selected shapes, into a metafile and writes it to a file or
 * hands it to an export filter. OpenExportSource finds what to draw, PrepareExportPicture makes
 * the metafile with its bounds and scale, and the two export functions each use it and then delete
 * it. A selection is first copied into a transfer document, which lives only while the metafile is
 * made. The functions are reached through the service table registered at the end, together with
 * the import commands.
 */
#include "addonhost/pictures/picture_exchange.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "addonhost/filters/filter_lists.h"
#include "addonhost/filters/filter_running.h"
#include "addonhost/pictures/picture_import.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "drawwin/view/view_record.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_records.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/replacing_file.h"
#include "platform/kernel/strings.h"
#include "platform/user/windows/window.h"
#include "render/pictures.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"

namespace {

constexpr SHORT kLine = 29800;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const FilterEntry& EntryOf(const ExportRequest* r) { return *reinterpret_cast<const FilterEntry*>(r->filter); }

// No selection and an empty one are the same here: both lead to an export of the whole page.
bool HasSelectedItems(BlockRef* selection) {
    const SelectionHeader* h = selection ? SelectionHeaderOf(selection) : nullptr;
    return h && h->topItems > 0;
}

// The page a picture is drawn from: the action's page, or the page of a
// transfer drawing that holds only its selection.
struct ExportSource {
    BlockRef* page = nullptr;
    DocumentRecord* transfer = nullptr;
    ~ExportSource() {
        // The page reference goes first because it may point into the transfer document, which is
        // closed and released after it.
        if (page) ReleaseBlock(&page, nullptr, 0);
        if (transfer) {
            transfer->LastWindowClosed();
            transfer->Release();
        }
    }
};

// The page and selection of the action; a command run for the document
// alone (the Save As dialog's export) takes those of the drawing view it
// came from, else of the active view when it shows the document.
bool ExportPageOf(ActionContext* c, BlockRef** page, BlockRef** selection) {
    *page = ActionTargetStore(c);
    *selection = ActionSelection(c);
    // When the action has its own page, its selection is used with it, even if that is null.
    if (*page) return true;
    for (HWND w : {c->commandWindow, c->operandWindow, App().activeView}) {
        const DrawingViewRecord* view = w && IsWindow(w) ? GetDrawingView(w) : nullptr;
        // A view counts only if it shows a sheet of the action's document; otherwise the export
        // could draw a page of another open drawing. The first match in the order of the windows
        // wins.
        if (!view || !view->shownSheetRef || DocumentOfObject(view->shownSheetRef) != c->document) continue;
        *page = view->shownSheetRef;
        *selection = view->selectionRef;
        return true;
    }
    return false;
}

ErrorCode OpenExportSource(ActionContext* c, ExportSource* out) {
    BlockRef* store = nullptr;
    BlockRef* selection = nullptr;
    if (!c || !c->document || !ExportPageOf(c, &store, &selection)) return Fail(kErrNullRef, __LINE__);
    if (!HasSelectedItems(selection)) {
        // Takes a second reference to the page, since ExportSource releases what it holds and the
        // action's own reference must survive.
        const WORD e = DuplicateBlockRef(store, &out->page);
        return e ? Fail(e, __LINE__) : 0;
    }
    MergeEndpoint from;
    from.document = c->document;
    from.objectKind = store->type;
    from.objectIndex = store->id;
    from.selection = selection;
    WORD kind = 0, index = 0;
    if (ErrorCode e = BuildTransferDocument(from, &out->transfer, &kind, &index)) return Fail(e, __LINE__);
    if (!out->transfer->pageList) return Fail(kErrNullRef, __LINE__);
    // The transfer document holds only the selected shapes, so its first page is the whole
    // picture. After a failure here the caller's ExportSource still closes the document.
    if (ErrorCode e = OpenFirstInOrder(out->transfer->pageList, kPageType, &out->page)) return Fail(e, __LINE__);
    return 0;
}

// Frees a METAFILEPICT block; its metafile is deleted too unless kept.
void FreePictBlock(HGLOBAL block, bool keepMetafile) {
    if (!block) return;
    // The block holds only a handle to the metafile, so freeing the block alone leaves the
    // metafile alive. That is wanted once the handle was passed on.
    if (!keepMetafile)
        if (auto* p = static_cast<METAFILEPICT*>(GlobalLock(block))) {
            if (p->hMF) DeleteMetaFile(p->hMF);
            GlobalUnlock(block);
        }
    GlobalFree(block);
}

FilterRunContext RunContextOf(const ExportRequest* r) {
    FilterRunContext run;
    run.frame = App().frameWindow;
    run.instance = static_cast<HINSTANCE>(GetWindowLongPtrA(run.frame, GWL_HINSTANCE));
    run.skipOptions = r->noOptions != 0;
    return run;
}

}  // namespace

ErrorCode PrepareExportPicture(ActionContext* c, FilterPicture* picture) {
    if (!picture) return Fail(kErrNullPointer, __LINE__);
    // Zeroed first, so after a failure below the caller finds no metafile handle to delete.
    std::memset(picture, 0, sizeof *picture);
    ExportSource source;
    if (ErrorCode e = OpenExportSource(c, &source)) return e;
    // A screen DC serves as reference only while the metafile is made, and it is given back before
    // the result is looked at.
    HDC reference = GetDC(0);
    HGLOBAL block = 0;
    RECT rect{};
    ErrorCode e = MakeMetafilePicture(source.page, 0, true, reference, &block, &rect);
    ReleaseDC(0, reference);
    if (e) return Fail(e, __LINE__);
    const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(block));
    if (!pict) {
        FreePictBlock(block, false);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    // Both values are copied out because the pointer is not valid after GlobalUnlock.
    const INT xExt = pict->xExt;
    const DWORD metafile = pict->hMF;
    GlobalUnlock(block);
    // A picture without extent has no scale: nothing is written.
    if (xExt == 0 || rect.right == rect.left || rect.bottom == rect.top) {
        FreePictBlock(block, false);
        return Fail(kErrExportFailed, __LINE__);
    }
    picture->metafile = metafile;
    picture->left = rect.left, picture->top = rect.top;
    picture->right = rect.right, picture->bottom = rect.bottom;
    // xExt counts hundredths of a millimetre, 2540 to the inch. A right edge of 2000 units with an
    // xExt of 5080, two inches, gives 2000 * 2540 / 5080 = 1000 units per inch. The sign is
    // dropped, as a scale has none.
    picture->unitsPerInch = static_cast<DWORD>(std::abs(MulDiv(rect.right, 2540, xExt)));
    // The metafile now belongs to the caller, who has to call DeleteMetaFile on it.
    FreePictBlock(block, true);
    return 0;
}

ErrorCode ExportWmfFile(ActionContext* c, const ExportRequest* r) {
    FilterPicture picture;
    if (ErrorCode e = PrepareExportPicture(c, &picture)) return e;
    std::vector<BYTE> bits(GetMetaFileBitsEx(picture.metafile, 0, nullptr));
    const bool got = !bits.empty() && GetMetaFileBitsEx(picture.metafile, static_cast<UINT>(bits.size()), bits.data()) ==
                                          bits.size();
    // The bits are in memory by now, so the metafile goes before the result is checked and is
    // freed on both ways.
    DeleteMetaFile(picture.metafile);
    if (!got) return Fail(kErrOutOfMemory, __LINE__);
    ReplacingFile file;
    if (!file.Open(r->path)) return Fail(kErrCannotCreateFile, __LINE__);
    bool ok = true;
    // Only the built-in entry gets the placeable header in front, which carries the bounds and the
    // units per inch. With other entries the file starts directly with the metafile bits.
    if (EntryOf(r).library[0] == kBuiltInMetafile) {
        const PlaceableMetafileHeader header =
            MakePlaceableHeader(static_cast<SHORT>(picture.left), static_cast<SHORT>(picture.top),
                                static_cast<SHORT>(picture.right), static_cast<SHORT>(picture.bottom),
                                static_cast<WORD>(picture.unitsPerInch));
        ok = file.Write(&header, sizeof header);
    }
    // Written in pieces, the last one cut to what is left. The first failed write ends the loop,
    // and Commit is then not called.
    for (size_t at = 0; ok && at < bits.size(); at += kFilePieceBytes)
        ok = file.Write(bits.data() + at, std::min<size_t>(kFilePieceBytes, bits.size() - at));
    // The old file stays whole unless the new one is complete.
    if (!ok || !file.Commit()) return Fail(kErrCannotCreateFile, __LINE__);
    return 0;
}

ErrorCode ExportBuiltInPicture(ActionContext* c, const ExportRequest* r) {
    if (!r) return Fail(kErrNullPointer, __LINE__);
    // An entry of another library is refused with kErrCancel before a picture is made.
    if (EntryOf(r).library[0] != kBuiltInMetafile) return Fail(kErrCancel, __LINE__);
    return ExportWmfFile(c, r);
}

ErrorCode ExportThroughFilter(ActionContext* c, const ExportRequest* r) {
    if (!r) return Fail(kErrNullPointer, __LINE__);
    FilterPicture picture;
    if (ErrorCode e = PrepareExportPicture(c, &picture)) return e;
    // The filter only borrows the picture; the metafile is deleted here whether or not the filter
    // succeeded, and the filter's result goes back unchanged.
    const ErrorCode e = RunExportFilter(EntryOf(r), r->path, RunContextOf(r), &picture);
    DeleteMetaFile(picture.metafile);
    return e;
}

namespace {

// The entries are matched by position, so their order must follow the members of
// PictureExchangeServices.
const PictureExchangeServices kPictureExchange = {
    &FindExportFilter,    &ExportBuiltInPicture, &ExportThroughFilter,  &ImportPictureCommand,
    &UndoPictureImport,   &RedoPictureImport,    &GetImportFilterEntry,
};

}  // namespace

void InstallPictureExchange() { RegisterPictureExchangeServices(&kPictureExchange); }
