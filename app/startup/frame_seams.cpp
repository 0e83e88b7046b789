/*
 * Gives the frame two palette services, both of which do nothing until an application palette
 * exists.
 */
#include "app/startup/frame_seams.h"

#include "platform/gdi/dc.h"
#include "shell/frame_window.h"
#include "ui/app_palette.h"

namespace {

bool RealizeInFrame(HWND frame) {
    if (!AppPalette()) return false;
    HDC dc = GetDC(frame);
    if (!dc) return false;
    bool changed = false;
    const HPALETTE previous = RealizeAppPalette(dc, &changed);
    // The previous palette goes back into the DC before its release; the caller learns only
    // whether realizing changed anything.
    SelectAppPalette(dc, previous);
    ReleaseDC(frame, dc);
    return changed;
}

void RebuildPalette() {
    if (AppPalette()) CreateAppPalette();
}

const FramePaletteServices kFramePalette = {RealizeInFrame, RebuildPalette};

}  // namespace

void InstallFrameSeams() { RegisterFramePaletteServices(&kFramePalette); }
