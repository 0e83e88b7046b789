/*
 * Edits the rows of Geometry sections: deletes vertices named in a record list or chosen in a
 * selection, and changes the kind of a segment. Deletion from a list works on raw record bytes and
 * updates them as rows go; deletion from a selection first copies the chosen tree into memory and
 * then works from the last item back. Once its rows are changed, a shape's frame is refitted
 * through the registered services, and a failure there fails the edit. Changes go through an undo
 * log, which the commands roll back on undo. The record list helpers keep the header's size in
 * step with the records.
 */
#include "model/commands/geometry_row_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/store_formula.h"
#include "platform/kernel/handles.h"
#include "formula/eval/cell_inheritance.h"
#include "sheet/cell_parts.h"
#include "model/shapes/shape_text.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/selection_blocks.h"
#include "model/commands/create_by_registered_object.h"
#include "model/commands/draw_line_or_arc.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 28100;
// The same value as kStartRowType, while line segments have kLineToRowType. ChangeSegmentKind uses
// it to refuse turning a segment into a start row.
constexpr WORD kLineRowType = 138;
constexpr WORD kEllipticalArcRowType = 144;
constexpr WORD kStartRowType = 138;   // the path's first row
constexpr WORD kLineToRowType = 139;
constexpr WORD kSplineStartRowType = 165;
constexpr WORD kSplineKnotRowType = 166;
constexpr BYTE kCellX = 0, kCellY = 1;

// Null until registration. The pointer is kept and the table is not copied, so the table must
// outlive its use here. Without it RefitShapeFrame fails and DrawLineOrArc can draw lines but no
// arcs.
const GeometryRowCommandServices* g_services = nullptr;

// The documents register the list as a byte array; its layout is this code's.
const TypeDescriptor kListTypes[] = {
    {kRowRecordListType, 0, 1, kKindArray, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

// Null for an unbound reference or a block too short for the header. The pointer leads into the
// block's own bytes, so it is fetched again after an insertion or removal and not kept across one.
RowRecordListHeader* ListHeader(BlockRef* list) {
    return IsBoundRef(list) && list->size >= kRowRecordHeaderSize ? reinterpret_cast<RowRecordListHeader*>(list->address)
                                                                   : nullptr;
}

void SetListSize(BlockRef* list) {
    if (RowRecordListHeader* h = ListHeader(list))
        h->size = static_cast<WORD>(kRowRecordHeaderSize + RowRecordCount(list) * kRowRecordSize);
}

// An index at or past the count gives null, which is also what ends a walk with NextRowRecord.
RowRecord* RecordAt(BlockRef* list, WORD index) {
    if (index >= RowRecordCount(list)) return nullptr;
    return reinterpret_cast<RowRecord*>(list->address + kRowRecordHeaderSize + DWORD(index) * kRowRecordSize);
}

// The standard formula an entry of a row-change record stands for.
StandardFormula FormulaOfEntry(const RowChangeCell& entry) {
    StandardFormula f{};
    f.kind = entry.kind == kRowCellNumber ? kRowCellNumber : entry.kind;
    // The entry carries one value for two number fields of the formula. Both are filled, so
    // whichever one the kind uses is set.
    f.n = entry.value;
    f.k = entry.value;
    f.unit = kUnitNone;
    f.sheet = entry.sheet;
    std::memcpy(&f.ref1, &entry.ref, sizeof f.ref1);
    f.index = entry.integer;
    return f;
}

// How many leading cells ChangeSegmentKind may write: a line (139) has X and Y, an arc (140) one
// more, an elliptical arc (144) six. A type not listed gives 0, so its row changes type but no
// cell is written.
WORD CellsOfRowType(WORD rowType) {
    switch (rowType) {
    case 139: return 2;
    case 140: case 166: return 3;
    case 144: case 165: return 6;
    default: return 0;
    }
}

BlockRef* CommandStore(ActionContext* context) { return GeometryCommandStore(context); }
void RollBackCommand(BlockRef* store, UndoLog* log) { RollBackGeometryCommand(store, log); }

// Sets the flag by its byte offset, as the list is raw bytes that need not be aligned for
// RowRecord. The caller must have checked that count records fit.
void MarkAll(BYTE* list, WORD count) {
    for (WORD i = 0; i < count; ++i) list[kRowRecordHeaderSize + DWORD(i) * kRowRecordSize + offsetof(RowRecord, flags)] |= kRowRecordChosen;
}

}  // namespace

void RegisterGeometryRowCommandServices(const GeometryRowCommandServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(GeometryRowCommandServices, g_services);
const GeometryRowCommandServices* GeometryRowServices() { return g_services; }

// The length a record claims in its first word, cut to the bytes the action holds when the
// parameter is the action's own record. A claim of 200 with 150 bytes held gives 150. For another
// pointer the claim stands, and null gives 0.
size_t ActionRecordLength(const ActionContext* context, const void* parameter) {
    WORD size = 0;
    if (parameter) std::memcpy(&size, parameter, sizeof size);
    size_t length = size;
    if (context && context->parameterRecord && context->parameterRecord->data.data() == parameter)
        length = std::min(length, context->parameterRecord->data.size());
    return length;
}

// The selection's store comes before the document's. Do, redo and undo of the geometry commands
// find their store through here, so they must keep agreeing on this order.
BlockRef* GeometryCommandStore(ActionContext* context) {
    if (BlockRef* selection = ActionSelection(context)) return SelectionStore(selection);
    return DocumentSheetStore(context->document);
}

void RollBackGeometryCommand(BlockRef* store, UndoLog* log) {
    if (!log || !store) return;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // Mark 0 is the start of the log, so everything the action recorded is taken back. The log is
    // then cleared, so that a second rollback finds nothing to undo.
    RollBackToMark(log, 0, &c);
    ReleaseSheetCursor(&c);
    ClearUndoLog(log);
}

// Missing services are an error and not a skipped step. The row deletions and the segment change
// depend on this result, so they fail with it.
ErrorCode RefitShapeFrame(SheetCursor* cursor, UndoLog* undoLog) {
    if (!g_services || !g_services->UpdateShapeBounds) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return g_services->UpdateShapeBounds(cursor, undoLog);
}
// The 2 counts the closing entry of the table as well.
void RegisterGeometryRowTypes() { RegisterBlockTypes(kListTypes, 2); }

ErrorCode CreateRowRecordList(BlockRef* parent, BlockRef** out) {
    *out = nullptr;
    ErrorCode e = CreateBlock(parent, out, kRowRecordListType, kNoId, parent ? kAtEnd : kNoIndex);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    RowRecordListHeader h{};
    h.size = kRowRecordHeaderSize;
    h.sheet = kNoSheetId;
    h.section = kNoSection;
    h.word = 0xFFFF;
    h.word3 = 1;
    // A new list is its header alone, with a size that covers no records. If the header can't be
    // stored the block is deleted before its reference is released, so no headerless list stays
    // under the parent.
    if ((e = InsertElements(*out, &h, 0, sizeof h)) != 0) {
        DeleteBlock(*out);
        ReleaseBlock(out, nullptr, 0);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

// The count comes from the block's size and not from the header's size word, which SetListSize
// derives from it afterwards. An incomplete record at the end is not counted.
WORD RowRecordCount(BlockRef* list) {
    DWORD bytes = IsBoundRef(list) ? list->size : 0;
    return bytes < kRowRecordHeaderSize ? 0 : static_cast<WORD>((bytes - kRowRecordHeaderSize) / kRowRecordSize);
}

ErrorCode InsertRowRecord(BlockRef* list, const RowRecord& element, WORD position) {
    if (!ListHeader(list)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD n = RowRecordCount(list);
    // A position past the end appends.
    if (position > n) position = n;
    RowRecord r = element;
    const bool arc = r.rowType == kEllipticalArcRowType;
    // The kinds set by the caller are replaced. The third and fourth cells of an elliptical arc
    // are its control point, so they scale with the shape as X and Y do; in other rows they are
    // plain lengths.
    const BYTE kinds[6] = {kRowCellWidthRatio, kRowCellHeightRatio, arc ? kRowCellWidthRatio : kRowCellLength,
                           arc ? kRowCellHeightRatio : kRowCellLength, kRowCellLength, kRowCellLength};
    for (int i = 0; i < 6; ++i) r.cells[i].kind = kinds[i];
    ErrorCode e = InsertElements(list, &r, static_cast<WORD>(kRowRecordHeaderSize + position * kRowRecordSize), sizeof r);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The header follows once the bytes are in, so a failed insertion leaves the size word as it
    // was.
    SetListSize(list);
    return 0;
}

ErrorCode DeleteRowRecord(BlockRef* list, WORD index) {
    // An empty list has no valid index, so it ends here too.
    if (!RecordAt(list, index)) return ReportError(kErrIndexOutOfRange, nullptr, kLine + __LINE__);
    ErrorCode e = DeleteElements(list, static_cast<WORD>(kRowRecordHeaderSize + index * kRowRecordSize), kRowRecordSize);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    SetListSize(list);
    return 0;
}

RowRecord* FirstRowRecord(BlockRef* list) { return RecordAt(list, 0); }
RowRecord* LastRowRecord(BlockRef* list) {
    const WORD n = RowRecordCount(list);
    return n ? RecordAt(list, static_cast<WORD>(n - 1)) : nullptr;
}
RowRecord* NextRowRecord(BlockRef* list, RowRecord* element) {
    RowRecord* first = FirstRowRecord(list);
    if (!first || !element || element < first) return nullptr;
    // The index comes from the distance in bytes, so the element must point into the list's
    // present bytes. A pointer taken before an insertion or removal may no longer do so.
    const size_t index = static_cast<size_t>(reinterpret_cast<BYTE*>(element) - reinterpret_cast<BYTE*>(first)) / kRowRecordSize;
    return RecordAt(list, static_cast<WORD>(index + 1));
}

void MarkRowRecords(BlockRef* list, bool on) {
    for (RowRecord* r = FirstRowRecord(list); r; r = NextRowRecord(list, r))
        r->flags = static_cast<BYTE>(on ? (r->flags | kRowRecordChosen) : (r->flags & ~kRowRecordChosen));
}

ErrorCode SetRowPointRelative(SheetCursor* cursor, WORD row, double x, double y, double width, double height,
                              UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || cursor->section == kNoSection)
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const BYTE section = cursor->section;
    const WORD sheet = cursor->sheet;
    // The point is stored as a fraction of the frame: x 3 in a width of 4 becomes Width * 0.75 and
    // follows a later resize. A size of exactly 0 can't be divided by, so the coordinate is stored
    // as a length. If Y fails, X is already written, and the caller has to roll back.
    ErrorCode e = width != 0 ? SetCellToWidthRatio(cursor, section, row, kCellX, x / width, sheet, undoLog)
                             : SetCellLength(cursor, section, row, kCellX, x, undoLog);
    if (!e)
        e = height != 0 ? SetCellToHeightRatio(cursor, section, row, kCellY, y / height, sheet, undoLog)
                        : SetCellLength(cursor, section, row, kCellY, y, undoLog);
    return e;
}

ErrorCode ChangeSegmentKind(SheetCursor* cursor, BYTE section, WORD row, WORD rowType, bool updateBounds,
                            const RowChangeCell* cells, UndoLog* undoLog) {
    // Row 0 is the section's header and row 1 the start of the path, so segments begin at row 2.
    if (row < 2 || rowType == kLineRowType) return kNoSegmentChange;
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD sheet = cursor->sheet;
    // The type changes first, since the cells that follow belong to the new kind of row. Later
    // steps don't take it back on failure; that is left to the caller.
    ErrorCode e = ChangeRowType(cursor, section, row, rowType, undoLog);
    const WORD count = CellsOfRowType(rowType);
    for (BYTE cell = 0; cell < count && !e && cells; ++cell) {
        // An entry's place in the array is its cell index. Those without the write flag leave
        // their cell as the type change made it, and a null array does so for the whole row.
        if (!(cells[cell].flags & kRowChangeWrite)) continue;
        BYTE formula[kMaxFormulaLength];
        e = BuildStandardFormula(formula, sizeof formula, FormulaOfEntry(cells[cell]));
        if (!e) e = SetCellFormula(cursor, section, row, cell, formula, undoLog);
    }
    if (!e && updateBounds && (e = SeekSheet(cursor, sheet)) == 0) e = RefitShapeFrame(cursor, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode DeleteChosenGeometryRows(BlockRef* store, BYTE* list, size_t length, UndoLog* undoLog, bool chooseAll) {
    RowRecordListHeader h;
    if (!list || length < sizeof h) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    std::memcpy(&h, list, sizeof h);
    // The claimed size must cover the header, stay within the given bytes and hold whole records;
    // a header with two and a half records is damaged data. The loops below index by the count
    // from this size without checking again.
    if (h.size < sizeof h || h.size > length || (h.size - sizeof h) % kRowRecordSize)
        return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    const WORD count = static_cast<WORD>((h.size - sizeof h) / kRowRecordSize);
    if (chooseAll) MarkAll(list, count);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = SeekSheetCell(&c, h.sheet, h.section, kNoRow, kNoCell);
    // A sheet or section that isn't there means the record doesn't fit the document, so it is
    // reported as damaged data.
    if (e) e = ReportError(e == kErrNoElement ? kErrBadDisk : e, nullptr, kLine + __LINE__);
    // Read once before the loop. The frame is refitted after the last deletion, so this width and
    // height hold for the whole loop.
    ShapeXForm frame{};
    if (!e) e = GetShapeXForm(&c, &frame);
    for (WORD i = 0; i < count && !e; ++i) {
        BYTE* at = list + sizeof h + DWORD(i) * kRowRecordSize;
        RowRecord r;
        std::memcpy(&r, at, sizeof r);
        if (!(r.flags & kRowRecordChosen)) continue;
        if ((e = SeekSheetCell(&c, h.sheet, h.section, kNoRow, kNoCell)) != 0) break;
        // Only a vertex row the section holds: row 0 is its header.
        const WORD rows = CountRows(&c);
        // The row count includes the header. A path of a start and one segment therefore has 3
        // rows, the least that lets row 1 go, because its point is replaced by that of row 2.
        if (r.row == 0 || r.row >= rows || (r.row == 1 && rows < 3)) {
            e = ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
            break;
        }
        const int elementMark = UndoMarkOf(log);
        if (r.row == 1) {
            // The path starts at the next vertex instead: row 1 takes row 2's
            // point and row 2 goes. The element keeps row 1's old point.
            double x1, y1, x2, y2;
            if ((e = GetGeometryRowPoint(&c, 1, &x1, &y1)) != 0 || (e = GetGeometryRowPoint(&c, 2, &x2, &y2)) != 0) break;
            for (int k = 0; k < 2; ++k) {
                // A cell value is a unit byte followed by the eight bytes of the number, which is
                // why the number is copied to value + 1 and not assigned.
                r.cells[k].value[0] = kUnitNone;
                const double v = k ? y1 : x1;
                std::memcpy(r.cells[k].value + 1, &v, sizeof v);
            }
            if ((e = SetRowPointRelative(&c, 1, x2, y2, frame.width, frame.height, log)) != 0) break;
            // The row that really goes, which the deletion and the renumbering below both use.
            r.row = 2;
        }
        if ((e = DeleteRowsChecked(&c, h.section, r.row, 1, log)) != 0) break;
        if ((e = SeekSheetCell(&c, h.sheet, h.section, kNoRow, kNoCell)) != 0) break;
        if (CountRows(&c) == rows) {
            // The geometry code refused the vertex (a spline's tangent handle):
            // the element's changes are taken back and it stays chosen.
            if ((e = RollBackToMark(log, elementMark, &c)) != 0) break;
            continue;
        }
        r.flags = static_cast<BYTE>(r.flags & ~kRowRecordChosen);
        // The caller's bytes change along with the sheet: the record loses its mark and shows the
        // row that was deleted.
        std::memcpy(at, &r, sizeof r);
        // The rows after it moved down one.
        for (WORD j = static_cast<WORD>(i + 1); j < count; ++j) {
            BYTE* later = list + sizeof h + DWORD(j) * kRowRecordSize + offsetof(RowRecord, row);
            WORD row;
            std::memcpy(&row, later, sizeof row);
            // With records for rows 3 and 5, deleting row 3 turns the 5 into a 4, so the later
            // pass still meets the vertex that was meant. 0xFFFF is no row number and stays.
            if (row > r.row && row != 0xFFFF) --row;
            std::memcpy(later, &row, sizeof row);
        }
    }
    // Refitting waits until the chosen rows are gone, so the ratios written above keep one common
    // frame. Nearly closed paths are looked at last, on the refitted shape.
    if (!e && (e = SeekSheet(&c, h.sheet)) == 0) e = RefitShapeFrame(&c, log);
    if (!e) e = CloseNearlyClosedPaths(&c, h.sheet, log);
    if (e) {
        RollBackToMark(log, mark, &c);
        MarkAll(list, count);
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD DeleteGeometryRowsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe:
        // The record's length varies with the number of rows it lists.
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = kParamAnySize;
        return 0;
    case kPhaseUndo: RollBackCommand(CommandStore(context), context->undoUnit); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        const size_t length = ActionRecordLength(context, parameter);
        BlockRef* store = CommandStore(context);
        ErrorCode e = DeleteChosenGeometryRows(store, static_cast<BYTE*>(parameter), length, context->undoUnit,
                                               context->source == kSourceRepeat);
        if (e) RollBackCommand(store, context->undoUnit);
        return e;
    }
    default: return 0;
    }
}

WORD ChangeGeometryRowCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = kRowChangeRecordSize;
        return 0;
    case kPhaseUndo: RollBackCommand(CommandStore(context), context->undoUnit); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        RowChangeRecord r;
        WORD size = 0;
        if (parameter) std::memcpy(&size, parameter, sizeof size);
        if (size < sizeof r) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        std::memcpy(&r, parameter, sizeof r);
        BlockRef* store = CommandStore(context);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ErrorCode e = SeekSheet(&c, r.sheet);
        if (!e) e = ChangeSegmentKind(&c, r.section, r.row, r.rowType, r.updateBounds != 0, r.cells, context->undoUnit);
        ReleaseSheetCursor(&c);
        // ChangeSegmentKind leaves its finished steps in place when a later one fails, so the
        // whole log is rolled back here.
        if (e) RollBackCommand(store, context->undoUnit);
        return e;
    }
    default: return 0;
    }
}

namespace {

// Whether the row's X or Y (cell 0 or 1) is the reference to the same cell
// of row 1 that closes a path.
bool RefersToStart(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    // A cell that is missing, has no formula or holds something other than a plain reference
    // doesn't close the path.
    if (SeekSheetCell(c, c->sheet, section, row, cell) != 0) return false;
    DWORD n = 0;
    const BYTE* formula = CursorCellPart(c, kPartFormula, &n);
    StandardFormula f;
    if (!formula || DecodeStandardFormula(formula, &f, kRowCellReference, n) != 0) return false;
    // A reference without a sheet means the shape itself, and so does one that names this sheet.
    return f.ref1.row == 1 && f.ref1.cell == cell && f.ref1.section == section &&
           (f.ref1.sheet == kNoSheetId || f.ref1.sheet == c->sheet);
}

// Copies the X and Y formulas of a row to row 1.
ErrorCode CopyPointToStart(SheetCursor* c, BYTE section, WORD from, UndoLog* log) {
    // A second cursor stays on the source cell while c stands on the target. Formulas are copied
    // instead of values, so a point at Width * 0.5 still follows the width in its new row.
    SheetCursor source;
    InitSheetCursor(&source, c->store, 0);
    ErrorCode e = 0;
    for (BYTE cell = 0; cell < 2 && !e; ++cell) {
        e = SeekSheetCell(&source, c->sheet, section, from, cell);
        if (!e) e = SeekSheetCell(c, c->sheet, section, 1, cell);
        if (!e) e = CopyCellFormula(&source, c, nullptr, nullptr, log);
    }
    ReleaseSheetCursor(&source);
    return e;
}

// The tree of a selection as far as DeleteChosenRows walks it: items,
// section sub-selections and row sub-selections, with their first two words.
struct ChosenNode {
    WORD type;
    WORD kind;
    // A sheet id for an item, a section number for a section and a row number for a row. The code
    // that reads a node picks the meaning by its type.
    WORD key;
    std::vector<ChosenNode> children;
};

WORD HeaderWord(const BlockRef* b, int i) {
    WORD w = 0xFFFF;
    // Word 1 needs at least 4 bytes in the block. A shorter one gives 0xFFFF.
    if (b->address && b->size >= static_cast<DWORD>(2 * i + 2)) std::memcpy(&w, b->address + 2 * i, sizeof w);
    return w;
}

ErrorCode GatherChosen(BlockRef* level, std::vector<ChosenNode>* out, int depth) {
    // Bounds the recursion, so a selection nested too deeply is reported as damaged data before
    // the stack runs out.
    if (depth > kMaxPathDepth) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    BlockRef* child = nullptr;
    WORD e = OpenBlockStep(level, &child, 0, kStepFirst);
    while (e == 0) {
        const WORD type = child->type;
        if (type == kSelectionItemType || type == kSubSelectionType || type == kSubSelectionListType) {
            // An item's key is its second word (the sheet); so is a sub-selection's.
            out->push_back(ChosenNode{type, HeaderWord(child, 0), HeaderWord(child, 1), {}});
            if (type != kSubSelectionListType) {
                // Passing a reference into out is sound, because the deeper call adds to the
                // children and not to out itself.
                if (ErrorCode r = GatherChosen(child, &out->back().children, depth + 1)) {
                    ReleaseBlock(&child, nullptr, 0);
                    return r;
                }
            }
        }
        e = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    // Running out of blocks is the normal end of the walk and counts as success.
    return e == kErrNoElement ? 0 : e;
}

// A section sub-selection: its rows from the last, then the section goes
// when it is left with fewer than two vertex rows. *changed: a row went.
ErrorCode DeleteSectionRows(SheetCursor* c, WORD sheet, const ChosenNode& section, UndoLog* log, bool* changed) {
    const BYTE s = static_cast<BYTE>(section.key);
    // The full key is checked because the cast keeps its low byte alone: 0x10A would become 0x0A
    // and could name a different section.
    if (section.key > 0xFF || !IsGeometrySection(s)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    // Going from the last row keeps the earlier numbers valid: once row 5 is gone, row 3 is still
    // row 3.
    for (auto row = section.children.rbegin(); row != section.children.rend(); ++row) {
        if (row->type != kSubSelectionListType) continue;
        if (ErrorCode e = SeekSheet(c, sheet)) return e;
        if (ErrorCode e = DeleteVertexRow(c, s, row->key, log)) return e;
        *changed = true;
    }
    ErrorCode e = SeekSheetCell(c, sheet, s, kNoRow, kNoCell);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Fewer than 3 rows means the header and at most a start point, with no segment left to draw.
    if (CountRows(c) < 3 && (e = DeleteSectionsChecked(c, s, 1, log)) != 0) return e;
    return SeekSheet(c, sheet);
}

bool HasText(SheetCursor* c) {
    SheetText t;
    if (GetSheetText(c, &t, false, false) != 0) return false;
    // Cut to what the WORD count of ReadElements can express.
    std::vector<BYTE> bytes(std::min<DWORD>(TextByteCount(t.text), 0xFFFF));
    if (!bytes.empty()) ReadElements(t.text, bytes.data(), 0, static_cast<WORD>(bytes.size()));
    ReleaseSheetText(&t);
    // Zero bytes alone don't count as text, so a block holding nothing but a terminator is treated
    // as empty.
    const bool any = std::any_of(bytes.begin(), bytes.end(), [](BYTE b) { return b != 0; });
    return any;
}

// An item: what is chosen inside it from the last child, then its frame is
// refitted, and it goes when it is left with neither geometry nor text.
ErrorCode DeleteItemRows(SheetCursor* c, const ChosenNode& item, UndoLog* log) {
    const WORD sheet = item.key;
    bool changed = false;
    ErrorCode e = 0;
    for (auto child = item.children.rbegin(); child != item.children.rend() && !e; ++child) {
        // Inner shapes come first, while their parent still exists.
        if (child->type == kSelectionItemType) e = DeleteItemRows(c, *child, log);
        else if (child->type == kSubSelectionType && child->kind == kGeometrySectionType) {
            if ((e = SeekSheet(c, sheet)) == 0) e = DeleteSectionRows(c, sheet, *child, log, &changed);
        }
    }
    // The flag covers this shape's own sections. A group in which nothing but inner shapes lost
    // rows ends here, so it is neither refitted nor deleted.
    if (e || !changed) return e;
    if ((e = SeekSheet(c, sheet)) != 0) return e;
    WORD sections = 0;
    if ((e = CountGeometrySections(c, &sections)) != 0) return e;
    if (sections == 0 && !HasText(c)) {
        // The cursor lets go of the sheet first.
        BlockRef* store = c->store;
        ReleaseSheetCursor(c);
        InitSheetCursor(c, store, 0);
        return DeleteShape(store, sheet, log);
    }
    return RefitShapeFrame(c, log);
}

}  // namespace

bool IsSingleLineSection(SheetCursor* cursor, BYTE section) {
    if (!cursor || cursor->sheet == kNoSheetId) return false;
    const WORD sheet = cursor->sheet;
    // Three rows are the header, the start and one segment; the types of the last two settle the
    // rest. The checks stop at the first miss, so the seek below puts the cursor back on the sheet
    // from wherever they left it.
    bool single = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell) == 0 && CountRows(cursor) == 3 &&
                  SeekSheetCell(cursor, sheet, section, 1, kNoCell) == 0 && cursor->rowType == kStartRowType &&
                  SeekSheetCell(cursor, sheet, section, 2, kNoCell) == 0 && cursor->rowType == kLineToRowType;
    SeekSheet(cursor, sheet);
    return single;
}

ErrorCode DeleteVertexRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor* c = cursor;
    const WORD sheet = c->sheet;
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = SeekSheetCell(c, sheet, section, kNoRow, kNoCell);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const WORD rows = CountRows(c);
    if (row == 0 || row >= rows) return ReportError(kErrIndexOutOfRange, nullptr, kLine + __LINE__);
    const WORD last = static_cast<WORD>(rows - 1);
    // Found out before anything is changed, as the deletion may take away the row that holds the
    // references. A closed path needs at least the header, a start and two segments.
    const bool closed = rows >= 4 && RefersToStart(c, section, last, 0) && RefersToStart(c, section, last, 1);
    // The start vertex of a path moves to its neighbour, whose row goes
    // instead; a closed path's last row is that vertex too.
    WORD target = row;
    if (row == 1 && rows >= 3) {
        e = CopyPointToStart(c, section, 2, log);
        target = 2;
    } else if (closed && row == last) {
        // In a closed triangle with rows 1 to 4, row 4 repeats the start. Deleting it gives row 1
        // the point of row 3 and removes row 4, and row 3 then becomes the closing row.
        e = CopyPointToStart(c, section, static_cast<WORD>(last - 1), log);
    }
    if (!e) e = DeleteRowsChecked(c, section, target, 1, log);
    if (!e) e = SeekSheetCell(c, sheet, section, kNoRow, kNoCell);
    if (!e && CountRows(c) == rows) {
        // The geometry code refused the vertex: nothing of it changes.
        e = RollBackToMark(log, mark, c);
        SeekSheet(c, sheet);
        return e;
    }
    if (!e && closed) {
        const WORD end = static_cast<WORD>(CountRows(c) - 1);
        for (BYTE cell = 0; cell < 2 && !e; ++cell) {
            e = SeekSheetCell(c, sheet, section, end, kNoCell);
            // The row that is now last must refer to row 1, or the path would stay open or keep a
            // point of its own there. kNoSheetId makes it a reference within the same shape.
            if (!e) e = SetCurrentCellToRef(c, cell, CellRef{kNoSheetId, 1, section, cell}, log);
        }
    }
    // With the start and a single spline row left there is no curve to shape, so that row becomes
    // a straight line.
    if (!e && SeekSheetCell(c, sheet, section, kNoRow, kNoCell) == 0 && CountRows(c) == 3 &&
        SeekSheetCell(c, sheet, section, 2, kNoCell) == 0 &&
        (c->rowType == kSplineStartRowType || c->rowType == kSplineKnotRowType))
        e = ChangeRowType(c, section, 2, kLineToRowType, log);
    // A single line encloses no area, so its fill is switched off.
    if (!e && IsSingleLineSection(c, section)) e = SetGeometryNoFill(c, section, true, log);
    if (e) RollBackToMark(log, mark, c);
    // The cursor goes back to the sheet after a failure as well. The result of this seek counts
    // when nothing failed before it.
    const ErrorCode back = SeekSheet(c, sheet);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : back;
}

ErrorCode DeleteChosenRows(BlockRef* selection, UndoLog* undoLog) {
    BlockRef* store = SelectionStore(selection);
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    std::vector<ChosenNode> items;
    // The selection is read in full before the first deletion, so the walk doesn't depend on
    // blocks that the deletions may change.
    ErrorCode e = GatherChosen(selection, &items, 0);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    UndoLog temporary;
    // Without a caller's log a local one takes the changes, so an error in one shape can still
    // undo those finished before it.
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    for (auto item = items.rbegin(); item != items.rend() && !e; ++item)
        if (item->type == kSelectionItemType) e = DeleteItemRows(&c, *item, log);
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD DeleteChosenRowsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe:
        // No operand: the rows to delete come from the selection.
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = 0;
        return 0;
    case kPhaseUndo: RollBackCommand(CommandStore(context), context->undoUnit); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        BlockRef* selection = ActionSelection(context);
        if (!selection) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
        // No rollback is needed here, as DeleteChosenRows has already returned to its mark when it
        // reports an error from a deletion.
        return DeleteChosenRows(selection, context->undoUnit);
    }
    default: return 0;
    }
}

void RegisterGeometryRowCommands() {
    static const CommandTableRecord kRecords[] = {{kCmdDeleteGeometryRows, &DeleteGeometryRowsCommand},
                                                  {kCmdChangeGeometryRow, &ChangeGeometryRowCommand},
                                                  {kCmdDrawLineOrArc, &DrawLineOrArcCommand},
                                                  {kCmdCreateByRegisteredObject, &CreateByRegisteredObjectCommand}};
    // The count must match the entries of the table above; a record added there without raising it
    // would not be registered.
    RegisterCommandTable(kRecords, 4);
}
