/*
 * Sends each edit command on to the command that serves the kind of window it is aimed at.
 * WindowKindEditHandler finds the window's kind, has EditCommandForWindowKind look up the serving
 * id in kRows, and calls that handler with the same context and parameter. A target that has no
 * serving command is disabled in the enable phase and an error in other phases.
 */
#include "shell/commands/window_kind_commands.h"

#include "core/base/errors.h"
#include "shell/shell_services.h"

namespace {

// The serving commands by window kind 4 (stencil), 5 (Formgrid), 6 (icon
// editor) and 7 (drawing view).
struct KindRow {
    WORD command;
    // Indexed by kind minus 4, so the order within a row matters: Paste in a drawing view, kind 7,
    // takes index 3 and gives 1158.
    WORD byKind[4];
};
constexpr KindRow kRows[] = {
    {kCmdEditCut, {1151, 1152, 1153, 1150}},       {kCmdEditCopy, {1155, 1156, 1157, 1154}},
    {kCmdEditPaste, {1159, 1160, 1161, 1158}},     {kCmdEditClear, {1163, 1164, 1165, 1162}},
    {kCmdEditDuplicate, {1167, 1168, 1169, 1166}}, {kCmdEditSelectAll, {1171, 1172, 1173, 1170}},
    {kCmdEditScroll, {1175, 1176, 1177, 1178}},
};

WORD KindOf(HWND window) {
    const WindowRecordServices* w = WindowRecords();
    // 0 stands for no window, no window services or no kind lookup, and lies outside the range the
    // table accepts.
    return (window && w && w->GetWindowKind) ? w->GetWindowKind(window) : 0;
}

// The answer of phase 9: disabled.
WORD Disabled(void* parameter) {
    // Clears the enabled bit alone; other bits of the state stay as they were.
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state &= ~kStateEnabled;
    return 0;
}

}  // namespace

WORD EditCommandForWindowKind(WORD command, WORD kind) {
    // Keeps the index into byKind within 0 to 3.
    if (kind < kWindowKindStencil || kind > kWindowKindDrawingView) return 0;
    for (const KindRow& row : kRows) {
        if (row.command != command) continue;
        WORD chosen = row.byKind[kind - kWindowKindStencil];
        return IsCommandRegistered(chosen) ? chosen : kCmdUnimplemented;
    }
    return 0;
}

WORD WindowKindEditHandler(ActionContext* context, void* parameter) {
    WORD chosen = context->commandWindow
                      ? EditCommandForWindowKind(NormalizeCommandId(context->commandId), KindOf(context->commandWindow))
                      : 0;
    if (!chosen) {
        if (context->phase == kPhaseEnable) return Disabled(parameter);
        // Describing the command fails here too, as only the enable phase is answered quietly.
        return ReportError(kErrInvalidTargetWindow, nullptr, 410);
    }
    return CallCommandHandler(context, chosen, 0, parameter);
}

WORD UnimplementedCommandHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseEnable) return Disabled(parameter);
    return DefaultCommandHandler(context, parameter);
}

void RegisterWindowKindCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdEditCut, &WindowKindEditHandler},       {kCmdEditCopy, &WindowKindEditHandler},
        {kCmdEditPaste, &WindowKindEditHandler},     {kCmdEditClear, &WindowKindEditHandler},
        {kCmdEditDuplicate, &WindowKindEditHandler}, {kCmdEditSelectAll, &WindowKindEditHandler},
        {kCmdEditScroll, &WindowKindEditHandler},    {kCmdUnimplemented, &UnimplementedCommandHandler},
    };
    RegisterCommandTable(kRecords, static_cast<int>(sizeof(kRecords) / sizeof(kRecords[0])));
}
