/*
 * Creates, deletes, retypes and renames the blocks a sheet is made of (the sheet, its sections and
 * their rows) and replays the undo entries of these changes. The public functions move a
 * SheetCursor to the target, change the block, append an undo entry and send a change notice;
 * where later rows or geometry sections move, the references to them are shifted too. The Replay
 * functions read the same entry layouts back and reverse the change. Several functions take a mark
 * in the log first and roll back to it on failure, with a temporary log when the caller gives
 * none. RegisterSheetStructure must run before a log is replayed.
 */
#include "model/structure/sheet_structure.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_lists.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_standard_formula.h"
#include "platform/kernel/resources.h"
#include "sheet/cell_parts.h"
#include "model/structure/cell_parts_undo.h"
#include "model/structure/change_notices.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_services.h"
#include "model/structure/model_undo.h"
#include "model/structure/group_members.h"
#include "model/structure/reference_upkeep.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/row_defaults.h"
#include "sheet/row_string_slots.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

// Base that __LINE__ is added to in error reports. Some functions below pass fixed numbers instead
// (1613, 1864, 1334, 720), which do not depend on it.
constexpr SHORT kLine = 28700;
constexpr WORD kDocumentRow16 = 16;

#pragma pack(push, 1)
// Undo 326: the deleted row, then its block's bytes (the record, and its
// cell parts when they fit the entry; otherwise those went as entries 331).
struct DeletedRow {
    WORD sheet;
    BYTE section;
    WORD rowType;
    // Used again only in positioned sections, where it is the place the row returns to.
    WORD position;
    // Used again only for named rows, whose name is listed with this id.
    WORD entryId;
    NameId name;
    // 1 tells the replay to resize the new block to the saved length before it copies; 0 means
    // only the fixed part follows.
    BYTE wholeBlock;
};
#pragma pack(pop)
// What one entry has left for the row's bytes once the object reference and the DeletedRow in
// front of them are taken off.
constexpr WORD kDeletedRowRoom = kMaxUndoEntrySize - sizeof kOwnObjectRef - sizeof(DeletedRow);

// Rows here are numbered by their place, so adding or deleting one renumbers those behind it and
// their references must be shifted. Single rows take their number from the row type and named rows
// from their name id, and keep it.
bool IsPositionedSection(BYTE section) { return section != kSectionSingleRows && !IsNamedRowSection(section); }

// Points into the block's own bytes, not at a copy: a write through it changes the sheet.
SheetRecord* RecordOf(BlockRef* sheet) { return reinterpret_cast<SheetRecord*>(sheet->address); }

#pragma pack(push, 1)
// Entry 325 of a named row whose name was listed before the row was made: the
// undo deletes the row and leaves the listing.
struct CreatedListedRow {
    // Comes first so that the start of this form reads like the short entry, which is a bare
    // CellRef.
    CellRef at;
    BYTE nameKept;
};
#pragma pack(pop)

// Writes the short form unless the name was listed before; ReplayCreated tells the two apart by
// trying to read the longer one.
ErrorCode LogCreated(UndoLog* log, const CellRef& created, bool nameKept = false) {
    if (!nameKept) return AppendModelUndo(log, kUndoCreated, &created, sizeof created);
    const CreatedListedRow r{created, 1};
    return AppendModelUndo(log, kUndoCreated, &r, sizeof r);
}

// Moves the cursor to the section of its sheet (created when missing, with
// undo).
ErrorCode SeekOrCreateSection(SheetCursor* cursor, BYTE section, UndoLog* log) {
    const WORD sheet = cursor->sheet;
    ErrorCode e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
    // Goes on only when the section is the one thing missing. If the sheet itself was not found or
    // is not open, the seek's error is returned and nothing is created.
    if (e != kErrNoElement || cursor->sheet != sheet || !IsBoundRef(cursor->sheetRef)) return e;
    WORD position, entry;
    // The type first: it gives the position the block is created at.
    const WORD type = GetSectionBlockType(section, &position, &entry);
    BlockRef* s = nullptr;
    if ((e = CreateBlock(cursor->sheetRef, &s, type, kNoId, position)) != 0) return e;
    // The count in the sheet's record is kept by hand, so each path that adds or removes a section
    // block has to adjust it.
    ++RecordOf(cursor->sheetRef)->sectionCount;
    ReleaseBlock(&s, nullptr, 0);
    e = LogCreated(log, CellRef{sheet, kNoRow, section, kNoCell});
    return e ? e : SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
}

// A null name and one of blanks only both give "", which the callers replace by "Row_" and the
// entry id.
std::string TrimmedName(const char* name) {
    std::string s = name ? name : "";
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Names a new User or Prop row: defines the user name and lists it with the
// row's entry id. A section that inherits its rows lists the names of its
// master's rows already, each with the master row's entry: the row made local
// under that name and entry is the same row, and the listing stands (*listed).
ErrorCode NameRow(BlockRef* sectionRef, BlockRef* store, WORD entryId, const char* name, NameId* out,
                  bool* listed) {
    *listed = false;
    std::string text = TrimmedName(name);
    // Entry 3 gives "Row_3". The default is filled in before the check below, which refuses empty
    // text.
    if (text.empty()) text = "Row_" + std::to_string(entryId);
    if (ErrorCode e = CheckNameText(text.c_str())) return ReportError(e, nullptr, kLine + __LINE__);
    DocumentRecord* document = DocumentOfBlock(store);
    NameId id = kNoName;
    if (FindUserName(document, text.c_str(), &id) == 0) {
        // A name the document knows has three outcomes. Listed here with this same entry, it
        // belongs to the inherited row and stands; listed with another entry, it is a clash; not
        // listed in this section, it is free, and its existing id is listed at the end.
        const WORD value = ValueOfNameId(sectionRef, id);
        if (value == entryId) {
            *out = id;
            *listed = true;
            return 0;
        }
        if (value != kNoId) {
            ReportNameError(kErrNameInUse, text.c_str(), kLine + __LINE__);
            return kErrRowExists;
        }
    } else if (ErrorCode e = DefineUserName(document, text.c_str(), &id, nullptr)) {
        return e;
    }
    *out = id;
    return AddNameToList(sectionRef, id, entryId, nullptr);
}

// The parts of every cell of the cursor's row, saved as entries 331.
ErrorCode SaveRowPartsForUndo(SheetCursor* c, UndoLog* log) {
    // The cell numbers are collected first and the parts saved afterwards, because saving moves
    // the very cursor that the walk runs on.
    std::vector<BYTE> cells;
    ForEachCellPart(
        c, kNoCell, false,
        [](SheetCursor*, const CellPartHeader* record, void* context) -> ErrorCode {
            auto* list = static_cast<std::vector<BYTE>*>(context);
            // A cell with several parts comes by once for each of them. It must be noted once
            // only, as the loop below saves all three kinds for each cell in the list.
            for (BYTE x : *list)
                if (x == record->cell) return 0;
            list->push_back(record->cell);
            return 0;
        },
        &cells);
    for (BYTE cell : cells) {
        if (ErrorCode e = SeekCell(c, cell)) return e;
        for (BYTE part : {kPartFormula, kPartDependents, kPartValue})
            if (ErrorCode e = SaveCellPartForUndo(c, part, 0, log)) return e;
    }
    return SeekCell(c, kNoCell);
}

// Undo 326 for the cursor's row (and 331 for its parts when the block does
// not fit one entry).
ErrorCode SaveRowForUndo(SheetCursor* c, NameId name, UndoLog* log) {
    if (!log) return 0;
    BlockRef* row = c->rowRef;
    DeletedRow d{c->sheet, c->section, row->type, row->index, row->id, name, 0};
    const TypeDescriptor* t = GetTypeDescriptor(row->type);
    DWORD keep = row->size;
    // A row too big for one entry is split: the cell parts are logged first, the fixed record
    // after them. Undo runs backwards, so the row exists again before its parts are written into
    // it.
    if (keep > kDeletedRowRoom) {
        if (ErrorCode e = SaveRowPartsForUndo(c, log)) return e;
        keep = t ? t->fixedSize : 0;
    } else {
        d.wholeBlock = 1;
    }
    std::vector<BYTE> bytes(sizeof d + keep);
    std::memcpy(bytes.data(), &d, sizeof d);
    std::memcpy(bytes.data() + sizeof d, row->address, keep);
    return AppendModelUndo(log, kUndoRowDeleted, bytes.data(), static_cast<WORD>(bytes.size()));
}

// The references to the rows (or geometry sections) after the one at the
// change, which moved by count.
ErrorCode ShiftFollowing(SheetCursor* cursor, BYTE section, WORD row, int count, bool sections, UndoLog* log) {
    // A cursor of its own carries just the address of the change, so the caller's cursor is not
    // the one handed on; callers still seek theirs again afterwards. When rows 3 and 4 are
    // deleted, count is -2 and a reference to row 6 becomes one to row 4. For geometry sections
    // the row is kNoRow and the section number is what moves.
    SheetCursor at;
    InitSheetCursor(&at, cursor->store, 0);
    at.sheet = cursor->sheet;
    at.section = section;
    at.row = row;
    ErrorCode e = ShiftRowReferences(cursor->store, &at, count, sections ? kFixSectionFormulas : kFixRowFormulas, log);
    if (!e) e = ShiftRowReferences(cursor->store, &at, count, sections ? kFixSectionDependents : kFixRowDependents, log);
    return e;
}

// Replays -----------------------------------------------------------------

// Deletes a block without touching references: the entries replayed before
// this one have put every reference back as it was before the block came.
ErrorCode DeleteCursorLevel(SheetCursor* c, BlockRef* SheetCursor::*level, WORD unlock) {
    // The reference is taken out of the cursor before the levels are unlocked. Otherwise the
    // unlocking would release it and b could no longer be used to delete the block.
    BlockRef* b = c->*level;
    c->*level = nullptr;
    UnlockCursorLevels(c, unlock);
    ErrorCode e = DeleteBlock(b);
    ReleaseBlock(&b, nullptr, 0);
    NoteRowPartsMoved();
    return e;
}

// Undoes the creation of a sheet, a section or a row. The CellRef tells which: no section means
// the whole sheet, a section without a row means the section, anything else a row.
WORD ReplayCreated(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    CellRef r;
    if (!ReadModelEntry(log, pair, &c, &r)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Starts as the short form with nameKept 0; only an entry long enough for the second read can
    // set it.
    CreatedListedRow listed{r, 0};
    const bool nameKept = ReadModelEntry(log, pair, &c, &listed) && listed.nameKept;
    ErrorCode e = SeekSheetCell(c, r.sheet, r.section, r.row, kNoCell);
    // Something that is gone already needs no undo and counts as success.
    if (e) return e == kErrNoElement ? 0 : ReportError(e, nullptr, kLine + __LINE__);
    // Read now because deleting the sheet unlocks all of the cursor's levels, and the notice still
    // needs the type.
    const WORD type = c->sheetType;
    if (r.section == kNoSection) {
        e = DeleteCursorLevel(c, &SheetCursor::sheetRef, kLevelsAll);
        if (!e) NotifyChange(kChangeSheetDeleted, c->store, type, r.sheet, 0);
    } else if (r.row == kNoRow) {
        // kLevelsBelowSheet leaves the sheet open, so its section count can be corrected next.
        e = DeleteCursorLevel(c, &SheetCursor::sectionRef, kLevelsBelowSheet);
        SheetRecord* record = RecordOf(c->sheetRef);
        if (record->sectionCount) --record->sectionCount;
        if (!e) NotifyChange(kChangeSectionCreated, c->store, type, r.sheet, 0);
    } else {
        // No name-list entries are logged for a new named row: its name goes
        // with it, unless the name was listed before (an inherited row made local).
        if (IsNamedRowSection(r.section) && !nameKept)
            e = RemoveNameFromList(c->sectionRef, r.row, c->rowRef->id, nullptr);
        if (!e) e = DeleteCursorLevel(c, &SheetCursor::rowRef, kLevelsBelowSection);
        if (!e) NotifyChangeAtAddress(kChangeRowsDeleted, c->store, type, r.sheet, r.section, r.row, kNoCell, 0);
    }
    UnlockCursorLevels(c, kLevelsAll);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Entry 364: a block created under a sheet goes again. The replay writes
// no entries of its own into the log it is replayed from.
WORD ReplayBlockCreated(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    struct {
        // words[0] is the sheet's id, words[1] the type of the block to delete under it.
        WORD words[2];
    } u;
    if (!ReadModelEntry(log, pair, &c, &u)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD* words = u.words;
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = SeekSheet(c, words[0]);
    BlockRef* b = nullptr;
    if (!e) e = OpenBlockByType(c->sheetRef, &b, words[1], 0);
    UnlockCursorLevels(c, kLevelsAll);
    if (e) return e == kErrNoElement ? 0 : ReportError(e, nullptr, kLine + __LINE__);
    // With a null log the block is deleted outright and not moved into a log's storage.
    e = DeleteBlockWithUndo(&b, words[0], kNoName, nullptr);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Creates the row again, copies the saved bytes over it and lists its name where needed. The
// number of saved bytes is not stored: it is whatever the entry holds behind the DeletedRow.
WORD ReplayRowDeleted(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    SheetCursor* c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    if (!bytes || !c || size < sizeof kOwnObjectRef + sizeof(DeletedRow))
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    DeletedRow d;
    std::memcpy(&d, bytes + sizeof kOwnObjectRef, sizeof d);
    const BYTE* record = bytes + sizeof kOwnObjectRef + sizeof d;
    DWORD length = size - sizeof kOwnObjectRef - sizeof d;
    ErrorCode e = SeekSheetCell(c, d.sheet, d.section, kNoRow, kNoCell);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    BlockRef* row = nullptr;
    bool named = IsNamedRowSection(d.section);
    const WORD position = d.position, entryId = d.entryId, rowType = d.rowType;
    // A named row must get its old entry id, since its listing refers to that. A positioned row
    // gets its old place: rows deleted together were logged from last to first, so they come back
    // from first to last and each finds the rows before it in place.
    e = CreateBlock(c->sectionRef, &row, rowType, named ? entryId : kNoId,
                    d.section == kSectionSingleRows ? kAtEnd : (named ? kNoIndex : position));
    if (e == kErrRowExists || (e && d.section == kSectionSingleRows)) e = OpenBlockByType(c->sectionRef, &row, rowType, 0);
    // Without wholeBlock only the fixed part is here, and the block keeps the size it was created
    // with; the entries 331, replayed after this one, bring the cell parts.
    if (!e && d.wholeBlock && row->size != length) e = ResizeBlock(row, length);
    if (!e) {
        DWORD n = std::min<DWORD>(length, row->size);
        std::memcpy(row->address, record, n);
        NoteRowPartsMoved();
    }
    // Skipped when the name still has a value in the section's list. A row deleted with keepNames
    // has kNoName in its entry, because its listing never left.
    if (!e && named && d.name != kNoName && ValueOfNameId(c->sectionRef, d.name) == kNoId)
        e = AddNameToList(c->sectionRef, d.name, row->id, nullptr);
    if (row) ReleaseBlock(&row, nullptr, 0);
    UnlockCursorLevels(c, kLevelsAll);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

#pragma pack(push, 1)
struct RowTypeEntry {
    CellRef row;
    // ReplayRowType reads this word directly behind the CellRef, so nothing may be put between
    // them.
    WORD oldType;
};
#pragma pack(pop)

// The bytes of the row from its type's flag pseudo-cell to the record's end.
bool FlagBytes(WORD rowType, WORD* offset, WORD* length) {
    // The last descriptor of a row type is the flag pseudo-cell; a type with 8 descriptors has 7
    // real cells. If the flags start at offset 40 of a 46-byte record, *length is 6; an offset at
    // or past the end gives 0.
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    const TypeDescriptor* t = GetTypeDescriptor(rowType);
    if (!d || !t || !d->cells || d->descriptorCount == 0) return false;
    *offset = d->cells[d->descriptorCount - 1].offset;
    *length = t->fixedSize > *offset ? static_cast<WORD>(t->fixedSize - *offset) : 0;
    return true;
}

// The entry's CellRef and the bytes after it, with the cursor on that row.
const BYTE* SeekEntryRow(UndoLog* log, ObjectCursorPair* pair, SheetCursor** c, CellRef* r, WORD* rest) {
    // Common start of the replays whose entry begins with a CellRef. *rest is the number of bytes
    // behind it, which callers check before they read on. It may be unset when the result is null,
    // so the pointer has to be tested first.
    WORD size = 0;
    BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    *c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    if (!bytes || !*c || size < sizeof kOwnObjectRef + sizeof *r) return nullptr;
    std::memcpy(r, bytes + sizeof kOwnObjectRef, sizeof *r);
    *rest = static_cast<WORD>(size - sizeof kOwnObjectRef - sizeof *r);
    if (SeekSheetCell(*c, r->sheet, r->section, r->row, kNoCell) != 0) return nullptr;
    return bytes + sizeof kOwnObjectRef + sizeof *r;
}

WORD ReplayRowType(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c;
    CellRef r;
    WORD rest;
    const BYTE* p = SeekEntryRow(log, pair, &c, &r, &rest);
    if (!p || rest < 2) return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
    WORD type;
    std::memcpy(&type, p, sizeof type);
    // Changes the type alone. SetRowType logged the cells' parts and the flag bytes before this
    // entry, so they are replayed after it, onto a row that has its old type again.
    ErrorCode e = ChangeBlockType(c->rowRef, type);
    NoteRowPartsMoved();
    UnlockCursorLevels(c, kLevelsBelowSection);
    if (!e) {
        // A delete and an insert notice for the same row stand for the change of type, as in
        // SetRowType.
        NotifyChangeAtAddress(kChangeRowsDeleted, c->store, c->sheetType, r.sheet, r.section, r.row, kNoCell, 0);
        NotifyChangeAtAddress(kChangeRowsInserted, c->store, c->sheetType, r.sheet, r.section, r.row, kNoCell, 0);
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// The bytes of the row's fixed part from the offset on, as they were.
WORD ReplayFlagBytes(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c;
    CellRef r;
    WORD rest, offset, flag, length;
    const BYTE* p = SeekEntryRow(log, pair, &c, &r, &rest);
    // Relies on the type having been put back already: FlagBytes measures the record by the row's
    // present type.
    if (!p || rest < sizeof offset || !FlagBytes(c->rowType, &flag, &length))
        return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
    std::memcpy(&offset, p, sizeof offset);
    const WORD end = static_cast<WORD>(flag + length);
    // An offset behind the record's end would make end - offset wrap to a large WORD in the copy
    // below. That copy takes the smaller of the bytes in the entry and the room left in the
    // record.
    if (offset > end) return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
    std::memcpy(c->rowRef->address + offset, p + sizeof offset, std::min<WORD>(rest - sizeof offset, end - offset));
    return 0;
}

WORD ReplayRenamed(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c;
    CellRef r;
    WORD rest;
    const BYTE* p = SeekEntryRow(log, pair, &c, &r, &rest);
    // The old name is passed on as a C string, so its terminator must lie inside the entry.
    if (!p || rest == 0 || p[rest - 1] != 0) return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
    WORD row;
    // r.row is the name id the row got by the rename, and the entry's text is the name to go back
    // to. The null log keeps this rename out of the log being replayed.
    return RenameUserRow(c, r.section, r.row, reinterpret_cast<const char*>(p), &row, nullptr);
}

#pragma pack(push, 1)
// Undo 351: where the block lay (its entry id and position under the store,
// or under the sheet that owns it) and where it lies in the log's storage.
struct DeletedBlock {
    // Entry id of the block while it lies in the log's storage.
    WORD stored;
    WORD id;
    WORD index;
    // kNoSheetId when the block is a sheet itself and goes back under the store.
    WORD owningSheet;
    NameId name;
    WORD parentType;
};
#pragma pack(pop)

// Moves the block back from the log's storage under its old parent, with its old id and index, so
// what refers to it by id finds it again. A section returns to its owning sheet and is counted
// there; a sheet returns to the store and its stored name is listed again.
WORD ReplayBlockDeleted(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    SheetCursor* c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    DeletedBlock d;
    if (!bytes || !c || size < sizeof kOwnObjectRef + sizeof d || !log->storage)
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    std::memcpy(&d, bytes + sizeof kOwnObjectRef, sizeof d);
    BlockRef* stored = nullptr;
    ErrorCode e = OpenBlockById(log->storage, &stored, d.stored, 0);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const WORD id = d.id, index = d.index, sheet = d.owningSheet;
    const NameId name = d.name;
    // Noted while the stored block is still open; the notice for a sheet needs it after the
    // reference is released.
    const WORD type = stored->type;
    BlockRef* parent = c->store;
    UnlockCursorLevels(c, kLevelsAll);
    if (sheet != kNoSheetId) {
        e = SeekSheet(c, sheet);
        parent = c->sheetRef;
    }
    BlockRef* back = nullptr;
    if (!e) e = MoveBlock(parent, &back, stored, id, index, nullptr);
    ReleaseBlock(&stored, nullptr, 0);
    if (back) ReleaseBlock(&back, nullptr, 0);
    if (!e && sheet != kNoSheetId) {
        ++RecordOf(c->sheetRef)->sectionCount;
        NotifyChange(kChangeSectionBlock, c->store, c->sheetType, sheet, 0);
    }
    if (!e && sheet == kNoSheetId && name != kNoName) e = AddNameToList(c->store, name, id, nullptr);
    if (!e && sheet == kNoSheetId) NotifyChange(kChangeSheetCreated, c->store, type, id, 0);
    UnlockCursorLevels(c, kLevelsAll);
    NoteRowPartsMoved();
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD ReplayRowRanges(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c;
    CellRef r;
    WORD rest;
    const BYTE* p = SeekEntryRow(log, pair, &c, &r, &rest);
    const RowSaveRange* ranges = p ? GetRowSaveRanges(c->rowType) : nullptr;
    const TypeDescriptor* t = p ? GetTypeDescriptor(c->rowType) : nullptr;
    if (!ranges || !t) return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
    // Only ranges inside the record, from bytes the entry holds.
    if (PackRowRanges(nullptr, nullptr, ranges, 3) != rest) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    for (const RowSaveRange* x = ranges; x->length; ++x)
        if (DWORD(x->offset) + x->length > t->fixedSize) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    PackRowRanges(c->rowRef->address, p, ranges, 2);
    return 0;
}

}  // namespace

// Ranges end at the first one of length 0, and a null list gives 0. Mode 0 copies between two
// records at equal offsets, 1 packs a record's ranges end to end, 2 spreads packed bytes out
// again. Mode 3 just counts, so both pointers may be null. Ranges of 2 bytes at offset 4 and 4
// bytes at offset 10 pack into bytes 0 to 1 and 2 to 5, total 6.
DWORD PackRowRanges(BYTE* destination, const BYTE* source, const RowSaveRange* ranges, int mode) {
    DWORD total = 0;
    for (const RowSaveRange* r = ranges; r && r->length; ++r) {
        if (mode == 0) std::memcpy(destination + r->offset, source + r->offset, r->length);
        if (mode == 1) std::memcpy(destination + total, source + r->offset, r->length);
        if (mode == 2) std::memcpy(destination + r->offset, source + total, r->length);
        total += r->length;
    }
    return total;
}

// Must be called before the row's bytes change, as it saves them as they stand. The entry is a
// CellRef and the packed ranges, the layout ReplayRowRanges expects; a row type without ranges
// logs nothing.
ErrorCode SaveRowRangesForUndo(SheetCursor* cursor, UndoLog* undoLog) {
    if (!undoLog || !cursor || !IsBoundRef(cursor->rowRef)) return 0;
    const RowSaveRange* ranges = GetRowSaveRanges(cursor->rowType);
    DWORD n = PackRowRanges(nullptr, nullptr, ranges, 3);
    if (n == 0) return 0;
    const CellRef at{cursor->sheet, cursor->row, cursor->section, kNoCell};
    std::vector<BYTE> bytes(sizeof at + n);
    std::memcpy(bytes.data(), &at, sizeof at);
    PackRowRanges(bytes.data() + sizeof at, cursor->rowRef->address, ranges, 1);
    return AppendModelUndo(undoLog, kUndoRowRanges, bytes.data(), static_cast<WORD>(bytes.size()));
}

// Allows letters, digits, underscores and double-byte characters, up to kMaxNameLength bytes. It
// returns a bare error code, which the callers in this code report.
ErrorCode CheckNameText(const char* text) {
    if (!text || !*text) return kErrRowNameMissing;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(kMaxNameLength)) return kErrRowNameInvalid;
    for (size_t i = 0; i < n; ++i) {
        BYTE b = static_cast<BYTE>(text[i]);
        // The second byte of a double-byte character is skipped unchecked, as its value alone may
        // be one the test below refuses. A lead byte at the very end has no partner and goes
        // through that test.
        if (IsLeadByte(b) && i + 1 < n) {
            ++i;
            continue;
        }
        if (!(std::isalnum(b) || b == '_')) return kErrRowNameInvalid;
    }
    return 0;
}

// Creates the row's block, works out its number and logs it, but sends no row notice and shifts no
// references; InsertRows adds that. *outRow gets the row type's fixed number for a single row, the
// name id for a named row and the index for a positioned one, and stays kNoRow on failure. A
// missing section is created on the way.
ErrorCode CreateRowBlock(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId,
                         const char* name, WORD* outRow, UndoLog* undoLog) {
    if (outRow) *outRow = kNoRow;
    if (!cursor || !cursor->store || cursor->sheet == kNoSheetId)
        return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    // Stands in when the caller gives no log, so that a section created below can still be rolled
    // back.
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    const WORD sheet = cursor->sheet;
    UnlockCursorLevels(cursor, kLevelsBelowSection);
    ErrorCode e = SeekOrCreateSection(cursor, section, log);
    BlockRef* sectionRef = e ? nullptr : cursor->sectionRef;
    BlockRef* row = nullptr;
    WORD number = kNoRow;
    bool nameKept = false;
    if (!e) {
        if (section == kSectionSingleRows) {
            BlockRef* existing = nullptr;
            // This section holds at most one row of a type, since the type is what a row is found
            // by.
            if (OpenBlockByType(sectionRef, &existing, rowType, 0) == 0) {
                ReleaseBlock(&existing, nullptr, 0);
                e = ReportError(kErrRowExists, nullptr, kLine + __LINE__);
            } else {
                e = CreateBlock(sectionRef, &row, rowType, kNoId, kAtEnd);
                const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
                number = d ? d->rowNumber : kNoRow;
            }
        } else if (IsNamedRowSection(section)) {
            e = CreateBlock(sectionRef, &row, rowType, entryId, kNoIndex);
            NameId id = kNoName;
            if (!e) e = NameRow(sectionRef, cursor->store, row->id, name, &id, &nameKept);
            number = id;
        } else {
            WORD count = static_cast<WORD>(CountBlockElements(sectionRef));
            // With 4 rows, index 2 puts the new row in place 2, while 4 or anything above appends.
            WORD position = rowIndex >= count ? kAtEnd : rowIndex;
            e = CreateBlock(sectionRef, &row, rowType, entryId, position);
            // Read back from the block because the requested place may have been kAtEnd, which is
            // no row number.
            if (!e) number = row->index;
        }
    }
    if (!e) {
        const TypeDescriptor* t = GetTypeDescriptor(rowType);
        MarkRowStringSlotsEmpty(row->address, t ? t->fixedSize : 0, rowType);
        e = LogCreated(log, CellRef{sheet, number, section, kNoCell}, nameKept);
    }
    // Logging the row is the last step, so on failure no entry stands for it and its block has to
    // be deleted here. The rollback below then takes care of a section created for it.
    if (e && row && IsBoundRef(row)) {
        DeleteBlock(row);
    }
    if (row) ReleaseBlock(&row, nullptr, 0);
    if (e) {
        RollBackToMark(log, mark, cursor);
        return e;
    }
    if (outRow) *outRow = number;
    return 0;
}

// Creates the row through CreateRowBlock, then notifies and moves the references to the rows
// behind it. On success the cursor stands on the new row.
ErrorCode InsertRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId, const char* name,
                     UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    UnlockCursorLevels(cursor, kLevelsBelowSection);
    WORD row = kNoRow;
    ErrorCode e = CreateRowBlock(cursor, section, rowType, rowIndex, entryId, name, &row, undoLog);
    if (e) return e;
    const WORD sheet = cursor->sheet;
    if ((e = SeekSheetCell(cursor, sheet, section, row, kNoCell)) != 0) return ReportError(e, nullptr, kLine + __LINE__);
    NotifyCellChange(kChangeRowsInserted, cursor, 0);
    // A row put in place 2 of now 5 has rows behind it (3 < 5) and the references to them move by
    // 1. A row appended as number 4 has none (5 < 5), so nothing is shifted.
    if (IsPositionedSection(section) && row + 1 < CountRows(cursor)) {
        e = ShiftFollowing(cursor, section, row, 1, false, undoLog);
        if (!e) e = SeekSheetCell(cursor, sheet, section, row, kNoCell);
    }
    return e;
}

ErrorCode DeleteRows(SheetCursor* cursor, WORD row, WORD count, UndoLog* undoLog) {
    return DeleteRowsAt(cursor, row, count, false, undoLog);
}

// Works on the cursor's current section. For each row the order is references, name, undo copy,
// block: taking the name off the list needs the row's entry id, and the copy needs its bytes.
// keepNames leaves the listing alone and puts no name in the undo entry, so undo does not list it
// twice.
ErrorCode DeleteRowsAt(SheetCursor* cursor, WORD row, WORD count, bool keepNames, UndoLog* undoLog) {
    if (!cursor || cursor->section == kNoSection || !IsBoundRef(cursor->sectionRef) || count == 0) return 0;
    const WORD sheet = cursor->sheet;
    const BYTE section = cursor->section;
    // Row 16 of the single-row section is refused below the internal debug level unless keepNames
    // is set.
    if (section == kSectionSingleRows && row == kDocumentRow16 && !keepNames &&
        GetFormulaDebugLevel() < kDebugLevelInternal)
        return ReportError(kErrReadOnlyCell, nullptr, kLine + __LINE__);
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = 0;
    // From the last row to the first: references name the rows by their
    // numbers before the deletion.
    for (int i = count - 1; i >= 0 && !e; --i) {
        WORD number = IsPositionedSection(section) ? static_cast<WORD>(row + i) : row;
        // Single and named rows do not follow each other by number, so a count above 1 still
        // deletes one row, in the last pass with i at 0.
        if (!IsPositionedSection(section) && i > 0) continue;
        // Row 0xFFFF names no row: a seek to it stops at the section.
        e = number == kNoRow ? kErrNoElement : SeekSheetCell(cursor, sheet, section, number, kNoCell);
        if (e == kErrNoElement) {
            UnlockCursorLevels(cursor, kLevelsBelowSection);
            e = ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
            break;
        }
        if (!e) e = DeleteCellReferences(cursor->store, sheet, section, number, log);
        // Sought again because the clean-up of references may have moved the cursor or changed
        // blocks it had open.
        if (!e) e = SeekSheetCell(cursor, sheet, section, number, kNoCell);
        NameId name = IsNamedRowSection(section) ? number : kNoName;
        if (!e && name != kNoName && !keepNames) e = RemoveNameFromList(cursor->sectionRef, name, cursor->rowRef->id, nullptr);
        if (!e) e = SaveRowForUndo(cursor, keepNames ? kNoName : name, log);
        if (!e) {
            BlockRef* r = cursor->rowRef;
            cursor->rowRef = nullptr;
            e = DeleteBlock(r);
            ReleaseBlock(&r, nullptr, 0);
            UnlockCursorLevels(cursor, kLevelsBelowSection);
            NoteRowPartsMoved();
        }
        if (!e) NotifyChangeAtAddress(kChangeRowsDeleted, cursor->store, cursor->sheetType, sheet, section, number, kNoCell, 0);
    }
    // One shift for the whole group: after rows 3 and 4 are gone, references to row 5 go to row 3.
    if (!e && IsPositionedSection(section)) e = ShiftFollowing(cursor, section, row, -static_cast<int>(count), false, log);
    if (!e) {
        // Leaves the cursor on the row that now has the first deleted number, or on the section
        // when there is none.
        ErrorCode s = SeekSheetCell(cursor, sheet, section, row, kNoCell);
        if (s == kErrNoElement) s = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
        e = s == kErrNoElement ? 0 : s;
    }
    if (e) RollBackToMark(log, mark, cursor);
    return e;
}

// Creates a section block, counts it, logs it and leaves the cursor on it. For a geometry section
// the references to those behind it move up by one.
ErrorCode InsertSection(SheetCursor* cursor, WORD sectionType, WORD position, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || !IsBoundRef(cursor->sheetRef))
        return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    const WORD sheet = cursor->sheet;
    UnlockCursorLevels(cursor, kLevelsBelowSheet);
    // A section found by its type can occur once in a sheet and has no place of its own, so the
    // caller's position is dropped.
    if (IsSectionFoundByType(sectionType)) {
        BlockRef* existing = nullptr;
        if (OpenBlockByType(cursor->sheetRef, &existing, sectionType, 0) == 0) {
            ReleaseBlock(&existing, nullptr, 0);
            return ReportError(kErrSectionExists, nullptr, kLine + __LINE__);
        }
        position = kNoIndex;
    }
    if (sectionType == kGeometrySectionType) {
        DWORD geometry = 0;
        CountChildBlocks(cursor->sheetRef, kGeometrySectionType, nullptr, nullptr, &geometry);
        if (geometry >= kMaxGeometrySections) return ReportError(kErrTooManyGeometry, nullptr, kLine + __LINE__);
        // The geometry sections stand together from the first one's place.
        WORD first, entry;
        GetSectionBlockType(kFirstGeometrySection, &first, &entry);
        // Keeps the geometry sections in one unbroken run. If the first place is 6 and there are 3
        // of them, position 2 becomes 6 and position 20 becomes 9, right behind the last.
        if (position < first) position = first;
        if (position > first + geometry) position = static_cast<WORD>(first + geometry);
    }
    BlockRef* s = nullptr;
    ErrorCode e = CreateBlock(cursor->sheetRef, &s, sectionType, kNoId, position);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Worked out from the index and id the block really got, which need not be the requested
    // position.
    BYTE section = SectionIdOfBlock(sectionType, s->index, s->id);
    ReleaseBlock(&s, nullptr, 0);
    ++RecordOf(cursor->sheetRef)->sectionCount;
    if ((e = LogCreated(undoLog, CellRef{sheet, kNoRow, section, kNoCell})) != 0) return e;
    if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0) return ReportError(e, nullptr, kLine + __LINE__);
    NotifyCellChange(kChangeSectionBlock, cursor, 0);
    if (IsGeometrySection(section)) {
        e = ShiftFollowing(cursor, section, kNoRow, 1, true, undoLog);
        if (!e) e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
    }
    return e;
}

// Takes over the caller's reference: *block is null afterwards, also on failure. With a log the
// block is not destroyed but moved into the log's storage, which is created on first use, and the
// entry records where it came from. Without a log it is deleted for good.
ErrorCode DeleteBlockWithUndo(BlockRef** block, WORD owningSheet, NameId name, UndoLog* undoLog) {
    if (!block || !*block) return ReportError(kErrNullRef, nullptr, 1613);
    BlockRef* b = *block;
    *block = nullptr;
    ErrorCode e = 0;
    if (!undoLog) {
        e = DeleteBlock(b);
    } else {
        if (!undoLog->storage)
            e = CreateBlock(GetApplicationStoreRoot(), &undoLog->storage, kUndoStorageType, kNoId, kNoIndex);
        BlockRef* moved = nullptr;
        // Id, index and parent have to be read before the move, which gives the block a new place.
        DeletedBlock d{0, b->id, b->index, owningSheet, name, b->parent ? b->parent->type : WORD(0xFFFF)};
        if (!e) e = MoveBlock(undoLog->storage, &moved, b, kNoId, kNoIndex, nullptr);
        if (!e) {
            d.stored = moved->id;
            ReleaseBlock(&moved, nullptr, 0);
            e = AppendModelUndo(undoLog, kUndoBlockDeleted, &d, sizeof d);
        }
    }
    ReleaseBlock(&b, nullptr, 0);
    NoteRowPartsMoved();
    return e ? ReportError(e, nullptr, 1613) : 0;
}

// Deletes one section or, for geometry, count sections from the given one on. A section that does
// not exist is no error.
ErrorCode DeleteSections(SheetCursor* cursor, BYTE section, WORD count, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || count == 0) return 0;
    const WORD sheet = cursor->sheet;
    if (!IsGeometrySection(section)) count = 1;
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = 0;
    // The same section number is deleted each time: once a geometry section is gone, the next one
    // has moved into its number.
    for (WORD i = 0; i < count && !e; ++i) {
        e = DeleteCellReferences(cursor->store, sheet, section, kNoRow, log);
        if (!e) e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
        if (!e) {
            BlockRef* s = cursor->sectionRef;
            UnlockCursorLevels(cursor, kLevelsBelowSection);
            cursor->sectionRef = nullptr;
            UnlockCursorLevels(cursor, kLevelsBelowSheet);
            // Gets the caller's log, not the temporary one: without a caller's log the block is
            // deleted outright and never put into storage.
            e = DeleteBlockWithUndo(&s, sheet, kNoName, undoLog);
            SheetRecord* r = RecordOf(cursor->sheetRef);
            if (!e && r->sectionCount) --r->sectionCount;
            if (!e) NotifyChange(kChangeSectionCreated, cursor->store, cursor->sheetType, sheet, 0);
        }
    }
    if (!e && IsGeometrySection(section)) e = ShiftFollowing(cursor, section, kNoRow, -static_cast<int>(count), true, log);
    if (e == kErrNoElement) e = 0;
    if (e) RollBackToMark(log, mark, cursor);
    if (!e) SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
    return e;
}

// Deletes one sheet but not its members, which is what DeleteSheetTree is for. References go
// first, then the stored name, the entry in the instance map and the block; the notice comes last.
// The cursor returns to its former address, or to no sheet if it stood on the deleted one.
ErrorCode DeleteSheet(SheetCursor* cursor, WORD sheet, UndoLog* undoLog) {
    if (!cursor || !cursor->store) return ReportError(kErrNoTarget, nullptr, 1864);
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    if (saved.sheet == sheet) saved = CellAddress{kNoSheetId, kNoRow, kNoSection, kNoCell, saved.store};
    UnlockCursorLevels(cursor, kLevelsAll);
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    ErrorCode e = DeleteCellReferences(cursor->store, sheet, kNoSection, kNoRow, log);
    // The sheet's stored name (built-in names of its id are not the sheet's)
    // goes with it and comes back with it.
    NameId name = NameIdOfValue(cursor->store, sheet, kNoId);
    if (!IsUserNameId(name)) name = kNoName;
    // Repeats until no user name has this sheet as its value; a built-in name for the id ends the
    // loop as well and stays listed.
    for (NameId n; !e && IsUserNameId(n = NameIdOfValue(cursor->store, sheet, kNoId));)
        e = RemoveNameFromList(cursor->store, n, sheet, nullptr);
    WORD type = 0xFFFF;
    if (!e && (e = SeekSheet(cursor, sheet)) == 0) {
        // An instance's sheet leaves its root's instance map.
        const SheetRecord* r = RecordOf(cursor->sheetRef);
        // The map's entry is cleared only if it points to this very sheet, so an entry that leads
        // to another sheet is left alone.
        if (r->masterSheet != kNoSheetId && r->masterSheet != 0 && r->refHolder != kNoSheetId &&
            MapSheetOfInstance(cursor->store, r->refHolder, r->masterSheet) == sheet)
            e = ClearInstanceMapEntry(cursor, sheet, r->masterSheet, log);
        // The map change works through the same cursor, so the sheet is sought again before its
        // block is taken.
        if (!e) e = SeekSheet(cursor, sheet);
    }
    if (!e) {
        type = cursor->sheetType;
        BlockRef* s = cursor->sheetRef;
        cursor->sheetRef = nullptr;
        UnlockCursorLevels(cursor, kLevelsAll);
        e = DeleteBlockWithUndo(&s, kNoSheetId, name, undoLog);
    }
    if (!e) NotifyChange(kChangeSheetDeleted, cursor->store, type, sheet, 0);
    if (e) RollBackToMark(log, mark, cursor);
    SeekCellAddress(cursor, &saved);
    return e ? ReportError(e, nullptr, 1864) : 0;
}

ErrorCode DeleteSheetTree(SheetCursor* cursor, WORD sheet, UndoLog* undoLog) {
    if (!cursor || sheet == kNoSheetId) return 0;
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    if (saved.sheet == sheet) saved = CellAddress{kNoSheetId, kNoRow, kNoSection, kNoCell, saved.store};
    // The members, deepest first (each sheet once), then the sheet itself.
    std::vector<WORD> order;
    // The ids are collected first and the sheets deleted afterwards, because deleting during the
    // walk would remove blocks the walk still has to visit.
    ErrorCode e = ForEachSheetInTree(
        cursor, sheet, nullptr,
        [](SheetCursor* c, void* context) -> ErrorCode {
            static_cast<std::vector<WORD>*>(context)->push_back(c->sheet);
            return 0;
        },
        &order);
    UnlockCursorLevels(cursor, kLevelsAll);
    // An error stops further deletions. Each DeleteSheet rolls back only its own part, so sheets
    // deleted before the error stay deleted unless the caller rolls its log back.
    for (WORD s : order)
        if (!e) e = DeleteSheet(cursor, s, undoLog);
    SeekCellAddress(cursor, &saved);
    return e;
}

ErrorCode DeleteShape(BlockRef* store, WORD sheet, UndoLog* undoLog) {
    AutomationEventsSuspended quiet;
    // Has to come first: once the shape is deleted, its record can no longer tell which group it
    // belonged to.
    ErrorCode e = RemoveFromParentGroup(store, sheet, undoLog);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!e) e = DeleteSheetTree(&c, sheet, undoLog);
    ReleaseSheetCursor(&c);
    return e;
}

namespace {
// A new sheet block's record, undo entry and starting rows, then notice
// 2102. On failure the caller deletes the sheet and drops what was logged.
ErrorCode FillNewSheet(SheetCursor* cursor, BlockRef* block, WORD sheetType, UndoLog* undoLog) {
    SheetRecord r;
    InitSheetRecord(&r);
    std::memcpy(block->address, &r, sizeof r);
    const WORD sheet = block->id;
    ErrorCode e = LogCreated(undoLog, CellRef{sheet, kNoRow, kNoSection, kNoCell});
    if (!e) e = SeekSheet(cursor, sheet);
    // A sheet type without an entry starts with no rows. The rows are created without a log
    // because undoing the sheet's own entry deletes its block and them with it.
    if (const SheetTypeEntry* t = GetSheetTypeEntry(sheetType))
        for (WORD i = 0; i < t->count && !e; ++i)
            e = CreateRowBlock(cursor, t->rows[i].section, t->rows[i].rowType, kAtEnd, kNoId, nullptr, nullptr, nullptr);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    NotifyChange(kChangeSheetCreated, cursor->store, sheetType, sheet, 0);
    return SeekSheet(cursor, sheet);
}

// With mark 5 and 8 entries in the log the last 3 go. They are dropped, not replayed, because the
// callers delete the new sheet themselves.
void DropEntriesFrom(UndoLog* log, int mark) {
    if (log && static_cast<int>(log->entries.size()) > mark)
        DropUndoEntries(log, static_cast<DWORD>(static_cast<int>(log->entries.size()) - mark));
}

// Only an ordered container gives its sheets places: the page sheet goes to the front, any other
// type to the end. Elsewhere a sheet has no index.
WORD SheetPosition(BlockRef* store, WORD sheetType) {
    const TypeDescriptor* d = GetTypeDescriptor(store->type);
    bool ordered = d && d->storageKind == kKindOrderedContainer;
    return ordered ? (sheetType == kSheetPage ? 0 : kAtEnd) : kNoIndex;
}
}  // namespace

// Adds a sheet to the cursor's store and leaves the cursor on it.
ErrorCode CreateSheet(SheetCursor* cursor, WORD sheetType, UndoLog* undoLog) {
    if (!cursor || !IsBoundRef(cursor->store) || !IsSheetBlockType(sheetType))
        return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    UnlockCursorLevels(cursor, kLevelsAll);
    BlockRef* s = nullptr;
    ErrorCode e = CreateBlock(cursor->store, &s, sheetType, kNoId, SheetPosition(cursor->store, sheetType));
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const WORD sheet = s->id;
    const int mark = UndoMarkOf(undoLog);
    e = FillNewSheet(cursor, s, sheetType, undoLog);
    ReleaseBlock(&s, nullptr, 0);
    if (e) {
        // The entries go before the sheet is deleted without a log, so that no later undo looks
        // for a sheet that never came to be.
        DropEntriesFrom(undoLog, mark);
        UnlockCursorLevels(cursor, kLevelsAll);
        DeleteSheet(cursor, sheet, nullptr);
    }
    return e;
}

// Does what CreateSheet does for a reference the caller already holds: the block is made anew as a
// sheet under the same parent and id. Once that is tried, a failure releases *block; on success it
// stays open and is the caller's to release.
ErrorCode CreateSheetBlock(BlockRef** block, WORD sheetType, UndoLog* undoLog) {
    BlockRef* ref = block ? *block : nullptr;
    if (!ref || !ref->parent || !IsBoundRef(ref->parent) || !IsSheetBlockType(sheetType))
        return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    BlockRef* store = ref->parent;
    ErrorCode e = RecreateBlock(ref, sheetType, ref->id, SheetPosition(store, sheetType));
    if (e) {
        ReleaseBlock(block, nullptr, 0);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const int mark = UndoMarkOf(undoLog);
    e = FillNewSheet(&c, ref, sheetType, undoLog);
    ReleaseSheetCursor(&c);
    if (e) {
        DropEntriesFrom(undoLog, mark);
        DeleteBlock(ref);
        ReleaseBlock(block, nullptr, 0);
    }
    return e;
}

// Changes the type of the cursor's row in place and keeps the cells both types have. The entries
// are logged as old bytes, cell parts, type, and undo needs exactly the reverse: the type first,
// then the parts, then the bytes. The same type again returns 0 and logs nothing.
ErrorCode SetRowType(SheetCursor* cursor, WORD rowType, UndoLog* undoLog) {
    if (!cursor || !IsBoundRef(cursor->rowRef)) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    const WORD oldType = cursor->rowType;
    if (rowType == oldType) return 0;
    WORD oldFlag, oldLength, newFlag, newLength;
    if (!FlagBytes(oldType, &oldFlag, &oldLength) || !FlagBytes(rowType, &newFlag, &newLength))
        return ReportError(kErrUnknownRowType, nullptr, kLine + __LINE__);
    // One less than the descriptors, as the last one is the flag pseudo-cell.
    const BYTE oldCells = static_cast<BYTE>(GetRowTypeDescriptor(oldType)->descriptorCount - 1);
    const BYTE newCells = static_cast<BYTE>(GetRowTypeDescriptor(rowType)->descriptorCount - 1);
    const CellRef at{cursor->sheet, cursor->row, cursor->section, kNoCell};
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    // Copied out now because the flags lie at another offset in the new type, and the type change
    // may cut off or cover the old place.
    std::vector<BYTE> flags(cursor->rowRef->address + oldFlag, cursor->rowRef->address + oldFlag + oldLength);
    // The record's bytes that the new type drops or overwrites with its flag
    // bytes: the fixed slots of the cells it lacks and the old flags. Undo
    // writes them back last, once the old type and the cells' parts are back.
    WORD keepFrom = oldFlag, typeWord = 0;
    // Finds where the first dropped cell begins. When no cell is dropped, or it has no descriptor,
    // saving starts at the old flags.
    if (newCells < oldCells && GetCellDescriptor(oldType, newCells, &keepFrom, &typeWord) != 0) keepFrom = oldFlag;
    keepFrom = std::min<WORD>(keepFrom, oldFlag);
    std::vector<BYTE> saved(sizeof at + sizeof keepFrom);
    std::memcpy(saved.data(), &at, sizeof at);
    std::memcpy(saved.data() + sizeof at, &keepFrom, sizeof keepFrom);
    saved.insert(saved.end(), cursor->rowRef->address + keepFrom, cursor->rowRef->address + oldFlag + oldLength);
    ErrorCode e = undoLog ? AppendModelUndo(log, kUndoRowFlagBytes, saved.data(), static_cast<WORD>(saved.size())) : 0;
    // The cells the new type lacks lose their parts (a formula through the
    // engine, so the cells it used forget it).
    for (BYTE cell = newCells; cell < oldCells && !e; ++cell) {
        if ((e = SeekSheetCell(cursor, at.sheet, at.section, at.row, cell)) != 0) break;
        for (BYTE part : {kPartFormula, kPartDependents, kPartValue})
            if (!e) e = SaveCellPartForUndo(cursor, part, 0, undoLog);
        DWORD n = 0;
        if (!e && CursorCellPart(cursor, kPartFormula, &n)) e = StoreCellFormulaInternal(cursor, nullptr, nullptr);
        // Storing the formula may have moved the cursor, so the cell is sought again before its
        // other parts are cleared.
        if (!e) e = SeekSheetCell(cursor, at.sheet, at.section, at.row, cell);
        for (BYTE part : {kPartDependents, kPartValue})
            if (!e) e = WriteCellPart(cursor, part, nullptr, 0, 1, nullptr);
    }
    if (!e) e = SeekSheetCell(cursor, at.sheet, at.section, at.row, kNoCell);
    if (!e) e = ChangeBlockType(cursor->rowRef, rowType);
    if (!e) {
        BYTE* record = cursor->rowRef->address;
        WORD n = std::min<WORD>(oldLength, newLength);
        // With 6 old flag bytes and 8 new ones, 6 are carried over and the last 2 set to zero;
        // with 4 new ones, only the first 4 are kept.
        std::memcpy(record + newFlag, flags.data(), n);
        std::memset(record + newFlag + n, 0, newLength - n);
        // Starts at the first added cell, so the strings of the cells that were kept are not
        // touched.
        if (newCells > oldCells) MarkRowStringSlotsEmpty(record, newFlag + newLength, rowType, oldCells);
        NoteRowPartsMoved();
        RowTypeEntry r{at, oldType};
        e = AppendModelUndo(undoLog, kUndoRowTypeChanged, &r, sizeof r);
    }
    UnlockCursorLevels(cursor, kLevelsBelowSection);
    if (e) {
        RollBackToMark(log, mark, cursor);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    NotifyChangeAtAddress(kChangeRowsDeleted, cursor->store, cursor->sheetType, at.sheet, at.section, at.row, kNoCell, 0);
    NotifyChangeAtAddress(kChangeRowsInserted, cursor->store, cursor->sheetType, at.sheet, at.section, at.row, kNoCell, 0);
    return SeekSheetCell(cursor, at.sheet, at.section, at.row, kNoCell);
}

// A named row's number is its name id, so a new name gives the row a new number: the list entry is
// replaced and all references to the row are led to the new id. The row's entry id does not
// change. *newRow holds the old number until everything has succeeded.
ErrorCode RenameUserRow(SheetCursor* cursor, BYTE section, WORD row, const char* name, WORD* newRow,
                        UndoLog* undoLog) {
    constexpr SHORT kRenameLine = 1334;
    if (newRow) *newRow = row;
    if (!cursor || !IsNamedRowSection(section)) return ReportError(kErrNoTarget, nullptr, kRenameLine);
    const WORD sheet = cursor->sheet;
    if (SeekSheetCell(cursor, sheet, section, row, kNoCell) != 0) return ReportError(kErrNoSuchRow, nullptr, kRenameLine);
    const WORD entry = cursor->rowRef->id;
    DocumentRecord* document = DocumentOfBlock(cursor->store);
    // The old text is fetched before any name changes, for the undo entry.
    char old[kMaxNameLength + 1] = "";
    GetUserNameText(document, row, old, sizeof old);
    std::string text = TrimmedName(name);
    if (text.empty()) text = "Row_" + std::to_string(entry);
    if (ErrorCode e = CheckNameText(text.c_str())) return ReportError(e, nullptr, kRenameLine);
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    NameId id = kNoName;
    ErrorCode e = 0;
    if (FindUserName(document, text.c_str(), &id) == 0) {
        if (id == row) {
            e = RenameUserName(document, id, text.c_str(), nullptr);  // its case only
        } else if (ValueOfNameId(cursor->sectionRef, id) != kNoId) {
            ReportNameError(kErrNameInUse, text.c_str(), kRenameLine);
            return kErrRowExists;
        }
    } else {
        e = DefineUserName(document, text.c_str(), &id, nullptr);
    }
    if (!e && id != row) {
        e = RemoveNameFromList(cursor->sectionRef, row, entry, nullptr);
        // If the new name cannot be listed, the old one is put back so that the row is not left
        // without a name.
        if (!e && (e = AddNameToList(cursor->sectionRef, id, entry, nullptr)) != 0)
            AddNameToList(cursor->sectionRef, row, entry, nullptr);
        UnlockCursorLevels(cursor, kLevelsBelowSection);
        if (!e) e = RetargetRowReferences(cursor->store, sheet, section, row, id, log);
    }
    if (!e) {
        std::vector<BYTE> bytes(sizeof(CellRef) + std::strlen(old) + 1);
        // Carries the new id, since that is the row's number when the replay looks for it.
        CellRef at{sheet, id, section, kNoCell};
        std::memcpy(bytes.data(), &at, sizeof at);
        std::memcpy(bytes.data() + sizeof at, old, std::strlen(old) + 1);
        e = AppendModelUndo(undoLog, kUndoRowRenamed, bytes.data(), static_cast<WORD>(bytes.size()));
    }
    if (e) {
        RollBackToMark(log, mark, cursor);
        return ReportError(e, nullptr, kRenameLine);
    }
    if (newRow) *newRow = id;
    e = SeekSheetCell(cursor, sheet, section, id, kNoCell);
    NotifyCellChange(kChangeSectionOperation, cursor, 0);
    NotifyCellChange(kChangeCell, cursor, 0);
    return e;
}

// Makes sure that sheet 0 has rows 5, 16 and 17 in its single-row section, and gives the ones it
// adds their default contents. A failure at one row does not keep the others from being tried. The
// caller gets kErrDocumentRowMissing whatever the first error was, and no log is used.
ErrorCode AddMissingDocumentRows(BlockRef* store) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode first = 0;
    for (WORD row : {5, 16, 17}) {
        ErrorCode e = SeekSheetCell(&c, 0, kSectionSingleRows, row, kNoCell);
        if (e == 0) continue;
        WORD position, entry;
        const WORD type = LocateRowBlock(nullptr, kSectionSingleRows, row, &position, &entry);
        e = SeekSheet(&c, 0);
        if (!e) e = InsertRows(&c, kSectionSingleRows, type, position, entry, nullptr, nullptr);
        if (!e) e = SetRowDefaults(&c, kNoPreviousRowType, nullptr);
        if (e && !first) first = e;
    }
    ReleaseSheetCursor(&c);
    return first ? ReportError(kErrDocumentRowMissing, nullptr, 720) : 0;
}

namespace {
// The engine's default formulas of a row type, for the sheet schema.
ErrorCode LoadDefaultsResource(SheetCursor* cursor, BYTE section, WORD row, WORD resourceId, WORD skipCount,
                               BlockRef*) {
    // The resource is named by number, and MAKEINTRESOURCEA puts the number into the pointer form
    // that resource names have.
    return LoadRowDefaults(cursor, section, row, MAKEINTRESOURCEA(resourceId), skipCount, nullptr);
}
const RowDefaultsServices kRowDefaults = {LoadDefaultsResource};
}  // namespace

// An undo kind and its replay are joined only here, so a new kind of entry needs a line of its own
// in this list.
void RegisterSheetStructure() {
    RegisterRowDefaultsServices(&kRowDefaults);
    SetUndoEntryHandler(kUndoCreated, ReplayCreated);
    SetUndoEntryHandler(kUndoRowDeleted, ReplayRowDeleted);
    SetUndoEntryHandler(kUndoRowTypeChanged, ReplayRowType);
    SetUndoEntryHandler(kUndoRowFlagBytes, ReplayFlagBytes);
    SetUndoEntryHandler(kUndoRowRenamed, ReplayRenamed);
    SetUndoEntryHandler(kUndoBlockDeleted, ReplayBlockDeleted);
    SetUndoEntryHandler(kUndoRowRanges, ReplayRowRanges);
    SetUndoEntryHandler(kUndoBlockCreated, ReplayBlockCreated);
}

