// What a save asks of the shape model, the formula engine and the geometry,
// and the documents answer from them: the usage records' name ids, font ids
// and object counts, the rows, cells and splines of the copy made for a
// previous version, the stored property texts, and the renumbering of a
// store's fonts. The OLE side and the drawing windows are not there: no OLE
// objects to save, no open windows to store (a stored window list cannot be
// rewritten for the older format and is left out of it).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentSaveServices;
struct DocumentSheetServices;
struct SheetRowPlace;
using SheetRowVisitor = ErrorCode (*)(void* context, BlockRef* sheet, SheetRowPlace* place);

// Fills the slots of the save's table and of the documents' sheet table
// that these answer; the others are left as they are.
void FillSaveConversions(DocumentSaveServices* save, DocumentSheetServices* sheets);

// Every section and row of a sheet in order; the visitor's error ends it.
ErrorCode VisitSheetRows(BlockRef* sheet, SheetRowVisitor visit, void* context);
// The user name ids of a sheet and of the User and Prop rows of its sheets;
// *count gets how many there are (at most max are written).
ErrorCode CollectSheetNameIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count);
// The font ids of every Character row of the store's sheets.
ErrorCode CollectSheetFontIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count);
// The object sheets of the store whose object row names an embedded object
// with flag bit 0 set: the usage record's object count.
WORD CountSheetObjectsOf(BlockRef* sheet);
