// Masters dragged as data: a press dragged on a master starts the program's
// data drag with the stencil's drag record, and a stencil window is a drop
// target of the drag messages (2050 to 2058): its own masters dropped back
// move (1240), anything else dropped becomes new masters (1244).
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "stencil/drag/master_drag.h"

struct BlockRef;
struct DocumentRecord;
struct DragRecord;
struct SnapResult;
struct IUnknown;
struct DragInfo;
struct StencilWindowRecord;

constexpr WORD kCmdNewMastersFromDrop = 1244;
// To a stencil window: its current master selection as a data object
// (parameter: IUnknown**); answered 0, or 0xFFFF by a window that is not
// the current master-selection window or has nothing selected.
constexpr DWORD kMsgProvideDragObject = 2212;

// The data drag, registered at start-up by the drag-and-drop layer.
struct MasterDragServices {
    // Runs the drag of the record's masters from the window with the allowed
    // effects; after a move into another window the delete command runs on
    // the source window.
    ErrorCode (*DoMasterDragDrop)(HWND window, const StencilDragRecord* record, DWORD effects, WORD deleteCommand);
    // The stencil record a data object of this process's own drags carries;
    // null for any other handle.
    const StencilDragRecord* (*OwnStencilRecord)(DWORD dataObject);
    // A data object carrying the record that offers copy only, with one
    // reference for the caller.
    ErrorCode (*CreateMasterDataObject)(HWND window, const StencilDragRecord* record, IUnknown** out);
};
void RegisterMasterDragServices(const MasterDragServices* services);

// The geometry part of the record as the drawing windows read it: the
// pressed master's bounds about its origin (inches), its ends, and the
// kind of what is dragged.
void FillMasterDragGeometry(BlockRef* masterList, StencilDragRecord* record);
const DragInfo* MasterDragGeometry(const StencilDragRecord* record);

// The record of the current master selection, as a drag that began on the
// centre of its first master's icon would have it: 0xFFFF when the window
// is not the current master-selection window or has nothing selected.
ErrorCode PrepareCurrentMasterDrag(HWND window, StencilDragRecord* record);
// The record of one master of a document shown in no window: its id, the
// document's master list and the geometry, nothing of a window.
ErrorCode PrepareDocumentMasterDrag(DocumentRecord* document, WORD master, StencilDragRecord* record);

// The body of 2212.
WORD ProvideStencilDragObject(StencilWindowRecord* w, IUnknown** out);

// A drag that began on the master under the client point.
ErrorCode StartMasterDrag(StencilWindowRecord* w, WORD pressed, POINT cursor);

// The window's drag messages; the drag's record is the parameter.
WORD StencilDragMessage(StencilWindowRecord* w, DWORD message, DragRecord* drag);

// Drops the drawing window's current master between two snapped points:
// Drop On Page (1246) with both points and their midpoint, and the data
// object that the current master source of the window's sheet hands out
// (given back after the drop). A window that is no drawing view gives 8304;
// no current master, 65535.
ErrorCode DropObjectBetweenPoints(HWND window, const SnapResult* first, const SnapResult* second);
