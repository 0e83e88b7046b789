/*
 * Runs a modal dialog over the links between one shape and the fields of a Notes form.
 * RunNotesFieldDialog builds the state on its stack, copies the caller's record in and opens the
 * link enumerator before the dialog starts. ShowLink then takes the state's record to the
 * controls, and ReadNotesFieldDialog takes the controls back to the record after checking them.
 * Add, Change and Delete run their command at once and refill the list, while OK ends the dialog
 * and RunNotesFieldDialog runs the add or change. The newLink flag decides between those two.
 */
#include "dialogs/fields/notes_field_dialog.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/engine/unit_lists.h"
#include "dialogs/fields/field_dialog.h"
#include "formula/compile/formula_text.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "text/units.h"

namespace {

// The three type radios must stay consecutive and in the order of kNotesText, kNotesNumber and
// kNotesTime: a type becomes a radio id by adding kTextRadio, as 14 + 1 = 15 for a number, and a
// clicked radio becomes a type by subtracting it.
constexpr int kNameBox = 11, kReadBox = 12, kWriteBox = 13, kTextRadio = 14, kNumberRadio = 15, kTimeRadio = 16;
constexpr int kChoiceLabel = 17, kChoiceList = 18, kFormulaGroup = 19, kFormulaEdit = 20;
constexpr int kAddButton = 3, kDeleteButton = 4;
constexpr UINT kStrChange = 7859, kStrAdd = 7860, kStrShapeField = 7886, kStrUnits = 7887,
               kStrCustomFormula = 7888, kStrShapeId = 7889, kStrNoBoxChecked = 7913, kStrNoShapeId = 4080,
               kStrNoName = 4081;
constexpr int kUnitKind = 3, kShapeTextKind = 4, kEmptyKind = 0;
constexpr int kNameChars = kNotesNameBytes - 1, kFormulaEditChars = 255;
constexpr ErrorCode kErrNoNotesLinks = 2;

// The state arrives as the lParam of WM_INITDIALOG and is fetched from the dialog's data for other
// messages. It may be null before that, which the dialog procedure tests.
NotesFieldDialogState* StateOf(HWND dialog, UINT message, LPARAM lParam) {
    return reinterpret_cast<NotesFieldDialogState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
}


HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// most counts characters without the closing zero and must not exceed kFormulaEditChars, the
// buffer size less one. Longer text is cut, and an empty control gives an empty string.
std::string DialogText(HWND dialog, int id, int most) {
    char text[kFormulaEditChars + 1] = {};
    GetDlgItemTextA(dialog, id, text, most + 1);
    return text;
}

WORD TypeOfRadios(HWND dialog) {
    return Checked(dialog, kNumberRadio) ? kNotesNumber : Checked(dialog, kTimeRadio) ? kNotesTime : kNotesText;
}

// Refills the name list from the enumerator and sets newLink by whether it delivered a link. With
// links, the caller still has to select a name and call ShowLink; with none, the record gets the
// defaults of a new link, read as text, and the controls that need a link or a formula are
// disabled.
void FillNames(HWND dialog, NotesFieldDialogState* s) {
    HWND names = Item(dialog, kNameBox);
    SendMessageA(names, CB_LIMITTEXT, kNameChars, 0);
    SendDlgItemMessageA(dialog, kFormulaEdit, EM_LIMITTEXT, kFormulaEditChars, 0);
    SendMessageA(names, CB_RESETCONTENT, 0, 0);
    const NotesLinkServices* notes = NotesLinks();
    // The enumerator keeps a position, so it goes back to the start before a refill; otherwise the
    // refill after Add or Delete would go on from where the last pass or ReadLink left it.
    if (notes->ResetLinks) notes->ResetLinks(s->links);
    WORD fieldId = 0;
    std::string name;
    int count = 0;
    while (notes->NextLink && notes->NextLink(s->links, &fieldId, &name)) {
        const LRESULT at = SendMessageA(names, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // The field id travels with the item, because a combo box may sort its names and the index
        // then says nothing about the link's place in the enumerator.
        if (at >= 0) SendMessageA(names, CB_SETITEMDATA, static_cast<WPARAM>(at), fieldId);
        ++count;
    }
    if (count) {
        s->newLink = false;
        SetDlgItemTextA(dialog, kAddButton, s->change.c_str());
    } else {
        s->newLink = true;
        for (int id : {kChoiceLabel, kChoiceList, kFormulaGroup, kFormulaEdit, kDeleteButton})
            EnableWindow(Item(dialog, id), FALSE);
        s->record.read = 1;
        s->record.write = 0;
        s->record.dataType = kNotesText;
        Check(dialog, kReadBox, true);
        Check(dialog, kWriteBox, false);
        CheckRadioButton(dialog, kTextRadio, kTimeRadio, kTextRadio);
        FillFieldFormatCombo(dialog, kChoiceList, 0, kEmptyKind);
        s->record.valueKind = static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Page);
        SetDlgItemTextA(dialog, kAddButton, s->add.c_str());
    }
    SetFocus(names);
}

// Shows the record's link; with reload its settings are read first from the
// link of the selected name.
void ShowLink(HWND dialog, NotesFieldDialogState* s, bool reload) {
    NotesFieldLinkParams& r = s->record;
    if (!s->newLink) EnableWindow(Item(dialog, kDeleteButton), TRUE);
    if (reload) {
        SetDlgItemTextA(dialog, kAddButton, s->change.c_str());
        HWND names = Item(dialog, kNameBox);
        const LRESULT at = SendMessageA(names, CB_GETCURSEL, 0, 0);
        const NotesLinkServices* notes = NotesLinks();
        if (at >= 0 && notes->ReadLink) {
            const auto id = static_cast<WORD>(SendMessageA(names, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
            notes->ReadLink(s->links, id, &r);
        }
    }
    const bool write = r.write != 0;
    Check(dialog, kReadBox, r.read != 0);
    Check(dialog, kWriteBox, write);
    EnableWindow(Item(dialog, kFormulaGroup), write);
    EnableWindow(Item(dialog, kFormulaEdit), write);
    std::string formula = "=";
    // A text link keeps a shape id in these bytes, not a compiled formula, so they must not reach
    // FormulaToText.
    if (write && r.dataType != kNotesText && r.formula[0] != 0) {
        char text[kFormulaEditChars + 1] = {};
        if (FormulaToText(r.formula, text, sizeof text, 14, kUnitNone, 2, s->store, r.shapeId) == 0) formula += text;
    }
    SetDlgItemTextA(dialog, kFormulaEdit, formula.c_str());
    const WORD type = r.dataType <= kNotesTime ? r.dataType : kNotesText;
    CheckRadioButton(dialog, kTextRadio, kTimeRadio, kTextRadio + type);
    const bool choice = type == kNotesNumber || (type == kNotesText && write);
    EnableWindow(Item(dialog, kChoiceLabel), choice);
    EnableWindow(Item(dialog, kChoiceList), choice);
    if (type == kNotesNumber) {
        SetDlgItemTextA(dialog, kChoiceLabel, s->units.c_str());
        SetDlgItemTextA(dialog, kFormulaGroup, s->customFormula.c_str());
        FillFieldFormatCombo(dialog, kChoiceList, r.valueKind, kUnitKind);
    } else if (type == kNotesText && write) {
        SetDlgItemTextA(dialog, kChoiceLabel, s->shapeField.c_str());
        SetDlgItemTextA(dialog, kFormulaGroup, s->shapeId.c_str());
        // Replaces the formula text set above by the id of the shape that supplies the text, high
        // byte first: bytes 1 and 44 show as 1 * 256 + 44 = 300.
        SetDlgItemInt(dialog, kFormulaEdit, (UINT{r.formula[0]} << 8) | r.formula[1], FALSE);
        FillFieldFormatCombo(dialog, kChoiceList, r.shapeField <= 6 ? r.shapeField : 0, kShapeTextKind);
    } else {
        SetDlgItemTextA(dialog, kChoiceLabel, " ");
        SetDlgItemTextA(dialog, kFormulaGroup, s->customFormula.c_str());
        FillFieldFormatCombo(dialog, kChoiceList, 0, kEmptyKind);
    }
}

// Tells whether the id names a sheet in the store by seeking it with a cursor. Zero, 0xFFFF and
// anything larger are refused before the seek, since the cast to WORD would turn 65537 into 1.
bool IsShapeOfPage(BlockRef* store, UINT id) {
    if (!store || id == 0 || id >= 0xFFFF) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const bool found = SeekSheet(&c, static_cast<WORD>(id)) == 0;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return found;
}

// The dialog into the record; false (with its message shown) keeps it open.
bool ReadNotesFieldDialog(HWND dialog, NotesFieldDialogState* s) {
    NotesFieldLinkParams& r = s->record;
    // The entries are collected in a fresh record that replaces the state's at the end, so a
    // refused entry leaves the state's record untouched. The page sheet and shape id have no
    // control and are carried over.
    NotesFieldLinkParams read{};
    read.size = sizeof read;
    std::memcpy(read.pageSheet, r.pageSheet, sizeof read.pageSheet);
    read.shapeId = r.shapeId;
    HWND names = Item(dialog, kNameBox);
    const std::string name = DialogText(dialog, kNameBox, kNameChars);
    if (name.empty()) {
        AlertBoxByStringId(kStrNoName);
        SetFocus(names);
        return false;
    }
    // The record is zeroed and the name has at most 31 of its 32 characters, so the copy without a
    // terminator still ends in a zero.
    std::memcpy(read.name, name.data(), name.size());
    const LRESULT at = SendMessageA(names, CB_GETCURSEL, 0, 0);
    if (at >= 0) read.fieldId = static_cast<WORD>(SendMessageA(names, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    read.read = Checked(dialog, kReadBox) ? 1 : 0;
    read.write = Checked(dialog, kWriteBox) ? 1 : 0;
    if (!read.read && !read.write) {
        AlertBoxByStringId(kStrNoBoxChecked);
        SetFocus(Item(dialog, kReadBox));
        return false;
    }
    const WORD type = TypeOfRadios(dialog);
    // Only a written number or time has a formula to compile; for a link that is just read, the
    // formula bytes stay zero.
    if (read.write && type != kNotesText) {
        const std::string text = DialogText(dialog, kFormulaEdit, kFieldFormulaChars);
        WORD from = 0, to = 0;
        // On failure, from and to bound the part of the text that is selected for the user to
        // correct.
        if (ErrorCode e = CompileFieldFormula(text.c_str(), s->store, r.shapeId, read.formula, &from, &to)) {
            AlertBoxByStringId(FieldFormulaMessage(e));
            SetFocus(Item(dialog, kFormulaEdit));
            SendDlgItemMessageA(dialog, kFormulaEdit, EM_SETSEL, from, to);
            return false;
        }
    }
    if (type == kNotesText) {
        read.valueKind = kNotesTextKind;
        read.dataType = kNotesText;
        if (read.write) {
            const WORD field = GetFieldFormatComboCode(dialog, kChoiceList, kShapeTextKind);
            read.shapeField = field == 65535 ? 0 : field;
            BOOL number = FALSE;
            const UINT id = GetDlgItemInt(dialog, kFormulaEdit, &number, FALSE);
            if (!number || !IsShapeOfPage(s->store, id)) {
                AlertBoxByStringId(kStrNoShapeId);
                SetFocus(Item(dialog, kFormulaEdit));
                return false;
            }
            // The id is split the way ShowLink joins it: 300 is stored as 1 and 44.
            read.formula[0] = static_cast<BYTE>(id >> 8);
            read.formula[1] = static_cast<BYTE>(id);
        }
    } else if (type == kNotesNumber) {
        read.dataType = kNotesNumber;
        const WORD unit = GetFieldFormatComboCode(dialog, kChoiceList, kUnitKind);
        read.valueKind = static_cast<BYTE>(unit == 65535 ? r.valueKind : unit);
    } else {
        read.dataType = kNotesTime;
        read.valueKind = kNotesTimeKind;
    }
    r = read;
    return true;
}

// Compares with strcmp, which respects case, where the combo box's own exact search ignores it, so
// Total and TOTAL stay apart. Without a match the selection is left alone.
void SelectExactName(HWND names, const char* name) {
    const LRESULT n = SendMessageA(names, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[kNotesNameBytes + 1] = {};
        // CB_GETLBTEXT takes no buffer size, so a text too long for the buffer has to be skipped
        // beforehand.
        if (SendMessageA(names, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) > kNotesNameBytes) continue;
        SendMessageA(names, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        if (std::strcmp(text, name) == 0) {
            SendMessageA(names, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

// Add, Change or Delete: the command on the read record; the record stays
// as it was when the command fails.
void RunLinkCommand(HWND dialog, NotesFieldDialogState* s, WORD command) {
    const NotesFieldLinkParams before = s->record;
    if (!ReadNotesFieldDialog(dialog, s)) return;
    if (CallCommandHandler(s->context, command, kPhaseDo, &s->record)) {
        s->record = before;
        return;
    }
    // One byte longer than the record's field, so the copy ends in a zero even if all 32 bytes are
    // used.
    char name[kNotesNameBytes + 1] = {};
    std::memcpy(name, s->record.name, kNotesNameBytes);
    FillNames(dialog, s);
    HWND names = Item(dialog, kNameBox);
    if (command == kCmdDeleteNotesLink) SendMessageA(names, CB_SETCURSEL, 0, 0);
    else SelectExactName(names, name);
    // FillNames sets newLink when the last link is gone; there is then nothing to reload.
    if (!s->newLink) ShowLink(dialog, s, true);
}

}  // namespace

INT_PTR NotesFieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    NotesFieldDialogState* s = StateOf(dialog, message, lParam);
    if (!s || !s->links) return 0;
    NotesFieldLinkParams& r = s->record;
    if (message == WM_INITDIALOG) {
        FillNames(dialog, s);
        if (!s->newLink) {
            SendDlgItemMessageA(dialog, kNameBox, CB_SETCURSEL, 0, 0);
            ShowLink(dialog, s, true);
        } else {
            ShowLink(dialog, s, false);
        }
        // FALSE tells the dialog manager to leave the focus where FillNames put it, on the name
        // list.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kNameBox:
        if (code == CBN_SELCHANGE) {
            // Picking a listed name means changing that link; typing in the edit part turns the
            // entry into a new link.
            s->newLink = false;
            ShowLink(dialog, s, true);
        } else if (code == CBN_EDITCHANGE) {
            s->newLink = true;
            SetDlgItemTextA(dialog, kAddButton, s->add.c_str());
            EnableWindow(Item(dialog, kDeleteButton), FALSE);
        }
        return TRUE;
    case kReadBox:
    case kWriteBox:
        if (code != BN_CLICKED) return 0;
        // The box is flipped by hand, so its control must not have an automatic style, which would
        // flip it a second time.
        Check(dialog, id, !Checked(dialog, id));
        r.read = Checked(dialog, kReadBox) ? 1 : 0;
        r.write = Checked(dialog, kWriteBox) ? 1 : 0;
        ShowLink(dialog, s, false);
        return TRUE;
    case kTextRadio:
    case kNumberRadio:
    case kTimeRadio:
        if (code != BN_CLICKED) return 0;
        r.dataType = static_cast<WORD>(id - kTextRadio);
        ShowLink(dialog, s, false);
        return TRUE;
    case kChoiceList:
        if (code != CBN_SELCHANGE) return 0;
        if (Checked(dialog, kNumberRadio)) {
            // The choice goes to the record at once, so that a later ShowLink without reload shows
            // it again.
            r.valueKind = static_cast<BYTE>(GetFieldFormatComboCode(dialog, kChoiceList, kUnitKind));
        } else if (Checked(dialog, kTextRadio) && Checked(dialog, kWriteBox)) {
            r.shapeField = GetFieldFormatComboCode(dialog, kChoiceList, kShapeTextKind);
        }
        return TRUE;
    case kAddButton:
        if (code == BN_CLICKED) RunLinkCommand(dialog, s, s->newLink ? kCmdAddNotesLink : kCmdChangeNotesLink);
        return TRUE;
    case kDeleteButton:
        if (code == BN_CLICKED) RunLinkCommand(dialog, s, kCmdDeleteNotesLink);
        return TRUE;
    case IDOK:
        if (ReadNotesFieldDialog(dialog, s)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

WORD RunNotesFieldDialog(ActionContext* context, NotesFieldLinkParams* record) {
    if (!context || !record) return 0;
    NotesFieldDialogState s;
    s.context = context;
    s.record = *record;
    s.record.size = sizeof s.record;
    BlockRef* selection = ActionSelection(context);
    s.store = SelectionStore(selection);
    if (!s.store) s.store = ActionTargetStore(context);
    const DocumentServices* d = Documents();
    WORD type = 0, index = 0;
    if (context->targetRecord[0] && d && d->GetObjectTypeAndIndex &&
        d->GetObjectTypeAndIndex(context->targetRecord[0], &type, &index) == 0) {
        s.record.pageSheet[0] = type;
        s.record.pageSheet[1] = index;
    }
    // Takes the first selected item alone; with an empty selection the caller's shape id stays.
    for (const SelectionTopItem& i : SelectionTopItems(selection, true)) {
        s.record.shapeId = i.sheet;
        break;
    }
    s.add = LoadResText(kStrAdd);
    s.change = LoadResText(kStrChange);
    s.units = LoadResText(kStrUnits);
    s.shapeField = LoadResText(kStrShapeField);
    s.customFormula = LoadResText(kStrCustomFormula);
    s.shapeId = LoadResText(kStrShapeId);
    const NotesLinkServices* notes = NotesLinks();
    s.links = notes && notes->OpenLinks ? notes->OpenLinks(context) : nullptr;
    if (!s.links) return ReportError(kErrNoNotesLinks, nullptr, __LINE__);
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kNotesFieldLayout), App().frameWindow,
                                NotesFieldDialogProc, reinterpret_cast<LPARAM>(&s));
    // Released before the answer is looked at, so that failure, Cancel and OK all pass here. notes
    // can't be null, since links came from it.
    if (notes->ReleaseLinks) notes->ReleaseLinks(s.links);
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    *record = s.record;
    // newLink still holds its value from the moment of OK, and so tells a typed name from a picked
    // one.
    return CallCommandHandler(context, s.newLink ? kCmdAddNotesLink : kCmdChangeNotesLink, 0, record);
}

WORD NotesFieldDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase != kPhaseDo && context->phase != kPhaseEditOnly)
        return CallCommandHandler(context, kCmdAddNotesLink, 0, parameter);
    NotesFieldLinkParams own{};
    own.size = sizeof own;
    return RunNotesFieldDialog(context, parameter ? static_cast<NotesFieldLinkParams*>(parameter) : &own);
}
