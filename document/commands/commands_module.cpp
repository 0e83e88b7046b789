/*
 * Registers the document commands through a handler node on the application chain, whose map
 * answers only the start-up message for command tables. The node has to be pushed before that
 * message is sent, or the commands stay unregistered.
 */
#include "document/commands/commands_module.h"

#include "core/base/errors.h"
#include "document/commands/close_commands.h"
#include "document/commands/document_settings.h"
#include "document/commands/mail_command.h"
#include "document/commands/page_editing.h"
#include "document/commands/page_navigation.h"
#include "document/commands/save_commands.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

// The message is passed on afterwards, so that handlers further along the chain can fill in their
// own tables.
WORD CommandTables(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterCloseCommands();
    RegisterMailCommand();
    RegisterSaveCommands();
    RegisterDocumentSettingsCommands();
    RegisterPageNavigationCommands();
    RegisterPageEditingCommands();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kCommandsMap[] = {
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandTables),
    MapEnd(),
};

}  // namespace

WORD CreateDocumentCommandsModule() {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kCommandsMap);
    if (!node) return ReportError(kErrOutOfMemory, nullptr, 27800);
    PushHandlerNode(kApplicationChain, node);
    return 0;
}
