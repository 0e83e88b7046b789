/*
 * Ties help and the program palette to the start-up and shutdown messages that travel along the
 * handler chain. Each step does its own work and then passes the message on, so later modules see
 * it too; a palette that cannot be built is the one case that ends the walk early.
 */
#include "shell/help/utilities_module.h"

#include "core/base/service_tables.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_calls.h"
#include "shell/help/help_commands.h"
#include "shell/help/help_mode.h"
#include "shell/internal_messages.h"

namespace {

// Null until a table is registered, and null again when it is withdrawn. The pointer itself is
// kept, so the table must live as long as it is registered.
const ProgramPaletteServices* g_palette = nullptr;

WORD MessagesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Comes before the palette because a failed build returns at once, and the help messages must
    // be registered even then.
    RegisterHelpMessages();
    // A palette that cannot be built stops the start-up.
    if (g_palette && g_palette->BuildProgramPalette)
        if (WORD error = g_palette->BuildProgramPalette()) return error;
    return PassToNextHandler(node, record, parameter);
}

WORD CommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    const CommandTableRecord table[] = {{kCmdQuickTour, &TourCommand}, {kCmdHelpMode, &HelpModeCommand}};
    // The count must match the number of rows in the table above.
    RegisterCommandTable(table, 2);
    RegisterHelpCommands();
    return PassToNextHandler(node, record, parameter);
}

WORD EndStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    CloseHelp();
    RemoveHelpHook();
    return PassToNextHandler(node, record, parameter);
}

WORD LastStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Runs before the message is passed on, so modules further along the chain handle the last
    // message with the palette already deleted.
    if (g_palette && g_palette->DeleteProgramPalette) g_palette->DeleteProgramPalette();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kUtilitiesMap[] = {
    MapNode(kMsgStartupFormats, kMsgStartupFormats, &MessagesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandsStep),
    MapNode(kMsgShutdownHelp, kMsgShutdownHelp, &EndStep),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &LastStep),
    MapEnd(),
};

}  // namespace

void RegisterProgramPaletteServices(const ProgramPaletteServices* services) { g_palette = services; }
PLEXA_SERVICE_TABLE(ProgramPaletteServices, g_palette);

HandlerNode* CreateUtilitiesModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kUtilitiesMap); }
