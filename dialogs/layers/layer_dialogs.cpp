/*
 * Puts the selected shapes on layers, either straight from a record or after asking in a dialog.
 * LayerDialogCommand has the assign command read the first shape's layers into the record, lets
 * the dialog edit that record, and then has the same command carry it out. Layer names travel
 * between these steps as the id of a string block in the application's store, not as text. Names
 * typed for new layers stay in the list box until the assignment creates them on the page.
 */
#include "dialogs/layers/layer_dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/layers.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_tree_walk.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/list_helpers.h"

namespace {

// The value 11 serves twice because the check box and the name field are in different dialogs.
constexpr int kLayerList = 10, kAllButton = 3, kNoneButton = 4, kNewButton = 5, kPreserveBox = 11, kNameField = 11;
constexpr UINT kStrNewLayer = 7903, kStrNameInUse = 26303, kStrNameRequired = 26304;
constexpr LPARAM kNewLayerItem = 65534;
constexpr WORD kNoString = 0xFFFF;

// The text is copied before the block is released, so the caller holds no reference. No id and a
// string that cannot be opened both give an empty text.
std::string StringText(BlockRef* owner, WORD id) {
    if (id == kNoString) return {};
    BlockRef* b = nullptr;
    const char* text = OpenStringBlock(&b, owner, id);
    std::string s = text ? text : "";
    if (b) ReleaseStringBlock(&b, false);
    return s;
}

// Empty items are dropped, so a text without a real name gives an empty vector, which the Name
// Layer dialog refuses as a missing name.
std::vector<std::string> Names(const char* text) {
    std::vector<std::string> out;
    char item[32];
    for (const char* p = text; p && *p;) {
        p = NextListItem(p, item);
        if (item[0]) out.emplace_back(item);
    }
    return out;
}

std::string ItemText(HWND list, LRESULT i) { return ListItemText(list, static_cast<int>(i)); }

// Only the first 32 characters count, without case: two names that differ from the 33rd character
// on are the same name here.
bool SameName(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.substr(0, 32).c_str(), b.substr(0, 32).c_str()) == 0;
}

// The page of the action's selection.
bool SeekPage(ActionContext* context, SheetCursor* cursor) {
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    // Without a selection header the cursor has not been initialised, so callers release it only
    // after a true result.
    if (!h) return false;
    InitSheetCursor(cursor, SelectionStore(selection), 0);
    return SeekSheet(cursor, h->pageSheet) == 0;
}

struct AssignWalk {
    const char* names;
    bool preserve;
    UndoLog* log;
    WORD top;
};
ErrorCode AssignMember(SheetCursor* cursor, void* argument) {
    auto* w = static_cast<AssignWalk*>(argument);
    // The walk starts at the group's own sheet, which AssignShape has already dealt with, and with
    // a different preserve setting.
    if (cursor->sheet == w->top) return 0;
    return ChangeLayerMembership(cursor, w->names, false, w->preserve, w->log);
}
struct AssignAll {
    std::string names;
    bool preserve;
    UndoLog* log;
};
ErrorCode AssignShape(SheetCursor* cursor, void* argument) {
    auto* a = static_cast<AssignAll*>(argument);
    // The selected shape itself is passed false for preserve; the user's choice reaches only the
    // members of a group, through the walk below.
    if (ErrorCode e = ChangeLayerMembership(cursor, a->names.c_str(), false, false, a->log)) return e;
    if (cursor->sheetType != kSheetGroup) return 0;
    // The group's sheet number is stored apart from the cursor, because AssignMember compares it
    // with the cursor's sheet during the walk.
    AssignWalk w{a->names.c_str(), a->preserve, a->log, cursor->sheet};
    return ForEachSheetInTree(cursor, cursor->sheet, AssignMember, nullptr, &w);
}

struct FirstShape {
    std::string names;
    bool found = false;
};
ErrorCode ReadFirstShape(SheetCursor* cursor, void* argument) {
    auto* f = static_cast<FirstShape*>(argument);
    // Later shapes are passed over with 0 and not with an error, since ReadSelectionLayers hands
    // an error on to its caller. A selection with differing layers therefore shows those of its
    // first shape.
    if (f->found) return 0;
    f->found = true;
    WORD count = 0;
    BlockRef* names = nullptr;
    bool empty = false;
    // An error that comes with empty set only means that the shape is on no layer, and leaves the
    // names empty.
    if (ErrorCode e = GetShapeLayerNames(cursor, &count, AppStoreOwner(), &names, &empty); e && !empty) return e;
    if (names) {
        const char* text = reinterpret_cast<const char*>(GetBlockPayload(names));
        f->names = text ? text : "";
        ReleaseStringBlock(&names, true);
    }
    return 0;
}

struct LayerDialogData {
    LayerAssignParams* record;
    SheetCursor* page;
    bool noLayers;
};

}  // namespace

ErrorCode ReadSelectionLayers(ActionContext* context, LayerAssignParams* record) {
    *record = {sizeof(LayerAssignParams), kNoString, 0};
    // The record was reset before the walk, so a failure or a shape without layers leaves it with
    // no string id.
    FirstShape first;
    if (ErrorCode e = ForEachSelectedShape(ActionSelection(context), ReadFirstShape, &first)) return e;
    if (first.names.empty()) return 0;
    BlockRef* b = nullptr;
    if (!NewString(&b, AppStoreOwner(), first.names.c_str())) return ReportError(kErrOutOfMemory, nullptr, __LINE__);
    // The id stays in the record after the reference is released. Whoever owns the record owns the
    // string too; LayerDialogCommand deletes it when the record is its own.
    record->names = GetBlockId(b);
    ReleaseStringBlock(&b, false);
    return 0;
}

WORD AssignLayersCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    auto* record = static_cast<LayerAssignParams*>(parameter);
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(LayerAssignParams), 0); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, ActionSelection(context) != nullptr); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand: return record ? ReadSelectionLayers(context, record) : 0;
    case kPhaseDo:
    case kPhaseRedo: {
        // A record without a string id does nothing. That differs from an id whose text is empty,
        // which still goes through the shapes below with an empty list of names.
        if (!record || record->size < sizeof *record || record->names == kNoString) return 0;
        AssignAll a{StringText(AppStoreOwner(), record->names), record->preserveMemberLayers != 0, context->undoUnit};
        SheetCursor page;
        if (!SeekPage(context, &page)) return 0;
        const int mark = UndoMarkOf(a.log);
        // The layers must be on the page before shapes are assigned to them. Both steps write to
        // the same log after the mark, so a failure among the shapes also takes back the layers
        // just added.
        ErrorCode e = a.names.empty() ? 0 : EnsureLayersOnPage(nullptr, &page, a.names.c_str(), a.log);
        if (!e) e = ForEachSelectedShape(ActionSelection(context), AssignShape, &a);
        if (e && a.log) RollBackToMark(a.log, mark, &page);
        ReleaseSheetCursor(&page);
        return e ? ReportError(e, nullptr, __LINE__) : 0;
    }
    default: return 0;
    }
}

void SelectLayersInList(HWND list, BlockRef* owner, WORD namesId) {
    // The index -1 addresses the whole multiple-selection list, so an earlier selection does not
    // mix with the new one. Names that are not in the list are passed over.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    const std::vector<std::string> names = Names(StringText(owner, namesId).c_str());
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const std::string item = ItemText(list, i);
        for (const std::string& name : names)
            if (lstrcmpiA(item.c_str(), name.c_str()) == 0) SendMessageA(list, LB_SETSEL, TRUE, i);
    }
}

// With Wall, Door and Pipe listed and the first and last selected, the text becomes "Wall;Pipe".
// With nothing selected an empty string is still stored, which the assign command acts on, unlike
// a missing id.
ErrorCode StoreSelectedLayerNames(HWND list, BlockRef* owner, WORD* namesId) {
    std::string joined;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // The comparison takes in both 0 for an unselected item and the negative LB_ERR.
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
        if (!joined.empty()) joined += ';';
        joined += ItemText(list, i);
    }
    BlockRef* b = nullptr;
    if (*namesId == kNoString) {
        if (!NewString(&b, owner, joined.c_str())) return ReportError(kErrOutOfMemory, nullptr, __LINE__);
        *namesId = GetBlockId(b);
    } else {
        // The text is replaced under the same id, so the record that holds the id needs no update.
        if (!OpenStringBlock(&b, owner, *namesId) || !SetStringText(&b, joined.c_str())) {
            if (b) ReleaseStringBlock(&b, false);
            return ReportError(kErrOutOfMemory, nullptr, __LINE__);
        }
    }
    ReleaseStringBlock(&b, false);
    return 0;
}

INT_PTR NameLayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context arrives in lParam only with WM_INITDIALOG. Messages sent before that find no
    // dialog data and are left to the default handling.
    auto* c = reinterpret_cast<NameLayerContext*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!c) return 0;
    if (message == WM_INITDIALOG) {
        SetWindowTextA(dialog, c->title);
        HWND field = GetDlgItem(dialog, kNameField);
        // 256 characters and the terminating zero just fill the context's 257-byte name buffer.
        SendMessageA(field, EM_LIMITTEXT, 256, 0);
        SetWindowTextA(field, c->name);
        SendMessageA(field, EM_SETSEL, 0, -1);
        SetFocus(field);
        return FALSE;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK || HIWORD(wParam) != BN_CLICKED) return 0;
    GetDlgItemTextA(dialog, kNameField, c->name, sizeof c->name);
    const std::vector<std::string> names = Names(c->name);
    // Leaves the dialog open with the text selected for retyping, since the return skips
    // EndDialog.
    auto refuse = [&](UINT text, const char* name) {
        MessageBeep(0);
        AlertBoxByStringId(text, name);
        SendDlgItemMessageA(dialog, kNameField, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, kNameField));
        return TRUE;
    };
    const LRESULT n = c->list ? SendMessageA(c->list, LB_GETCOUNT, 0, 0) : 0;
    // The item being renamed is exempt, so changing "wall" to "Wall" is accepted although the
    // comparison ignores case.
    for (const std::string& name : names)
        for (LRESULT i = 0; i < n; ++i)
            if (!(c->renaming && i == c->renamedIndex) && SameName(ItemText(c->list, i), name))
                return refuse(kStrNameInUse, name.c_str());
    if (names.empty()) return refuse(kStrNameRequired, "");
    EndDialog(dialog, 1);
    return TRUE;
}

INT_PTR RunNameLayerDialog(HWND owner, NameLayerContext* context) {
    return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kNameLayerLayout), owner, NameLayerDialogProc,
                     reinterpret_cast<LPARAM>(context));
}

INT_PTR LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<LayerDialogData*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!d) return 0;
    HWND list = GetDlgItem(dialog, kLayerList);
    switch (message) {
    case WM_INITDIALOG:
        // The list must be filled before the record's names can be selected in it.
        FillLayerListBox(list, d->page, false, 0);
        SelectLayersInList(list, AppStoreOwner(), d->record->names);
        CheckDlgButton(dialog, kPreserveBox, d->record->preserveMemberLayers ? BST_CHECKED : BST_UNCHECKED);
        // The request for a new layer is posted, not sent, so that the second dialog opens only
        // after this initialisation has returned.
        d->noLayers = SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0;
        // A page without layers asks for one at once.
        if (d->noLayers) PostMessageA(dialog, WM_COMMAND, MAKELPARAM(kNewButton, BN_CLICKED), 0);
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        switch (LOWORD(wParam)) {
        case kAllButton: SendMessageA(list, LB_SETSEL, TRUE, -1); return TRUE;
        case kNoneButton: SendMessageA(list, LB_SETSEL, FALSE, -1); return TRUE;
        case kPreserveBox:
            // The record holds the setting and the box only shows it, so OK has no need to read
            // the box.
            d->record->preserveMemberLayers = d->record->preserveMemberLayers ? 0 : 1;
            CheckDlgButton(dialog, kPreserveBox, d->record->preserveMemberLayers ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kNewButton: {
            d->noLayers = false;
            NameLayerContext name{};
            name.list = list;
            LoadResString(0, kStrNewLayer, name.title, sizeof name.title);
            if (AnswerOfDialog(RunNameLayerDialog(dialog, &name)) == DialogAnswer::Ok)
                for (const std::string& n : Names(name.name)) {
                    // The position comes from the list box, which may insert the item elsewhere
                    // than at the end; a negative result is an error, and that name is skipped.
                    // Only the list changes here: the layer itself is made by EnsureLayersOnPage
                    // when the assignment runs.
                    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
                    if (at < 0) continue;
                    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), kNewLayerItem);
                    SendMessageA(list, LB_SETSEL, TRUE, at);
                }
            SetFocus(GetDlgItem(dialog, IDOK));
            return TRUE;
        }
        case IDOK:
            // If the names cannot be stored the dialog stays open, so the selection is not lost.
            if (StoreSelectedLayerNames(list, AppStoreOwner(), &d->record->names) == 0) EndDialog(dialog, 1);
            return TRUE;
        default: return 0;
        }
    }
    default: return 0;
    }
}

WORD LayerDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // The dialog appears only for a fresh run. Undo, redo and a repeat go straight to the assign
    // command with the recorded parameter.
    if (context->phase != 1 || context->source == kSourceRepeat)
        return CallCommandHandler(context, kCmdAssignLayers, 0, parameter);
    LayerAssignParams own{};
    // With no parameter from the caller a local record serves, and its string is deleted at the
    // end. A caller's record keeps its string.
    auto* record = parameter ? static_cast<LayerAssignParams*>(parameter) : &own;
    if (WORD e = CallCommandHandler(context, kCmdAssignLayers, 7, record)) return e;
    // Phase 7 ran on this same context, so the phase is set back to 1 before the dialog and the
    // assignment.
    context->phase = 1;
    SheetCursor page;
    const bool hasPage = SeekPage(context, &page);
    LayerDialogData data{record, hasPage ? &page : nullptr, false};
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kLayerLayout), App().frameWindow,
                                LayerDialogProc, reinterpret_cast<LPARAM>(&data));
    if (hasPage) ReleaseSheetCursor(&page);
    WORD e = 0;
    // Cancel is not an error: it returns 0 and only flags that nothing was done. Just OK leads to
    // the assignment.
    if (AnswerOfDialog(r) == DialogAnswer::Failed) e = kErrDialogNotShown;
    else if (AnswerOfDialog(r) == DialogAnswer::Cancel) context->resultFlags |= kResultNothingDone;
    else e = CallCommandHandler(context, kCmdAssignLayers, 1, record);
    if (record == &own && own.names != kNoString) DeleteStringById(AppStoreOwner(), own.names);
    return e;
}
