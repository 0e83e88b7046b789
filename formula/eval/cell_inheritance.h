// Cell evaluation with inheritance: a sheet stores only the rows and
// formulas it owns; every other cell comes from its line, fill or text style,
// its master or the document's base style. The inheritance walk finds the
// sheet that supplies a cell or a row; the operations below read formulas and
// rows through it and place cursors on the supplier.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

struct UndoLog;

// Inheritance sources.
constexpr DWORD kInheritSelf = 0x10000000;
constexpr DWORD kInheritLineStyle = 0x01000000;
constexpr DWORD kInheritFillStyle = 0x02000000;
constexpr DWORD kInheritTextStyle = 0x04000000;
constexpr DWORD kInheritMaster = 0x08000000;
constexpr DWORD kInheritStyles = 0x07000000;
constexpr DWORD kInheritAll = 0x1F000000;
constexpr DWORD kInheritLineGroup = 0x01000001;
constexpr DWORD kInheritFillGroup = 0x02000002;
constexpr DWORD kInheritTextGroup = 0x04000004;

constexpr ErrorCode kErrNoInheritSource = 2420;
constexpr ErrorCode kErrBufferTooSmall = 2307;
constexpr ErrorCode kErrNoMasterList = 2312;

// The state of one walk, in the caller's frame.
struct InheritWalk {
    SheetCursor* cursor;       // the caller's cursor: the self step
    SheetCursor* inHand;       // the cursor on the sheet whose record decides the next step
    SheetCursor styleCursor;   // on the document's style store, bound at the first style step
    SheetCursor masterCursor;  // on a master's store, bound at the first master step
    DWORD mask;
    DWORD sources;
    DWORD step;
    WORD nextMaster;
    WORD nextSheet;
    WORD rememberedMaster;
    WORD rememberedMasterSheet;
    DWORD skipRow4;
    DWORD allowRow6;
    WORD steps;         // steps taken so far
    bool masterVisited;
    bool baseVisited;
};

void BeginInheritWalk(InheritWalk* walk, SheetCursor* cursor, DWORD mask, WORD access);
void EndInheritWalk(InheritWalk* walk);
// Picks the next sheet from the record of the sheet in hand: 0, or 1 when the
// walk is over.
ErrorCode NextInheritSource(const SheetRecord* record, const CellRef& cell, InheritWalk* walk);
// Seeks the cell on the sheet the step named: 0 found, 1 the walk goes on,
// 2420 no further sheet can supply it, or a store error. *at receives the
// cursor that was moved.
ErrorCode ResolveInheritSource(InheritWalk* walk, const CellRef& cell, SheetCursor** at);
// Runs the walk to the next sheet that holds the cell (its row for cell
// 255): 0 with *at on it, 1 when none is left.
ErrorCode WalkToNextHolder(InheritWalk* walk, const CellRef& cell, SheetCursor** at);

// The row class of a section and row as the inheritance tables use it.
WORD InheritRowClass(BYTE section, WORD row);
// The class flag word: the sources the class allows and its class bit.
DWORD RowClassFlagWord(WORD rowClass);
DWORD GetRowInheritMask(BYTE section, WORD row);
DWORD GetCellInheritMask(const CellRef& cell);
DWORD GetStyleIncludes(SheetCursor* cursor);
DWORD GetSheetStyleIncludes(BlockRef* store, WORD sheet);
DWORD StyleIncludesForStep(SheetCursor* cursor, DWORD mask, DWORD step);
// The record of the sheet the cursor stands on, or null.
const SheetRecord* CursorSheetRecord(const SheetCursor* cursor);

DWORD GetCellInheritSource(SheetCursor* cursor, BYTE section, WORD row);
DWORD FindInheritedCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell);
DWORD GetSectionInheritSource(SheetCursor* cursor, BYTE section, WORD row);
int IsSectionLocal(SheetCursor* cursor, BYTE section);
bool IsRowFullyLocal(SheetCursor* cursor);

// The cell's own formula where it lies in its row (without its part header),
// when the mask's self step supplies it: the common case, which the
// inheritance walk would find first. The cursor is left on the cell; null
// when the sheet has no formula of its own there. onCell: the cursor already
// rests on the cell.
const BYTE* OwnCellFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, DWORD mask, bool onCell,
                           DWORD* length);
// The cell's formula (without its part header) into the buffer: 0, 1 when no
// sheet supplies one, 2307 when it is longer than the buffer.
ErrorCode GetCellFormulaInherited(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE* buffer,
                                  DWORD bufferSize, DWORD mask, DWORD* sources, WORD* rowType,
                                  DWORD* length = nullptr);
// The same for a caller that has just sought the cursor to the cell on its
// own sheet (SeekSheetCell with the cursor's sheet), with result `sought`:
// that seek stands for the walk's own.
ErrorCode GetCellFormulaAfterSeek(SheetCursor* cursor, ErrorCode sought, BYTE section, WORD row, BYTE cell,
                                  BYTE* buffer, DWORD bufferSize, DWORD mask, DWORD* sources, WORD* rowType,
                                  DWORD* length);
ErrorCode GetCellFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE* buffer, DWORD bufferSize,
                         DWORD* sources, WORD* rowType);
ErrorCode GetRowWithInheritance(SheetCursor* cursor, BYTE section, WORD row, BYTE* buffer, DWORD bufferSize,
                                DWORD* sources, WORD* rowType);
// The same through a cursor its caller lets move, which is left anywhere on
// its sheet (most often on the row): cheaper, with no cursor of its own
// opened beside it for the sheet's own row.
ErrorCode GetRowWithInheritanceMoving(SheetCursor* cursor, BYTE section, WORD row, BYTE* buffer, DWORD bufferSize,
                                      DWORD* sources, WORD* rowType);
// Places the second cursor (initialised here) on the sheet that holds the
// cell (cell 255: the row; else a formula for the cell); 1 when none.
ErrorCode SeekInheritedCell(SheetCursor* cursor, SheetCursor* second, BYTE section, WORD row, BYTE cell, WORD access,
                            DWORD mask);
// The same for the first sheet that holds the row (a value to read).
ErrorCode SeekRowSupplier(SheetCursor* cursor, SheetCursor* second, BYTE section, WORD row, BYTE cell, WORD access,
                          DWORD* sources);
// The same after a seek of the cursor to the row (no cell) on its own sheet
// with result `sought`, as for GetCellFormulaAfterSeek.
ErrorCode SeekRowSupplierAfterSeek(SheetCursor* cursor, ErrorCode sought, SheetCursor* second, BYTE section,
                                   WORD row, BYTE cell, WORD access, DWORD* sources);
ErrorCode FindSectionSource(SheetCursor* cursor, BYTE section, DWORD* sources);
ErrorCode SeekMasterOfSheet(SheetCursor* cursor, SheetCursor* second);
ErrorCode LocalizeForStore(SheetCursor* cursor, const CellRef& cell, UndoLog* undoLog);

// The data of a part of the cursor's cell (past its header) and its length;
// null when the cell has none.
const BYTE* CursorCellPart(SheetCursor* cursor, BYTE part, DWORD* length);
