/*
 * Keeps a selection as a tree of blocks: the selection on top, items for sheets below it, selected
 * members below their group's item, and text ranges or other sub-selections below items.
 * SelectShape and SelectShapePath turn a cursor or a list of sheet ids into items for
 * AddSelectionItem, which refuses duplicates, updates the counters in the selection header and
 * picks the primary item. Removing and clearing end in RecountSelection, because counters and some
 * item flags derive from the tree. Deep searches leave the enclosing items open, so their results
 * go back through ReleaseSelectionItem.
 */
#include "model/shapes/selection_blocks.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "platform/kernel/handles.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_protection.h"
#include "model/services/shape_services.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 16000;
constexpr WORD kMiscRow = 17;  // of section 1: NoAlignBox is bit 3 of its first byte
constexpr BYTE kNoAlignBoxBit = 0x08;

// AddSelectionItem takes the fixed size of these types as the upper limit for a header. The end
// marker is one of the 5 entries that RegisterSelectionBlockTypes passes.
const TypeDescriptor kSelectionTypes[] = {
    {kSelectionType, kSelectionHeaderSize, 0, kKindPackedList, 0, nullptr, nullptr},
    {kSelectionItemType, kSelectionItemHeaderSize, 0, kKindPackedList, 0, nullptr, nullptr},
    {kSubSelectionType, 4, 0, kKindPackedList, 0, nullptr, nullptr},
    {kSubSelectionListType, 6, 4, kKindArray, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

// Reads the i-th 16-bit word of a block, or 0 when the block is too short: word 2 needs at least 6
// bytes. Words 0 and 1 are the key that FindSelectionItem compares, which for an item are sheet
// type and sheet.
WORD Word(const BlockRef* b, int i) {
    WORD w = 0;
    if (b && b->address && b->size >= static_cast<DWORD>(2 * i + 2)) std::memcpy(&w, b->address + 2 * i, 2);
    return w;
}

// Neither this cast nor the one in Item checks the type; callers do so first, through
// SelectionHeaderOf, GetSelectionOf or a test of the block type.
SelectionHeader* Header(BlockRef* selection) { return reinterpret_cast<SelectionHeader*>(selection->address); }
SelectionItem* Item(BlockRef* item) { return reinterpret_cast<SelectionItem*>(item->address); }

// Calls visit on each child of the level, in order or from the last; a
// non-zero result ends the walk with that result. *keep (when given) takes
// the reference of the child the walk ended on instead of releasing it.
template <class Visit>
ErrorCode ForEachChild(BlockRef* level, Visit visit, bool backwards = false, BlockRef** keep = nullptr) {
    BlockRef* child = nullptr;
    WORD e = OpenBlockStep(level, &child, 0, backwards ? kStepLast : kStepFirst);
    while (e == 0) {
        if (ErrorCode r = visit(child)) {
            if (keep) *keep = child;
            else ReleaseBlock(&child, nullptr, 0);
            return r;
        }
        // The same reference is moved on to the neighbour, so visit must neither release nor
        // delete the child. Code that deletes ends the walk first and takes the child through
        // keep.
        e = StepBlockRef(child, backwards ? kStepPrevious : kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    // Running out of children is the normal end, so an empty level also gives 0.
    return e == kErrNoElement ? 0 : e;
}

// Callers translate it into 0, a flag or a pointer, so that it doesn't reach the users of the
// public functions as an error.
constexpr ErrorCode kFound = 0x7FFF;  // ends a child walk at the wanted child

bool IsGeometryRowType(WORD type) {
    return type == 138 || type == 139 || type == 140 || type == 144 || type == 165 || type == 166;
}

// Counts one block into the selection's counters (see RecountSelection).
void CountBlock(SelectionHeader* h, BlockRef* block, BlockRef* selection) {
    const bool top = SameBlock(block->parent, selection);
    const WORD kind = Word(block, 0);
    auto pair = [top](WORD& all, WORD& tops) {
        ++all;
        if (top) ++tops;
    };
    switch (kind) {
        case 14: ++h->kind14; break;
        case 30:
            ++h->masters;
            if (Word(block, 1)) ++h->mastersWithValue;
            break;
        case kSheetGroup:
            ++h->groups;
            if (top) ++h->topPlainGroups;
            break;
        case kSheetShape: pair(h->shapes, h->topShapes); break;
        case kSheetGuide: pair(h->guides, h->topGuides); break;
        case kSheetForeign: {
            pair(h->foreign, h->topForeign);
            // Codes are counted in pairs: 13 adds to foreign12 and, directly below the selection,
            // to topForeign12. A code outside 8 to 15 adds only to the general foreign counters.
            const WORD code = Word(block, 2);
            if (code == 8 || code == 9) pair(h->foreign8, h->topForeign8);
            else if (code == 10 || code == 11) pair(h->foreign10, h->topForeign10);
            else if (code == 12 || code == 13) pair(h->foreign12, h->topForeign12);
            else if (code == 14 || code == 15) pair(h->foreign14, h->topForeign14);
            break;
        }
        case 153: ++h->connectionPoints; break;
        default:
            if (IsGeometryRowType(kind)) ++h->geometryRows;
    }
    if (block->type != kSelectionItemType) return;
    SelectionItem* item = Item(block);
    // Cleared here and set again by the first item counted below it, so a recount gives the right
    // flag after members were removed.
    item->flags &= ~kItemOpenedGroup;
    if (top) {
        ++h->topItems;
        item->flags &= ~kItemInside;
        return;
    }
    item->flags |= kItemInside;
    BlockRef* parent = block->parent;
    if (!parent || parent->type != kSelectionItemType) return;
    SelectionItem* group = Item(parent);
    // Only the first selected member opens its group. For a top group with two selected members,
    // the first turns topPlainGroups from 1 to 0 and topOpenedGroups from 0 to 1; the second finds
    // the flag set and returns.
    if (group->sheetType != kSheetGroup || (group->flags & kItemOpenedGroup)) return;
    group->flags |= kItemOpenedGroup;
    ++h->openedGroups;
    if (SameBlock(parent->parent, selection)) {
        ++h->topOpenedGroups;
        if (h->topPlainGroups) --h->topPlainGroups;
    }
}

ErrorCode CountTree(SelectionHeader* h, BlockRef* level, BlockRef* selection) {
    return ForEachChild(level, [&](BlockRef* child) -> ErrorCode {
        CountBlock(h, child, selection);
        // Only items and plain sub-selections are entered; a sub-selection list is counted but its
        // contents are not walked as child blocks.
        return child->type == kSelectionItemType || child->type == kSubSelectionType ? CountTree(h, child, selection)
                                                                                     : 0;
    });
}

bool HasChildren(BlockRef* block) {
    // The entries of this list type are array elements, not blocks that a child walk could open.
    if (block->type == kSubSelectionListType) return false;
    bool any = false;
    ForEachChild(block, [&](BlockRef*) -> ErrorCode {
        any = true;
        return kFound;
    });
    return any;
}

bool HasItemChildren(BlockRef* block) {
    bool any = false;
    ForEachChild(block, [&](BlockRef* child) -> ErrorCode {
        if (child->type != kSelectionItemType) return 0;
        any = true;
        return kFound;
    });
    return any;
}

// The item header of the cursor's sheet; inGroup: the level is the item of a group.
SelectionItem BuildSelectionItem(SheetCursor* cursor, bool inGroup) {
    SelectionItem item{};
    item.sheet = cursor->sheet;
    item.sheetType = IsBoundRef(cursor->sheetRef) ? cursor->sheetType : kNoBlockType;
    const SheetRecord* record = CursorSheetRecord(cursor);
    item.parent = record ? record->parent : kNoSheetId;
    item.lockBits = GetShapeLockBits(cursor);
    if (IsShapeLocked(cursor->store, cursor->sheet, 0)) item.flags |= kItemOnLockedLayer;
    BYTE misc[2] = {};
    // A row that can't be read is treated like one with the bit set, so the item gets
    // kItemNoAlignBox in both cases.
    if (GetRowWithInheritance(cursor, kSectionSingleRows, kMiscRow, misc, sizeof misc, nullptr, nullptr) != 0 ||
        (misc[0] & kNoAlignBoxBit))
        item.flags |= kItemNoAlignBox;
    if (inGroup) item.flags |= kItemInside;
    const ShapeEditingServices* s = ShapeEditing();
    // The kind code comes from an optional service; without it the code is 0.
    item.kindCode = s && s->GetShapeKindCode ? s->GetShapeKindCode(cursor) : 0;
    return item;
}

bool LevelIsGroupItem(const BlockRef* level) {
    return level->type == kSelectionItemType && Item(const_cast<BlockRef*>(level))->sheetType == kSheetGroup;
}

// Depth-first search for the first item that passes the test: its
// reference, with the references of its enclosing items left open; null
// when none passes.
template <class Test>
BlockRef* FindItemDeep(BlockRef* level, Test test) {
    BlockRef* found = nullptr;
    BlockRef* holder = nullptr;
    // The walk leaves the child it stopped on open in holder. When the match lies deeper, that
    // child is an ancestor of found and is reached again through its parent link, which is how
    // ReleaseSelectionItem later frees it.
    ErrorCode r = ForEachChild(
        level,
        [&](BlockRef* child) -> ErrorCode {
            if (child->type != kSelectionItemType) return 0;
            if (test(Item(child))) found = child;
            else found = FindItemDeep(child, test);
            return found ? kFound : 0;
        },
        false, &holder);
    return r == kFound ? found : nullptr;
}

ErrorCode FindDeep(BlockRef* selection, bool (*test)(const SelectionItem*, WORD), WORD sheet, BlockRef** out) {
    *out = FindItemDeep(selection, [&](const SelectionItem* i) { return test(i, sheet); });
    return *out ? 0 : kErrNoElement;
}

// Uses the lock bits and flags recorded in the item, not the sheet's present state. A locked layer
// blocks a shape here but not a group; for a group without selected members, FindGroupTextTarget
// tests the layer itself.
bool IsTextBlocked(const SelectionItem* item) {
    return (item->lockBits & kLockTextEdit) || (item->sheetType == kSheetShape && (item->flags & kItemOnLockedLayer));
}

bool SheetTextBlocked(SheetCursor* cursor) {
    // The starting value 0x33 is 32 + 16 + 2 + 1 and lacks the locked bit 8, so a state that can't
    // be read does not block the text.
    BYTE state = kLayerStateNoLayer;
    GetShapeLayerState(cursor, &state, nullptr);
    return (GetShapeLockBits(cursor) & kLockTextEdit) || (state & kLayerStateLocked);
}

}  // namespace

void RegisterSelectionBlockTypes() { RegisterBlockTypes(kSelectionTypes, 5); }

const SelectionHeader* SelectionHeaderOf(const BlockRef* selection) {
    if (!IsBoundRef(selection) || selection->type != kSelectionType) return nullptr;
    return reinterpret_cast<const SelectionHeader*>(selection->address);
}
const SelectionItem* SelectionItemOf(const BlockRef* item) {
    if (!IsBoundRef(item) || item->type != kSelectionItemType) return nullptr;
    return reinterpret_cast<const SelectionItem*>(item->address);
}
BlockRef* SelectionStore(const BlockRef* selection) {
    const SelectionHeader* h = SelectionHeaderOf(selection);
    return h ? static_cast<BlockRef*>(Handle32ToAddress(h->store)) : nullptr;
}

// Without a parent the block is created with kNoIndex, otherwise as the parent's last child. The
// selection keeps its store as a 32-bit handle, which DeleteSelection has to release.
ErrorCode CreateSelection(BlockRef* parent, BlockRef** out, BlockRef* store, WORD pageSheet) {
    *out = nullptr;
    ErrorCode e = CreateBlock(parent, out, kSelectionType, kNoId, parent ? kAtEnd : kNoIndex);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The struct is copied into a zeroed buffer of the full header size, so bytes beyond the
    // struct are written as 0.
    BYTE header[kSelectionHeaderSize] = {};
    SelectionHeader h{};
    h.store = AddressToHandle32(store);
    h.pageSheet = pageSheet;
    std::memcpy(header, &h, sizeof h);
    if ((e = WriteBlockHeader(*out, header)) != 0) {
        // The handle would otherwise outlive the block, since a failed header write leaves nothing
        // that DeleteSelection could release it from.
        ReleaseHandle32(h.store);
        DeleteBlock(*out);
        ReleaseBlock(out, nullptr, 0);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode DeleteSelection(BlockRef** selection) {
    if (!selection || !SelectionHeaderOf(*selection)) return ReportError(kErrNotASelection, nullptr, kLine + __LINE__);
    // Must come before the block is deleted, because the handle is read from its header.
    ReleaseHandle32(Header(*selection)->store);
    ErrorCode e = DeleteBlock(*selection);
    ReleaseBlock(selection, nullptr, 0);
    *selection = nullptr;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode GetSelectionOf(BlockRef* ref, BlockRef** selection) {
    *selection = nullptr;
    // Starts at ref itself, so a selection is its own answer. The result is a reference already in
    // the parent chain, not a newly opened one, and callers here don't release it.
    for (BlockRef* r = ref; r; r = r->parent)
        if (IsBoundRef(r) && r->type == kSelectionType) {
            *selection = r;
            return 0;
        }
    return ReportError(kErrNoSelectionAbove, nullptr, kLine + __LINE__);
}

// Looks only at the direct children of the level. On success the caller owns the reference in
// found; otherwise found is null.
ErrorCode FindSelectionItem(BlockRef* level, WORD sheetType, WORD sheet, BlockRef** found) {
    *found = nullptr;
    ErrorCode e = ForEachChild(
        level, [&](BlockRef* child) -> ErrorCode { return Word(child, 0) == sheetType && Word(child, 1) == sheet ? kFound : 0; },
        false, found);
    if (e == kFound) return 0;
    *found = nullptr;
    return e ? e : kErrNoElement;
}

int FindSelectionItemById(BlockRef* level, WORD sheet, WORD sheetType) {
    BlockRef* found = nullptr;
    if (FindSelectionItem(level, sheetType, sheet, &found)) return 0;
    // The answer is a sum: 1 for found, 2 more with children, 16 more for an item without an
    // alignment box. An item with both gives 19, and 0 means not found.
    int r = 1;
    if (HasChildren(found)) r += 2;
    if (found->type == kSelectionItemType && (Item(found)->flags & kItemNoAlignBox)) r += 16;
    ReleaseBlock(&found, nullptr, 0);
    return r;
}

// Gives the position of the first child whose second word is not smaller than the key, which keeps
// the level sorted. With keys 3, 7 and 9, key 8 gets position 2 and key 12 gets position 3, the
// end.
WORD FindSelectionSlot(BlockRef* level, WORD keyWord) {
    WORD position = 0;
    ForEachChild(level, [&](BlockRef* child) -> ErrorCode {
        if (Word(child, 1) >= keyWord) return kFound;
        ++position;
        return 0;
    });
    return position;
}

ErrorCode AddSelectionItem(BlockRef* level, WORD blockType, const void* header, WORD size, BlockRef** item) {
    if (item) *item = nullptr;
    const TypeDescriptor* d = GetTypeDescriptor(blockType);
    // At least 4 bytes are needed because the first two words form the key; a header above the
    // type's fixed size would not fit the buffer filled below.
    if (!header || size < 4 || !d || size > d->fixedSize) return ReportError(kErrBadArgument, nullptr, kLine + __LINE__);
    BlockRef* selection = nullptr;
    if (ErrorCode e = GetSelectionOf(level, &selection)) return e;
    WORD key[2];
    std::memcpy(key, header, sizeof key);
    BlockRef* existing = nullptr;
    // A duplicate is answered with kErrAlreadySelected together with the existing block, so
    // SelectShapePath can go on below a group that was selected before.
    if (FindSelectionItem(level, key[0], key[1], &existing) == 0) {
        if (item) *item = existing;
        else ReleaseBlock(&existing, nullptr, 0);
        return kErrAlreadySelected;
    }
    // Sub-selections are kept in the order of their second word, while items keep the order in
    // which they were selected.
    const bool sorted = blockType == kSubSelectionType || blockType == kSubSelectionListType;
    BlockRef* added = nullptr;
    ErrorCode e = CreateBlock(level, &added, blockType, kNoId, sorted ? FindSelectionSlot(level, key[1]) : kAtEnd);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    std::vector<BYTE> bytes(d->fixedSize, 0);
    std::memcpy(bytes.data(), header, size);
    if ((e = WriteBlockHeader(added, bytes.data())) != 0) {
        DeleteBlock(added);
        ReleaseBlock(&added, nullptr, 0);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    SelectionHeader* h = Header(selection);
    // Has to run before the primary item is chosen, because it sets or clears the kItemInside flag
    // tested there.
    CountBlock(h, added, selection);
    if (blockType == kSelectionItemType) {
        SelectionItem* i = Item(added);
        // The first item placed directly below the selection becomes primary, and later ones don't
        // replace it. Once a removal has set primary back to 0, the next top item added takes the
        // role.
        if (h->primary == 0 && !(i->flags & (kItemOpenedGroup | kItemInside))) {
            i->flags |= kItemPrimary;
            h->primary = i->sheet;
        } else {
            i->flags &= ~kItemPrimary;
        }
    }
    if (item) *item = added;
    else ReleaseBlock(&added, nullptr, 0);
    return 0;
}

ErrorCode SelectTextRange(BlockRef* item, WORD start, WORD end) {
    if (!SelectionItemOf(item)) return ReportError(kErrNotAnItem, nullptr, kLine + __LINE__);
    const SelectionTextRange range{kTextRangeKind, start, end};
    return AddSelectionItem(item, kSubSelectionListType, &range, sizeof range, nullptr);
}

// Accepts two block layouts, a text range item and a sub-selection list. When it answers false,
// start and end are left unwritten; flags, when given, is 0 except for a text range item.
bool TextRangeOf(const BlockRef* block, WORD* start, WORD* end, BYTE* flags) {
    if (flags) *flags = 0;
    if (IsBoundRef(block) && block->type == kTextRangeItemType && block->size >= sizeof(TextRangeItemRecord)) {
        TextRangeItemRecord item;
        std::memcpy(&item, block->address, sizeof item);
        if (item.kind != kTextRangeKind) return false;
        *start = item.start.source;
        *end = item.end.source;
        if (flags) *flags = item.moveFlags;
        return true;
    }
    if (!IsBoundRef(block) || block->type != kSubSelectionListType || block->size < sizeof(SelectionTextRange))
        return false;
    SelectionTextRange range;
    std::memcpy(&range, block->address, sizeof range);
    if (range.kind != kTextRangeKind) return false;
    *start = range.start;
    *end = range.end;
    return true;
}

ErrorCode SelectShape(BlockRef* level, SheetCursor* cursor, BlockRef** item) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    SelectionItem header = BuildSelectionItem(cursor, LevelIsGroupItem(level));
    return AddSelectionItem(level, kSelectionItemType, &header, sizeof header, item);
}

// The shape's own select lock counts only if the service says that the store protects selection.
// Without the service an existing sheet is selectable; a null store or a missing sheet gives 0.
int IsShapeSelectable(BlockRef* store, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    int r = 0;
    if (store && SeekSheet(&c, sheet) == 0) {
        const ShapeEditingServices* s = ShapeEditing();
        bool protects = s && s->ProtectsSelection && s->ProtectsSelection(store);
        r = !protects || !(GetShapeLockBits(&c) & kLockSelect);
    }
    ReleaseSheetCursor(&c);
    return r;
}

ErrorCode SelectShapeChecked(BlockRef* level, WORD sheet) {
    BlockRef* selection = nullptr;
    if (ErrorCode e = GetSelectionOf(level, &selection)) return e;
    BlockRef* store = SelectionStore(selection);
    // A shape that can't be selected gives the same result as a duplicate and is not reported; in
    // both cases nothing was added.
    if (!IsShapeSelectable(store, sheet)) return kErrAlreadySelected;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (e) e = ReportError(e, nullptr, kLine + __LINE__);
    else e = SelectShape(level, &c, nullptr);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode RefreshSelectionItem(BlockRef* item) {
    if (!SelectionItemOf(item)) return ReportError(kErrNotAnItem, nullptr, kLine + __LINE__);
    BlockRef* selection = nullptr;
    if (ErrorCode e = GetSelectionOf(item, &selection)) return e;
    SheetCursor c;
    InitSheetCursor(&c, SelectionStore(selection), 0);
    ErrorCode e = SeekSheet(&c, Item(item)->sheet);
    if (!e) {
        // These two flags depend on the selection tree and can't be worked out from the sheet, so
        // they are carried over. The header is then overwritten in place, which leaves children
        // and counters untouched.
        const DWORD kept = Item(item)->flags & (kItemPrimary | kItemOpenedGroup);
        SelectionItem fresh = BuildSelectionItem(&c, item->parent && LevelIsGroupItem(item->parent));
        fresh.flags |= kept;
        std::memcpy(item->address, &fresh, sizeof fresh);
    } else {
        e = ReportError(e, nullptr, kLine + __LINE__);
    }
    ReleaseSheetCursor(&c);
    return e;
}

// The path starts with its length in bytes, counting the length word itself, followed by sheet ids
// from the outermost group inwards. A length of 6 therefore holds two ids.
ErrorCode SelectShapePath(BlockRef* selection, const BYTE* path, BlockRef** item) {
    if (item) *item = nullptr;
    if (!SelectionHeaderOf(selection)) return ReportError(kErrNotASelection, nullptr, kLine + __LINE__);
    WORD length = 0;
    std::memcpy(&length, path, sizeof length);
    SheetCursor c;
    InitSheetCursor(&c, SelectionStore(selection), 0);
    BlockRef* level = selection;
    ErrorCode e = 0;
    for (WORD at = 2; at + 2 <= length; at += 2) {
        WORD sheet;
        std::memcpy(&sheet, path + at, sizeof sheet);
        // This id ends the path early; the items selected so far remain.
        if (sheet == kNoSheetId) break;
        if ((e = SeekSheet(&c, sheet)) != 0) {
            e = ReportError(e, nullptr, kLine + __LINE__);
            break;
        }
        BlockRef* next = nullptr;
        e = SelectShape(level, &c, &next);
        // An item that was already selected serves as the level for the next id. If it is the last
        // one, kErrAlreadySelected is returned and item is still given.
        if (e && e != kErrAlreadySelected) break;
        level = next;
    }
    ReleaseSheetCursor(&c);
    // The selection belongs to the caller and must not be released, so a path without ids gives no
    // item. Otherwise the innermost reference goes to the caller or is released here with its
    // enclosing items.
    BlockRef* last = level == selection ? nullptr : level;
    if (item && !(e && e != kErrAlreadySelected)) *item = last;
    else ReleaseSelectionItem(&last);
    return e;
}

// Climbs from the sheet to the selection's page through the parent ids and then selects the path
// downwards, so the groups around a shape become items too. The page's own id gives an empty path
// and selects nothing.
ErrorCode SelectShapeById(BlockRef* selection, WORD sheet, BlockRef** item) {
    if (item) *item = nullptr;
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return ReportError(kErrNotASelection, nullptr, kLine + __LINE__);
    std::vector<WORD> chain;
    SheetCursor c;
    InitSheetCursor(&c, SelectionStore(selection), 0);
    ErrorCode e = 0;
    for (WORD id = sheet; id != h->pageSheet;) {
        if (chain.size() >= static_cast<size_t>(kMaxPathDepth)) {
            e = kErrPathTooDeep;
            break;
        }
        if (SeekSheet(&c, id) != 0 || !IsSheetBlockType(c.sheetType)) {
            e = kErrPathNotUnderPage;
            break;
        }
        // A nested member list only stores a long list of the page's
        // members: what it holds is selected as the page's own.
        if (c.sheetType != kSheetPage) chain.push_back(id);
        id = CursorSheetRecord(&c)->parent;
    }
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    std::vector<BYTE> path(2 + 2 * chain.size());
    const WORD length = static_cast<WORD>(path.size());
    std::memcpy(path.data(), &length, 2);
    // The chain was gathered from the inside out, so it is written in reverse. Shape 9 in group 4
    // gives the chain 9, 4 and the path words 6, 4, 9.
    for (size_t i = 0; i < chain.size(); ++i) std::memcpy(path.data() + 2 + 2 * i, &chain[chain.size() - 1 - i], 2);
    return SelectShapePath(selection, path.data(), item);
}

// Only store, page and primary are carried over; the counters start from 0 and are filled by
// walking the tree, which also renews the item flags. The new header is stored even when the walk
// fails.
ErrorCode RecountSelection(BlockRef* selection) {
    if (!SelectionHeaderOf(selection)) return ReportError(kErrNotASelection, nullptr, kLine + __LINE__);
    SelectionHeader* h = Header(selection);
    SelectionHeader fresh{};
    fresh.store = h->store;
    fresh.pageSheet = h->pageSheet;
    fresh.primary = h->primary;
    ErrorCode e = CountTree(&fresh, selection, selection);
    *h = fresh;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode RemoveSelectionItem(BlockRef** item, const WORD* key) {
    if (!item || !IsBoundRef(*item)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // With a key, the item is exchanged for its sibling of that sheet type and sheet before
    // anything is deleted. If there is none, the caller's reference stays as it was.
    if (key && (*item)->parent) {
        BlockRef* keyed = nullptr;
        if (ErrorCode e = FindSelectionItem((*item)->parent, key[0], key[1], &keyed)) return e;
        ReleaseBlock(item, nullptr, 0);
        *item = keyed;
    }
    if ((*item)->type == kSelectionType) return ReportError(kErrItemIsSelection, nullptr, kLine + __LINE__);
    if ((*item)->type != kSelectionItemType) return ReportError(kErrNotAnItem, nullptr, kLine + __LINE__);
    // Found before the deletion, because the way up leads through the item's parent links.
    BlockRef* selection = nullptr;
    if (ErrorCode e = GetSelectionOf(*item, &selection)) return e;
    // Only an item directly below the selection can be primary; the same sheet number deeper down
    // leaves primary alone. No other item is promoted here.
    if (SameBlock((*item)->parent, selection) && Item(*item)->sheet == Header(selection)->primary)
        Header(selection)->primary = 0;
    ErrorCode e = DeleteBlock(*item);
    ReleaseBlock(item, nullptr, 0);
    *item = nullptr;
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return RecountSelection(selection);
}

// Removes everything below the level but keeps the level itself. For a group item, the recount
// then turns it back from an opened group into a plain one.
ErrorCode ClearSelectionLevel(BlockRef* level) {
    BlockRef* selection = nullptr;
    if (ErrorCode e = GetSelectionOf(level, &selection)) return e;
    for (;;) {
        // Opens the last child anew each time, as a deleted block can't serve as the starting
        // point for a step. The loop ends when no child can be opened.
        BlockRef* last = nullptr;
        if (OpenBlockStep(level, &last, 0, kStepLast) != 0) {
            if (last) ReleaseBlock(&last, nullptr, 0);
            break;
        }
        ErrorCode e = DeleteBlock(last);
        ReleaseBlock(&last, nullptr, 0);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
    }
    // Clearing a level further down leaves the top items in place, so their primary item remains
    // valid.
    if (SameBlock(level, selection)) Header(selection)->primary = 0;
    return RecountSelection(selection);
}

ErrorCode RemoveSubSelections(BlockRef* selection) {
    if (!SelectionHeaderOf(selection)) return ReportError(kErrNotASelection, nullptr, kLine + __LINE__);
    struct Prune {
        static ErrorCode Level(BlockRef* level) {
            for (;;) {
                // Items are entered; the first other block found is deleted and the level searched again.
                BlockRef* doomed = nullptr;
                // Each round deletes one block at most, and the level is done when a walk finds
                // only items whose own levels are done. The walk has ended before the delete, so
                // it never steps from a deleted block.
                ErrorCode r = ForEachChild(
                    level,
                    [&](BlockRef* child) -> ErrorCode {
                        if (child->type != kSelectionItemType) return kFound;
                        return Level(child);
                    },
                    false, &doomed);
                if (r != kFound) {
                    if (doomed) ReleaseBlock(&doomed, nullptr, 0);  // an item whose level failed
                    return r;
                }
                r = DeleteBlock(doomed);
                ReleaseBlock(&doomed, nullptr, 0);
                if (r) return r;
            }
        }
    };
    ErrorCode e = Prune::Level(selection);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return RecountSelection(selection);
}

namespace {
bool IsItemOf(const SelectionItem* i, WORD sheet) { return i->sheet == sheet; }
bool IsPrimary(const SelectionItem* i, WORD) { return (i->flags & kItemPrimary) != 0; }
}  // namespace

ErrorCode GetSelectionItem(BlockRef* selection, BlockRef** item, WORD sheet) {
    *item = nullptr;
    if (!SelectionHeaderOf(selection)) return ReportError(kErrNotASelection, nullptr, kLine + __LINE__);
    // A given sheet is searched at every depth, while kNoSheetId asks for the primary item, which
    // is looked for only directly below the selection.
    if (sheet != kNoSheetId) return FindDeep(selection, IsItemOf, sheet, item);
    ErrorCode e = ForEachChild(
        selection,
        [](BlockRef* child) -> ErrorCode {
            return child->type == kSelectionItemType && (Item(child)->flags & kItemPrimary) ? kFound : 0;
        },
        false, item);
    if (e == kFound) return 0;
    *item = nullptr;
    return kErrNoElement;
}

// Without a primary item, or with something other than a selection, the three outputs keep the
// values set first: no sheet, no kind and code 0.
void GetPrimarySelectionItem(BlockRef* selection, WORD* sheet, WORD* sheetType, WORD* kindCode) {
    *sheet = kNoSheetId;
    *sheetType = kNoSelectionKind;
    *kindCode = 0;
    BlockRef* item = nullptr;
    if (!SelectionHeaderOf(selection) || FindDeep(selection, IsPrimary, 0, &item)) return;
    *sheet = Item(item)->sheet;
    *sheetType = Item(item)->sheetType;
    *kindCode = Item(item)->kindCode;
    ReleaseSelectionItem(&item);
}

void ReleaseSelectionItem(BlockRef** item) {
    if (!item) return;
    BlockRef* r = *item;
    // Releases the item and then each enclosing item, following the parent that ReleaseBlock hands
    // back. It stops at the selection, whose reference belongs to the caller.
    while (r && r->type != kSelectionType) {
        BlockRef* parent = nullptr;
        ReleaseBlock(&r, &parent, 0);
        r = parent;
    }
    *item = nullptr;
}

ErrorCode ReleaseSelectionHandle(BlockRef* parent, BlockRef** ref) {
    if (!ref || !*ref) return 0;
    ErrorCode e = DeleteBlock(*ref);
    ReleaseBlock(ref, nullptr, 0);
    *ref = nullptr;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Looks for the member shape whose text can be edited, trying the last member first. Suppose
// shapes 5, 6 and 7, with 7 blocked: mode 0 gives 7, mode 1 gives 6 and mode 2 gives none, and
// blocked is true in all three. If the group itself is blocked, only mode 0 looks at the members.
void FindGroupTextTarget(BlockRef* store, WORD group, int mode, bool* blocked, WORD* member, WORD* memberType) {
    *blocked = false;
    *member = kNoSheetId;
    *memberType = kNoSelectionKind;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (SeekSheet(&c, group) == 0) {
        if (SheetTextBlocked(&c)) *blocked = true;
        // The members are copied first because testing one moves the same cursor to its sheet,
        // which would lose the place in the member rows.
        std::vector<std::pair<WORD, WORD>> members;
        if ((!*blocked || mode == 0) && SeekSheetCell(&c, group, kSectionMembers, kNoRow, kNoCell) == 0)
            for (ErrorCode e = StepRow(&c, kStepFirst); e == 0; e = StepRow(&c, kStepNext)) {
                WORD words[2];
                std::memcpy(words, c.rowRef->address, sizeof words);
                members.emplace_back(words[0], words[1]);
            }
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            // Members that are not plain shapes, such as nested groups, are passed over and not
            // searched.
            if (it->second != kSheetShape || SeekSheet(&c, it->first) != 0) continue;
            if (SheetTextBlocked(&c)) {
                *blocked = true;
                if (mode == 1) continue;
                if (mode == 2) break;
            }
            *member = it->first;
            *memberType = it->second;
            break;
        }
    }
    ReleaseSheetCursor(&c);
}

void FindTextEditTarget(BlockRef* selection, int mode, bool* blocked, WORD* sheet, WORD* sheetType) {
    *blocked = false;
    *sheet = kNoSheetId;
    *sheetType = kNoSelectionKind;
    if (!SelectionHeaderOf(selection)) return;
    BlockRef* store = SelectionStore(selection);
    struct Walk {
        static ErrorCode Level(BlockRef* level, BlockRef* store, int mode, bool* blocked, WORD* sheet, WORD* type) {
            return ForEachChild(level, [&](BlockRef* child) -> ErrorCode {
                if (child->type != kSelectionItemType) return 0;
                const SelectionItem* i = Item(child);
                if (i->sheetType != kSheetShape && i->sheetType != kSheetGroup) return 0;
                // Mode 1 passes over a blocked item together with everything selected below it,
                // and mode 2 ends the search without a target. In mode 0 the item is still used,
                // and blocked tells the caller about it.
                if (IsTextBlocked(i)) {
                    *blocked = true;
                    if (mode == 1) return 0;
                    if (mode == 2) return kFound;
                }
                // Selected members take precedence over the group: the search goes into them and
                // does not fall back on the group's other members.
                if (HasItemChildren(child)) return Level(child, store, mode, blocked, sheet, type);
                if (i->sheetType == kSheetShape) {
                    *sheet = i->sheet;
                    *type = i->sheetType;
                    return kFound;
                }
                bool inner = false;
                // A separate flag is needed because the call resets it to false, which would wipe
                // out a block noted for an earlier item.
                FindGroupTextTarget(store, i->sheet, mode, &inner, sheet, type);
                if (inner) *blocked = true;
                if (*sheet != kNoSheetId) return kFound;
                return inner && mode == 2 ? kFound : 0;
            });
        }
    };
    Walk::Level(selection, store, mode, blocked, sheet, sheetType);
}

namespace {

// Finds the index-th item below the level; counts down as it goes.
bool FindNthItem(BlockRef* level, INT* index, SelectionItem* out) {
    BlockRef* child = nullptr;
    ErrorCode e = OpenBlockStep(level, &child, 0, kStepFirst);
    bool found = false;
    while (e == 0 && !found) {
        if (const SelectionItem* i = SelectionItemOf(child)) {
            // Numbers the items depth first, a group before its members. With A holding B and C,
            // followed by D, index 2 passes A and B and stops at C, and index 3 gives D. The count
            // is shared through the pointer, so items inside a group use up numbers too; blocks
            // that are not items use none.
            if ((*index)-- == 0) {
                *out = *i;
                found = true;
            } else {
                found = FindNthItem(child, index, out);
            }
        }
        if (!found) e = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return found;
}

}  // namespace

int SelectionEntryOf(BlockRef* selection, INT index, WORD* kind, WORD* entryFlags, WORD* sheet) {
    SelectionItem item{};
    // A negative index is refused because the countdown only stops on 0. When the answer is 0, the
    // three outputs are left unwritten.
    if (!selection || index < 0 || !FindNthItem(selection, &index, &item)) return 0;
    *kind = item.sheetType;
    *entryFlags = 0;
    *sheet = item.sheet;
    return 1;
}
