/*
 * Adds the tip functions to the shell's and the status bar's service tables.
 */
#include "app/startup/tip_seams.h"

#include "controlbars/popup_tip.h"
#include "sheet/status_bar.h"
#include "shell/shell_services.h"

void FillTipShellUi(ShellUiServices* services) { FillTipShellUiServices(services); }

void InstallTipPaintSeams() {
    static StatusBarServices table;
    const StatusBarServices* bar = RegisteredStatusBarServices();
    // Without a registered table there is nothing to extend; a repeated call finds its own copy.
    if (!bar || bar == &table) return;
    table = *bar;
    FillTipPaintServices(&table);
    RegisterStatusBarServices(&table);
}
