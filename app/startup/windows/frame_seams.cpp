// Fills the frame's palette table (FramePaletteServices) with the program
// palette's realising and rebuilding (ui/app_palette).
#include "app/startup/windows/frame_seams.h"

#include "shell/windows/frame_window.h"
#include "ui/app_palette.h"

namespace {

const FramePaletteServices kFramePalette = {RealizeAppPaletteInWindow, RebuildAppPalette};

}  // namespace

void InstallFrameSeams() { RegisterFramePaletteServices(&kFramePalette); }
