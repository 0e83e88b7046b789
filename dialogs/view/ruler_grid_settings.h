// The ruler and grid settings of a page or master: the Ruler & Grid row of
// its sheet (section 1, row 18, cells 0 to 11 in the record's order), read
// into a record with the page-properties densities (and a page's own ruler
// origins) in place of a missing row, and written back (the row added when the sheet has none). The
// drawing window draws with them; copying pages reads and writes them.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "dialogs/engine/field_helpers.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

// What the settings ask of the documents: the pair of ruler origins that a
// page's document keeps for a page whose sheet has no Ruler & Grid row;
// false when it keeps none for the block (a master, say).
struct RulerGridServices {
    bool (*GetPageRulerOrigins)(BlockRef* page, double origins[2]);
};
void RegisterRulerGridServices(const RulerGridServices* services);

#pragma pack(push, 1)
struct RulerDensityField {
    WORD state;
    BYTE value;
};
struct RulerGridParams {
    WORD size;  // 102
    RulerDensityField xRulerDensity, yRulerDensity;
    FormatField xRulerSpacing, yRulerSpacing, xRulerOrigin, yRulerOrigin;
    RulerDensityField xGridDensity, yGridDensity;
    FormatField xGridSpacing, yGridSpacing, xGridOrigin, yGridOrigin;
};
#pragma pack(pop)
static_assert(sizeof(RulerGridParams) == 102);
static_assert(offsetof(RulerGridParams, xRulerSpacing) == 8);
static_assert(offsetof(RulerGridParams, xGridDensity) == 52);
static_assert(offsetof(RulerGridParams, xGridSpacing) == 58);

// Densities: rulers 32 fine, 16 normal, 8 coarse; grids 8, 4, 2 and 0 fixed.
constexpr BYTE kRulerFine = 32, kRulerNormal = 16, kRulerCoarse = 8;
constexpr BYTE kGridFine = 8, kGridNormal = 4, kGridCoarse = 2, kGridFixed = 0;

// Cell i of the row as the record's field: a density (value, state) or an
// entry; the other output null.
void RulerGridCellField(RulerGridParams* record, int cell, RulerDensityField** density, FormatField** entry);
// Every field marked to be written (0x200).
void MarkAllRulerGridFields(RulerGridParams* record);

// On the cursor's sheet.
ErrorCode ReadRulerGridCells(SheetCursor* sheet, RulerGridParams* record);
ErrorCode WriteRulerGridCells(SheetCursor* sheet, RulerGridParams* record, UndoLog* undoLog);
// On sheet 0 of the page's or master's store.
ErrorCode ReadRulerGridSettings(BlockRef* page, RulerGridParams* record);
ErrorCode WriteRulerGridSettings(BlockRef* page, RulerGridParams* record, UndoLog* undoLog);
