/*
 * Keeps a master's icon in an undo log and puts it back. RecordIconUndo appends the entry first,
 * copies the icon block into the log's storage, then writes the copy's id into the entry's bytes.
 * On rollback the registered handler finds the master through the entry's object, and
 * ReplayIconUndoEntry opens the copy by that id, writes its bytes over the icon and deletes it.
 */
#include "stencil/icons/icon_undo.h"

#include <cstring>

#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/document_table.h"
#include "document/documents/document_block_types.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/undo.h"
#include "stencil/icons/icon_editor_window.h"
#include "stencil/icons/master_icons.h"

namespace {

constexpr SHORT kLine = 9700;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

#pragma pack(push, 1)
// After the object reference: the copy's id and the master's.
struct IconUndoData {
    WORD ref;
    WORD zero;
    WORD copy;
    WORD master;
};
#pragma pack(pop)
static_assert(sizeof(IconUndoData) == 8);

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

WORD ReplayHandler(UndoLog* log, ObjectCursorPair* pair, void*) {
    BlockRef* master = pair ? ObjectOfHandle(pair->object) : nullptr;
    // A missing object, or one that is no longer a master, ends the replay with 0, so it does not
    // count as an error.
    if (!master || master->type != kMasterType) return 0;  // the master is gone
    return ReplayIconUndoEntry(log, master);
}

}  // namespace

ErrorCode RecordIconUndo(BlockRef* master, UndoLog* log) {
    if (!log) return 0;
    if (!master) return Fail(kErrNullRef, __LINE__);
    // Appended before the copy exists, since CurrentUndoEntryBytes below must address this entry;
    // a later failure drops exactly this one.
    if (WORD e = AppendUndoEntry(log, kUndoMasterIcon, sizeof(IconUndoData))) return Fail(e, __LINE__);
    BlockRef *icon = nullptr, *copy = nullptr;
    ErrorCode e = 0;
    // The storage is made by the first record that needs it and then shared by later entries.
    if (!log->storage) e = CreateBlock(GetApplicationStoreRoot(), &log->storage, kUndoStorageType, kNoId, kNoIndex);
    if (!e) e = OpenMasterIcon(master, &icon);
    if (!e) e = CopyBlock(log->storage, &copy, icon, kNoId, kNoIndex, nullptr);
    if (!e) {
        const IconUndoData d{EncodeObjectRef(kObjectKindMaster, master->id), 0, copy->id, master->id};
        std::memcpy(CurrentUndoEntryBytes(log), &d, sizeof d);
    } else {
        DropUndoEntries(log, 1);
    }
    Release(copy);
    Release(icon);
    return e ? Fail(e, __LINE__) : 0;
}

WORD IconUndoMasterId(const BYTE* bytes, WORD size) {
    if (!bytes || size < sizeof(IconUndoData)) return 0xFFFF;
    IconUndoData d;
    std::memcpy(&d, bytes, sizeof d);
    return d.master;
}

ErrorCode ReplayIconUndoEntry(UndoLog* log, BlockRef* master) {
    WORD size = 0;
    const BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    // An entry without usable data is skipped as success.
    if (!bytes || size < sizeof(IconUndoData) || !log->storage || !master) return 0;
    IconUndoData d;
    std::memcpy(&d, bytes, sizeof d);
    BlockRef *saved = nullptr, *icon = nullptr;
    ErrorCode e = OpenBlockById(log->storage, &saved, d.copy, 0);
    if (!e) e = OpenMasterIcon(master, &icon);
    // A packed icon's length varies with its picture, so the block takes the copy's size before
    // its address is read.
    if (!e) e = ResizeBlock(icon, saved->size);
    if (!e && saved->size) std::memcpy(icon->address, saved->address, saved->size);
    if (!e) {
        NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
        NotifyChange(kNoticeMasterIconResized, master, kMasterType, master->id, 0);
        // Reached only after success; a failed replay leaves the copy in storage.
        DeleteBlock(saved);
    }
    Release(icon);
    Release(saved);
    return e ? Fail(e, __LINE__) : 0;
}

void RegisterIconUndo() { SetUndoEntryHandler(kUndoMasterIcon, ReplayHandler); }
