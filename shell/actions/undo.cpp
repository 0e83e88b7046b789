/*
 * Records changes as entries in per-document logs and undoes them by running a handler for each
 * entry, newest first. The logs belong to a map keyed by document; an undo unit refers to at most
 * two of them by document and index, and its log pointers are just an open view that can be
 * dropped and found again. Entries begin with a packed reference to the object they concern, which
 * the rollback opens before calling the handler registered for the entry's kind. Closing a unit
 * and deleting it are separate: FreeUndoUnit deletes only a unit that was marked used before.
 */
#include "shell/actions/undo.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "core/base/errors.h"
#include "core/store/object_store.h"

namespace {

UndoEntryHandler g_entryHandlers[kUndoEntryKindCount] = {};

// Every live unit, so that the undo stack's end frees what handlers left.
std::set<UndoUnit*>& LiveUnits() {
    // Allocated once and not deleted, so the set can still be used while static objects are being
    // destroyed.
    static auto* s = new std::set<UndoUnit*>;
    return *s;
}

// The per-document logs, by document; an index stays with its log until the
// log is deleted, and a freed index is reused.
std::map<DocumentRecord*, std::vector<std::unique_ptr<UndoLog>>>& DocumentLogs() {
    static auto* m = new std::map<DocumentRecord*, std::vector<std::unique_ptr<UndoLog>>>;
    return *m;
}

WORD NewDocumentLog(DocumentRecord* document, WORD* index, UndoLog** out) {
    auto& logs = DocumentLogs()[document];
    size_t i = 0;
    while (i < logs.size() && logs[i]) ++i;
    // The first empty place is reused: with places 0 and 2 taken, the new log gets 1. The index
    // must stay below kNoUndoLogIndex, the value that marks a slot without a log.
    if (i >= kNoUndoLogIndex) return ReportError(kErrOutOfMemory, nullptr, 201);
    if (i == logs.size()) logs.emplace_back();
    logs[i] = std::make_unique<UndoLog>();
    *index = static_cast<WORD>(i);
    *out = logs[i].get();
    return 0;
}

void DeleteDocumentLog(DocumentRecord* document, WORD index) {
    auto it = DocumentLogs().find(document);
    if (it == DocumentLogs().end() || index >= it->second.size()) return;
    // The place is emptied, not erased; erasing would shift the later logs and break the indexes
    // that units hold.
    it->second[index].reset();
}

DocumentRecord* DocumentOf(ObjectHandle object) {
    const DocumentServices* d = Documents();
    return (object && d && d->DocumentOfObject) ? d->DocumentOfObject(object) : nullptr;
}

DWORD PackedRefOf(const UndoEntry& e) {
    DWORD v = 0;
    // Copied as bytes because the buffer promises no DWORD alignment. The count is limited so that
    // a shorter entry is not read past its end.
    std::memcpy(&v, e.bytes.data(), std::min<size_t>(4, e.bytes.size()));
    return v & 0xFFFF;
}

// Puts the pair back on the caller's own object and cursor. Only what the rollback opened is
// released, the cursor before the object it was opened on; the caller's two handles are recognised
// by comparison and kept.
void ReleaseCurrent(ObjectCursorPair* pair, ObjectHandle ownObject, void* ownCursor) {
    if (pair->cursor && pair->cursor != ownCursor) {
        const SheetServices* s = Sheets();
        if (s && s->ReleaseObjectCursor) s->ReleaseObjectCursor(pair->cursor);
    }
    if (pair->object && pair->object != ownObject) {
        const DocumentServices* d = Documents();
        if (d && d->ReleaseObject) d->ReleaseObject(pair->object);
    }
    pair->object = ownObject;
    pair->cursor = ownCursor;
}

}  // namespace

UndoLog::~UndoLog() { FreeUndoStorage(this); }

void FreeUndoStorage(UndoLog* log) {
    // After one call storage is null and a second call does nothing, so ClearUndoLog and the later
    // destructor can both come here.
    if (!log || !log->storage) return;
    DeleteBlock(log->storage);
    ReleaseBlock(&log->storage, nullptr, 0);
    log->storage = nullptr;
}

void SetUndoEntryHandler(WORD kind, UndoEntryHandler handler) {
    if (kind < kFirstUndoEntryKind || kind > kLastUndoEntryKind) return;
    // A later registration replaces the earlier one, and null removes it; the rollback then passes
    // over entries of that kind.
    g_entryHandlers[kind - kFirstUndoEntryKind] = handler;
}

UndoEntryHandler GetUndoEntryHandler(WORD kind) {
    if (kind < kFirstUndoEntryKind || kind > kLastUndoEntryKind) return nullptr;
    return g_entryHandlers[kind - kFirstUndoEntryKind];
}

bool IsUndoUnit(const UndoLog* log) { return log && log->type == kUndoUnitType; }

void DiscardUndoUnit(UndoUnit* unit) {
    if (!unit) return;
    // Without the mark FreeUndoUnit would only close the unit and leave it alive.
    MarkUndoUnitUsed(unit);
    FreeUndoUnit(&unit);
}

// Returns the slot number that Take expects. An emptied slot is filled before the list grows, so a
// number is good for one Take only: afterwards it may name another unit.
WORD KeptUndoUnits::Keep(UndoUnit* unit) {
    for (size_t i = 0; i < units_.size(); ++i)
        if (!units_[i]) {
            units_[i] = unit;
            return static_cast<WORD>(i);
        }
    units_.push_back(unit);
    return static_cast<WORD>(units_.size() - 1);
}

UndoUnit* KeptUndoUnits::Take(WORD slot) {
    if (slot >= units_.size()) return nullptr;
    UndoUnit* u = units_[slot];
    units_[slot] = nullptr;
    return IsUndoUnit(u) ? u : nullptr;
}

WORD CreateUndoUnit(UndoUnit** out) { return CreateUndoUnitFrom(out, nullptr, 0); }

WORD CreateUndoUnitFrom(UndoUnit** out, UndoUnit* source, ObjectHandle object) {
    if (!out) return ReportError(kErrNullRef, nullptr, 202);
    *out = nullptr;
    if (source) {
        UndoLog* log = nullptr;
        // Makes sure the source has a log for the object's document before its slots are copied;
        // otherwise the copy could miss that log. This also means that a source needs an object
        // with a document. On failure no unit exists yet and *out is null.
        if (WORD e = GetUndoLog(source, object, &log)) return ReportError(e, nullptr, 203);
    }
    auto* unit = new UndoUnit;
    unit->type = kUndoUnitType;
    for (UndoLogSlot& s : unit->slots) s = UndoLogSlot{nullptr, kNoUndoLogIndex, nullptr};
    unit->deleteFlag = 0;
    unit->borrowed = 0;
    if (source) {
        // Document and index are copied but the open pointer is not; GetDocumentUndoLog or
        // ReopenUndoUnitLogs looks it up. Both units then work on the same logs, and the borrowed
        // mark keeps DeleteUndoUnit from deleting them with the copy.
        for (int i = 0; i < 2; ++i) unit->slots[i] = UndoLogSlot{source->slots[i].document, source->slots[i].logIndex, nullptr};
        unit->borrowed = 1;
    }
    LiveUnits().insert(unit);
    *out = unit;
    return 0;
}

WORD CopyUndoUnit(UndoUnit** out, UndoUnit* source, ObjectHandle object) {
    return CreateUndoUnitFrom(out, source, object);
}

WORD MarkUndoUnitUsed(UndoUnit* unit) {
    if (!IsUndoUnit(unit)) return ReportError(kErrNotUndoUnit, nullptr, 204);
    unit->deleteFlag = 1;
    return 0;
}

void DeleteUndoUnit(UndoUnit* unit) {
    // Only the address is looked up, so a pointer to a unit that was already deleted is turned
    // away without being read.
    if (!unit || !LiveUnits().count(unit)) return;
    if (!unit->borrowed)
        for (UndoLogSlot& s : unit->slots)
            if (s.document && s.logIndex != kNoUndoLogIndex) DeleteDocumentLog(s.document, s.logIndex);
    LiveUnits().erase(unit);
    delete unit;
}

// Clears the caller's pointer in either case. An unmarked unit lives on with its documents and
// indexes, so whoever still holds its address can open it again with ReopenUndoUnitLogs.
void FreeUndoUnit(UndoUnit** unit) {
    if (!unit || !*unit) return;
    UndoUnit* u = *unit;
    *unit = nullptr;
    for (UndoLogSlot& s : u->slots) s.log = nullptr;
    if (u->deleteFlag) DeleteUndoUnit(u);
}

void ReopenUndoUnitLogs(UndoUnit* unit) {
    if (!IsUndoUnit(unit)) return;
    for (UndoLogSlot& s : unit->slots)
        s.log = (s.document && s.logIndex != kNoUndoLogIndex) ? FindDocumentUndoLog(s.document, s.logIndex) : nullptr;
}

WORD GetUndoLog(UndoUnit* unit, ObjectHandle object, UndoLog** out) {
    if (out) *out = nullptr;
    return GetDocumentUndoLog(unit, DocumentOf(object), out);
}

// Gives the unit's log for the document, creating it on first use. The pointer stays owned by the
// document's log list, so the caller must not delete it.
WORD GetDocumentUndoLog(UndoUnit* unit, DocumentRecord* document, UndoLog** out) {
    if (out) *out = nullptr;
    if (!IsUndoUnit(unit) || !document) return ReportError(kErrNoUndoDocument, nullptr, 205);
    UndoLogSlot* slot = nullptr;
    for (UndoLogSlot& s : unit->slots)
        if (!s.document || s.document == document) {
            slot = &s;
            break;
        }
    if (!slot) return ReportError(kErrNoElement, nullptr, 206);  // a unit covers at most two documents
    if (!slot->document || slot->logIndex == kNoUndoLogIndex) {
        WORD index = kNoUndoLogIndex;
        UndoLog* log = nullptr;
        // The slot is written only after this succeeded, so a failure leaves the unit as it was.
        if (WORD e = NewDocumentLog(document, &index, &log)) return e;
        slot->document = document;
        slot->logIndex = index;
        slot->log = log;
    } else if (!slot->log) {
        // The unit was closed or copied since the log was last open; the index finds it again.
        // Null here means the log itself has been deleted.
        slot->log = FindDocumentUndoLog(document, slot->logIndex);
        if (!slot->log) return ReportError(kErrNotUndoUnit, nullptr, 207);
    }
    if (out) *out = slot->log;
    return 0;
}

// Succeeds without a change when the document has no slot but one is free. It fails when both
// slots belong to other documents.
WORD DetachUndoLog(UndoUnit* unit, ObjectHandle object) {
    DocumentRecord* document = DocumentOf(object);
    if (!IsUndoUnit(unit) || !document) return ReportError(kErrNoUndoDocument, nullptr, 208);
    for (UndoLogSlot& s : unit->slots)
        if (s.document == document) {
            if (s.logIndex != kNoUndoLogIndex) DeleteDocumentLog(document, s.logIndex);
            s = UndoLogSlot{nullptr, kNoUndoLogIndex, nullptr};
            return 0;
        }
    for (UndoLogSlot& s : unit->slots)
        if (!s.document) return 0;  // nothing of that document to drop
    return ReportError(kErrNoElement, nullptr, 209);
}

WORD ClearUndoLog(UndoLog* log) {
    if (!log) return ReportError(kErrNullRef, nullptr, 210);
    FreeUndoStorage(log);
    // The log itself stays in its document's list under the same index; with no entries left,
    // current becomes -1.
    return DropUndoEntries(log, GetUndoLogSize(log));
}

UndoLog* FindDocumentUndoLog(DocumentRecord* document, WORD index) {
    auto it = DocumentLogs().find(document);
    if (it == DocumentLogs().end() || index >= it->second.size()) return nullptr;
    return it->second[index].get();
}

size_t CountDocumentUndoLogs(DocumentRecord* document) {
    auto it = DocumentLogs().find(document);
    if (it == DocumentLogs().end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](auto& p) { return p != nullptr; }));
}

void DropDocumentUndoLogs(DocumentRecord* document) {
    // Erasing destroys the document's logs, so the index in a slot goes stale along with its
    // pointer. Left in place, it could name a new log, since numbering for the document starts
    // again at 0.
    DocumentLogs().erase(document);
    // Units that referred to them keep no dangling open logs.
    for (UndoUnit* u : LiveUnits())
        for (UndoLogSlot& s : u->slots)
            if (s.document == document) s = UndoLogSlot{nullptr, kNoUndoLogIndex, nullptr};
}

WORD AppendUndoEntry(UndoLog* log, WORD kind, WORD size) {
    if (!log) return ReportError(kErrNullRef, nullptr, 211);
    // Four bytes is the least because each entry begins with the packed reference that the
    // rollback reads.
    if (kind < kFirstUndoEntryKind || kind > kLastUndoEntryKind || size < 4 || size > kMaxUndoEntrySize)
        return ReportError(kErrBadArgument, nullptr, 212);
    if (log->entries.size() >= 0xFFFE) return ReportError(kErrArrayLimit, nullptr, 213);
    log->entries.push_back(UndoEntry{kind, std::vector<BYTE>(size, 0)});
    // The new entry becomes the current one, so CurrentUndoEntryBytes gives the caller its zeroed
    // bytes to fill.
    log->current = static_cast<int>(log->entries.size()) - 1;
    return 0;
}

WORD AppendUndoObjectRef(UndoLog* log, WORD kind, ObjectHandle object, WORD size) {
    // A null object keeps this value, and the entry then applies to the object the rollback was
    // started on. The reference is worked out in full before the append, so a failure adds no
    // entry.
    WORD packed = kNoObjectRef;
    if (object) {
        const DocumentServices* d = Documents();
        WORD type = 0, index = 0xFFFF;
        if (!d || !d->GetObjectTypeAndIndex) return ReportError(kErrNoObjectContext, nullptr, 214);
        if (WORD e = d->GetObjectTypeAndIndex(object, &type, &index)) return ReportError(e, nullptr, 215);
        packed = EncodeObjectRef(type, index);
        if (packed == kNoObjectRef) return ReportError(kErrBadArgument, nullptr, 216);
    }
    if (WORD e = AppendUndoEntry(log, kind, size)) return e;
    DWORD v = packed;
    std::memcpy(log->entries.back().bytes.data(), &v, 4);
    return 0;
}

BYTE* CurrentUndoEntryBytes(UndoLog* log, WORD* size) {
    if (!log || log->current < 0 || log->current >= static_cast<int>(log->entries.size())) return nullptr;
    UndoEntry& e = log->entries[static_cast<size_t>(log->current)];
    if (size) *size = static_cast<WORD>(e.bytes.size());
    return e.bytes.data();
}

WORD CurrentUndoEntryKind(const UndoLog* log) {
    if (!log || log->current < 0 || log->current >= static_cast<int>(log->entries.size())) return 0;
    return log->entries[static_cast<size_t>(log->current)].kind;
}

// The top two bits tell the form and the low 14 hold the number: page 5 becomes 0x4005, master 5
// becomes 0x8005. Any other kind is stored itself, so kind 1 becomes 0xC001 and its index is lost.
WORD EncodeObjectRef(WORD kind, WORD index) {
    if (kind == kObjectKindPage) return index < 0x4000 ? static_cast<WORD>(0x4000 | index) : kNoObjectRef;
    if (kind == kObjectKindMaster) return index < 0x4000 ? static_cast<WORD>(0x8000 | index) : kNoObjectRef;
    // Kind 0x3FFF is refused as well, as it would pack to 0xFFFF.
    if (kind >= 0x3FFF) return kNoObjectRef;
    return static_cast<WORD>(0xC000 | kind);
}

void DecodeObjectRef(WORD packed, WORD* kind, int* index) {
    WORD k = 0xFFFF;
    int i = -1;
    if (packed != kNoObjectRef) {
        // 0x8005 >> 14 is 2, a master, and the mask leaves index 5. Form 3 gives a kind with index
        // -1; form 0 gives kind 0xFFFF, which the rollback treats as nothing to open.
        switch (packed >> 14) {
        case 1: k = kObjectKindPage; i = packed & 0x3FFF; break;
        case 2: k = kObjectKindMaster; i = packed & 0x3FFF; break;
        case 3: k = packed & 0x3FFF; break;
        default: break;
        }
    }
    if (kind) *kind = k;
    if (index) *index = i;
}

DWORD GetUndoLogSize(const UndoLog* log) { return log ? static_cast<DWORD>(log->entries.size()) : 0; }

int GetUndoLogTop(const UndoLog* log) { return log ? log->current : -1; }

WORD SeekUndoEntry(UndoLog* log, int index, WORD mode) {
    if (!log) return ReportError(kErrNullRef, nullptr, 217);
    int n = static_cast<int>(log->entries.size());
    int to;
    switch (mode) {
    case 1: to = index; break;
    case 4: to = 0; break;
    case 5: to = log->current + 1; break;
    case 6: to = log->current < 0 ? -1 : log->current - 1; break;
    case 7: to = n - 1; break;
    default: return ReportError(kErrBadMode, nullptr, 218);
    }
    // Stepping past either end is returned without a report and leaves current where it was, so a
    // caller can loop until this value comes back. An empty log fails in every valid mode.
    if (to < 0 || to >= n) return kErrNoElement;
    log->current = to;
    return 0;
}

WORD DropUndoEntries(UndoLog* log, DWORD count) {
    if (!log) return ReportError(kErrNullRef, nullptr, 219);
    // Drops the newest entries, and a count above the size empties the log. With 5 entries,
    // current 4 and count 2, 3 entries remain and current becomes 2.
    DWORD n = std::min<DWORD>(count, static_cast<DWORD>(log->entries.size()));
    log->entries.resize(log->entries.size() - n);
    if (log->current >= static_cast<int>(log->entries.size())) log->current = static_cast<int>(log->entries.size()) - 1;
    return 0;
}

int GetUndoMark(const UndoLog* log) {
    if (!log) return -1;
    if (log->current < 0) return 0;
    // The mark is the index of the first entry to undo later: with current 2 it is 3, and a
    // rollback to 3 leaves entries 0 to 2. It follows current, not the size, so an earlier seek
    // backwards lowers it.
    return log->current + 1;
}

int UndoLogNoPosition(const UndoLog*) { return -1; }

// Undoes the entries from the last down to mark. The pair must come in with an object and a
// cursor, and it leaves with the same two whether or not a handler failed.
WORD RollBackUndoLog(UndoLog* log, ObjectCursorPair* pair, int mark, bool cut, void* argument) {
    if (!log) return ReportError(kErrNullRef, nullptr, 220);
    if (!pair || !pair->object || !pair->cursor || !DocumentOf(pair->object))
        return ReportError(kErrNoObjectContext, nullptr, 221);
    DocumentRecord* document = DocumentOf(pair->object);
    const ObjectHandle ownObject = pair->object;
    void* const ownCursor = pair->cursor;
    const DocumentServices* d = Documents();
    const SheetServices* s = Sheets();
    if (mark < 0) mark = 0;

    WORD result = 0;
    DWORD openRef = kNoObjectRef;  // what the pair stands on: its own object
    int n = static_cast<int>(log->entries.size());
    for (int i = n - 1; i >= mark; --i) {
        // Handlers get no entry argument; they find theirs through the log's current position.
        log->current = i;
        const UndoEntry& entry = log->entries[static_cast<size_t>(i)];
        DWORD ref = PackedRefOf(entry);
        // Neighbouring entries on one object share one opening: references 0x4002, 0x4002, 0x8001
        // open two objects, not three.
        if (ref != openRef) {
            ReleaseCurrent(pair, ownObject, ownCursor);
            // Set back before opening, so after a failed attempt the pair stands on its own
            // object, and a following entry with the same reference tries again.
            openRef = kNoObjectRef;
            if (ref != kNoObjectRef) {
                WORD kind;
                int index;
                DecodeObjectRef(static_cast<WORD>(ref), &kind, &index);
                ObjectHandle other = 0;
                void* cursor = nullptr;
                bool opened = kind != 0xFFFF && d && d->OpenDocumentObject &&
                              d->OpenDocumentObject(document, kind, static_cast<WORD>(index < 0 ? 0xFFFF : index), &other) == 0 &&
                              other;
                if (opened && !(s && s->OpenObjectCursor && s->OpenObjectCursor(other, &cursor) == 0 && cursor)) {
                    // An object without a cursor is of no use to a handler. It has not been put in
                    // the pair yet, so ReleaseCurrent would miss it and it must be released here.
                    if (d->ReleaseObject) d->ReleaseObject(other);
                    opened = false;
                }
                if (!opened) continue;  // the object is gone: skip its entry
                pair->object = other;
                pair->cursor = cursor;
                openRef = ref;
            }
        }
        WORD kind = entry.kind;
        if (kind >= kFirstUndoEntryKind && kind <= kLastUndoEntryKind) {
            // Repeated for each entry, so a handler does not depend on where the one before it
            // left the cursor.
            if (s && s->SeekObjectSheet) s->SeekObjectSheet(pair->cursor, pair->object);
            if (UndoEntryHandler h = GetUndoEntryHandler(kind)) {
                result = h(log, pair, argument);
                // The first failure ends the walk: older entries are not undone, and the return
                // below comes before the cut, so the log keeps its entries.
                if (result) break;
            }
        }
    }
    ReleaseCurrent(pair, ownObject, ownCursor);
    if (result) return ReportError(result, nullptr, 222);
    // With 5 entries and mark 3, cutting leaves 3 entries and current 2. Without the cut all 5
    // stay and current is 3, the last entry visited.
    if (cut && static_cast<int>(log->entries.size()) > mark) DropUndoEntries(log, static_cast<DWORD>(log->entries.size() - mark));
    if (log->current >= static_cast<int>(log->entries.size())) log->current = static_cast<int>(log->entries.size()) - 1;
    return 0;
}

WORD UndoToMark(UndoLog* log, int mark, ObjectHandle object, void* argument) {
    if (!log) return ReportError(kErrNullRef, nullptr, 223);
    const SheetServices* s = Sheets();
    void* cursor = nullptr;
    if (!object || !s || !s->OpenObjectCursor || s->OpenObjectCursor(object, &cursor) != 0 || !cursor)
        return ReportError(kErrNoObjectContext, nullptr, 224);
    ObjectCursorPair pair{object, cursor};
    WORD e = RollBackUndoLog(log, &pair, mark, true, argument);
    // RollBackUndoLog put the pair back on this cursor and released the others it opened. The
    // object handle still belongs to the caller.
    if (s->ReleaseObjectCursor) s->ReleaseObjectCursor(cursor);
    return e;
}

// The unit layer's end: every unit still alive is freed (the undo stack's end).
void DeleteAllUndoUnits() {
    // The loop works on a copy because erasing from the set while iterating over it would
    // invalidate the iterator. The logs stay in their documents' lists, where DropDocumentUndoLogs
    // removes them.
    std::vector<UndoUnit*> all(LiveUnits().begin(), LiveUnits().end());
    for (UndoUnit* u : all) {
        LiveUnits().erase(u);
        delete u;
    }
}
