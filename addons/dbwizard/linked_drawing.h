// A page that shows one shape per record of a table: the linked master
// copied into the drawing, one instance dropped or reused per record and
// filled from it, the surplus deleted, the shapes laid out in a grid, and
// the Drawing Monitor's handlers registered on the document and the page.
#pragma once

#include "addons/dbwizard/database_session.h"

// Builds the session's linked page (new: the wizard has just made a new
// drawing or page) or refreshes the existing one. Answers 1, or 0 when a
// step before the placing of the records failed: then no record was placed
// and the caller writes no page cells and starts no monitor.
int CreateLinkedDrawing(DatabaseSession* s, bool newDrawingOrPage);

// The record shapes of the session's page: shapes whose master is the
// session's master of records (names compared without case). Positions are
// 0-based (index - 1) in the page's shapes.
int DeleteRecordShapesFrom(DatabaseSession* s, int p);
int FindFirstRecordShape(DatabaseSession* s, int* p);
int FindNextRecordShape(DatabaseSession* s, int* p);

// Arranges the n record shapes row by row from the top left of a page of W
// by H (internal units), with pitches of 1.5 times the largest shape, and
// enlarges the drawing scale and page when the session scales automatically.
int LayoutRecordShapes(DatabaseSession* s, int n, double pageWidth, double pageHeight, double widthMax,
                       double heightMax);
