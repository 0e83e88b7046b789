/*
 * Builds instances of a master in a destination store and keeps the word list that ties each
 * master sheet to its copy. InstantiateMaster walks the master's tree: CopyPre copies a sheet
 * through the filter table and enters it in the root's record, and CopyPost then points member
 * rows at the copies. Both share one Instantiation, whose holder cursor stays on the root while
 * the others move. A lone shape becomes the root itself, while several members get a new group.
 * The steps are logged, in a temporary log if need be, so that a failure can roll back to a mark.
 */
#include "model/masters/master_instances.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/recalc_loop.h"
#include "sheet/cell_parts.h"
#include "model/masters/carry_page_cells.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/structure/localize_rows.h"
#include "model/masters/master_replay.h"
#include "model/masters/master_services.h"
#include "model/structure/model_undo.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 949;
constexpr WORD kNoIdWord = 0xFFFF;
constexpr WORD kLayerRowType = 167;
constexpr WORD kStateCopyBit = 0x0002;
constexpr WORD kNameListBlockType = 201;
// The formula of an empty string: what an instance's layer cell starts with.
constexpr BYTE kEmptyStringFormula[4] = {0x60, 0x00, 0x00, 0xFE};

#pragma pack(push, 1)
// instanceSheet is the id the entry held when it was cleared, and masterSheet is its index. The
// undo uses the first twice: to find the record and as the value to write back.
struct MapCleared {
    WORD instanceSheet;
    WORD masterSheet;
};
#pragma pack(pop)


// User and Prop sections of an instance list the master's names but follow it.
WORD FollowMasterSection(BlockRef* copy, const TypeCallbackRecord*) {
    // Zeroes the section's leading word, the same one that ClearUserPropLocalFlags resets, and
    // leaves the rest of the copied block alone. A block too short for the word is not touched.
    if (copy->address && copy->size >= 2) std::memset(copy->address, 0, 2);
    return 0;
}

// An entry covers a range of block types, both ends included. A null callback lets the block be
// copied, and NoCopyCallback() holds it back.
#define KEEP(a, b) {a, b, nullptr, nullptr}
#define DROP(a, b) {a, b, NoCopyCallback(), nullptr}
// Order matters: the exceptions inside 130 to 183 stand before the DROP of that whole range. Type
// 155 meets its KEEP first, while 152 is covered by nothing but the range and is left out. The
// 0xFFFF entry ends the table.
const TypeCallbackRecord kFilter[] = {
    KEEP(104, 104), KEEP(108, 108), KEEP(101, 101),
    {103, 103, FollowMasterSection, nullptr}, {109, 109, FollowMasterSection, nullptr},
    KEEP(105, 107),
    DROP(100, 100), DROP(102, 102), DROP(110, 113),
    KEEP(154, 155), KEEP(157, 157), KEEP(137, 145), KEEP(165, 167), KEEP(131, 132), KEEP(136, 136),
    KEEP(148, 151), KEEP(159, 159), KEEP(130, 130),
    DROP(130, 183),
    DROP(14, 14), DROP(44, 44), DROP(12, 13), DROP(52, 52), DROP(16, 18),
    KEEP(201, 201),
    {0xFFFF, 0xFFFF, nullptr, nullptr},
};
#undef KEEP
#undef DROP

// Removes every cell part of the cursor's row: the row keeps its values,
// its formulas stay inherited.
ErrorCode DropRowParts(SheetCursor* c) {
    // Each turn removes the part at the head of the area, so the area shrinks until too little is
    // left for a header. The row is sought again after each removal because the write was done on
    // a cell.
    const WORD row = c->row;
    const BYTE section = c->section;
    for (;;) {
        DWORD length = 0;
        const BYTE* area = RowPartArea(c->rowRef, &length);
        if (!area || length < kPartHeaderSize) return 0;
        CellPartHeader h;
        std::memcpy(&h, area, sizeof h);
        // A length below the header size or beyond the area means damaged data, and the loop stops
        // before acting on it.
        if (h.length < kPartHeaderSize || h.length > length) return kErrBadDisk;
        ErrorCode e = SeekSheetCell(c, c->sheet, section, row, h.cell);
        if (!e) e = WriteCellPart(c, h.part, nullptr, 0, 1, nullptr);
        if (e) return e;
        if ((e = SeekSheetCell(c, c->sheet, section, row, kNoCell)) != 0) return e;
    }
}

// What the block copy leaves for the sheet's own walk: parts of the copied
// rows, the layer cell's empty formula, text sections of a single row and
// the name lists outside User and Prop.
ErrorCode FinishInstanceCopy(SheetCursor* c) {
    const WORD sheet = c->sheet;
    for (;;) {
        BlockRef* list = nullptr;
        ErrorCode e = OpenBlockByType(c->sheetRef, &list, kNameListBlockType, 0);
        if (e == kErrNoElement) break;
        if (!e) e = DeleteBlock(list);
        if (list) ReleaseBlock(&list, nullptr, 0);
        if (e) return e;
    }
    // The section ids are collected first because the loop below deletes sections, which would
    // upset the stepping.
    std::vector<BYTE> sections;
    UnlockCursorLevels(c, kLevelsBelowSheet);
    for (ErrorCode e = StepSection(c, kStepFirst); !e; e = StepSection(c, kStepNext)) sections.push_back(c->section);
    for (BYTE s : sections) {
        ErrorCode e = SeekSheetCell(c, sheet, s, kNoRow, kNoCell);
        if (e) return e;
        if (s >= kSectionChar && s <= kSectionTabs && CountRows(c) <= 1) {
            // The reference is taken out of the cursor so that unlocking the levels does not
            // release it. The block can then be deleted through it, and this function has to
            // release it.
            BlockRef* block = c->sectionRef;
            c->sectionRef = nullptr;
            UnlockCursorLevels(c, kLevelsBelowSheet);
            e = DeleteBlock(block);
            ReleaseBlock(&block, nullptr, 0);
            if (e) return e;
            // The record's count has to follow the deletion. The test keeps it from wrapping below
            // 0.
            if (SheetRecord* r = WritableSheetRecord(c); r && r->sectionCount) --r->sectionCount;
            continue;
        }
        if (IsNamedRowSection(s)) continue;
        std::vector<WORD> rows;
        for (e = StepRow(c, kStepFirst); !e; e = StepRow(c, kStepNext)) rows.push_back(c->row);
        for (WORD row : rows) {
            if ((e = SeekSheetCell(c, sheet, s, row, kNoCell)) != 0) return e;
            const WORD type = c->rowType;
            if ((e = DropRowParts(c)) != 0) return e;
            // The type was read before the parts were dropped, and the empty formula is written
            // after that, as it would otherwise be removed with them.
            if (type == kLayerRowType) {
                e = SeekSheetCell(c, sheet, s, row, 0);
                if (!e) e = WriteCellPart(c, kPartFormula, kEmptyStringFormula, sizeof kEmptyStringFormula, 1, nullptr);
                if (e) return e;
            }
        }
    }
    UnlockCursorLevels(c, kLevelsBelowSheet);
    return SeekSheet(c, sheet);
}

// A fresh copy's record still carries the words of the master sheet; here they become those of an
// instance. With the styles at 0xFFFF the instance has none of its own and leaves them to the
// master.
void InitInstanceSheetRecord(SheetRecord* r, WORD parent, WORD root, WORD masterId, WORD masterSheet) {
    r->parent = parent;
    r->refHolder = root;
    r->masterId = masterId;
    r->masterSheet = masterSheet;
    r->state = static_cast<WORD>(r->state & ~kStateCopyBit);
    r->lineStyle = r->fillStyle = r->textStyle = kNoIdWord;
}

ErrorCode OpenRecordOf(SheetCursor* c, BlockRef** out) {
    *out = nullptr;
    return OpenBlockByType(c->sheetRef, out, kReferenceRecordType, 0);
}

}  // namespace

// Leaves *out untouched on failure, so a default set by the caller survives. A value that cannot
// be turned into a number gives kErrNotSupportedForRow, and the value record is freed in either
// case.
ErrorCode ReadCellNumber(SheetCursor* c, BYTE section, WORD row, BYTE cell, double* out) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = ReadCellValue(c, section, row, cell, &v);
    if (!e && !ValueToNumber(&v, false)) e = kErrNotSupportedForRow;
    if (!e) *out = v.number;
    FreeValue(&v);
    return e;
}

namespace {

WORD UndoMapCleared(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    MapCleared u;
    if (!ReadModelEntry(log, pair, &c, &u)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = SeekSheetWithRefs(c, u.instanceSheet);
    if (!e && !IsBoundRef(c->referenceRef)) e = kErrNullRef;
    if (!e) e = SetWordListEntry(c->referenceRef, u.masterSheet, u.instanceSheet);
    UnlockCursorLevels(c, kLevelsAll);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// The state of one instantiation.
struct Instantiation {
    SheetCursor* source;
    BlockRef* store;          // the destination store
    WORD masterId;
    bool groupRoot;           // several members: a new group is the root
    // Stays 0xFFFF until the root exists. CopyPre takes that as the sign that its copy is the
    // first and becomes the root; with groupRoot the new group has filled it in before the walk.
    WORD root = kNoIdWord;
    SheetCursor holder;       // on the root, holding its record
    BlockRef* record = nullptr;
    // Kept in the order of copying, so front() is the lone shape when there is no group.
    std::vector<std::pair<WORD, WORD>> copies;  // master sheet, instance sheet
    UndoLog* log;
};

// Sheet 0 of the master is not copied, so it maps to the group made in its place or, for a lone
// shape, to nothing. With copies (1, 40) and (2, 41), sheet 2 gives 41 and sheet 7 gives 0xFFFF.
WORD Mapped(Instantiation* t, WORD masterSheet) {
    if (masterSheet == 0) return t->groupRoot ? t->root : kNoIdWord;
    for (auto [m, i] : t->copies)
        if (m == masterSheet) return i;
    return kNoIdWord;
}

// Leaves the record open in t->record for the entries the walk adds; InstantiateMaster releases
// it. A null master skips the size, which InstantiateMaster then sets for a group if it can.
ErrorCode OpenRootRecord(Instantiation* t, const SheetCursor* master) {
    SheetCursor* h = &t->holder;
    ErrorCode e = SeekSheet(h, t->root);
    if (!e) e = CreateInstanceRecord(h);
    if (!e) e = OpenRecordOf(h, &t->record);
    if (!e && master) {
        SheetCursor m;
        InitSheetCursor(&m, master->store, 0);
        e = SeekSheet(&m, master->sheet);
        if (!e) e = StoreInstanceSize(&m, t->record);
        ReleaseSheetCursor(&m);
    }
    if (!e) {
        SheetRecord* r = WritableSheetRecord(h);
        if (!r) return kErrNullRef;
        r->refHolder = t->root;
    }
    return e;
}

// A missing or empty name is not an error and leaves the copy without one.
ErrorCode CopyInstanceName(BlockRef* from, WORD fromSheet, BlockRef* to, WORD toSheet, UndoLog* log) {
    char name[kUniqueSheetNameSize] = "";
    if (!ReadStoredSheetName(from, fromSheet, false, name, sizeof name) || !name[0]) return 0;
    return SetSheetName(to, toSheet, name, log);
}

// Copies the master sheet the cursor stands on into the destination store;
// *out the copy's id.
ErrorCode CopySheetInto(SheetCursor* m, BlockRef* store, WORD parent, WORD root, WORD masterId, UndoLog* log,
                        WORD* out) {
    const TypeDescriptor* d = GetTypeDescriptor(store->type);
    const bool ordered = d && d->storageKind == kKindOrderedContainer;
    BlockRef* copy = nullptr;
    ErrorCode e = CopyBlock(store, &copy, m->sheetRef, kNoId, ordered ? kAtEnd : kNoIndex, InstanceCopyFilter());
    if (e) return e == 1 ? kErrNullRef : e;
    const WORD id = copy->id;
    ReleaseBlock(&copy, nullptr, 0);
    *out = id;
    // Logged as soon as the copy exists, ahead of the steps that can still fail, so that a
    // rollback to the caller's mark covers the new sheet.
    const CellRef created{id, kNoRow, kNoSection, kNoCell};
    e = AppendModelUndo(log, kUndoCreated, &created, sizeof created);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!e) e = SeekSheet(&c, id);
    if (!e) e = FinishInstanceCopy(&c);
    SheetRecord* r = e ? nullptr : WritableSheetRecord(&c);
    if (!e && !r) e = kErrNullRef;
    if (!e) {
        // With no root yet the copy names itself as the root. That is the case of a lone shape:
        // copy 40 gets refHolder 40.
        InitInstanceSheetRecord(r, parent, root == kNoIdWord ? id : root, masterId, m->sheet);
        e = DropSheetCache(&c);
    }
    if (!e) e = CopyLayerMembership(m, &c, nullptr);
    if (!e) NotifyChange(kChangeCell, store, c.sheetType, id, 0);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode CopyPre(SheetCursor* c, void* context) {
    auto* t = static_cast<Instantiation*>(context);
    if (c->sheet == 0) return 0;
    const SheetRecord* own = CursorSheetRecord(c);
    if (!own) return kErrNullRef;
    WORD id = kNoIdWord;
    const bool first = t->root == kNoIdWord;
    // A parent is copied before its members, so Mapped already knows it. For a lone shape the
    // parent is sheet 0, which comes out as 0xFFFF at this point.
    ErrorCode e = CopySheetInto(c, t->store, Mapped(t, own->parent), t->root, t->masterId, t->log, &id);
    if (e) {
        if (id != kNoIdWord && t->root == kNoIdWord) t->root = id;
        return e;
    }
    t->copies.emplace_back(c->sheet, id);
    if (first) {
        t->root = id;
        if ((e = OpenRootRecord(t, c)) != 0) return e;
    }
    return SetWordListEntry(t->record, c->sheet, id);
}

// Member rows of a copied page or group name the copies; each member takes
// its master's name.
ErrorCode CopyPost(SheetCursor* c, void* context) {
    // By now the members of this sheet have their copies, which is why their ids can be translated
    // here and not in CopyPre. Sheet 0 of a lone shape's master has no copy, so there is nothing
    // to do for it.
    auto* t = static_cast<Instantiation*>(context);
    const WORD copy = Mapped(t, c->sheet);
    if (copy == kNoIdWord) return 0;
    SheetCursor d;
    InitSheetCursor(&d, t->store, 0);
    ErrorCode e = SeekSheetCell(&d, copy, kSectionMembers, kNoRow, kNoCell);
    if (e) {
        ReleaseSheetCursor(&d);
        return e == kErrNoElement ? 0 : e;
    }
    std::vector<std::pair<WORD, WORD>> named;
    for (e = StepRow(&d, kStepFirst); !e; e = StepRow(&d, kStepNext)) {
        if (d.rowType != kMemberRowType || d.rowRef->size < 2) continue;
        WORD member;
        std::memcpy(&member, d.rowRef->address, sizeof member);
        const WORD to = Mapped(t, member);
        // Overwrites the id in the row itself. A member without a copy becomes 0xFFFF, so the row
        // does not go on naming a sheet of the master's store.
        std::memcpy(d.rowRef->address, &to, sizeof to);
        if (to != kNoIdWord) named.emplace_back(member, to);
    }
    ReleaseSheetCursor(&d);
    e = 0;
    for (auto [from, to] : named)
        if (!e) e = CopyInstanceName(c->store, from, t->store, to, t->log);
    return e;
}

struct MemberCount {
    // Guides count here too. One shape with one guide gives 2 and so a group, while a master of
    // guides alone has no shapes and is refused as empty.
    int all = 0;
    int shapes = 0;  // other than guides
};

MemberCount CountMasterMembers(SheetCursor* source) {
    MemberCount n;
    // Two cursors are needed: m steps through the member rows while s looks up the sheet of each
    // member. A row whose sheet cannot be found is not counted.
    SheetCursor m, s;
    InitSheetCursor(&m, source->store, 0);
    InitSheetCursor(&s, source->store, 0);
    if (SeekSheetCell(&m, 0, kSectionMembers, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(&m, kStepFirst); !e; e = StepRow(&m, kStepNext)) {
            if (m.rowType != kMemberRowType || m.rowRef->size < 2) continue;
            WORD member;
            std::memcpy(&member, m.rowRef->address, sizeof member);
            if (SeekSheet(&s, member) != 0) continue;
            ++n.all;
            if (s.sheetType != kSheetGuide) ++n.shapes;
        }
    ReleaseSheetCursor(&s);
    ReleaseSheetCursor(&m);
    return n;
}

}  // namespace

SheetRecord* WritableSheetRecord(SheetCursor* c) {
    return c && IsBoundRef(c->sheetRef) && c->sheetRef->size >= sizeof(SheetRecord)
               ? reinterpret_cast<SheetRecord*>(c->sheetRef->address)
               : nullptr;
}

// Index 0 gives 0 without a look at the list, and a null list hands the index back unchanged. An
// index past the end gives 0xFFFF, as index 5 does in a list of 3.
WORD GetWordElement(BlockRef* list, WORD index) {
    if (!list || index == 0) return index;
    if (index >= GetElementCount(list)) return kNoIdWord;
    WORD v = kNoIdWord;
    ReadElements(list, &v, index, 1);
    return v;
}

// Grows the list to fit the index and fills the gap with 0xFFFF. Index 0xFFFF is refused because
// it stands for no sheet. The new count is worked out as a DWORD so that the addition cannot wrap
// in a WORD.
ErrorCode SetWordListEntry(BlockRef* list, WORD index, WORD value) {
    if (!list || index == kNoIdWord) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const DWORD n = GetElementCount(list);
    if (index >= n) {
        if (ErrorCode e = SetElementCount(list, DWORD(index) + 1)) return e;
        const WORD none = kNoIdWord;
        for (DWORD i = n; i < index; ++i) WriteElements(list, &none, static_cast<WORD>(i), 1);
    }
    return WriteElements(list, &value, index, 1);
}

// The list keeps its length, so the indexes of the other entries still hold. An index past the end
// is an error here, where SetWordListEntry would grow the list.
ErrorCode ClearWordListEntry(BlockRef* list, WORD index) {
    if (!list || index >= GetElementCount(list)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD none = kNoIdWord;
    return WriteElements(list, &none, index, 1);
}

// Sheet 0 is answered from the record's header, since GetWordElement would just give 0 back for
// it.
WORD MapMasterSheetId(BlockRef* record, WORD masterSheet) {
    if (masterSheet == 0) {
        InstanceRecordHeader h;
        return ReadInstanceHeader(record, &h) ? h.root : kNoIdWord;
    }
    return record ? GetWordElement(record, masterSheet) : kNoIdWord;
}

// Without a store, a root or a record the id comes back unchanged, as there is nothing to map it
// by. With a record, a sheet past the end of the list gives 0xFFFF, so a caller has to expect both
// outcomes.
WORD MapSheetOfInstance(BlockRef* store, WORD instanceRoot, WORD masterSheet) {
    if (!store || instanceRoot == kNoIdWord) return masterSheet;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD out = masterSheet;
    if (SeekSheetWithRefs(&c, instanceRoot) == 0 && IsBoundRef(c.referenceRef))
        out = GetWordElement(c.referenceRef, masterSheet);
    ReleaseSheetCursor(&c);
    return out;
}

const TypeCallbackRecord* InstanceCopyFilter() { return kFilter; }

bool ReadInstanceHeader(BlockRef* record, InstanceRecordHeader* out) {
    if (!record || !record->address || record->size < sizeof *out) return false;
    std::memcpy(out, record->address, sizeof *out);
    return true;
}

bool WriteInstanceHeader(BlockRef* record, const InstanceRecordHeader& header) {
    if (!record || !record->address || record->size < sizeof header) return false;
    std::memcpy(record->address, &header, sizeof header);
    // The header was written straight into the block's memory, so the block has to be marked as
    // changed here.
    SetBlockFlags(record, kFlagModified);
    return true;
}

ErrorCode CreateInstanceRecord(SheetCursor* cursor) {
    if (!cursor || !IsBoundRef(cursor->sheetRef)) return ReportError(kErrNullRef, nullptr, 4166);
    BlockRef* record = nullptr;
    ErrorCode e = CreateBlock(cursor->sheetRef, &record, kReferenceRecordType, kNoId, kNoIndex);
    if (e) return ReportError(e, nullptr, 4166);
    const InstanceRecordHeader h{cursor->sheet, 0.0, 0.0, 1.0, 1.0};
    if (!WriteInstanceHeader(record, h)) e = kErrNullRef;
    ReleaseBlock(&record, nullptr, 0);
    return e ? ReportError(e, nullptr, 4166) : 0;
}

ErrorCode StoreInstanceSize(SheetCursor* cursor, BlockRef* record) {
    InstanceRecordHeader h;
    if (!cursor || !ReadInstanceHeader(record, &h)) return ReportError(kErrNullRef, nullptr, 1491);
    // Both numbers are read before the header is written, so a failed read leaves the size in the
    // record as it was.
    double width = 1, height = 1;
    ErrorCode e = ReadCellNumber(cursor, kSectionSingleRows, kTransformRow, kCellWidth, &width);
    if (!e) e = ReadCellNumber(cursor, kSectionSingleRows, kTransformRow, kCellHeight, &height);
    if (e) return ReportError(e, nullptr, 1491);
    h.refWidth = width;
    h.refHeight = height;
    WriteInstanceHeader(record, h);
    return 0;
}

ErrorCode ClearInstanceMapEntry(SheetCursor* cursor, WORD instanceSheet, WORD masterSheet, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNullRef, nullptr, 1482);
    // The cursor is borrowed: its address is kept here and sought again at the end, after a
    // failure too.
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    UnlockCursorLevels(cursor, kLevelsAll);
    ErrorCode e = SeekSheetWithRefs(cursor, instanceSheet);
    if (!e && !IsBoundRef(cursor->referenceRef)) e = kErrNullRef;
    // Checked before the undo entry is written, so that a clear which cannot happen leaves no
    // entry behind.
    if (!e && masterSheet >= GetElementCount(cursor->referenceRef)) e = kErrNullRef;
    if (!e) {
        const MapCleared u{GetWordElement(cursor->referenceRef, masterSheet), masterSheet};
        e = AppendModelUndo(undoLog, kUndoInstanceMapCleared, &u, sizeof u);
    }
    if (!e) e = ClearWordListEntry(cursor->referenceRef, masterSheet);
    UnlockCursorLevels(cursor, kLevelsAll);
    SeekCellAddress(cursor, &saved);
    return e ? ReportError(e, nullptr, 1482) : 0;
}

// A source without the section leaves the destination as it is and counts as success. Otherwise
// the old section goes first, so that the copy does not become a second one of the same type.
ErrorCode ReplaceSectionWithCopy(BlockRef* sourceSheet, BlockRef* destinationSheet, WORD sectionType) {
    BlockRef* from = nullptr;
    ErrorCode e = OpenBlockByType(sourceSheet, &from, sectionType, 0);
    if (e == kErrNoElement) return 0;
    BlockRef* old = nullptr;
    if (!e && OpenBlockByType(destinationSheet, &old, sectionType, 0) == 0) e = DeleteBlock(old);
    if (old) ReleaseBlock(&old, nullptr, 0);
    BlockRef* copy = nullptr;
    if (!e) e = CopyBlock(destinationSheet, &copy, from, kNoId, kNoIndex, nullptr);
    if (copy) ReleaseBlock(&copy, nullptr, 0);
    if (from) ReleaseBlock(&from, nullptr, 0);
    return e ? ReportError(e, nullptr, 1971) : 0;
}

ErrorCode CreateInstanceGroup(BlockRef* store, WORD* outSheet, SheetCursor* source, UndoLog* undoLog) {
    SheetCursor g;
    InitSheetCursor(&g, store, 0);
    ErrorCode e = CreateSheet(&g, kSheetGroup, undoLog);
    const WORD id = e ? kNoIdWord : g.sheet;
    if (!e) e = SetXFormCells(&g, id, 0, 0, 1, 1, 0.5, 0.5, 0);
    if (!e) e = SeekSheet(&g, id);
    if (!e) e = ReplaceSectionWithCopy(source->sheetRef, g.sheetRef, 101);
    // Without a log there is no rollback to take the group away, so it is deleted here. With one,
    // that is left to the caller, which rolls back to its mark.
    if (e && id != kNoIdWord && !undoLog) DeleteSheet(&g, id, nullptr);
    ReleaseSheetCursor(&g);
    if (e) return ReportError(e, nullptr, 2039);
    *outSheet = id;
    return 0;
}

ErrorCode InstantiateMaster(SheetCursor* source, SheetCursor* destination, WORD position, bool localize,
                            UndoLog* undoLog) {
    if (!source || !destination || !IsBoundRef(source->store) || !IsBoundRef(destination->sheetRef))
        return ReportError(kErrNoTarget, nullptr, kLine);
    const MemberCount n = CountMasterMembers(source);
    if (n.shapes == 0) return ReportError(kErrMasterEmpty, nullptr, kLine);
    // Recalculation is switched on for the whole build if it was off, and switched off again at
    // the end, on failure as well.
    const bool wasOff = IsRecalcOff() != 0;
    if (wasOff) SetRecalcOff(0);
    // Stands in when the caller passes no log, so that a failure further down can still be rolled
    // back.
    UndoLog temporary;
    Instantiation t{source, destination->store, source->store->id, n.all > 1};
    t.log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(t.log);
    InitSheetCursor(&t.holder, t.store, 0);
    const WORD target = destination->sheet;
    ErrorCode e = SeekSheet(source, 0);
    if (!e && t.groupRoot) {
        e = CreateInstanceGroup(t.store, &t.root, source, t.log);
        if (!e) e = OpenRootRecord(&t, nullptr);
        if (!e) {
            SheetRecord* r = WritableSheetRecord(&t.holder);
            InitInstanceSheetRecord(r, kNoIdWord, t.root, t.masterId, 0);
            e = SetWordListEntry(t.record, 0, t.root);
        }
        // A sheet 0 with a size gives it; else the record keeps 1 x 1.
        if (!e && SeekSheetCell(source, 0, kSectionSingleRows, kTransformRow, kNoCell) == 0)
            e = StoreInstanceSize(source, t.record);
        if (!e) e = SeekSheet(source, 0);
    }
    if (!e) e = ForEachSheetInTree(source, 0, CopyPre, CopyPost, &t);
    if (t.record) ReleaseBlock(&t.record, nullptr, 0);
    ReleaseSheetCursor(&t.holder);
    SheetCursor root;
    InitSheetCursor(&root, t.store, 0);
    if (!e && t.root == kNoIdWord) e = kErrMasterEmpty;
    if (!e) e = SeekSheet(destination, target);
    if (!e) e = SeekSheet(&root, t.root);
    if (!e) e = AddGroupMember(destination, &root, position, t.log);
    // copies cannot be empty here: without a group, a walk that ended well and set a root has also
    // added that root's pair.
    if (!e && !t.groupRoot && (e = SeekSheet(source, t.copies.front().first)) == 0)
        e = CopyLayerMembership(source, &root, t.log);
    // CopyPost names the members of a copied sheet, and the root is not one of them. Its name is
    // copied here, from the master's sheet 0 for a group and from the shape itself for a lone
    // root.
    if (!e) e = t.groupRoot ? CopyInstanceName(source->store, 0, t.store, t.root, t.log)
                            : CopyInstanceName(source->store, t.copies.front().first, t.store, t.root, t.log);
    if (!e && t.groupRoot) e = SeekSheet(&root, t.root);
    if (!e && t.groupRoot) e = RefitInstanceGroup(&root, t.log);
    if (!e) e = SeekSheet(source, 0);
    if (!e) e = SeekSheet(&root, t.root);
    if (!e) e = CarryFormulas(source, &root, t.root, t.log);
    if (!e && localize) e = LocalizeSheetTree(&root, t.root, t.log);
    ReleaseSheetCursor(&root);
    if (e) {
        // Goes back only as far as the mark, so earlier entries in the caller's log stay. After a
        // failure destination is released; after success it stands on the new root.
        RollBackToMark(t.log, mark, destination);
        ReleaseSheetCursor(destination);
    } else {
        e = SeekSheet(destination, t.root);
    }
    if (wasOff) SetRecalcOff(1);
    return e ? ReportError(e, nullptr, kLine) : 0;
}

ErrorCode CopyMemberSheet(SheetCursor* masterSheet, SheetCursor* group, WORD position, WORD parent,
                          UndoLog* undoLog) {
    if (!masterSheet || !group || !IsBoundRef(group->sheetRef)) return ReportError(kErrNullRef, nullptr, 1921);
    const SheetRecord* g = CursorSheetRecord(group);
    if (!g) return ReportError(kErrNullRef, nullptr, 1921);
    // Taken by value now, because the group cursor is moved to the copy further down.
    const WORD root = g->refHolder, masterId = g->masterId, groupId = group->sheet;
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    WORD id = kNoIdWord;
    // The group takes the copy as a member (which names its parent), and the
    // copy keeps the master sheet's layers.
    (void)parent;
    ErrorCode e = CopySheetInto(masterSheet, group->store, kNoIdWord, root, masterId, log, &id);
    if (!e) e = AddSheetToGroup(group->store, groupId, id, position, log);
    if (!e && (e = SeekSheet(group, id)) == 0) e = CopyLayerMembership(masterSheet, group, log);
    if (!e) {
        // The instance map of the root names the copy.
        SheetCursor r;
        InitSheetCursor(&r, group->store, 0);
        // The map is kept in the record of the instance root, which need not be this group, as a
        // group can itself be a member.
        e = SeekSheetWithRefs(&r, root);
        if (!e && !IsBoundRef(r.referenceRef)) e = kErrNullRef;
        if (!e) e = SetWordListEntry(r.referenceRef, masterSheet->sheet, id);
        ReleaseSheetCursor(&r);
    }
    // On success the caller's cursor ends on the new copy and no longer on the group it came in
    // with.
    if (!e) e = SeekSheet(group, id);
    if (e) {
        RollBackToMark(log, mark, group);
        return ReportError(e, nullptr, 1921);
    }
    return 0;
}

ErrorCode LocalizeSheetTree(SheetCursor* cursor, WORD sheet, UndoLog* undoLog) {
    struct Ctx {
        UndoLog* log;
    } ctx{undoLog};
    ErrorCode e = ForEachSheetInTree(
        cursor, sheet, nullptr,
        [](SheetCursor* c, void* context) -> ErrorCode {
            // Runs in the second callback slot, so the members of a group are localized before the
            // group itself. The lambda captures nothing, which is why the log comes in through the
            // context.
            return RunSheetOperation(c, kLocalizeForFormula, static_cast<Ctx*>(context)->log);
        },
        &ctx);
    return e ? ReportError(e, nullptr, 696) : 0;
}

ErrorCode ClearUserPropLocalFlags(BlockRef* store, UndoLog* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    std::vector<WORD> sheets;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(store, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        if (IsSheetBlockType(child->type)) sheets.push_back(child->id);
    if (child) ReleaseBlock(&child, nullptr, 0);
    ErrorCode e = 0;
    for (WORD sheet : sheets)
        for (BYTE s : {kSectionUser, kSectionProp}) {
            if (e || SeekSheetCell(&c, sheet, s, kNoRow, kNoCell) != 0 || c.sectionRef->size < 2) continue;
            WORD word;
            std::memcpy(&word, c.sectionRef->address, sizeof word);
            // A word of 0 is already clear, so the section adds no undo entry and is not marked as
            // changed.
            if (!word) continue;
            // Carries the old word together with the address of its section, so that the log holds
            // the exact value from before the clear.
            struct {
                CellRef at;
                WORD word;
            } __attribute__((packed)) state{CellRef{sheet, kNoRow, s, kNoCell}, word};
            e = AppendModelUndo(undoLog, kUndoListSectionState, &state, sizeof state);
            if (!e) {
                std::memset(c.sectionRef->address, 0, 2);
                SetBlockFlags(c.sectionRef, kFlagModified);
            }
        }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, 3907) : 0;
}

void RegisterMasterInstances() { SetUndoEntryHandler(kUndoInstanceMapCleared, UndoMapCleared); }
