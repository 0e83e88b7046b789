// What the formula engine's inheritance, storing and recalculation need of
// code built later: the documents layer (master lists and style stores), the
// row operations that make an inherited row local or insert a row, the
// instance maps of master copies and the change notices. Filled in at those
// subsystems' start-up; with nothing registered no sheet has a reachable
// master, only the sheets of a document's own sheet store reach their styles,
// no row can be made local or inserted (2419), sheet ids are not translated
// and no notice is queued.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrNotSupportedForRow = 2419;
constexpr WORD kNoticeCellChanged = 2106;
constexpr WORD kDocumentSheetStoreType = 26;

struct FormulaSheetServices {
    // The master list of the document that owns the store: a container whose
    // children, by entry id, are the masters' sheet stores. Null for none.
    BlockRef* (*MasterListOfStore)(BlockRef* store);
    // Makes the row local (operation 0 before a direct write, 2 before a
    // formula store); section 255: the cursor's current section, row and cell.
    ErrorCode (*MakeRowLocal)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD operation,
                              UndoLog* undoLog);
    // The sheet of the instance that stands for a master's sheet, through the
    // instance map of the instance root in the store.
    WORD (*MapSheetThroughInstance)(BlockRef* store, WORD instanceRoot, WORD masterSheet);
    // Queues a change notice for a cell (cell 255: the row, section 255: the
    // sheet) of the store; the sheet is of block type sheetType.
    ErrorCode (*QueueChangeNotice)(BlockRef* store, WORD sheetType, const CellRef& cell, WORD code, WORD flags);
    // Inserts a row of the type into the cursor's sheet at the row index
    // with the entry id (User and Prop rows: with the name), creating the
    // section when it is missing; the cursor then stands on the new row.
    ErrorCode (*InsertRows)(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId,
                            const char* name, UndoLog* undoLog);
    // The store that holds the styles the sheets of the store name: the
    // sheet store (block type 26) of the document that owns the store, for
    // its pages and masters alike. Null for none.
    BlockRef* (*StyleStoreOfStore)(BlockRef* store);
};

void RegisterFormulaSheetServices(const FormulaSheetServices* services);
const FormulaSheetServices* GetFormulaSheetServices();

// The calls through the table, with what is done when nothing is registered.
BlockRef* MasterListOfStore(BlockRef* store);
// A document's own sheet store is its own style store, whatever is registered.
BlockRef* StyleStoreOfStore(BlockRef* store);
ErrorCode CallMakeRowLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD operation, UndoLog* undoLog);
WORD MapSheetThroughInstance(BlockRef* store, WORD instanceRoot, WORD masterSheet);
ErrorCode QueueChangeNotice(BlockRef* store, WORD sheetType, const CellRef& cell, WORD code, WORD flags);
ErrorCode CallInsertRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId,
                         const char* name, UndoLog* undoLog);
