/*
 * Chooses the drop effect from the drag kind, Shift and Ctrl, and what the source allows, without
 * keeping any state. DecideDropEffect decodes the keys and sends kinds 100 and 120 through
 * ProgramShapes, 107 and 125 through OtherSource; unknown kinds refuse the drop.
 */
#include "drawwin/tools/pointer/drop_effects.h"

namespace {

constexpr WORD kShift = 4, kCtrl = 8;

WORD CursorOf(DWORD effect) {
    switch (effect) {
    case kDropCopy: return kCursorDropCopy;
    case kDropMove: return kCursorDropMove;
    case kDropLink: return kCursorDropLink;
    default: return kCursorDropNone;
    }
}

DWORD ProgramShapes(const DropSituation& s, bool shift, bool ctrl) {
    // Both keys together must be tested before either one alone. A source that forbids moving
    // gives a copy without keys, but nothing with Shift, which asks for a move outright.
    if (ctrl && shift) {
        if (s.inSourceWindow) return kDropCopy;
        return s.canLink && !s.ownData ? kDropLink : kDropNone;
    }
    if (ctrl) return kDropCopy;
    if (shift) return s.noMove ? kDropNone : kDropMove;
    return s.noMove ? kDropCopy : kDropMove;
}

DWORD OtherSource(const DropSituation& s, bool shift, bool ctrl) {
    const DWORD o = s.offered;
    if (ctrl && shift) return (o & kDropLink) && s.canLink ? kDropLink : kDropNone;
    if (ctrl) return o & kDropCopy ? kDropCopy : kDropNone;
    if (shift) return o & kDropMove ? kDropMove : kDropNone;
    // Without keys copy is preferred: offered 3 (copy and move) gives copy, offered 2 gives move,
    // offered 4 (link alone) gives none.
    return o & kDropCopy ? kDropCopy : o & kDropMove ? kDropMove : kDropNone;
}

}  // namespace

DropDecision DecideDropEffect(const DropSituation& s) {
    const bool shift = s.keys & kShift, ctrl = s.keys & kCtrl;
    switch (s.kind) {
    case 1: {
        const DWORD e = shift ? kDropNone : kDropCopy;
        return {e, CursorOf(e)};
    }
    case 100:
    case 120: {
        const DWORD e = ProgramShapes(s, shift, ctrl);
        return {e, CursorOf(e)};
    }
    case 107:
    case 125: return {OtherSource(s, shift, ctrl), 0};
    default: return {kDropNone, 0};
    }
}
