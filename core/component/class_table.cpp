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

namespace {

bool g_listed;  // the sorted list holds every class registered

// A zeroed global block of the table, linked to the ones made before, its
// room after the header; null when no memory could be had.
BYTE* NewTableBlock(size_t size) {
    size += AlignUp(sizeof(TableBlockHeader));
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* place = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!place) {
        if (memory) GlobalFree(memory);
        return nullptr;
    }
    reinterpret_cast<TableBlockHeader*>(place)->previous = g_newestBlock;
    g_newestBlock = memory;
    return place + AlignUp(sizeof(TableBlockHeader));
}

// The room the interface tables and hashes of a class and of its bases that
// still lack them take.
size_t ChainSize(ClassInfoRecord* r) {
    size_t size = 0;
    for (; r && !r->interfaceTable && !r->hash; r = r->base) {
        const WORD count = CountInterfaceEntries(r);
        size += AlignUp(sizeof(InterfaceMapEntry) * count) +
                AlignUp(sizeof(InterfaceHashSlot) * PickInterfaceTableSize(count));
    }
    return size;
}

// The interface tables of a class and its bases, each followed by its hash.
void BuildChain(ClassInfoRecord* r, BYTE*& place) {
    for (; r && !r->hash; r = r->base) {
        if (!r->interfaceTable) {
            InterfaceMapEntry* entries = reinterpret_cast<InterfaceMapEntry*>(place);
            place += AlignUp(sizeof(InterfaceMapEntry) * r->entryCount);
            FillInterfaceEntries(r, entries);
        }
        const WORD hashSize = PickInterfaceTableSize(r->entryCount);
        InterfaceHashSlot* slots = reinterpret_cast<InterfaceHashSlot*>(place);
        place += AlignUp(sizeof(InterfaceHashSlot) * hashSize);
        HashInterfaceEntries(r, slots, hashSize);
    }
}

// The sorted class list, by class id; of two classes with one id the first
// met is kept. Made again only after registrations.
void EnsureSortedList() {
    if (g_listed && !g_dirty) return;
    DWORD classes = 0;
    ForEachRecord([&](ClassInfoRecord*) { ++classes; });
    BYTE* place = NewTableBlock(AlignUp(sizeof(ClassInfoRecord*) * (classes ? classes : 1)));
    if (!place) return;  // searches find nothing
    ClassInfoRecord** sorted = reinterpret_cast<ClassInfoRecord**>(place);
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
    g_listed = true;
    g_built = false;
    g_dirty = false;
}

}  // namespace

void BuildClassTable() {
    if (g_built && !g_dirty) return;
    EnsureSortedList();
    if (!g_listed) return;
    // Bases may be counted once per derived class; the block is an upper bound.
    size_t size = 0;
    ForEachRecord([&](ClassInfoRecord* r) { size += ChainSize(r); });
    if (size != 0) {
        BYTE* place = NewTableBlock(size);
        if (!place) return;  // records keep no table; creators answer null
        ForEachRecord([&](ClassInfoRecord* r) { BuildChain(r, place); });
    }
    g_built = true;
}

void BuildClassTableOf(ClassInfoRecord* record) {
    if (!record || record->hash) return;
    // A class's bases are built with it, so a class without its hash has no
    // table either, nor has any base up to the first one built.
    BYTE* place = NewTableBlock(ChainSize(record));
    if (place) BuildChain(record, place);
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
    g_listed = false;
}

namespace {
// The table is freed when the library is unloaded.
struct ClassTableUnload {
    ~ClassTableUnload() { FreeClassTable(); }
} g_unload;
}  // namespace

ClassInfoRecord* FindClassInfoByClsid(REFCLSID clsid) {
    EnsureSortedList();
    DWORD lo = 0, hi = g_sortedCount;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        int c = CompareClsid(*g_sorted[mid]->classId, clsid);
        if (c == 0) {
            BuildClassTableOf(g_sorted[mid]);
            return g_sorted[mid];
        }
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
