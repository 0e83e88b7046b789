/*
 * Handles the commands that select by object path, by area or by point, and the one that clears
 * the selection. The command system calls a handler with a phase: describe reports the operand
 * size, enable sets the state, and do carries the command out. The selecting handlers check the
 * operand's bytes before use and pass the work to the selection routines. DeselectAllCommand
 * chooses by window kind and view state what there is to end. JoinSelectionCommands ties the
 * handlers to their command numbers.
 */
#include "drawwin/select/select_commands.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/selection_blocks.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/documents/copy_protocol.h"
#include "shell/windows/program_windows.h"
#include "ui/focus_and_keys.h"

namespace {

constexpr const char* kSource = "drawwin/select/select_commands";
constexpr WORD kWindowKindView = 7, kWindowKindDocument = 4;

// Null until RegisterIconSelectionServices is called, so DeselectAllCommand tests both the table
// and its entry before the call.
const IconSelectionServices* g_icons = nullptr;
PLEXA_SERVICE_TABLE(IconSelectionServices, g_icons);

WORD Describe(void* parameter, WORD size) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) p->parameterSize = size;
    return 0;
}

// Gives null without a context or when the command window is not a drawing view. The enable phase
// turns that into a disabled command, the do phase into an error.
DrawingViewRecord* ViewOf(ActionContext* context) {
    HWND w = context ? context->commandWindow : 0;
    return IsDrawingViewWindow(w) ? GetDrawingView(w) : nullptr;
}

}  // namespace

// The first word is the length in bytes, itself included, and ids follow until 0xFFFF. Length 6
// with ids 5 and 0xFFFF passes at offset 4; the same length with ids 5 and 7 runs out and fails.
// Length 4 with the end mark alone is accepted.
bool IsObjectPathSound(const BYTE* bytes, size_t size) {
    if (!bytes || size < 2) return false;
    WORD length;
    std::memcpy(&length, bytes, 2);
    if (length < 4 || length > sizeof(ObjectPath) || length > size) return false;
    for (size_t at = 2; at + 2 <= length; at += 2) {
        WORD id;
        std::memcpy(&id, bytes + at, 2);
        if (id == 0xFFFF) return true;
    }
    return false;
}

void RegisterIconSelectionServices(const IconSelectionServices* services) { g_icons = services; }

WORD ObjectSelectCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, kSource, __LINE__);
    switch (context->phase) {
    case kPhaseDescribe: return Describe(parameter, sizeof(ObjectPath));
    case kPhaseEnable: {
        DrawingViewRecord* view = ViewOf(context);
        if (auto* s = static_cast<PhaseStateRecord*>(parameter))
            s->state = view && !view->printPreview ? kStateEnabled : 0;
        return 0;
    }
    case kPhaseDo: break;
    default: return 0;
    }
    DrawingViewRecord* view = ViewOf(context);
    if (!view || !view->selectionRef) return ReportError(kErrNoSelection, kSource, __LINE__);
    const auto* bytes = static_cast<const BYTE*>(parameter);
    if (!IsObjectPathSound(bytes, sizeof(ObjectPath))) return ReportError(kErrDamagedOperand, kSource, __LINE__);
    BlockRef* item = nullptr;
    ErrorCode e = SelectShapePath(view->selectionRef, bytes, &item);
    // Selecting a shape that is already selected counts as success: the trace is cleared and the
    // item released without completing the selection again.
    if (e == kErrAlreadySelected) {
        ClearErrorTrace();
        ReleaseSelectionItem(&item);
        return 0;
    }
    if (!e && item) e = CompleteItemSelection(view, &item, true);
    ReleaseSelectionItem(&item);
    return e;
}

WORD DeselectAllCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, kSource, __LINE__);
    if (context->phase == kPhaseDescribe) return Describe(parameter, 0);
    if (context->phase != kPhaseDo) return 0;
    HWND w = context->commandWindow;
    const WORD kind = w ? GetWindowKind(w) : 0;
    ErrorCode e = 0;
    if (kind == kWindowKindView) {
        DrawingViewRecord* view = GetDrawingView(w);
        if (!view) return ReportError(kErrNoViewRecord, kSource, __LINE__);
        // Returns at once, so the focus and bar updates at the end are skipped here.
        if (view->printPreview) return CallCommandHandler(context, kCmdPrintPreview, kPhaseDo, parameter);
        // The format painter is ended only when the command comes from the menu or the view; from
        // other sources the tests below apply.
        if ((view->toolMode & kToolFormatPainterBit) &&
            (context->source == kSourceMenu || context->source == kSourceView)) {
            e = CallCommandHandler(context, kCmdFormatPainter, kPhaseDo, nullptr);
        } else if (IsTextEditOpenIn(view)) {
            const SelectionTextServices* t = SelectionTextHooks();
            // With a text edit open, the command ends the edit and leaves the selection alone; the
            // branch below is the one that clears it.
            if (t->EndTextEdit) e = t->EndTextEdit(view, 0, 1);
        } else {
            const SelectionTextServices* t = SelectionTextHooks();
            if (t && t->RemoveTextCaret && view->caretShown) t->RemoveTextCaret(view);
            e = ClearSelection(view, 0);
        }
    } else if (kind == kWindowKindDocument) {
        BroadcastActiveWindow(0, 0);
    } else if (kind == kWindowKindIconEditor) {
        if (g_icons && g_icons->ClearIconSelection) g_icons->ClearIconSelection(w);
    }
    // Reached even when a branch has set e, so focus and bars are brought up to date before the
    // error is returned.
    if (HWND active = ActiveView()) SetFocusUnlessSuppressed(active);
    RefreshBarsAtIdle();
    return e;
}

WORD AreaPointSelectCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, kSource, __LINE__);
    // Both commands share this handler and the same operand; the command number matters only for
    // the final choice between AreaSelect and PointSelect.
    const bool area = context->commandId == kCmdAreaSelect;
    DrawingViewRecord* view = ViewOf(context);
    switch (context->phase) {
    case kPhaseDescribe:
        if (auto* p = static_cast<CommandProperties*>(parameter)) {
            p->parameterSize = kSelectRequestSize;
            p->flags |= 2;
        }
        return 0;
    case kPhaseEnable:
        if (auto* s = static_cast<PhaseStateRecord*>(parameter)) s->state = view && !view->printPreview ? kStateEnabled : 0;
        return 0;
    case kPhaseOperand:
        if (parameter) InitSelectRequest(view, static_cast<SelectRequest*>(parameter));
        return 0;
    case kPhaseDo: break;
    default: return 0;
    }
    if (!view || !view->selectionRef) return ReportError(kErrNoSelection, kSource, __LINE__);
    // The check comes before the copy, so a null or malformed operand is refused before its fields
    // are used.
    if (!IsSelectRequestSound(parameter, kSelectRequestSize)) return ReportError(kErrDamagedOperand, kSource, __LINE__);
    SelectRequest r;
    std::memcpy(&r, parameter, sizeof r);
    return area ? AreaSelect(view, r) : PointSelect(view, r);
}

void JoinSelectionCommands() {
    JoinDrawingCommand(kCmdAreaSelect, &AreaPointSelectCommand);
    JoinDrawingCommand(kCmdPointSelect, &AreaPointSelectCommand);
    JoinDrawingCommand(kCmdObjectSelect, &ObjectSelectCommand);
    JoinDrawingCommand(kCmdDeselectAll, &DeselectAllCommand);
}
