/*
 * Hangs one handler node on two start-up messages, one for registering block types and one for
 * filling the command tables. Each handler does its registering first and then passes the message
 * on, so the handlers after it in the chain still get it.
 */
#include "addonhost/pictures_module.h"

#include "addonhost/grouping/grouping_commands.h"
#include "addonhost/pictures/ole_object_shapes.h"
#include "exchange/drop_commands.h"
#include "exchange/exchange_module.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

WORD RegisterTypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    // An error goes straight back to the sender, and the handlers further down are not called.
    if (WORD e = RegisterExchangeBlockTypes()) return e;
    return PassToNextHandler(node, record, parameter);
}

WORD RegisterCommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterDropCommands();
    RegisterGroupingCommands();
    RegisterOleObjectCommands();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kPicturesMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RegisterTypesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RegisterCommandsStep),
    MapEnd(),
};

}  // namespace

HandlerNode* CreatePicturesModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kPicturesMap); }
