/*
 * Lets the user edit custom property rows in a dialog and hands the result back to the action that
 * asked for it. CustomPropertiesCommand collects the rows through g_services,
 * RunCustomPropertiesDialog has them written as markup and shows it, and
 * CustomPropertiesDialogProc fills the controls, follows the typing and writes the record on OK,
 * after which StoreItems takes the rows. One CustomPropertiesRecord serves all these steps, and a
 * row finds its controls by id alone.
 */
#include "dialogs/files/custom_properties_dialog.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "formula/recalc/cell_text.h"
#include "platform/kernel/profile.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/application_state.h"
#include "text/units.h"

namespace {

const CustomPropertyServices* g_services = nullptr;

constexpr UINT kStrCaption = 9650, kStrHelp = 9651, kStrPrompt = 9652, kStrOk = 7855, kStrCancel = 7857;
// Row i has label 100 + i and control 200 + i, so 20 rows use 100 to 119 and 200 to 219 without
// meeting. The markup writes the prompt box's 10 as a literal, which has to stay equal to
// kPromptControl.
constexpr int kFirstLabel = 100, kFirstControl = 200, kPromptControl = 10;

std::string T(UINT id) {
    char text[256];
    const int n = LoadResString(0, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// The cast matters where char is signed: a byte such as 0xE9 would be negative, count as below
// 0x20 and be quoted.
bool NeedsQuotes(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; }

// State of one showing of the dialog, which the procedure reaches through the dialog's data. The
// record is borrowed, and pending has one flag per row under the same index.
struct Run {
    CustomPropertiesRecord* record;
    std::vector<bool> pending;  // a typed variable-list entry not yet looked up
};

// Markup and procedure both count rows here and so agree on the ids. Of 25 rows the last 5 get no
// control and stay in the record as they came.
int RowCount(const CustomPropertiesRecord* r) {
    return std::min<int>(static_cast<int>(r->rows.size()), kCustomPropertyRowsShown);
}
// A boolean counts as a list because it too is a combo box and keeps its state in index, not in
// value.
bool IsList(int type) { return type == kPropertyFixedList || type == kPropertyVariableList || type == kPropertyBoolean; }

std::string ControlText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A typed entry of a variable list: added when new, else selected.
void LookUpTyped(HWND dialog, CustomPropertyRow& row, int id) {
    const std::string typed = ControlText(dialog, id);
    auto it = std::find(row.items.begin(), row.items.end(), typed);
    // Taken before push_back, which may invalidate the iterator. For a new entry it is the old
    // size, the very place push_back fills: with three items, 3.
    int index = static_cast<int>(it - row.items.begin());
    if (it == row.items.end()) {
        row.items.push_back(typed);
        const LRESULT at = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        // The item data holds the entry's position in row.items, since a sorting combo box may put
        // the string elsewhere. The loop below therefore selects by data, not by position.
        if (at >= 0) SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(at), index);
    }
    const LRESULT n = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == index)
            SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    row.index = index;
}

void Refuse(HWND dialog, int id, ErrorCode code) {
    // Error texts lie at string 25000 plus the code, so 707 is string 25707.
    AlertBoxByStringId(25000u + code);
    HWND control = GetDlgItem(dialog, id);
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
}

}  // namespace

// Keeps the pointer and copies nothing, so the table has to outlive its use by the command.
void RegisterCustomPropertyServices(const CustomPropertyServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(CustomPropertyServices, g_services);

// Neighbouring special characters share one pair of quotes: C:\x becomes C:"\"x, and a"b becomes
// a""""b, that is an opening quote, the doubled one and a closing one.
std::string QuoteMarkupText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (!NeedsQuotes(text[i])) {
            out += text[i++];
            continue;
        }
        out += '"';
        for (; i < text.size() && NeedsQuotes(text[i]); ++i) {
            if (text[i] == '"') out += '"';
            out += text[i];
        }
        out += '"';
    }
    return out;
}

std::string WithoutCurrencySigns(const std::string& typed) {
    char currency[16] = {}, thousand[8] = {};
    GetProfileStringA("intl", "sCurrency", "$", currency, sizeof currency);
    GetProfileStringA("intl", "sThousand", ",", thousand, sizeof thousand);
    std::string text = typed;
    // An empty symbol is skipped because find would match it at 0 forever. The symbol goes before
    // the separator since it may contain it: with "kr." and ".", "kr.1.250" becomes "1.250" and
    // then "1250".
    if (currency[0])
        for (size_t at; (at = text.find(currency)) != std::string::npos;) text.erase(at, std::strlen(currency));
    if (thousand[0]) text.erase(std::remove(text.begin(), text.end(), thousand[0]), text.end());
    return text;
}

ErrorCode BuildCustomPropertiesMarkup(const CustomPropertiesRecord& record, std::string* out) {
    const int rows = RowCount(&record);
    if (rows == 0) return kErrNoCustomProperties;
    std::string m = "\\D" + T(kStrCaption) + "\\#1B" + T(kStrOk) + "\\#2b" + T(kStrCancel) + "\\b(-\\#999b" +
                    T(kStrHelp) + "\r\n";
    for (int i = 0; i < rows; ++i) {
        const CustomPropertyRow& row = record.rows[static_cast<size_t>(i)];
        if (i > 0) m += "\\,1/4-";
        m += "\\=>10#" + std::to_string(kFirstLabel + i) + "g";
        m += QuoteMarkupText(row.label.empty() ? row.name : row.label) + ":  ";
        const std::string id = std::to_string(kFirstControl + i);
        // The kinds written here have to agree with IsList: the procedure sends combo box messages
        // to the three list types and edit control messages to the rest.
        switch (row.type) {
        case kPropertyFixedList: m += "\\1x\\=20,5#" + id + "m"; break;
        case kPropertyVariableList: m += "\\1x\\=20,5#" + id + "f"; break;
        case kPropertyBoolean: m += "\\1x\\=20,2#" + id + "F"; break;
        default: m += "\\1x\\=20#" + id + "e"; break;
        }
        m += "\\2x\r\n";
    }
    m += "\\,1/4-\\=>[" + T(kStrPrompt) + "\\2x\r\n";
    m += "\\,1/4-\\=,3#10S \\ \\2x\\]\r\n";
    *out = std::move(m);
    return 0;
}

ErrorCode RunCustomPropertiesDialog(CustomPropertiesRecord* record) {
    if (!record) return kErrNoCustomProperties;
    std::string markup;
    if (ErrorCode e = BuildCustomPropertiesMarkup(*record, &markup)) return e;
    // Lives on this stack frame while the dialog uses its address. The flags cover the record's
    // rows, shown or not, so a row number is a valid index.
    Run run{record, std::vector<bool>(record->rows.size(), false)};
    HWND owner = App().activeView ? App().activeView : App().frameWindow;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, markup.c_str(), owner, CustomPropertiesDialogProc,
                                reinterpret_cast<LPARAM>(&run));
    switch (AnswerOfDialog(r)) {
    case DialogAnswer::Ok: return 0;
    case DialogAnswer::Cancel: return kErrUserCancelled;
    case DialogAnswer::Failed: break;
    }
    return kErrDialogNotShown;
}

INT_PTR CustomPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG brings the Run in lParam, later messages find it in the dialog's data.
    // Messages sent before that, such as WM_SETFONT, may find none and are left alone.
    auto* run = reinterpret_cast<Run*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!run) return 0;
    CustomPropertiesRecord* record = run->record;
    const int rows = RowCount(record);
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < rows; ++i) {
            const CustomPropertyRow& row = record->rows[static_cast<size_t>(i)];
            const int id = kFirstControl + i;
            if (!IsList(row.type)) {
                SetDlgItemTextA(dialog, id, row.value.c_str());
                // Cleared after the text is set, so that on OK the flag tells of the user's typing
                // and untouched rows are passed over.
                SendDlgItemMessageA(dialog, id, EM_SETMODIFY, FALSE, 0);
                continue;
            }
            for (size_t k = 0; k < row.items.size(); ++k) {
                const LRESULT at =
                    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.items[k].c_str()));
                if (at >= 0) SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(k));
            }
            // The current item is looked for by its item data. An index of -1 matches none and
            // leaves the box without a selection.
            const LRESULT n = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
            for (LRESULT k = 0; k < n; ++k)
                if (SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(k), 0) == row.index)
                    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
        }
        SetFocus(GetDlgItem(dialog, kFirstControl));
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose
        // the control itself.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id >= kFirstControl && id < kFirstControl + rows) {
        const int i = id - kFirstControl;
        CustomPropertyRow& row = record->rows[static_cast<size_t>(i)];
        const bool combo = IsList(row.type);
        // Edit controls and combo boxes number their notifications differently, so the row's type
        // decides which code means that it got the focus.
        if (code == (combo ? CBN_SETFOCUS : EN_SETFOCUS)) {
            record->editing = i;
            SetDlgItemTextA(dialog, kPromptControl, row.prompt.c_str());
        } else if (row.type == kPropertyVariableList) {
            // Typing marks the entry as pending, picking from the list withdraws the mark, and
            // leaving the box looks the text up once.
            if (code == CBN_EDITCHANGE) run->pending[static_cast<size_t>(i)] = true;
            else if (code == CBN_SELCHANGE) run->pending[static_cast<size_t>(i)] = false;
            else if (code == CBN_KILLFOCUS && run->pending[static_cast<size_t>(i)]) {
                run->pending[static_cast<size_t>(i)] = false;
                LookUpTyped(dialog, row, id);
            }
        }
        return TRUE;
    }
    if (id != IDOK || code != BN_CLICKED) return 0;
    for (int i = 0; i < rows; ++i) {
        CustomPropertyRow& row = record->rows[static_cast<size_t>(i)];
        const int control = kFirstControl + i;
        if (IsList(row.type)) {
            // Pressing Enter can bring OK while the focus is still in the box, so a pending entry
            // is looked up here as well.
            if (row.type == kPropertyVariableList && run->pending[static_cast<size_t>(i)]) LookUpTyped(dialog, row, control);
            const LRESULT at = SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
            // No selection counts as -1, the same as a row's initial index, so a list left empty
            // is not marked as changed.
            const LRESULT data = at < 0 ? -1 : SendDlgItemMessageA(dialog, control, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
            if (data != row.index) row.index = static_cast<int>(data), row.changed = true;
            continue;
        }
        if (!SendDlgItemMessageA(dialog, control, EM_GETMODIFY, 0, 0)) continue;
        const std::string text = ControlText(dialog, control);
        if (row.type == kPropertyNumber) {
            // The number is evaluated just to test it. The value is freed on both paths, and the
            // row keeps the text as typed, currency sign included.
            ValueRecord v{};
            const ErrorCode e = EvaluateExpression(WithoutCurrencySigns(text).c_str(), &v, kUnitNone);
            FreeValue(&v);
            if (e) {
                // The dialog stays open. Rows before this one are already written to the record,
                // but StoreItems sees it only after an OK that ends the dialog.
                Refuse(dialog, control, e);
                return TRUE;
            }
        }
        row.value = text;
        row.changed = true;
    }
    EndDialog(dialog, 1);
    return TRUE;
}

WORD CustomPropertiesCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    if (phase != 1 && phase != kPhaseEditOnly) return CallCommandHandler(context, kCmdCustomPropertyAction, 0, parameter);
    if (phase == 1 && context->source == kSourceRepeat)
        return CallCommandHandler(context, kCmdCustomPropertyAction, 1, parameter);
    if (phase == 1) {
        // A nonzero result here ends the command before the dialog. The handler shares the
        // context, so the phase is put back afterwards.
        if (WORD e = CallCommandHandler(context, kCmdCustomPropertyAction, 7, parameter)) return e;
        context->phase = phase;
    }
    CustomPropertiesRecord items;
    const int mode = context->commandId == kCmdCustomPropertiesOfDrop ? 3 : 1;
    ErrorCode e = g_services && g_services->CollectItems ? g_services->CollectItems(context, parameter, mode, &items)
                                                         : kErrNoCustomProperties;
    if (!e) e = RunCustomPropertiesDialog(&items);
    if (e == kErrDialogNotShown) return e;  // nothing applied; the runner said why
    if (e) {
        // Cancelling and having no rows both leave the action undone. The message appears for
        // kCmdCustomProperties alone, and the edit-only phase reports missing rows as
        // kErrUserCancelled.
        context->resultFlags |= kResultNothingDone;
        if (e == kErrNoCustomProperties && context->commandId == kCmdCustomProperties) {
            AlertBoxByStringId(25000u + kErrNoCustomProperties);
            ClearErrorTrace();
        }
        return phase == kPhaseEditOnly && e == kErrNoCustomProperties ? kErrUserCancelled : 0;
    }
    if (!g_services || !g_services->StoreItems || !g_services->StoreItems(context, items, parameter)) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // In phase 1 the action runs now that the edited rows are stored; the edit-only phase ends
    // with storing them.
    return phase == 1 ? CallCommandHandler(context, kCmdCustomPropertyAction, 1, parameter) : 0;
}
