// The control bars at start-up and shut-down: refreshes allowed once the
// frame stands, the top bar in the look the settings give; the refresh entry
// points of the shell's and the documents' tables.
#pragma once

// The control bars' layout and window tables for the user-interface objects.
void InstallControlBarSeams();
void StartControlBars();
void StopControlBars();
void ScheduleControlBarsRefresh();
void RefreshControlBarsNow();
