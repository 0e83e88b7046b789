// The data drag of masters out of a stencil window: the drag of shapes with
// the stencil's own record carried in the data object beside it, read back
// by the program's stencil windows.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;
struct IUnknown;
struct StencilDragRecord;

ErrorCode DoMasterDragDrop(HWND window, const StencilDragRecord* record, DWORD effects, WORD deleteCommand);
// The stencil record of a live data object of this program's drags; null
// for any other handle or a record of another size.
const StencilDragRecord* OwnStencilRecord(DWORD dataObject);

// A data object carrying the record that offers copy only.
ErrorCode CreateMasterDataObject(HWND window, const StencilDragRecord* record, IUnknown** out);
// The current master selection of a stencil window (asked with 2212) as a
// data object that
// offers copy only; the cookie names it for NotifyMasterDragSource. 0xFFFF
// when the window is not the current master-selection window.
ErrorCode GetMasterDragDataObject(DWORD window, IUnknown** out, DWORD* cookie);
// One master of a document shown in no window, as a data object.
ErrorCode CreateDocumentMasterDataObject(DocumentRecord* document, WORD master, IUnknown** out);
// The object given out by GetMasterDragDataObject comes back: the record's
// handles and the reference are given up.
void NotifyMasterDragSource(DWORD window, IUnknown* object, DWORD cookie);
// Drags the current master selection of the stencil windows out with the
// program's drag, offering copy; the source window is told when it ends.
// Nothing happens without a current master-selection window.
ErrorCode DragCurrentMaster(HWND viewWindow);
