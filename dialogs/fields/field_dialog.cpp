/*
 * Runs a dialog of three linked lists, category, field and format, and writes the choice into the
 * parameter record of the Set Text Field command. The command prepares a FieldDialogState on its
 * stack, the dialog procedure works on it, and the record's category, field, format and formula
 * change only when OK succeeds. A change in one list refills those after it, then the OK button
 * and formula box are brought up to date. The state remembers a chosen field for each category and
 * a format for each pair, so moving between categories loses neither.
 */
#include "dialogs/fields/field_dialog.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/interpreter.h"
#include "formula/values/value_record.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "sheet/section_map.h"
#include "text/units.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/list_helpers.h"

namespace {

constexpr int kCategoryList = 11, kFieldList = 13, kFormatList = 15, kFormulaLabel = 16, kFormulaEdit = 17;
// The ids run on without a gap: seven categories from 7000, then the 29 fields of categories 1 to
// 5 from 7007 to 7035, then the formats from 7036.
constexpr UINT kFirstCategoryString = 7000, kFirstFieldString = 7007;
constexpr UINT kStrFormulaError = 25305;
constexpr WORD kFormulaTextFormat = 14;
constexpr WORD kShownTextFlags = 2;
constexpr const char* kNotesFunction = "=LOTUSNOTES(";
constexpr size_t kStoredFormulaBytes = 2048;

// The format lists.
constexpr WORD kNumbersWithAngles[] = {7036, 7037, 7038, 7039, 7040, 7041, 7042, 7043, 7044, 7045, 7051,
                                       7052, 7053, 7054, 7046, 7049, 7050, 7047, 7048, 0};
// Format lists end with 0, and their first entry is the default format. ShowFormats tells lists
// apart by address, so pairs with the same formats should share one array.
constexpr WORD kNumbers[] = {7036, 7037, 7038, 7039, 7040, 7041, 7042, 7043, 7044, 7045,
                             7051, 7052, 7053, 7054, 7046, 7049, 7050, 0};
constexpr WORD kDates[] = {7056, 7057, 7058, 7059, 7060, 7061, 7062, 7063, 7064, 7065, 7080, 7081, 0};
constexpr WORD kTimes[] = {7066, 7067, 7068, 7069, 7070, 7071, 7072, 0};
constexpr WORD kTexts[] = {7073, 7074, 7075, 0};
constexpr WORD kGeneral[] = {7036, 0};
constexpr WORD kAngles[] = {7036, 7047, 7048, 0};

// The number of fields of categories 1 to 5.
constexpr WORD kFieldCounts[kFieldCategories] = {0, 8, 7, 3, 7, 4, 0};

// WM_INITDIALOG brings the state in lParam; later messages find it in the dialog's data.
// FieldDialogProc checks the result for null before using it.
FieldDialogState* StateOf(HWND dialog, UINT message, LPARAM lParam) {
    return reinterpret_cast<FieldDialogState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
}


std::string WindowText(HWND window) {
    const LRESULT n = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    // One byte more than the reported length leaves room for the terminator. The reported length
    // may exceed the real one, so the string is cut at its first zero byte afterwards.
    std::string s(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
    GetWindowTextA(window, s.data(), static_cast<int>(s.size()));
    s.resize(std::strlen(s.c_str()));
    return s;
}

bool InList(UINT id, std::initializer_list<UINT> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A separator of 0 leaves the text as it is, since writing it would put zero bytes into the
// string.
void ReplaceAll(std::string* text, char from, char to) {
    if (to) std::replace(text->begin(), text->end(), from, to);
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// The pair's format (the stored value) for a field choice of the category.
WORD* PairFormat(FieldDialogState* s, WORD category, WORD field) {
    if (category >= kFieldCategories) return nullptr;
    // Custom formulas share one format slot, whichever row is chosen; row 12 and the new formula's
    // 65535 both use format[0][0]. In other categories a field of 65535 gives null.
    if (category == kCustomFormulaCategory) field = 0;
    return field < kFieldsPerCategory ? &s->format[category][field] : nullptr;
}

// The text of the formula of the Fields row's cell 0.
std::string RowFormulaText(SheetCursor* cursor, WORD shape, WORD row) {
    // Returns an empty string when a step fails. A formula that was read starts with "=", so the
    // caller can tell the two apart. The caller's cursor is moved.
    BYTE formula[kStoredFormulaBytes] = {};
    DWORD sources = 0;
    WORD rowType = 0;
    if (SeekSheetCell(cursor, shape, kSectionFields, row, 0)) return {};
    if (GetCellFormula(cursor, kSectionFields, row, 0, formula, sizeof formula, &sources, &rowType)) return {};
    char text[512] = {};
    if (FormulaToText(formula, text, sizeof text, kFormulaTextFormat, kUnitNone, kShownTextFlags, cursor->store, shape))
        return {};
    return std::string("=") + text;
}

// A sorted list box may put the string anywhere, so the data is attached at the index LB_ADDSTRING
// returns. A negative index means the string was not added.
void AddItem(HWND list, const std::string& text, LPARAM data) {
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// Lists "=" for a new formula, then the shape's Fields rows with the row number as item data. That
// number, not the list position, identifies the row, because rows that are unreadable or read a
// Notes field are skipped.
void FillCustomFormulas(HWND dialog, FieldDialogState* s) {
    HWND fields = Item(dialog, kFieldList);
    AddItem(fields, "=", kNoFieldChoice);
    const TextFieldParams* r = s->record;
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    WORD rows = 0;
    // Without a store, sheet or Fields section the count stays 0 and only "=" is listed.
    if (s->store && SeekSheet(&c, r->shape) == 0 && SeekSection(&c, kSectionFields) == 0) rows = CountRows(&c);
    for (WORD row = 0; row < rows; ++row) {
        const std::string text = RowFormulaText(&c, r->shape, row);
        if (text.empty()) continue;
        if (text.find(kNotesFunction) != std::string::npos) {
            s->hasNotesFields = true;
            // When the record's own field is this row, its Notes name is kept, so that
            // FillNotesFields can select it if the user goes to that category.
            if (r->category == kCustomFormulaCategory && r->field == row) FirstStringLiteral(text, &s->notesName);
            continue;
        }
        AddItem(fields, text, row);
    }
    ReleaseSheetCursor(&c);
    const int at = FindListItemByData(fields, -1, s->chosenField[kCustomFormulaCategory]);
    if (at >= 0) {
        SendMessageA(fields, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SetDlgItemTextA(dialog, kFormulaEdit, ListItemText(fields, at).c_str());
    }
}

// The item data here is the field's data type, not its index. The chosen field of this category is
// therefore a type, and two Notes fields of the same type share one format slot.
void FillNotesFields(HWND dialog, FieldDialogState* s) {
    HWND fields = Item(dialog, kFieldList);
    s->notesFields.clear();
    const NotesLinkServices* notes = NotesLinks();
    if (notes && notes->ListFormFields) notes->ListFormFields(s->context, &s->notesFields);
    for (const NotesFormField& f : s->notesFields)
        if (f.isField) AddItem(fields, f.name, f.dataType);
    if (s->notesName.empty()) return;
    // A start index of -1 searches the whole list; the match covers the full name but ignores
    // case.
    const LRESULT at = SendMessageA(fields, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(s->notesName.c_str()));
    if (at < 0) return;
    SendMessageA(fields, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    const auto type = static_cast<WORD>(SendMessageA(fields, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    s->chosenField[kNotesCategory] = type;
    // The record counts a Notes field as a custom formula, so its format has to be carried over to
    // the slot of the type found here.
    if (WORD* f = PairFormat(s, kNotesCategory, type)) *f = s->record->format;
}

// The format list of the current pair, filled when it differs from the one
// shown.
void ShowFormats(HWND dialog, FieldDialogState* s) {
    HWND formats = Item(dialog, kFormatList);
    const WORD category = s->category;
    // The chosen row plays no part for custom formulas: field 0 is the only one of category 0 that
    // has a format list.
    const WORD field = category == kCustomFormulaCategory ? 0 : category < kFieldCategories ? s->chosenField[category] : kNoFieldChoice;
    const WORD* list = field == kNoFieldChoice ? nullptr : FieldFormatList(category, field);
    if (!list) {
        SendMessageA(formats, LB_RESETCONTENT, 0, 0);
        s->shownList = nullptr;
        return;
    }
    // Pairs with the same list keep the items in place and only the selection moves. Fields 0 and
    // 2 of category 1 both use kDates, for example.
    if (list != s->shownList) {
        SendMessageA(formats, LB_RESETCONTENT, 0, 0);
        for (const WORD* id = list; *id; ++id) AddItem(formats, FieldFormatText(*id), *id);
        s->shownList = list;
    }
    const WORD* format = PairFormat(s, category, field);
    // Formats are stored less 7036: a stored 20 looks for item data 7056, the first date format.
    // If nothing is found, -1 clears the selection.
    const int at = format ? FindListItemByData(formats, -1, *format + kFirstFormatString) : -1;
    SendMessageA(formats, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void ShowCategory(HWND dialog, FieldDialogState* s) {
    // The list position is taken as the category number, so this list box must keep the order in
    // which InitFieldDialog adds the strings.
    const LRESULT at = SendDlgItemMessageA(dialog, kCategoryList, LB_GETCURSEL, 0, 0);
    HWND fields = Item(dialog, kFieldList);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    if (at < 0 || at >= kFieldCategories) {
        s->category = kNoFieldChoice;
        SendMessageA(Item(dialog, kFormatList), LB_RESETCONTENT, 0, 0);
        s->shownList = nullptr;
        return;
    }
    s->category = static_cast<WORD>(at);
    if (s->category == kCustomFormulaCategory) {
        FillCustomFormulas(dialog, s);
    } else if (s->category == kNotesCategory) {
        FillNotesFields(dialog, s);
    } else {
        // Skips the strings of the categories before this one. For category 3 that is 7007 + 8 + 7
        // = 7022, so its three fields use 7022 to 7024.
        UINT first = kFirstFieldString;
        for (WORD c = 1; c < s->category; ++c) first += kFieldCounts[c];
        for (WORD i = 0; i < kFieldCounts[s->category]; ++i) AddItem(fields, LoadResText(first + i), i);
        const WORD chosen = s->chosenField[s->category];
        if (chosen != kNoFieldChoice) SendMessageA(fields, LB_SETCURSEL, chosen, 0);
    }
    // Comes last because filling the Notes fields can change the chosen field and its format.
    ShowFormats(dialog, s);
}

void OnFieldChosen(HWND dialog, FieldDialogState* s) {
    HWND fields = Item(dialog, kFieldList);
    const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    if (at < 0 || s->category >= kFieldCategories) return;
    const auto data = static_cast<WORD>(SendMessageA(fields, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    if (s->category == kCustomFormulaCategory) {
        s->chosenField[0] = data;
        SetDlgItemTextA(dialog, kFormulaEdit, ListItemText(fields, static_cast<int>(at)).c_str());
    } else {
        // Notes fields are known by their data type, the built-in fields by their list position,
        // which equals the field number.
        s->chosenField[s->category] = s->category == kNotesCategory ? data : static_cast<WORD>(at);
    }
    ShowFormats(dialog, s);
}

void OnFormatChosen(HWND dialog, FieldDialogState* s) {
    HWND formats = Item(dialog, kFormatList);
    const LRESULT at = SendMessageA(formats, LB_GETCURSEL, 0, 0);
    if (at < 0 || s->category >= kFieldCategories) return;
    const WORD field = s->category == kCustomFormulaCategory ? 0 : s->chosenField[s->category];
    // Takes off the base that ShowFormats adds: choosing the item with data 7058 stores 22.
    if (WORD* f = PairFormat(s, s->category, field))
        *f = static_cast<WORD>(SendMessageA(formats, LB_GETITEMDATA, static_cast<WPARAM>(at), 0) - kFirstFormatString);
}

// Allows OK only for a choice that can be stored: a custom formula with more than "=", or a field
// that has a format list. Outside the custom category the formula box is emptied and disabled;
// FillCustomFormulas puts the text of the chosen row back on return.
void UpdateFieldStates(HWND dialog, FieldDialogState* s) {
    const bool custom = s->category == kCustomFormulaCategory;
    EnableWindow(Item(dialog, kFormulaLabel), custom);
    EnableWindow(Item(dialog, kFormulaEdit), custom);
    bool ok = false;
    if (custom) {
        const std::string text = WindowText(Item(dialog, kFormulaEdit));
        ok = !text.empty() && text != "=";
    } else {
        if (!WindowText(Item(dialog, kFormulaEdit)).empty()) SetDlgItemTextA(dialog, kFormulaEdit, "");
        if (s->category < kFieldCategories) {
            const WORD field = s->chosenField[s->category];
            ok = field != kNoFieldChoice && FieldFormatList(s->category, field) != nullptr;
        }
    }
    EnableWindow(Item(dialog, IDOK), ok);
}

// Gives each pair its default first, then lays the record's own choice over it; the other order
// would lose the record's format. Field 1 of category 1 starts at 7066 - 7036 = 30, and pairs
// without a list start at 0.
void InitFieldDialog(HWND dialog, FieldDialogState* s) {
    TextFieldParams* r = s->record;
    for (WORD c = 0; c < kFieldCategories; ++c) {
        s->chosenField[c] = kNoFieldChoice;
        for (WORD f = 0; f < kFieldsPerCategory; ++f) {
            const WORD* list = FieldFormatList(c, f);
            s->format[c][f] = list ? static_cast<WORD>(list[0] - kFirstFormatString) : 0;
        }
    }
    if (r->category < kFieldCategories) {
        s->chosenField[r->category] = r->field;
        if (WORD* f = PairFormat(s, r->category, r->field)) *f = r->format;
    }
    SendDlgItemMessageA(dialog, kFormulaEdit, EM_LIMITTEXT, kFieldFormulaChars, 0);
    HWND categories = Item(dialog, kCategoryList);
    for (UINT i = 0; i < kFieldCategories; ++i) AddItem(categories, LoadResText(kFirstCategoryString + i), i);
    // Categories from 6 up, including 65535 for none, start with nothing selected. ShowCategory
    // then leaves the lists empty and OK stays disabled.
    if (r->category < kNotesCategory) SendMessageA(categories, LB_SETCURSEL, r->category, 0);
    ShowCategory(dialog, s);
    UpdateFieldStates(dialog, s);
}

void ReportFormulaFailure(HWND dialog, ErrorCode e, WORD from, WORD to) {
    AlertBoxByStringId(FieldFormulaMessage(e));
    HWND edit = Item(dialog, kFormulaEdit);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, from, to);
}

// OK: false keeps the dialog open.
bool ReadFieldDialog(HWND dialog, FieldDialogState* s) {
    TextFieldParams* r = s->record;
    const WORD category = s->category;
    if (category >= kFieldCategories) return false;
    if (category == kCustomFormulaCategory || category == kNotesCategory) {
        std::string text;
        if (category == kCustomFormulaCategory) {
            // EM_LIMITTEXT restrains typing but not text set by the program, so a longer formula
            // copied from a row is cut to 126 characters here.
            text = WindowText(Item(dialog, kFormulaEdit)).substr(0, kFieldFormulaChars);
        } else {
            HWND fields = Item(dialog, kFieldList);
            const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
            if (at < 0) return false;
            text = NotesFieldFormula(ListItemText(fields, static_cast<int>(at)));
        }
        WORD from = 0, to = 0;
        // The record's formula is written only on success, so a failure leaves the record
        // untouched and the dialog open.
        if (ErrorCode e = CompileFieldFormula(text.c_str(), s->store, r->shape, r->formula, &from, &to)) {
            ReportFormulaFailure(dialog, e, from, to);
            return false;
        }
        const WORD* format = category == kCustomFormulaCategory
                                 ? PairFormat(s, 0, 0)
                                 : PairFormat(s, kNotesCategory, s->chosenField[kNotesCategory]);
        // A Notes field is stored as a custom formula too. The row comes from the custom
        // category's choice, so editing an existing field reuses its row, while 65535 asks for a
        // new one.
        r->category = kCustomFormulaCategory;
        r->field = s->chosenField[kCustomFormulaCategory];
        r->format = format ? *format : 0;
        return true;
    }
    const WORD field = s->chosenField[category];
    const WORD* format = PairFormat(s, category, field);
    r->category = category;
    r->field = field;
    r->format = format ? *format : 0;
    return true;
}

}  // namespace

// The field limits must agree with kFieldCounts: 8, 7, 3, 7 and 4 for categories 1 to 5. In
// category 1 even fields are dates and odd ones times. The arrays are static, so callers may keep
// the pointer.
const WORD* FieldFormatList(WORD category, WORD field) {
    switch (category) {
    case 0: return field == 0 ? kNumbersWithAngles : nullptr;
    case 1: return field < 8 ? (field % 2 == 0 ? kDates : kTimes) : nullptr;
    case 2: return field < 7 ? kTexts : nullptr;
    case 3: return field < 2 ? kNumbers : field == 2 ? kAngles : nullptr;
    case 4: return field < 7 ? (field == 3 ? kGeneral : kTexts) : nullptr;
    case 5: return field < 2 ? kTexts : field < 4 ? kGeneral : nullptr;
    case 6: return field == kNotesText ? kTexts : field == kNotesNumber ? kNumbersWithAngles
                   : field == kNotesTime ? kDates : nullptr;
    default: return nullptr;
    }
}

std::string FieldFormatText(WORD stringId) {
    std::string text = LoadResText(stringId);
    // Replacement goes by string id, so a point, slash or colon in any other format stays as
    // loaded.
    if (stringId >= 7040 && stringId <= 7045) ReplaceAll(&text, '.', rsvd_appcb.IntlDecimalSep);
    if (InList(stringId, {7058, 7059, 7062, 7063, 7080, 7081})) ReplaceAll(&text, '/', rsvd_appcb.IntlDateSep);
    if ((stringId >= 7067 && stringId <= 7072) || stringId == 7082) ReplaceAll(&text, ':', rsvd_appcb.IntlTimeSep);
    return text;
}

UINT FieldFormulaMessage(ErrorCode e) {
    switch (e) {
    case kErrorNull: case kErrorDiv0: case kErrorValue: case kErrorRef: case kErrorName: case kErrorNum: case kErrorNA:
        return kStrFormulaError;
    // Code 2307, for example, gives message 27307.
    default: return 25000 + e;
    }
}

// Works in a local buffer and copies it out only after both compiling and evaluating succeed, so
// the caller's formula survives a failure. The selection is written only on failure: a compile
// error at position 5 of 12 characters selects 5 to 12, an evaluation error the whole text.
ErrorCode CompileFieldFormula(const char* text, BlockRef* store, WORD shape, BYTE* formula, WORD* selectFrom,
                              WORD* selectTo) {
    const auto length = static_cast<WORD>(std::strlen(text));
    WORD at = 0, second = 0;
    // Zeroed because all 256 bytes are copied to the record, including those past the end of a
    // short formula.
    BYTE compiled[256] = {};
    // The record holds 256 bytes: the compiler's limit.
    ErrorCode e = CompileFormula(text, compiled, 256, store, shape, &at, &second);
    if (e) {
        *selectFrom = at;
        *selectTo = length;
        ClearErrorTrace();
        return e;
    }
    BYTE tag = 0;
    // Only the status matters here; the resulting value is not kept. A formula can compile and
    // still fail at this step.
    e = EvaluateFormulaStatus(compiled, kInheritSelf, store, shape, &tag);
    ClearErrorTrace();
    if (e) {
        *selectFrom = 0;
        *selectTo = length;
        return e;
    }
    std::memcpy(formula, compiled, 256);
    return 0;
}

// Cases that break go on to UpdateFieldStates; those that return have changed nothing it depends
// on, or are closing the dialog.
INT_PTR FieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FieldDialogState* s = StateOf(dialog, message, lParam);
    if (!s || !s->record) return 0;
    if (message == WM_INITDIALOG) {
        InitFieldDialog(dialog, s);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kCategoryList:
        if (code == LBN_SELCHANGE) ShowCategory(dialog, s);
        break;
    case kFieldList:
        if (code == LBN_SELCHANGE) OnFieldChosen(dialog, s);
        break;
    case kFormatList:
        if (code == LBN_SELCHANGE) OnFormatChosen(dialog, s);
        break;
    case kFormulaEdit:
        // Setting the box's text from code also sends EN_CHANGE. Reacting only while the box has
        // the focus keeps UpdateFieldStates from being entered again when it clears the text
        // itself.
        if (code != EN_CHANGE || GetFocus() != static_cast<HWND>(lParam)) return TRUE;
        break;
    case IDOK:
        if (ReadFieldDialog(dialog, s)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
    UpdateFieldStates(dialog, s);
    return TRUE;
}

// Shows the dialog when the command is done for the first time or only edited. In other phases, on
// a repeat, or without a record, it passes straight to the Set Text Field command, so a repeat
// reuses the stored choice.
WORD InsertFieldDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    const bool show = (phase == kPhaseDo && context->source != kSourceRepeat) || phase == kPhaseEditOnly;
    if (!show || !parameter) return CallCommandHandler(context, kCmdSetTextField, 0, parameter);
    auto* record = static_cast<TextFieldParams*>(parameter);
    // The Set Text Field command gets the record before the dialog does; an error from it ends the
    // command with no dialog shown.
    if (phase == kPhaseDo)
        if (WORD e = CallCommandHandler(context, kCmdSetTextField, kPhaseOperand, record)) return e;
    // Puts back the phase read at the start, whatever the nested call left there.
    context->phase = phase;
    FieldDialogState state;
    state.context = context;
    state.record = record;
    BlockRef* selection = ActionSelection(context);
    state.store = SelectionStore(selection);
    if (!state.store) state.store = ActionTargetStore(context);
    // Takes the first shape of the selection. With an empty selection the shape stays 65535.
    if (record->shape == kNoFieldChoice)
        for (const SelectionTopItem& i : SelectionTopItems(selection, true)) {
            record->shape = i.sheet;
            break;
        }
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kFieldLayout), App().frameWindow,
                                FieldDialogProc, reinterpret_cast<LPARAM>(&state));
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // In the edit-only phase the filled record is the whole result; nothing is applied to the
    // drawing.
    return phase == kPhaseDo ? CallCommandHandler(context, kCmdSetTextField, kPhaseDo, record) : 0;
}
