// Undo units, undo logs and marks. While a command runs, the code that
// changes a document appends one entry per elementary change to the action's
// undo unit; changes in other documents go to per-document logs that the
// unit refers to (at most two documents). Undo replays a log backwards
// through the table of entry handlers; a mark lets code take back its own
// changes within one operation.
//
// Units and logs are the shell's own records. A document's logs are kept per
// document and indexed as they would be in its store; the documents layer
// drops them with DropDocumentUndoLogs when it closes the document.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"
#include "shell/shell_services.h"

constexpr WORD kUndoUnitType = 277;
constexpr WORD kUndoLogType = 280;
constexpr WORD kFirstUndoEntryKind = 324;
constexpr WORD kLastUndoEntryKind = 365;
constexpr WORD kUndoEntryKindCount = kLastUndoEntryKind - kFirstUndoEntryKind + 1;  // 42
constexpr WORD kMaxUndoEntrySize = 1000;
constexpr WORD kNoUndoLogIndex = 0xFFFF;

constexpr WORD kObjectKindPage = 21;
constexpr WORD kObjectKindMaster = 30;
constexpr WORD kNoObjectRef = 0xFFFF;

// Errors of the undo layer.
constexpr WORD kErrNotUndoUnit = 2218;     // a block that is not an undo unit
constexpr WORD kErrNoUndoDocument = 2217;  // not a unit, or the object has no document
constexpr WORD kErrNoObjectContext = 2211; // object, cursor or document missing

// One entry: its kind and the writer's bytes, the first four the packed
// reference of the object (zero-extended).
struct UndoEntry {
    WORD kind;
    std::vector<BYTE> bytes;
};

struct BlockRef;

struct UndoLog {
    WORD type = kUndoLogType;
    std::vector<UndoEntry> entries;
    int current = -1;  // the entry the log is positioned on, -1 for none
    // The log's own storage: a container of the blocks its entries took out
    // of a store (made when first needed); deleted with the log or when the
    // log is cleared.
    BlockRef* storage = nullptr;

    UndoLog() = default;
    UndoLog(const UndoLog&) = delete;
    UndoLog& operator=(const UndoLog&) = delete;
    ~UndoLog();
};
// Deletes the log's storage and the blocks in it.
void FreeUndoStorage(UndoLog* log);

struct UndoLogSlot {
    DocumentRecord* document;  // null: free
    WORD logIndex;             // 0xFFFF: none
    UndoLog* log;              // open log, run time only
};

// The unit is itself an undo log: its entries are the action's own changes.
struct UndoUnit : UndoLog {
    UndoLogSlot slots[2];
    DWORD deleteFlag;  // set by MarkUndoUnitUsed: the unit and its logs go when it is freed
    DWORD borrowed;    // shares the logs of another unit and never deletes them
};

struct ObjectCursorPair {
    ObjectHandle object;
    void* cursor;
};

using UndoEntryHandler = WORD (*)(UndoLog* log, ObjectCursorPair* pair, void* argument);

// Entry handlers are supplied by the subsystems that write the entries;
// kinds 327, 328 and 360 have none.
void SetUndoEntryHandler(WORD kind, UndoEntryHandler handler);
UndoEntryHandler GetUndoEntryHandler(WORD kind);

WORD CreateUndoUnit(UndoUnit** out);
WORD CreateUndoUnitFrom(UndoUnit** out, UndoUnit* source, ObjectHandle object);
WORD CopyUndoUnit(UndoUnit** out, UndoUnit* source, ObjectHandle object);
WORD MarkUndoUnitUsed(UndoUnit* unit);
// Releases the unit's open logs; with the delete flag the unit's own logs
// (not borrowed ones) and the unit itself are deleted. Clears *unit either
// way; a unit without the delete flag stays alive for its action record,
// which then owns it.
void FreeUndoUnit(UndoUnit** unit);
// Deletes a unit and its logs whatever its flags (an action record dropped).
void DeleteUndoUnit(UndoUnit* unit);
// Reopens the logs of a kept unit (run time references).
void ReopenUndoUnitLogs(UndoUnit* unit);
bool IsUndoUnit(const UndoLog* log);
// Marks a unit used and frees it with its logs.
void DiscardUndoUnit(UndoUnit* unit);

// Units kept by a 16-bit slot, for records in a store that name a unit by
// number (a redo made by an undo); a slot is free again once taken.
class KeptUndoUnits {
public:
    WORD Keep(UndoUnit* unit);
    // The unit of the slot (null for a free slot or no live unit); the slot is freed.
    UndoUnit* Take(WORD slot);

private:
    std::vector<UndoUnit*> units_;
};
// Frees every unit still alive (the end of the undo stack).
void DeleteAllUndoUnits();

WORD GetUndoLog(UndoUnit* unit, ObjectHandle object, UndoLog** out);
// The same for a document known as such.
WORD GetDocumentUndoLog(UndoUnit* unit, DocumentRecord* document, UndoLog** out);
WORD DetachUndoLog(UndoUnit* unit, ObjectHandle object);
WORD ClearUndoLog(UndoLog* log);
// The per-document logs kept for a document (for its store), and their end.
UndoLog* FindDocumentUndoLog(DocumentRecord* document, WORD index);
size_t CountDocumentUndoLogs(DocumentRecord* document);
void DropDocumentUndoLogs(DocumentRecord* document);

// Appends an entry of the kind (324 to 365) with room for size bytes (4 to
// 1000, zero-filled) and positions the log on it.
WORD AppendUndoEntry(UndoLog* log, WORD kind, WORD size = 4);
WORD AppendUndoObjectRef(UndoLog* log, WORD kind, ObjectHandle object, WORD size = 4);
// The bytes of the entry the log is positioned on (null for none).
BYTE* CurrentUndoEntryBytes(UndoLog* log, WORD* size = nullptr);
WORD CurrentUndoEntryKind(const UndoLog* log);

WORD EncodeObjectRef(WORD kind, WORD index);
void DecodeObjectRef(WORD packed, WORD* kind, int* index);

DWORD GetUndoLogSize(const UndoLog* log);
int GetUndoLogTop(const UndoLog* log);
// Modes: 1 by index, 4 first, 5 next, 6 previous, 7 last; 1 when there is no such entry.
WORD SeekUndoEntry(UndoLog* log, int index, WORD mode);
WORD DropUndoEntries(UndoLog* log, DWORD count);
int GetUndoMark(const UndoLog* log);
int UndoLogNoPosition(const UndoLog* log);

WORD UndoToMark(UndoLog* log, int mark, ObjectHandle object, void* argument);
WORD RollBackUndoLog(UndoLog* log, ObjectCursorPair* pair, int mark, bool cut, void* argument);
