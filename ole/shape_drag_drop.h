// The data drag of shapes: the program's data object carrying the drag
// record (its head and the dragged shapes' tail), the drop source that ends
// the drag when the button comes up and shows the cursor the target left in
// the object's mailbox, and DoShapeDragDrop, which runs it from a shape
// drag's start (the views' drop targets: ole/drop_target.h).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "platform/types.h"

struct DragPictureRequest;
struct DragRecord;
struct IDataObject;
struct ShapeDragRecord;

// Starts the data drag of the selection described by the request on the
// source window; after a move into another window the request's delete
// command runs on the source window, on the shapes the selection held when
// the drag started. kNotDropped when the drag ended with no drop (Escape,
// or released over nothing that takes it).
ErrorCode DoShapeDragDrop(HWND window, const ShapeDragRequest* request);
// The same with the bytes of the source's own record carried beside the
// drag record (a drag of masters); the data object keeps a copy.
ErrorCode DoDataDrag(HWND window, const ShapeDragRequest* request, const void* extra, size_t size);
// The data object such a drag carries, made from the window, with one
// reference for the caller; null without a request.
struct IDataObject;
IDataObject* CreateDragDataObject(HWND window, const ShapeDragRequest* request, const void* extra, size_t size);
constexpr ErrorCode kNotDropped = kDragNotDropped;
// The data object of a drag another window runs: copy only, of the
// request's drag kind; one reference for the caller.
ErrorCode PrepareDragDataObject(HWND window, const ShapeDragRequest* request, IDataObject** out);
// Runs the program's drag of a data object made already, within the allowed
// effects; the effect of the drop comes back. kNotDropped when the drag
// ended with no drop.
ErrorCode RunDragDrop(IDataObject* data, DWORD effects, DWORD* effect);

// The drop source of a drag of the data object, with one reference.
struct IDropSource;
IDropSource* CreateShapeDropSource(IDataObject* data);

// The drag's data object (a handle of the core's table, 0 for none) and its
// effect word, kept in the drag record's head.
DWORD DragDataObject(const DragRecord* drag);
void SetDragEffect(DragRecord* drag, DWORD effect);
// Whether the handle names a live data object of this program's drags.
bool IsOwnDragDataObject(DWORD handle);
// The source's own record in a live data object of this program's drags;
// null (size 0) for any other handle or a drag without one.
const BYTE* OwnDragExtra(DWORD handle, size_t* size);
// The drag record a live data object of this program's drags carries; null
// for any other handle.
const ShapeDragRecord* OwnDragRecord(DWORD handle);
// Gives the data object a function that gives back what the handles of its
// source's own record hold, run once when the object goes.
void SetOwnDragExtraRelease(IDataObject* data, void (*release)(BYTE* extra, size_t size));
// The handle of one of this program's data objects; 0 for any other.
DWORD DragDataObjectHandle(IDataObject* data);
// The picture for a drag's target window: the data object's source view
// draws the selection it carries (checked to be that view's selection).
ErrorCode RequestDragPicture(DWORD dataObject, const DragPictureRequest* request, HBITMAP* out);

// A window leaving its document gives its drop target up (it took one
// when it was shown).
void RevokeViewDropTarget(HWND window);
