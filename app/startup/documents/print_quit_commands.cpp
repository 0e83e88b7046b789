#include "app/startup/documents/print_quit_commands.h"

#include "core/base/errors.h"
#include "dialogs/print/print_dialogs.h"
#include "shell/application_state.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "render/print_request.h"
#include "shell/documents/open_by_name.h"
#include "shell/windows/program_windows.h"

WORD PrintDocumentHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        auto* p = static_cast<CommandProperties*>(parameter);
        *p = CommandProperties{kLevelDocument, kPrintRequestSize, {}, kPropNoUndo};
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    // Someone is there to answer: the Print dialog.
    if (!App().printAndQuit && context->source != kSourceRepeat) return PrintWithDialogCommand(context, parameter);
    if (ErrorCode e = RequireCommand(kCmdPrintRequest)) return e;
    DocumentRecord* document = context->document;
    if (!document) return ReportError(kErrNullRef, nullptr, 720);
    // Every page to the document's printer, one copy, with the document's
    // print setup: what the print dialog's first choices give.
    const DWORD pages = CountForegroundPages(document);
    // Nothing to print is no print: the run says so.
    if (pages == 0) return ReportError(kErrNoPagesToPrint, nullptr, 721);
    PrintRequest request{};
    request.size = kPrintRequestSize;
    request.rangeKind = 1;
    request.firstPage = 0;
    request.lastPage = static_cast<WORD>(pages - 1);
    request.copies = 1;
    request.collate = 1;
    GetDocumentPrintSetup(document, &request.setup);
    return RunCommandWithText(document, kCmdPrintRequest, &request);
}

void RegisterPrintAndQuitCommands() {
    static const CommandTableRecord kCommands[] = {
        {kCmdPrint, &PrintDocumentHandler},
    };
    RegisterCommandTable(kCommands, 1);
}
