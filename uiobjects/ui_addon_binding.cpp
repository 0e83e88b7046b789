/*
 * Moves an add-on item from no command to a bound one in a single call; a failed bind leaves 1478,
 * so a later call tries again.
 */
#include "uiobjects/ui_addon_binding.h"

#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

void BindAddonItemCommand(const UIText& addOnName, WORD* cmdNum) {
    if (!addOnName.present() || (*cmdNum != 0 && *cmdNum != kUnboundAddonCommand)) return;
    const WORD id = FindFreeCommandId();
    *cmdNum = kUnboundAddonCommand;
    const AvailabilityServices* a = Availability();
    if (id && a && a->BindCommandToAddon && a->BindCommandToAddon(id, nullptr, addOnName.c_str()))
        *cmdNum = id;
}
