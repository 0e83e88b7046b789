#include "exchange/exchange_module.h"

#include <iterator>

#include "core/store/block_types.h"
#include "exchange/drop_commands.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

// The working records of the transfers, the filter lists and the metafile
// conversion and grouping (type, fixed part, element, storage kind, flags).
// The pictures' own data and players' states register with the pictures.
const TypeDescriptor kExchangeTypes[] = {
    {31, 0, 1, kKindArray, 0, "byte array", nullptr},
    {303, 198, 4, kKindArray, 0, "metafile conversion state", nullptr},
    {304, 20, 40, kKindArray, 0, "conversion objects", nullptr},
    {305, 4, 4, kKindArray, 0, "conversion palette", nullptr},
    {307, 4, 0, kKindContainer, 0, nullptr, nullptr},
    {kFilterListType, 6, 340, kKindArray, 0, "graphic filter list", nullptr},
    {309, 14, 0, kKindContainer, 0, "paste undo record", nullptr},
    {312, 2, 56, kKindArray, 0, "saved placements", nullptr},
    {359, 8, 1, kKindArray, 0, "paste object references", nullptr},
    {360, 20, 1, kKindArray, 0, nullptr, nullptr},
    {377, 2, 84, kKindArray, 0, "conversion saved mappings", nullptr},
};

WORD RegisterTypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = RegisterExchangeBlockTypes()) return e;
    return PassToNextHandler(node, record, parameter);
}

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

WORD RegisterExchangeBlockTypes() {
    return RegisterBlockTypes(kExchangeTypes, static_cast<DWORD>(std::size(kExchangeTypes)));
}

HandlerNode* CreateExchangeModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kExchangeMap); }
