/*
 * Connects the two print commands to the printing code. Each handler acts on the phase in its
 * context and answers 0 to phases it has no work for. Quick print builds a request and runs
 * kCmdPrint with it, so both commands reach PrintCommand by way of PrintCommandHandler.
 */
#include "render/print_commands.h"

#include <cstring>

#include "platform/kernel/handles.h"
#include "render/printing.h"
#include "shell/commands/command_table.h"

namespace {

// Printing changes nothing that undo could give back.
const CommandProperties kPrintProperties = {kLevelDocument, kPrintRequestSize, {0, 0, 0, 0, 0}, kPropNoUndo};
const CommandProperties kQuickPrintProperties = {kLevelWindow, kParamNone, {0, 0, 0, 0, 0}, kPropNoUndo | kPropWaitCursor};

PrintTarget TargetOf(const ActionContext* context) {
    PrintTarget t{};
    // A zero target record leaves the page null, so PrintCommand then has just the document and
    // window to go by.
    t.page = context->targetRecord[0] ? static_cast<BlockRef*>(Handle32ToAddress(context->targetRecord[0])) : nullptr;
    t.sheet = 0;
    t.window = context->commandWindow;
    return t;
}

void DescribeParameters(void* parameter, WORD size) {
    if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = size;
}

}  // namespace

WORD PrintCommandHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        DescribeParameters(parameter, kPrintRequestSize);
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    // A request from outside the program is read within its own bytes.
    DWORD length = kPrintRequestSize;
    // The record's length applies only if parameter points at its own bytes. Any other pointer is
    // taken to hold kPrintRequestSize bytes.
    if (context->parameterRecord && context->parameterRecord->data.data() == parameter)
        length = static_cast<DWORD>(context->parameterRecord->data.size());
    PrintRequest request;
    ErrorCode e = ReadPrintRequest(parameter, length, &request);
    if (e) return e;
    e = PrintCommand(context->document, TargetOf(context), &request);
    return e == kErrCancel ? kErrCancel : e;
}

WORD QuickPrintCommandHandler(ActionContext* context, void* parameter) {
    switch (context->phase) {
        case kPhaseDescribe: DescribeParameters(parameter, kParamNone); return 0;
        case kPhaseEnable: {
            const WindowRecordServices* w = WindowRecords();
            HWND active = w && w->GetActiveWindow ? w->GetActiveWindow() : 0;
            bool enabled = active && w->GetWindowKind && w->GetWindowKind(active) == kWindowKindDrawingView;
            WORD state = enabled ? kStateEnabled : 0;
            // The answer is a WORD at byte 6, so a caller's block needs at least 8 bytes.
            if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, sizeof state);
            return 0;
        }
        case kPhaseDo: {
            PrintRequest request;
            MakeQuickPrintRequest(context->document, &request);
            return RunCommand(context->commandWindow, kCmdPrint, &request);
        }
        default: return 0;
    }
}

void RegisterPrintCommands() {
    SetCommandHandler(kCmdPrint, PrintCommandHandler);
    SetCommandHandler(kCmdQuickPrint, QuickPrintCommandHandler);
    // The handlers give the same parameter sizes in kPhaseDescribe, so a change to a property
    // record has to be made there too.
    SetCommandPropertyRecord(kCmdPrint, &kPrintProperties);
    SetCommandPropertyRecord(kCmdQuickPrint, &kQuickPrintProperties);
}
