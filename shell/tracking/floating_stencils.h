// Stencils in floating frames: a stencil opened apart from the MDI client
// floats in a frame of its own at the left of the screen's lower half, and a
// press on a floating frame's caption is first offered to the stencil
// windows as a docking drag. Marking a stencil window floating and running
// the docking drag are the stencil windows' own, reached through the table.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct MouseTrackState;

struct FloatingStencilServices {
    void (*MarkStencilFloating)(HWND view);
    // Runs the docking drag of the frame's child from the press; true when
    // it took the drag.
    bool (*RunDockingDrag)(HWND child, const MouseTrackState* press);
};
void RegisterFloatingStencilServices(const FloatingStencilServices* services);

// Where a new floating stencil's frame goes: x 0, y half the screen's
// height, a stencil column wide with the frame's borders, half the screen high.
RECT NewFloatingStencilRect();
// The stencil view moved into a new floating frame there, marked floating and
// shown; error 2 (reported) when the frame cannot be made.
ErrorCode FloatStencilView(HWND view);
// Whether the stencil windows took the press on the frame's caption as a
// docking drag (nothing else is then done with it).
bool OfferDockingDrag(HWND frame, const MouseTrackState* press);
