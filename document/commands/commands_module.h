// The module of the closing and mail commands: fills the shell's command
// table at the start-up step of the command tables.
#pragma once

#include "platform/types.h"

WORD CreateDocumentCommandsModule();
