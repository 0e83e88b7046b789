// The help-mode command and the quick tour.
#pragma once

#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "shell/commands/startup_commands.h"

// What the tour asks of the dialogs built later. Filled at start-up.
struct TourServices {
    WORD (*ShowWelcomeDialog)(ActionContext* context, QuickTourRequest* record);
};
void RegisterTourServices(const TourServices* services);

// 1386: phase 1 enters help mode; always available; no parameter record.
WORD HelpModeCommand(ActionContext* context, void* parameter);
// 1099: the first run shows the welcome dialog and remembers that the tour
// ran; any other run starts the tour program of the program folder.
WORD TourCommand(ActionContext* context, void* parameter);
