// Layers of a page and the shapes' membership in them. A page's layers are
// the rows of its Layers section, numbered by row; a row is never removed,
// only marked deleted (Status 2 frees it for reuse). Every shape, group,
// guide and foreign object names its layers in its LayerMember cell as a
// list of layer numbers such as "0;3". Writes go through the cell store with
// the caller's undo log.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kLayerRowType = 168;
constexpr WORD kLayerMemberRow = 6;  // of section 1, cell 0
constexpr WORD kLayerMemberRowType = 167;
constexpr WORD kNoLayerRow = 65535;
constexpr int kLayerNameMax = 31;

// Cells of a layer row.
constexpr BYTE kLayerName = 0;
constexpr BYTE kLayerPassword = 1;
constexpr BYTE kLayerColor = 2;
constexpr BYTE kLayerStatus = 3;
constexpr BYTE kLayerVisible = 4;
constexpr BYTE kLayerPrint = 5;
constexpr BYTE kLayerActive = 6;
constexpr BYTE kLayerLocked = 7;
constexpr BYTE kLayerSnap = 8;
constexpr BYTE kLayerGlue = 9;

// Status values.
constexpr BYTE kLayerInUse = 0;
constexpr BYTE kLayerRemovedByAutomation = 1;  // deleted, not reused
constexpr BYTE kLayerFree = 2;                 // deleted, free for reuse

// The combined layer state of a shape.
constexpr BYTE kLayerStateVisible = 1;
constexpr BYTE kLayerStatePrintable = 2;
constexpr BYTE kLayerStateLocked = 8;
constexpr BYTE kLayerStateSnap = 16;
constexpr BYTE kLayerStateGlue = 32;
constexpr BYTE kLayerStateOneColour = 64;
constexpr BYTE kLayerStateNoLayer = 0x33;
constexpr BYTE kNoLayerColour = 255;

constexpr UINT kNoLayerString = 7902;  // "{No Layer}"

// A layer row's values, as its 16-byte row record keeps them.
struct LayerProperties {
    BYTE visible;
    BYTE print;
    BYTE active;
    BYTE locked;
    BYTE snap;
    BYTE glue;
    BYTE color;
    BYTE status;
};

// The layer rows. Cursors stand in the page's store; the page is sheet 0.
// GetLayerProperties: 1 (not reported) when the row does not exist; name
// (of size bytes) and props may be null.
ErrorCode GetLayerProperties(SheetCursor* cursor, WORD row, char* name, int size, LayerProperties* props);
// Integer cells 2 to 9; a guarded cell is left as it is.
ErrorCode SetLayerCell(SheetCursor* cursor, WORD row, BYTE cell, BYTE value, UndoLog* undoLog);
// A name of more than 31 characters is cut; written only when it differs.
ErrorCode SetLayerName(SheetCursor* cursor, WORD row, const char* name, UndoLog* undoLog);
// The name when given, then Visible, Print, Active, Locked, Snap, Glue and
// Color, each only when it differs (status is not written).
ErrorCode SetLayerProperties(SheetCursor* cursor, WORD row, const char* name, const LayerProperties& props,
                             UndoLog* undoLog);
// Reuses the first free row (status 2) or appends one; gives its number.
ErrorCode AddLayer(SheetCursor* cursor, const char* name, WORD* row, UndoLog* undoLog);
ErrorCode AddLayerToPage(BlockRef* store, const char* name, WORD* row, UndoLog* undoLog);
// The first row in use of the name (exact, or without case over 32
// characters); row 65535 and result 1 when none.
ErrorCode FindLayerByName(SheetCursor* cursor, const char* name, bool exact, WORD* row);
// 1310 for a locked layer. Mode 0 takes the layer off every shape (deleting
// the shapes on it alone) and frees the row; another mode is stored as the
// status and leaves the shapes.
ErrorCode DeleteLayer(SheetCursor* cursor, WORD row, BYTE mode, UndoLog* undoLog);
ErrorCode RemoveLayerFromShapes(SheetCursor* cursor, WORD row, UndoLog* undoLog);

// Membership; the cursor stands on the shape.
// The LayerMember text as a new string of the application's pool; an empty
// text gives 1 with *empty set and no string.
ErrorCode GetLayerMemberText(SheetCursor* cursor, BlockRef** text, bool* empty);
// The names of the listed layers joined with ';' as a new string of the
// owner's pool, and their count; a number that names no row ends the list.
ErrorCode GetShapeLayerNames(SheetCursor* cursor, WORD* count, BlockRef* owner, BlockRef** names, bool* empty);
// The combined state (0x33 and colour 255 on no layer); colour may be null.
ErrorCode GetShapeLayerState(SheetCursor* cursor, BYTE* state, BYTE* colour);
// Names text (';'-separated) or null: the active layers (1309 for a hidden
// one, 1310 for a locked one), passed down to a group's members.
ErrorCode ChangeLayerMembership(SheetCursor* cursor, const char* names, bool ensure, bool merge, UndoLog* undoLog);
ErrorCode ChangeLayerMembershipOfSheet(BlockRef* store, WORD sheet, const char* names, UndoLog* undoLog);
// Empties the shape's list (a shape joining a group takes the group's
// layers); a guarded list stays.
ErrorCode TakeShapeOffAllLayers(SheetCursor* cursor, UndoLog* undoLog);
// Gives the target (of this or another page) the source's layers, adding to
// the target page the layers it lacks.
ErrorCode CopyLayerMembership(SheetCursor* source, SheetCursor* target, UndoLog* undoLog);
// Adds to the target page each named layer it lacks, with the source page's
// Print, Snap, Glue and Color of a layer of that name (source may be null).
ErrorCode EnsureLayersOnPage(SheetCursor* source, SheetCursor* target, const char* names, UndoLog* undoLog);
// 1 when one of the shape's layer names (or "{No Layer}" for a shape on no
// layer) is an item of the names text, without case.
int IsShapeOnLayerNamed(SheetCursor* cursor, const char* names);
// A zero-filled global block of a 32-bit member count per layer row, the
// caller's to free, and the row count (no rows: no block, count 0).
ErrorCode CountLayerMembers(BlockRef* store, HGLOBAL* counts, WORD* layerCount);

// The list items of a ';'-separated text: copies the next item (cut to 31
// characters) into item (32 bytes) and returns the text behind its ';', or
// null when the text is at its end.
const char* NextListItem(const char* text, char item[32]);
// The leading decimal number of at most 15 characters; -1 when it has none.
long ParseListNumber(const char* item);
