// The drop target of the program's document windows and views: it turns the
// drag loop's calls into the program's drag messages on the window under
// the pointer (2050 enter, 2051 show, 2052 over, 2053 to the source when
// nothing accepts, 2054 rest, 2055 scrolled, 2056 leave, 2058 drop), scrolls
// a target whose edge band the pointer holds, and keeps the effect it chose
// in the drag's data object for the source's cursor.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct IDropTarget;

// Registers the window's drop target: drawing views and stencil windows
// whose skip flag is clear (0 without registering for one that has it);
// another kind of window gets none. 2211 when registration fails.
constexpr ErrorCode kErrDropTarget = 2211;
ErrorCode RegisterDropTarget(HWND window);
// Takes the window's target away (a window leaving its document); nothing
// for one that has none.
ErrorCode RevokeDropTarget(HWND window);
// The window layer's flag that lets registration succeed without a target.
void SetDropTargetSkip(HWND window, bool skip);

// A new drop target of the window with one reference (registration makes
// one; tests drive it as the loop does).
IDropTarget* CreateViewDropTarget(HWND window);
