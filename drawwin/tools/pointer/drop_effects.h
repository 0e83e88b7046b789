// The drop effect of a drag over a drawing window, from the drag kind and
// the keys, and the cursor that goes with it.
#pragma once

#include "platform/types.h"

constexpr DWORD kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4;
constexpr WORD kCursorDropCopy = 10001, kCursorDropMove = 10050, kCursorDropLink = 10034, kCursorDropNone = 10030;

// What the drag's source and data say.
struct DropSituation {
    WORD kind;            // drag kind
    WORD keys;            // current keys: 4 Shift, 8 Ctrl
    bool noMove;          // the source does not allow moving
    bool inSourceWindow;  // the pointer is over the window the drag started in
    DWORD offered;        // effects the source offers (kinds 107 and 125)
    bool canLink;         // the data offers the link source format
    bool ownData;         // the program's own data from this window's document
};
struct DropDecision {
    DWORD effect;
    WORD cursor;  // 0: the drag's source shows its own
};
DropDecision DecideDropEffect(const DropSituation& s);
// The effect bits replace bits 1, 2 and 4 of the record's word; the others stay.
inline DWORD WithDropEffect(DWORD word, DWORD effect) { return (word & ~DWORD{7}) | (effect & 7); }
