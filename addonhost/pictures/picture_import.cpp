// Import Picture's phases: the picture file placed on the page through its
// filter or the program's own metafile and bitmap readers; its undo deletes
// the new shape into a kept unit, its redo rolls that unit back.
#include "addonhost/pictures/picture_import.h"

#include <cstring>

#include "addonhost/filters/filter_lists.h"
#include "addonhost/filters/filter_running.h"
#include "addonhost/pictures/picture_placement.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_log.h"
#include "drawwin/select/selection_list.h"
#include "geometry/editing/action_links.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_structure.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/application_state.h"

namespace {

constexpr SHORT kLine = 29900;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kForeignSheetType = 78;
constexpr WORD kNoShape = 0xFFFF;

// The deletions that undos of imports made, by the slot their record names.
KeptUndoUnits g_removed;

const FilterEntry& EntryOf(const ExportRequest* r) { return *reinterpret_cast<const FilterEntry*>(r->filter); }

ErrorCode ImportThroughFilter(ActionContext* c, ExportRequest* r) {
    FilterRunContext run;
    run.frame = App().frameWindow;
    run.instance = static_cast<HINSTANCE>(GetWindowLongPtrA(run.frame, GWL_HINSTANCE));
    run.skipOptions = r->noOptions != 0;
    run.reference = GetDC(0);
    FilterPicture picture{};
    ErrorCode e = RunImportFilter(EntryOf(r), r->path, run, &picture);
    ReleaseDC(0, run.reference);
    if (e) return e;
    // The placement copies the metafile's bits; the metafile is not used again.
    WORD shape = kNoShape;  // the record's field is not aligned
    e = PlaceMetafile(c, nullptr, &picture, &shape);
    r->shapeId = shape;
    DeleteMetaFile(picture.metafile);
    return e;
}

}  // namespace

ErrorCode ImportBuiltInPicture(ActionContext* c, ExportRequest* r) {
    WORD shape = kNoShape;  // the record's field is not aligned
    ErrorCode e = kErrCancel;
    switch (EntryOf(r).library[0]) {
    case kBuiltInBitmap: e = ImportBitmapFile(c, r->path, kBuiltInBitmap, &shape); break;
    case kBuiltInMetafile: e = PlaceMetafile(c, r->path, nullptr, &shape); break;
    default: break;
    }
    r->shapeId = shape;
    return e;
}

ErrorCode ImportPictureCommand(ActionContext* c, ExportRequest* r) {
    if (!c || !r) return Fail(kErrNullRef, __LINE__);
    r->shapeId = kNoShape;
    r->undoIndex = 0xFFFF;
    ClearViewSelection(c);
    ClearErrorTrace();  // a context without a view has no selection to clear
    if (r->findFilter) {
        FilterList* list = nullptr;
        if (ErrorCode e = BuildImportFilterList(&list)) return e;
        int index = -1;
        ErrorCode e = FindFilterForFile(r->path, list, &index, true);
        if (!e) std::memcpy(r->filter, &list->Entry(index), sizeof(FilterEntry));
        FreeFilterList(&list);
        if (e) return e;
    }
    switch (EntryOf(r).kind) {
    case kFilterKindLibrary: return ImportThroughFilter(c, r);
    case kFilterKindBuiltIn: return ImportBuiltInPicture(c, r);
    default: return kErrCancel;
    }
}

ErrorCode UndoPictureImport(ActionContext* c, ExportRequest* r) {
    BlockRef* page = c ? ActionTargetStore(c) : nullptr;
    if (!page || !c->document || !r) return Fail(kErrNullRef, __LINE__);
    if (r->shapeId == kNoShape) return 0;
    UndoUnit* removal = nullptr;
    UndoLog* log = nullptr;
    ErrorCode e = CreateUndoUnit(&removal);
    if (!e) e = GetDocumentUndoLog(removal, c->document, &log);
    if (!e) {
        e = DeleteShape(page, r->shapeId, log);
        StampOwnEntries(log, 0, page);
    }
    if (e) {
        if (log) RollBackMergeLog(c->document, log, 0);
        DiscardUndoUnit(removal);
        return Fail(e, __LINE__);
    }
    NotifyChange(kChangeSheetDeleted, page, kForeignSheetType, r->shapeId, 0);
    if (UndoUnit* old = g_removed.Take(r->undoIndex)) DiscardUndoUnit(old);
    r->undoIndex = g_removed.Keep(removal);
    return 0;
}

ErrorCode RedoPictureImport(ActionContext* c, ExportRequest* r) {
    BlockRef* page = c ? ActionTargetStore(c) : nullptr;
    if (!page || !c->document || !r) return Fail(kErrNullRef, __LINE__);
    UndoUnit* removal = g_removed.Take(r->undoIndex);
    r->undoIndex = 0xFFFF;
    UndoLog* log = nullptr;
    if (!removal || GetDocumentUndoLog(removal, c->document, &log) != 0) {
        DiscardUndoUnit(removal);
        return Fail(kErrNullRef, __LINE__);
    }
    // Rolling the deletion back makes the same shape again, with its id.
    const ErrorCode e = RollBackMergeLog(c->document, log, 0);
    DiscardUndoUnit(removal);
    if (e) return Fail(e, __LINE__);
    NotifyChange(kChangeSheetCreated, page, kForeignSheetType, r->shapeId, 0);
    return 0;
}
