/*
 * Keeps blocks deleted from documents in an undo log and puts them back on rollback. Deletion
 * moves the block into the log's storage and appends an entry recording its former place; rollback
 * runs each entry's handler, newest first, and the handler moves the block home. Both sides agree
 * on one packed record that starts 4 bytes into the entry. The handler must be registered before a
 * rollback, because an entry whose kind has no handler is dropped without effect.
 */
#include "document/document_undo.h"

#include <cstring>

#include "core/store/block_walk.h"
#include "core/store/string_block.h"
#include "core/store/object_store.h"
#include "document/document_table.h"
#include "document/documents/document_record.h"
#include "model/structure/sheet_structure.h"
#include "platform/kernel/handles.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 3590;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// The entry's bytes after the (empty) object reference: where the block was.
#pragma pack(push, 1)
struct DeletedDocumentBlock {
    WORD stored;      // id of the block in the log's storage
    WORD id;          // its id and index under its parent
    WORD index;
    WORD parentType;  // the parent: the root, or the root's child of this type
    DWORD document;   // the document's handle (its root's record handle)
};
#pragma pack(pop)
// The record is copied as raw bytes in both directions: four words and a DWORD make 12, and with
// the 4 bytes before them an entry needs at least 16.
static_assert(sizeof(DeletedDocumentBlock) == 12);

// The handle is compared with those of the listed documents and never turned into a pointer, so
// the handle of a document that has left the list yields null.
DocumentRecord* DocumentOfHandle(DWORD handle) {
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d->root && AddressToHandle32(d) == handle) return d;
    return nullptr;
}

WORD RestoreDeletedBlock(UndoLog* log, ObjectCursorPair*, void*) {
    WORD size = 0;
    const BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    DeletedDocumentBlock d{};
    if (!bytes || size < 4 + sizeof d || !log->storage) return Fail(kErrNullRef, __LINE__);
    std::memcpy(&d, bytes + 4, sizeof d);
    DocumentRecord* document = DocumentOfHandle(d.document);
    if (!document) return Fail(kErrNullRef, __LINE__);
    BlockRef* parent = nullptr;
    ErrorCode e = 0;
    // The root is borrowed from the document, while a list opened by type is a reference of our
    // own; only the latter is released at the end.
    const bool underRoot = d.parentType == document->root->type;
    if (underRoot)
        parent = document->root;
    else
        e = OpenBlockByType(document->root, &parent, d.parentType, 0);
    BlockRef* stored = nullptr;
    if (!e) e = OpenBlockById(log->storage, &stored, d.stored, 0);
    BlockRef* back = nullptr;
    if (!e) e = MoveBlock(parent, &back, stored, d.id, d.index, nullptr);
    if (back) ReleaseBlock(&back, nullptr, 0);
    if (stored) ReleaseBlock(&stored, nullptr, 0);
    if (parent && !underRoot) ReleaseBlock(&parent, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

}  // namespace

int DocumentUndoMark(void* undoLog) { return undoLog ? GetUndoMark(static_cast<UndoLog*>(undoLog)) : -1; }

ErrorCode AppendDocumentUndoRef(void* undoLog, WORD kind, BlockRef* object, const WORD* words, int count) {
    auto* log = static_cast<UndoLog*>(undoLog);
    if (!log || count < 0 || (count && !words)) return Fail(kErrNullRef, __LINE__);
    // Three words, for example, give an entry of 4 + 6 = 10 bytes.
    const WORD size = static_cast<WORD>(4 + 2 * count);
    if (ErrorCode e = AppendUndoObjectRef(log, kind, HandleOfObject(object), size)) return e;
    if (count) std::memcpy(CurrentUndoEntryBytes(log) + 4, words, 2 * static_cast<size_t>(count));
    return 0;
}

// The entries of the documents need no cursor; one that does gets none and
// fails, which ends the replay.
ErrorCode UndoDocumentLogToMark(void* undoLog, int mark) {
    auto* log = static_cast<UndoLog*>(undoLog);
    if (!log) return Fail(kErrNullRef, __LINE__);
    // A mark of -1, which DocumentUndoMark gives without a log, replays everything.
    if (mark < 0) mark = 0;
    for (int i = static_cast<int>(log->entries.size()) - 1; i >= mark; --i) {
        // Handlers get only the log and find their bytes through its current entry, so this must
        // be set before the call. If a handler fails, its entry and the older ones stay in the
        // log.
        log->current = i;
        if (UndoEntryHandler h = GetUndoEntryHandler(log->entries[static_cast<size_t>(i)].kind))
            if (WORD e = h(log, nullptr, nullptr)) return e;
        log->entries.pop_back();
    }
    log->current = static_cast<int>(log->entries.size()) - 1;
    return 0;
}

ErrorCode DeleteDocumentBlockWithUndo(BlockRef** block, void* undoLog) {
    // From here on the caller's pointer is null, even when the deletion fails.
    if (!block || !*block) return Fail(kErrNullRef, __LINE__);
    BlockRef* b = *block;
    *block = nullptr;
    auto* log = static_cast<UndoLog*>(undoLog);
    ErrorCode e = 0;
    if (!log) {
        e = DeleteBlock(b);
    } else {
        DocumentRecord* document = DocumentOfObject(b);
        // The document's root, which may itself stand under its file store's top.
        BlockRef* root = document ? document->root : nullptr;
        // Rollback finds the parent by type directly under the root, so a block any deeper could
        // not be put back and is refused before anything moves.
        if (!document || !b->parent || (b->parent != root && b->parent->parent != root)) e = Fail(kErrNullRef, __LINE__);
        // The id, index and parent type are read before the move, which gives the block a new
        // place in the storage.
        DeletedDocumentBlock d{0, b->id, b->index, b->parent ? b->parent->type : WORD(0), 0};
        if (!e) d.document = AddressToHandle32(document);
        // The storage is created by the first deletion that needs it and shared by later ones in
        // the same log.
        if (!e && !log->storage)
            e = CreateBlock(GetApplicationStoreRoot(), &log->storage, kUndoStorageType, kNoId, kNoIndex);
        BlockRef* moved = nullptr;
        if (!e) e = MoveBlock(log->storage, &moved, b, kNoId, kNoIndex, nullptr);
        if (!e) {
            d.stored = moved->id;
            ReleaseBlock(&moved, nullptr, 0);
            e = AppendUndoObjectRef(log, kUndoDocumentBlockDeleted, 0, static_cast<WORD>(4 + sizeof d));
            if (!e) std::memcpy(CurrentUndoEntryBytes(log) + 4, &d, sizeof d);
        }
    }
    ReleaseBlock(&b, nullptr, 0);
    return e;
}

void RegisterDocumentUndoEntries() { SetUndoEntryHandler(kUndoDocumentBlockDeleted, RestoreDeletedBlock); }
