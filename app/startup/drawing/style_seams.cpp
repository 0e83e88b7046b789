#include "app/startup/drawing/style_seams.h"

#include "model/commands/style_commands.h"

// Their defaults and protection are the documents' (InstallDocumentLinks).
void InstallStyleSeams() { RegisterStyleCommands(); }
