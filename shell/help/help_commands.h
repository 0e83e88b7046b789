// The help commands: help mode, the quick tour, the help contents, the
// compatible help, help by topic and the help of the selected shape.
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
constexpr WORD kCmdHelpContents = 1092;
constexpr WORD kCmdCompatibleHelp = 1242;
constexpr WORD kCmdShapeHelp = 1428;
constexpr WORD kCmdHelpByTopic = 1429;
constexpr UINT kStrCompatibleHelpFile = 5175;
// A file a help command needs is not where it was looked for (the action's
// text names the file and the places).
constexpr ErrorCode kErrFileLookedFor = 1313;

// The help of the selected shapes, from the shape model. Filled at start-up.
struct ShapeHelpServices {
    // Shape Help's enabling walk over the context's selection.
    bool (*SelectionHasHelp)(ActionContext* context);
    // Shows the help reference of the selection's first shape with one.
    WORD (*ShowSelectionHelp)(ActionContext* context);
};
void RegisterShapeHelpServices(const ShapeHelpServices* services);

// 1092: the program's help at its contents, or for another id from 1001 to
// 1599 at the topic of that number. 1242: the compatible help file at its
// index. Both need the file in the help folders.
WORD HelpContentsCommand(ActionContext* context, void* parameter);
WORD CompatibleHelpCommand(ActionContext* context, void* parameter);
// 1429: the record's file (found in the help folders) at its keyword; a file
// or keyword without its NUL inside its field is refused (200).
WORD HelpByTopicCommand(ActionContext* context, void* parameter);
// 1428: the help of the selected shape.
WORD ShapeHelpCommand(ActionContext* context, void* parameter);
void RegisterHelpCommands();

// 1099: the first run shows the welcome dialog and remembers that the tour
// ran; any other run starts the tour program of the program folder.
WORD TourCommand(ActionContext* context, void* parameter);
