// Placing a copied shape: a copy of a sheet (or an instance of a master) on
// a page or master, scaled between the two drawing scales and moved to the
// drop point or by snap records; the scale conversion between two pages; the
// sheet of a list found by its name; and the replays of the document entry
// kinds 337, 350, 356 and 357.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kUndoNothing337 = 337;
constexpr WORD kUndoPageProperties = 350;
constexpr WORD kUndoNothing357 = 357;
constexpr BYTE kSnapUsableBelow = 128;

// Snap records are the drawing windows' 56-byte snap results; the word at
// offset 0 gives their kind.
constexpr DWORD kSnapRecordSize = 56;

// The factor by which copies from the source page are sized on the target:
// 1.0 when the two pages' ratios DrawingScale / PageScale are within the
// setting "AutoScaleConversionRatio" of each other, when either page is
// missing, or when a scale is not positive and finite.
ErrorCode GetScaleConversion(BlockRef* sourcePage, BlockRef* targetPage, double* factor);

// A single row (section 1) of the cursor's sheet, read with inheritance into
// the buffer; a row longer than the buffer is cut, not an error.
ErrorCode ReadSingleRow(SheetCursor* cursor, WORD row, BYTE* buffer, DWORD size);
// The same for sheet 0 of a store (the page row of a page or master).
ErrorCode ReadPageSheetRow(BlockRef* store, WORD row, BYTE* buffer, DWORD size);
// The value and unit of number cell `cell` of a row read that way.
double StoredCellValue(const BYTE* row, int cell, BYTE* unit = nullptr);

// A sheet's own stored name (empty when it has none).
void StoredSheetName(BlockRef* store, WORD sheet, char* buffer, int size);
// 1 when a sheet of the list has exactly the name (its id in *id), else 0.
int FindSheetByName(BlockRef* list, const char* name, WORD* id);

// Scales the cursor's shape by the factor (2-D: width and height; 1-D: its
// height) when it differs from 1 by at least 1e-9.
ErrorCode ScaleShape(SheetCursor* cursor, double factor, UndoLog* undoLog);
// Moves a two-dimensional shape's pin to (x, y), or a one-dimensional shape
// by the offset from its pin to (x, y), keeping its length and direction.
ErrorCode MoveShapePinTo(SheetCursor* cursor, double x, double y, UndoLog* undoLog);

// Copies the source sheet (of a page or master store) into the target store
// as the last member of the target sheet, or makes an instance of the master
// when the source parent is a masters list; scales and positions it.
ErrorCode PlaceSheetCopy(BlockRef* sourceParent, WORD sourceId, BlockRef* targetStore, WORD targetSheet, double x,
                         double y, const BYTE* snap, const BYTE* secondSnap, bool fromMaster, WORD* newId,
                         UndoLog* undoLog);

// Copies a sheet block of one store into another under a new id; through the
// hook table when one is given. The copy's id in *newId.
ErrorCode CopySheetBlock(BlockRef* sourceStore, WORD sourceId, BlockRef* targetStore, const void* hooks,
                         WORD* newId);

// Writes the parent id of a sheet's record (no undo: for fresh copies).
ErrorCode SetSheetParent(BlockRef* store, WORD sheet, WORD parent);

// Registers the replays of 337, 350, 356 and 357.
void RegisterPlacementUndoHandlers();
