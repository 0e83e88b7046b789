// The program's one message loop: idle work while the queue is empty, the
// splash and a remembered cursor put away once all is idle, and the filters
// every message passes before its window: context help, the MDI system
// keys, the frame's accelerators, the key map of special text characters
// and, in place inside another program, the container's accelerators.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

// The filters, each true when it consumed the message; tests put fakes in.
struct MessageLoopFilters {
    bool (*helpMode)(MSG* msg);
    bool (*mdiSystemKeys)(HWND mdiClient, MSG* msg);
    bool (*accelerators)(HWND frame, HACCEL table, MSG* msg);
    bool (*inPlaceAccelerator)(MSG* msg);
    int (*runIdleStep)(DWORD count);
    void (*restoreCursor)();
    void (*removeSplash)();
};
void SetMessageLoopFilters(const MessageLoopFilters* filters);  // null: the program's own

// Runs until the quit message; its word parameter.
int RunMessageLoop();
// Idle work for an empty queue; false when nothing is left and the loop
// should wait. (One round of step 2, for the loop and its tests.)
bool RunIdleRound(DWORD* idleCount);
// Offers a message to the filters in order; true when one consumed it.
bool FilterMessage(MSG* msg);

// Ctrl, Ctrl+Shift and Shift+Enter keys that give special characters: the
// character sent to the key's window, 0 when the key is not mapped.
BYTE MapKeyToChar(UINT virtualKey, bool ctrl, bool shift, bool layoutNamed);
int MapControlKeyToChar(const MSG* msg);
int MayOfferToInPlaceObject(const MSG* msg);

// SIGTERM and SIGINT end the run as an ended session (the frame gets
// WM_ENDSESSION); installed once, before other threads start.
void InstallSessionEndSignals();
