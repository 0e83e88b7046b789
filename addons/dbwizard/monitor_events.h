// The Drawing Monitor's events: the session's event helper, the
// registrations on the linked document, page and shapes, and the seven
// handlers that find the monitored session a change concerns.
#pragma once

#include "addons/dbwizard/database_session.h"

// Event codes the monitor registers for.
constexpr SHORT kDbEventDocumentSaved = 3, kDbEventDocumentSavedAs = 4, kDbEventShapesDeleted = 901,
                kDbEventPageChanged = 0x2010, kDbEventCellChanged = 0x2800, kDbEventDocumentBeforeClose = 0x4002,
                kDbEventPageBeforeDelete = 0x4010;
constexpr SHORT kDbEventShapeAdded = static_cast<SHORT>(0x8040);

// Makes the session's event helper when the program has events (newer
// than 4.0); 0 with an older program or when the helper cannot be made.
int ConnectEventHelper(DatabaseSession* s);
// Removes every event the session's helper added (the helper stays); 1
// with an older program, 0 when the session has no helper.
int ClearEventAdvises(DatabaseSession* s);

// The registrations: on the session's document (docA), page and shape A.
int AdviseDocumentEvent(DatabaseSession* s);
int AdviseShapeAdded(DatabaseSession* s);
int AdviseCellChanged(DatabaseSession* s);
int AdviseShapeDeleted(DatabaseSession* s);
int AdvisePageBeforeDelete(DatabaseSession* s);
int AdvisePageChanged(DatabaseSession* s);
// Registered for the saved and saved-as codes; the program fires neither
// yet, so a Save As reaches the monitor only once it does.
int AdviseDocumentSaved(DatabaseSession* s);
