/*
 * Renders the selected masters' icons anew, with undo and redo. Each old icon is copied into a
 * parentless scratch block, and an entry keyed by the undo unit owns these copies together with a
 * reference to the master list. Do fills the entry, Undo and Redo both run the same swap between
 * icon and copy, and the release phases free it all. When one master fails, those before it are
 * swapped back and the command returns the error.
 */
#include "stencil/icons/icon_commands.h"

#include <cstring>
#include <map>
#include <vector>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "model/structure/change_notices.h"
#include "shell/actions/action_context.h"
#include "stencil/icons/master_icons.h"
#include "stencil/views/stencil_commands.h"
#include "stencil/views/stencil_window.h"

namespace {

// The old icon of a master, kept apart from the document.
struct SavedIcon {
    // The master is known by id and opened anew for each swap, while the copy is a reference this
    // record owns and that FreeCopy must give back.
    WORD masterId;
    BlockRef* copy;
};

// Copying an entry would share its references without counting them, and nothing is released on
// destruction; entries are moved into the table and end in Drop.
struct IconUndo {
    BlockRef* masters = nullptr;  // a reference of its own
    std::vector<SavedIcon> saved;
};

std::map<const void*, IconUndo>& Undo() {
    static std::map<const void*, IconUndo> undo;
    return undo;
}

// A copy of the icon's bytes in a scratch block of its own.
ErrorCode SaveCopy(BlockRef* icon, BlockRef** out) {
    *out = nullptr;
    // With no parent the block belongs to no master, so the reference in out is what the caller
    // must release. On failure out does not hand over a usable copy.
    if (ErrorCode e = CreateBlock(nullptr, out, kIconCopyType, kNoId, kNoIndex)) return e;
    ErrorCode e = ResizeBlock(*out, icon->size);
    if (!e && icon->size) std::memcpy((*out)->address, icon->address, icon->size);
    if (e) ReleaseBlock(out, nullptr, 0);
    return e;
}

// Accepts null and leaves null behind, so a second call on the same variable does nothing.
void FreeCopy(BlockRef*& copy) {
    if (copy) ReleaseBlock(&copy, nullptr, 0);
    copy = nullptr;
}

// Puts the saved copy's bytes into the icon and keeps the icon's bytes as
// the new saved copy.
ErrorCode Exchange(BlockRef* masters, SavedIcon* s) {
    BlockRef *master = nullptr, *icon = nullptr, *newCopy = nullptr;
    ErrorCode e = OpenBlockById(masters, &master, s->masterId, 0);
    if (!e) e = OpenMasterIcon(master, &icon);
    // The icon's present bytes must be copied before the resize and the memcpy destroy them. After
    // Do the copy holds the old icon, after undo the new one, after redo the old one again.
    if (!e) e = SaveCopy(icon, &newCopy);
    if (!e) e = ResizeBlock(icon, s->copy->size);
    if (!e && s->copy->size) std::memcpy(icon->address, s->copy->address, s->copy->size);
    if (!e) {
        // Ownership changes hands only after the whole swap succeeded: the used copy is freed and
        // the new one takes its place. On failure the new copy is freed instead, being null if an
        // earlier step failed, and s keeps the bytes it had.
        FreeCopy(s->copy);
        s->copy = newCopy;
        // The notice goes out after the icon holds its new bytes, so a listener that reads the
        // icon sees the swapped image.
        NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
    } else {
        FreeCopy(newCopy);
    }
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    if (master) ReleaseBlock(&master, nullptr, 0);
    return e;
}

ErrorCode UpdateOne(BlockRef* masters, WORD id, IconUndo* undo) {
    BlockRef *master = nullptr, *icon = nullptr;
    ErrorCode e = OpenBlockById(masters, &master, id, 0);
    if (!e) e = OpenMasterIcon(master, &icon);
    BlockRef* copy = nullptr;
    if (!e) e = SaveCopy(icon, &copy);
    // The icon reference is not needed past the copy and is given back before the master is
    // rendered.
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    if (!e) {
        e = UpdateMasterIcon(master);
        if (e) {
            SavedIcon back{id, copy};
            Exchange(masters, &back);  // the half-done master gets its icon back
            // Whether or not the swap worked, back.copy is the one copy still owned here, and it
            // is not recorded in undo.
            FreeCopy(back.copy);
        } else {
            // Recorded only after the update succeeded, so the entry lists just the masters that a
            // rollback or an undo has to swap.
            undo->saved.push_back({id, copy});
        }
    }
    if (master) ReleaseBlock(&master, nullptr, 0);
    return e;
}

void Drop(const void* key) {
    auto it = Undo().find(key);
    if (it == Undo().end()) return;
    // The copies are freed without opening the masters, so this works even if a master has since
    // been deleted.
    for (SavedIcon& s : it->second.saved) FreeCopy(s.copy);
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
        case kPhaseEnable: return AnswerCommandState(parameter, w && !w->selection.items.empty() ? kStateEnabled : 0);
        case kPhaseDo: {
            if (!w || w->selection.items.empty()) return ReportError(kErrNullRef, nullptr, 0);
            // Frees an entry left under the same key, whose copies would otherwise be lost when
            // the new entry replaces it.
            Drop(key);
            IconUndo undo;
            if (ErrorCode e = DuplicateBlockRef(w->masterList, &undo.masters)) return e;
            ErrorCode e = 0;
            // The loop runs over a copied vector, so its iterators stay valid if rendering changes
            // the window's selection, and it stops at the first error.
            for (const MasterSelectionItem& i : std::vector<MasterSelectionItem>(w->selection.items))
                if ((e = UpdateOne(w->masterList, i.masterId, &undo)) != 0) break;
            // With masters 1, 2 and 3 done and 4 failing, the swaps run 3, 2, 1. Moving the entry
            // into the table lets Drop release both the copies and the list reference.
            if (e) {
                // The masters done before the failure get their icons back.
                for (auto it = undo.saved.rbegin(); it != undo.saved.rend(); ++it) Exchange(undo.masters, &*it);
                Undo()[key] = std::move(undo);
                Drop(key);
                return e;
            }
            // The move hands the list reference and the copies to the table; the local entry has
            // no destructor that would release them.
            Undo()[key] = std::move(undo);
            return 0;
        }
        case kPhaseUndo:
        case kPhaseRedo: {
            auto it = Undo().find(key);
            if (it == Undo().end()) return 0;
            // Iterates by reference, because each swap puts a new copy into the stored record and
            // the next undo or redo must find that one.
            for (SavedIcon& s : it->second.saved)
                if (ErrorCode e = Exchange(it->second.masters, &s)) return e;
            return 0;
        }
        // Both release phases end the entry's life, after which an undo or redo under this key
        // finds nothing and returns 0.
        case kPhaseRelease:
        case kPhaseReleaseRedo: Drop(key); return 0;
        default: return 0;
    }
}
