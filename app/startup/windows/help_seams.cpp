/*
 * Connects the help module, help mode, the tour, the program palette and the help of menus and
 * shapes to the functions that carry them out. InstallHelpSeams registers constant tables that
 * live as long as the program, while FillHelpShellUi writes into a table its caller owns.
 */
#include "app/startup/windows/help_seams.h"

#include "dialogs/engine/about_dialogs.h"
#include "drawwin/commands/shape_actions.h"
#include "model/shapes/shape_help.h"
#include "ole/modal_state.h"
#include "shell/help/help_calls.h"
#include "shell/help/help_commands.h"
#include "shell/help/help_mode.h"
#include "shell/help/utilities_module.h"
#include "shell/menus/menu_help.h"
#include "shell/module_table.h"
#include "shell/shell_services.h"
#include "ui/app_palette.h"
#include "ui/program_cursors.h"

namespace {

// The lambda binds the help cursor, since this slot passes no argument.
const HelpModeServices kHelpMode = {[] { SetProgramCursor(kHelpCursor); }, RestoreProgramCursor, NotifyContainerHelpMode};
const TourServices kTour = {ShowWelcomeDialog};
const ProgramPaletteServices kPalette = {CreateAppPalette, DeleteAppPalette};
const MenuHelpServices kMenuHelp = {ShapeActionMenuText, ShowMenuHelp};
const ShapeHelpServices kShapeHelp = {SelectionHasShapeHelp,
                                     [](ActionContext* c) -> WORD { return ShowSelectionHelp(c); }};

}  // namespace

void InstallHelpSeams() {
    RegisterModuleCreator(kModuleUtilities, &CreateUtilitiesModule);
    RegisterHelpModeServices(&kHelpMode);
    RegisterProgramPaletteServices(&kPalette);
    RegisterTourServices(&kTour);
    RegisterMenuHelpServices(&kMenuHelp);
    RegisterShapeHelpServices(&kShapeHelp);
}

void FillHelpShellUi(ShellUiServices* services) {
    // Just these two entries are written; what the caller put in the others stays.
    services->IsHelpModeOn = IsHelpModeOn;
    services->HelpModeFilter = HelpModeFilter;
}
