#include "app/startup/drawing/edit_seams.h"

#include <cfloat>
#include <cstring>

#include "controlbars/bar_states.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/window.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_services.h"
#include "drawwin/commands/format_painter.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/connectors/connection_point_commands.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/character_commands.h"
#include "model/commands/geometry_row_commands.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "document/documents/document_block_types.h"
#include "geometry/editing/action_links.h"
#include "ole/own_clipboard.h"
#include "ole/paste_choice.h"
#include "shell/commands/edit_commands.h"
#include "textedit/text_edit_window.h"

namespace {

DrawingViewRecord* ViewOf(ActionContext* context) {
    return context && IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow) : nullptr;
}

BlockRef* SelectionOf(ActionContext* context) {
    if (BlockRef* s = ActionSelection(context)) return s;
    DrawingViewRecord* view = ViewOf(context);
    return view && SelectionHeaderOf(view->selectionRef) ? view->selectionRef : nullptr;
}

bool GetCounts(ActionContext* context, SelectionCounts* n) {
    BlockRef* selection = SelectionOf(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return false;
    WORD sheet = 0, sheetType = 0, kind = 0;
    GetPrimarySelectionItem(selection, &sheet, &sheetType, &kind);
    n->primaryType = sheetType;
    n->shapes = h->shapes, n->topShapes = h->topShapes;
    n->guides = h->guides, n->topGuides = h->topGuides;
    n->objects = h->foreign, n->topObjects = h->topForeign;
    n->groups = h->groups, n->topGroups = h->topPlainGroups;
    n->enteredTopGroups = h->topOpenedGroups, n->enteredGroups = h->openedGroups;
    n->topItems = h->topItems;
    n->textItems = h->geometryRows;  // the selected vertices and other geometry rows
    n->kind14Items = h->kind14;
    n->items153 = h->connectionPoints;
    return true;
}

// Copy takes the shapes, guides, foreign objects, groups and masters that
// are directly selected; a selection of nothing else (a page's own sheet,
// items whose sheet has no block) has nothing to copy.
bool IsSelectionUncopyable(ActionContext* context) {
    const SelectionHeader* h = SelectionHeaderOf(SelectionOf(context));
    return h && h->topItems > 0 &&
           !(h->topShapes || h->topGuides || h->topForeign || h->topPlainGroups || h->topOpenedGroups || h->masters);
}

bool TextEdited(ActionContext* context) {
    DrawingViewRecord* view = ViewOf(context);
    return view && IsTextEditOpenIn(view);
}

WORD CopyToClipboard(ActionContext* context, void* parameter, WORD command) {
    return PutSelectionOnClipboard(context, parameter, command);
}

WORD FormatSet(ActionContext* context) {
    const MergeServices* m = MergeSvc();
    return m && m->GetTransferFormatSet ? m->GetTransferFormatSet(context) : kFormatSetShapes;
}

bool InPreview(ActionContext* context) {
    DrawingViewRecord* view = ViewOf(context);
    return view && view->printPreview;
}

void EmptyViewSelection(ActionContext* context) {
    if (DrawingViewRecord* view = ViewOf(context)) ClearSelection(view, 0);
}

bool IsPageTarget(ActionContext* context) {
    const BlockRef* store = context ? ActionTargetStore(context) : nullptr;
    return store && store->type == kPageType;
}

// A paste of the program's own shapes replaces the view's selection; the
// pasted shapes come in selected.
WORD PasteShapes(ActionContext* context, void* record, WORD phase) {
    if (phase == kPhaseDo) EmptyViewSelection(context);
    return PasteOwnShapes(context, record, phase);
}

WORD UndoPaste(ActionContext* context, void* record) { return UndoOwnPaste(context, record); }

// Select All and Select Special: an area select over the whole page with the
// filter of the record (Select All: every kind, the selection replaced).
WORD SelectPageShapes(ActionContext* context, const void* filter) {
    DrawingViewRecord* view = ViewOf(context);
    if (!view) return ReportError(kErrNoSelection, nullptr, __LINE__);
    SelectRequest r;
    InitSelectRequest(view, &r);
    r.mode = kSelectReplace;
    if (filter) {
        if (!IsSelectRequestSound(filter, sizeof r)) return ReportError(kErrDamagedOperand, nullptr, __LINE__);
        std::memcpy(&r, filter, sizeof r);
    }
    r.left = r.bottom = -DBL_MAX;
    r.right = r.top = DBL_MAX;
    const WORD e = AreaSelect(view, r);
    // Select All paints a format painter's formatting onto everything it selected.
    if (!e && !filter)
        if (IFmtTool* painter = FindFormatPainter(view->viewWindow)) {
            painter->ApplyFormat();
            painter->Release();
        }
    return e;
}

// The view's two busy states: a press or drag tracked in it (it holds the
// capture) and a geometry drag under way (its edit state).
bool IsViewBusy(ActionContext* context) {
    DrawingViewRecord* view = ViewOf(context);
    if (!view) return false;
    const HWND capture = GetCapture();
    return view->editState || (capture && (capture == context->commandWindow || IsChild(context->commandWindow, capture)));
}

WORD FillSelectRequest(ActionContext* context, void* record) {
    SelectRequest r;
    InitSelectRequest(ViewOf(context), &r);
    std::memcpy(record, &r, sizeof r);
    return 0;
}

const EditBodyServices kBodies = {
    &GetCounts,
    &TextEdited,
    &ClearEditedText,
    &DeleteChosenRowsCommand,  // ClearTextItems: the selected geometry rows
    &ClearConnectionPoints,    // ClearMarkedItems
    &CopyToClipboard,
    &FormatSet,
    &IsPageTarget,
    &IsSelectionUncopyable,
    &PasteShapes,
    &CanPasteOwnShapes,
    &InPreview,
    &EmptyViewSelection,
    &RunPasteSpecialDialog,
    &UndoPaste,
    &IsViewBusy,
    &SelectPageShapes,
    &FillSelectRequest,
};

// The toolbar box again, its whole text selected for typing over.
void RefocusBarControl(WORD control) {
    FocusBarControl(control);
    SendToBarControl(control, CB_SETEDITSEL, 0, MAKELPARAM(0, 100));
}
const CharacterCommandServices kCharacterServices = {&RefocusBarControl};

}  // namespace

void JoinEditCommands() {
    RegisterEditBodyServices(&kBodies);
    RegisterCharacterCommandServices(&kCharacterServices);
    int n = 0;
    const CommandTableRecord* rows = EditViewCommands(&n);
    for (int i = 0; i < n; ++i) JoinDrawingCommand(rows[i].id, rows[i].handler);
}
