// The setters through which commands, tools, dialogs and Automation change a
// shape: each builds one value or one standard formula and writes it into
// one cell. A cell whose formula is wrapped in GUARD is never written (the
// setter succeeds and leaves it). The sizes and positions of a group member
// are written relative to the group's Width and Height, so that the member
// follows the group; a group size of magnitude 1e-9 or less is never a
// divisor: the setter writes the plain length instead.
//
// The setters neither switch recalculation off nor take undo marks: their
// callers do. A null undo log writes no undo records.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

// Cells of section 1.
constexpr WORD kTransformRow = 1;
constexpr WORD kEndpointsRow = 4;
constexpr WORD kImageRow = 9;
constexpr WORD kAlignmentRow = 14;
constexpr BYTE kCellPinX = 0, kCellPinY = 1, kCellWidth = 2, kCellHeight = 3, kCellLocPinX = 4, kCellLocPinY = 5,
               kCellAngle = 6, kCellFlipX = 7, kCellFlipY = 8, kCellResizeMode = 9;
constexpr BYTE kCellBeginX = 0, kCellBeginY = 1, kCellEndX = 2, kCellEndY = 3;
constexpr BYTE kCellImgOffsetX = 0, kCellImgOffsetY = 1, kCellImgWidth = 2, kCellImgHeight = 3;
constexpr BYTE kCellAlignLeft = 0, kCellAlignCenter = 1, kCellAlignRight = 2, kCellAlignTop = 3,
               kCellAlignMiddle = 4, kCellAlignBottom = 5;
constexpr double kMinDivisor = 1e-9;
constexpr ErrorCode kErrBadResizeMode = 0xFFFF;

// Guard test and reads.
int IsCellGuarded(SheetCursor* cursor, BYTE section, WORD row, BYTE cell);
// The cell's current number, read with inheritance; 0 (and *found false)
// when it has none.
double ReadCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool* found = nullptr);
ErrorCode GetGroupSize(SheetCursor* cursor, WORD group, double* width, double* height);
ErrorCode GetCellWidthRatio(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell, double* factor);
ErrorCode GetCellHeightRatio(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell, double* factor);
ErrorCode IsShapeSizeAbsolute(SheetCursor* cursor, WORD sheet, int* absolute);
// The group of the cursor's sheet (its parent id); 0xFFFF when it lies on a page.
WORD GetShapeGroup(SheetCursor* cursor);

// Plain values.
ErrorCode SetCellLength(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog);
ErrorCode SetCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, BYTE unit,
                        UndoLog* undoLog);
ErrorCode PutCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, BYTE unit,
                        UndoLog* undoLog);

// Standard formulas on an explicit cell.
ErrorCode SetCellToWidthRatio(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double factor, WORD sheet,
                              UndoLog* undoLog);
ErrorCode SetCellToHeightRatio(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double factor, WORD sheet,
                               UndoLog* undoLog);
ErrorCode SetCellLengthFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value,
                               UndoLog* undoLog);
ErrorCode SetCellInteger(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD value, UndoLog* undoLog);

// Standard formulas on cell n of the cursor's current row.
ErrorCode SetCurrentCellToWidthRatio(SheetCursor* cursor, BYTE n, double factor, WORD sheet, UndoLog* undoLog);
ErrorCode SetCurrentCellToHeightRatio(SheetCursor* cursor, BYTE n, double factor, WORD sheet, UndoLog* undoLog);
ErrorCode SetCurrentCellToRef(SheetCursor* cursor, BYTE n, const CellRef& ref, UndoLog* undoLog);
ErrorCode SetCurrentCellToLoc(SheetCursor* cursor, BYTE n, const CellRef& a, const CellRef& b, UndoLog* undoLog);
ErrorCode SetCurrentCellToPar(SheetCursor* cursor, BYTE n, const CellRef& a, const CellRef& b, UndoLog* undoLog);
ErrorCode SetCurrentCellToGlueLoc(SheetCursor* cursor, BYTE n, const CellRef& a, const CellRef& b, double x,
                                  BYTE xUnit, double y, BYTE yUnit, double c, double d, UndoLog* undoLog);
ErrorCode SetCurrentCellToMarker(SheetCursor* cursor, BYTE n, UndoLog* undoLog);

// Shape-level setters.
ErrorCode SetHorizontalCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog);
ErrorCode SetVerticalCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog);
ErrorCode SetShapeWidth(SheetCursor* cursor, double value, UndoLog* undoLog);
ErrorCode SetShapeWidthFromGroupHeight(SheetCursor* cursor, double value, UndoLog* undoLog);
ErrorCode SetShapeWidthAtAngle(SheetCursor* cursor, double value, double angle, UndoLog* undoLog);
ErrorCode SetShapeHeight(SheetCursor* cursor, double value, UndoLog* undoLog);
ErrorCode SetShapeHeightFromGroupWidth(SheetCursor* cursor, double value, UndoLog* undoLog);
ErrorCode SetShapeHeightAtAngle(SheetCursor* cursor, double value, double angle, UndoLog* undoLog);
ErrorCode SetImageCells(SheetCursor* cursor, double offsetX, double offsetY, double width, double height,
                        UndoLog* undoLog);

// One-dimensional shapes.
ErrorCode SetOneDWidthFormula(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetOneDAngleFormula(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetOneDPinXFormula(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetOneDPinYFormula(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetDefaultXFormFormulas(SheetCursor* cursor, double height, UndoLog* undoLog);

// The pin from the alignment row the caller has just written.
ErrorCode SetPinXFromAlignLeft(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetPinXFromAlignCenter(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetPinXFromAlignRight(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetPinYFromAlignBottom(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetPinYFromAlignMiddle(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode SetPinYFromAlignTop(SheetCursor* cursor, UndoLog* undoLog);
// The pin at an offset (a length) from an alignment cell.
ErrorCode SetPinXToAlignLeftOffset(SheetCursor* cursor, double offset, UndoLog* undoLog);
ErrorCode SetPinXToAlignCenterOffset(SheetCursor* cursor, double offset, UndoLog* undoLog);
ErrorCode SetPinXToAlignRightOffset(SheetCursor* cursor, double offset, UndoLog* undoLog);
ErrorCode SetPinYToAlignBottomOffset(SheetCursor* cursor, double offset, UndoLog* undoLog);
ErrorCode SetPinYToAlignMiddleOffset(SheetCursor* cursor, double offset, UndoLog* undoLog);
ErrorCode SetPinYToAlignTopOffset(SheetCursor* cursor, double offset, UndoLog* undoLog);
