// The last step of a merge: the shapes listed in the sheet tables copied
// onto the target page or master and made consistent there (members,
// parents, formula references, names, styles, layers; positions moved by the
// displacement and sizes scaled between the drawing scales), or, for masters
// dropped on a page, one instance of each merged master.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrMemberRowEmpty = 3001;
constexpr WORD kChangeNewSheetCopy = 2102;

// What the per-sheet placement of a copy moves by and scales by.
struct DisplacementRecord {
    double dx;
    double dy;
    double scale;
    BlockRef* sheetTable;
    BlockRef* sourcePage;
    bool fresh;
};

// A compiled formula of a sheet's cell, as read out of its row.
struct SheetFormula {
    BYTE section;
    WORD row;
    BYTE cell;
    std::vector<BYTE> bytes;
};
ErrorCode ReadSheetFormulas(SheetCursor* cursor, std::vector<SheetFormula>* out);

// The reference list of a sheet table: the cells of its shapes whose formulas
// name another shape it lists, appended as an entry of its own (flag 8).
ErrorCode CollectCrossReferences(BlockRef* page, BlockRef* table);

// 0.03 times the larger of the page's PageWidth and PageHeight.
ErrorCode GetPasteOffset(BlockRef* page, double* offset);

// The placement of one visited sheet of a copy (the top-level copy first,
// then its members with dx and dy 0).
ErrorCode PlaceCopiedShape(SheetCursor* cursor, DisplacementRecord* record, UndoLog* undoLog);

ErrorCode CopyShapes(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags,
                     BlockRef* targetPage, double dx, double dy, BYTE keepUnlisted, bool fresh, bool keepIdentifiers,
                     UndoLog* undoLog);
ErrorCode MakeMasterInstances(DocumentRecord* target, BlockRef* tables, BlockRef* targetPage, double x, double y,
                              UndoLog* undoLog);
// Deletes the masters this merge created, last first, and resets their entries.
ErrorCode RemoveCreatedMasters(DocumentRecord* target, BlockRef* tables);
