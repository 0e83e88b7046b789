/*
 * Gives the print and close commands their handlers, each answering the describe phase with its
 * properties and working only in the do phase. Print runs no printing itself: it fills a request
 * and passes it to the print request command.
 */
#include "app/startup/print_quit_commands.h"

#include <cstring>

#include "core/base/errors.h"
#include "document/documents/document_record.h"
#include "shell/action_context.h"
#include "shell/command_table.h"
#include "shell/open_by_name.h"

WORD PrintDocumentHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        auto* p = static_cast<CommandProperties*>(parameter);
        *p = CommandProperties{kLevelDocument, kPrintRequestSize, {}, kPropNoUndo};
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    if (ErrorCode e = RequireCommand(kCmdPrintRequest)) return e;
    DocumentRecord* document = context->document;
    if (!document) return ReportError(kErrNullRef, nullptr, 720);
    // Every page to the document's printer, one copy: what the print
    // dialog's first choices give.
    BYTE request[kPrintRequestSize] = {};
    PrintRequestHead head{};
    head.size = kPrintRequestSize;
    const DWORD pages = GetPageCount(document);
    if (pages == 0) return 0;
    head.rangeKind = 1;
    head.firstPage = 0;
    // Page numbers are zero-based and inclusive: five pages give 0 to 4. Without the return for
    // zero pages, the subtraction would wrap and give 65535.
    head.lastPage = static_cast<WORD>(pages - 1);
    head.copies = 1;
    head.collate = 1;
    // The head fills the start of the request; the bytes after it stay zero.
    std::memcpy(request, &head, sizeof head);
    return RunCommandWithText(document, kCmdPrintRequest, request);
}

WORD CloseDocumentHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        auto* p = static_cast<CommandProperties*>(parameter);
        *p = CommandProperties{kLevelDocument, sizeof(CloseRequest), {}, kPropNoUndo};
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    DocumentRecord* document = context->document;
    // A document no longer open ends the command quietly with 0.
    if (!document || !IsOpenDocument(document)) return 0;
    document->LastWindowClosed();
    // Release comes last because it may drop the final reference; the document must not be touched
    // afterwards.
    document->Release();
    return 0;
}

void RegisterPrintAndQuitCommands() {
    static const CommandTableRecord kCommands[] = {
        {kCmdPrint, &PrintDocumentHandler},
        {kCmdClose, &CloseDocumentHandler},
    };
    // The count must match the rows above.
    RegisterCommandTable(kCommands, 2);
}
