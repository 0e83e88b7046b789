// The data object a drag of the program's own content carries: the content
// object of copied data (its formats rendered on demand from the source
// document) holding the 200-byte drag record ("PlexaDynTrackInfo"), the
// size, grab point and align box of what is dragged, and beside it what
// only this process reads: the shape drag's tail and the source's own
// record (a stencil's, for masters). It is known to the program's windows
// by a handle of the core's table.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "platform/com/data_object.h"

struct DocumentRecord;
struct DataObjectState;

// What a drag's data object is made from: the source window and its
// document, the request of the drag, the drag record it starts with, and
// the source's own record (may be null).
struct DragDataSource {
    HWND window;
    DocumentRecord* document;
    const ShapeDragRequest* request;
    const ShapeDragRecord* record;
    const void* extra;
    size_t extraSize;
};
// A new drag data object with one reference; null when out of memory.
IDataObject* MakeDragDataObject(const DragDataSource& source);
// The drag data object behind an interface pointer, null for any other
// object (another program's, or content on the clipboard).
struct OwnDragObject;
OwnDragObject* OwnDragData(IDataObject* data);
// The same for a handle of the core's table: only a live drag data object.
OwnDragObject* OwnDragDataOfHandle(DWORD handle);
DWORD HandleOfDragData(const OwnDragObject* data);
IDataObject* InterfaceOfDragData(OwnDragObject* data);
const ShapeDragRecord& RecordOfDragData(const OwnDragObject* data);
DataObjectState* StateOfDragData(OwnDragObject* data);
// The source's own record, null (size 0) without one.
const BYTE* ExtraOfDragData(const OwnDragObject* data, size_t* size);
void SetDragDataExtraRelease(OwnDragObject* data, void (*release)(BYTE* extra, size_t size));
// After the drag: the object no longer reaches the source's selection (it
// may outlive the drag while a window still holds it).
void DetachDragDataSource(OwnDragObject* data);

// The drag mailbox of a data object (the query of "PlexaDynTrackInfo"
// steered by its index): the value a target stores, read by the source.
void OffersDragTrackInfo(IDataObject* data, LONG value);
// The program cursor stored, 0 for none (nothing stored, or an error).
WORD ReadDragTrackInfo(IDataObject* data);

// A drag record that another program's data object hands over, read from
// its block: only the 200 bytes of a record whose length word is 200, its
// window and object fields cleared (they name nothing of this process).
// false (record zeroed) for anything else.
bool ReadForeignDragRecord(const void* bytes, size_t size, DragRecord* out);
// The size and grab point (HIMETRIC) a foreign object's descriptor gives,
// else one inch square grabbed at its middle.
void ReadForeignDragExtent(IDataObject* data, LONG size[2], LONG grab[2]);
constexpr LONG kForeignDragExtent = 2540, kForeignDragGrab = 1270;
