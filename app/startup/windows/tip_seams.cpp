/*
 * Adds tip painting and the status bar's entries to the status bar services already registered, by
 * registering an extended copy.
 */
#include "app/startup/windows/tip_seams.h"

#include "controlbars/popup_tip.h"
#include "controlbars/status_bar_entries.h"
#include "sheet/status_bar.h"
#include "shell/shell_services.h"

void FillTipShellUi(ShellUiServices* services) { FillTipShellUiServices(services); }

void InstallTipPaintSeams() {
    static StatusBarServices table;
    const StatusBarServices* bar = RegisteredStatusBarServices();
    // Needs a table registered beforehand; on a repeated call the copy is already in place and
    // nothing changes.
    if (!bar || bar == &table) return;
    table = *bar;
    FillTipPaintServices(&table);
    FillStatusBarEntries(&table);  // the status bar is the bottom control bar
    RegisterStatusBarServices(&table);
}
