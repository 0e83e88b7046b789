// The module of help and message hooks: it registers the help messages and
// the F1 hook, builds the program palette, registers the help-mode and tour
// commands, closes help at the end and deletes the palette last.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleUtilities = 11;
constexpr DWORD kMsgShutdownHelp = 2013;

// The program palette, kept by the layer of looks built later. Filled at
// start-up; without it there is no palette to build.
struct ProgramPaletteServices {
    WORD (*BuildProgramPalette)();  // reports its own failure
    void (*DeleteProgramPalette)();
};
void RegisterProgramPaletteServices(const ProgramPaletteServices* services);

HandlerNode* CreateUtilitiesModule(DWORD);
