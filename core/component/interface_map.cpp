// Building the kept interface tables of the framework classes and their
// hashes by interface id.
#include <cstring>

#include "core/component/class_info.h"

namespace {

// Hash sizes: the first listed prime not below count x 7 / 4.
constexpr WORD kTableSizes[] = {
    7,    11,   13,   17,   19,   23,   29,   31,   37,   41,   47,   53,   59,   67,   71,   79,   83,
    89,   97,   103,  109,  127,  137,  149,  157,  167,  179,  191,  211,  223,  239,  251,  269,  283,
    307,  331,  349,  367,  389,  409,  431,  457,  487,  521,  557,  587,  617,  653,  691,  727,  769,
    809,  853,  907,  953,  1009, 1061, 1117, 1181, 1249, 1319, 1399, 1471, 1549, 1627, 1709, 1801, 1901,
    1997, 2099, 2207, 2333, 2459, 2591, 2729, 2879, 3023, 3181, 3343, 3511, 3691, 3877};
static_assert(sizeof(kTableSizes) / sizeof(kTableSizes[0]) == 82);

DWORD FirstWord(REFIID id) { return id.Data1; }

// Reads one class's map at place; returns the entries written (no terminator).
DWORD ReadClassMap(const ClassInfoRecord* record, InterfaceMapEntry* place) {
    if (!record->interfaceMap) return 0;
    enum { kNone, kOwn, kGroup } mode = kNone;
    InterfaceMapEntry marker{};
    DWORD written = 0;
    InterfaceMapEntry e{};
    for (WORD i = 1; i != 0 && record->interfaceMap(i, &e) != 0; ++i) {
        BYTE k = EntryKindOf(e);
        if (k == kEntryOwnStart) {
            mode = kOwn;
        } else if (k == kEntryGroupStart || k == kEntryGroupStart3) {
            mode = kGroup;
            marker = e;
        } else if (IsFixedEntryKind(k)) {
            if (mode == kOwn) place[written++] = e;
        } else if (IsGroupEntryKind(k)) {
            if (mode == kGroup) {
                e.innerParameter = marker.innerParameter;
                e.innerSlotPosition = marker.innerSlotPosition;
                e.groupWord = marker.groupWord;
                place[written++] = e;
            }
        }
    }
    return written;
}

}  // namespace

WORD ReadInterfaceMap(const InterfaceMapEntry* entries, WORD count, WORD index, InterfaceMapEntry* out) {
    if (index == 0) {
        WORD kept = 0;
        for (WORD i = 0; i < count; ++i) {
            BYTE k = EntryKindOf(entries[i]);
            if (IsFixedEntryKind(k) || IsGroupEntryKind(k)) ++kept;
        }
        return kept;
    }
    if (index > count) return 0;
    if (out) *out = entries[index - 1];
    return index;
}

WORD CountInterfaceEntries(ClassInfoRecord* record) {
    if (!record) return 0;
    if (record->entryCount == 0) {
        DWORD n = record->base ? CountInterfaceEntries(record->base) : 1;
        if (record->interfaceMap) n += record->interfaceMap(0, nullptr);
        record->entryCount = static_cast<WORD>(n > 0xFFFF ? 0xFFFF : n);
    }
    return record->entryCount;
}

WORD PickInterfaceTableSize(WORD count) {
    DWORD want = static_cast<DWORD>(count) * 7 / 4;
    for (WORD size : kTableSizes)
        if (size >= want) return size;
    return static_cast<WORD>(want > 0xFFFF ? 0xFFFF : want);
}

DWORD FillInterfaceEntries(ClassInfoRecord* record, InterfaceMapEntry* place) {
    InterfaceMapEntry* cur = place;
    record->interfaceTable = place;
    for (ClassInfoRecord* r = record;;) {
        cur += ReadClassMap(r, cur);
        ClassInfoRecord* base = r->base;
        if (!base) {
            std::memset(cur, 0, sizeof *cur);
            ++cur;
            break;
        }
        if (base->interfaceTable) {
            // The base's entries, terminator included, are copied behind.
            const InterfaceMapEntry* e = base->interfaceTable;
            DWORD n = 0;
            while (n + 1 < base->entryCount && e[n].kind != 0) ++n;
            std::memcpy(cur, e, sizeof(InterfaceMapEntry) * n);
            cur += n;
            std::memset(cur, 0, sizeof *cur);
            ++cur;
            break;
        }
        base->interfaceTable = cur;  // the base's table is the tail of this one
        r = base;
    }
    return static_cast<DWORD>(cur - place);
}

namespace {

// Inserts an entry unless the chain already holds one for the same id that
// shares a lookup bit (an earlier, more derived entry hides it).
bool InsertEntry(InterfaceHashSlot* slots, WORD size, const InterfaceMapEntry* entry) {
    if (!entry->iid || size == 0) return false;
    WORD mask = entry->kind & 0xFF00;
    DWORD first = FirstWord(*entry->iid);
    DWORD at = first % size;
    DWORD step = 0;
    for (DWORD n = 0; n < size; ++n) {
        InterfaceHashSlot& s = slots[at];
        if (!s.id) {
            s.id = entry->iid;
            s.entry = entry;
            return true;
        }
        if (*s.id == *entry->iid && (s.entry->kind & mask) != 0) return false;
        if (step == 0) {
            step = size > 2 ? first % (size - 2u) : 0;
            if (step == 0) step = 1;
        }
        at += step;
        if (at >= size) at -= size;
    }
    return false;  // full (cannot happen: the hash is sized above the count)
}

}  // namespace

void HashInterfaceEntries(ClassInfoRecord* record, InterfaceHashSlot* slots, WORD size) {
    record->hash = slots;
    record->hashSize = size;
    if (!record->interfaceTable) return;
    for (const InterfaceMapEntry* e = record->interfaceTable; e->kind != 0; ++e) InsertEntry(slots, size, e);
}

const InterfaceMapEntry* ProbeInterfaceTable(const InterfaceHashSlot* hash, WORD size, REFIID id, WORD mask) {
    if (!hash || size == 0) return nullptr;
    DWORD first = FirstWord(id);
    DWORD at = first % size;
    DWORD step = 0;
    // The walk is bounded: a size that is not prime might otherwise cycle.
    for (DWORD n = 0; n < size; ++n) {
        const InterfaceHashSlot& s = hash[at];
        if (!s.id) return nullptr;
        if (*s.id == id && (s.entry->kind & mask) != 0) return s.entry;
        if (step == 0) {
            step = size > 2 ? first % (size - 2u) : 0;
            if (step == 0) step = 1;
        }
        at += step;
        if (at >= size) at -= size;
    }
    return nullptr;
}
