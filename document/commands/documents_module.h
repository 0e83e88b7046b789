// The documents module's own part of the program's start-up: at the
// register step its block types, the file layer, the application's store and
// the tables of the layers below that the documents fill (the shell's opens
// and sheet services, recalculation's switch, the geometry's row writers and
// frame setters, the shape information and the geometry row commands); at
// the command tables step its commands. What the windows above add to these
// tables is joined by the program's start-up.
#pragma once

#include "core/base/errors.h"

ErrorCode InstallDocumentsModule();
// What a command of the user does to the windows' suppression of focus
// changes, joined from the windows above.
void JoinFocusSuppressionLift(void (*lift)());
// The screen-updating setting that Automation switches, joined from above.
void JoinScreenUpdating(bool (*isOff)(), void (*set)(bool on));
ErrorCode InstallDocumentsCommands();
