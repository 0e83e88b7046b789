/*
 * Routes the grouping commands to their code. GroupingCommandProcs takes each call by its phase:
 * do and redo run the same command body, undo rolls the action back from its undo unit, enable
 * works from the counts in the selection header, and describe reports the size of the parameter
 * record. ObjectVerbCommand is a separate way in, which opens a selected group in a window of its
 * own or hands the selection to the object verbs. RegisterGroupingCommands ties the command ids to
 * the procedure.
 */
#include "addonhost/grouping/grouping_commands.h"

#include <cstring>

#include "addonhost/grouping/convert_to_group.h"
#include "addonhost/pictures/ole_object_shapes.h"
#include "addonhost/grouping/group_placement.h"
#include "document/documents/doc_windows.h"
#include "drawwin/formgrid/formgrid_rows.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/selection_commands.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/model_undo.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/windows/document_windows.h"
#include "sheet/sheet_record.h"
#include "sheet/cell_ref.h"

namespace {

constexpr SHORT kLine = 31400;  // trace lines of this file: kLine + line
// Zero passes through unreported, so a call can be wrapped in Fail without testing its result
// first.
ErrorCode Fail(ErrorCode e, int line) { return e ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : 0; }

// A top-level metafile picture (kind codes 8 and 9); embedded and linked
// objects count once the OLE objects turn them into pictures.
bool HasTopPicture(const SelectionHeader& h) { return h.topForeign8 > 0; }

// Something other than guides and opened groups must be selected: with 3 items, 1 opened group and
// 2 guides, 3 - 1 equals 2 and the command stays off. After that one shape or foreign object is
// enough, but plain groups alone must number at least two.
bool GroupEnabled(const SelectionHeader& h) {
    return h.topItems - h.topOpenedGroups != h.topGuides &&
           (h.topShapes >= 1 || h.topForeign >= 1 || h.topPlainGroups >= 2);
}

bool AddToGroupEnabled(BlockRef* selection, const SelectionHeader& h) {
    // At least two items must remain, a target and something to put in it: 4 items with 2 guides
    // and 1 opened group leave 1, which is too few.
    if (h.topItems - h.topGuides - h.topOpenedGroups <= 1) return false;
    WORD sheet = kNoSheetId, type = 0, kind = 0;
    GetPrimarySelectionItem(selection, &sheet, &type, &kind);
    ClearErrorTrace();
    // With two plain groups selected the primary item decides between them, so it must itself be a
    // group; a single plain group needs no such choice.
    if (type != kSheetGroup && h.topPlainGroups != 1) return false;
    for (const SelectionTopItem& i : SelectionTopItems(selection, false))
        if (i.sheetType == kSheetGroup && !(i.flags & kItemOpenedGroup) && !(i.lockBits & kLockGroup)) return true;
    return false;
}

// Whether shapes are selected inside a group.
bool SelectsInsideGroup(const SelectionHeader& h) { return h.topOpenedGroups > 0 || h.openedGroups > 0; }

bool Enabled(ActionContext* context) {
    if (!InDrawingView(context)) return false;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return false;
    switch (context->commandId) {
    case kCmdGroup: return GroupEnabled(*h);
    case kCmdUngroup: return h->topPlainGroups >= 1 || HasTopPicture(*h);
    case kCmdAddToGroup: return AddToGroupEnabled(selection, *h);
    case kCmdRemoveFromGroup: return SelectsInsideGroup(*h);
    case kCmdConvertToGroup: return HasTopPicture(*h);
    default: return false;
    }
}

// Add to Group's record: the caller's when it is the right size, else a
// working copy that a redo cannot use.
AddToGroupRecord* RecordOf(void* parameter, AddToGroupRecord* scratch) {
    if (parameter) {
        auto* r = static_cast<AddToGroupRecord*>(parameter);
        // A larger record is accepted as well; a smaller one is never written to, because the
        // scratch copy takes its place.
        if (r->size >= sizeof(AddToGroupRecord)) return r;
    }
    *scratch = {sizeof(AddToGroupRecord), kNoSheetId};
    return scratch;
}

ErrorCode RunBody(ActionContext* context, void* parameter) {
    switch (context->commandId) {
    case kCmdGroup: return GroupShapes(context);
    case kCmdUngroup: return UngroupShapes(context);
    case kCmdAddToGroup: {
        AddToGroupRecord scratch;
        return AddToGroupCommand(context, RecordOf(parameter, &scratch));
    }
    case kCmdRemoveFromGroup: return RemoveFromGroupCommand(context);
    case kCmdConvertToGroup: return ConvertToGroupCommand(context);
    default: return 0;
    }
}

}  // namespace

// What parameter points to depends on the phase: the command's own record in do and redo, the
// receiver of the state in enable, and of the description in describe.
WORD GroupingCommandProcs(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return RunBody(context, parameter);
    case kPhaseUndo:
        if (!context->undoUnit) return Fail(kErrUndoWithoutLog, __LINE__);
        RollBackSelectionAction(context, 0);
        return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, Enabled(context)); return 0;
    case kPhaseDescribe: {
        const WORD size = context->commandId == kCmdAddToGroup ? sizeof(AddToGroupRecord) : kParamNone;
        if (InDrawingView(context)) DescribeCommand(parameter, size, kPropWaitCursor);
        else DescribeCommand(parameter, size, 0, kPropWaitCursor);
        return 0;
    }
    default: return 0;
    }
}

ErrorCode ShowGroupInWindow(ActionContext* context, const void* record) {
    if (!InDrawingView(context) || !record) return 0;
    WORD words[2];
    std::memcpy(words, record, sizeof words);
    const DrawingViewRecord* view = GetDrawingView(context->commandWindow);
    DocumentRecord* document = view ? view->doc.document : nullptr;
    if (!view || !view->shownSheetRef || !document) return 0;
    // The new window first opens on the page this view shows and is then switched to the group.
    // When no window results, the command still succeeds.
    BlockRef* page = view->shownSheetRef;
    HWND opened = 0;
    if (ErrorCode e = OpenViewWindow(document, kViewTypeDrawing, false, page->type, page->id, kDrawingViewKind,
                                     nullptr, 0, &opened))
        return Fail(e, __LINE__);
    if (!opened) return 0;
    return Fail(SwitchViewSheet(opened, page, words[1]), __LINE__);
}

WORD ObjectVerbCommand(ActionContext* context, void* record) {
    BlockRef* selection = ActionSelection(context);
    WORD sheet = kNoSheetId, type = 0, kind = 0;
    if (selection) GetPrimarySelectionItem(selection, &sheet, &type, &kind);
    ClearErrorTrace();
    if (type == kSheetGroup) {
        // The record starts with its size in bytes, two words making 4, and ShowGroupInWindow
        // reads only the second word.
        const WORD group[2] = {4, sheet};
        return ShowGroupInWindow(context, group);
    }
    WORD e = 0;
    // A false result means that no verb was run, and then e is ignored; otherwise e is the verb's
    // own result and goes back without a trace line from here.
    if (RunSelectedObjectVerb(context, record, &e)) return e;
    return Fail(kErrNoSuchOperation, __LINE__);
}

void RegisterGroupingCommands() {
    static const CommandTableRecord kCommands[] = {
        {kCmdGroup, &GroupingCommandProcs},
        {kCmdUngroup, &GroupingCommandProcs},
        {kCmdAddToGroup, &GroupingCommandProcs},
        {kCmdConvertToGroup, &GroupingCommandProcs},
    };
    RegisterCommandTable(kCommands, static_cast<WORD>(sizeof kCommands / sizeof kCommands[0]));
    // The Formgrid window answers 1054's undo and state; its other phases are ours.
    JoinWrappedCommandHandler(kCmdRemoveFromGroup, &GroupingCommandProcs);
}
