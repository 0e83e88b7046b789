// The module of custom properties and the shape report (position 15 of the
// module table): at start-up step 2004 the block types of the cell change
// list (390) and of the report's field list (391), at step 2009 the commands
// 1313 and 1336.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleReport = 15;

HandlerNode* CreateReportModule(DWORD);
// The dialogs' tables: the custom property rows and the report's options.
void InstallReportServices();
