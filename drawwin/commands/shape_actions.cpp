/*
 * Turns the Actions rows of the primary selected shape into a submenu, answers the state of its
 * items and fires the Action cell of the chosen one. ActionsMenuCommand rebuilds the submenu
 * whenever its enable phase runs with a menu. Each item's command id then carries the row, which
 * RowOf recovers for ShapeActionState and ShapeActionCommand. Both commands find their shape
 * through PrimaryActionShape. InstallActionRowTexts registers ReadActionRowText with the menu
 * services, and ShapeActionMenuText uses the same reader.
 */
#include "drawwin/commands/shape_actions.h"

#include "drawwin/commands/delete_object.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/recalc/cell_text.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/events/event_cells.h"
#include "formula/values/evaluation_source.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/menus/menus.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"
#include "shell/actions/action_context.h"
#include "shell/menus/menu_services.h"
#include "uiobjects/popup_table.h"

namespace {

constexpr BYTE kMenuCell = 0, kActionCell = 3, kCheckedCell = 4, kDisabledCell = 5;
constexpr int kEntryTextMost = 64;
constexpr WORD kShownNumberFormat = 14;

constexpr WORD kActionRowType = 169;

// A boolean cell of the Actions row as the row record holds it.
bool FlagOf(const BYTE* row, size_t size, BYTE cell) {
    WORD offset = 0, type = 0;
    // A cell without a descriptor, or with an offset beyond the buffer, reads as false, which
    // leaves the item enabled and unchecked.
    if (GetCellDescriptor(kActionRowType, cell, &offset, &type) != 0 || offset >= size) return false;
    return row[offset] != 0;
}

// The row is the distance from the first item's id, so 1462 gives row 2. The subtraction is
// unchecked and has meaning only for the ids 1460 to 1469.
WORD RowOf(const ActionContext* context) { return static_cast<WORD>(context->commandId - kCmdFirstShapeAction); }

// Phase 10 of both: kind word 4, no operand; bits 2 and 4 set, 1, 8 and 16 cleared.
void Describe(void* parameter, DWORD set) { DescribeCommand(parameter, 0, set, kPropRecorded | kPropRepeatable | 16); }

// The state stays 0, a disabled item, when there is no store, the shape cannot be reached or the
// row cannot be read.
WORD ShapeActionState(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    BYTE row[64] = {};
    WORD state = 0;
    if (SeekSheet(&c, PrimaryActionShape(context)) == 0 &&
        GetRowWithInheritance(&c, kSectionActions, RowOf(context), row, sizeof row, nullptr, nullptr) == 0) {
        state = FlagOf(row, sizeof row, kDisabledCell) ? 0 : kStateEnabled;
        // Checked is added independently of Disabled, so an item can be greyed and still carry its
        // check mark.
        if (FlagOf(row, sizeof row, kCheckedCell)) state |= kStateChecked;
    }
    ReleaseSheetCursor(&c);
    // Being asked about a row the shape does not have is ordinary here, so the failed lookup must
    // not stay in the error trace.
    ClearErrorTrace();
    return state;
}

}  // namespace

// The error is returned without being reported, and the buffer is not reset on failure; both are
// left to the caller, as ShapeActionMenuText shows.
ErrorCode ReadActionRowText(BlockRef* store, WORD sheetId, WORD row, char* buffer, int size) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheetId);
    if (!e)
        e = GetCellTextBuffer(&c, kSectionActions, row, kMenuCell, kCellValueOrSlot, kShownNumberFormat, kUnitNone, 0,
                              buffer, size);
    ReleaseSheetCursor(&c);
    return e;
}

int ShapeActionMenuText(HWND view, WORD row, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    *buffer = 0;
    DrawingViewRecord* v = IsDrawingViewWindow(view) ? GetDrawingView(view) : nullptr;
    BlockRef* store = v ? SelectionStore(v->selectionRef) : nullptr;
    if (!store) return 0;
    // The preset 0xFFFF is how an unset primary item is recognised after the call.
    WORD sheet = 0xFFFF, type = 0, kind = 0;
    GetPrimarySelectionItem(v->selectionRef, &sheet, &type, &kind);
    if (sheet == 0xFFFF || ReadActionRowText(store, sheet, row, buffer, size) != 0) {
        // Having no text is a normal answer for menu help, so the error is dropped and any partly
        // written text is emptied.
        ClearErrorTrace();
        *buffer = 0;
        return 0;
    }
    return 1;
}

void JoinShapeCommands() {
    JoinDrawingCommand(kCmdActionsMenu, &ActionsMenuCommand);
    JoinDrawingCommand(kCmdDeleteObjectCommand, &DeleteObjectCommand);
}

// Turns the 0xFFFF of an unset item into 0, so that callers can test the result as a condition.
WORD PrimaryActionShape(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    if (!selection) return 0;
    WORD sheet = 0xFFFF, type = 0, kind = 0;
    GetPrimarySelectionItem(selection, &sheet, &type, &kind);
    return sheet == 0xFFFF ? 0 : sheet;
}

WORD ShapeActionCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    switch (context->phase) {
    case kPhaseDo: {
        BlockRef* store = SelectionStore(ActionSelection(context));
        if (!store) return ReportError(kErrNoSelection, nullptr, static_cast<SHORT>(__LINE__));
        // The row's formula acts with the standing of whoever chose it.
        EvaluationSourceScope standing(StandingOfCommandSource(context->source));
        // The standing object lives until the end of this block and so covers the whole trigger
        // call.
        const ErrorCode e = TriggerSheetCell(store, PrimaryActionShape(context), kSectionActions, RowOf(context),
                                             kActionCell, true, nullptr);
        return e ? ReportError(e, nullptr, static_cast<SHORT>(__LINE__)) : 0;
    }
    case kPhaseEnable:
        if (auto* s = static_cast<PhaseStateRecord*>(parameter)) s->state = ShapeActionState(context);
        return 0;
    case kPhaseDescribe: Describe(parameter, kPropNoUndo | 4); return 0;
    default: return 0;
    }
}

// In the enable phase the entry is taken out and put back at the same position, either as a
// submenu or as a plain item. The state starts at 0, so every path but the successful submenu
// leaves the entry disabled.
WORD ActionsMenuCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, kPropNoUndo);
        return 0;
    }
    if (context->phase != kPhaseEnable || !parameter) return 0;
    auto* s = static_cast<PhaseStateRecord*>(parameter);
    s->state = 0;
    if (!s->menu) return 0;
    char text[kEntryTextMost + 1] = {};
    // The label must be read before the entry is deleted, since both ways of putting it back reuse
    // it. At most 64 characters are kept, and the extra byte holds the terminator.
    GetMenuStringA(s->menu, s->position, text, sizeof text, MF_BYPOSITION);
    // DeleteMenu also destroys a submenu attached to the entry, so the popup built on an earlier
    // request is freed here.
    DeleteMenu(s->menu, s->position, MF_BYPOSITION);
    HMENU popup = CreatePopupMenu();
    BlockRef* store = SelectionStore(ActionSelection(context));
    const WORD shape = PrimaryActionShape(context);
    if (popup && store && shape) {
        if (AppendShapeActionItems(popup, store, shape, false) != 0) ClearErrorTrace();
    }
    // The item count decides, not the result of the append: items added before an error still give
    // a submenu, and an empty popup falls through to the plain entry.
    if (popup && GetMenuItemCount(popup) > 0) {
        InsertMenuA(s->menu, s->position, MF_BYPOSITION | MF_POPUP | MF_STRING, static_cast<UINT_PTR>(popup), text);
        if (SetPopupMenuEntry(popup, kCmdActionsMenu, s->menu) == 0) {
            s->state = kStateEnabled;
            return 0;
        }
        ReportError(kErrOutOfMemory, nullptr, static_cast<SHORT>(__LINE__));
        // RemoveMenu detaches the popup without destroying it, so DestroyMenu below frees it
        // exactly once. DeleteMenu here would destroy it and leave that later call with a dead
        // handle.
        RemoveMenu(s->menu, s->position, MF_BYPOSITION);
    }
    if (popup) DestroyMenu(popup);
    InsertMenuA(s->menu, s->position, MF_BYPOSITION | MF_STRING, kCmdActionsMenu, text);
    return 0;
}

void InstallActionRowTexts() {
    // The table is static so that the registered pointer stays valid after this function returns.
    static const MenuTextServices kActionRowTexts = {ReadActionRowText};
    RegisterMenuTextServices(&kActionRowTexts);
}
