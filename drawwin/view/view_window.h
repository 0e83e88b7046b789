// Drawing windows: making one (with everything undone when a step fails),
// loading a page or master into its view and taking it out again, switching
// the view to another sheet, and the small queries other code asks of a view.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct DrawingViewRecord;
struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrNoViewRecord = 8304;
constexpr ErrorCode kErrNoViewForMessage = 0x2070;

// Makes the view (with its MDI child frame unless noFrame) showing the
// sheet of the page or master; the window through out (0 on failure).
// viewKind is the document window's kind of view (1 the drawing itself).
ErrorCode CreateDrawingWindow(DocumentRecord* document, bool noFrame, BlockRef* page, WORD sheetId, HWND* out,
                              WORD viewKind = 1);
// The defaults of a new view record (zoom, display flags from the settings,
// page colour, tool, handle scale, the reserved word 10).
void FillViewDefaults(DrawingViewRecord* view);
ErrorCode LoadViewPage(HWND window, BlockRef* page, WORD sheetId);
ErrorCode UnloadViewPage(HWND window);
ErrorCode UnloadView(DrawingViewRecord* view);
// Shows another sheet (page 0: none); the old one again when it fails.
ErrorCode SwitchViewSheet(HWND window, BlockRef* page, WORD sheetId);
void RefreshViewDefaults(HWND window);
// The document's glue and snap flags (words 10 and 11 of its root; its
// default styles are the document's own). A change marks the document dirty;
// no document, nothing happens.
void SetSnapGlueFlags(DocumentRecord* document, WORD glue, WORD snap);
int SetForegroundPage(HWND window, WORD page);
int GetForegroundPage(HWND window, WORD* page);
// Takes the view record apart (the view window's destruction).
void DestroyViewRecord(DrawingViewRecord* view);

// Queries; each answers for a drawing view only.
bool IsTextEditing(HWND window);
DWORD IsPrintPreview(HWND window);
double GetViewZoom(HWND window, int which);

// The kind code of the shape from its row type in the shape list (16 a
// list, 4-7 shapes and groups, 0-3 guides, 9-15 foreign objects); the
// cursor is put back where it was.
ErrorCode GetShapeKindCode(SheetCursor* cursor, WORD shape, WORD rowType, WORD* code);
// The status bar's name of the operation of a drag kind.
UINT DragStatusString(WORD dragKind);
void ShowDragStatus(WORD dragKind);

// Writes the scales (logged in the undo log when given); when either
// changed, the page's width and height follow so the drawing keeps its
// size in drawing units.
ErrorCode SetDrawingScale(BlockRef* page, double pageScale, BYTE pageUnit, double drawingScale, BYTE drawingUnit,
                          UndoLog* undoLog);

// The window is a drawing view (window kind 7).
bool IsDrawingViewWindow(HWND window);
// Moves the viewport origin of a device context by the amounts.
void OffsetViewportOrigin(HDC dc, INT dx, INT dy);
