/*
 * Places a copied sheet or a master instance on a page, and supplies the row reading, name search,
 * scaling and moving this takes. PlaceSheetCopy ties it together: it logs an entry for the copy,
 * makes the copy, scales it between the two drawing scales, moves it and sends the notices. The
 * entry holds the target store and the copy's id, which ReplayPlaceCopy reads to delete the copy
 * again. Sizing and moving log their own entries after that one, so a backward replay undoes them
 * before the copy goes. The replay handlers must be registered before a log with these kinds is
 * replayed.
 */
#include "document/merge/sheet_copy.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_services.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/events/event_cells.h"
#include "formula/recalc/store_formula.h"
#include "geometry/shapes/drawing_scale.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28400;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kChangeNewSheet = 2102;
constexpr WORD kChangePageChanged = 2118;
constexpr WORD kEventPageProperties = 0x8001;
constexpr WORD kPagePropertiesRow = 10;

bool UsableScale(double s) { return std::isfinite(s) && s > 0; }

// The ratio DrawingScale / PageScale of a page, false when a scale is unusable.
bool PageRatio(BlockRef* page, double* ratio) {
    // Both scales start at 1. A failed read is no error for the caller, so its trace is cleared
    // and false is returned.
    double p = 1.0, d = 1.0;
    if (GetStoredDrawingScale(page, &p, &d) != 0) {
        ClearErrorTrace();
        return false;
    }
    if (!UsableScale(p) || !UsableScale(d)) return false;
    *ratio = d / p;
    // The quotient of two usable scales can still overflow to infinity or underflow to 0, so it is
    // checked again.
    return std::isfinite(*ratio) && *ratio > 0;
}

// Reads the endpoints in the order x, y, x, y, which MoveShapePinTo relies on when it adds dx to
// even cells and dy to odd ones.
ErrorCode ReadEndpoints(SheetCursor* c, double out[4]) {
    BYTE row[64] = {};
    if (ErrorCode e = ReadSingleRow(c, kEndpointsRow, row, sizeof row)) return e;
    for (int i = 0; i < 4; ++i) out[i] = StoredCellValue(row, i);
    return 0;
}

ErrorCode NotifyNewSheet(SheetCursor* c, void*) {
    NotifyChange(kChangeNewSheet, c->store, c->sheetType, c->sheet, 0);
    return 0;
}

// Replay 356: the placed copy goes.
WORD ReplayPlaceCopy(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    BYTE* b = CurrentUndoEntryBytes(log, &size);
    SheetCursor* c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    // The entry is a 4-byte container reference followed by the 2-byte id of the copy, so fewer
    // than 6 bytes cannot be replayed.
    if (!b || size < 6 || !c || !c->store) return Fail(kErrNullRef, __LINE__);
    WORD id;
    std::memcpy(&id, b + 4, 2);
    if (id == 0xFFFF) return 0;  // the copy was never made
    // The cursor's levels are unlocked before the sheet is deleted. DeleteShape gets no log, since
    // a replay must not record itself, and its result 1, shape already gone, counts as success.
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = DeleteShape(c->store, id, nullptr);
    return e == 1 ? 0 : e;
}

WORD ReplayNothing(UndoLog*, ObjectCursorPair*, void*) { return 0; }

// Replay 350: the page row cells 0 to 7 as they were, then the page's events.
WORD ReplayPageProperties(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    BYTE* b = CurrentUndoEntryBytes(log, &size);
    SheetCursor* c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    // 4 bytes of container reference, 2 bytes of sheet id, then the eight cells, so cell i starts
    // at 6 + i * sizeof cell.
    constexpr WORD kNeed = 4 + 2 + 8 * sizeof(StoredNumberCell);
    if (!b || size < kNeed || !c || !c->store) return Fail(kErrNullRef, __LINE__);
    WORD sheet;
    std::memcpy(&sheet, b + 4, 2);
    ErrorCode e = SeekSheet(c, sheet);
    for (BYTE i = 0; i < 8 && !e; ++i) {
        StoredNumberCell cell;
        std::memcpy(&cell, b + 6 + i * sizeof cell, sizeof cell);
        e = SetCellValue(c, kSectionSingleRows, kPagePropertiesRow, i, cell.unit, cell.value, nullptr);
    }
    if (e) return Fail(e, __LINE__);
    // Events and notice follow only after all eight cells are back, so handlers never see a
    // half-restored row.
    FireSheetEvents(kEventPageProperties, c->store, &sheet, 1, false, nullptr);
    NotifyChange(kChangePageChanged, c->store, c->sheetType, sheet, 0);
    return 0;
}

}  // namespace

// Success does not tell how much of the row arrived. Callers size the buffer for the cells they
// want and zero it first if a short row must read as 0.
ErrorCode ReadSingleRow(SheetCursor* cursor, WORD row, BYTE* buffer, DWORD size) {
    ErrorCode e = GetRowWithInheritance(cursor, kSectionSingleRows, row, buffer, size, nullptr, nullptr);
    return e == kErrBufferTooSmall ? 0 : e;
}

// Uses a cursor of its own, which is released whether or not the seek and the read succeed.
ErrorCode ReadPageSheetRow(BlockRef* store, WORD row, BYTE* buffer, DWORD size) {
    if (!store) return Fail(kErrNullRef, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (!e) e = ReadSingleRow(&c, row, buffer, size);
    ReleaseSheetCursor(&c);
    return e;
}

double StoredCellValue(const BYTE* row, int cell, BYTE* unit) {
    StoredNumberCell n;
    // Copied out because a cell inside the row's bytes need not be aligned for a double. The
    // caller must make sure that the buffer reaches past the cell asked for.
    std::memcpy(&n, row + cell * sizeof n, sizeof n);
    if (unit) *unit = n.unit;
    return n.value;
}

// Returns 0 in every case; a factor of 1.0 is the answer when nothing can or need be converted.
ErrorCode GetScaleConversion(BlockRef* sourcePage, BlockRef* targetPage, double* factor) {
    *factor = 1.0;
    double rs, rt;
    if (!sourcePage || !targetPage || !PageRatio(sourcePage, &rs) || !PageRatio(targetPage, &rt)) return 0;
    // The larger ratio is divided by the smaller, so the quotient is at least 1 in both
    // directions. With ratios 48 (source) and 96 (target) it is 2: a setting of 8 leaves the
    // factor at 1, while a setting of 1.5 gives 96 / 48 = 2, which keeps the copy's size on paper.
    double quotient = rs > rt ? rs / rt : rt / rs;
    double setting = rsvd_appcb.AutoScaleConversionRatio;
    if (setting >= quotient) return 0;
    *factor = rt / rs;
    return 0;
}

// A sheet without a name is a normal case, so a failure leaves an empty string and no error trace.
// The buffer needs room for at least the terminator.
void StoredSheetName(BlockRef* store, WORD sheet, char* buffer, int size) {
    buffer[0] = 0;
    if (GetSheetName(store, sheet, kNoSheetId, buffer, size, false, kNameStyleEmpty) != 0) buffer[0] = 0;
    ClearErrorTrace();
}

int FindSheetByName(BlockRef* list, const char* name, WORD* id) {
    // An empty name is turned away here, since it would otherwise match the first sheet that has
    // no name.
    if (!list || !name || !name[0]) return 0;
    // The ids are gathered first and the walk is closed before names are read. The comparison is
    // case-sensitive, and the first match in list order wins.
    std::vector<WORD> ids;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(list, &child, kAccessNoLoad, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        if (child->id != kNoId) ids.push_back(child->id);
    if (child) ReleaseBlock(&child, nullptr, 0);
    ClearErrorTrace();
    for (WORD sheet : ids) {
        char text[64];
        StoredSheetName(list, sheet, text, sizeof text);
        if (std::strcmp(text, name) == 0) {
            if (id) *id = sheet;
            return 1;
        }
    }
    return 0;
}

ErrorCode ScaleShape(SheetCursor* c, double factor, UndoLog* undoLog) {
    if (std::fabs(factor - 1.0) < 1e-9) return 0;
    WORD dimension = 0;
    if (ErrorCode e = GetShapeDimension(c, &dimension)) return Fail(e, __LINE__);
    ShapeXForm xf;
    if (ErrorCode e = GetShapeXForm(c, &xf)) return Fail(e, __LINE__);
    ErrorCode e = 0;
    // A dimension of 2 stands for a one-dimensional shape here. Its length lies in its endpoints,
    // so only the height is scaled: with factor 2, a 3 by 1 box becomes 6 by 2, but a line of
    // height 1 only gets height 2. Both sizes were read before the first write.
    if (dimension != 2) e = SetCellLength(c, kSectionSingleRows, kTransformRow, 2, xf.width * factor, undoLog);
    if (!e) e = SetCellLength(c, kSectionSingleRows, kTransformRow, 3, xf.height * factor, undoLog);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode MoveShapePinTo(SheetCursor* c, double x, double y, UndoLog* undoLog) {
    WORD dimension = 0;
    if (ErrorCode e = GetShapeDimension(c, &dimension)) return Fail(e, __LINE__);
    ShapeXForm xf;
    if (ErrorCode e = GetShapeXForm(c, &xf)) return Fail(e, __LINE__);
    ErrorCode e = 0;
    if (dimension == 2) {
        double ends[4];
        e = ReadEndpoints(c, ends);
        // Both ends move by the same offset, which keeps length and direction. With ends (1,1) and
        // (3,1), pin (2,1) and target (5,4), dx and dy are 3 and the ends become (4,4) and (6,4).
        const double dx = x - xf.pinX, dy = y - xf.pinY;
        for (BYTE i = 0; i < 4 && !e; ++i)
            e = SetCellLength(c, kSectionSingleRows, kEndpointsRow, i, ends[i] + (i % 2 ? dy : dx), undoLog);
    } else {
        e = SetCellLength(c, kSectionSingleRows, kTransformRow, 0, x, undoLog);
        if (!e) e = SetCellLength(c, kSectionSingleRows, kTransformRow, 1, y, undoLog);
    }
    return e ? Fail(e, __LINE__) : 0;
}

// The new id is 0xFFFF unless the copy succeeds. Only the block is copied: the caller still has to
// reset the parent and add the sheet to a group, as PlaceSheetCopy does.
ErrorCode CopySheetBlock(BlockRef* sourceStore, WORD sourceId, BlockRef* targetStore, const void* hooks,
                         WORD* newId) {
    *newId = 0xFFFF;
    if (!sourceStore || !targetStore) return Fail(kErrNullRef, __LINE__);
    BlockRef* source = nullptr;
    ErrorCode e = OpenBlockById(sourceStore, &source, sourceId, 0);
    BlockRef* copy = nullptr;
    if (!e) e = CopyBlock(targetStore, &copy, source, kNoId, kNoIndex, static_cast<const TypeCallbackRecord*>(hooks));
    if (!e) *newId = copy->id;
    if (copy) ReleaseBlock(&copy, nullptr, 0);
    if (source) ReleaseBlock(&source, nullptr, 0);
    NoteRowPartsMoved();
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode SetSheetParent(BlockRef* store, WORD sheet, WORD parent) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (!e) reinterpret_cast<SheetRecord*>(c.sheetRef->address)->parent = parent;
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode PlaceSheetCopy(BlockRef* sourceParent, WORD sourceId, BlockRef* targetStore, WORD targetSheet, double x,
                         double y, const BYTE* snap, const BYTE* secondSnap, bool fromMaster, WORD* newId,
                         UndoLog* undoLog) {
    *newId = 0xFFFF;
    if (!sourceParent || !targetStore) return Fail(kErrNullRef, __LINE__);
    const int mark = UndoMarkOf(undoLog);
    int entry = -1;
    if (undoLog) {
        // The entry is logged before the copy exists, so that it comes ahead of all entries for
        // changes to the copy. Its id stays 0xFFFF until the copy is made, which the replay takes
        // as nothing to delete.
        if (ErrorCode e = AppendUndoEntry(undoLog, kUndoPlaceCopy, 6)) return Fail(e, __LINE__);
        DWORD packed = PackedRefOfContainer(targetStore);
        WORD none = 0xFFFF;
        std::memcpy(CurrentUndoEntryBytes(undoLog), &packed, 4);
        std::memcpy(CurrentUndoEntryBytes(undoLog) + 4, &none, 2);
        // Kept as an index, because later entries take its place as the current one before the id
        // can be filled in.
        entry = static_cast<int>(undoLog->entries.size()) - 1;
    }
    // Counted after the placement entry, which already carries its container, so stamping begins
    // with the entries that follow it.
    const int own = undoLog ? static_cast<int>(undoLog->entries.size()) : 0;
    ErrorCode e = 0;
    WORD id = 0xFFFF;
    BlockRef* sourcePage = sourceParent;
    BlockRef* master = nullptr;
    if (sourceParent->type == kMasterListType) {
        // An instance of a master of the target's document.
        const MergeServices* s = MergeSvc();
        e = s->CreateMasterInstance ? s->CreateMasterInstance(targetStore, sourceId, x, y, undoLog, &id)
                                    : kErrMergeServiceMissing;
        // For an instance, the drawing scale to convert from is that of the master itself, not of
        // the masters list.
        if (!e && OpenBlockById(sourceParent, &master, sourceId, 0) == 0) sourcePage = master;
    } else {
        (void)fromMaster;  // a copy keeps its source's master link whatever its source
        e = CopySheetBlock(sourceParent, sourceId, targetStore, nullptr, &id);
        // The copied record still carries the parent id it had in the source store, which means
        // nothing here, so it is cleared before the copy joins its group.
        if (!e) e = SetSheetParent(targetStore, id, kNoSheetId);
        if (!e) e = AddSheetToGroup(targetStore, targetSheet, id, kLastRow, undoLog);
    }
    if (!e) {
        *newId = id;
        if (entry >= 0) std::memcpy(undoLog->entries[static_cast<size_t>(entry)].bytes.data() + 4, &id, 2);
    }
    SheetCursor c;
    InitSheetCursor(&c, targetStore, 0);
    if (!e) e = SeekSheet(&c, id);
    double factor = 1.0;
    if (!e) e = GetScaleConversion(sourcePage, targetStore, &factor);
    // Scaled before it is moved, so that the snap services and MoveShapePinTo work with the final
    // size.
    if (!e) e = ScaleShape(&c, factor, undoLog);
    if (!e) {
        WORD dimension = 0;
        e = GetShapeDimension(&c, &dimension);
        const MergeServices* s = MergeSvc();
        if (!e && dimension != 2 && snap) {
            WORD kind;
            std::memcpy(&kind, snap, 2);
            // A kind below 128 goes to the snap service; from 128 on, the record is ignored and
            // the pin goes to (x, y).
            if (kind < kSnapUsableBelow)
                e = s->MoveShapeBySnap ? s->MoveShapeBySnap(&c, id, snap, undoLog) : kErrMergeServiceMissing;
            else
                e = MoveShapePinTo(&c, x, y, undoLog);
        } else if (!e && dimension == 2 && snap && secondSnap) {
            // A one-dimensional shape needs both records, one for each end. With only one it is
            // moved as a whole to (x, y).
            e = s->MoveShapeEnd ? s->MoveShapeEnd(&c, id, 0, snap, undoLog) : kErrMergeServiceMissing;
            if (!e) e = s->MoveShapeEnd(&c, id, 1, secondSnap, undoLog);
        } else if (!e) {
            e = MoveShapePinTo(&c, x, y, undoLog);
        }
    }
    ReleaseSheetCursor(&c);
    if (master) ReleaseBlock(&master, nullptr, 0);
    // The notices cover the copy and its members, and wait until it is placed, so that listeners
    // read its final geometry.
    if (!e) e = ForEachSheetInTreeOf(targetStore, id, NotifyNewSheet, nullptr, nullptr);
    StampOwnEntries(undoLog, own, targetStore);
    if (e) {
        // With a log, the rollback to mark undoes this call's entries and leaves earlier ones
        // alone. Without one, the copy is deleted directly.
        if (undoLog) {
            SheetCursor r;
            InitSheetCursor(&r, targetStore, 0);
            RollBackToMark(undoLog, mark, &r);
            ReleaseSheetCursor(&r);
        } else if (id != 0xFFFF) {
            DeleteShape(targetStore, id, nullptr);
        }
        *newId = 0xFFFF;
        return Fail(e, __LINE__);
    }
    return 0;
}

void RegisterPlacementUndoHandlers() {
    SetUndoEntryHandler(kUndoNothing337, ReplayNothing);
    SetUndoEntryHandler(kUndoNothing357, ReplayNothing);
    SetUndoEntryHandler(kUndoPlaceCopy, ReplayPlaceCopy);
    SetUndoEntryHandler(kUndoPageProperties, ReplayPageProperties);
}
