// Structural writes of the cell store: creating sheets with their starting
// rows, inserting sections and rows (User and Prop rows with their names),
// deleting rows, each with its undo entries, its change notices and the
// upkeep of the references to what moved.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "core/names/name_tables.h"
#include "sheet/cell_ref.h"

struct RowSaveRange;
struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrNoTarget = 2403;          // no sheet or row where one is required
constexpr ErrorCode kErrSectionExists = 2406;
constexpr ErrorCode kErrRowExists = 2407;         // the row exists, or its name belongs to another row
constexpr ErrorCode kErrNoSuchRow = 2416;
constexpr ErrorCode kErrDocumentRowMissing = 2421;
constexpr ErrorCode kErrTooManyGeometry = 2424;   // "Too many sections. A shape cannot have more than 230 geometry sections."
constexpr ErrorCode kErrRowNameMissing = 1311;
constexpr ErrorCode kErrRowNameInvalid = 1312;
constexpr WORD kMaxGeometrySections = 230;

// Undo entry kinds.
constexpr WORD kUndoCreated = 325;
constexpr WORD kUndoRowDeleted = 326;
constexpr WORD kUndoRowTypeChanged = 335;
constexpr WORD kUndoRowFlagBytes = 352;
constexpr WORD kUndoRowRenamed = 353;
constexpr WORD kUndoBlockDeleted = 351;
constexpr WORD kUndoBlockCreated = 364;  // parent id and block type: deleted again on undo
constexpr WORD kUndoRowRanges = 348;
constexpr WORD kUndoStorageType = 368;  // the undo log's own storage (280 is the documents' text pool)

// Sheets: the cursor then stands on the new sheet.
ErrorCode CreateSheet(SheetCursor* cursor, WORD sheetType, UndoLog* undoLog);
// Replaces the element the reference designates by a new sheet of the type
// with its starting rows (undo 325, notice 2102); on failure the block is
// deleted and the reference released.
ErrorCode CreateSheetBlock(BlockRef** block, WORD sheetType, UndoLog* undoLog);
// Sections: the cursor then stands on the new section.
ErrorCode InsertSection(SheetCursor* cursor, WORD sectionType, WORD position, UndoLog* undoLog);
// Rows: the cursor then stands on the new row. User and Prop rows take the
// name (trimmed; empty: "Row_" and the entry id).
ErrorCode InsertRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId, const char* name,
                     UndoLog* undoLog);
ErrorCode CreateRowBlock(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId,
                         const char* name, WORD* outRow, UndoLog* undoLog);
ErrorCode DeleteRows(SheetCursor* cursor, WORD row, WORD count, UndoLog* undoLog);
ErrorCode DeleteRowsAt(SheetCursor* cursor, WORD row, WORD count, bool keepNames, UndoLog* undoLog);
// Gives the cursor's row another row type: the parts of cells the new type
// lacks are saved and removed, the flag bytes move to the new type's flag
// offset, the cells it adds hold no string.
ErrorCode SetRowType(SheetCursor* cursor, WORD rowType, UndoLog* undoLog);
// Renames a User or Prop row (the name trimmed; empty: "Row_" and the entry
// id); its row number is its name's id, so references follow it.
ErrorCode RenameUserRow(SheetCursor* cursor, BYTE section, WORD row, const char* name, WORD* newRow,
                        UndoLog* undoLog);
// Deletes a section (a geometry section count times), with the references
// to it and the upkeep of those to the geometry sections after it.
ErrorCode DeleteSections(SheetCursor* cursor, BYTE section, WORD count, UndoLog* undoLog);
// Deletes a sheet with the references to it and its names; the tree form
// deletes a page's or group's members first, depth first; DeleteShape also
// takes the sheet out of its group.
ErrorCode DeleteSheet(SheetCursor* cursor, WORD sheet, UndoLog* undoLog);
ErrorCode DeleteSheetTree(SheetCursor* cursor, WORD sheet, UndoLog* undoLog);
ErrorCode DeleteShape(BlockRef* store, WORD sheet, UndoLog* undoLog);
// Deletes the block; with a log it moves into the log's storage (entry 351),
// from where the replay moves it back. The reference is released.
ErrorCode DeleteBlockWithUndo(BlockRef** block, WORD owningSheet, NameId name, UndoLog* undoLog);
// The save ranges of a row record: mode 0 copies each range to the same
// offset, 1 packs them one after another into the destination, 2 unpacks
// packed bytes into the ranges, 3 only counts. Returns the total length.
DWORD PackRowRanges(BYTE* destination, const BYTE* source, const RowSaveRange* ranges, int mode);
// Saves the cursor's row's save ranges (undo 348) when its type has any.
ErrorCode SaveRowRangesForUndo(SheetCursor* cursor, UndoLog* undoLog);
// Adds to sheet 0 of the store the rows 5, 16 and 17 of section 1 it lacks,
// with their default formulas; 2421 when one of them could not be added
// (the others still are).
ErrorCode AddMissingDocumentRows(BlockRef* store);
// 1311 for a missing or empty text, 1312 for another character than a
// letter, digit, double-byte character or "_", or more than 31 bytes.
ErrorCode CheckNameText(const char* text);

// Registers the replays of the entries above and fills the engine's row
// insertion (start-up).
void RegisterSheetStructure();
