/*
 * Hooks the merge code into start-up through two message steps, one for its block types and one
 * for its undo handlers and commands. Each step ends by handing the message on, so the handlers
 * after it in the chain get their turn too.
 */
#include "document/merge/merge_module.h"

#include "core/store/block_types.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_log.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/translation_tables.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

WORD RegisterTypesStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    // A type registered twice counts as success. With any other error the step returns the error
    // report and the message is not passed on.
    if (ErrorCode e = OnMergeRegisterTypes(); e && e != kErrTypeRegisteredTwice)
        return ReportError(e, nullptr, 29950);
    return PassToNextHandler(node, record, parameter);
}

WORD RegisterCommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    OnMergeRegisterCommands();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kMergeMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RegisterTypesStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RegisterCommandsStep),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateMergeModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kMergeMap); }

ErrorCode OnMergeRegisterTypes() { return RegisterBlockTypes(MergeBlockTypeList(), kMergeBlockTypeCount); }

void OnMergeRegisterCommands() {
    RegisterMergeUndoHandlers();
    RegisterPlacementUndoHandlers();
    RegisterMergeCommands();
}
