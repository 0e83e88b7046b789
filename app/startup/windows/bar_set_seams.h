// The control bars joined to the toolbar sets and status bars of the
// user-interface objects: the bar table they call per mode.
#pragma once

void InstallBarSetSeams();
