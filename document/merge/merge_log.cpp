/*
 * Records what a merge adds to a target document and takes it out again when the log is rolled
 * back. An entry starts with a packed reference to its container, followed by an object id or, for
 * a proxy, the place of a second log. Rolling back walks the entries newest first, reopens the
 * container, wraps it in a sheet cursor and calls the handler registered for the entry's kind.
 * Handlers count an object that is already gone as undone. RegisterMergeUndoHandlers has to run
 * before a roll back, because an entry whose kind has no handler is skipped and then dropped with
 * the rest.
 */
#include "document/merge/merge_log.h"

#include <cstring>

#include "core/names/name_lists.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_services.h"
#include "document/merge/translation_tables.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28200;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kChangeMasterDeleted = 2114;
constexpr WORD kChangeSheetDeleted = 2110;
constexpr DWORD kEventBeforeDelete = 0x4008;

#pragma pack(push, 1)
// The container reference comes first because RollBackMergeLog and StampOwnEntries read or patch
// the first four bytes of an entry without knowing its layout.
struct MergeEntry {
    DWORD container;
    WORD id;
};
// Refers to a second log by its unit; the entries there from index `mark` on are the ones to undo.
struct ProxyEntry {
    DWORD container;
    WORD unit;
    WORD mark;
};
#pragma pack(pop)
// Without the packing MergeEntry would be padded from 6 to 8 bytes, and the size checks against
// stored entries would change.
static_assert(sizeof(MergeEntry) == 6);
static_assert(sizeof(ProxyEntry) == 8);

SheetCursor* CursorOf(ObjectCursorPair* pair) {
    return pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
}

// Reads the id from the log's current entry, so the caller must have set log->current; false when
// the entry is too short to hold a MergeEntry.
bool EntryId(UndoLog* log, WORD* id) {
    WORD size = 0;
    BYTE* b = CurrentUndoEntryBytes(log, &size);
    if (!b || size < sizeof(MergeEntry)) return false;
    MergeEntry e;
    std::memcpy(&e, b, sizeof e);
    *id = e.id;
    return true;
}

// The sheet names of a master's store go with it.
ErrorCode DeleteMasterBlock(BlockRef* masters, WORD id) {
    BlockRef* master = nullptr;
    ErrorCode e = OpenBlockById(masters, &master, id, 0);
    // Code 1 means the block is not there, which counts as already deleted. A reference may be set
    // even on an error, hence the release.
    if (e) {
        if (master) ReleaseBlock(&master, nullptr, 0);
        return e == 1 ? 0 : e;
    }
    const MergeServices* s = MergeSvc();
    // The event goes out while the master and its name still exist, so the deletion has to come
    // after it.
    if (s->FireEvent) s->FireEvent(masters, id, kEventBeforeDelete);
    NameId name = NameIdOfValue(masters, id, kNoId);
    if (name != kNoName) RemoveNameFromList(masters, name, id, nullptr);
    e = DeleteBlock(master);
    ReleaseBlock(&master, nullptr, 0);
    if (!e) NotifyChange(kChangeMasterDeleted, masters, kMasterType, id, 0);
    return e;
}

WORD UndoMergeFont(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = CursorOf(pair);
    WORD id;
    if (!c || !c->store || !EntryId(log, &id)) return Fail(kErrNullRef, __LINE__);
    BlockRef* font = nullptr;
    ErrorCode e = OpenBlockById(c->store, &font, id, 0);
    if (!e) e = DeleteBlock(font);
    if (font) ReleaseBlock(&font, nullptr, 0);
    return e == 1 ? 0 : e;
}

WORD UndoMergeStyle(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = CursorOf(pair);
    WORD id;
    if (!c || !c->store || !EntryId(log, &id)) return Fail(kErrNullRef, __LINE__);
    ErrorCode e = DeleteSheet(c, id, nullptr);  // its name goes with it
    return e == 1 ? 0 : e;
}

WORD UndoMergeMaster(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = CursorOf(pair);
    WORD id;
    if (!c || !c->store || !EntryId(log, &id)) return Fail(kErrNullRef, __LINE__);
    return DeleteMasterBlock(c->store, id);
}

WORD UndoMergeInstance(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = CursorOf(pair);
    WORD id;
    if (!c || !c->store || !EntryId(log, &id)) return Fail(kErrNullRef, __LINE__);
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = DeleteShape(c->store, id, nullptr);
    return e == 1 ? 0 : e;
}

WORD UndoMergeSheetCopy(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = CursorOf(pair);
    WORD id;
    if (!c || !c->store || !EntryId(log, &id)) return Fail(kErrNullRef, __LINE__);
    UnlockCursorLevels(c, kLevelsAll);
    if (SeekSheet(c, id) != 0) return 0;  // gone already
    // Read now, since the notice below needs the type once the sheet is gone.
    WORD type = c->sheetType;
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = DeleteSheet(c, id, nullptr);
    if (!e) NotifyChange(kChangeSheetDeleted, c->store, type, id, 0);
    return e == 1 ? 0 : e;
}

// The document a merge's own roll back works on (entry 361 reaches the
// second unit's log through it).
DocumentRecord* g_rollingBack = nullptr;

WORD UndoMergeProxy(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    BYTE* b = CurrentUndoEntryBytes(log, &size);
    if (!b || size < sizeof(ProxyEntry)) return Fail(kErrNullRef, __LINE__);
    ProxyEntry p;
    std::memcpy(&p, b, sizeof p);
    SheetCursor* c = CursorOf(pair);
    // During a roll back the document comes from g_rollingBack; otherwise it is found through the
    // cursor's store.
    DocumentRecord* document = g_rollingBack ? g_rollingBack : c ? DocumentOfObject(c->store) : nullptr;
    UndoLog* other = FindDocumentUndoLog(document, p.unit);
    if (!other) return 0;  // the second unit went with its command
    return RollBackMergeLog(document, other, p.mark);
}

// The store the packed reference names in the document.
ErrorCode OpenContainer(DocumentRecord* d, DWORD packed, BlockRef** out) {
    *out = nullptr;
    WORD kind;
    int index;
    // Only the low 16 bits carry the kind and index.
    DecodeObjectRef(static_cast<WORD>(packed & 0xFFFF), &kind, &index);
    switch (kind) {
        // The lists are duplicated rather than lent, so the caller releases the result the same
        // way for every kind.
        case kFontTableType: return d->fontTable ? DuplicateBlockRef(d->fontTable, out) : 1;
        case kStyleListType: return d->styleList ? DuplicateBlockRef(d->styleList, out) : 1;
        case kMasterListType: return d->masterList ? DuplicateBlockRef(d->masterList, out) : 1;
        case kPageType:
            return d->pageList ? OpenBlockById(d->pageList, out, static_cast<WORD>(index), 0) : 1;
        case kMasterType:
            return d->masterList ? OpenBlockById(d->masterList, out, static_cast<WORD>(index), 0) : 1;
        default: return 1;
    }
}

}  // namespace

// Inverse of OpenContainer. Pages and masters need their id; the lists are found by kind alone in
// the document, so their index is 0.
DWORD PackedRefOfContainer(BlockRef* container) {
    if (!container) return kNoObjectRef;
    if (container->type == kPageType || container->type == kMasterType)
        return EncodeObjectRef(container->type, container->id);
    return EncodeObjectRef(container->type, 0);
}

// Without a log nothing is recorded and the call succeeds. The entry is appended first and its
// bytes are filled in afterwards.
ErrorCode RecordMergeEntry(WORD kind, WORD objectId, UndoLog* undoLog, BlockRef* container) {
    if (!undoLog) return 0;
    if (ErrorCode e = AppendUndoEntry(undoLog, kind, sizeof(MergeEntry))) return Fail(e, __LINE__);
    MergeEntry m{PackedRefOfContainer(container), objectId};
    std::memcpy(CurrentUndoEntryBytes(undoLog), &m, sizeof m);
    return 0;
}

ErrorCode RecordMergeProxy(UndoLog* undoLog, BlockRef* container, WORD unit, WORD mark) {
    if (!undoLog) return 0;
    if (ErrorCode e = AppendUndoEntry(undoLog, kUndoMergeProxy, sizeof(ProxyEntry))) return Fail(e, __LINE__);
    ProxyEntry p{PackedRefOfContainer(container), unit, mark};
    std::memcpy(CurrentUndoEntryBytes(undoLog), &p, sizeof p);
    return 0;
}

// Deletes the shapes named by kUndoPlaceCopy entries, newest first, writing their restoration into
// `redo` when given. The entries stay in `log`. A real deletion error ends the walk at once,
// unlike RollBackMergeLog.
ErrorCode TakeOutPlacedCopies(DocumentRecord* target, UndoLog* log, UndoLog* redo) {
    if (!log) return 0;
    if (!target) return Fail(kErrNullRef, __LINE__);
    for (size_t i = log->entries.size(); i-- > 0;) {
        const UndoEntry& entry = log->entries[i];
        if (entry.kind != kUndoPlaceCopy || entry.bytes.size() < sizeof(MergeEntry)) continue;
        MergeEntry m;
        std::memcpy(&m, entry.bytes.data(), sizeof m);
        if (m.id == kNoSheetId) continue;  // its copy was never made
        BlockRef* container = nullptr;
        if (OpenContainer(target, m.container, &container) != 0) {
            if (container) ReleaseBlock(&container, nullptr, 0);
            ClearErrorTrace();
            continue;  // the page went, with the shape
        }
        // Size before the deletion, so that only the entries it adds are stamped: with 4 present
        // and 2 added, indices 4 and 5. Stamping reads the container and so precedes its release.
        const int own = redo ? static_cast<int>(redo->entries.size()) : 0;
        ErrorCode e = DeleteShape(container, m.id, redo);
        StampOwnEntries(redo, own, container);
        ReleaseBlock(&container, nullptr, 0);
        if (e == 1) {
            ClearErrorTrace();
            continue;  // deleted meanwhile
        }
        if (e) return Fail(e, __LINE__);
    }
    return 0;
}

// Replaces the kOwnObjectRef placeholder with the container's packed reference from index `from`
// on; entries that already name another container are left alone.
void StampOwnEntries(UndoLog* log, int from, BlockRef* container) {
    if (!log || !container) return;
    DWORD packed = PackedRefOfContainer(container);
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < log->entries.size(); ++i) {
        std::vector<BYTE>& b = log->entries[i].bytes;
        if (b.size() >= 4 && std::memcmp(b.data(), kOwnObjectRef, 4) == 0) std::memcpy(b.data(), &packed, 4);
    }
}

// Undoes and drops the entries from `mark` on: with 7 entries and mark 4, indices 6, 5 and 4 go. A
// failing handler does not stop the walk; the first error is returned after the entries are
// dropped.
ErrorCode RollBackMergeLog(DocumentRecord* target, UndoLog* log, int mark) {
    if (!log) return 0;
    if (!target) return Fail(kErrNullRef, __LINE__);
    if (mark < 0) mark = 0;
    ErrorCode first = 0;
    // Saved because a proxy entry calls this function again from within the loop.
    DocumentRecord* outer = g_rollingBack;
    g_rollingBack = target;
    for (int i = static_cast<int>(log->entries.size()) - 1; i >= mark; --i) {
        // Handlers find their entry's bytes through the current index.
        log->current = i;
        const UndoEntry& entry = log->entries[static_cast<size_t>(i)];
        UndoEntryHandler handler = GetUndoEntryHandler(entry.kind);
        if (!handler) continue;
        DWORD packed = 0xFFFF;
        if (entry.bytes.size() >= 4) std::memcpy(&packed, entry.bytes.data(), 4);
        BlockRef* container = nullptr;
        if (OpenContainer(target, packed, &container) != 0) {
            if (container) ReleaseBlock(&container, nullptr, 0);
            ClearErrorTrace();
            continue;  // the container is gone: nothing of it to take back
        }
        SheetCursor c;
        InitSheetCursor(&c, container, 0);
        ObjectCursorPair pair{0, &c};
        WORD e = handler(log, &pair, nullptr);
        // The cursor works on the container, so it is released first.
        ReleaseSheetCursor(&c);
        ReleaseBlock(&container, nullptr, 0);
        if (e && e != 1 && !first) first = e;
    }
    g_rollingBack = outer;
    int n = static_cast<int>(log->entries.size());
    if (n > mark) DropUndoEntries(log, static_cast<DWORD>(n - mark));
    return first ? Fail(first, __LINE__) : 0;
}

ErrorCode RollBackUnitLog(DocumentRecord* target, UndoUnit* unit, int mark) {
    UndoLog* log = nullptr;
    if (ErrorCode e = FindUnitLog(unit, target, &log)) return e;
    return RollBackMergeLog(target, log, mark);
}

// Sets no handler for kUndoPlaceCopy; TakeOutPlacedCopies deals with those entries itself.
void RegisterMergeUndoHandlers() {
    SetUndoEntryHandler(kUndoMergeFont, UndoMergeFont);
    SetUndoEntryHandler(kUndoMergeStyle, UndoMergeStyle);
    SetUndoEntryHandler(kUndoMergeMaster, UndoMergeMaster);
    SetUndoEntryHandler(kUndoMergeInstance, UndoMergeInstance);
    SetUndoEntryHandler(kUndoMergeSheetCopy, UndoMergeSheetCopy);
    SetUndoEntryHandler(kUndoMergeProxy, UndoMergeProxy);
}
