/*
 * Connects two commands to bodies in the lower subsystems: each handler takes the phase and
 * whatever else the body needs out of the ActionContext and returns the body's error.
 */
#include "shell/core_commands.h"

#include <cstring>

#include "formula/debugdlg/sheet_debug_dialog.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "shell/undo.h"

WORD ViewStatusBarHandler(ActionContext* context, void* parameter) {
    WORD state = 0;
    WORD err = StatusBarCommand(context->phase, &state);
    // The enable query's answer: the command state at offset 6 of the record.
    if (context->phase == kPhaseEnable && parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
    return err;
}

WORD SheetDebugHandler(ActionContext* context, void* parameter) {
    UndoLog* log = nullptr;
    // Without an undo unit log stays null, and the debug command is called with that null log.
    if (context->undoUnit) GetUndoLog(context->undoUnit, context->targetRecord[0], &log);
    return SheetDebugCommand(context->phase, context->document, DocumentSheetStore(context->document), log);
}

void RegisterCoreCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdViewStatusBar, &ViewStatusBarHandler},
        {kCmdSheetDebug, &SheetDebugHandler},
    };
    RegisterCommandTable(kRecords, 2);
}
