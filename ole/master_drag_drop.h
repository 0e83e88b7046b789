// The data drag of masters out of a stencil window: the drag of shapes with
// the stencil's own record carried in the data object beside it, read back
// by the program's stencil windows.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct StencilDragRecord;

ErrorCode DoMasterDragDrop(HWND window, const StencilDragRecord* record, DWORD effects, WORD deleteCommand);
// The stencil record of a live data object of this program's drags; null
// for any other handle or a record of another size.
const StencilDragRecord* OwnStencilRecord(DWORD dataObject);
