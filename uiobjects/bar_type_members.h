// The member tables of the toolbar and status bar families' dual interfaces
// (items, toolbars, status bars and toolbar sets).
#pragma once

#include "platform/oleaut/typeinfo.h"

// The table of the interface, or null for another.
const InterfaceTable* BarInterfaceTable(REFIID iid);
