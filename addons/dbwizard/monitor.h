// The Database Drawing Monitor: the modeless "MONITOR" dialog of one program
// window listing its monitored pages, the watch list of linked cell names
// the event handlers search, and the write-back of changed linked and key
// cells to their records.
#pragma once

#include <string>

#include "addons/dbwizard/database_session.h"

// The monitor's private messages; the entry text is the second parameter.
constexpr UINT kMonitorShowEntry = 1124, kMonitorEndEntry = 1125, kMonitorDropEntry = 1126;

// Connects, creates or refreshes the linked drawing, writes the page cells
// and joins the slot to its frame's monitor (creating it when the frame has
// none). True when the monitor started; the page state becomes 32.
bool StartMonitor(SessionSlot* slot);
INT_PTR MonitorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The entry of a session in the monitor's list: document|page|source|table.
std::string MonitorEntryText(const DatabaseSession* s);

// The names of every cell a monitored page links, each followed by "|".
void BuildWatchList(SessionSlot* slot, bool start);
const std::string& WatchList();
// Whether the cell name is one of the watch list's names (without case).
bool WatchListHas(const std::string& cellName);
// Ends a monitored session and rebuilds the watch list from the others.
void EndMonitoredSession(SessionSlot* slot);

// IsMonitored is declared with the session (database_session.h): whether a
// monitoring session has the document, page, data source and table of s
// (without case) and the master as its master of records.

// A linked cell (link n, from 0) or key cell (1 primary, 2 secondary) of a
// monitored shape changed: write it to the record. 1 when written.
int WriteBackLinkedCell(DatabaseSession* s, int link, const std::string& cell, const std::string& field);
int WriteBackKeyCell(DatabaseSession* s, int key, const std::string& cell, const std::string& field);
