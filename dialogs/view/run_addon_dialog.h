// The Run Add-on dialog (layout 1484): the installed add-ons to choose one
// from, with its about box and its own help.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr WORD kRunAddonLayout = 1484;
constexpr WORD kNoAddonIndex = 0xFFFF;
constexpr WORD kAddonModeRun = 0, kAddonModeAbout = 1, kAddonModeHelp = 2;

// What the dialog asks of the add-on host.
struct AddonDialogServices {
    // Whether the add-on answers the mode (1 its about box, 2 its help).
    bool (*IsAddonEnabled)(WORD index, WORD mode);
    void (*RunAddon)(WORD index, WORD mode);
};
void RegisterAddonDialogServices(const AddonDialogServices* services);

// The data is the WORD index of the chosen add-on (kNoAddonIndex none).
INT_PTR RunAddonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog: 1 with *index the chosen add-on, 0 cancelled, -1 not shown.
INT_PTR RunAddonDialog(WORD* index);
