#include "shell/commands/core_commands.h"

#include <cstring>

#include "shell/commands/edit_commands.h"
#include "shell/commands/undo_commands.h"
#include "shell/commands/window_kind_commands.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"

WORD ViewStatusBarHandler(ActionContext* context, void* parameter) {
    // The command needs no document or window and keeps no undo.
    if (context->phase == kPhaseDescribe) {
        if (parameter)
            *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
        return 0;
    }
    WORD state = 0;
    WORD err = StatusBarCommand(context->phase, &state);
    // The enable query's answer: the command state at offset 6 of the record.
    if (context->phase == kPhaseEnable && parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
    return err;
}

void RegisterCoreCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdViewStatusBar, &ViewStatusBarHandler},
    };
    RegisterCommandTable(kRecords, 1);
}

ErrorCode RegisterStandardCommands() {
    RegisterCoreCommands();
    RegisterWindowKindCommands();
    RegisterUndoCommands();
    RegisterClipboardCommands();
    return 0;
}
