/*
 * One handler serves four commands that differ only in the look they select. The command id is
 * turned into a look from 0 to 3, which the enable phase compares with the stored style and the do
 * phase stores and shows.
 */
#include "controlbars/toolbar_looks.h"

#include <cstring>

#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "shell/commands/command_table.h"

namespace {

WORD LookOf(WORD command) {
    switch (command) {
        case kCmdToolbarLook1: return 1;
        case kCmdToolbarLook2: return 2;
        case kCmdToolbarLook3: return 3;
        // kCmdNoToolbar arrives here too, so look 0 means no toolbar.
        default: return 0;
    }
}

WORD LookHandler(ActionContext* context, void* parameter) {
    // No document, no window, no undo.
    if (context->phase == kPhaseDescribe) {
        if (parameter)
            *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
        return 0;
    }
    const WORD look = LookOf(context->commandId);
    if (context->phase == kPhaseEnable) {
        const WORD state = rsvd_appcb.ToolbarStyle == look ? 3 : 2;  // checked while current
        // The state is a WORD at byte 6 of the caller's record, which must therefore hold at least
        // 8 bytes.
        if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    // The style is stored before the bar is shown and is not restored if ShowControlBar returns an
    // error.
    rsvd_appcb.ToolbarStyle = look;
    // Look 2 forces colour but keeps the button size, look 3 forces both, and looks 0 and 1 leave
    // both settings alone.
    if (look == 2 || look == 3) rsvd_appcb.ToolbarColorButtons = 1;
    if (look == 3) rsvd_appcb.ToolbarLargeButtons = 0;
    return ShowControlBar(look);
}

}  // namespace

void RegisterToolbarLookCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdNoToolbar, &LookHandler},
        {kCmdToolbarLook1, &LookHandler},
        {kCmdToolbarLook2, &LookHandler},
        {kCmdToolbarLook3, &LookHandler},
    };
    RegisterCommandTable(kRecords, 4);
}
