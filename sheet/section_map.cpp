/*
 * Translates between the numbers that formulas and cursors use (section id, row, cell) and the way
 * blocks are found in the store (block type, position, entry id). Two constant tables carry the
 * rules: SectionTypeTable leads from a block type to its sections and row types, kSections from a
 * section id to its block type and name. LocateRowBlock goes downward and gives a cursor what it
 * needs to open a row; CellRefOfBlock goes upward by climbing a block's parents. User and Prop
 * rows take a detour through the section's name list, because their row number is a NameId and not
 * a position.
 */
#include "sheet/section_map.h"

#include <array>
#include <iterator>

#include "core/names/name_lists.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

constexpr WORD kScratchRows[] = {158};
constexpr WORD kMembersRows[] = {131};
constexpr WORD kFieldsRows[] = {161};
constexpr WORD kUserRows[] = {180};
// The index is the row number: row 1 is type 155, row 14 is type 159. The closing 0xFFFF is needed
// because ListRowType repeats the last entry for higher numbers; without it row 25 would come out
// as type 183.
constexpr WORD kSingleRows[] = {0xFFFF, 155, 133, 134, 157, 132, 167, 130, 147, 152,
                                146,    135, 156, 154, 159, 160, 163, 164, 183, 0xFFFF};
constexpr WORD kCharRows[] = {148};
constexpr WORD kParaRows[] = {149};
constexpr WORD kTabsRows[] = {136};
// Row 0 is 137 and each later row defaults to 138; AllowedRowType accepts further types from row 1
// on.
constexpr WORD kGeometryRows[] = {137, 138};
constexpr WORD kPropRows[] = {182};
constexpr WORD kActionsRows[] = {169};
constexpr WORD kLayersRows[] = {168};
constexpr WORD kControlsRows[] = {170};
constexpr WORD kConnectionsRows[] = {153};

constexpr WORD B = kFoundByBlockType;

// Indexed by block type minus 100, so the entries must stay in type order. Each count must equal
// the length of its list, since ListRowType reads the entry at count - 1. Type 108 alone has a
// real position base: many sections share it and are told apart by position.
const SectionTypeEntry SectionTypeTable[kLastSectionType - kFirstSectionType + 1] = {
    {kSectionScratch, 0, B, 1, 0, kScratchRows},          // 100
    {kSectionMembers, 0, B, 1, 0, kMembersRows},          // 101
    {kSectionFields, 0, B, 1, 0, kFieldsRows},            // 102
    {kSectionUser, 0, B, 1, 0, kUserRows},                // 103
    {kSectionSingleRows, 0, B, 20, 0, kSingleRows},       // 104
    {kSectionChar, 0, B, 1, 0, kCharRows},                // 105
    {kSectionPara, 0, B, 1, 0, kParaRows},                // 106
    {kSectionTabs, 0, B, 1, 0, kTabsRows},                // 107
    {kFirstGeometrySection, 0, 0, 2, 0, kGeometryRows},   // 108
    {kSectionProp, 0, B, 1, 0, kPropRows},                // 109
    {kSectionActions, 0, B, 1, 0, kActionsRows},          // 110
    {kSectionLayers, 0, B, 1, 0, kLayersRows},            // 111
    {kSectionControls, 0, B, 1, 0, kControlsRows},        // 112
    {kSectionConnections, 0, B, 1, 0, kConnectionsRows},  // 113
};

// Block type and name index of the sections found by table.
struct SectionInfo {
    BYTE section;
    WORD blockType;
    WORD nameIndex;
};
// Ids 10 to 239 are left out on purpose, which is how geometry sections are recognised. Name index
// 1 is missing for the same reason: it serves all of them together.
constexpr SectionInfo kSections[] = {
    {0, 0xFFFF, 0}, {1, 104, 0},  {2, 101, 2},  {3, 105, 3},   {4, 106, 4},   {5, 107, 5},   {6, 100, 6},
    {7, 113, 7},    {8, 102, 8},  {9, 112, 9},  {240, 110, 10}, {241, 111, 11}, {242, 103, 12}, {243, 109, 13},
};

// The position in kSections of each section id; 0xFF for the ids it does not list.
constexpr std::array<BYTE, 256> MakeSectionSlots() {
    std::array<BYTE, 256> slots{};
    // Slot 0 is a valid entry, so the ids without one need a filler that no real slot can equal.
    slots.fill(0xFF);
    for (size_t i = 0; i < std::size(kSections); ++i) slots[kSections[i].section] = static_cast<BYTE>(i);
    return slots;
}
constexpr std::array<BYTE, 256> kSectionSlots = MakeSectionSlots();

const SectionInfo* TableSection(BYTE section) {
    BYTE i = kSectionSlots[section];
    return i == 0xFF ? nullptr : &kSections[i];
}

// The row type of a row number in the section type's list.
WORD ListRowType(const SectionTypeEntry* e, WORD row) {
    if (!e || !e->rowTypeCount) return kNoRowType;
    // Clamping to the last entry lets one entry serve an unlimited number of rows; passing row
    // 0xFFFF asks for that last entry directly.
    return e->rowTypes[row < e->rowTypeCount ? row : e->rowTypeCount - 1];
}

const SectionTypeEntry* SectionTypeEntryOf(WORD blockType) {
    return IsSectionType(blockType) ? &SectionTypeTable[blockType - kFirstSectionType] : nullptr;
}

// An id without a table entry counts as geometry. Section 0 therefore needs its own entry with
// type 0xFFFF, or it would be taken for type 108.
WORD BlockTypeOfSection(BYTE section) {
    const SectionInfo* s = TableSection(section);
    return s ? s->blockType : kGeometrySectionType;
}

// How far the rows of a row type lie from their numbers.
long PlacementShift(const RowTypeDescriptor* d) {
    // The two marker values are not offsets, so they must be sorted out before the subtraction. A
    // placement of 3 with row number 0 would give a shift of 3.
    if (d && d->placement != kRowFoundByType && d->placement != kRowFoundByEntryId)
        return long(d->placement) - long(d->rowNumber);
    return 0;
}

// Works in long so that a sum below 0 or above 0xFFFF is noticed instead of wrapping round to
// another row's position.
WORD ShiftedPosition(WORD row, long shift) {
    long p = long(row) + shift;
    return (p < 0 || p > 0xFFFF) ? kNoIndex : static_cast<WORD>(p);
}

// The rows from the last of a section type's list on all have its row type
// and the same placement: read from the tables once.
struct ListTail {
    WORD from;  // 0xFFFF: the type lists no rows
    WORD rowType;
    long shift;
};

// Filled on the first call and constant afterwards. The block type must already be known to lie in
// 100 to 113, since it is used as an index unchecked. Geometry gets from = 1 and type 138, Tabs
// from = 0 and type 136.
const ListTail& ListTailOf(WORD blockType) {
    static const auto tails = [] {
        std::array<ListTail, std::size(SectionTypeTable)> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const SectionTypeEntry& e = SectionTypeTable[i];
            WORD from = e.rowTypeCount ? static_cast<WORD>(e.rowTypeCount - 1) : 0xFFFF;
            WORD type = e.rowTypeCount ? e.rowTypes[from] : kNoRowType;
            t[i] = {from, type, PlacementShift(GetRowTypeDescriptor(type))};
        }
        return t;
    }();
    return tails[blockType - kFirstSectionType];
}

}  // namespace

const SectionTypeEntry* GetSectionTypeEntry(WORD blockType) { return SectionTypeEntryOf(blockType); }

bool IsSectionFoundByType(WORD blockType) {
    const SectionTypeEntry* e = GetSectionTypeEntry(blockType);
    return !e || e->base == kFoundByBlockType;
}

WORD GetSectionBlockType(BYTE section, WORD* position, WORD* entryId) {
    if (entryId) *entryId = kNoId;
    const SectionInfo* s = TableSection(section);
    if (s) {
        if (position) *position = kNoIndex;
        return s->blockType;
    }
    // Section 12 gives position 2 under type 108.
    if (position) *position = static_cast<WORD>(section - kFirstGeometrySection);
    return kGeometrySectionType;
}

BYTE SectionIdOfBlock(WORD blockType, WORD position, WORD entryId) {
    const SectionTypeEntry* e = GetSectionTypeEntry(blockType);
    if (!e || e->base == kNotAddressable) return kNoSection;
    if (e->base == kFoundByBlockType) return e->firstSection;
    // The reverse of the subtraction in GetSectionBlockType: type 108 at position 2 gives 10 - 0 +
    // 2 = 12.
    long id = long(e->firstSection) - long(e->base) + long(position);
    if (position == kNoIndex || id < 0 || id >= kNoSection) return kNoSection;
    return static_cast<BYTE>(id);
}

WORD GetSectionNameIndex(BYTE section, WORD nameFlags) {
    const SectionInfo* s = TableSection(section);
    WORD index = s ? s->nameIndex : 1;
    // The local names follow the 14 others, so index 5 becomes 19 when both low bits are set.
    if ((nameFlags & 3) == 3) index = static_cast<WORD>(index + kSectionNameCount);
    return index;
}

// Both name forms lead to the same id: index 16 is folded to 2 and gives section 2. Index 0 is
// shared by sections 0 and 1 and so names none, while index 1 gives the first geometry section,
// whichever one the name was taken from.
BYTE GetSectionIdOfName(WORD index) {
    if (index >= 2 * kSectionNameCount) return kNoSection;
    if (index >= kSectionNameCount) index = static_cast<WORD>(index - kSectionNameCount);
    if (index == 0) return kNoSection;
    if (index == 1) return kFirstGeometrySection;
    for (const SectionInfo& s : kSections)
        if (s.section != 0 && s.nameIndex == index) return s.section;
    return kNoSection;
}

// The outputs are preset to "none", and each branch fills in just the one that applies. Single
// rows are thus found by type, named rows by entry id and the others by position.
WORD LocateRowBlock(BlockRef* section, BYTE sectionId, WORD row, WORD* position, WORD* entryId) {
    if (position) *position = kNoIndex;
    if (entryId) *entryId = kNoId;
    WORD blockType = BlockTypeOfSection(sectionId);
    const SectionTypeEntry* e = SectionTypeEntryOf(blockType);
    if (!e) return kNoRowType;
    if (blockType == kSingleRowsSectionType) return ListRowType(e, row);
    if (IsNamedRowSection(sectionId)) {
        // Without a section the id is 0, which differs from kNoId, so the row type is still
        // reported. GetRowNameId and AllowedRowType call it that way.
        WORD id = section ? ValueOfNameId(section, row) : 0;
        if (entryId) *entryId = id;
        return id == kNoId ? kNoRowType : ListRowType(e, 0xFFFF);
    }
    const ListTail& tail = ListTailOf(blockType);
    if (row >= tail.from) {
        if (position) *position = ShiftedPosition(row, tail.shift);
        return tail.rowType;
    }
    WORD rowType = ListRowType(e, row);
    if (position) *position = ShiftedPosition(row, PlacementShift(GetRowTypeDescriptor(rowType)));
    return rowType;
}

bool GetSectionRowRun(BYTE section, SectionRowRun* out) {
    WORD blockType = BlockTypeOfSection(section);
    if (!SectionTypeEntryOf(blockType) || blockType == kSingleRowsSectionType || IsNamedRowSection(section))
        return false;
    const ListTail& tail = ListTailOf(blockType);
    if (tail.from == 0xFFFF) return false;
    *out = {tail.from, tail.rowType, tail.shift};
    return true;
}

// The way back from a block to its row number: single rows take it from the descriptor, User and
// Prop rows by searching the name list for the entry id.
WORD RowIndexOfBlock(BlockRef* section, WORD rowType, WORD position, WORD entryId) {
    if (rowType == kNoRowType || !section) return kNoRow;
    if (section->type == kSingleRowsSectionType) {
        const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
        return d ? d->rowNumber : kNoRow;
    }
    if (section->type == kUserSectionType || section->type == kPropSectionType)
        return FindNameIdByValue(section, entryId);
    return position;
}

namespace {

// Walks the name list of a User or Prop section (WalkNameList's id, n and
// mode) through a temporary cursor; false when the section is missing or the
// walk fails.
bool WalkNamedSection(BlockRef* store, WORD sheet, BYTE section, NameId id, WORD n, WORD mode, NameId* outId,
                      WORD* outIndex) {
    if (!store) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (!e) e = SeekSection(&c, section);
    WORD value;
    if (!e) e = WalkNameList(c.sectionRef, id, n, mode, outId, &value, outIndex);
    // Reached after a failed seek too, so that levels already opened are given back. The store is
    // not owned by this cursor and stays open.
    ReleaseSheetCursor(&c);
    return !e;
}

}  // namespace

long RowPositionOfNameRow(BlockRef* store, WORD sheet, BYTE section, WORD row) {
    if (sheet == kNoSheetId || section == kNoSection || row == kNoRow) return -1;
    if (!IsNamedRowSection(section)) return row;
    NameId id;
    WORD index;
    // Mode 5 searches by id and reads the index; NameRowOfPosition uses mode 1 with a position and
    // reads the id.
    return WalkNamedSection(store, sheet, section, row, 0, 5, &id, &index) ? long(index) : -1;
}

long NameRowOfPosition(BlockRef* store, WORD sheet, BYTE section, WORD position) {
    if (sheet == kNoSheetId || section == kNoSection || position == kNoRow) return -1;
    if (!IsNamedRowSection(section)) return position;
    NameId id;
    WORD index;
    return WalkNamedSection(store, sheet, section, 0, position, 1, &id, &index) ? long(id) : -1;
}

WORD GetRowNameId(BYTE section, WORD row, WORD nameFlags) {
    WORD rowType = LocateRowBlock(nullptr, section, row, nullptr, nullptr);
    if (IsNamedRowSection(section)) {
        const SectionTypeEntry* e = GetSectionTypeEntry(GetSectionBlockType(section, nullptr, nullptr));
        rowType = ListRowType(e, 0xFFFF);
    }
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    if (!d || !d->namesId) return 0;
    // The resource ids are even, so adding 1 reaches the local form without touching another
    // type's names.
    return static_cast<WORD>(d->namesId + ((nameFlags & 3) == 3 ? 1 : 0));
}

// Tabs asked for 138 falls back to 136. User and Prop rows accept any row type except 181 and
// otherwise get 180 or 182.
WORD AllowedRowType(BYTE section, WORD row, WORD requested) {
    WORD schema = LocateRowBlock(nullptr, section, row, nullptr, nullptr);
    switch (section) {
        case kSectionTabs:
            if (requested == 136 || requested == 150 || requested == 151) return requested;
            break;
        case kSectionControls:
            if (requested == 162 || requested == 170) return requested;
            break;
        case kSectionUser:
        case kSectionProp:
            if (IsRowType(requested) && requested != kUnusedRowType) return requested;
            return section == kSectionUser ? 180 : 182;
        default:
            // Row 0 is excluded so that it keeps type 137: a request for 144 is granted at row 3
            // but answered with 137 at row 0.
            if (IsGeometrySection(section) && row != 0 &&
                (requested == 138 || requested == 139 || requested == 140 || requested == 144 ||
                 requested == 165 || requested == 166))
                return requested;
            break;
    }
    return schema;
}

ErrorCode CellRefOfBlock(BlockRef* block, CellRef* out, BlockRef** store) {
    if (store) *store = nullptr;
    if (!out) return kErrNoCursorTarget;
    *out = kEmptyCellRef;
    // Each test moves one parent up when it matches, so the walk can start at a row, a section or
    // a sheet. Levels below the starting block keep their empty values, and a block of another
    // kind gives an empty reference without an error.
    BlockRef* r = block;
    if (r && IsRowType(r->type)) {
        out->row = RowIndexOfBlock(r->parent, r->type, r->index, r->id);
        r = r->parent;
    }
    if (r && IsSectionType(r->type)) {
        out->section = SectionIdOfBlock(r->type, r->index, r->id);
        r = r->parent;
    }
    if (r && IsSheetBlockType(r->type)) {
        out->sheet = r->id;
        if (store) *store = r->parent;
    }
    return kErrNone;
}

ErrorCode CellSlotOfIndex(WORD index, BYTE* section, WORD* row, BYTE* cell) {
    BYTE s = kSectionSingleRows, c;
    WORD r;
    if (index <= 9) {
        r = 1, c = static_cast<BYTE>(index);
    } else if (index <= 19) {
        r = 1, c = static_cast<BYTE>(index - 10);
    } else if (index <= 25) {
        r = 14, c = static_cast<BYTE>(index - 20);
    } else if (index <= 29) {
        r = 4, c = static_cast<BYTE>(index - 26);
    } else if (index <= 31) {
        // Subtracting 28 and not 30 is what makes indexes 30 and 31 name cells 2 and 3 of row 12.
        r = 12, c = static_cast<BYTE>(index - 28);
    } else {
        return kErrBadCellSlotIndex;
    }
    if (section) *section = s;
    if (row) *row = r;
    if (cell) *cell = c;
    return kErrNone;
}

// Leaves the sheet of the reference alone; a bad index changes nothing in it.
ErrorCode SetCellRefFromIndex(CellRef* ref, WORD index) {
    if (!ref) return kErrNoCursorTarget;
    return CellSlotOfIndex(index, &ref->section, &ref->row, &ref->cell);
}

ErrorCode SheetReplayBeginHook(void*) { return kErrNone; }
ErrorCode SheetReplayEndHook(void*) { return kErrNone; }
