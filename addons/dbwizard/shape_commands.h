// The one-shape commands "Database Refresh Shape" and "Database Delete
// Shape", and the record writes through which the Drawing Monitor keeps a
// monitored page's shapes and their table in step: a dropped shape gets a
// record, a changed linked or key cell is written back, a deleted shape's
// record goes.
#pragma once

#include <string>

#include "addons/dbwizard/database_session.h"

// The bodies of add-ons 3 and 7 (the run's arguments in the session).
// Select Record runs the refresh after its dialog.
int RefreshShapeAddon(DatabaseSession* s);
int DeleteShapeAddon(DatabaseSession* s);
// The deleted-row values of a sheet data source in the statement's first columns.
int SetDeletedMarkers(DatabaseSession* s, int count);

// The monitor's writes, from its event handlers. The shape is borrowed.
int InsertRecordForNewShape(DatabaseSession* s, ShapeClient* shape);
// kind 0 a linked cell, 1 the primary key cell, 2 the secondary key cell.
int UpdateFieldFromCell(DatabaseSession* s, const std::string& shapeName, const std::string& cellName, int kind);
int DeleteRecordForShape(DatabaseSession* s, const std::string& shapeName);

// The key dialog of a new shape (GETUNIQUEKEY, or GETUNIQUEKEYS with two
// keys), set by the dialogs' own file: IDOK when it wrote the keys into
// the session's shape A and its key values. With none set a new shape gets
// no key, as if the dialog were cancelled.
using UniqueKeyDialog = INT_PTR (*)(DatabaseSession* s, HWND owner, bool twoKeys);
void SetUniqueKeyDialog(UniqueKeyDialog dialog);

// Set before the monitor deletes a dropped shape the user gave no key: the
// delete event that follows leaves the table alone once.
bool& SkipDeleteFlag();
