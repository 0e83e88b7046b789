/*
 * Keeps the two sides of group membership in step: the member row in the group's Members section
 * and the parent field in the member's own sheet record. Adding, removing and reordering seek to
 * those places, edit them, log undo data and send a change notice. The undo entries for moves and
 * removals hold ids and a position, and their replay handlers feed these back through the same add
 * and move functions. Callers that hold only ids use wrappers that open cursors for the call and
 * release them before returning.
 */
#include "model/structure/group_members.h"

#include <cstring>

#include "core/names/name_lists.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "shell/actions/action_queue.h"
#include "formula/eval/formula_sheet_links.h"
#include "model/structure/change_notices.h"
#include "model/shapes/layers.h"
#include "model/services/model_services.h"
#include "model/masters/master_services.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 29100;

#pragma pack(push, 1)
// Six-byte payload shared by both undo entries. The position is the slot the member had before the
// change, so a replay can put it back there.
struct MemberEntry {
    WORD group;
    WORD member;
    WORD position;
};
#pragma pack(pop)

// Points straight into the sheet block. Callers make sure sheetRef is bound and fetch the record
// again after a seek instead of keeping the pointer.
SheetRecord* RecordOf(SheetCursor* c) { return reinterpret_cast<SheetRecord*>(c->sheetRef->address); }

// Answers kNoSheetId for a row of another type, an unbound row or one too short to hold an id.
WORD MemberOfRow(const SheetCursor* c) {
    WORD id = kNoSheetId;
    if (c->rowType == kMemberRowType && IsBoundRef(c->rowRef) && c->rowRef->size >= 2)
        std::memcpy(&id, c->rowRef->address, sizeof id);
    return id;
}

ErrorCode LogMember(UndoLog* log, WORD kind, WORD group, WORD member, WORD position) {
    MemberEntry m{group, member, position};
    return AppendModelUndo(log, kind, &m, sizeof m);
}

// The id may no longer be listed in the group by the time of the replay; kErrNoElement therefore
// counts as done.
WORD ReplayMoved(UndoLog* log, ObjectCursorPair* pair, void*) {
    MemberEntry m;
    SheetCursor* c;
    if (!ReadModelEntry(log, pair, &c, &m)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = SeekSheet(c, m.group);
    if (!e) e = MoveMemberTo(c, m.member, m.position, nullptr);
    return e == kErrNoElement ? 0 : e;
}

// The event is fired here, after the add has returned, because AddGroupMember suspends Automation
// events for its whole run.
WORD ReplayRemoved(UndoLog* log, ObjectCursorPair* pair, void*) {
    MemberEntry m;
    SheetCursor* c;
    if (!ReadModelEntry(log, pair, &c, &m)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = AddSheetToGroup(c->store, m.group, m.member, m.position, nullptr);
    if (!e) FireShapeAdded(c->store, m.member);
    return e == kErrNoElement ? 0 : e;
}

}  // namespace

// Walks the member rows from the first one and leaves the cursor on the match, so callers can read
// the slot from cursor->row.
ErrorCode SeekGroupMember(SheetCursor* cursor, WORD member) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    const WORD sheet = cursor->sheet;
    if (SeekSheetCell(cursor, sheet, kSectionMembers, kNoRow, kNoCell) != 0) return kErrNoMembers;
    for (ErrorCode e = StepRow(cursor, kStepFirst); e == 0; e = StepRow(cursor, kStepNext))
        if (MemberOfRow(cursor) == member) return 0;
    // A miss puts the cursor back at section level instead of leaving it past the last row.
    SeekSheetCell(cursor, sheet, kSectionMembers, kNoRow, kNoCell);
    return kErrNoElement;
}

ErrorCode SeekMemberSheet(SheetCursor* cursor) {
    WORD member = cursor ? MemberOfRow(cursor) : kNoSheetId;
    return member == kNoSheetId ? kErrNoElement : SeekSheet(cursor, member);
}

// Goes through the parent's member list. With rows for sheets 5, 9 and 12 and the cursor on 9, it
// finds row 1 of the parent, steps to row 2 and ends on sheet 12. After a failure the cursor may
// already have left the starting sheet.
ErrorCode SeekNextSibling(SheetCursor* cursor) {
    if (!cursor || !IsBoundRef(cursor->sheetRef)) return kErrNoElement;
    const WORD sheet = cursor->sheet, parent = RecordOf(cursor)->parent;
    if (parent == kNoSheetId || SeekSheet(cursor, parent) || SeekGroupMember(cursor, sheet)) return kErrNoElement;
    ErrorCode e = StepRow(cursor, kStepNext);
    return e ? e : SeekMemberSheet(cursor);
}

// Returns 0xFFFF when the group cannot be reached or does not list the member.
WORD GetMemberSlot(BlockRef* store, WORD group, WORD member) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD slot = 0xFFFF;
    if (SeekSheet(&c, group) == 0 && SeekGroupMember(&c, member) == 0) slot = c.row;
    ReleaseSheetCursor(&c);
    return slot;
}

ErrorCode MoveMemberTo(SheetCursor* group, WORD member, WORD position, UndoLog* undoLog) {
    if (!group) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    const WORD sheet = group->sheet;
    ErrorCode e = SeekGroupMember(group, member);
    if (e) return e;
    const WORD old = group->row;
    WORD rows = CountRows(group);
    // The member was just found, so there is at least one row and the subtraction cannot wrap.
    // With 4 rows, a position of 9 becomes 3.
    if (position >= rows) position = static_cast<WORD>(rows - 1);
    if (position != old) {
        BlockRef* row = group->rowRef;
        if ((e = SetBlockPosition(row, position)) != 0) return ReportError(e, nullptr, kLine + __LINE__);
        // The row has changed its place, so the cursor lets go of everything below the section;
        // the seek further down finds the member again.
        UnlockCursorLevels(group, kLevelsBelowSection);
        NoteRowPartsMoved();
    }
    // Logs the slot from before the move: for a member taken from slot 1 to slot 3 the entry holds
    // 1.
    if ((e = LogMember(undoLog, kUndoMemberMoved, sheet, member, old)) != 0) return e;
    if ((e = SeekSheet(group, sheet)) == 0) e = SeekGroupMember(group, member);
    NotifyChange(kChangeCell, group->store, group->sheetType, sheet, 0);
    return e;
}

ErrorCode RemoveGroupMember(SheetCursor* group, SheetCursor* member, UndoLog* undoLog) {
    if (!member || !IsBoundRef(member->sheetRef)) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    const WORD id = member->sheet, parent = RecordOf(member)->parent;
    if (group && group->sheet != parent) return ReportError(kErrNotAMember, nullptr, kLine + __LINE__);
    // A sheet can have several user names. Each pass removes the one just found, and the loop ends
    // when the lookup gives no further user name.
    for (NameId n; IsUserNameId(n = NameIdOfValue(member->store, id, kNoId));)
        if (ErrorCode e = RemoveNameFromList(member->store, n, id, nullptr)) return e;
    RecordOf(member)->parent = kNoSheetId;
    if (parent == kNoSheetId) return 0;
    SheetCursor own;
    InitSheetCursor(&own, member->store, 0);
    // A group cursor passed in is the one that moves; without it a local cursor does the work.
    SheetCursor* g = group ? group : &own;
    ErrorCode e = SeekSheet(g, parent);
    if (!e) e = SeekGroupMember(g, id);
    if (!e) {
        const WORD position = g->row;
        // The row deletion gets no log, because the single entry written next describes the whole
        // removal.
        e = DeleteRowsAt(g, position, 1, true, nullptr);
        if (!e) e = LogMember(undoLog, kUndoMemberRemoved, parent, id, position);
        if (!e) NotifyChange(kChangeCell, g->store, g->sheetType, parent, 0);
    }
    ReleaseSheetCursor(&own);
    // A parent without the row or without a Members section is no failure, since the member's
    // parent field is already cleared.
    return e == kErrNoElement || e == kErrNoMembers ? 0 : e;
}

ErrorCode RemoveFromParentGroup(BlockRef* store, WORD sheet, UndoLog* undoLog) {
    SheetCursor m;
    InitSheetCursor(&m, store, 0);
    ErrorCode e = SeekSheet(&m, sheet);
    if (!e) e = RemoveGroupMember(nullptr, &m, undoLog);
    ReleaseSheetCursor(&m);
    return e;
}

ErrorCode AddGroupMember(SheetCursor* group, SheetCursor* member, WORD position, UndoLog* undoLog) {
    if (!group || !member || !IsBoundRef(group->sheetRef) || !IsBoundRef(member->sheetRef))
        return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    AutomationEventsSuspended quiet;
    const WORD groupId = group->sheet, memberId = member->sheet, memberType = member->sheetType;
    const WORD parent = RecordOf(member)->parent;
    // Adding a sheet to the group it is already in only changes its position.
    if (parent == groupId) return MoveMemberTo(group, memberId, position, undoLog);
    const SheetModelServices* s = SheetModel();
    // Layers matter only for a sheet without a parent; one that comes from another group goes
    // straight to the removal below. A layer that is both hidden and locked gives kErrHiddenLayer,
    // as that is tested first.
    if (parent == kNoSheetId) {
        BYTE state = kLayerStateNoLayer;
        if (s && s->GetLayerState) state = s->GetLayerState(member);
        else GetShapeLayerState(member, &state, nullptr);
        if (!(state & kLayerStateVisible)) return ReportError(kErrHiddenLayer, nullptr, kLine + __LINE__);
        if (state & kLayerStateLocked) return ReportError(kErrLockedLayer, nullptr, kLine + __LINE__);
        ErrorCode off = s && s->TakeOffAllLayers ? s->TakeOffAllLayers(member, undoLog)
                                                 : TakeShapeOffAllLayers(member, undoLog);
        if (off) return off;
    }
    char name[kUniqueSheetNameSize] = "";
    // Must be read before the removal, which strips the member's user names; the name is set again
    // once the new parent is in place.
    ReadStoredSheetName(member->store, memberId, false, name, sizeof name);
    ErrorCode e = 0;
    if (parent != kNoSheetId) e = RemoveGroupMember(nullptr, member, undoLog);
    if (!e) e = InsertRows(group, kSectionMembers, kMemberRowType, position, kNoId, nullptr, undoLog);
    if (!e) {
        WORD words[2] = {memberId, memberType};
        std::memcpy(group->rowRef->address, words, sizeof words);
        // The parent is written only after the row exists, and through a fresh seek of the member.
        if ((e = SeekSheet(member, memberId)) == 0) RecordOf(member)->parent = groupId;
    }
    if (!e && name[0]) e = SetSheetName(member->store, memberId, name, undoLog);
    if (!e) NotifyChange(kChangeSheetCreated, member->store, memberType, memberId, 0);
    return e;
}

ErrorCode AddSheetToGroup(BlockRef* store, WORD group, WORD member, WORD position, UndoLog* undoLog) {
    SheetCursor g, m;
    InitSheetCursor(&g, store, 0);
    InitSheetCursor(&m, store, 0);
    ErrorCode e = SeekSheet(&g, group);
    if (!e) e = SeekSheet(&m, member);
    if (!e) e = AddGroupMember(&g, &m, position, undoLog);
    ReleaseSheetCursor(&m);
    ReleaseSheetCursor(&g);
    return e;
}

void FireShapeAdded(BlockRef* store, WORD sheet) {
    const SheetModelServices* s = SheetModel();
    if (!s || !s->AreAutomationEventsRegistered || !s->DeliverAutomationEvent || !s->AreAutomationEventsRegistered())
        return;
    DocumentRecord* document = DocumentOfBlock(store);
    if (!document || (s->AreDocumentEventsOff && s->AreDocumentEventsOff(document))) return;
    ChangeEventBlock b{};
    b.event = kShapeAddedEvent;
    b.object.document = s->DocumentHandle ? s->DocumentHandle(document) : 0;
    b.object.kind = store->type == 30 ? 2 : 3;
    b.object.index = store->id;
    b.object.subIndex = 0xFFFF;
    b.object.shapeId = sheet;
    std::memset(&b.address, 0xFF, sizeof b.address);
    // The event is queued, not delivered here. The function returns nothing, so a queue failure
    // can only be reported.
    if (WORD e = QueueDeferredAction(s->DeliverAutomationEvent, &b, sizeof b, nullptr))
        ReportError(e, nullptr, kLine + __LINE__);
}

void RegisterGroupMembers() {
    SetUndoEntryHandler(kUndoMemberMoved, ReplayMoved);
    SetUndoEntryHandler(kUndoMemberRemoved, ReplayRemoved);
}
