// The one importer of data objects (ImportDataObject): the program's own
// shapes and masters merged into a page, group, master or masters list at a
// point, the data that is not masters made into a new master when it goes
// to a stencil, and an entry in the target document's log for every import
// made inside an undoable command, by which the command's undo takes the
// imports back (last first) and its redo brings them again (first first).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "exchange/transfer_formats.h"
#include "platform/types.h"

struct DocumentRecord;
struct UndoUnit;

// The entry kind of an import. The kind of the Part's paste entries names
// the documents' deleted blocks here, so imports take a free one.
constexpr WORD kUndoImport = 355;

#pragma pack(push, 1)
// An import's record in the log, after the packed reference of its target.
struct ImportRecord {
    WORD reserved;
    WORD format;
    WORD created;     // the shape or master made; 0xFFFF none
    WORD second;
    DWORD newMaster;  // 1: a new master was made for the data
    WORD storageId;   // of the merge's tables
    WORD redoSlot;    // of a new master taken back, 0xFFFF none
};
#pragma pack(pop)
static_assert(sizeof(ImportRecord) == 16);

struct ImportResult {
    WORD shape = 0xFFFF;  // the created shape, or the created master's id
    WORD second = 0xFFFF;
    DWORD merged = 0;     // several shapes came: no placement, no connector
};

// x and y are page units on a page, grid units on a stencil.
ErrorCode ImportDataObject(DWORD dataObject, WORD format, WORD mode, const TransferTarget& target, UndoUnit* unit,
                           double x, double y, ImportResult* out, bool placeInGrid, bool move);

// The command's imports in the document's log of the unit taken back, and
// brought again; a unit without any is no error.
ErrorCode UndoImports(DocumentRecord* document, UndoUnit* unit);
ErrorCode RedoImports(DocumentRecord* document, UndoUnit* unit);

// PageWidth / 2 and PageHeight / 2 of the page or master.
ErrorCode GetPageCentre(BlockRef* page, double* x, double* y);
