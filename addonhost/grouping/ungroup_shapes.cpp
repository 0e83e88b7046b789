// Ungroup and Remove from Group: members leave their group for its parent,
// in the group's place (Ungroup) or directly above it (Remove from Group),
// placed where they stood on the page. A group left empty is deleted.
#include <cstring>
#include <vector>

#include "addonhost/grouping/convert_to_group.h"
#include "addonhost/grouping/group_frames.h"
#include "addonhost/grouping/group_placement.h"
#include "addonhost/grouping/grouping_commands.h"
#include "addonhost/pictures/picture_data.h"
#include "dialogs/engine/message_boxes.h"
#include "drawwin/select/select_commands.h"
#include "model/commands/selection_commands.h"
#include "model/masters/master_instances.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "core/store/object_store.h"
#include "platform/user/dialogs/dialogs.h"

namespace {

constexpr SHORT kLine = 31300;  // trace lines of this file: kLine + line
constexpr DWORD kNoticeKeepSelection = 0x4000;

// Cancelling is the user's choice, so its code goes back to the caller without being reported as
// an error.
ErrorCode Fail(ErrorCode e, int line) {
    return e && e != kErrCancelled ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : e;
}

void CloseWindowsOn(BlockRef* store, WORD sheet) {
    const ShapeEditingServices* s = ShapeEditing();
    if (s && s->CloseWindowsShowing) s->CloseWindowsShowing(store, sheet);
}

// Copies the record out, so that the caller can keep reading it after the cursor moves on. False
// covers a failed seek, an unbound block and one too short for a whole record.
bool ReadRecord(SheetCursor* c, WORD sheet, SheetRecord* out) {
    if (SeekSheet(c, sheet) != 0 || !IsBoundRef(c->sheetRef) || c->sheetRef->size < sizeof *out) return false;
    std::memcpy(out, c->sheetRef->address, sizeof *out);
    return true;
}

// The items selected inside groups, depth first.
void CollectItems(BlockRef* level, std::vector<SelectionItem>* out) {
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(level, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        if (child->type != kSelectionItemType) continue;
        const SelectionItem* i = SelectionItemOf(child);
        if (!i) continue;
        // An opened group is only a way down to what is selected in it and is not collected
        // itself.
        if (i->flags & kItemOpenedGroup) CollectItems(child, out);
        else if (i->flags & kItemInside) out->push_back(*i);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    // The loop ends on a nonzero step code, even at the ordinary end of the list, so the trace is
    // cleared.
    ClearErrorTrace();
}

ErrorCode CountMembers(SheetCursor* c, WORD group, size_t* count) {
    std::vector<MemberRow> rows;
    ErrorCode e = ReadMemberRows(c, group, &rows);
    *count = rows.size();
    return e;
}

// Moves one selected member to its group's parent, then refits the group or deletes it if nothing
// is left. Errors go back unreported, for RemoveFromGroupCommand to roll back and report once.
ErrorCode RemoveMemberFromGroup(ActionContext* context, SheetCursor* c, const SelectionItem& item) {
    if (item.sheetType == kSheetGuide) return 0;  // guides stay in their group
    BlockRef* store = c->store;
    UndoLog* log = context->undoUnit;
    const WORD group = item.parent;
    if (group == kNoSheetId || SeekSheet(c, group) != 0) return kErrGroupNotInParent;
    // Reads the group's lock through the cursor, which the seek just above left on the group.
    if (GetShapeLockBits(c) & kLockGroup) return kErrGroupLocked;
    SheetRecord member{};
    // A member whose refHolder is this group depends on the group's link to its master, so the
    // user must agree and the whole group tree is made local before anything moves.
    if (ReadRecord(c, item.sheet, &member) && member.refHolder == group) {
        if (AskOkCancel(kStrSeverMasterLink) != IDOK) return kErrCancelled;
        if (ErrorCode e = LocalizeSheetTree(c, group, log)) return e;
    }
    const WORD parent = ParentOfSheet(c, group);
    const WORD slot = parent == kNoSheetId ? 0xFFFF : GetMemberSlot(store, parent, group);
    if (slot == 0xFFFF) return kErrGroupNotInParent;
    TransformRow g;
    SavedPlacement s;
    // The group's transform and the member's placement must be read while the member is still
    // inside: PlaceFormerMember works from both to put the shape back where it stood.
    ErrorCode e = ReadTransform(c, group, &g);
    if (!e) e = SeekSheet(c, item.sheet);
    if (!e) e = SavePlacement(c, &s);
    // One slot above the group: with the group in slot 3, the member enters the parent at slot 4.
    if (!e) e = AddSheetToGroup(store, parent, item.sheet, static_cast<WORD>(slot + 1), log);
    if (!e) e = SeekSheet(c, item.sheet);
    if (!e) e = PlaceFormerMember(c, s, g, true, log);
    size_t left = 0;
    if (!e) e = CountMembers(c, group, &left);
    if (e) return e;
    if (left) {
        e = UpdateGroupShape(store, group, log);
        // A remaining group without extent is accepted, and only its trace is cleared; any other
        // refit error undoes the command.
        if (e == kErrGroupWithoutExtent) {
            ClearErrorTrace();
            e = 0;
        }
        return e;
    }
    // Windows showing the group are closed while it still exists, and the cursor moves to the
    // parent so that it does not stand on the sheet being deleted.
    CloseWindowsOn(store, group);
    if (ErrorCode e = SeekSheet(c, parent)) return e;
    return DeleteShape(store, group, log);
}

}  // namespace

ErrorCode ConfirmSeverMasterLink(ActionContext* context, SheetCursor* c, WORD shape) {
    SheetRecord r{};
    if (!ReadRecord(c, shape, &r)) {
        ClearErrorTrace();
        return 0;
    }
    // Only the root of an instance asks, that is, a shape that is its own refHolder and has a
    // master.
    if (r.refHolder != shape || r.masterId == kNoSheetId) return 0;
    if (AskOkCancel(kStrSeverMasterLink) != IDOK) return kErrCancelled;
    return LocalizeSheetTree(c, shape, context ? context->undoUnit : nullptr);
}

ErrorCode UngroupOneGroup(ActionContext* context, SheetCursor* c, WORD group, WORD parent) {
    BlockRef* store = c->store;
    UndoLog* log = context->undoUnit;
    if (ErrorCode e = ConfirmSeverMasterLink(context, c, group)) return e;
    // The slot must be read before the group is taken out of its parent, since it is where the
    // members will go.
    const WORD slot = GetMemberSlot(store, parent, group);
    if (slot == 0xFFFF) return Fail(kErrGroupNotInParent, __LINE__);
    TransformRow g;
    ErrorCode e = ReadTransform(c, group, &g);
    if (!e) e = RemoveFromParentGroup(store, group, log);
    if (e) return Fail(e, __LINE__);
    const bool turned = IsRotatedOrFlipped(g);
    std::vector<SavedPlacement> moved;
    // The member list is read afresh on every pass and its first entry handled, so each pass must
    // move or delete something for the loop to end.
    for (;;) {
        std::vector<MemberRow> rows;
        if ((e = ReadMemberRows(c, group, &rows)) != 0) return Fail(e, __LINE__);
        if (rows.empty()) break;
        MemberRow m = rows.front();
        if (m.type == kSheetPage) {
            // A nested member list in the group's own frame: its members
            // leave as the group's, then the empty list goes.
            std::vector<MemberRow> inner;
            if ((e = ReadMemberRows(c, m.sheet, &inner)) != 0) return Fail(e, __LINE__);
            if (inner.empty()) {
                if ((e = SeekSheet(c, parent)) != 0 || (e = DeleteShape(store, m.sheet, log)) != 0)
                    return Fail(e, __LINE__);
                continue;
            }
            m = inner.front();
        }
        // Guides from a nested list come through here too. A deleted guide is not added to moved,
        // so it leaves no gap in the slots.
        if (m.type == kSheetGuide && turned) {
            CloseWindowsOn(store, m.sheet);
            if ((e = SeekSheet(c, parent)) != 0 || (e = DeleteShape(store, m.sheet, log)) != 0) return Fail(e, __LINE__);
            continue;
        }
        SavedPlacement s;
        e = SeekSheet(c, m.sheet);
        if (!e) e = SavePlacement(c, &s);
        // The group has left its slot, so the members fill in from there in their old order: slot
        // 4 and three members give 4, 5 and 6.
        if (!e) e = AddSheetToGroup(store, parent, m.sheet, static_cast<WORD>(slot + moved.size()), log);
        if (!e) e = NotifyChange(kChangeSheetCreated, store, m.type, m.sheet, kNoticeKeepSelection);
        if (e) return Fail(e, __LINE__);
        moved.push_back(s);
    }
    // Placing starts only once all members are in the parent. It uses the transform read before
    // the group was detached.
    for (const SavedPlacement& s : moved)
        if ((e = SeekSheet(c, s.member)) != 0 || (e = PlaceFormerMember(c, s, g, turned, log)) != 0)
            return Fail(e, __LINE__);
    CloseWindowsOn(store, group);
    // The group is empty and already outside its parent by now, so only its sheet remains to be
    // deleted.
    if ((e = SeekSheet(c, parent)) != 0 || (e = DeleteSheet(c, group, log)) != 0) return Fail(e, __LINE__);
    return 0;
}

ErrorCode UngroupShapes(ActionContext* context) {
    if (!InDrawingView(context)) return 0;
    if (ErrorCode e = RunCommandWithinUnit(kCmdDeselectAll, context->source, context->document,
                                           context->commandWindow, context->undoUnit, nullptr))
        return e;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    BlockRef* store = SelectionStore(selection);
    if (!h || !h->topItems || !store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& i : SelectionTopItems(selection, false)) {
        if (i.flags & (kItemOpenedGroup | kItemInside)) continue;
        // The parent is looked up anew for each item, because dissolving an earlier one may have
        // changed the structure.
        const WORD parent = ParentOfSheet(&c, i.sheet);
        if (parent == kNoSheetId) continue;  // gone with an earlier item
        if (i.sheetType == kSheetGroup) {
            // A locked group ends the whole command, not just its own item: the error leaves the
            // loop and the rollback below restores groups already dissolved.
            e = (i.lockBits & kLockGroup) ? kErrGroupLocked : UngroupOneGroup(context, &c, i.sheet, parent);
        } else if (i.sheetType == kSheetForeign) {
            // The kind starts as a bitmap, and a failed read of the cell is not treated as an
            // error.
            WORD kind = kForeignBitmap;
            if (ReadShapeFlagCell(&c, i.sheet, &kind) != 0) ClearErrorTrace();
            e = UngroupPicture(context, &c, i.sheet, parent, kind);
        }
        if (e) break;
    }
    // Mark 0 is the start of the undo unit, so everything logged in it is taken back, also after a
    // Cancel.
    if (e) RollBackToMark(context->undoUnit, 0, &c);
    ReleaseSheetCursor(&c);
    return Fail(e, __LINE__);
}

ErrorCode RemoveFromGroupCommand(ActionContext* context) {
    if (!InDrawingView(context)) return 0;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    BlockRef* store = SelectionStore(selection);
    if (!h || !h->topItems || !store) return 0;
    std::vector<SelectionItem> items;
    // The items are copied out first, so the loop does not walk the selection's blocks while
    // shapes move.
    CollectItems(selection, &items);
    UndoLog* log = context->undoUnit;
    // The rollback goes back to this mark only, leaving alone what the unit had logged before the
    // command began.
    const int mark = UndoMarkOf(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionItem& i : items)
        if ((e = RemoveMemberFromGroup(context, &c, i)) != 0) break;
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return Fail(e, __LINE__);
}
