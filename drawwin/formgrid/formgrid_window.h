// The Formgrid window: made on a sheet of a document (undone step by step
// when a step fails), its message map, activation, the change notices of
// its document, rebuilding its display and scrolling it.
#pragma once

#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "platform/types.h"

struct DocumentRecord;
struct BlockRef;
struct HandlerNode;

// Makes the window on the sheet of the store (sheet 0: the page, style or
// master sheet itself); the window through out.
ErrorCode CreateFormgridWindow(DocumentRecord* document, BlockRef* store, WORD sheetId, bool placedElsewhere,
                               HWND* out);
// The handler node of a Formgrid window's message map.
HandlerNode* CreateFormgridHandlerNode();
// The window is a Formgrid window with a current cell.
bool FormgridHasCurrentCell(HWND window);

ErrorCode CreateFormgridState(FormgridWindowRecord* window);
void DestroyFormgridState(FormgridWindowRecord* window);
// Builds the display again, clamps the scroll offsets, reselects the same
// position and repaints.
ErrorCode RebuildFormgrid(FormgridWindowRecord* window);
void ScrollFormgrid(FormgridWindowRecord* window, LONG dx, LONG dy);
void UpdateFormgridScrollBars(FormgridWindowRecord* window);
// Schedules a refresh of the control bars.
void RefreshFormgridBars();
