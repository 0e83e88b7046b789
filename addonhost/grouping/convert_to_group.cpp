/*
 * Replaces metafile pictures with groups of ordinary shapes that take over the picture's parent
 * and its slot among the members. ConvertPictureToGroup handles one picture, ConvertToGroupCommand
 * runs it over the selection, and UngroupPicture runs it before dissolving the group it made.
 * Changes go to the action's undo unit, and a mark taken beforehand lets a failure take them back.
 */
#include "addonhost/grouping/convert_to_group.h"

#include <cstring>

#include "addonhost/grouping/group_placement.h"
#include "addonhost/grouping/grouping_commands.h"
#include "addonhost/metafile/metafile_conversion.h"
#include "addonhost/pictures/held_events.h"
#include "addonhost/pictures/picture_data.h"
#include "model/commands/selection_commands.h"
#include "model/masters/master_instances.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 31500;  // trace lines of this file: kLine + line
// A cancelled question passes through unreported; other errors are reported with the trace line.
ErrorCode Fail(ErrorCode e, int line) {
    return e && e != kErrCancelled ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : e;
}

// One of the two ids being set is enough. A sheet that cannot be read, or whose record is too
// short, counts as having no master.
bool TakesFromMaster(SheetCursor* c, WORD sheet) {
    SheetRecord r{};
    if (SeekSheet(c, sheet) != 0 || !IsBoundRef(c->sheetRef) || c->sheetRef->size < sizeof r) return false;
    std::memcpy(&r, c->sheetRef->address, sizeof r);
    return r.masterId != kNoSheetId || r.masterSheet != kNoSheetId;
}

}  // namespace

ErrorCode ConvertPictureToGroup(ActionContext* context, SheetCursor* c, WORD picture, WORD* group) {
    *group = kNoSheetId;
    HeldEvents events;
    BlockRef* store = c->store;
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    // Taken after the mark, so a later failure undoes the localizing too.
    ErrorCode e = TakesFromMaster(c, picture) ? LocalizeSheetTree(c, picture, log) : 0;
    ClearErrorTrace();
    const WORD parent = ParentOfSheet(c, picture);
    // Read while the picture still holds the slot, because the group is inserted there before the
    // picture is deleted.
    const WORD slot = parent == kNoSheetId ? 0xFFFF : GetMemberSlot(store, parent, picture);
    if (!e && slot == 0xFFFF) e = kErrGroupNotInParent;
    WORD made = kNoSheetId;
    if (!e) e = ConvertMetafileToGroup(context, c, picture, &made);
    if (!e) e = AddSheetToGroup(store, parent, made, slot, log);
    if (!e) e = SeekSheet(c, parent);  // no reference of ours left on the picture
    if (!e) e = DeleteShape(store, picture, log);
    // With a log the mark undoes the steps together; without one only the new group is left to
    // remove, and made tells whether it exists.
    if (e) {
        if (log) RollBackToMark(log, mark, c);
        else if (made != kNoSheetId) DeleteShape(store, made, nullptr);
        return Fail(e, __LINE__);
    }
    // Reached on success alone, so a conversion that was rolled back never announces a group.
    events.Resume();
    FireShapeAdded(store, made);
    *group = made;
    return 0;
}

ErrorCode UngroupPicture(ActionContext* context, SheetCursor* c, WORD picture, WORD parent, WORD kind) {
    if (kind != kForeignMetafile) return 0;  // an embedded object's picture comes with the OLE objects
    if (ErrorCode e = ConfirmSeverMasterLink(context, c, picture)) return e;
    WORD group = kNoSheetId;
    if (ErrorCode e = ConvertPictureToGroup(context, c, picture, &group)) return e;
    const ErrorCode e = UngroupOneGroup(context, c, group, parent);
    if (e) DeleteShape(c->store, group, nullptr);
    return e;
}

ErrorCode ConvertToGroupCommand(ActionContext* context) {
    if (!InDrawingView(context)) return 0;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    BlockRef* store = SelectionStore(selection);
    UndoLog* log = context->undoUnit;
    // One mark serves the whole selection: if the third picture fails or is cancelled, the first
    // two become pictures again.
    const int mark = UndoMarkOf(log);
    if (!h || !h->topItems || !store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& i : SelectionTopItems(selection, false)) {
        if ((i.flags & (kItemOpenedGroup | kItemInside)) || i.sheetType != kSheetForeign) continue;
        // Preset to a kind that is passed over, so a picture whose cell cannot be read is left
        // alone.
        WORD kind = kForeignBitmap;
        if (ReadShapeFlagCell(&c, i.sheet, &kind) != 0) ClearErrorTrace();
        if (kind != kForeignMetafile) continue;  // bitmaps stay; embedded objects wait on the OLE objects
        WORD group = kNoSheetId;
        if ((e = ConfirmSeverMasterLink(context, &c, i.sheet)) != 0 ||
            (e = ConvertPictureToGroup(context, &c, i.sheet, &group)) != 0)
            break;
    }
    if (e && log) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return Fail(e, __LINE__);
}
