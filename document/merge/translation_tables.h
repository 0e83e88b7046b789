// Translation tables of a merge: for every kind of object that copied data
// refers to (fonts, styles, masters and three kinds kept for later use) and
// for every source page or master whose shapes are copied, the map from the
// object's id in the source document to its id in the target.
//
// The tables are blocks of a container kept in the target document's undo
// log storage, so that the command that merged can reopen them for its undo
// and redo; the index block over them lives only while a merge or its undo
// runs. Its 32-bit reference and address fields hold 32-bit handles.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"
#include "platform/types.h"

struct UndoLog;
struct UndoUnit;
struct DocumentRecord;

constexpr WORD kTranslationTableType = 313;
constexpr WORD kTranslationTablesType = 314;
constexpr WORD kMergeTableStorageType = 315;
constexpr WORD kNoTranslation = 0xFFFF;

// Entry states.
constexpr BYTE kEntryNotMerged = 0;
constexpr BYTE kEntryCreated = 1;
constexpr BYTE kEntryMatched = 2;
// Entry flags.
constexpr BYTE kEntryReferenced = 1;
constexpr BYTE kEntryEmbedded = 2;
constexpr BYTE kEntryPrimary = 4;
constexpr BYTE kEntryReferenceList = 8;

// Kind-table slots (and storage children 0 to 5); sheet tables follow from 6.
constexpr int kKindTable0 = 0;
constexpr int kKindTable1 = 1;
constexpr int kKindTable2 = 2;
constexpr int kFontsTable = 3;
constexpr int kStylesTable = 4;
constexpr int kMastersTable = 5;
constexpr int kKindTableCount = 6;
constexpr WORD kFirstSheetTableChild = 6;

// Merge flags.
constexpr WORD kMergeFonts = 0x0001;
constexpr WORD kMergeStyles = 0x0002;
constexpr WORD kMergeMasters = 0x0004;
constexpr WORD kMergeShapes = 0x0008;
constexpr WORD kMergeKind0 = 0x0010;
constexpr WORD kMergeKind1 = 0x0020;
constexpr WORD kMergeKind2 = 0x0040;
constexpr WORD kMergeInstances = 0x0080;
constexpr WORD kMergeCrossReferences = 0x0100;

#pragma pack(push, 1)
struct TranslationTableHeader {
    WORD count;
    WORD sourceSheet;  // 0xFFFF for the kind tables
    WORD targetSheet;  // 0xFFFF until set
    WORD targetKind;   // 21 page, 30 master
    BYTE skip;
    BYTE identity;
    BYTE wholeSheet;
    BYTE inUse;
    BYTE keepUnlisted;
};
struct TranslationEntry {
    WORD sourceId;
    WORD targetId;
    BYTE state;
    BYTE flags;
    WORD savedId;
    WORD reserved;
    DWORD referenceList;  // 32-bit handle of the entry's reference list, or 0
};
struct TableSlot {
    DWORD reference;  // 32-bit handle of the open BlockRef, or 0
    DWORD data;       // 32-bit handle of its locked bytes, or 0
};
struct TranslationTablesHeader {
    DWORD self;
    DWORD reserved;
    DWORD storage;  // 32-bit handle of the open storage reference
    WORD sheetTableCount;
    WORD reserved2;
    WORD sourceKind;  // 21 page, 30 master, 26 styles, 29 masters
    WORD reserved3;
    WORD secondUnit;  // the storage's two words: the second undo unit
    WORD redoUnit;    // and the redo unit of the last whole-merge undo
    TableSlot kinds[kKindTableCount];
};
// The storage's fixed part.
struct MergeStorageHeader {
    WORD sheetTableCount;
    WORD secondUnit;
    WORD redoUnit;
};
#pragma pack(pop)
static_assert(sizeof(TranslationTableHeader) == 13);
static_assert(sizeof(TranslationEntry) == 14);
static_assert(offsetof(TranslationEntry, referenceList) == 10);
static_assert(sizeof(TableSlot) == 8);
static_assert(sizeof(TranslationTablesHeader) == 72);
static_assert(offsetof(TranslationTablesHeader, sheetTableCount) == 12);
static_assert(offsetof(TranslationTablesHeader, sourceKind) == 16);
static_assert(offsetof(TranslationTablesHeader, secondUnit) == 20);
static_assert(offsetof(TranslationTablesHeader, redoUnit) == 22);
static_assert(offsetof(TranslationTablesHeader, kinds) == 24);
static_assert(sizeof(MergeStorageHeader) == 6);

// The nine block types of the merge module, then an end record.
constexpr DWORD kMergeBlockTypeCount = 9;
const TypeDescriptor* MergeBlockTypeList();

// Header and entries of an open table (a type-313 block).
TranslationTableHeader* TableHeader(BlockRef* table);
TranslationEntry* TableEntries(BlockRef* table);
TranslationTablesHeader* TablesHeader(BlockRef* tables);

// The open references behind the index's handles: a kind table (null when
// the merge made none), sheet table i, the storage.
BlockRef* KindTable(BlockRef* tables, int slot);
BlockRef* SheetTable(BlockRef* tables, WORD i);
BlockRef* TablesStorage(BlockRef* tables);
WORD SheetTableCount(BlockRef* tables);
// Re-reads the locked address of every table into the index.
void RefreshTableAddresses(BlockRef* tables);

// The log of the document in the undo unit (2217 when the unit has none).
ErrorCode FindUnitLog(UndoUnit* unit, DocumentRecord* document, UndoLog** out);
// The index of the document's log in the unit (0xFFFF for none), as the
// tables keep their second unit; the log of that unit (null for none).
WORD SecondUnitIndex(UndoUnit* unit, DocumentRecord* document);
UndoLog* SecondUnitLog(DocumentRecord* document, BlockRef* tables);
// The storage of an undo log (made under the application store on first use).
ErrorCode EnsureUndoStorage(UndoLog* log);

ErrorCode CreateTranslationTables(BlockRef** out, BlockRef* parent, WORD mergeFlags);
ErrorCode CreateTranslationTable(BlockRef* storage, BlockRef** out, WORD childIndex);
ErrorCode AppendSheetTable(BlockRef* tables, BlockRef* table);
ErrorCode AddTranslationEntry(BlockRef* table, const TranslationEntry& entry);
void MarkEntryReferenced(BlockRef* table, WORD sourceId);
ErrorCode FindTargetId(WORD sourceId, WORD* targetId, BlockRef* table);
ErrorCode FindSourceId(WORD targetId, WORD* sourceId, BlockRef* table);
void TranslateIdInPlace(BlockRef* table, WORD* id, WORD defaultId);
void UpdateIdentityFlag(BlockRef* table);
ErrorCode DeleteTranslationTable(BlockRef** table);
ErrorCode DeleteSheetTable(BlockRef* tables, WORD i);
ErrorCode FreeTranslationTables(BlockRef** tables);
ErrorCode CloseTranslationTables(BlockRef** tables, WORD* storageId);
ErrorCode ReopenTranslationTables(WORD storageId, UndoUnit* unit, DocumentRecord* document, BlockRef** out);
// Reopens over a storage id under the given parent (the undo log's storage).
ErrorCode ReopenTranslationTablesIn(WORD storageId, BlockRef* parent, BlockRef** out);

// A new entry {source, 0xFFFF, state 0, flags, saved 0xFFFF, reserved 0xFFFF}.
TranslationEntry MakeTranslationEntry(WORD sourceId, BYTE flags = 0);
