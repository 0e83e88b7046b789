/*
 * Runs one on-off view command through its phases, leaving the work itself to the three functions
 * of the caller's ViewToggle.
 */
#include "drawwin/view/view_toggle_command.h"

#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"

WORD RunViewToggleCommand(ActionContext* context, void* parameter, const ViewToggle& toggle) {
    HWND window = context ? context->commandWindow : 0;
    DrawingViewRecord* view = IsDrawingViewWindow(window) ? GetDrawingView(window) : nullptr;
    switch (context ? context->phase : 0) {
    case kPhaseDo:
    case kPhaseUndo:
    case kPhaseRedo:
        // Undo and redo call the same toggle as do, since a second flip restores the first state.
        // A failure returns before store, so the kept setting does not change.
        if (ErrorCode e = toggle.toggle(window)) return e;
        if (view) toggle.store(view);
        return 0;
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->level = kLevelWindow;
        return 0;
    case kPhaseEnable:
        if (parameter)
            static_cast<PhaseStateRecord*>(parameter)->state =
                !view ? 0 : toggle.isOn(view) ? (kStateEnabled | kStateChecked) : kStateEnabled;
        return 0;
    default: return 0;
    }
}
