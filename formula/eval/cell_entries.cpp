/*
 * Keeps lists of cell entries sorted, so that inserting, finding a store's entries and testing for
 * cover can all start from the binary search in InsertionPoint. A wildcard is the highest value of
 * its field, so an entry that covers others sorts behind them: a covering element is looked for at
 * the insertion point, covered ones just before it. When a list grows long, CompactCellEntries
 * gives up exactness for room by merging neighbours into wildcards.
 */
#include "formula/eval/cell_entries.h"

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"

namespace {

constexpr SHORT kLine = 26000;

const TypeDescriptor kListType = {kCellEntryListType, kCellEntryListHeader, sizeof(CellEntry), kKindArray, 0,
                                  "CellEntryList", nullptr};

// Field i (0 to 5) of the comparison order, with its wildcard.
DWORD Field(const CellEntry& e, int i, DWORD* wildcard) {
    switch (i) {
    case 0: *wildcard = kAnyWord; return e.store;
    case 1: *wildcard = kAnyWord; return e.kind;
    case 2: *wildcard = kAnyWord; return e.sheet;
    case 3: *wildcard = kAnyByte; return e.section;
    case 4: *wildcard = kAnyWord; return e.row;
    default: *wildcard = kAnyByte; return e.cell;
    }
}

void SetWildcard(CellEntry* e, int i) {
    switch (i) {
    case 0: e->store = kAnyWord; break;
    case 1: e->kind = kAnyWord; break;
    case 2: e->sheet = kAnyWord; break;
    case 3: e->section = kAnyByte; break;
    case 4: e->row = kAnyWord; break;
    default: e->cell = kAnyByte; break;
    }
}

bool ReadEntry(BlockRef* list, WORD index, CellEntry* out) { return ReadElements(list, out, index, 1) == 0; }


// The insertion point of the entry (the first element not below it) and
// whether an equal element stands there.
WORD InsertionPoint(BlockRef* list, const CellEntry& entry, bool* equal) {
    WORD n = static_cast<WORD>(GetElementCount(list));
    WORD low = 0, high = n;
    while (low < high) {
        WORD mid = static_cast<WORD>((low + high) / 2);
        CellEntry e;
        if (!ReadEntry(list, mid, &e)) break;
        if (CompareCellEntries(e, entry) < 0)
            low = static_cast<WORD>(mid + 1);
        else
            high = mid;
    }
    *equal = false;
    if (low < n) {
        CellEntry e;
        if (ReadEntry(list, low, &e)) *equal = CompareCellEntries(e, entry) == 0;
    }
    return low;
}

}  // namespace

const TypeDescriptor* CellEntryListTypeDescriptor() { return &kListType; }

// A smaller depth compares a prefix: at depth 5 two cells of one row are equal, at depth 3 two
// cells of one sheet.
int CompareCellEntries(const CellEntry& a, const CellEntry& b, int depth) {
    for (int i = 0; i < depth && i < 6; ++i) {
        DWORD w;
        DWORD x = Field(a, i, &w), y = Field(b, i, &w);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The first wildcard met decides, and later fields are not looked at. If a is store 1, kind 20,
// sheet 5, section 255 and b differs only in having section 6, the first three fields are equal
// and the fourth gives 1; swapped, it gives -1.
int EntryCovers(const CellEntry& a, const CellEntry& b) {
    for (int i = 0; i < 6; ++i) {
        DWORD w;
        DWORD x = Field(a, i, &w), y = Field(b, i, &w);
        if (x == w) return 1;
        if (y == w) return -1;
        if (x != y) return 0;
    }
    return 1;  // equal at the cell
}

ErrorCode CreateCellEntryList(BlockRef* parent, BlockRef** out) {
    *out = nullptr;
    if (!parent) parent = GetApplicationStoreRoot();
    ErrorCode e = CreateBlock(parent, out, kCellEntryListType, kNoId, kNoIndex);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return 0;
}

ErrorCode InsertCellEntry(BlockRef* list, WORD store, WORD kind, WORD sheet, BYTE section, WORD row, BYTE cell,
                          WORD extra) {
    if (!list) return kErrNullRef;
    // Merging moves elements, so it has to come before the search for the insertion point.
    if (GetElementCount(list) > kCellEntryCompactAbove) {
        ErrorCode e = CompactCellEntries(list);
        if (e) return ReportError(e, nullptr, 324);
    }
    CellEntry entry{store, kind, sheet, row, section, cell, extra};
    bool equal;
    WORD at = InsertionPoint(list, entry, &equal);
    if (equal) return 0;
    WORD n = static_cast<WORD>(GetElementCount(list));
    if (at < n) {
        CellEntry e;
        if (ReadEntry(list, at, &e) && EntryCovers(e, entry) == 1) return 0;
    }
    // The entries just before the insertion point that the new one covers go.
    WORD first = at;
    // Covered entries share the fields before the new entry's first wildcard and so lie together;
    // the loop can stop at the first one that is not covered.
    while (first > 0) {
        CellEntry e;
        if (!ReadEntry(list, static_cast<WORD>(first - 1), &e) || EntryCovers(entry, e) != 1) break;
        --first;
    }
    ErrorCode err = 0;
    if (first < at) err = DeleteElements(list, first, static_cast<WORD>(at - first));
    if (!err) err = InsertElements(list, &entry, first, 1);
    if (err) return ReportError(err, nullptr, 376);
    return 0;
}

// Makes one pass per depth, merging over cells first, then rows, sections, sheets and kinds, until
// 10 entries are gone or a pass would start with fewer than 11. Stores are never merged. The
// result covers more cells than were inserted.
ErrorCode CompactCellEntries(BlockRef* list) {
    if (!list) return kErrNullRef;
    DWORD merged = 0;
    for (int depth = 5; depth >= 1 && merged < 10; --depth) {
        WORD n = static_cast<WORD>(GetElementCount(list));
        if (n < 11) return 0;
        WORD i = 0;
        while (i < n) {
            CellEntry head;
            if (!ReadEntry(list, i, &head)) return kErrBadArgument;
            WORD j = static_cast<WORD>(i + 1);
            while (j < n) {
                CellEntry e;
                if (!ReadEntry(list, j, &e) || CompareCellEntries(head, e, depth) != 0) break;
                ++j;
            }
            if (j - i > 1) {
                // At depth 5, entries for cells 0, 1 and 4 of one row become a single entry with
                // cell 255, and merged grows by 2. The first entry's extra is kept. The wildcard
                // sorts last within the shared prefix, so the list stays in order.
                for (int f = depth; f < 6; ++f) SetWildcard(&head, f);
                ErrorCode err = WriteElements(list, &head, i, 1);
                if (!err) err = DeleteElements(list, static_cast<WORD>(i + 1), static_cast<WORD>(j - i - 1));
                if (err) return err;
                merged += static_cast<DWORD>(j - i - 1);
                n = static_cast<WORD>(n - (j - i - 1));
            }
            ++i;
        }
    }
    return 0;
}

ErrorCode InsertSheetEntry(BlockRef* list, WORD store, WORD sheet) {
    return InsertCellEntry(list, store, kCellEntryKindSheet, sheet, kAnyByte, kAnyWord, kAnyByte, 0);
}

ErrorCode FindEntriesOf(BlockRef* list, WORD store, WORD* first, WORD* count) {
    *first = 0;
    *count = 0;
    if (!list) return kErrNullRef;
    // Zero is the lowest value of the fields after the store, so the search lands on the store's
    // first entry.
    CellEntry key{store, 0, 0, 0, 0, 0, 0};
    bool equal;
    WORD at = InsertionPoint(list, key, &equal);
    WORD n = static_cast<WORD>(GetElementCount(list));
    WORD k = at;
    while (k < n) {
        CellEntry e;
        if (!ReadEntry(list, k, &e) || e.store != store) break;
        ++k;
    }
    *first = at;
    *count = static_cast<WORD>(k - at);
    return 0;
}

int ListHasMasterSheet(BlockRef* list, WORD store, WORD sheet) {
    WORD first, count;
    if (FindEntriesOf(list, store, &first, &count)) return 0;
    for (WORD i = 0; i < count; ++i) {
        CellEntry e;
        // A merge that makes the kind a wildcard makes the sheet one too, so testing the sheet is
        // enough.
        if (ReadEntry(list, static_cast<WORD>(first + i), &e) && (e.sheet == sheet || e.sheet == kAnyWord)) return 1;
    }
    return 0;
}

int IsCoveredByList(BlockRef* list, const CellEntry& entry) {
    if (!list) return 0;
    bool equal;
    WORD at = InsertionPoint(list, entry, &equal);
    if (equal) return 1;
    WORD n = static_cast<WORD>(GetElementCount(list));
    CellEntry e;
    if (at < n && ReadEntry(list, at, &e) && EntryCovers(e, entry) == 1) return 1;
    // The other direction counts as well: an entry with wildcards gives 1 when it covers an
    // element of the list.
    if (at > 0 && ReadEntry(list, static_cast<WORD>(at - 1), &e) && EntryCovers(entry, e) == 1) return 1;
    return 0;
}
