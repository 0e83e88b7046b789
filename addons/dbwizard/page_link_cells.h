// The six User cells of a linked page that remember its data source, table,
// stencil, master and layout choices, and the document event that starts
// the Drawing Monitor when the drawing opens.
#pragma once

#include <string>

#include "addons/dbwizard/database_session.h"

// Writes the cells of the session's page and, with launch-monitor-on-open,
// the one "/LAUNCH page" start event (earlier ones removed). 1 when every
// step worked.
int WritePageLinkCells(DatabaseSession* s);
// Reads the cells of the named page into the session. Only reads: the
// document's events stay as they are.
int ReadPageLinkCells(DatabaseSession* s, const std::string& pageName);
