/*
 * Finds the live document with its page and selection, or with its master ids, behind a data
 * object of this process's own drags. ResolveNativeSource empties the result, lets OwnDataFormat
 * tell stencil drags from shape drags and passes the drag's record to ResolveMasters or
 * ResolveShapes. The pointers handed out are the ones the documents and views hold, with no
 * reference added here.
 */
#include "exchange/native_source.h"

#include "document/documents/document_record.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "exchange/transfer_formats.h"
#include "ole/master_drag_drop.h"
#include "ole/shape_drag_drop.h"
#include "platform/kernel/handles.h"
#include "platform/user/windows/window.h"
#include "stencil/drag/master_drag.h"
#include "stencil/masters/master_selection.h"

namespace {

constexpr SHORT kLine = 31000;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// The open document whose masters list the reference designates (any
// reference to the same block).
DocumentRecord* DocumentOfList(const BlockRef* list) {
    if (!list) return nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d->masterList && (d->masterList == list || d->masterList->address == list->address)) return d;
    return nullptr;
}

// The same for a handle, which names nothing once it names no such list.
DocumentRecord* DocumentOfMasterList(DWORD handle) {
    const void* list = handle ? Handle32ToAddress(handle) : nullptr;
    if (!list) return nullptr;
    // The handle's address is only compared with the lists of open documents and not read through,
    // so a handle that has gone stale gives null.
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d->masterList == list) return DocumentOfList(d->masterList);
    return nullptr;
}

ErrorCode ResolveMasters(const StencilDragRecord* record, NativeSource* out) {
    BlockRef* list = nullptr;
    MasterSelection* selection = nullptr;
    StencilLayout* layout = nullptr;
    // A record readable through its source gives that window's selection, which may hold several
    // masters; otherwise the record itself names a single one in pressed.
    if (ReadOwnDragRecord(record, true, &list, &selection, &layout)) {
        for (const MasterSelectionItem& item : selection->items) out->masters.push_back(item.masterId);
        out->document = DocumentOfList(list);
    } else {
        // One master of a document shown in no window.
        out->document = DocumentOfMasterList(record->masterList);
        if (record->count == 1) out->masters.push_back(record->pressed);
    }
    // Without a window only a count of 1 is accepted: a count of 3 leaves masters empty and fails
    // here, as does a list that belongs to no open document.
    if (!out->document || out->masters.empty()) return Fail(kErrNoAcceptableFormat, __LINE__);
    return 0;
}

ErrorCode ResolveShapes(const ShapeDragRecord* record, NativeSource* out) {
    const HWND source = record->head.source;
    // The window is tested before its view is asked for, since it may have been closed after the
    // drag began.
    DrawingViewRecord* view = source && IsWindow(source) && IsDrawingViewWindow(source) ? GetDrawingView(source) : nullptr;
    // The selection the drag carries must still be its source view's.
    if (!view || !view->selectionRef || !view->shownSheetRef ||
        Handle32ToAddress(record->tail.info.selection) != view->selectionRef)
        return Fail(kErrNoAcceptableFormat, __LINE__);
    out->document = DocumentOfObject(view->shownSheetRef);
    out->page = view->shownSheetRef;
    out->selection = view->selectionRef;
    return out->document ? 0 : Fail(kErrNoAcceptableFormat, __LINE__);
}

}  // namespace

// An own drag without a stencil record counts as shapes; ResolveNativeSource still checks that a
// shape record is there.
WORD OwnDataFormat(DWORD dataObject) {
    if (!IsOwnDragDataObject(dataObject)) return 0xFFFF;
    return OwnStencilRecord(dataObject) ? kFormatMasters : kFormatShapes;
}

ErrorCode ResolveNativeSource(DWORD dataObject, NativeSource* out) {
    *out = NativeSource{};
    out->format = OwnDataFormat(dataObject);
    if (out->format == kFormatMasters) return ResolveMasters(OwnStencilRecord(dataObject), out);
    if (out->format == kFormatShapes) {
        const ShapeDragRecord* record = OwnDragRecord(dataObject);
        if (record) return ResolveShapes(record, out);
    }
    return Fail(kErrNoAcceptableFormat, __LINE__);
}
