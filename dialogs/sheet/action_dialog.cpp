/*
 * Runs the dialog that edits one action row: it has the row command fill a record, lets the user
 * change the kind of action, its argument and its menu and prompt texts, and hands the record back
 * to the same command to apply. The record is the working state: the dialog procedure writes the
 * kind and the edited flags into it as notifications arrive, while the texts stay in the controls
 * until OK. Strings live in the application's pool and the record holds their ids. The unchanged
 * mark in the kind word, set at the end of the dialog's setup and dropped when a kind or argument
 * is chosen, decides together with the edited flags whether OK applies anything.
 */
#include "dialogs/sheet/action_dialog.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/sheet/formgrid_dialogs.h"
#include "document/documents/document_record.h"
#include "model/services/shape_services.h"
#include "model/shapes/shape_info.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/list_helpers.h"

namespace {

constexpr SHORT kLine = 32000;
constexpr WORD kNoString = 0xFFFF;
constexpr int kFirstRadio = 10, kLastRadio = 17, kNewWindowBox = 20;
constexpr int kVerbList = 140, kAddonList = 150, kHelpEdit = 160, kPageList = 170, kMenuEdit = 31, kPromptEdit = 33;
constexpr int kTextMost = 255;

// The kind word also carries the unchanged mark, so comparisons and switches must go through here;
// with the mark set, the raw word equals no kind.
WORD KindOf(const ActionRecord* r) { return static_cast<WORD>(r->kind & ~kActUnchanged); }

// Radio 10 stands for bit 0 and radio 17 for bit 7, so kind 4 gives 12. kActOpenPage has no button
// of its own and shares the last one. A kind that fits none gives 0, and CheckKind then clears
// every radio.
int RadioOf(WORD kind) {
    if (kind == kActOpenPage) return kLastRadio;
    for (int id = kFirstRadio; id <= kLastRadio; ++id)
        if (kind == WORD(1u << (id - kFirstRadio))) return id;
    return 0;
}

// A result of 0 means that the kind takes no argument; the focus then goes to the menu text.
int ArgumentControl(WORD kind) {
    switch (kind) {
    case kActOleVerb: return kVerbList;
    case kActAddon: return kAddonList;
    case kActHelp: return kHelpEdit;
    case kActGotoPage:
    case kActOpenPage: return kPageList;
    default: return 0;
    }
}

// A missing id or a failed open both give an empty string, and the error trace is cleared so that
// the failure isn't reported later. The text is copied out before the block is closed.
std::string PoolText(WORD id) {
    if (id == kNoString) return {};
    BlockRef* ref = nullptr;
    const char* text = OpenStringBlock(&ref, AppStoreOwner(), id);
    std::string out = text && ref ? std::string(text, GetStringLength(ref)) : std::string();
    if (ref) CloseStringBlock(&ref);
    ClearErrorTrace();
    return out;
}

// The text into the pool string of the id (a new string when it has none).
void StorePoolText(WORD* id, const std::string& text) {
    BlockRef* ref = nullptr;
    // An existing string is rewritten in place and keeps its id. If there is none, or it can't be
    // opened, a new string is made and its id stored; should that fail too, the id stays as it
    // was.
    if (*id != kNoString && OpenStringBlock(&ref, AppStoreOwner(), *id) && ref) {
        SetStringText(&ref, text.c_str());
    } else if (NewString(&ref, AppStoreOwner(), text.c_str()) && ref) {
        *id = GetBlockId(ref);
    }
    if (ref) CloseStringBlock(&ref);
}

// Longer text is cut to 255 characters; the last byte is for the terminator.
std::string ControlText(HWND dialog, int id) {
    char text[kTextMost + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string ComboSelection(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return {};
    const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    // CB_ERR is negative, so this also catches a failed length query. An entry of more than 255
    // characters counts as no selection.
    if (n < 0 || n > kTextMost) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    // The length a combo box reports may exceed that of the text, so the string is cut at the real
    // terminator.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The list must be filled before this call. If the record is of this list's kind, its argument is
// looked up and, when missing, added, so a page name that is no longer in the list still shows and
// survives OK. For another kind the first entry is selected.
void SelectArgument(HWND dialog, int id, const std::string& argument, bool hasKind) {
    HWND combo = GetDlgItem(dialog, id);
    LRESULT at = hasKind ? SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(argument.c_str()))
                         : 0;
    if (hasKind && at == CB_ERR && !argument.empty())
        at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(argument.c_str()));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at == CB_ERR ? 0 : at), 0);
}

void CheckKind(HWND dialog, WORD kind) {
    const int radio = RadioOf(kind);
    for (int id = kFirstRadio; id <= kLastRadio; ++id) CheckDlgButton(dialog, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
}

// A kind chosen: the word takes it (dropping the unchanged mark).
void ChooseKind(HWND dialog, ActionRecord* r, WORD kind) {
    r->kind = kind;
    CheckKind(dialog, kind);
}

// The kind must be in the record before this is called: SetFocus sends the control's focus
// notification at once, and the procedure would otherwise choose a kind from it. Only the two
// edits have their text selected.
void FocusActionArgument(HWND dialog, WORD kind) {
    const int id = ArgumentControl(kind);
    const int focus = id ? id : kMenuEdit;
    SetFocus(GetDlgItem(dialog, focus));
    if (focus == kHelpEdit || focus == kMenuEdit) SendDlgItemMessageA(dialog, focus, EM_SETSEL, 0, -1);
}

void FillPages(HWND dialog, ActionDialogState* s) {
    if (!s->document || !s->document->root) return;
    BlockRef* list = nullptr;
    if (BuildSheetNameList(nullptr, s->document->root, false, &list) == 0) FillSheetNameList(GetDlgItem(dialog, kPageList), list);
    // The block is deleted whether or not building the list succeeded.
    if (list) DeleteBlock(list);
}

void InitActionDialog(HWND dialog, ActionDialogState* s) {
    ActionRecord* r = s->record;
    const WORD kind = KindOf(r);
    SetDlgItemTextA(dialog, kMenuEdit, PoolText(r->menuText).c_str());
    SetDlgItemTextA(dialog, kPromptEdit, PoolText(r->promptText).c_str());
    // The modify flags start clear, because the procedure takes a set flag to mean that the user
    // has typed.
    for (int id : {kMenuEdit, kPromptEdit}) SendDlgItemMessageA(dialog, id, EM_SETMODIFY, 0, 0);
    CheckKind(dialog, kind);
    // The bits of the disabled mask follow the order of the radios, bit 0 for radio 10.
    for (int id = kFirstRadio; id <= kLastRadio; ++id)
        if (s->disabled & WORD(1u << (id - kFirstRadio))) EnableWindow(GetDlgItem(dialog, id), FALSE);
    CheckDlgButton(dialog, kNewWindowBox, s->newWindow ? BST_CHECKED : BST_UNCHECKED);
    if ((s->disabled & (kActGotoPage | kActOpenPage)) == (kActGotoPage | kActOpenPage))
        EnableWindow(GetDlgItem(dialog, kNewWindowBox), FALSE);
    // One string serves as argument for every kind, so each control is given it only if the
    // record's kind is its own.
    const std::string argument = PoolText(r->argumentText);
    if (s->disabled & kActOleVerb) {
        ShowWindow(GetDlgItem(dialog, kVerbList), SW_HIDE);
    } else {
        SelectArgument(dialog, kVerbList, argument, kind == kActOleVerb);
    }
    FillAddOnList(GetDlgItem(dialog, kAddonList), false);
    SelectArgument(dialog, kAddonList, argument, kind == kActAddon);
    if (kind == kActHelp) SetDlgItemTextA(dialog, kHelpEdit, argument.c_str());
    SendDlgItemMessageA(dialog, kHelpEdit, EM_SETMODIFY, 0, 0);
    FillPages(dialog, s);
    SelectArgument(dialog, kPageList, argument, kind == kActGotoPage || kind == kActOpenPage);
    FocusActionArgument(dialog, kind);
    // The mark goes on last, after the focus is set, so that notifications sent during setup can't
    // leave the record looking changed.
    r->kind |= kActUnchanged;
}

bool ReadActionResult(HWND dialog, ActionDialogState* s) {
    ActionRecord* r = s->record;
    // The unchanged mark alone isn't enough to skip the work: a new menu or prompt text also has
    // to be applied. False makes OK end the dialog with 0, like Cancel.
    if ((r->kind & kActUnchanged) && !(r->menuFlags & kActTextEdited) && !(r->promptFlags & kActTextEdited))
        return false;
    if (r->menuFlags & kActTextEdited) StorePoolText(&r->menuText, ControlText(dialog, kMenuEdit));
    if (r->promptFlags & kActTextEdited) StorePoolText(&r->promptText, ControlText(dialog, kPromptEdit));
    std::string argument;
    bool hasArgument = true;
    switch (KindOf(r)) {
    case kActOleVerb: argument = ComboSelection(dialog, kVerbList); break;
    case kActAddon: {
        HWND combo = GetDlgItem(dialog, kAddonList);
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // Item data of 0xFFFF marks an entry that is no add-on, and having no selection is treated
        // the same way.
        const LRESULT data = at == CB_ERR ? 0xFFFF : SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        if (at == CB_ERR || static_cast<WORD>(data) == 0xFFFF) {
            r->kind &= static_cast<WORD>(~kActAddon);  // no add-on: the Action cell stays
            hasArgument = false;
        } else {
            argument = ComboSelection(dialog, kAddonList);
        }
        break;
    }
    case kActHelp: argument = ControlText(dialog, kHelpEdit); break;
    case kActGotoPage:
    case kActOpenPage: argument = ComboSelection(dialog, kPageList); break;
    default: hasArgument = false; break;
    }
    if (hasArgument) StorePoolText(&r->argumentText, argument);
    return true;
}

}  // namespace

// For a plain shape of kind 5, custom, open group and the OLE verb are off. A group gets open
// group back, and kinds 12 to 15 the verb. A sheet type of 0xFFFF, used when no sheet could be
// opened, turns off all four kinds named here.
WORD DisabledActionKinds(WORD sheetType, WORD kindCode) {
    WORD off = kActCustom;
    if (sheetType != kSheetShape && sheetType != kSheetGroup) off |= kActEditText;
    if (sheetType != kSheetGroup) off |= kActOpenGroup;
    if (kindCode < 12 || kindCode > 15) off |= kActOleVerb;
    return off;
}

// The record must already be filled, since its kind and sheet are read here. If no sheet opens,
// the starting values of type and code stay and give the most restricted set of kinds; the cursor
// is released only when it was opened.
ErrorCode InitActionDialogState(ActionContext* context, ActionRecord* record, ActionDialogState* state) {
    *state = ActionDialogState{};
    state->record = record;
    state->document = context ? context->document : nullptr;
    state->targetSheet = record->sheet;
    state->newWindow = KindOf(record) == kActOpenPage ? 1 : 0;
    WORD type = 0xFFFF, code = 0;
    SheetCursor c;
    if (OpenFormgridSheet(context, &c)) {
        type = c.sheetType;
        if (const ShapeEditingServices* shapes = ShapeEditing(); shapes && shapes->GetShapeKindCode)
            code = shapes->GetShapeKindCode(&c);
        ReleaseSheetCursor(&c);
    }
    state->disabled = DisabledActionKinds(type, code);
    return 0;
}

INT_PTR ActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG brings the state in lParam, and later messages get it from the dialog's data.
    // A message that finds no state is left to the default handling.
    auto* s = reinterpret_cast<ActionDialogState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s || !s->record) return 0;
    ActionRecord* r = s->record;
    if (message == WM_INITDIALOG) {
        InitActionDialog(dialog, s);
        // FALSE keeps the focus that the setup has just placed; TRUE would let Windows move it to
        // the default control.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id >= kFirstRadio && id <= kLastRadio) {
        if (code != BN_CLICKED) return 0;
        // Radio 12 gives 1 << 2 = 4. The last radio means open page instead while the new window
        // box is on.
        const WORD kind = WORD(1u << (id - kFirstRadio));
        ChooseKind(dialog, r, id == kLastRadio && s->newWindow ? kActOpenPage : kind);
        FocusActionArgument(dialog, KindOf(r));
        return TRUE;
    }
    switch (id) {
    case kVerbList:
    case kAddonList:
    case kPageList: {
        if (code == CBN_SELCHANGE) r->kind &= static_cast<WORD>(~kActUnchanged);
        if (code == CBN_SETFOCUS) {
            const WORD wanted = id == kVerbList ? kActOleVerb : id == kAddonList ? kActAddon
                                : s->newWindow ? kActOpenPage : kActGotoPage;
            // Entering a list chooses its kind. The comparison matters because ChooseKind drops
            // the unchanged mark: merely focusing the list of the current kind must not count as a
            // change.
            if (KindOf(r) != wanted) ChooseKind(dialog, r, wanted);
        }
        return TRUE;
    }
    case kHelpEdit:
        if (code == EN_SETFOCUS && KindOf(r) != kActHelp) ChooseKind(dialog, r, kActHelp);
        // This runs on any notification from the edit, so the mark is dropped once text has been
        // typed, not when the edit is merely entered.
        if (SendDlgItemMessageA(dialog, kHelpEdit, EM_GETMODIFY, 0, 0)) r->kind &= static_cast<WORD>(~kActUnchanged);
        return TRUE;
    case kMenuEdit:
    case kPromptEdit:
        // The edited flags are set here and not cleared again, so typing the old text back still
        // counts as an edit.
        if (SendDlgItemMessageA(dialog, id, EM_GETMODIFY, 0, 0)) {
            if (id == kMenuEdit) r->menuFlags |= kActTextEdited;
            else r->promptFlags |= kActTextEdited;
        }
        return TRUE;
    case kNewWindowBox:
        if (code != BN_CLICKED) return 0;
        s->newWindow = s->newWindow ? 0 : 1;
        // Either way the box selects a page kind, even if another kind was chosen before. That
        // happens before the focus moves, so the page list's focus notification finds the kind it
        // wants and changes nothing.
        ChooseKind(dialog, r, s->newWindow ? kActOpenPage : kActGotoPage);
        CheckDlgButton(dialog, kNewWindowBox, s->newWindow ? BST_CHECKED : BST_UNCHECKED);
        SetFocus(GetDlgItem(dialog, kPageList));
        return TRUE;
    case IDOK: EndDialog(dialog, ReadActionResult(dialog, s) ? 1 : 0); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

WORD RunActionDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // Only a first run shows the dialog. Other phases, and a repeat, go straight to the row
    // command with the parameter they came with.
    if (context->phase != kPhaseDo || context->source == kSourceRepeat)
        return CallCommandHandler(context, kCmdActionRow, 0, parameter);
    // Without a parameter the record lives on this stack frame, which lasts until the dialog has
    // closed and the row command has applied it.
    ActionRecord own{};
    own.size = sizeof own;
    auto* r = parameter ? static_cast<ActionRecord*>(parameter) : &own;
    // The fill comes before the state is set up, because the state takes its sheet and new window
    // setting from the record.
    if (WORD e = CallCommandHandler(context, kCmdActionRow, kPhaseOperand, r)) return ReportError(e, nullptr, kLine + __LINE__);
    ActionDialogState state;
    InitActionDialogState(context, r, &state);
    const INT_PTR result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kCmdActionDialog), App().frameWindow,
                                     ActionDialogProc, reinterpret_cast<LPARAM>(&state));
    WORD error = 0;
    // When the dialog isn't accepted the row command is not called to apply, and error, 0 unless
    // DialogAccepted sets it, is returned.
    if (!DialogAccepted(context, result, &error)) return error;
    return CallCommandHandler(context, kCmdActionRow, kPhaseDo, r);
}
