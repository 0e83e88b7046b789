#include "formula/debugdlg/debug_command.h"

#include "formula/debugdlg/sheet_debug_dialog.h"
#include "shell/undo.h"

WORD SheetDebugHandler(ActionContext* context, void* parameter) {
    UndoLog* log = nullptr;
    if (context->undoUnit) GetUndoLog(context->undoUnit, context->targetRecord[0], &log);
    return SheetDebugCommand(context->phase, context->document, DocumentSheetStore(context->document), log);
}

void RegisterSheetDebugCommand() {
    static const CommandTableRecord kRecords[] = {{kCmdSheetDebug, &SheetDebugHandler}};
    RegisterCommandTable(kRecords, 1);
}
