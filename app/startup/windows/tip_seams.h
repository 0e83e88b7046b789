// The popup tip joined to the layers below it: the shell's interface table
// hides the tip and knows its window; the status bar's table paints it.
#pragma once

struct ShellUiServices;

void FillTipShellUi(ShellUiServices* services);
// Adds the tip entries to the status bar's registered table (after the bar's
// own install); nothing without one.
void InstallTipPaintSeams();
