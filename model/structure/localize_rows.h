// Bringing what a sheet inherits into its own sheet before it changes: a
// row, a whole section, the text group, the geometry; and turning inherited
// formulas into the sheet's own (materializing). Copies keep their cells
// marked inherited, so nothing visible changes until the caller writes.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kUndoListSectionState = 363;
constexpr WORD kScratchFormulaType = 10;
constexpr BYTE kTextBlockRow = 11;
constexpr DWORD kListSectionSources = 0x0F000000;

// Table entries.
ErrorCode SectionOpMakeLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog);
ErrorCode CopyRowIfAbsent(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
ErrorCode LocalizeWholeSection(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
ErrorCode LocalizeSectionAndFormulas(SheetCursor* cursor, BYTE section, WORD row, bool materialize,
                                     UndoLog* undoLog);
ErrorCode LocalizeListSection(SheetCursor* cursor, BYTE section, UndoLog* undoLog);
ErrorCode LocalizeListSectionFully(SheetCursor* cursor, BYTE section, UndoLog* undoLog);
ErrorCode MarkListSectionLocal(SheetCursor* cursor, BYTE section, UndoLog* undoLog);
ErrorCode LocalizeTextRow(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog);
ErrorCode LocalizeGeometryOfRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
ErrorCode SectionOpRevertCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog);
ErrorCode RevertSingleRowCells(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog);

// The text group: Char, Para and Tabs, the text block row, Fields, the text.
bool HasTextRunRows(SheetCursor* cursor, BYTE section, SheetCursor* spare);
bool HasMultipleTextRuns(SheetCursor* cursor);
ErrorCode LocalizeTextGroup(SheetCursor* cursor, bool force, UndoLog* undoLog);
ErrorCode LocalizeTextSection(SheetCursor* cursor, BYTE section, UndoLog* undoLog);
ErrorCode LocalizeTextBlockRow(SheetCursor* cursor, WORD row, UndoLog* undoLog);
ErrorCode LocalizeTextContent(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode LocalizeAllGeometry(SheetCursor* cursor, SheetCursor* master, UndoLog* undoLog);

// Materializing: every cell of the current section (or row) without a
// formula of its own gets the inherited one; with styleSkip the formulas a
// style supplies stay inherited. A master's formula has its member sheet
// references mapped to the instance's sheets.
ErrorCode MaterializeSectionFormulas(SheetCursor* cursor, bool styleSkip, UndoLog* undoLog);
ErrorCode MaterializeInheritedRow(SheetCursor* cursor, bool styleSkip, UndoLog* undoLog);
// The sheet that stands for a master's member sheet in the instance map
// (0xFFFF without a map or an entry).
WORD RemapMemberSheetRef(WORD sheet, BlockRef* instanceMap);
// Adds the schema's row at the index (section 1: the row of that number)
// with its default formulas; the cursor then stands on it.
ErrorCode InsertRowWithDefaults(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
// Stores a call of REF() in the current cell.
ErrorCode StoreUnresolvedFormula(SheetCursor* cursor, UndoLog* undoLog);

// When a shape's styles are replaced: the text sections and the text block
// row its master holds formulas in become its own, style formulas skipped.
ErrorCode RestyleLocalize(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode RestyleLocalizeTextSection(SheetCursor* cursor, BYTE section, UndoLog* undoLog);
ErrorCode RestyleLocalizeSingleRow(SheetCursor* cursor, WORD row, UndoLog* undoLog);

void RegisterLocalizeRows();
