/*
 * Connects the geometry commands to the shell's action record by filling their service tables with
 * small readers of that record. Most readers answer 0 or null when the record or a shell service
 * is absent, so a command can ask without checking first. Rolling back part of an edit depends on
 * order: ActionUndoLog hands out the log and remembers its action, and RollBackActionLog later
 * takes the target from that action.
 */
#include "geometry/editing/action_links.h"

#include "geometry/editing/point_list_commands.h"
#include "geometry/editing/segment_commands.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "shell/actions/undo.h"

namespace {

// Reports here add __LINE__ to this, so the reported number shifts when lines are inserted above,
// and the sum has to fit a SHORT.
constexpr SHORT kLine = 5700;

// The action whose undo unit the geometry asked for last: its roll-back opens
// that action's target.
ActionContext* g_editingAction = nullptr;

}  // namespace

// The page or master the command works on: its store, whose sheet 0 is the page.
BlockRef* ActionTargetStore(ActionContext* action) {
    // The target is kept as a 32-bit handle, 0 meaning none, and is turned into an address at each
    // call.
    return action->targetRecord[0] ? static_cast<BlockRef*>(Handle32ToAddress(action->targetRecord[0])) : nullptr;
}

// Remembers one action only: asking for another action's log makes a roll-back of the earlier log
// fail.
UndoLog* ActionUndoLog(ActionContext* action) {
    g_editingAction = action;
    return action->undoUnit;
}

ErrorCode RollBackActionLog(UndoLog* log, int mark) {
    ActionContext* action = g_editingAction;
    // The log is compared with the remembered action's, so that a log is never undone against
    // another action's target. The action is read here and must therefore still exist.
    if (!action || action->undoUnit != log)
        return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(kLine + __LINE__));
    return UndoToMark(log, mark, action->targetRecord[0], nullptr);
}

namespace {

// Mark 0 takes back everything in the unit; an action without a unit has nothing to undo and
// counts as success.
ErrorCode UndoWholeAction(ActionContext* action) {
    return action->undoUnit ? UndoToMark(action->undoUnit, 0, action->targetRecord[0], nullptr) : 0;
}

// The length is known only for the action's own parameter block, recognised by its start address.
// For a block of 12 bytes its start gives 12, while any other pointer gives 0.
DWORD ActionParameterLength(ActionContext* action, const void* parameter) {
    const ActionBlock* b = action->parameterRecord;
    return b && !b->data.empty() && parameter == b->data.data() ? static_cast<DWORD>(b->data.size()) : 0;
}

// Gives 0 without a target, without the service or when the lookup fails, whatever the lookup may
// have stored in type.
WORD ActionTargetType(ActionContext* action) {
    const DocumentServices* d = Documents();
    WORD type = 0, index = 0;
    if (!action->targetRecord[0] || !d || !d->GetObjectTypeAndIndex ||
        d->GetObjectTypeAndIndex(action->targetRecord[0], &type, &index) != 0)
        return 0;
    return type;
}

WORD ActionWindowKind(ActionContext* action) {
    const WindowRecordServices* w = WindowRecords();
    return w && w->GetWindowKind && action->commandWindow ? w->GetWindowKind(action->commandWindow) : 0;
}

void SetHandler(WORD id, WORD (*handler)(ActionContext*, void*)) { SetCommandHandler(id, handler); }

}  // namespace

// Writes only the entries assigned below and leaves the others as the caller had them. The lambdas
// capture nothing, which is what lets them serve as plain function pointers.
void FillPointListActions(PointListCommandServices* services) {
    PointListCommandServices& s = *services;
    s.Phase = [](ActionContext* a) { return a->phase; };
    s.CommandId = [](ActionContext* a) { return a->commandId; };
    s.Source = [](ActionContext* a) { return a->source; };
    s.ParameterLength = ActionParameterLength;
    s.TargetStoreType = ActionTargetType;
    s.WindowKind = ActionWindowKind;
    s.UndoAction = UndoWholeAction;
    s.SelectionStore = ActionTargetStore;
    // The selection a request hands the command as its operand; start-up
    // adds the drawing window's own selection.
    s.SelectionEntry = [](ActionContext* a, INT index, WORD* kind, WORD* entryFlags, WORD* sheet) {
        return SelectionEntryOf(ActionSelection(a), index, kind, entryFlags, sheet);
    };
    s.SetCommandHandler = SetHandler;
}

// Shares the parameter length, undo and handler functions with the point-list table, so a change
// to one of those affects both sets of commands.
void FillSegmentActions(SegmentCommandServices* services) {
    SegmentCommandServices& s = *services;
    s.Phase = [](ActionContext* a) { return a->phase; };
    s.ParameterLength = ActionParameterLength;
    s.UndoAction = UndoWholeAction;
    // The edit tree is the action's operand, a block of the drawing windows.
    s.EditTree = [](ActionContext* a) {
        return a->operand ? static_cast<BlockRef*>(Handle32ToAddress(a->operand)) : nullptr;
    };
    s.SetCommandHandler = SetHandler;
}
