#include "app/startup/windows/window_command_seams.h"

#include "addonhost/addon_manager.h"
#include "addonhost/addon_protocol.h"
#include "addonhost/addon_running.h"
#include "controlbars/bar_refresh.h"
#include "dialogs/view/run_addon_dialog.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "shell/commands/picture_commands.h"
#include "shell/commands/window_commands.h"

namespace {

DrawingViewRecord* ViewOf(ActionContext* c) {
    return c && IsDrawingViewWindow(c->commandWindow) ? GetDrawingView(c->commandWindow) : nullptr;
}

bool GetGuideDisplay(ActionContext* c, bool* shown) {
    DrawingViewRecord* view = ViewOf(c);
    if (!view) return false;
    *shown = view->guideDisplay != 0;
    return true;
}
void SetGuideDisplay(ActionContext* c, bool shown) {
    if (DrawingViewRecord* view = ViewOf(c)) view->guideDisplay = shown ? 1 : 0;
}
ErrorCode DropGuides(ActionContext* c) { return DropGuidesFromSelection(ViewOf(c)); }
ErrorCode RedrawGuides(ActionContext* c) { return InvalidateGuides(ViewOf(c)); }
void RefreshBars() { ScheduleBarRefresh(0); }

bool ChooseAddon(WORD* index) { return RunAddonDialog(index) == 1; }
void Run(WORD index, const char* arguments) { RunAddon(index, kAddonModeRun, arguments, 0, nullptr); }
WORD AddonOf(WORD id) {
    const WORD index = GetAddonOfCommand(id);
    return index == InvalidAddonIndex ? kNoAddon : index;
}
bool CanRun(WORD index) { return IsAddonEnabled(index, kAddonModeRun); }

const WindowCommandServices kBodies = {
    GetGuideDisplay, SetGuideDisplay, DropGuides, RedrawGuides, RefreshBars, ChooseAddon, Run, AddonOf, CanRun,
};

}  // namespace

void InstallWindowCommandSeams() {
    RegisterWindowCommandServices(&kBodies);
    RegisterStencilAndAddonCommands();
    RegisterPictureCommands();  // their filters wait on the data exchange
}

void JoinGuidesCommand() { JoinDrawingCommand(kCmdGuides, &GuidesCommand); }
