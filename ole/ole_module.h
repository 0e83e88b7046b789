// The OLE module (position 12 of the module table): the registration's
// update when it is made, the application object's start of serving at
// start-up step 2008 and its end at shut-down step 2013.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleOleContainer = 12;

HandlerNode* CreateOleContainerModule(DWORD);
// Joins what the OLE module gives the program from start-up on: the
// application object's document objects and the documents' own UI roots.
void InstallOleModule();
