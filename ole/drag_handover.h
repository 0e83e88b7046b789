// The hand-over of a drag's data object between windows: a window that
// wants the data object of a drag started elsewhere asks the program's frame
// (2211), which asks the source window for it (2212) and answers a token,
// the object's handle of the core's table; when done the window gives the
// token back (2213) and the frame lets the object go, once. The token names
// a handed-over object and nothing else: it is never taken as an address.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/internal_messages.h"

struct HandlerNode;
struct IDataObject;
struct MessageRecord;

constexpr ErrorCode kErrDragHandOver = 2223;

// The record of 2211: the source window asked, the window's own answer to
// 2212 (0xFFFF: it has no drag to give) and the token (0 for none).
struct DragHandOver {
    WORD size;
    WORD answer;
    HWND source;
    DWORD token;
};

// The data object of the drag whose source is the window, with a reference
// for the caller, and its token; the window's own nonzero answer when it
// had none to give, 2223 when it gave no data object of this program.
ErrorCode GetDragDataObject(HWND source, IDataObject** out, DWORD* token);
// Gives the caller's reference up, then the token back to the frame.
void NotifyDragSourceWindow(HWND source, IDataObject* data, DWORD token);

// The frame's handlers (on the application chain only).
WORD HandOverDragObject(HandlerNode* node, MessageRecord* record, void* parameter);   // 2211
WORD ReleaseHandedDragObject(HandlerNode* node, MessageRecord* record, void* parameter);  // 2213
