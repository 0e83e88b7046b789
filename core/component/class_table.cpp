#include "core/component/class_table.h"

#include <algorithm>
#include <cstring>

#include "core/component/com_object.h"
#include "platform/kernel/memory.h"

namespace {

struct ModuleEntry {
    ClassInfoRecord** head;
    LONG* liveObjects;
};

// Plain data, zero at load: valid before any static initialiser runs.
ModuleEntry g_modules[kMaxClassModules];
int g_moduleCount;
bool g_overflow;

// The library's own class list.
ClassInfoRecord* g_libraryClassList;

// Built state: the global blocks of the builds (each begins with the handle
// of the one built before) and the sorted class list.
struct TableBlockHeader {
    HGLOBAL previous;
};
HGLOBAL g_newestBlock;
ClassInfoRecord** g_sorted;  // inside the newest block
DWORD g_sortedCount;
bool g_built;
bool g_dirty;  // registrations since the last build

int CompareClsid(const CLSID& a, const CLSID& b) { return std::memcmp(&a, &b, sizeof(CLSID)); }

template <typename Fn>
void ForEachRecord(Fn fn) {
    for (int m = 0; m < g_moduleCount; ++m)
        for (ClassInfoRecord* r = *g_modules[m].head; r; r = r->next) fn(r);
}

size_t AlignUp(size_t n) { return (n + 15) & ~size_t{15}; }

}  // namespace

void RegisterClassInfo(ClassInfoHolder* holder, ClassInfoRecord* record) {
    if (!record) return;
    if (holder) {
        holder->record = record;
        holder->destroyed = false;
    }
    for (ClassInfoRecord* r = g_libraryClassList; r; r = r->next)
        if (r == record) return;
    record->next = g_libraryClassList;
    g_libraryClassList = record;
    // Static initialisers run in no fixed order across files, so the list is
    // handed to the table with its first class rather than after the last.
    AddModuleClassList(&g_libraryClassList, &LiveObjectCount);
    g_dirty = true;
}

void AddModuleClassList(ClassInfoRecord** listHead, LONG* liveObjects) {
    if (!listHead) return;
    for (int m = 0; m < g_moduleCount; ++m)
        if (g_modules[m].head == listHead) return;
    if (g_moduleCount >= kMaxClassModules) {
        g_overflow = true;
        return;
    }
    g_modules[g_moduleCount++] = {listHead, liveObjects};
    g_dirty = true;
}

bool ClassTableOverflowed() { return g_overflow; }

int AnyLiveObjects() {
    for (int m = 0; m < g_moduleCount; ++m)
        if (g_modules[m].liveObjects && *g_modules[m].liveObjects != 0) return 1;
    return 0;
}

void BuildClassTable() {
    if (g_built && !g_dirty) return;
    // Sizes first: every class that still lacks a table, and the sorted list.
    DWORD classes = 0;
    size_t size = 0;
    auto addSize = [&](ClassInfoRecord* r) {
        for (; r && !r->interfaceTable && !r->hash; r = r->base) {
            WORD count = CountInterfaceEntries(r);
            size += AlignUp(sizeof(InterfaceMapEntry) * count) +
                    AlignUp(sizeof(InterfaceHashSlot) * PickInterfaceTableSize(count));
        }
    };
    ForEachRecord([&](ClassInfoRecord* r) {
        ++classes;
        CountInterfaceEntries(r);
    });
    // Bases may be counted once per derived class; the block is an upper bound.
    ForEachRecord([&](ClassInfoRecord* r) { addSize(r); });
    size += AlignUp(sizeof(ClassInfoRecord*) * (classes ? classes : 1)) + AlignUp(sizeof(TableBlockHeader));

    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* place = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!place) {
        if (memory) GlobalFree(memory);
        return;  // records keep no table; creators answer null
    }
    reinterpret_cast<TableBlockHeader*>(place)->previous = g_newestBlock;
    g_newestBlock = memory;
    place += AlignUp(sizeof(TableBlockHeader));

    // The sorted class list, by class id; of two classes with one id the
    // first met is kept.
    ClassInfoRecord** sorted = reinterpret_cast<ClassInfoRecord**>(place);
    place += AlignUp(sizeof(ClassInfoRecord*) * (classes ? classes : 1));
    DWORD n = 0;
    ForEachRecord([&](ClassInfoRecord* r) {
        if (r->classId) sorted[n++] = r;
    });
    std::stable_sort(sorted, sorted + n, [](const ClassInfoRecord* a, const ClassInfoRecord* b) {
        return CompareClsid(*a->classId, *b->classId) < 0;
    });
    DWORD kept = 0;
    for (DWORD i = 0; i < n; ++i)
        if (kept == 0 || CompareClsid(*sorted[kept - 1]->classId, *sorted[i]->classId) != 0) sorted[kept++] = sorted[i];
    g_sorted = sorted;
    g_sortedCount = kept;

    // The interface tables, each followed by its hash.
    auto build = [&](ClassInfoRecord* r) {
        for (; r && !r->hash; r = r->base) {
            if (!r->interfaceTable) {
                InterfaceMapEntry* entries = reinterpret_cast<InterfaceMapEntry*>(place);
                place += AlignUp(sizeof(InterfaceMapEntry) * r->entryCount);
                FillInterfaceEntries(r, entries);
            }
            WORD hashSize = PickInterfaceTableSize(r->entryCount);
            InterfaceHashSlot* slots = reinterpret_cast<InterfaceHashSlot*>(place);
            place += AlignUp(sizeof(InterfaceHashSlot) * hashSize);
            HashInterfaceEntries(r, slots, hashSize);
        }
    };
    ForEachRecord(build);
    g_built = true;
    g_dirty = false;
}

namespace {
// What InterfaceTableHasAggregates found, by table (the tables stay where
// they are built until FreeClassTable, which forgets every note).
struct AggregateNote {
    const InterfaceMapEntry* table;
    bool any;
};
constexpr DWORD kAggregateNotes = 64;
AggregateNote g_aggregateNotes[kAggregateNotes];
}  // namespace

bool InterfaceTableHasAggregates(const InterfaceMapEntry* table) {
    if (!table) return false;
    AggregateNote& note = g_aggregateNotes[(reinterpret_cast<uintptr_t>(table) / alignof(InterfaceMapEntry)) % kAggregateNotes];
    if (note.table == table) return note.any;
    bool any = false;
    for (const InterfaceMapEntry* e = table; e->kind != 0; ++e) {
        const BYTE k = EntryKindOf(*e);
        if (k >= kEntryAggregate && k <= kEntryAggregateFixed) any = true;
    }
    note = {table, any};
    return any;
}

void FreeClassTable() {
    for (AggregateNote& note : g_aggregateNotes) note = {};
    auto clear = [](ClassInfoRecord* r) {
        for (; r; r = r->base) {
            r->interfaceTable = nullptr;
            r->entryCount = 0;
            r->hash = nullptr;
            r->hashSize = 0;
        }
    };
    ForEachRecord(clear);
    while (g_newestBlock) {
        HGLOBAL memory = g_newestBlock;
        auto* header = static_cast<TableBlockHeader*>(GlobalLock(memory));
        g_newestBlock = header ? header->previous : 0;
        GlobalUnlock(memory);
        GlobalUnlock(memory);
        GlobalFree(memory);
    }
    g_sorted = nullptr;
    g_sortedCount = 0;
    g_built = false;
}

namespace {
// The table is freed when the library is unloaded.
struct ClassTableUnload {
    ~ClassTableUnload() { FreeClassTable(); }
} g_unload;
}  // namespace

ClassInfoRecord* FindClassInfoByClsid(REFCLSID clsid) {
    BuildClassTable();
    DWORD lo = 0, hi = g_sortedCount;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        int c = CompareClsid(*g_sorted[mid]->classId, clsid);
        if (c == 0) return g_sorted[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

HRESULT FindRegisteredClass(ClassInfoRecord** out, REFCLSID clsid) {
    if (!out) return E_POINTER;
    *out = FindClassInfoByClsid(clsid);
    return *out ? S_OK : E_NOINTERFACE;
}

HRESULT CreateObjectOfClass(const ClassInfoRecord* record, IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!record || !record->creator) return E_NOINTERFACE;
    if (outer && iid != IID_IUnknown) return E_NOINTERFACE;
    CVCOMObject* object = record->creator(outer);
    if (!object) return E_NOINTERFACE;
    if (iid == IID_IUnknown) {
        *out = object->OwnUnknown();
        return S_OK;
    }
    IUnknown* own = object->OwnUnknown();
    HRESULT hr = own->QueryInterface(iid, out);
    own->Release();
    return hr;
}

HRESULT CreateRegisteredObject(REFCLSID clsid, IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ClassInfoRecord* record = FindClassInfoByClsid(clsid);
    if (!record) return E_NOINTERFACE;
    return CreateObjectOfClass(record, outer, iid, out);
}

void* CreatePrimaryInterface(const ClassInfoRecord* record) {
    if (!record || !record->primaryInterface) return nullptr;
    void* out = nullptr;
    if (FAILED(CreateObjectOfClass(record, nullptr, *record->primaryInterface, &out))) return nullptr;
    return out;
}
