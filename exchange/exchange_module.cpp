#include "exchange/exchange_module.h"

#include "exchange/drop_commands.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

WORD RegisterCommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterDropCommands();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kExchangeMap[] = {
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RegisterCommandsStep),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateExchangeModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kExchangeMap); }
