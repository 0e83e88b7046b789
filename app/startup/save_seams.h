// What start-up fills for a save and the page commands: the usage records'
// name ids, font ids and object counts, and the previous-version copy's row
// conversions, from the shape model, the formula engine and the geometry;
// the stored property texts from the document's summary; and the page
// properties command's cells, undo entry and units. The OLE side, the
// drawing windows and the format dialog are not there: no OLE objects to
// save, no open windows to store (a stored window list cannot be rewritten
// for the older format and is left out of it), and the question takes its
// default answer.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetRowPlace;
using SheetRowVisitor = ErrorCode (*)(void* context, BlockRef* sheet, SheetRowPlace* place);

// Extends the save table already registered (the document commands' store
// copy and recent-file list) with these; registers the documents' user
// names and the page editing services.
void InstallSaveSeams();

// Exposed for the tests of the seams.
ErrorCode VisitSheetRows(BlockRef* sheet, SheetRowVisitor visit, void* context);
ErrorCode CollectSheetNameIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count);
ErrorCode CollectSheetFontIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count);
WORD CountSheetObjectsOf(BlockRef* sheet);
