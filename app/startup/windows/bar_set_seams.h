// The control bars joined to the toolbar sets and status bars of the
// user-interface objects (the bar table they call per mode), and the font
// boxes to the font dialogs' drawing of their entries.
#pragma once

void InstallBarSetSeams();
