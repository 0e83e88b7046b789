// Name lists: a block of {NameId, value} pairs under an owner, sorted by
// value, that attaches names to sheets, sections and rows; the undo entries
// of every change; the lookups between cell references and names; and
// ResolveName, which turns a sheet name in a formula into a sheet.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/block_ref.h"

constexpr WORD kNameListType = 201;
constexpr WORD kOldNameListType = 52;  // unsorted; retyped to 201 when opened
constexpr WORD kNameListUndoKind = 334;
constexpr WORD kPageListOwnerType = 39;  // an owner whose list lies under itself
constexpr WORD kUserSection = 242;
constexpr WORD kPropSection = 243;

// Operations of the undo entries.
constexpr WORD kNameOpAdd = 0;
constexpr WORD kNameOpRemove = 1;
constexpr WORD kNameOpDefine = 2;
constexpr WORD kNameOpRename = 3;
constexpr WORD kNameOpCreate = 4;
constexpr WORD kNameOpRetype = 5;
constexpr WORD kNameOpUseCount = 6;

#pragma pack(push, 1)
struct NameListEntry {
    WORD name;
    WORD value;
};
struct NameListStep {
    WORD id;     // entry id, 0xFFFF unused
    WORD index;  // logical index, 0xFFFF unused
    WORD type;   // type code, 0xFFFF unused
};
// The fields of an undo entry after its 4-byte encoded base reference; the
// old text, when one is logged, follows them.
struct NameListUndoFields {
    WORD operation;
    WORD name;
    WORD value;
    WORD stepCount;  // 0 or 2
    NameListStep steps[2];
};
// A cell reference as the name lookups give it.
struct NameCellRef {
    WORD row;
    BYTE section;
    BYTE cell;
};
#pragma pack(pop)
static_assert(sizeof(NameListEntry) == 4);
static_assert(sizeof(NameListStep) == 6);
static_assert(sizeof(NameListUndoFields) == 20);
static_assert(offsetof(NameListUndoFields, steps) == 8);
static_assert(sizeof(NameCellRef) == 4);
constexpr DWORD kUndoEntryRefSize = 4;  // the encoded base reference at an entry's start

// The undo layer of the application shell, filled in at its start-up. With
// nothing registered no change is logged and nothing is rolled back.
struct NameUndoServices {
    DWORD (*GetUndoMark)(BlockRef* log);
    WORD (*UndoToMark)(BlockRef* log, DWORD mark, BlockRef* store, WORD flags);
    // Appends an entry of the kind (its registered fixed size) whose encoded
    // reference names store, and opens it.
    WORD (*AppendUndoEntry)(BlockRef* log, WORD kind, BlockRef* store, BlockRef** entry);
    WORD (*DropUndoEntries)(BlockRef* log, WORD count);
};
void RegisterNameUndoServices(const NameUndoServices* services);

// The sheet naming of the sheets subsystem. With nothing registered no text
// is a default sheet name and no sheet has a name to build.
struct SheetNameServices {
    WORD (*ParseDefaultSheetName)(BlockRef* store, const char* text);  // sheet id or 0xFFFF
    WORD (*ParseSheetIdSuffix)(const char* text);                      // number after the last '.', or 0xFFFF
    ErrorCode (*GetSheetName)(BlockRef* owner, WORD sheetId, WORD entryId, char* buffer, int size, int universal,
                              int style);
};
void RegisterSheetNameServices(const SheetNameServices* services);

// An open list and the block holding it (released together).
struct NameListRef {
    BlockRef* list;
    BlockRef* holder;  // the intermediate block opened to reach the list, or null
};

// Opens the list of owner for child entry entryId. 1 when absent and not made.
ErrorCode OpenNameList(BlockRef* owner, WORD entryId, NameListRef* out, BYTE mode, bool create, BlockRef* undoLog);
void CloseNameList(NameListRef* list);

ErrorCode AddNameToList(BlockRef* owner, NameId id, WORD value, BlockRef* undoLog);
ErrorCode RemoveNameFromList(BlockRef* owner, NameId id, WORD value, BlockRef* undoLog);
// record: 6 bytes, first filled with 0xFF.
ErrorCode GetNameListValue(BlockRef* owner, NameId id, WORD entryId, void* record);
NameId NameIdOfValue(BlockRef* owner, WORD value, WORD entryId);
NameId FindNameIdByValue(BlockRef* block, WORD value);
WORD ValueOfNameId(BlockRef* block, NameId id);
WORD CountSectionNames(BlockRef* owner, WORD entryId);
// Modes: 1 the entry at index n (65534 the last), 4 the first, 5 n after the
// one of id, 6 n before it, 7 the last.
ErrorCode WalkNameList(BlockRef* block, NameId id, WORD n, WORD mode, NameId* outId, WORD* outValue,
                       WORD* outIndex);
ErrorCode RemoveNameOfEntry(BlockRef* entry, NameId* out);
int IsNameInList(BlockRef* owner, const char* text, WORD entryId);
void NextListName(BlockRef* owner, WORD entryId, int* index, char* buffer, int size);

ErrorCode GetCellRefOfNameId(BlockRef* sheet, NameId id, NameCellRef* out);
NameId NameIdOfCellRef(BlockRef* sheet, const NameCellRef* ref);
ErrorCode GetCellRefName(BlockRef* sheet, const NameCellRef* ref, int variant, char* buffer, int size, NameId* out);
ErrorCode FindCellRefByName(BlockRef* sheet, const char* text, NameCellRef* out, NameId* outId);

// The NameId and value a text stands for under owner; *value is 0xFFFF when
// nothing resolved.
ErrorCode ResolveName(BlockRef* owner, const char* text, WORD entryId, NameId* outId, WORD* value);

// Appends a kind-334 entry to the log (nothing without a log).
ErrorCode LogNameListUndo(BlockRef* undoLog, NameId id, WORD value, const char* text, WORD operation,
                          BlockRef* owner);
// Undoes one entry: entry holds the whole entry (encoded reference first),
// base is the object that reference names.
ErrorCode UndoNameListChange(BlockRef* entry, BlockRef* base);
