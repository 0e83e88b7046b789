/*
 * Renders the selected masters' icons anew and keeps what undo and redo need. Each old icon is
 * saved as a further child block under its own master, and a table keyed by the undo unit
 * remembers which ids belong together. Do fills an entry, Undo and Redo both swap the icon with
 * its saved copy, and the release phases delete the copies and the entry. A failed Do puts back
 * the masters already done before it returns the error.
 */
#include "stencil/icon_commands.h"

#include <cstring>
#include <map>
#include <vector>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "model/structure/change_notices.h"
#include "shell/actions/action_context.h"
#include "stencil/master_icons.h"
#include "stencil/stencil_window.h"

namespace {

// Holds ids and no references, so the master and the copy are looked up again for each swap. The
// copy's id changes with each successful swap.
struct SavedIcon {
    WORD masterId;
    WORD copyId;
};

// Has no destructor: the list reference and the saved blocks are given back only by Drop, so a
// filled entry has to reach the table.
struct IconUndo {
    BlockRef* masters = nullptr;  // a reference of its own
    std::vector<SavedIcon> saved;
};

std::map<const void*, IconUndo>& Undo() {
    static std::map<const void*, IconUndo> undo;
    return undo;
}

// A copy of the block's bytes under the master; its id.
ErrorCode SaveCopy(BlockRef* master, BlockRef* icon, WORD* id) {
    BlockRef* copy = nullptr;
    if (ErrorCode e = CreateBlock(master, &copy, kIconCopyType, kNoId, kNoIndex)) return e;
    ErrorCode e = ResizeBlock(copy, icon->size);
    if (!e && icon->size) std::memcpy(copy->address, icon->address, icon->size);
    *id = copy->id;
    // A copy that could not be sized is deleted again, so no half-made child stays under the
    // master.
    if (e) DeleteBlock(copy);
    ReleaseBlock(&copy, nullptr, 0);
    return e;
}

// An id that no longer opens is passed over, and the error trace is cleared either way.
void DeleteChild(BlockRef* master, WORD id) {
    BlockRef* r = nullptr;
    if (OpenBlockById(master, &r, id, 0) == 0) {
        DeleteBlock(r);
        ReleaseBlock(&r, nullptr, 0);
    }
    ClearErrorTrace();
}

// Puts the saved copy's bytes into the icon and keeps the icon's bytes as
// the new saved copy.
ErrorCode Exchange(BlockRef* masters, SavedIcon* s) {
    BlockRef *master = nullptr, *icon = nullptr, *copy = nullptr;
    ErrorCode e = OpenBlockById(masters, &master, s->masterId, 0);
    if (!e) e = OpenMasterIcon(master, &icon);
    if (!e) e = OpenBlockById(master, &copy, s->copyId, 0);
    WORD newCopy = 0;
    // The current bytes are saved before the icon is resized and overwritten. With old icon O and
    // new icon N, Do leaves N shown and O saved, undo shows O and saves N, and redo swaps them
    // back, so one routine serves both directions.
    if (!e) e = SaveCopy(master, icon, &newCopy);
    if (!e) e = ResizeBlock(icon, copy->size);
    if (!e && copy->size) std::memcpy(icon->address, copy->address, copy->size);
    if (copy) {
        // The old copy is deleted only once its bytes are in the icon; after a failure s still
        // names it.
        if (!e) DeleteBlock(copy);
        ReleaseBlock(&copy, nullptr, 0);
    }
    if (!e) {
        s->copyId = newCopy;
        NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
    }
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    if (master) ReleaseBlock(&master, nullptr, 0);
    return e;
}

ErrorCode UpdateOne(BlockRef* masters, WORD id, IconUndo* undo) {
    BlockRef *master = nullptr, *icon = nullptr;
    ErrorCode e = OpenBlockById(masters, &master, id, 0);
    if (!e) e = OpenMasterIcon(master, &icon);
    WORD copy = 0;
    if (!e) e = SaveCopy(master, icon, &copy);
    // Only the master stays open while its icon is rendered; the old bytes are already in the
    // copy.
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    if (!e) {
        e = UpdateMasterIcon(master);
        if (e) {
            SavedIcon back{id, copy};
            Exchange(masters, &back);  // the half-done master gets its icon back
            // back.copyId is used and not copy, because a successful Exchange has deleted the
            // first copy and put a new id in its place.
            DeleteChild(master, back.copyId);
        } else {
            undo->saved.push_back({id, copy});
        }
    }
    if (master) ReleaseBlock(&master, nullptr, 0);
    return e;
}

// Deletes the copies through the entry's own list reference, so that reference is released after
// the loop and the entry erased last. An unknown key does nothing, which lets Do call this freely.
void Drop(const void* key) {
    auto it = Undo().find(key);
    if (it == Undo().end()) return;
    for (const SavedIcon& s : it->second.saved) {
        BlockRef* master = nullptr;
        if (OpenBlockById(it->second.masters, &master, s.masterId, 0) == 0) {
            DeleteChild(master, s.copyId);
            ReleaseBlock(&master, nullptr, 0);
        }
    }
    if (it->second.masters) ReleaseBlock(&it->second.masters, nullptr, 0);
    Undo().erase(it);
    ClearErrorTrace();
}

}  // namespace

WORD UpdateIconCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, 0);
    StencilWindowRecord* w = GetStencilWindow(context->commandWindow);
    const void* key = context->undoUnit;
    switch (context->phase) {
        case kPhaseDescribe:
            if (auto* p = static_cast<CommandProperties*>(parameter)) {
                p->level = kLevelWindow;
                p->parameterSize = kParamNone;
                p->flags = (p->flags | kPropRecorded) & ~kPropRepeatable;
            }
            return 0;
        case kPhaseEnable: return w && !w->selection.items.empty() ? kStateEnabled : 0;
        case kPhaseDo: {
            if (!w || w->selection.items.empty()) return ReportError(kErrNullRef, nullptr, 0);
            // An entry already stored under this key would be overwritten below and its copies
            // left behind, so it is dropped first.
            Drop(key);
            IconUndo undo;
            // The entry takes its own reference to the list because the undo and redo phases work
            // from the entry and not from the window.
            if (ErrorCode e = DuplicateBlockRef(w->masterList, &undo.masters)) return e;
            ErrorCode e = 0;
            // Walks a copy of the selection, so a change to the window's selection during an
            // update can't invalidate the iteration.
            for (const MasterSelectionItem& i : std::vector<MasterSelectionItem>(w->selection.items))
                if ((e = UpdateOne(w->masterList, i.masterId, &undo)) != 0) break;
            // If the third of three masters fails, UpdateOne has already dealt with the third, and
            // the loop swaps back the second and then the first. The entry is put into the table
            // only so that Drop can free its copies.
            if (e) {
                // The masters done before the failure get their icons back.
                for (auto it = undo.saved.rbegin(); it != undo.saved.rend(); ++it) Exchange(undo.masters, &*it);
                Undo()[key] = std::move(undo);
                Drop(key);
                return e;
            }
            Undo()[key] = std::move(undo);
            return 0;
        }
        // Needs no window. A key without an entry counts as success, and the first failing swap
        // ends the loop with its error.
        case kPhaseUndo:
        case kPhaseRedo: {
            auto it = Undo().find(key);
            if (it == Undo().end()) return 0;
            for (SavedIcon& s : it->second.saved)
                if (ErrorCode e = Exchange(it->second.masters, &s)) return e;
            return 0;
        }
        case kPhaseRelease:
        case kPhaseReleaseRedo: Drop(key); return 0;
        default: return 0;
    }
}
