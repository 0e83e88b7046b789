#include "ole/shape_drag_drop.h"

#include "ole/drag_data_object.h"
#include "ole/drop_target.h"

#include <cstring>

#include "document/documents/doc_windows.h"
#include "drawwin/tools/pointer/drag_picture.h"
#include "drawwin/tools/pointer/drop_effects.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/services/shell_sheet_services.h"
#include "platform/com/drag_drop.h"
#include "platform/com/message_filter.h"
#include "core/base/app_control_block.h"
#include "platform/com/unknown_impl.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/system.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/window.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;

// The drag's source: the drag ends when no button is held and is cancelled
// by Escape; the cursor is the one the target left in the data object's
// mailbox.
class ShapeDropSource final : public UnknownImpl<IDropSource, IID_IDropSource> {
public:
    explicit ShapeDropSource(IDataObject* data) : data_(data) { data_->AddRef(); }
    ~ShapeDropSource() override { data_->Release(); }
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
    }
    STDMETHODIMP GiveFeedback(DWORD) override {
        const WORD cursor = ReadDragTrackInfo(data_);
        if (!cursor) return DRAGDROP_S_USEDEFAULTCURSORS;
        SetProgramCursor(cursor);
        return S_OK;
    }

private:
    IDataObject* data_;
};

// The data drag; after a move into another window the request's delete
// command runs on the source window, on the moved selection when one is
// given.
ErrorCode RunDataDrag(HWND window, const ShapeDragRequest* request, const void* extra, size_t size, DWORD moved) {
    if (!window || !request || !request->info) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    IDataObject* data = CreateDragDataObject(window, request, extra, size);
    if (!data) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    DWORD effect = DROPEFFECT_NONE;
    ErrorCode e = RunDragDrop(data, request->effects, &effect);
    if (!e && (effect & DROPEFFECT_MOVE) && (request->effects & DROPEFFECT_MOVE) && IsWindow(window) &&
        request->deleteCommand) {
        // Moved into another window: the shapes leave their own.
        e = moved ? RunCommandOnTarget(window, moved, request->deleteCommand, nullptr)
                  : RunCommand(window, request->deleteCommand, nullptr);
    }
    // A window that still holds the object no longer reaches the selection.
    DetachDragDataSource(OwnDragData(data));
    data->Release();
    return e;
}

}  // namespace

IDropSource* CreateShapeDropSource(IDataObject* data) { return data ? new ShapeDropSource(data) : nullptr; }

DWORD DragDataObject(const DragRecord* drag) { return drag ? drag->dataObject : 0; }

void SetDragEffect(DragRecord* drag, DWORD effect) {
    if (drag) drag->dropEffect = WithDropEffect(drag->dropEffect, effect);
}

bool IsOwnDragDataObject(DWORD handle) { return OwnDragDataOfHandle(handle) != nullptr; }

const ShapeDragRecord* OwnDragRecord(DWORD handle) {
    const OwnDragObject* d = OwnDragDataOfHandle(handle);
    return d ? &RecordOfDragData(d) : nullptr;
}

void SetOwnDragExtraRelease(IDataObject* data, void (*release)(BYTE* extra, size_t size)) {
    SetDragDataExtraRelease(OwnDragData(data), release);
}

DWORD DragDataObjectHandle(IDataObject* data) { return HandleOfDragData(OwnDragData(data)); }

const BYTE* OwnDragExtra(DWORD handle, size_t* size) { return ExtraOfDragData(OwnDragDataOfHandle(handle), size); }

ErrorCode RequestDragPicture(DWORD dataObject, const DragPictureRequest* request, HBITMAP* out) {
    if (!out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = 0;
    const OwnDragObject* data = OwnDragDataOfHandle(dataObject);
    if (!data || !request || !IsDragPictureRequestSound(request, sizeof *request))
        return ReportError(kErrNoPicture, nullptr, kLine + __LINE__);
    const ShapeDragRecord& record = RecordOfDragData(data);
    DrawingViewRecord* view = IsWindow(record.head.source) ? GetDrawingView(record.head.source) : nullptr;
    // The selection the drag carries must still be its source view's.
    if (!view || !view->selectionRef || Handle32ToAddress(record.tail.info.selection) != view->selectionRef)
        return ReportError(kErrNoPicture, nullptr, kLine + __LINE__);
    return MakeShapePicture(view, view->selectionRef, *request, out);
}

void RevokeViewDropTarget(HWND window) { RevokeDropTarget(window); }

ErrorCode DoShapeDragDrop(HWND window, const ShapeDragRequest* request) {
    if (!window || !request || !request->info) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A move takes out of the source the shapes dragged, kept in a copy of
    // the selection made now: the drop may change the source's own (a drop
    // into another window of the same page selects what it made in every
    // window showing that page).
    DWORD moved = 0;
    if (request->effects & DROPEFFECT_MOVE) {
        if (ErrorCode e = CopySelectionHandle(request->selection, &moved)) return e;
    }
    const ErrorCode e = RunDataDrag(window, request, nullptr, 0, moved);
    if (moved) DeleteSelectionCopy(moved);
    return e;
}

IDataObject* CreateDragDataObject(HWND window, const ShapeDragRequest* request, const void* extra, size_t size) {
    if (!request || !request->info) return nullptr;
    ShapeDragRecord record{};
    const MouseTrackState* track = CurrentMouseTrackState();
    InitDragRecord(&record.head, 0, request->dragKind, nullptr, window, track ? track->keys : 0, 0, 0);
    record.head.track.size = sizeof record;
    record.head.source = window;
    if (track) {
        record.head.sourceKeys = track->pressKeys;
        record.head.sourceX = track->pressX;
        record.head.sourceY = track->pressY;
    }
    record.tail.info = *request->info;
    record.tail.scale = 1;
    const DocWindowRecord* w = window ? GetDocWindowRecord(window) : nullptr;
    return MakeDragDataObject({window, w ? w->document : nullptr, request, &record, extra, size});
}

ErrorCode PrepareDragDataObject(HWND window, const ShapeDragRequest* request, IDataObject** out) {
    if (!out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ShapeDragRequest copyOnly = request ? *request : ShapeDragRequest{};
    copyOnly.effects = DROPEFFECT_COPY;
    *out = request ? CreateDragDataObject(window, &copyOnly, nullptr, 0) : nullptr;
    return *out ? 0 : ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
}

ErrorCode RunDragDrop(IDataObject* data, DWORD effects, DWORD* effect) {
    if (!data || !effect) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    IDropSource* source = CreateShapeDropSource(data);
    *effect = DROPEFFECT_NONE;
    // The drag's own loop answers no busy or not-responding question.
    auto* filter = static_cast<IMessageFilter*>(rsvd_appcb.MessageFilter);
    EnableStandardFilterDialogs(filter, FALSE, FALSE);
    const HRESULT hr = DoDragDrop(data, source, effects, effect);
    EnableStandardFilterDialogs(filter, TRUE, TRUE);
    source->Release();
    ResetMouseTracking();
    if (hr == DRAGDROP_S_DROP) return 0;
    return FAILED(hr) ? ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__) : kNotDropped;
}

ErrorCode DoDataDrag(HWND window, const ShapeDragRequest* request, const void* extra, size_t size) {
    return RunDataDrag(window, request, extra, size, 0);
}
