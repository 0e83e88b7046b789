#include "formula/debugdlg/debug_command.h"

#include "formula/debugdlg/sheet_debug_dialog.h"
#include "platform/kernel/handles.h"
#include "shell/actions/undo.h"

WORD SheetDebugHandler(ActionContext* context, void* parameter) {
    UndoLog* log = nullptr;
    if (context->undoUnit) GetUndoLog(context->undoUnit, context->targetRecord[0], &log);
    // A page or master window's command works on that page's or master's
    // store; otherwise on the document's own sheets.
    BlockRef* store = context->targetRecord[0] ? static_cast<BlockRef*>(Handle32ToAddress(context->targetRecord[0]))
                                               : DocumentSheetStore(context->document);
    return SheetDebugCommand(context->phase, context->document, store, log);
}

void RegisterSheetDebugCommand() {
    static const CommandTableRecord kRecords[] = {{kCmdSheetDebug, &SheetDebugHandler}};
    RegisterCommandTable(kRecords, 1);
}
