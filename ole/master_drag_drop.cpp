/*
 * Drags stencil masters by way of the program's shape drag. The stencil's record is turned into a
 * ShapeDragRequest and its bytes travel in the data object as extra data, which OwnStencilRecord
 * finds again by their size. The record holds handles, so each path has to settle who releases
 * them: an object from CreateMasterDataObject does so when it goes. An object taken with
 * GetMasterDragDataObject has to go back through NotifyMasterDragSource with the same cookie.
 */
#include "ole/master_drag_drop.h"

#include "drawwin/tools/pointer/pointer_tool.h"
#include "ole/drag_handover.h"
#include "ole/shape_drag_drop.h"
#include "platform/com/drag_drop.h"
#include "shell/actions/handler_chain.h"
#include "stencil/drag/master_drag_drop.h"
#include "stencil/views/stencil_window.h"

namespace {

constexpr SHORT kLine = 0;

ShapeDragRequest RequestOf(const StencilDragRecord* record, DWORD effects, WORD deleteCommand) {
    ShapeDragRequest request{};
    request.selection = record->selection;
    request.effects = effects;
    request.dragKind = kDragMasters;
    request.info = MasterDragGeometry(record);
    request.deleteCommand = deleteCommand;
    return request;
}

}  // namespace

// On success the handles in the record belong to the new object and the caller must not release
// them; on an error they are still the caller's.
ErrorCode CreateMasterDataObject(HWND window, const StencilDragRecord* record, IUnknown** out) {
    if (!record || !out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const ShapeDragRequest request = RequestOf(record, DROPEFFECT_COPY, 0);
    IDataObject* data = CreateDragDataObject(window, &request, record, sizeof *record);
    if (!data) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    // The object's copy of the record holds the master list's handles until it goes.
    SetOwnDragExtraRelease(data, [](BYTE* extra, size_t size) {
        // The size is compared before the cast, so extra data of another length is never treated
        // as a record.
        if (size == sizeof(StencilDragRecord)) ReleaseDragRecord(reinterpret_cast<StencilDragRecord*>(extra));
    });
    *out = data;
    return 0;
}

// The record's own size field must match before anything is read from it. No release is hooked on
// here, unlike in CreateMasterDataObject.
ErrorCode DoMasterDragDrop(HWND window, const StencilDragRecord* record, DWORD effects, WORD deleteCommand) {
    if (!record || record->size != kStencilDragRecordBytes) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const ShapeDragRequest request = RequestOf(record, effects, deleteCommand);
    const ErrorCode e = DoDataDrag(window, &request, record, sizeof *record);
    return e == kNotDropped ? 0 : e;  // a drag let go over nothing is no error
}

ErrorCode GetMasterDragDataObject(DWORD window, IUnknown** out, DWORD* cookie) {
    if (!out || !cookie) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = nullptr;
    IDataObject* data = nullptr;
    const ErrorCode e = GetDragDataObject(static_cast<HWND>(window), &data, cookie);
    *out = data;
    return e;
}

ErrorCode CreateDocumentMasterDataObject(DocumentRecord* document, WORD master, IUnknown** out) {
    if (!out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = nullptr;
    StencilDragRecord record;
    if (ErrorCode e = PrepareDocumentMasterDrag(document, master, &record)) return e;
    // Only a failure releases the record here; after success the object does it, and a second
    // release would give up the same handles twice.
    if (ErrorCode e = CreateMasterDataObject(0, &record, out)) {
        ReleaseDragRecord(&record);
        return e;
    }
    return 0;
}

void NotifyMasterDragSource(DWORD window, IUnknown* object, DWORD cookie) {
    NotifyDragSourceWindow(static_cast<HWND>(window), static_cast<IDataObject*>(object), cookie);
}

// The result points at the extra bytes themselves, not at a copy made here, so it must not be used
// after the data object is gone.
const StencilDragRecord* OwnStencilRecord(DWORD dataObject) {
    size_t size = 0;
    const BYTE* bytes = OwnDragExtra(dataObject, &size);
    if (!bytes || size != sizeof(StencilDragRecord)) return nullptr;
    return reinterpret_cast<const StencilDragRecord*>(bytes);
}

ErrorCode DragCurrentMaster(HWND) {
    const HWND source = CurrentMasterWindow(nullptr);
    if (!source) return 0;
    IUnknown* object = nullptr;
    DWORD cookie = 0;
    // 0xFFFF says the window is not the current master-selection window; there is then nothing to
    // drag, which is no error.
    if (const ErrorCode e = GetMasterDragDataObject(source, &object, &cookie)) return e == 0xFFFF ? 0 : e;
    DWORD effect = DROPEFFECT_NONE;
    const ErrorCode e = RunDragDrop(static_cast<IDataObject*>(object), DROPEFFECT_COPY, &effect);
    // Told whatever the drag's outcome, since the object and the record's handles have to be given
    // back after a failed or empty drop as well.
    NotifyMasterDragSource(source, object, cookie);
    return e == kNotDropped ? 0 : e;
}
