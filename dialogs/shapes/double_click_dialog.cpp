/*
 * Lets the user choose what a double click on the selected shapes does and stores the choice as a
 * cell formula in them. DoubleClickDialogCommand has DoubleClickCommand fill a DoubleClickRecord
 * from the primary shape, runs the dialog on that record and, after OK, has DoubleClickCommand
 * write it back. The window procedure keeps the record's action in step with clicks and focus
 * moves, while the argument text is read from its control only on OK. kDblUnchanged rides on the
 * action while the dialog runs, so code there compares through ActionOf. An action that matches no
 * formula kind writes nothing.
 */
#include "dialogs/shapes/double_click_dialog.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "document/documents/document_record.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_info.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/list_helpers.h"

namespace {

constexpr SHORT kLine = 31500;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kEventsRow = 5;
constexpr BYTE kCellEventDblClick = 2;
// Radios 10 to 18 follow the bit order of the option flags, so an id is 10 plus the bit number:
// kDblHelp, 0x0100, is bit 8 and radio 18. Renumbering either side breaks the shifts below.
constexpr int kFirstRadio = 10, kLastRadio = 18, kCustomRadio = 19, kNewWindowBox = 20;
constexpr int kVerbList = 150, kPageList = 160, kAddonList = 170, kHelpEdit = 180;
// Leaves the last of the 80 bytes for the terminating zero.
constexpr int kArgumentMost = kDblArgumentSize - 1;

const DoubleClickServices* g_services = nullptr;

struct KindOfAction {
    WORD action;
    WORD kind;
};
// The kinds do not follow the flag order (kDblDefault, 0x0001, is 57 but kDblNone, 0x0002, is 56),
// so both directions are looked up here. An action or kind entered twice would stop the two
// lookups from being inverses.
constexpr KindOfAction kKinds[] = {{kDblNone, 56},     {kDblDefault, 57}, {kDblEditText, 58}, {kDblOpenGroup, 59},
                                   {kDblFormgrid, 60}, {kDblOleVerb, 61}, {kDblGotoPage, 62}, {kDblAddon, 63},
                                   {kDblHelp, 64},     {kDblOpenPage, 65}};

bool IsGroupType(WORD type) { return type == kSheetGroup; }

// Whether the option is written into a shape of the type.
bool AppliesTo(WORD action, WORD sheetType) {
    // In a mixed selection this decides shape by shape: kDblOleVerb reaches only kSheetForeign
    // sheets, while an option without a case, such as kDblHelp, goes into any type.
    switch (action) {
    case kDblEditText: return sheetType == kSheetShape || IsGroupType(sheetType);
    case kDblOpenGroup: return IsGroupType(sheetType);
    case kDblOleVerb: return sheetType == kSheetForeign;
    default: return true;
    }
}

// The control that holds the option's argument; 0 none.
int ArgumentControl(WORD action) {
    // The mask lets callers pass the action with or without kDblUnchanged.
    switch (action & ~kDblUnchanged) {
    case kDblOleVerb: return kVerbList;
    case kDblGotoPage:
    case kDblOpenPage: return kPageList;
    case kDblAddon: return kAddonList;
    case kDblHelp: return kHelpEdit;
    default: return 0;
    }
}

int RadioOf(WORD action) {
    // kDblOpenPage shares radio 16 with kDblGotoPage, and the new-window box tells them apart. As
    // bit 9 it has no radio in the loop, so without this test it would end at kCustomRadio, as
    // action 0 does.
    if (action == kDblOpenPage) return 16;
    for (int id = kFirstRadio; id <= kLastRadio; ++id)
        if (action == WORD(1u << (id - kFirstRadio))) return id;
    return kCustomRadio;
}

void CheckRadio(HWND dialog, int id) {
    for (int r = kFirstRadio; r <= kCustomRadio; ++r) CheckDlgButton(dialog, r, r == id ? BST_CHECKED : BST_UNCHECKED);
}

// The list's item beginning with the argument selected, or the argument
// added and selected when none does; without the action the first item.
void SelectArgument(HWND dialog, int id, const DoubleClickRecord* r, bool hasAction) {
    HWND combo = GetDlgItem(dialog, id);
    if (!hasAction) {
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return;
    }
    // The -1 starts the search at the first item. An argument the list lacks is added below, so
    // the dialog shows the stored value and OK can read it back.
    LRESULT at = SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(r->argument));
    if (at == CB_ERR && r->argument[0])
        at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->argument));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at == CB_ERR ? 0 : at), 0);
}

void PrepareList(HWND dialog, int id, bool available) {
    HWND control = GetDlgItem(dialog, id);
    ShowWindow(control, available ? SW_SHOW : SW_HIDE);
    if (available) SendMessageA(control, CB_LIMITTEXT, kArgumentMost, 0);
}

void SetAction(HWND dialog, DoubleClickRecord* r, WORD action) {
    r->action = WORD(action | (r->action & kDblUnchanged));
    CheckRadio(dialog, RadioOf(action));
}
WORD ActionOf(const DoubleClickRecord* r) { return WORD(r->action & ~kDblUnchanged); }

// The selected item's text, at most 79 characters.
void ReadComboText(HWND dialog, int id, char* out) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    out[0] = 0;
    if (at == CB_ERR) return;
    char text[256] = {};
    // CB_GETLBTEXT takes no buffer size, so the length is asked first; an item of 256 characters
    // or more leaves the argument empty instead of overrunning the buffer.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof text)) return;
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    std::strncpy(out, text, kArgumentMost);
    out[kArgumentMost] = 0;
}

// Options without an argument leave the old text in the record, which does no harm because the
// writer reads it only for actions in kDblWithArgument.
bool ReadOnOk(HWND dialog, DoubleClickRecord* r) {
    const WORD action = ActionOf(r);
    switch (action) {
    case kDblOleVerb:
    case kDblGotoPage:
    case kDblOpenPage: ReadComboText(dialog, ArgumentControl(action), r->argument); return true;
    case kDblHelp:
        std::memset(r->argument, 0, sizeof r->argument);
        GetDlgItemTextA(dialog, kHelpEdit, r->argument, kArgumentMost + 1);
        return true;
    case kDblAddon: {
        HWND combo = GetDlgItem(dialog, kAddonList);
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // No selection and item data of 0xFFFF are treated alike. As an action 0xFFFF equals no
        // entry of kKinds, so DoubleClickFormulaKind gives 0 and WriteDoubleClickAction stops
        // before the first shape.
        const LRESULT data = at == CB_ERR ? 0xFFFF : SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        // Not an add-on: a value outside the options, so nothing is written.
        if (at == CB_ERR || static_cast<WORD>(data) == 0xFFFF) r->action = 0xFFFF;
        else ReadComboText(dialog, kAddonList, r->argument);
        return true;
    }
    default: return true;
    }
}

}  // namespace

// Only the pointer is kept, so the table must stay alive as long as the dialog can be opened.
void RegisterDoubleClickServices(const DoubleClickServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(DoubleClickServices, g_services);

// The whole word is compared, so an action that still carries kDblUnchanged gives 0.
WORD DoubleClickFormulaKind(WORD action) {
    for (const KindOfAction& k : kKinds)
        if (k.action == action) return k.kind;
    return 0;
}

// kNoFormulaKind reads as kDblDefault; any other kind outside the table becomes 0, which the
// dialog shows with kCustomRadio.
WORD DoubleClickActionOfKind(WORD kind) {
    for (const KindOfAction& k : kKinds)
        if (k.kind == kind) return k.action;
    return kind == kNoFormulaKind ? kDblDefault : 0;
}

// The action comes from the first item flagged kItemPrimary, and the loop ends there. Without a
// selection the record stays zeroed apart from its size, and that is no error.
ErrorCode ReadDoubleClickAction(ActionContext* context, DoubleClickRecord* r) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    std::memset(r, 0, sizeof *r);
    r->size = sizeof *r;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return 0;
    const int groups = h->topPlainGroups + h->topOpenedGroups;
    // An option is unavailable when no top-level item could take it. With two foreign objects and
    // nothing else selected, kDblEditText and kDblOpenGroup are set, 0x000C, and kDblOleVerb stays
    // free.
    if (!h->topShapes && !groups) r->unavailable |= kDblEditText;
    if (!groups) r->unavailable |= kDblOpenGroup;
    if (!h->topForeign) r->unavailable |= kDblOleVerb;
    BlockRef* store = SelectionStore(selection);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false)) {
        if (!(item.flags & kItemPrimary)) continue;
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        bool guarded = false;
        const WORD kind = GetCellFormulaKindEx(&c, kS1, kEventsRow, kCellEventDblClick, &guarded, &e);
        if (e) break;
        r->action = DoubleClickActionOfKind(kind);
        if (r->action & kDblWithArgument) {
            StandardFormula f{};
            if ((e = ReadStandardFormula(&c, kS1, kEventsRow, kCellEventDblClick, &f, kind)) != 0) break;
            if (f.string) {
                const char* text = reinterpret_cast<const char*>(GetBlockPayload(f.string));
                if (text) std::strncpy(r->argument, text, kArgumentMost);
                DeleteStringBlock(&f.string);
            }
        }
        break;
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// The formula is built once and the same bytes go into each shape. If one shape fails, the log is
// rolled back to the mark taken here, so the shapes already written lose the change too, while
// entries logged before the call stay.
ErrorCode WriteDoubleClickAction(ActionContext* context, const DoubleClickRecord* r) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD kind = DoubleClickFormulaKind(r->action);
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!kind || !store) return 0;
    StandardFormula f = StandardFormulaOfKind(kind);
    if (r->action & kDblWithArgument) {
        char text[kDblArgumentSize] = {};
        // Copying 79 bytes into a zeroed buffer of 80 ends the text even when the record's own has
        // no terminator.
        std::memcpy(text, r->argument, kArgumentMost);
        if (!NewStringBlock(&f.string, AppStoreOwner(), text, static_cast<DWORD>(std::strlen(text))))
            return ReportError(2, nullptr, kLine + __LINE__);
    }
    BYTE formula[kMaxFormulaLength];
    ErrorCode e = BuildStandardFormula(formula, sizeof formula, f);
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // When the formula could not be built the loop runs over an empty vector, so the clean-up
    // below serves that failure as well.
    for (const SelectionTopItem& item : e ? std::vector<SelectionTopItem>{} : SelectionTopItems(selection, false)) {
        if ((item.flags & (kItemInside | kItemOpenedGroup)) || !AppliesTo(r->action, item.sheetType)) continue;
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        // A guarded cell keeps its formula and does not stop the shapes after it.
        if (IsCellGuarded(&c, kS1, kEventsRow, kCellEventDblClick)) continue;
        if ((e = SetCellFormula(&c, kS1, kEventsRow, kCellEventDblClick, formula, log)) != 0) break;
        if ((e = NotifyChange(kChangeCell, store, item.sheetType, item.sheet, 0)) != 0) break;
    }
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    if (f.string) DeleteStringBlock(&f.string);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

void InitDoubleClickState(ActionContext* context, DoubleClickRecord* record, DoubleClickState* state) {
    state->record = record;
    state->document = context ? context->document : nullptr;
    state->selection = ActionSelection(context);
    state->newWindow = record && record->action == kDblOpenPage;
}

ErrorCode FillPageCombo(HWND dialog, DoubleClickState* state) {
    // Having no document is no error; the list stays empty and SelectArgument can still add the
    // stored page.
    if (!state->document || !state->document->root) return 0;
    BlockRef* list = nullptr;
    ErrorCode e = BuildSheetNameList(nullptr, state->document->root, false, &list);
    if (!e) e = FillSheetNameList(GetDlgItem(dialog, kPageList), list);
    if (list) DeleteBlock(list);
    return e;
}

// Moving the focus does more than place the caret: the list or edit box then sends its focus
// notification, and DoubleClickDialogProc sets the action from that.
void FocusDoubleClickArgument(HWND dialog, WORD action) {
    const int id = ArgumentControl(action);
    if (!id) {
        SetFocus(dialog);
        return;
    }
    SetFocus(GetDlgItem(dialog, id));
    if (id == kHelpEdit) SendDlgItemMessageA(dialog, kHelpEdit, EM_SETSEL, 0, -1);
}

void InitDoubleClickDialog(HWND dialog, DoubleClickState* state) {
    DoubleClickRecord* r = state->record;
    const WORD action = r->action, off = r->unavailable;
    for (int id = kFirstRadio; id <= kLastRadio; ++id) {
        const WORD flag = WORD(1u << (id - kFirstRadio));
        CheckDlgButton(dialog, id, action == flag ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, id), (off & flag) ? FALSE : TRUE);
    }
    // The loop has no radio for 0x0200, so radio 16 is checked here.
    if (action == kDblOpenPage) CheckDlgButton(dialog, 16, BST_CHECKED);
    state->newWindow = action == kDblOpenPage;
    CheckDlgButton(dialog, kNewWindowBox, state->newWindow ? BST_CHECKED : BST_UNCHECKED);
    // The box switches between the two page options and so needs both; the page list further down
    // is hidden only when both are unavailable.
    EnableWindow(GetDlgItem(dialog, kNewWindowBox), (off & (kDblGotoPage | kDblOpenPage)) ? FALSE : TRUE);

    const bool verbs = !(off & kDblOleVerb);
    PrepareList(dialog, kVerbList, verbs);
    if (verbs) {
        if (g_services && g_services->FillOleVerbList) g_services->FillOleVerbList(GetDlgItem(dialog, kVerbList), state->selection);
        SelectArgument(dialog, kVerbList, r, action == kDblOleVerb);
    }
    const bool pages = (off & (kDblGotoPage | kDblOpenPage)) != (kDblGotoPage | kDblOpenPage);
    PrepareList(dialog, kPageList, pages);
    if (pages) {
        FillPageCombo(dialog, state);
        SelectArgument(dialog, kPageList, r, action == kDblGotoPage || action == kDblOpenPage);
    }
    const bool addons = !(off & kDblAddon);
    PrepareList(dialog, kAddonList, addons);
    if (addons) {
        FillAddOnList(GetDlgItem(dialog, kAddonList), false);
        SelectArgument(dialog, kAddonList, r, action == kDblAddon);
    }
    HWND help = GetDlgItem(dialog, kHelpEdit);
    ShowWindow(help, (off & kDblHelp) ? SW_HIDE : SW_SHOW);
    if (!(off & kDblHelp)) {
        SendMessageA(help, EM_LIMITTEXT, kArgumentMost, 0);
        if (action == kDblHelp) {
            char text[kDblArgumentSize] = {};
            std::memcpy(text, r->argument, kArgumentMost);
            SetWindowTextA(help, text);
        }
    }
    FocusDoubleClickArgument(dialog, action);
    if (action == 0) CheckDlgButton(dialog, kCustomRadio, BST_CHECKED);
    // This radio only reports a formula of another kind. The user can move away from it but not
    // choose it.
    EnableWindow(GetDlgItem(dialog, kCustomRadio), FALSE);
    r->action |= kDblUnchanged;
}

INT_PTR DoubleClickDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG brings the state in lParam and later messages fetch it from the dialog. A
    // message that finds no state is left to the default handling.
    auto* s = reinterpret_cast<DoubleClickState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s || !s->record) return 0;
    DoubleClickRecord* r = s->record;
    if (message == WM_INITDIALOG) {
        InitDoubleClickDialog(dialog, s);
        // FALSE keeps the dialog manager from moving the focus that InitDoubleClickDialog has just
        // set.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id >= kFirstRadio && id <= kLastRadio) {
        if (code != BN_CLICKED) return 0;
        SetAction(dialog, r, WORD(1u << (id - kFirstRadio)));
        // With the new-window flag set, radio 16 first gives kDblGotoPage; the focus entering the
        // page list then raises CBN_SETFOCUS, and the branch below turns the action into
        // kDblOpenPage.
        FocusDoubleClickArgument(dialog, ActionOf(r));
        return TRUE;
    }
    switch (id) {
    case kVerbList:
    case kPageList:
    case kAddonList:
        // CB_SETCURSEL raises no CBN_SELCHANGE, so the selection made while filling the list does
        // not count as a change.
        if (code == CBN_SELCHANGE) r->action &= ~kDblUnchanged;
        if (code == CBN_SETFOCUS) {
            const WORD wanted = id == kVerbList   ? kDblOleVerb
                                : id == kAddonList ? kDblAddon
                                : s->newWindow     ? kDblOpenPage
                                                   : kDblGotoPage;
            if (ActionOf(r) != wanted) SetAction(dialog, r, wanted);
        }
        return TRUE;
    case kHelpEdit:
        if (code == EN_SETFOCUS && ActionOf(r) != kDblHelp) SetAction(dialog, r, kDblHelp);
        // SetWindowTextA clears the modify flag, so the text put in at the start does not count,
        // only what the user edits.
        if (SendDlgItemMessageA(dialog, kHelpEdit, EM_GETMODIFY, 0, 0)) r->action &= ~kDblUnchanged;
        return TRUE;
    case kNewWindowBox:
        if (code != BN_CLICKED) return 0;
        // The flag must flip before the SetFocus below, because CBN_SETFOCUS derives the wanted
        // action from it; the old value would switch the action back.
        s->newWindow = !s->newWindow;
        SetAction(dialog, r, s->newWindow ? kDblOpenPage : kDblGotoPage);
        r->action &= ~kDblUnchanged;
        CheckDlgButton(dialog, kNewWindowBox, s->newWindow ? BST_CHECKED : BST_UNCHECKED);
        SetFocus(GetDlgItem(dialog, kPageList));
        return TRUE;
    case IDOK:
        if (r->action & kDblUnchanged) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        ReadOnOk(dialog, r);
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

WORD DoubleClickCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    auto* record = static_cast<DoubleClickRecord*>(parameter);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo:
        // Do and redo both write from the record, so a missing one, or one whose size is under 86,
        // is refused before its other fields are read.
        if (!record || record->size < sizeof *record) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        return WriteDoubleClickAction(context, record);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand: return ReadDoubleClickAction(context, record);
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        SetCommandEnabled(parameter, h && (h->topShapes || h->topForeign || h->topPlainGroups || h->topOpenedGroups));
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(DoubleClickRecord), 0); return 0;
    default: return 0;
    }
}

namespace {
INT_PTR RunDoubleClickDialog(ActionContext* context, DoubleClickRecord* record) {
    DoubleClickState state;
    InitDoubleClickState(context, record, &state);
    return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kDoubleClickLayout), App().frameWindow,
                     DoubleClickDialogProc, reinterpret_cast<LPARAM>(&state));
}
}  // namespace

WORD DoubleClickDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    // Used when the caller passes no record; its size must be set or DoubleClickCommand refuses
    // it. On a repeat without a parameter its action is still 0, so nothing is written.
    DoubleClickRecord own{};
    own.size = sizeof own;
    auto* record = parameter ? static_cast<DoubleClickRecord*>(parameter) : &own;
    // Here the dialog edits the record as given: the shapes are neither read before it nor written
    // after it.
    if (phase == kPhaseEditOnly) {
        const INT_PTR r = RunDoubleClickDialog(context, record);
        if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
        if (AnswerOfDialog(r) == DialogAnswer::Cancel) context->resultFlags |= kResultNothingDone;
        return 0;
    }
    if (phase != kPhaseDo) return CallCommandHandler(context, kCmdDoubleClick, 0, parameter);
    if (context->source != kSourceRepeat) {
        if (WORD e = CallCommandHandler(context, kCmdDoubleClick, kPhaseOperand, record)) return e;
        // The read above ran under kPhaseOperand, so the caller's phase is put back before the
        // dialog opens.
        context->phase = phase;
        const INT_PTR r = RunDoubleClickDialog(context, record);
        if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
        if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
            context->resultFlags |= kResultNothingDone;
            return 0;
        }
    }
    return CallCommandHandler(context, kCmdDoubleClick, kPhaseDo, record);
}
