/*
 * Keeps the maps from source ids to target ids that a merge needs as array blocks inside a storage
 * block, with an index block whose slots hold 32-bit handles to the open tables.
 * CreateTranslationTables builds storage, index and kind tables, AppendSheetTable adds slots for
 * sheet tables, and the lookups search the entries in order. CloseTranslationTables drops the
 * index but leaves the storage and returns its id, from which ReopenTranslationTables builds a new
 * index; FreeTranslationTables deletes the storage too. Header and entry pointers derive from a
 * block's current address, so take them again after a call that may resize the block.
 */
#include "document/merge/translation_tables.h"

#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "platform/kernel/handles.h"
#include "model/structure/reference_upkeep.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28000;
// The sum has to fit a SHORT, whose maximum is 32767, so with a base of 28000 the added position
// can be at most 4767.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// The two numbers after each type are the sizes of the fixed part and of one element: 13 and 14
// match TranslationTableHeader and TranslationEntry, 72 and 8 match TranslationTablesHeader and
// TableSlot. They must change together with those packed structs, because the accessors below find
// the elements at address plus sizeof the header.
const TypeDescriptor kMergeTypes[kMergeBlockTypeCount + 1] = {
    {kTranslationTableType, 13, 14, kKindArray, 0, "Translation Table", nullptr},
    {kTranslationTablesType, 72, 8, kKindArray, 0, "Translation Tables", nullptr},
    {339, 6, 1, kKindArray, 0, "Undo Merge Font", nullptr},
    {340, 6, 1, kKindArray, 0, "Undo Merge Style", nullptr},
    {341, 6, 1, kKindArray, 0, "Undo Merge Master", nullptr},
    {365, 6, 1, kKindArray, 0, "Undo_mrg_sheetCopy", nullptr},
    {342, 6, 1, kKindArray, 0, "Undo_mrg_sheetInstance", nullptr},
    {kMergeTableStorageType, 6, 0, kKindContainer, 0, "Merge Table Storage", nullptr},
    {361, 8, 1, kKindArray, 0, "Undo Merge Proxy", nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

BlockRef* RefOf(DWORD handle) { return static_cast<BlockRef*>(Handle32ToAddress(handle)); }

// Overwrites the slot without releasing what it held, so it is meant for a new or cleared slot. A
// null reference gives two zeros, which the other functions read as an empty slot.
void SetSlot(TableSlot* slot, BlockRef* ref) {
    slot->reference = ref ? AddressToHandle32(ref) : 0;
    slot->data = ref ? AddressToHandle32(ref->address) : 0;
}
// Releases the slot's handles (not the reference) and gives the reference.
BlockRef* ClearSlot(TableSlot* slot) {
    // The reference is resolved before its handle is released, as the handle is the slot's only
    // way back to it. The caller receives the still open reference and has to release it.
    BlockRef* ref = RefOf(slot->reference);
    if (slot->data) ReleaseHandle32(slot->data);
    if (slot->reference) ReleaseHandle32(slot->reference);
    slot->reference = slot->data = 0;
    return ref;
}
// Replaces just the data handle, taking the address from the open reference. An empty slot is left
// alone.
void RefreshSlot(TableSlot* slot) {
    BlockRef* ref = RefOf(slot->reference);
    if (!ref) return;
    if (slot->data) ReleaseHandle32(slot->data);
    slot->data = AddressToHandle32(ref->address);
}

// The sheet slots follow the 72-byte header, so slot 2 starts at byte 72 + 2 * 8 = 88. The pointer
// holds only as long as the index block keeps its address.
TableSlot* SheetSlots(BlockRef* tables) {
    return reinterpret_cast<TableSlot*>(tables->address + sizeof(TranslationTablesHeader));
}

// The list is a heap object that the entry owns through its handle. Zeroing the field makes a
// second call do nothing and keeps a dead handle out of a table that stays in the storage.
void FreeReferenceList(TranslationEntry* entry) {
    if (!entry->referenceList) return;
    delete static_cast<ReferenceList*>(Handle32ToAddress(entry->referenceList));
    ReleaseHandle32(entry->referenceList);
    entry->referenceList = 0;
}

void FreeEntryLists(BlockRef* table) {
    TranslationEntry* e = TableEntries(table);
    for (WORD i = 0, n = TableHeader(table)->count; i < n; ++i) FreeReferenceList(&e[i]);
}

// Releases every handle of the index and the references behind them; the
// blocks are deleted first when `remove` is set.
ErrorCode EmptyIndex(BlockRef* tables, bool remove) {
    // Holds the first failure while the loops go on, so one failed delete does not leave the
    // remaining handles and references open.
    ErrorCode first = 0;
    TranslationTablesHeader* h = TablesHeader(tables);
    // Counts down from the last slot; with a count of 0 the test fails at once and the body is not
    // entered.
    for (WORD i = h->sheetTableCount; i-- > 0;) {
        BlockRef* t = ClearSlot(&SheetSlots(tables)[i]);
        if (!t) continue;
        // Has to run while the table is still open, since the list handles are read from its
        // entries.
        FreeEntryLists(t);
        if (remove) {
            ErrorCode e = DeleteBlock(t);
            if (e && !first) first = e;
        }
        ReleaseBlock(&t, nullptr, 0);
    }
    h = TablesHeader(tables);
    h->sheetTableCount = 0;
    for (int k = kKindTableCount; k-- > 0;) {
        BlockRef* t = ClearSlot(&h->kinds[k]);
        if (!t) continue;
        if (remove) {
            ErrorCode e = DeleteBlock(t);
            if (e && !first) first = e;
        }
        ReleaseBlock(&t, nullptr, 0);
    }
    return first;
}

}  // namespace

const TypeDescriptor* MergeBlockTypeList() { return kMergeTypes; }

TranslationTableHeader* TableHeader(BlockRef* table) {
    return reinterpret_cast<TranslationTableHeader*>(table->address);
}
TranslationEntry* TableEntries(BlockRef* table) {
    return reinterpret_cast<TranslationEntry*>(table->address + sizeof(TranslationTableHeader));
}
TranslationTablesHeader* TablesHeader(BlockRef* tables) {
    return reinterpret_cast<TranslationTablesHeader*>(tables->address);
}

// Gives null for a missing index, a slot outside 0 to 5 and a slot whose handle is 0, so callers
// can pass the result straight to the lookups, which accept a null table.
BlockRef* KindTable(BlockRef* tables, int slot) {
    if (!tables || slot < 0 || slot >= kKindTableCount) return nullptr;
    return RefOf(TablesHeader(tables)->kinds[slot].reference);
}
WORD SheetTableCount(BlockRef* tables) { return tables ? TablesHeader(tables)->sheetTableCount : 0; }
BlockRef* SheetTable(BlockRef* tables, WORD i) {
    if (!tables || i >= SheetTableCount(tables)) return nullptr;
    return RefOf(SheetSlots(tables)[i].reference);
}
BlockRef* TablesStorage(BlockRef* tables) { return tables ? RefOf(TablesHeader(tables)->storage) : nullptr; }

// Needed after a table's bytes may have moved, for example when AddTranslationEntry has grown it:
// that function sees just the table and cannot update the index slot that holds the old address.
void RefreshTableAddresses(BlockRef* tables) {
    if (!tables) return;
    for (TableSlot& s : TablesHeader(tables)->kinds) RefreshSlot(&s);
    for (WORD i = 0, n = SheetTableCount(tables); i < n; ++i) RefreshSlot(&SheetSlots(tables)[i]);
}

// Returns the log index from the first slot that belongs to the document. An invalid unit or a
// null document gives 0xFFFF, the same answer as a document without a slot.
WORD SecondUnitIndex(UndoUnit* unit, DocumentRecord* document) {
    if (!IsUndoUnit(unit) || !document) return kNoTranslation;
    for (const UndoLogSlot& s : unit->slots)
        if (s.document == document) return s.logIndex;
    return kNoTranslation;
}

UndoLog* SecondUnitLog(DocumentRecord* document, BlockRef* tables) {
    if (!document || !tables || TablesHeader(tables)->secondUnit == kNoTranslation) return nullptr;
    return FindDocumentUndoLog(document, TablesHeader(tables)->secondUnit);
}

ErrorCode EnsureUndoStorage(UndoLog* log) {
    if (!log) return Fail(kErrNullRef, __LINE__);
    // An existing storage is kept, so the function can be called before each use of the log.
    if (log->storage) return 0;
    if (ErrorCode e = CreateBlock(GetApplicationStoreRoot(), &log->storage, kUndoStorageType, kNoId, kNoIndex))
        return Fail(e, __LINE__);
    return 0;
}

TranslationEntry MakeTranslationEntry(WORD sourceId, BYTE flags) {
    return TranslationEntry{sourceId, kNoTranslation, kEntryNotMerged, flags, kNoTranslation, kNoTranslation, 0};
}

// childIndex is used as the id of the new block within the storage. Reopening finds the table by
// that id, so a kind table must get its slot number and a sheet table a number from 6 upwards.
ErrorCode CreateTranslationTable(BlockRef* storage, BlockRef** out, WORD childIndex) {
    *out = nullptr;
    if (!storage) return Fail(kErrNullRef, __LINE__);
    if (ErrorCode e = CreateBlock(storage, out, kTranslationTableType, childIndex, kNoIndex)) return Fail(e, __LINE__);
    TranslationTableHeader h{0, kNoTranslation, kNoTranslation, 0, 0, 0, 0, 0, 0};
    std::memcpy((*out)->address, &h, sizeof h);
    return 0;
}

// Flags of 0 succeed with a null index. Otherwise the storage and index are made even if no kind
// flag is set. With flags 0x0005, fonts and masters, tables with ids 3 and 5 are created in slots
// 3 and 5, while slot 4 stays zero and KindTable returns null for it.
ErrorCode CreateTranslationTables(BlockRef** out, BlockRef* parent, WORD mergeFlags) {
    *out = nullptr;
    if (mergeFlags == 0) return 0;
    if (!parent) return Fail(kErrNullRef, __LINE__);
    BlockRef* tables = nullptr;
    BlockRef* storage = nullptr;
    if (ErrorCode e = CreateBlock(parent, &tables, kTranslationTablesType, kNoId, kNoIndex)) return Fail(e, __LINE__);
    // The zeros mark the slots as empty, which the cleanup relies on when creation stops halfway.
    std::memset(tables->address, 0, sizeof(TranslationTablesHeader));
    ErrorCode e = CreateBlock(parent, &storage, kMergeTableStorageType, kNoId, kNoIndex);
    if (!e) {
        MergeStorageHeader sh{0, kNoTranslation, kNoTranslation};
        std::memcpy(storage->address, &sh, sizeof sh);
        TablesHeader(tables)->storage = AddressToHandle32(storage);
        TablesHeader(tables)->self = AddressToHandle32(tables);
        static const struct { WORD flag; int slot; } kOrder[] = {
            {kMergeKind0, kKindTable0}, {kMergeKind1, kKindTable1}, {kMergeKind2, kKindTable2},
            {kMergeFonts, kFontsTable}, {kMergeStyles, kStylesTable}, {kMergeMasters, kMastersTable}};
        for (const auto& k : kOrder) {
            if (!(mergeFlags & k.flag)) continue;
            BlockRef* t = nullptr;
            if ((e = CreateTranslationTable(storage, &t, static_cast<WORD>(k.slot))) != 0) break;
            SetSlot(&TablesHeader(tables)->kinds[k.slot], t);
        }
    }
    if (e) {
        // Once the storage exists, its handle and those of the tables made so far are in the
        // index, so the normal teardown can find them. Before that there is just the bare index
        // block to delete.
        if (storage) {
            FreeTranslationTables(&tables);
            return Fail(e, __LINE__);
        }
        DeleteBlock(tables);
        ReleaseBlock(&tables, nullptr, 0);
        return Fail(e, __LINE__);
    }
    *out = tables;
    return 0;
}

// On success the index takes over the open reference and releases it when it is emptied. On
// failure the two new handles are given back and the reference stays with the caller.
ErrorCode AppendSheetTable(BlockRef* tables, BlockRef* table) {
    if (!tables || !table) return Fail(kErrNullRef, __LINE__);
    TableSlot slot;
    SetSlot(&slot, table);
    if (ErrorCode e = InsertElements(tables, &slot, kAtEnd, 1)) {
        ReleaseHandle32(slot.data);
        ReleaseHandle32(slot.reference);
        return Fail(e, __LINE__);
    }
    // The header is looked up after the insertion because growing the index may change its
    // address.
    ++TablesHeader(tables)->sheetTableCount;
    return 0;
}

// A source id is listed once: a second entry with the same id is dropped without an error, and the
// flags and state of the first one stay as they are.
ErrorCode AddTranslationEntry(BlockRef* table, const TranslationEntry& entry) {
    if (!table) return Fail(kErrNullRef, __LINE__);
    const TranslationEntry* e = TableEntries(table);
    for (WORD i = 0, n = TableHeader(table)->count; i < n; ++i)
        if (e[i].sourceId == entry.sourceId) return 0;
    if (ErrorCode r = InsertElements(table, &entry, kAtEnd, 1)) return Fail(r, __LINE__);
    ++TableHeader(table)->count;
    return 0;
}

void MarkEntryReferenced(BlockRef* table, WORD sourceId) {
    if (!table) return;
    TranslationEntry* e = TableEntries(table);
    for (WORD i = 0, n = TableHeader(table)->count; i < n; ++i)
        if (e[i].sourceId == sourceId) {
            e[i].flags |= kEntryReferenced;
            return;
        }
}

// An entry counts only when its target is below 0xFFFF. With 5 mapped to 9, id 5 gives 9. If 5 is
// listed without a target, or not listed, the result is 0xFFFF, or 5 itself when keepUnlisted is
// set. Success is returned either way, so callers must test the id.
ErrorCode FindTargetId(WORD sourceId, WORD* targetId, BlockRef* table) {
    *targetId = kNoTranslation;
    if (!table) return 0;
    const TranslationEntry* e = TableEntries(table);
    for (WORD i = 0, n = TableHeader(table)->count; i < n; ++i)
        if (e[i].sourceId == sourceId && e[i].targetId < kNoTranslation) {
            *targetId = e[i].targetId;
            return 0;
        }
    if (TableHeader(table)->keepUnlisted) *targetId = sourceId;
    return 0;
}

ErrorCode FindSourceId(WORD targetId, WORD* sourceId, BlockRef* table) {
    *sourceId = kNoTranslation;
    if (!table) return 0;
    const TranslationEntry* e = TableEntries(table);
    for (WORD i = 0, n = TableHeader(table)->count; i < n; ++i)
        if (e[i].targetId == targetId && e[i].sourceId < kNoTranslation) {
            *sourceId = e[i].sourceId;
            return 0;
        }
    return 0;
}

// Differs from FindTargetId in that a listed entry without a target is used as it is: with 5
// mapped to 0xFFFF, the id becomes 0xFFFF and not the default. The default applies when the id is
// not listed or there is no table, and an id of 0xFFFF is left unchanged.
void TranslateIdInPlace(BlockRef* table, WORD* id, WORD defaultId) {
    if (*id == kNoTranslation) return;
    if (table) {
        const TranslationEntry* e = TableEntries(table);
        for (WORD i = 0, n = TableHeader(table)->count; i < n; ++i)
            if (e[i].sourceId == *id) {
                if (e[i].targetId != e[i].sourceId) *id = e[i].targetId;
                return;
            }
    }
    *id = defaultId;
}

// Assumes identity and withdraws it at the first entry whose ids differ, so an empty table counts
// as identity. The flag is a snapshot; call this again after targets have changed.
void UpdateIdentityFlag(BlockRef* table) {
    if (!table) return;
    TranslationTableHeader* h = TableHeader(table);
    h->identity = 1;
    const TranslationEntry* e = TableEntries(table);
    for (WORD i = 0; i < h->count; ++i)
        if (e[i].targetId != e[i].sourceId) {
            h->identity = 0;
            return;
        }
}

ErrorCode DeleteTranslationTable(BlockRef** table) {
    if (!table || !*table) return 0;
    FreeEntryLists(*table);
    ErrorCode e = DeleteBlock(*table);
    ReleaseBlock(table, nullptr, 0);
    *table = nullptr;
    return e ? Fail(e, __LINE__) : 0;
}

// Later sheet tables move down by one: after deleting table 1 of 3, the former table 2 is found at
// index 1. A loop that deletes while counting upwards would therefore skip tables.
ErrorCode DeleteSheetTable(BlockRef* tables, WORD i) {
    if (!tables || i >= SheetTableCount(tables)) return Fail(kErrBadArgument, __LINE__);
    BlockRef* t = ClearSlot(&SheetSlots(tables)[i]);
    ErrorCode e = DeleteTranslationTable(&t);
    ErrorCode r = DeleteElements(tables, i, 1);
    --TablesHeader(tables)->sheetTableCount;
    if (e) return e;
    return r ? Fail(r, __LINE__) : 0;
}

ErrorCode FreeTranslationTables(BlockRef** tables) {
    if (!tables || !*tables) return 0;
    // The caller's pointer is cleared before any step that can fail, so it is null afterwards even
    // when an error is returned.
    BlockRef* t = *tables;
    *tables = nullptr;
    ErrorCode first = EmptyIndex(t, true);
    TranslationTablesHeader* h = TablesHeader(t);
    BlockRef* storage = RefOf(h->storage);
    if (h->storage) ReleaseHandle32(h->storage);
    if (h->self) ReleaseHandle32(h->self);
    h->storage = h->self = 0;
    // The tables inside the storage were deleted by EmptyIndex, so the container goes after its
    // contents and the index block last.
    if (storage) {
        if (ErrorCode e = DeleteBlock(storage); e && !first) first = e;
        ReleaseBlock(&storage, nullptr, 0);
    }
    if (ErrorCode e = DeleteBlock(t); e && !first) first = e;
    ReleaseBlock(&t, nullptr, 0);
    return first ? Fail(first, __LINE__) : 0;
}

ErrorCode CloseTranslationTables(BlockRef** tables, WORD* storageId) {
    if (storageId) *storageId = kNoTranslation;
    if (!tables || !*tables) return 0;
    BlockRef* t = *tables;
    *tables = nullptr;
    TranslationTablesHeader* h = TablesHeader(t);
    // Read before EmptyIndex, which resets the field to 0. The saved count tells reopening how
    // many sheet tables to look for.
    const WORD count = h->sheetTableCount;
    ErrorCode first = EmptyIndex(t, false);
    h = TablesHeader(t);
    BlockRef* storage = RefOf(h->storage);
    if (storage) {
        MergeStorageHeader sh{count, h->secondUnit, h->redoUnit};
        std::memcpy(storage->address, &sh, sizeof sh);
        // The id is read while the storage reference is still open. It is what the caller must
        // keep to reopen the tables.
        if (storageId) *storageId = storage->id;
    }
    if (h->storage) ReleaseHandle32(h->storage);
    if (h->self) ReleaseHandle32(h->self);
    h->storage = h->self = 0;
    if (storage) ReleaseBlock(&storage, nullptr, 0);
    if (ErrorCode e = DeleteBlock(t); e && !first) first = e;
    ReleaseBlock(&t, nullptr, 0);
    return first ? Fail(first, __LINE__) : 0;
}

ErrorCode FindUnitLog(UndoUnit* unit, DocumentRecord* document, UndoLog** out) {
    *out = nullptr;
    if (!IsUndoUnit(unit) || !document) return Fail(kErrNotUndoUnit, __LINE__);
    for (UndoLogSlot& s : unit->slots) {
        if (s.document != document) continue;
        // The log is looked up on first use and kept in the unit's slot, so later calls for the
        // same unit and document skip the search.
        if (!s.log && s.logIndex != kNoUndoLogIndex) s.log = FindDocumentUndoLog(document, s.logIndex);
        if (!s.log) break;
        *out = s.log;
        return 0;
    }
    return Fail(kErrNoUndoDocument, __LINE__);
}

ErrorCode ReopenTranslationTablesIn(WORD storageId, BlockRef* parent, BlockRef** out) {
    *out = nullptr;
    if (storageId == kNoTranslation) return 0;
    if (!parent) return Fail(kErrNullRef, __LINE__);
    BlockRef* tables = nullptr;
    if (ErrorCode e = CreateBlock(parent, &tables, kTranslationTablesType, kNoId, kNoIndex)) return Fail(e, __LINE__);
    std::memset(tables->address, 0, sizeof(TranslationTablesHeader));
    TablesHeader(tables)->self = AddressToHandle32(tables);
    BlockRef* storage = nullptr;
    ErrorCode e = OpenBlockById(parent, &storage, storageId, 0);
    // The type is checked before the block's bytes are read as a MergeStorageHeader, because an id
    // alone does not prove what it belongs to.
    if (!e && storage->type != kMergeTableStorageType) e = kErrBadArgument;
    if (e) {
        if (storage) ReleaseBlock(&storage, nullptr, 0);
        CloseTranslationTables(&tables, nullptr);
        return Fail(e, __LINE__);
    }
    MergeStorageHeader sh;
    std::memcpy(&sh, storage->address, sizeof sh);
    TablesHeader(tables)->storage = AddressToHandle32(storage);
    TablesHeader(tables)->secondUnit = sh.secondUnit;
    TablesHeader(tables)->redoUnit = sh.redoUnit;
    for (int k = 0; k < kKindTableCount; ++k) {
        BlockRef* t = nullptr;
        // A kind without a table is normal here, so a failed open leaves its slot at zero. For the
        // sheet tables below, a failed open ends the whole call.
        if (OpenBlockById(storage, &t, static_cast<WORD>(k), 0) == 0) {
            SetSlot(&TablesHeader(tables)->kinds[k], t);
        } else {
            if (t) ReleaseBlock(&t, nullptr, 0);
            ClearErrorTrace();  // a kind the merge did not make
        }
    }
    // A stored count of 2 opens the children with ids 6 and 7.
    for (WORD i = 0; i < sh.sheetTableCount && !e; ++i) {
        BlockRef* t = nullptr;
        e = OpenBlockById(storage, &t, static_cast<WORD>(kFirstSheetTableChild + i), 0);
        if (!e) e = AppendSheetTable(tables, t);
        // A table that did not get into the index is not covered by its cleanup, so its reference
        // is released here.
        if (e && t) ReleaseBlock(&t, nullptr, 0);
    }
    if (e) {
        CloseTranslationTables(&tables, nullptr);
        return Fail(e, __LINE__);
    }
    RefreshTableAddresses(tables);
    *out = tables;
    return 0;
}

ErrorCode ReopenTranslationTables(WORD storageId, UndoUnit* unit, DocumentRecord* document, BlockRef** out) {
    *out = nullptr;
    if (storageId == kNoTranslation) return 0;
    UndoLog* log = nullptr;
    if (ErrorCode e = FindUnitLog(unit, document, &log)) return Fail(e, __LINE__);
    if (!log->storage) return Fail(kErrNullRef, __LINE__);
    return ReopenTranslationTablesIn(storageId, log->storage, out);
}
