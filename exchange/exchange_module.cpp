#include "exchange/exchange_module.h"

#include <iterator>

#include "core/store/block_types.h"
#include "exchange/drop_commands.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

// The graphic filter list (type, fixed part, element, storage kind, flags).
// The pictures' own data and players' states register with the pictures;
// the conversion's, grouping's and paste's records with their commands.
const TypeDescriptor kExchangeTypes[] = {
    {kFilterListType, 6, 340, kKindArray, 0, "graphic filter list", nullptr},
};

WORD RegisterTypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = RegisterExchangeBlockTypes()) return e;
    return PassToNextHandler(node, record, parameter);
}

}  // namespace

WORD RegisterExchangeBlockTypes() {
    return RegisterBlockTypes(kExchangeTypes, static_cast<DWORD>(std::size(kExchangeTypes)));
}

namespace {

WORD RegisterCommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterDropCommands();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kExchangeMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RegisterTypesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RegisterCommandsStep),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateExchangeModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kExchangeMap); }
