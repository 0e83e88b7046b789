/*
 * Moves a cursor through the levels sheet, section, row and cell of a sheet store, holding one
 * block reference per level and the part offsets of the cell. Each seek needs the level above it
 * to be in place, releases the levels below and reuses its own reference by moving it. A failed
 * seek or step above the cell level gives up the level concerned, so numbers and references stay
 * in step. Cursors made by OpenRowCursor and OpenSiblingCursor borrow references from another
 * cursor; the borrowed mask keeps them from moving or releasing what is not theirs.
 */
#include "sheet/sheet_cursor.h"

#include <cstring>

#include "core/base/heap.h"
#include "core/base/service_tables.h"
#include "core/names/name_lists.h"
#include "core/store/object_store.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

// Null until a service table is registered; DocumentSheetStore then answers null.
const SheetStoreServices* g_storeServices = nullptr;

constexpr SHORT kLine = 20000;

// The generation is reset along with the offsets, so that old offsets cannot pass for current
// ones.
void ClearCellLevel(SheetCursor* c) {
    c->cell = kNoCell;
    c->part1 = c->part2 = c->part3 = kNoPartOffset;
    c->partsGeneration = 0;
    c->state &= static_cast<BYTE>(~kCursorOnCell);
}

// Releases a level's reference; the level counts as free even when the
// release fails.
ErrorCode ReleaseLevel(BlockRef** ref, ErrorCode first) {
    if (!*ref) return first;
    ErrorCode e = ReleaseBlock(ref, nullptr, 0);
    *ref = nullptr;
    // The earliest error wins, so a chain of releases runs to its end and still reports what went
    // wrong first.
    return first ? first : e;
}

BYTE Access(const SheetCursor* c) { return static_cast<BYTE>(c->access); }

// Releases the cursor's own reference of a level; a borrowed one is only
// forgotten.
ErrorCode FreeLevel(SheetCursor* c, BlockRef** ref, BYTE level, ErrorCode first) {
    if (c->borrowed & level) {
        c->borrowed &= static_cast<BYTE>(~level);
        *ref = nullptr;
        return first;
    }
    return ReleaseLevel(ref, first);
}

// Before a level's reference is moved: a borrowed one is forgotten, so that
// the move opens one of the cursor's own.
void ForgetBorrowed(SheetCursor* c, BlockRef** ref, BYTE level) {
    if (c->borrowed & level) {
        c->borrowed &= static_cast<BYTE>(~level);
        *ref = nullptr;
    }
}

// Moves a level's reference with seek, or opens it under parent when the
// level has none.
ErrorCode PlaceById(SheetCursor* c, BlockRef** ref, BlockRef* parent, WORD id) {
    // Moving an existing reference avoids a release and a new open; the three Place variants share
    // this pattern.
    if (*ref) return SeekBlockById(*ref, id, kSeekAbsolute);
    return OpenBlockById(parent, ref, id, Access(c));
}
ErrorCode PlaceByType(SheetCursor* c, BlockRef** ref, BlockRef* parent, WORD type) {
    if (*ref) return SeekBlockByType(*ref, type, kStepFirst);
    return OpenBlockByType(parent, ref, type, Access(c));
}
ErrorCode PlaceByIndex(SheetCursor* c, BlockRef** ref, BlockRef* parent, WORD index) {
    if (*ref) return SeekBlockByIndex(*ref, index, kSeekAbsolute);
    return OpenBlockByIndex(parent, ref, index, Access(c));
}
ErrorCode Place(SheetCursor* c, BlockRef** ref, BlockRef* parent, WORD type, WORD position, WORD entryId) {
    // The order of the tests matters: an entry id takes precedence, and kNoIndex is a marker for
    // "find by type" that must not reach PlaceByIndex as a position.
    if (entryId != kNoId) return PlaceById(c, ref, parent, entryId);
    if (position == kNoIndex) return PlaceByType(c, ref, parent, type);
    return PlaceByIndex(c, ref, parent, position);
}

// The number alone is not enough: the reference must still be bound, since it may have lost its
// block while the number stayed.
bool OnSheet(const SheetCursor* c) { return c->sheet != kNoSheetId && IsBoundRef(c->sheetRef); }
bool OnSection(const SheetCursor* c) { return c->section != kNoSection && IsBoundRef(c->sectionRef); }
bool OnRow(const SheetCursor* c) { return c->row != kNoRow && IsBoundRef(c->rowRef); }

// Steps a level's reference over its parent's children, skipping children
// outside [low, high].
ErrorCode StepOver(SheetCursor* c, BlockRef** ref, BlockRef* parent, WORD step, WORD low, WORD high) {
    if (step < kStepFirst || step > kStepLast) return kErrBadMode;
    // A level without a reference gets one first, so that the loop has something to step.
    if (!*ref) {
        ErrorCode e = OpenBlockStep(parent, ref, Access(c), kStepNone);
        if (e) return e;
    }
    for (;;) {
        ErrorCode e = StepBlockRef(*ref, step);
        if (e) return e;
        if ((*ref)->type >= low && (*ref)->type <= high) return kErrNone;
        // After the first hit outside the range the search has to go on from there. Repeating
        // kStepFirst would return to the same child for ever. The loop ends when a child fits or
        // the step itself fails.
        if (step == kStepFirst) step = kStepNext;
        if (step == kStepLast) step = kStepPrevious;
    }
}

}  // namespace

void RegisterSheetStoreServices(const SheetStoreServices* services) { g_storeServices = services; }
PLEXA_SERVICE_TABLE(SheetStoreServices, g_storeServices);

// Overwrites the cursor without releasing anything, so it is meant for a cursor that holds no
// references.
void InitSheetCursor(SheetCursor* cursor, BlockRef* store, WORD access) {
    *cursor = SheetCursor{};
    cursor->sheet = kNoSheetId;
    cursor->row = kNoRow;
    cursor->section = kNoSection;
    cursor->cell = kNoCell;
    cursor->sheetType = cursor->sectionType = cursor->rowType = kNoBlockType;
    cursor->part1 = cursor->part2 = cursor->part3 = kNoPartOffset;
    // No section has this id, so the first row seek in a section loads the run anew.
    cursor->rowRunSection = kNoSection;
    cursor->store = store;
    cursor->access = access;
}

// Levels go first and the store last, because their blocks hang below it. The store is released
// just when the cursor owns it. Afterwards the cursor has no store and must be initialised or
// rebound before it can seek again.
ErrorCode ReleaseSheetCursor(SheetCursor* cursor) {
    if (!cursor) return kErrNoCursorTarget;
    ErrorCode first = 0;
    if (cursor->sheetRef || cursor->referenceRef || cursor->sectionRef || cursor->rowRef)
        first = UnlockCursorLevels(cursor, kLevelsAll);
    if ((cursor->ownership & kCursorOwnsStore) && cursor->store) first = ReleaseLevel(&cursor->store, first);
    cursor->store = nullptr;
    cursor->state = 0;
    cursor->ownership = 0;
    return first;
}

ErrorCode NewSheetCursor(SheetCursor** out, BlockRef* store, WORD access) {
    if (!out) return kErrNoCursorTarget;
    *out = static_cast<SheetCursor*>(AllocCountedTracked(sizeof(SheetCursor)));
    if (!*out) return ReportError(kErrOutOfMemory, nullptr, 361);
    InitSheetCursor(*out, store, access);
    return kErrNone;
}

// The memory is freed and the pointer cleared even when the release reports an error. A null
// cursor is accepted.
ErrorCode DeleteSheetCursor(SheetCursor** cursor) {
    if (!cursor || !*cursor) return kErrNone;
    ErrorCode e = ReleaseSheetCursor(*cursor);
    MemFreeCounted(*cursor);
    *cursor = nullptr;
    return e ? ReportError(e, nullptr, 389) : kErrNone;
}

ErrorCode RebindCursorStore(SheetCursor* cursor, BlockRef* list, WORD entryId) {
    if (!cursor || !list || entryId == kNoId) return kErrNoCursorTarget;
    BlockRef* s = cursor->store;
    // Already on the wanted entry: the store and the position of the cursor are both kept.
    if (IsBoundRef(s) && s->id == entryId && s->parent && SameBlock(s->parent, list)) return kErrNone;
    ErrorCode e = ReleaseSheetCursor(cursor);
    BlockRef* store = nullptr;
    // ReleaseSheetCursor leaves the access mode alone, so it can still be used here. If the open
    // fails, the cursor stays without a store.
    ErrorCode open = OpenBlockById(list, &store, entryId, Access(cursor));
    if (open) return open;
    cursor->store = store;
    cursor->ownership |= kCursorOwnsStore;
    return e;
}

BlockRef* DocumentSheetStore(DocumentRecord* document) {
    return g_storeServices && g_storeServices->GetDocumentSheetStore ? g_storeServices->GetDocumentSheetStore(document)
                                                                     : nullptr;
}

ErrorCode OpenSheetCursorOn(SheetCursor* cursor, DocumentRecord* document, WORD sheet, WORD access) {
    if (!cursor) return kErrNoCursorTarget;
    BlockRef* store = DocumentSheetStore(document);
    // Initialised before the store is checked, so that the caller may release the cursor even
    // after kErrNoSheetStore. The cursor does not own this store.
    InitSheetCursor(cursor, store, access);
    if (!store) return kErrNoSheetStore;
    ErrorCode e = SeekSheet(cursor, sheet);
    if (e) ReleaseSheetCursor(cursor);
    return e;
}

// --- levels ----------------------------------------------------------------------

ErrorCode UnlockCursorLevels(SheetCursor* c, WORD mask) {
    if (!c) return kErrNoCursorTarget;
    if (!(mask & kLevelCell)) return kErrNone;
    // Each level is freed only together with all the levels below it. A mask with the section bit
    // but no row bit clears just the cell, because a row reference must not outlive its section's.
    bool row = (mask & kLevelRow) != 0;
    bool section = row && (mask & kLevelSection);
    bool sheet = section && (mask & kLevelSheet);
    ClearCellLevel(c);
    ErrorCode first = 0;
    if (row) {
        // Row references are never borrowed, so this one is released directly, while section and
        // sheet go through FreeLevel.
        first = ReleaseLevel(&c->rowRef, first);
        c->row = kNoRow;
        c->rowType = kNoBlockType;
    }
    if (section) {
        first = FreeLevel(c, &c->sectionRef, kLevelSection, first);
        c->section = kNoSection;
        c->sectionType = kNoBlockType;
    }
    if (sheet) {
        first = ReleaseLevel(&c->referenceRef, first);
        first = FreeLevel(c, &c->sheetRef, kLevelSheet, first);
        c->sheet = kNoSheetId;
        c->sheetType = kNoBlockType;
    }
    return first;
}

// Shares the sheet and section references of the other cursor, which saves opening them again.
// That cursor must hold them and stay on its section while this one is in use: a move there would
// shift the shared reference under this cursor's unchanged numbers.
void OpenRowCursor(SheetCursor* row, const SheetCursor* on) {
    *row = *on;
    // The copy must not own the store, or closing it would release the other cursor's store.
    row->ownership = 0;
    row->referenceRef = nullptr;
    row->rowRef = nullptr;
    row->row = kNoRow;
    row->rowType = kNoBlockType;
    row->cell = kNoCell;
    row->part1 = row->part2 = row->part3 = kNoPartOffset;
    row->partsGeneration = 0;
    row->state = 0;
    row->borrowed = kLevelSheet | kLevelSection;
}

void CloseRowCursor(SheetCursor* row) {
    // Releases what the cursor opened itself and forgets what it borrowed.
    UnlockCursorLevels(row, kLevelsAll);
    row->store = nullptr;
}

// Borrows the section too when the other cursor already stands on the wanted one. Otherwise the
// sibling starts on the sheet alone, and the caller still has to seek the section.
void OpenSiblingCursor(SheetCursor* sibling, const SheetCursor* on, BYTE section) {
    OpenRowCursor(sibling, on);
    if (!CursorOnSection(on) || on->section != section) {
        sibling->sectionRef = nullptr;
        sibling->section = kNoSection;
        sibling->sectionType = kNoBlockType;
        sibling->borrowed = kLevelSheet;
    }
    if (!IsBoundRef(on->sheetRef) || on->sheet == kNoSheetId) {
        sibling->sheetRef = nullptr;
        sibling->sheet = kNoSheetId;
        sibling->sheetType = kNoBlockType;
        sibling->borrowed = 0;
    }
}

// --- seeks -------------------------------------------------------------------------

ErrorCode SeekSheet(SheetCursor* c, WORD sheet) {
    if (!c) return kErrNoCursorTarget;
    if (sheet == kNoSheetId) return kErrNoElement;
    // Seeking the current sheet changes nothing, so section, row and cell stay as they were.
    if (OnSheet(c) && c->sheet == sheet) return kErrNone;
    if (!IsBoundRef(c->store)) return kErrNoCursorTarget;
    ErrorCode e = ReleaseLevel(&c->referenceRef, 0);
    ErrorCode u = UnlockCursorLevels(c, kLevelsBelowSheet);
    if (!e) e = u;
    // Has to come before PlaceById, which would otherwise move the reference of the cursor it was
    // borrowed from.
    ForgetBorrowed(c, &c->sheetRef, kLevelSheet);
    if (!e) e = PlaceById(c, &c->sheetRef, c->store, sheet);
    if (e) {
        // A failed move leaves no usable sheet reference, so the whole cursor is emptied.
        UnlockCursorLevels(c, kLevelsAll);
        return e;
    }
    c->sheet = sheet;
    c->sheetType = c->sheetRef->type;
    return kErrNone;
}

ErrorCode SeekSection(SheetCursor* c, BYTE section) {
    if (!c) return kErrNoCursorTarget;
    if (section == kNoSection) return kErrNullRef;
    if (!OnSheet(c)) return kErrNoCursorTarget;
    if (OnSection(c) && c->section == section) return kErrNone;
    ErrorCode e = UnlockCursorLevels(c, kLevelsBelowSection);
    WORD position, entryId;
    WORD type = GetSectionBlockType(section, &position, &entryId);
    // Section 0 has no block type and is refused here, before Place could search for it.
    if (!e && type == kNoBlockType) e = kErrNoElement;
    ForgetBorrowed(c, &c->sectionRef, kLevelSection);
    // Section 5 is looked up as type 107, section 12 as position 2.
    if (!e) e = Place(c, &c->sectionRef, c->sheetRef, type, position, entryId);
    if (e) {
        // Falls back to the sheet, which is still good.
        UnlockCursorLevels(c, kLevelsBelowSheet);
        return e;
    }
    c->section = section == kSectionOfBlock
                     ? SectionIdOfBlock(c->sectionRef->type, c->sectionRef->index, c->sectionRef->id)
                     : section;
    c->sectionType = c->sectionRef->type;
    return kErrNone;
}

namespace {

// Whether the row lies in the run of rows of the cursor's section that are
// placed by number alone.
bool InRowRun(SheetCursor* c, WORD row) {
    if (c->rowRunSection != c->section) {
        if (!GetSectionRowRun(c->section, &c->rowRun)) c->rowRun.from = 0xFFFF;
        c->rowRunSection = c->section;
    }
    return row >= c->rowRun.from;
}

// The bodies of SeekRow and SeekCell, for a cursor that is there.
ErrorCode MoveToRow(SheetCursor* c, WORD row) {
    if (!OnSection(c)) return kErrNoCursorTarget;
    // In User and Prop sections a row number is a NameId, so 0 and kLastRow are taken as requests
    // for the first and last row.
    if (IsNamedRowSection(c->section)) {
        if (row == 0) return StepRow(c, kStepFirst);
        if (row == kLastRow) return StepRow(c, kStepLast);
    } else if (row == kLastRow) {
        WORD n = CountRows(c);
        if (n == 0) {
            UnlockCursorLevels(c, kLevelsBelowSection);
            return kErrNoElement;
        }
        // With 4 rows, the last is row 3.
        row = static_cast<WORD>(n - 1);
    }
    if (row == kNoRow) return kErrNoElement;
    if (OnRow(c) && c->row == row) return kErrNone;
    ClearCellLevel(c);
    WORD rowType, position, entryId;
    // Shortcut with the same answer as the single-rows list, where row 1 is type 155 and found by
    // type.
    if (c->section == kSectionSingleRows && row == 1) {
        rowType = 155;
        position = kNoIndex;
        entryId = kNoId;
    } else if (InRowRun(c, row)) {
        // What LocateRowBlock finds, without its look-ups.
        long p = long(row) + c->rowRun.shift;
        // A run with shift 1 would place row 3 at position 4.
        rowType = c->rowRun.rowType;
        position = (p < 0 || p > 0xFFFF) ? kNoIndex : static_cast<WORD>(p);
        entryId = kNoId;
    } else {
        rowType = LocateRowBlock(c->sectionRef, c->section, row, &position, &entryId);
    }
    ErrorCode e = rowType == kNoRowType ? kErrNoElement : Place(c, &c->rowRef, c->sectionRef, rowType, position, entryId);
    if (e) {
        UnlockCursorLevels(c, kLevelsBelowSection);
        return e;
    }
    c->row = row;
    // Read from the block, not taken from rowType: a row found by position may have another type,
    // such as 144 where the schema says 138.
    c->rowType = c->rowRef->type;
    return kErrNone;
}

// known: the row type is known to have the cell.
ErrorCode MoveToCell(SheetCursor* c, BYTE cell, bool known) {
    if (!OnRow(c) || cell == kNoCell) return kErrNoCursorTarget;
    // Standing on the cell already: the offsets hold unless a write since
    // (through this cursor or another) moved the row's parts.
    if (c->cell == cell) return CursorPartsCurrent(c) ? kErrNone : LocateCellParts(c);
    // Set before the parts are located, because LocateCellParts receives nothing but the cursor
    // and needs the cell from it. A failure clears it again and leaves the cursor on the row.
    c->cell = cell;
    c->part1 = c->part2 = c->part3 = kNoPartOffset;
    c->state |= kCursorOnCell;
    ErrorCode e = known ? kErrNone : GetCellDescriptor(c->rowType, cell, nullptr, nullptr);
    if (!e) e = LocateCellParts(c);
    if (e) ClearCellLevel(c);
    return e;
}

}  // namespace

ErrorCode SeekRow(SheetCursor* c, WORD row) { return c ? MoveToRow(c, row) : kErrNoCursorTarget; }

ErrorCode SeekCell(SheetCursor* c, BYTE cell) { return c ? MoveToCell(c, cell, false) : kErrNoCursorTarget; }

ErrorCode SeekRowCell(SheetCursor* c, WORD row, BYTE cell) {
    if (!c) return kErrNoCursorTarget;
    // As in MoveCursor: the same cell of a row of the same type needs no
    // second look-up.
    BYTE oldCell = c->cell;
    // Both values are saved before MoveToRow, which clears the cell. Going from cell 1 of one 138
    // row to cell 1 of another then skips the descriptor check.
    WORD oldType = c->rowType;
    ErrorCode e = MoveToRow(c, row);
    return e ? e : MoveToCell(c, cell, cell == oldCell && c->rowType == oldType);
}

namespace {

// Out of line, so that a seek that stays on its cell costs no more than its test.
[[gnu::noinline]] ErrorCode MoveCursor(SheetCursor* c, WORD sheet, BYTE section, WORD row, BYTE cell) {
    // A "none" value ends the move at that level. Deeper levels the cursor already had are kept if
    // the levels above did not change.
    if (sheet == kNoSheetId) return c->sheet == kNoSheetId ? kErrNoElement : kErrNone;
    // A sheet, section, row or cell the cursor stands on already is kept, as
    // its seek would (the cell's offsets read again only when stale).
    ErrorCode e = OnSheet(c) && c->sheet == sheet ? kErrNone : SeekSheet(c, sheet);
    if (e || section == kNoSection) return e;
    e = OnSection(c) && c->section == section ? kErrNone : SeekSection(c, section);
    if (e || row == kNoRow) return e;
    // A cell stands only where its row type has it: the same cell of
    // another row of the same type needs no second look-up.
    BYTE oldCell = c->cell;
    WORD oldType = c->rowType;
    e = MoveToRow(c, row);
    if (e || cell == kNoCell) return e;
    return MoveToCell(c, cell, cell == oldCell && c->rowType == oldType);
}

}  // namespace

ErrorCode SeekSheetCell(SheetCursor* c, WORD sheet, BYTE section, WORD row, BYTE cell) {
    if (!c) return kErrNoCursorTarget;
    // Standing on the cell already, its offsets current: nothing to do.
    if (c->cell == cell && c->row == row && c->section == section && c->sheet == sheet && CursorRestsOnCell(c))
        return kErrNone;
    return MoveCursor(c, sheet, section, row, cell);
}

// Copies numbers, not references, so they are looked up in the first cursor's own store.
ErrorCode SeekLikeCursor(SheetCursor* c, const SheetCursor* other) {
    if (!c || !other) return kErrNoCursorTarget;
    return SeekSheetCell(c, other->sheet, other->section, other->row, other->cell);
}

void GetCursorAddress(const SheetCursor* c, CellAddress* out) {
    *out = CellAddress{c->sheet, c->row, c->section, c->cell, c->store ? c->store->id : kNoId};
}

ErrorCode SeekCellAddress(SheetCursor* c, const CellAddress* a) {
    if (!c || !a) return kErrNoCursorTarget;
    WORD store = c->store ? c->store->id : kNoId;
    // Sheet numbers have a meaning within one store alone, so an address from another is refused
    // before the cursor moves.
    if (a->store != store) return kErrOtherStore;
    if (a->sheet == kNoSheetId) return UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = SeekSheetCell(c, a->sheet, a->section, a->row, a->cell);
    // An element that no longer exists is not an error here; the cursor rests on the nearest level
    // that was found.
    return e == kErrNoElement ? kErrNone : e;
}

// Gives up all references and opens them again at the same place. The address must be copied
// first, since unlocking wipes the numbers. The reference record is not opened again, and borrowed
// references are replaced by the cursor's own.
ErrorCode RelockCursor(SheetCursor* c) {
    if (!c) return kErrNoCursorTarget;
    CellAddress a;
    GetCursorAddress(c, &a);
    ErrorCode first = UnlockCursorLevels(c, kLevelsAll);
    if (a.sheet == kNoSheetId) return first;
    ErrorCode e = SeekSheetCell(c, a.sheet, a.section, a.row, a.cell);
    return first ? first : e;
}

// --- steps -------------------------------------------------------------------------

ErrorCode StepSection(SheetCursor* c, WORD step) {
    if (!c) return kErrNoCursorTarget;
    if (!OnSheet(c)) return kErrNoCursorTarget;
    ErrorCode e = UnlockCursorLevels(c, kLevelsBelowSection);
    ForgetBorrowed(c, &c->sectionRef, kLevelSection);
    // The range test skips the other children of a sheet, such as reference records.
    if (!e) e = StepOver(c, &c->sectionRef, c->sheetRef, step, kFirstSectionType, kLastSectionType);
    if (e) {
        UnlockCursorLevels(c, kLevelsBelowSheet);
        return e;
    }
    c->sectionType = c->sectionRef->type;
    c->section = SectionIdOfBlock(c->sectionRef->type, c->sectionRef->index, c->sectionRef->id);
    return kErrNone;
}

ErrorCode StepRow(SheetCursor* c, WORD step) {
    if (!c) return kErrNoCursorTarget;
    if (!OnSection(c)) return kErrNoCursorTarget;
    ClearCellLevel(c);
    ErrorCode e = StepOver(c, &c->rowRef, c->sectionRef, step, kFirstRowType, kLastRowType);
    if (e) {
        // Running past the last row ends up here as well, so a finished loop leaves the cursor on
        // the section.
        UnlockCursorLevels(c, kLevelsBelowSection);
        return e;
    }
    c->rowType = c->rowRef->type;
    // The number comes from the block itself; for User and Prop rows it is a NameId.
    c->row = RowIndexOfBlock(c->sectionRef, c->rowRef->type, c->rowRef->index, c->rowRef->id);
    return kErrNone;
}

ErrorCode StepCell(SheetCursor* c, WORD step) {
    if (!c) return kErrNoCursorTarget;
    if (step == kStepLast) return kErrBadCellStep;
    if (!OnRow(c)) return kErrNoCursorTarget;
    long next;
    switch (step) {
        case kStepFirst: next = 0; break;
        case kStepNext:
        case kStepPrevious:
            // Without a current cell there is nothing to step from, and the call succeeds without
            // moving.
            if (c->cell == kNoCell) return kErrNone;
            next = long(c->cell) + (step == kStepNext ? 1 : -1);
            break;
        default: return kErrBadMode;
    }
    // Being a long, next can go to -1 before the first cell. In a row of 6 cells, stepping on from
    // cell 5 gives 6, which clears the cell and returns kErrNoElement.
    if (next < 0 || next >= long(GetRowCellCount(c->rowType))) {
        ClearCellLevel(c);
        const RowTypeDescriptor* d = GetRowTypeDescriptor(c->rowType);
        return (d && d->descriptorCount) ? kErrNoElement : kErrUnknownRowType;
    }
    return SeekCell(c, static_cast<BYTE>(next));
}

WORD CountRows(SheetCursor* c) {
    if (!c || !OnSection(c)) return 0;
    // Named rows are counted by their names, the rows of other sections by their blocks.
    if (IsNamedRowSection(c->section)) return CountSectionNames(c->sectionRef, kNoId);
    return static_cast<WORD>(CountBlockElements(c->sectionRef));
}

// Ends on the sheet that holds the reference record, which need not be the one asked for: sheet 5
// with refHolder 9 leaves the cursor on sheet 9. Callers must not assume that the sheet number is
// unchanged. Each failure along the way empties the cursor.
ErrorCode SeekSheetWithRefs(SheetCursor* c, WORD sheet) {
    if (!c) return kErrNoCursorTarget;
    if (OnSheet(c) && c->sheet == sheet && IsBoundRef(c->referenceRef)) return kErrNone;
    ErrorCode e = SeekSheet(c, sheet);
    if (e) return e;
    SheetRecord record;
    // The size is checked before the copy, so that a short block is reported and not read past its
    // end.
    if (!c->sheetRef->address || c->sheetRef->size < sizeof record) {
        UnlockCursorLevels(c, kLevelsAll);
        return kErrBadDisk;
    }
    // A local copy is needed because the next seek moves the sheet reference away from this block.
    std::memcpy(&record, c->sheetRef->address, sizeof record);
    if (record.masterId == kNoId || record.masterSheet == kNoId || record.refHolder == kNoId) {
        UnlockCursorLevels(c, kLevelsAll);
        return kErrNoReferenceWords;
    }
    e = SeekSheet(c, record.refHolder);
    if (!e) {
        e = OpenBlockByType(c->sheetRef, &c->referenceRef, kReferenceRecordType, Access(c));
        // Tells a missing reference record apart from a missing sheet, which keeps kErrNoElement.
        if (e == kErrNoElement) e = kErrNoReferenceRecord;
    }
    if (e) UnlockCursorLevels(c, kLevelsAll);
    return e;
}
