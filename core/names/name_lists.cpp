/*
 * Keeps the names that belong to a block as a child block of (name, value) pairs sorted by value.
 * The public calls open that list with OpenNameList, which finds the right holder and converts or
 * creates the list as needed, and give it back with CloseNameList. Adding and removing also adjust
 * the name's use count in the document and write an undo entry, which UndoNameListChange later
 * plays in reverse. Lookups by value use a binary search and lookups by name a scan; some fall
 * back on the built-in name tables or on the registered sheet-name services.
 */
#include "core/names/name_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "core/base/service_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"

namespace {

// Both tables are null until registered, and the code then works without undo or without default
// sheet names.
const NameUndoServices* g_undo = nullptr;
const SheetNameServices* g_sheetNames = nullptr;

constexpr DWORD kCountSize = 2;  // the list's fixed part: the count in use

bool IsSheetType(WORD type) { return type >= 70 && type <= 78; }

// The block may have more elements than are in use, and a damaged count may exceed them, so the
// smaller number wins: a count of 3 with 13 elements gives 3.
WORD ListCount(BlockRef* list) {
    WORD count = 0;
    if (list->size >= kCountSize) std::memcpy(&count, list->address, 2);
    DWORD elements = GetElementCount(list);
    return static_cast<WORD>(std::min<DWORD>(count, elements));
}
void SetListCount(BlockRef* list, WORD count) {
    if (list->size >= kCountSize) std::memcpy(list->address, &count, 2);
}
// Entry i lies behind the count word, so entry 3 starts at 2 + 3 * 4 = 14. The index is not
// checked and must be below the number of elements.
NameListEntry ListEntry(BlockRef* list, WORD i) {
    NameListEntry e;
    std::memcpy(&e, list->address + kCountSize + DWORD(i) * sizeof e, sizeof e);
    return e;
}
void SetListEntry(BlockRef* list, WORD i, const NameListEntry& e) {
    std::memcpy(list->address + kCountSize + DWORD(i) * sizeof e, &e, sizeof e);
}

// The first entry whose value is not below value.
WORD LowerBound(BlockRef* list, WORD value, bool* found) {
    // Among equal values the first is found. For values 2, 5, 5, 9 the value 5 gives place 1, 7
    // gives 3 and 12 gives 4, the place after the end.
    WORD low = 0, high = ListCount(list);
    while (low < high) {
        WORD mid = static_cast<WORD>(low + (high - low) / 2);
        if (ListEntry(list, mid).value < value) {
            low = static_cast<WORD>(mid + 1);
        } else {
            high = mid;
        }
    }
    *found = low < ListCount(list) && ListEntry(list, low).value == value;
    return low;
}

// The list is sorted by value, so a name takes a scan of the entries in use; -1 means that it is
// not there.
int FindNameInList(BlockRef* list, NameId id) {
    WORD count = ListCount(list);
    for (WORD i = 0; i < count; ++i) {
        if (ListEntry(list, i).name == id) return i;
    }
    return -1;
}

ErrorCode InsertNameListEntry(BlockRef* list, WORD value, NameId id) {
    bool found;
    // The new entry goes behind those with the same value, so a lookup by value keeps giving the
    // oldest one: 5 added to 2, 5, 9 lands at place 2.
    WORD place = LowerBound(list, value, &found);
    while (place < ListCount(list) && ListEntry(list, place).value == value) ++place;
    WORD count = ListCount(list);
    if (GetElementCount(list) <= count) {
        // Under a sheet block ten elements are added at once, and the next nine insertions then
        // need no growth.
        WORD grow = (list->parent && IsSheetType(list->parent->type)) ? 10 : 1;
        ErrorCode error = SetElementCount(list, DWORD(count) + grow);
        if (error) return error;
    }
    // Taken after the growth, which may have moved the block's memory.
    BYTE* entries = list->address + kCountSize;
    // Source and target overlap, hence memmove. With 3 entries and place 1, two entries (8 bytes)
    // move up by 4.
    std::memmove(entries + DWORD(place + 1) * 4, entries + DWORD(place) * 4, DWORD(count - place) * 4);
    SetListEntry(list, place, NameListEntry{id, value});
    SetListCount(list, static_cast<WORD>(count + 1));
    return kErrNone;
}

// Takes out the first entry with this value, whatever its name. The answer false covers both a
// missing value and a failed deletion, and the count stays as it was.
bool RemoveNameListEntry(BlockRef* list, WORD value) {
    bool found;
    WORD place = LowerBound(list, value, &found);
    if (!found) return false;
    WORD count = ListCount(list);
    ErrorCode error = DeleteElements(list, place, 1);
    if (error) return false;
    SetListCount(list, static_cast<WORD>(count - 1));
    return true;
}

// The block under which the list of owner for entryId lies; *opened is the
// block opened to reach it (null when it is owner itself).
ErrorCode ListHolder(BlockRef* owner, WORD entryId, BlockRef** holder, BlockRef** opened) {
    *holder = owner;
    *opened = nullptr;
    // Without an entry, or under a page-list owner, the list hangs directly under owner.
    if (entryId == kNoId || owner->type == kPageListOwnerType) return kErrNone;
    BlockRef* child = nullptr;
    // An entry that can't be opened is no error here; owner itself then serves as the holder.
    if (OpenBlockById(owner, &child, entryId, 0) != kErrNone) return kErrNone;
    WORD sibling = kNoId;
    // A sheet-type entry can name another child of owner in the word at offset 2, and that child
    // then holds the list. Other types, or kNoId in that word, leave owner as the holder.
    if (IsSheetType(child->type) && child->size >= 4) std::memcpy(&sibling, child->address + 2, 2);
    ReleaseBlock(&child, nullptr, 0);
    if (sibling == kNoId) return kErrNone;
    BlockRef* other = nullptr;
    ErrorCode error = OpenBlockById(owner, &other, sibling, 0);
    // Unlike a missing entry, a named block that can't be opened stops the call.
    if (error) return ReportError(error, nullptr, 70);
    *holder = other;
    *opened = other;
    return kErrNone;
}

// Sorts a type-52 list by value and retypes it to 201 with its count word.
ErrorCode ConvertOldNameList(BlockRef* list) {
    DWORD n = GetElementCount(list);
    // Checked before the allocation, and it keeps the casts to WORD below from losing digits.
    if (n > 16000) return ReportError(kErrBadDisk, nullptr, 71);
    // At least one element is asked for, because calloc may answer null for zero and an empty list
    // would then look like a lack of memory.
    NameListEntry* entries = static_cast<NameListEntry*>(std::calloc(n ? n : 1, sizeof(NameListEntry)));
    if (!entries) return ReportError(kErrOutOfMemory, nullptr, 72);
    // The entries are copied out before the type changes and written back afterwards, when the
    // block has its count word in front of them.
    ErrorCode error = ReadElements(list, entries, 0, static_cast<WORD>(n));
    if (!error) {
        // The sort is stable, so entries with equal values keep their order and the same one is
        // found first by value.
        std::stable_sort(entries, entries + n,
                         [](const NameListEntry& a, const NameListEntry& b) { return a.value < b.value; });
        error = ChangeBlockType(list, kNameListType);
    }
    if (!error) error = SetElementCount(list, n);
    if (!error && n) error = WriteElements(list, entries, 0, static_cast<WORD>(n));
    if (!error) SetListCount(list, static_cast<WORD>(n));
    std::free(entries);
    return error ? ReportError(error, nullptr, 73) : kErrNone;
}

ErrorCode MessageWithName(BlockRef* owner, ErrorCode code, NameId id, SHORT line) {
    char text[kMaxNameLength + 1];
    GetNameText(DocumentOfBlock(owner), id, 0, text, sizeof text);
    return ReportNameError(code, text, line);
}

// Gives 0 when there is no log or no service; RollBack does nothing without a log, so the 0 is
// harmless there.
DWORD UndoMark(BlockRef* log) { return (log && g_undo && g_undo->GetUndoMark) ? g_undo->GetUndoMark(log) : 0; }

// Undoes what was logged since mark. Callers take the mark before their first change so that a
// list created on the way is undone too.
void RollBack(BlockRef* log, DWORD mark, BlockRef* store) {
    if (log && g_undo && g_undo->UndoToMark) g_undo->UndoToMark(log, mark, store, 0);
}

// Opens a block from base along the logged steps.
ErrorCode OpenStep(BlockRef* parent, const NameListStep& step, BlockRef** out) {
    // The id is tried first, then the index, then the type, matching the way LogNameListUndo fills
    // a step: it stores an index just for a block without an id.
    if (step.id != kNoId) return OpenBlockById(parent, out, step.id, 0);
    if (step.index != kNoIndex) return OpenBlockByIndex(parent, out, step.index, 0);
    return OpenBlockByType(parent, out, step.type, 0);
}

}  // namespace

// The pointer is kept, not the table's contents, so the table must outlive its use; the same holds
// for the sheet-name services.
void RegisterNameUndoServices(const NameUndoServices* services) { g_undo = services; }
PLEXA_SERVICE_TABLE(NameUndoServices, g_undo);
void RegisterSheetNameServices(const SheetNameServices* services) { g_sheetNames = services; }
PLEXA_SERVICE_TABLE(SheetNameServices, g_sheetNames);

// On success the caller must call CloseNameList. An old list is converted even when create is
// false, so a plain lookup can change the block.
ErrorCode OpenNameList(BlockRef* owner, WORD entryId, NameListRef* out, BYTE mode, bool create, BlockRef* undoLog) {
    *out = NameListRef{};
    // A missing owner is an error when a list is to be made; for a lookup it just means that there
    // is no list.
    if (!owner) return create ? ReportError(kErrNameNoOwner, nullptr, 74) : kErrNoElement;
    BlockRef* holder;
    BlockRef* opened;
    ErrorCode error = ListHolder(owner, entryId, &holder, &opened);
    if (error) return error;
    BlockRef* list = nullptr;
    error = OpenBlockByType(holder, &list, kNameListType, mode);
    if (error == kErrNoElement) {
        list = nullptr;
        // The old type is tried when the new one is absent. The conversion retypes the block, so
        // the next call finds it at the first attempt.
        error = OpenBlockByType(holder, &list, kOldNameListType, mode);
        if (error == kErrNone) {
            error = ConvertOldNameList(list);
            // Logged against the block the list hangs under, since undo looks for the list by type
            // below that block.
            if (!error) LogNameListUndo(undoLog, kNoName, kNoId, nullptr, kNameOpRetype, holder);
        } else if (error == kErrNoElement && create) {
            list = nullptr;
            error = CreateBlock(holder, &list, kNameListType, kNoId, kNoIndex);
            if (!error) {
                // Starts the count at the number of elements the new block came with.
                SetListCount(list, static_cast<WORD>(GetElementCount(list)));
                LogNameListUndo(undoLog, kNoName, kNoId, nullptr, kNameOpCreate, holder);
            }
        }
    }
    // Gives back both blocks before leaving. An absent list is returned without a report, because
    // callers treat it as a normal answer.
    if (error) {
        if (list) ReleaseBlock(&list, nullptr, 0);
        if (opened) ReleaseBlock(&opened, nullptr, 0);
        return error == kErrNoElement ? kErrNoElement : ReportError(error, nullptr, 75);
    }
    out->list = list;
    // Set when a block other than owner was opened to reach the list; it stays open as long as the
    // list does.
    out->holder = opened;
    return kErrNone;
}

// Releases the list before the block it hangs under. A ref left empty by a failed open passes
// through unchanged.
void CloseNameList(NameListRef* list) {
    if (list->list) ReleaseBlock(&list->list, nullptr, 0);
    if (list->holder) ReleaseBlock(&list->holder, nullptr, 0);
}

ErrorCode AddNameToList(BlockRef* owner, NameId id, WORD value, BlockRef* undoLog) {
    // Taken before the list is opened, because opening can already log a creation or a conversion.
    DWORD mark = UndoMark(undoLog);
    NameListRef list;
    // With neither name nor value the call just makes sure that the list exists.
    if (id == kNoName && value == kNoId) {
        if (!owner) return ReportError(kErrNameNoOwner, nullptr, 76);
        ErrorCode error = OpenNameList(owner, kNoId, &list, 0, true, undoLog);
        if (error) {
            RollBack(undoLog, mark, owner);
            return error;
        }
        CloseNameList(&list);
        return kErrNone;
    }
    if (id == kNoName) return kErrNone;
    if (!owner) return ReportError(kErrNameNoOwner, nullptr, 77);
    if (!IsUserNameId(id)) return MessageWithName(owner, kErrNameReserved, id, 78);
    // kNoId makes owner itself the holder, so no entry is followed to another block.
    ErrorCode error = OpenNameList(owner, kNoId, &list, 0, true, undoLog);
    if (!error) {
        // A name may stand in a list once, while several names may share a value.
        if (FindNameInList(list.list, id) >= 0) {
            error = MessageWithName(owner, kErrNameInUse, id, 79);
        } else {
            error = InsertNameListEntry(list.list, value, id);
            if (error) error = ReportError(error, nullptr, 80);
        }
        CloseNameList(&list);
    }
    if (!error) {
        // Counted once the entry is in the list, so a refused or failed insertion doesn't touch
        // the count.
        AdjustNameUseCount(DocumentOfBlock(owner), id, 1);
        error = LogNameListUndo(undoLog, id, value, nullptr, kNameOpAdd, owner);
    }
    // Also takes back a list that OpenNameList created or converted for this call.
    if (error) RollBack(undoLog, mark, owner);
    return error;
}

ErrorCode RemoveNameFromList(BlockRef* owner, NameId id, WORD value, BlockRef* undoLog) {
    if (id == kNoName) return kErrNone;
    if (!owner) return ReportError(kErrNameNoOwner, nullptr, 81);
    if (!IsUserNameId(id)) return MessageWithName(owner, kErrNameNotRenamable, id, 82);
    NameListRef list;
    ErrorCode error = OpenNameList(owner, kNoId, &list, 0, false, undoLog);
    // No list means that there is nothing to remove, which counts as success, as does a value that
    // is not in the list.
    if (error == kErrNoElement) return kErrNone;
    if (error) return error;
    // The entry is found by value; id goes into the undo entry and selects the use count to lower.
    bool removed = RemoveNameListEntry(list.list, value);
    CloseNameList(&list);
    if (!removed) return kErrNone;
    error = LogNameListUndo(undoLog, id, value, nullptr, kNameOpRemove, owner);
    AdjustNameUseCount(DocumentOfBlock(owner), id, -1);
    return error;
}

ErrorCode GetNameListValue(BlockRef* owner, NameId id, WORD entryId, void* record) {
    if (!record) return ReportError(kErrNameNoOwner, nullptr, 83);
    // record must have room for 6 bytes. Fields that are not filled later read as 0xFFFF.
    std::memset(record, 0xFF, 6);
    if (id == kNoName) return kErrNoElement;
    // A built-in name brings its own 6-byte record. For a user name just the first word is set, to
    // the value from the list.
    if (!IsUserNameId(id)) return GetBuiltinNameRecord(id, record, 6);
    NameListRef list;
    ErrorCode error = OpenNameList(owner, entryId, &list, 0, false, nullptr);
    if (error) return error;
    int i = FindNameInList(list.list, id);
    if (i >= 0) {
        WORD value = ListEntry(list.list, static_cast<WORD>(i)).value;
        std::memcpy(record, &value, 2);
    }
    CloseNameList(&list);
    return i >= 0 ? kErrNone : kErrNoElement;
}

NameId NameIdOfValue(BlockRef* owner, WORD value, WORD entryId) {
    if (!owner) return kNoName;
    NameListRef list;
    if (OpenNameList(owner, entryId, &list, 0, false, nullptr) == kErrNone) {
        bool found;
        // The block's own list goes first, so a user name hides a default name for the same value.
        WORD place = LowerBound(list.list, value, &found);
        NameId id = found ? ListEntry(list.list, place).name : kNoName;
        CloseNameList(&list);
        if (found) return id;
    }
    for (WORD i = 0; i < kDefaultNameCount; ++i) {
        const DefaultNameRecord& r = DefaultNameTable[i];
        // A default applies to one type of owner, and to one owner id unless its record has 0xFFFF
        // there.
        if (r.value == value && r.ownerType == owner->type && (r.ownerId == 0xFFFF || r.ownerId == owner->id)) {
            return MakeNameId(kDefaultNameTable, i);
        }
    }
    return kNoName;
}

// Looks in the block's own list and not in the default names, unlike NameIdOfValue.
NameId FindNameIdByValue(BlockRef* block, WORD value) {
    if (!block) return kNoName;
    NameListRef list;
    if (OpenNameList(block, kNoId, &list, 0, false, nullptr)) return kNoName;
    bool found;
    WORD place = LowerBound(list.list, value, &found);
    NameId id = found ? ListEntry(list.list, place).name : kNoName;
    CloseNameList(&list);
    return id;
}

// 0xFFFF stands for no block, no list or a name that is not in it, so callers can't tell these
// apart.
WORD ValueOfNameId(BlockRef* block, NameId id) {
    if (!block) return 0xFFFF;
    NameListRef list;
    if (OpenNameList(block, kNoId, &list, 0, false, nullptr)) return 0xFFFF;
    int i = FindNameInList(list.list, id);
    WORD value = i >= 0 ? ListEntry(list.list, static_cast<WORD>(i)).value : 0xFFFF;
    CloseNameList(&list);
    return value;
}

// Counts the entries in use and leaves out spare elements; an owner without a list gives 0.
WORD CountSectionNames(BlockRef* owner, WORD entryId) {
    NameListRef list;
    if (!owner || OpenNameList(owner, entryId, &list, 0, false, nullptr)) return 0;
    WORD count = ListCount(list.list);
    CloseNameList(&list);
    return count;
}

ErrorCode WalkNameList(BlockRef* block, NameId id, WORD n, WORD mode, NameId* outId, WORD* outValue,
                       WORD* outIndex) {
    *outId = kNoName;
    *outValue = 0xFFFF;
    *outIndex = 0xFFFF;
    NameListRef list;
    if (!block || OpenNameList(block, kNoId, &list, 0, false, nullptr)) return kErrNoElement;
    // Signed and wider than a WORD, so that stepping before the start gives a negative position
    // instead of wrapping to a large one.
    long count = ListCount(list.list);
    long at = -1;
    // Mode 1 takes position n, or the last entry for kAtEnd; 4 takes the first and 7 the last; 5
    // and 6 go n entries forward or back from the entry of id.
    switch (mode) {
        case 1: at = n == kAtEnd ? count - 1 : n; break;
        case 4: at = 0; break;
        case 7: at = count - 1; break;
        case 5:
        case 6: {
            int i = FindNameInList(list.list, id);
            if (i >= 0) at = mode == 5 ? i + long(n) : i - long(n);
            break;
        }
        default: break;
    }
    ErrorCode result = kErrNoElement;
    // One test covers the ends and the empty list. From position 2, going back 3 gives -1 and
    // kErrNoElement; with no entries the first is 0 against a count of 0 and the last is -1.
    if (at >= 0 && at < count) {
        NameListEntry e = ListEntry(list.list, static_cast<WORD>(at));
        *outId = e.name;
        *outValue = e.value;
        *outIndex = static_cast<WORD>(at);
        result = kErrNone;
    }
    CloseNameList(&list);
    return result;
}

// An entry without a name is no error: the answer is kErrNone with kNoName in out.
ErrorCode RemoveNameOfEntry(BlockRef* entry, NameId* out) {
    *out = kNoName;
    if (!entry || !entry->parent) return ReportError(kErrNameNoOwner, nullptr, 84);
    BlockRef* holder;
    BlockRef* opened;
    // The name may be kept under another block than the parent, so the holder is resolved first
    // and used for both the lookup and the removal.
    ErrorCode error = ListHolder(entry->parent, entry->id, &holder, &opened);
    if (error) return error;
    NameId id = FindNameIdByValue(holder, entry->id);
    if (id != kNoName) {
        // The entry's id is the value its name is listed under. No log is passed, so the removal
        // can't be undone from here.
        error = RemoveNameFromList(holder, id, entry->id, nullptr);
        if (!error) *out = id;
    }
    if (opened) ReleaseBlock(&opened, nullptr, 0);
    return error;
}

// Gives 1 or 0; an unknown text, a missing list and a failed open all read as 0.
int IsNameInList(BlockRef* owner, const char* text, WORD entryId) {
    NameId id = kNoName;
    if (!owner || FindNameId(DocumentOfBlock(owner), text, &id) != kErrNone) return 0;
    NameListRef list;
    if (OpenNameList(owner, entryId, &list, 0, false, nullptr)) return 0;
    int found = FindNameInList(list.list, id) >= 0;
    CloseNameList(&list);
    return found;
}

// The caller starts with *index at -1 and repeats the call; each one moves to the next entry, and
// -1 comes back after the last.
void NextListName(BlockRef* owner, WORD entryId, int* index, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    NameListRef list;
    // Two bytes are the least that hold the closing mark and the NUL.
    if (!owner || !buffer || size < 2 || OpenNameList(owner, entryId, &list, 0, false, nullptr)) {
        *index = -1;
        return;
    }
    int i = *index + 1;
    if (i < 0 || i >= ListCount(list.list)) {
        *index = -1;
    } else {
        *index = i;
        // The text gets one byte less than the buffer, which leaves room for the mark appended
        // next.
        GetNameText(DocumentOfBlock(owner), ListEntry(list.list, static_cast<WORD>(i)).name, 0, buffer, size - 1);
        std::strcat(buffer, "!");
    }
    CloseNameList(&list);
}

ErrorCode GetCellRefOfNameId(BlockRef* sheet, NameId id, NameCellRef* out) {
    // The fields read as 0xFFFF or 0xFF until a name is resolved, so a failure leaves no
    // half-filled reference.
    std::memset(out, 0xFF, sizeof *out);
    WORD table, index;
    SplitNameId(id, &table, &index);
    if (id == kNoName) return kErrNoElement;
    if (table == kCellNameTable) {
        CellNameRecord r;
        ErrorCode error = GetBuiltinNameRecord(id, &r, sizeof r);
        if (error) return error;
        *out = NameCellRef{r.row, r.section, r.cell};
        return kErrNone;
    }
    if (table == kPointNameTable) {
        PointNameRecord r;
        ErrorCode error = GetBuiltinNameRecord(id, &r, sizeof r);
        if (error) return error;
        *out = NameCellRef{r.xRow, r.section, r.xCell};
        return kErrNone;
    }
    // User names need a sheet, because the row comes from that sheet's list; names from other
    // tables have no cell.
    if (table != kUserNameTable || !sheet) return kErrNoElement;
    // A named row of the sheet's own list: cell 0 of that row of the User section.
    WORD row = ValueOfNameId(sheet, id);
    if (row == 0xFFFF) return kErrNoElement;
    *out = NameCellRef{row, static_cast<BYTE>(kUserSection), 0};
    return kErrNone;
}

NameId NameIdOfCellRef(BlockRef* sheet, const NameCellRef* ref) {
    if (!ref) return kNoName;
    // In these two sections names belong to rows, so the sheet's list is asked by row and the cell
    // number plays no part.
    if (ref->section == kUserSection || ref->section == kPropSection) {
        return sheet ? FindNameIdByValue(sheet, ref->row) : kNoName;
    }
    for (WORD i = 0; i < kCellNameCount; ++i) {
        const CellNameRecord& r = CellNameTable[i];
        if (r.row == ref->row && r.section == ref->section && r.cell == ref->cell) {
            NameId id = MakeNameId(kCellNameTable, i);
            // A match beyond the number of names the table currently reports is not given out as
            // an id.
            return i < NameTableCount(kCellNameTable) ? id : kNoName;
        }
    }
    return kNoName;
}

// The id is stored before the text is fetched, so out is set even when GetNameText fails.
ErrorCode GetCellRefName(BlockRef* sheet, const NameCellRef* ref, int variant, char* buffer, int size, NameId* out) {
    *out = kNoName;
    if (buffer && size > 0) buffer[0] = 0;
    NameId id = NameIdOfCellRef(sheet, ref);
    if (id == kNoName) return kErrNoElement;
    *out = id;
    return GetNameText(DocumentOfBlock(sheet), id, variant, buffer, size);
}

ErrorCode FindCellRefByName(BlockRef* sheet, const char* text, NameCellRef* out, NameId* outId) {
    std::memset(out, 0xFF, sizeof *out);
    *outId = kNoName;
    NameId id = kNoName;
    // Built-in cell and point names go first, so a user name with the same text is not reached.
    ErrorCode error = FindCellOrPointName(nullptr, text, &id);
    if (error == kErrNoElement && sheet) error = FindUserName(DocumentOfBlock(sheet), text, &id);
    if (error) return error;
    // A user name known to the document can still fail here, when it is not in this sheet's own
    // list.
    error = GetCellRefOfNameId(sheet, id, out);
    if (error) {
        std::memset(out, 0xFF, sizeof *out);
        return error;
    }
    *outId = id;
    return kErrNone;
}

ErrorCode ResolveName(BlockRef* owner, const char* text, WORD entryId, NameId* outId, WORD* value) {
    *outId = kNoName;
    *value = 0xFFFF;
    if (!text) return kErrNoElement;
    NameId id = kNoName;
    ErrorCode result = FindNameId(DocumentOfBlock(owner), text, &id);
    if (result == kErrNone) {
        // Three words are the 6 bytes that GetNameListValue fills; the first is the value.
        WORD record[3];
        result = GetNameListValue(owner, id, entryId, record);
        if (result == kErrNone) {
            *outId = id;
            *value = record[0];
            return kErrNone;
        }
    }
    // Just the answer that nothing was found leads on to the default sheet names; other errors end
    // the search.
    if (result != kErrNone && result != kErrNoElement) return result;
    WORD sheet = 0xFFFF;
    if (g_sheetNames && g_sheetNames->ParseDefaultSheetName) sheet = g_sheetNames->ParseDefaultSheetName(owner, text);
    if (sheet != 0xFFFF) {
        *value = sheet;
        // The text was a default sheet name: the value is set but there is no name id, so a caller
        // must look at *value as well as at the answer.
        return kErrNoElement;
    }
    WORD suffix = 0xFFFF;
    if (g_sheetNames && g_sheetNames->ParseSheetIdSuffix) suffix = g_sheetNames->ParseSheetIdSuffix(text);
    // A suffix other than 0xFFFF can come just from the service, so the table is not null in the
    // second test.
    if (suffix == 0xFFFF || !g_sheetNames->GetSheetName) return kErrNoElement;
    char built[kMaxNameLength + 1] = {};
    // The suffix alone proves nothing, so the name for that sheet is built and compared with the
    // text.
    ErrorCode built_result = g_sheetNames->GetSheetName(owner, suffix, entryId, built, sizeof built, 0, 1);
    if (built_result == kErrNone && CompareTextNoCase(text, built, kNameCompareLength)) *value = suffix;
    // The answer is that of GetSheetName; whether the text matched shows in *value, which
    // otherwise stays 0xFFFF.
    return built_result;
}

// Without a log or a service nothing is recorded and the answer is still kErrNone, so callers need
// not test for either.
ErrorCode LogNameListUndo(BlockRef* undoLog, NameId id, WORD value, const char* text, WORD operation,
                          BlockRef* owner) {
    if (!undoLog || !g_undo || !g_undo->AppendUndoEntry) return kErrNone;
    NameListUndoFields f;
    // Steps that are not filled keep 0xFFFF in their fields.
    std::memset(&f, 0xFF, sizeof f);
    f.operation = operation;
    f.name = id;
    f.value = value;
    f.stepCount = 0;
    BlockRef* base = owner;
    // For owners of these types the entry is logged from further up, with the way down as two
    // steps: first the parent, then the owner. Other owners are the base themselves and need no
    // steps.
    if (owner && owner->type >= 100 && owner->type <= 113 && owner->parent) {
        BlockRef* parent = owner->parent;
        f.stepCount = 2;
        f.steps[0] = NameListStep{parent->id, parent->id == kNoId ? parent->index : WORD(kNoIndex), parent->type};
        f.steps[1] = NameListStep{owner->id, owner->id == kNoId ? owner->index : WORD(kNoIndex), owner->type};
        base = parent->parent ? parent->parent : parent;
    }
    BlockRef* entry = nullptr;
    ErrorCode error = g_undo->AppendUndoEntry(undoLog, kNameListUndoKind, base, &entry);
    if (error) return ReportError(error, nullptr, 85);
    // The fields follow the reference part at the front of the entry, which is left alone here.
    DWORD fixed = kUndoEntryRefSize + sizeof f;
    if (entry->size < fixed) error = ResizeBlock(entry, fixed);
    if (!error) std::memcpy(entry->address + kUndoEntryRefSize, &f, sizeof f);
    if (!error && text) {
        DWORD length = static_cast<DWORD>(std::strlen(text)) + 1;
        // The text goes behind the fields with its NUL. The larger size is what later tells
        // UndoNameListChange that there is a text.
        error = ResizeBlock(entry, fixed + length);
        if (!error) std::memcpy(entry->address + fixed, text, length);
    }
    ReleaseBlock(&entry, nullptr, 0);
    if (error) {
        // Takes the unfinished entry out of the log again, so that undo doesn't meet one with
        // missing fields.
        if (g_undo->DropUndoEntries) g_undo->DropUndoEntries(undoLog, 1);
        return ReportError(error, nullptr, 86);
    }
    return kErrNone;
}

ErrorCode UndoNameListChange(BlockRef* entry, BlockRef* base) {
    DWORD fixed = kUndoEntryRefSize + sizeof(NameListUndoFields);
    if (!entry || entry->size < fixed || !base) return ReportError(kErrBadDisk, nullptr, 87);
    NameListUndoFields f;
    std::memcpy(&f, entry->address + kUndoEntryRefSize, sizeof f);
    char text[kMaxNameLength + 1] = {};
    if (entry->size > fixed) {
        // Limits the copy to the buffer and leaves a byte for the NUL, which is set here whatever
        // the entry holds.
        DWORD n = std::min<DWORD>(entry->size - fixed, kMaxNameLength);
        std::memcpy(text, entry->address + fixed, n);
        text[n] = 0;
    }
    // Both step arrays have two places, so a larger count must be refused before the loop uses it.
    if (f.stepCount > 2) return ReportError(kErrBadDisk, nullptr, 88);
    BlockRef* opened[2] = {nullptr, nullptr};
    BlockRef* owner = base;
    ErrorCode error = kErrNone;
    // Each step opens from the block before it, and the last one opened is the owner that the
    // change was made on.
    for (WORD i = 0; i < f.stepCount && !error; ++i) {
        error = OpenStep(owner, f.steps[i], &opened[i]);
        if (!error) owner = opened[i];
    }
    if (!error) {
        // Plays the opposite of what was logged. The calls get a null log, so that undoing writes
        // no undo entries of its own.
        switch (f.operation) {
            case kNameOpAdd: error = RemoveNameFromList(owner, f.name, f.value, nullptr); break;
            case kNameOpRemove: error = AddNameToList(owner, f.name, f.value, nullptr); break;
            case kNameOpDefine: break;
            case kNameOpRename: error = RenameUserName(DocumentOfBlock(owner), f.name, text, nullptr); break;
            case kNameOpCreate:
            case kNameOpRetype: {
                BlockRef* list = nullptr;
                WORD type = kNameListType;
                // A list that is no longer there is passed over: for a creation nothing is left to
                // delete.
                ErrorCode found = OpenBlockByType(owner, &list, type, 0);
                if (found == kErrNone) {
                    // A created list is deleted; a converted one gets its old type back.
                    error = f.operation == kNameOpCreate ? DeleteBlock(list) : ChangeBlockType(list, kOldNameListType);
                    ReleaseBlock(&list, nullptr, 0);
                }
                break;
            }
            case kNameOpUseCount:
                // The value is a signed change kept in a WORD, so 0xFFFF is applied as -1.
                AdjustNameUseCount(DocumentOfBlock(owner), f.name, static_cast<SHORT>(f.value));
                break;
            default: error = kErrBadDisk; break;
        }
    }
    // Released from the inner block outwards, also after an error, when just the first may be
    // open.
    for (int i = 1; i >= 0; --i) {
        if (opened[i]) ReleaseBlock(&opened[i], nullptr, 0);
    }
    return error ? ReportError(error, nullptr, 89) : kErrNone;
}
