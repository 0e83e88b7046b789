// The layer table of the Layer Properties command (1448): a copy of the
// page's layers that the dialog edits and that, after OK or Apply, holds the
// changes to be written; the command's record owns the applied table so
// that undo and redo can write it again.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdLayerProperties = 1448;
constexpr WORD kNewLayerIndex = 0xFFFF;
constexpr BYTE kNoTableColour = 19;  // the colour of a row without one

// Row states.
constexpr BYTE kLayerRowNew = 1, kLayerRowRemoved = 2, kLayerRowChanged = 4, kLayerRowApplied = 8;
// The grid's flag columns, in the order of the header buttons 42 to 48.
enum LayerColumn : int { kColVisible, kColPrint, kColActive, kColLock, kColSnap, kColGlue, kColColour };

#pragma pack(push, 1)
struct LayerTableHeader {
    DWORD removeUnreferenced;
    DWORD rowCount;
    DWORD countsKnown;
};
struct LayerTableRow {
    char name[32];
    char countText[8];
    DWORD members;
    BYTE flags[6];  // visible, print, active, lock, snap, glue
    BYTE colourSet;
    BYTE colour;
    BYTE state;
    WORD index;
};
struct LayerPropsParams {
    WORD size;  // 8
    DWORD table;  // the table's handle; 0 none
    WORD id;      // 0 with a table, 65535 none
};
#pragma pack(pop)
static_assert(sizeof(LayerTableHeader) == 12 && sizeof(LayerTableRow) == 55 && sizeof(LayerPropsParams) == 8);

struct LayerTable {
    LayerTableHeader header{};
    std::vector<LayerTableRow> rows;
};

// The page's layers, in their order, rows marked deleted left out.
ErrorCode BuildLayerTable(SheetCursor* page, LayerTable* table);
// The member count of every row (0 for an index past the counted rows), with
// its decimal text when asked; the counts are known after.
ErrorCode CountLayerMembers(BlockRef* store, LayerTable* table, bool withText);
// Writes the changed rows to the page of the cursor: new ones added, the
// others' names, flags and colours set, removed ones deleted.
ErrorCode ApplyLayerTable(SheetCursor* page, LayerTable* table, UndoLog* undoLog);

// A click on a cell of the grid: false when that cell cannot change (the
// Active cell of a locked layer). Locking clears Active.
bool ToggleLayerCell(LayerTable* table, int row, int column);
// A header button: the opposite of the current row's value (for Active, of
// the first unlocked row's when the current one is locked; 1 with none) set
// on every row; never Active on a locked row.
void SetLayerColumn(LayerTable* table, int current, int column);
// A new row of the name: visible, printed, snapping and gluing.
LayerTableRow NewLayerRow(const char* name);

// A cursor on the page of the action's selection; false without one (the
// cursor is then not open).
bool OpenActionPage(ActionContext* context, SheetCursor* cursor);

// The record's table and its handle.
LayerTable* LayerTableOf(const LayerPropsParams* record);
void GiveLayerTable(LayerPropsParams* record, LayerTable* table);  // an older one is freed
void FreeLayerTable(LayerPropsParams* record);

// The record's table written to the action's page, rolled back on failure.
ErrorCode ApplyLayerRecord(ActionContext* context, LayerPropsParams* record);
WORD LayerPropertiesCommand(ActionContext* context, void* parameter);
