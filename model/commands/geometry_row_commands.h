// The commands with which the Formgrid window and the vertex tools change a
// shape's Geometry rows: deleting chosen rows of a section (1205), changing
// a row to another segment kind (1207), and the row record list that carries
// the chosen rows. Both commands run with undo; a failed one rolls its log
// back and clears it, so it leaves nothing to undo. After the rows change
// the shape's frame is fitted to its geometry again through the geometry
// code (filled in at start-up).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"
#include "shell/commands/command_table.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdDeleteGeometryRows = 1205;
constexpr WORD kCmdChangeGeometryRow = 1207;

constexpr WORD kRowRecordListType = 259;
constexpr WORD kRowRecordHeaderSize = 37;
constexpr WORD kRowRecordSize = 68;
constexpr WORD kRowChangeRecordSize = 313;
constexpr WORD kRowRecordAtEnd = 65534;
constexpr BYTE kRowRecordChosen = 0x01;
constexpr BYTE kRowChangeWrite = 0x02;
constexpr WORD kNoSegmentChange = 0xFFFF;  // ChangeSegmentKind's refusal
// Cell kinds of the records: the standard formula kinds they are written as.
constexpr BYTE kRowCellNumber = 1;  // a length in the internal unit
constexpr BYTE kRowCellLength = 2;
constexpr BYTE kRowCellReference = 3;
constexpr BYTE kRowCellWidthRatio = 5;
constexpr BYTE kRowCellHeightRatio = 6;
constexpr BYTE kRowCellInteger = 69;

#pragma pack(push, 1)
struct RowRecordListHeader {
    WORD size;  // 37 + 68 per element
    WORD sheet;
    BYTE section;
    DWORD words[4];
    WORD word;
    DWORD word2;
    DWORD word3;
    BYTE reserved[6];
};
struct RowRecordCell {
    BYTE kind;
    BYTE value[9];  // a unit tag and an f64
};
struct RowRecord {
    WORD rowType;
    WORD reserved1;
    WORD row;
    BYTE reserved2;
    BYTE flags;
    RowRecordCell cells[6];
};
// One cell of a row-change record: what to write and its operands.
struct RowChangeCell {
    BYTE reserved;
    BYTE flags;
    BYTE kind;
    double value;  // the number, length or ratio factor
    WORD sheet;    // of the ratio (0xFFFF the shape itself)
    CellRef ref;   // of a reference
    WORD integer;
    BYTE rest[29];
};
struct RowChangeRecord {
    WORD size;
    WORD sheet;
    BYTE section;
    WORD row;
    WORD rowType;
    BYTE updateBounds;
    RowChangeCell cells[6];
    BYTE reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(RowRecordListHeader) == kRowRecordHeaderSize);
static_assert(offsetof(RowRecordListHeader, section) == 4 && offsetof(RowRecordListHeader, word) == 21);
static_assert(sizeof(RowRecord) == kRowRecordSize && offsetof(RowRecord, flags) == 7);
static_assert(offsetof(RowRecord, cells) == 8);
static_assert(sizeof(RowChangeCell) == 50 && offsetof(RowChangeCell, kind) == 2);
static_assert(sizeof(RowChangeRecord) == kRowChangeRecordSize);
static_assert(offsetof(RowChangeRecord, rowType) == 7 && offsetof(RowChangeRecord, cells) == 10);

// What the commands need of the geometry code, filled in at start-up. With
// nothing registered a shape's frame cannot be refitted, and a command that
// would need it fails with 0xFFFF (rolled back).
struct GeometryRowCommandServices {
    // Fits the frame of the cursor's shape to its geometry; the cursor's
    // position is kept.
    ErrorCode (*UpdateShapeBounds)(SheetCursor* cursor, UndoLog* undoLog);
    // The segment row of a one-dimensional shape drawn from begin to end
    // (page points) from a drawn segment's cells (139 a line, 140 an arc of
    // bow A, 144 an elliptical arc through the control point A, B with axis
    // angle C and ratio D): out the row's A to D in the shape's frame,
    // *height its extent across the chord, *baseline where the chord lies in
    // it (0 bottom, 1 top).
    ErrorCode (*ArcRowFromBulge)(const double begin[2], const double end[2], WORD rowType, const double cells[4],
                                 double out[4], double* height, double* baseline);
};
void RegisterGeometryRowCommandServices(const GeometryRowCommandServices* services);
// The registered refit; 0xFFFF with none.
ErrorCode RefitShapeFrame(SheetCursor* cursor, UndoLog* undoLog);
// The registered services (null with none).
const GeometryRowCommandServices* GeometryRowServices();
// The store a geometry command works on: its selection's, else the
// document's sheets; and the roll-back of the whole of its log.
BlockRef* GeometryCommandStore(ActionContext* context);
void RollBackGeometryCommand(BlockRef* store, UndoLog* log);
// A record's length: its size word, within the bytes the action holds.
size_t ActionRecordLength(const ActionContext* context, const void* parameter);

// The row record list: a block of type 259 (the header, then the elements).
ErrorCode CreateRowRecordList(BlockRef* parent, BlockRef** out);
// Inserts an element at the position (65534 the end) with its cell kinds
// preset: cells 0 and 1 the own Width and Height ratios, cells 2 and 3 those
// too for an elliptical arc row (144), else lengths, cells 4 and 5 lengths.
ErrorCode InsertRowRecord(BlockRef* list, const RowRecord& element, WORD position);
ErrorCode DeleteRowRecord(BlockRef* list, WORD index);
WORD RowRecordCount(BlockRef* list);
// Element addresses within the list (null past the end); the next one's
// after an element of the list.
RowRecord* FirstRowRecord(BlockRef* list);
RowRecord* LastRowRecord(BlockRef* list);
RowRecord* NextRowRecord(BlockRef* list, RowRecord* element);
void MarkRowRecords(BlockRef* list, bool on);

// X = own Width * x / width and Y = own Height * y / height on the row of the
// cursor's Geometry section; a plain length where the divisor is 0.
ErrorCode SetRowPointRelative(SheetCursor* cursor, WORD row, double x, double y, double width, double height,
                              UndoLog* undoLog);
// Retypes a row (2 or later; never to the line row 138: 0xFFFF) and writes
// the cells the record marks, as many as the new type takes; refits the
// frame when asked.
ErrorCode ChangeSegmentKind(SheetCursor* cursor, BYTE section, WORD row, WORD rowType, bool updateBounds,
                            const RowChangeCell* cells, UndoLog* undoLog);

// Deletes the chosen rows of a list's section. The start row (1) is moved to
// the next vertex instead, so that the path starts there. The list's
// elements after a deleted row follow it down. On failure the rows are put
// back and every element is chosen again. chooseAll: every element is
// chosen first (a replayed run means the whole list).
ErrorCode DeleteChosenGeometryRows(BlockRef* store, BYTE* list, size_t length, UndoLog* undoLog,
                                   bool chooseAll = false);

// A Geometry section that is exactly its start row and one line row.
bool IsSingleLineSection(SheetCursor* cursor, BYTE section);
// Deletes a vertex row of the cursor's sheet's section: through the
// geometry code's vertex removal (which may delete another row in its
// place, or refuse: nothing changes and that counts as success). A closed
// path (its last row's X and Y refer to row 1) stays closed when its start
// vertex goes; a section left a single line gets NoFill, and a spline row
// left alone after the start row becomes a line row.
ErrorCode DeleteVertexRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
// Deletes the geometry rows a selection has chosen (its row sub-selections
// under their section sub-selections), walking the tree backwards so that
// lower row numbers stay valid. A section left with fewer than two vertex
// rows goes; each shape is refitted, and a shape left with no geometry and
// no text is deleted. Any failure rolls back to where it started.
ErrorCode DeleteChosenRows(BlockRef* selection, UndoLog* undoLog);
// The command body of DeleteChosenRows on the action's selection: phase 10
// no operand; phase 2 rolls the action's log back.
WORD DeleteChosenRowsCommand(ActionContext* context, void* parameter);

WORD DeleteGeometryRowsCommand(ActionContext* context, void* parameter);  // 1205
WORD ChangeGeometryRowCommand(ActionContext* context, void* parameter);   // 1207
// Registers 1205, 1207, 1209 and 1276 in the command table (start-up step 2009).
void RegisterGeometryRowCommands();
// The list's block type (start-up).
void RegisterGeometryRowTypes();
