#include "shell/help/utilities_module.h"

#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_calls.h"
#include "shell/help/help_commands.h"
#include "shell/help/help_mode.h"
#include "shell/internal_messages.h"

namespace {

WORD MessagesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterHelpMessages();
    return PassToNextHandler(node, record, parameter);
}

WORD CommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    const CommandTableRecord table[] = {{kCmdQuickTour, &TourCommand}, {kCmdHelpMode, &HelpModeCommand}};
    RegisterCommandTable(table, 2);
    RegisterHelpCommands();
    return PassToNextHandler(node, record, parameter);
}

WORD EndStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    CloseHelp();
    RemoveHelpHook();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kUtilitiesMap[] = {
    MapNode(kMsgStartupFormats, kMsgStartupFormats, &MessagesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandsStep),
    MapNode(kMsgShutdownHelp, kMsgShutdownHelp, &EndStep),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateUtilitiesModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kUtilitiesMap); }
