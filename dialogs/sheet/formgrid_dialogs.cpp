#include "dialogs/sheet/formgrid_dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/names/name_tables.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "formula/eval/formula_sheet_links.h"
#include "model/structure/sheet_tree_walk.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

constexpr SHORT kLine = 31800;
constexpr int kFunctionList = 10, kFunctionSample = 11, kArgumentsBox = 12;
constexpr int kNameList = 10, kInsertButton = 4, kCloseButton = 3;
constexpr int kFirstBox = 10, kAllButton = 3, kNoneButton = 4;
constexpr int kSectionBoxes = 12, kShownFlags = 29;
constexpr int kFlagWithoutBox1 = 4, kFlagWithoutBox2 = 17;
constexpr WORD kTogglingTypeA = 162, kTogglingTypeB = 170;

const FormgridDialogServices* g_services = nullptr;

struct RowTypeButton {
    WORD type;
    int button;
};
constexpr RowTypeButton kRowTypes[] = {{139, 10}, {140, 11}, {144, 12}, {145, 13}, {165, 14}, {166, 15}};

std::string ListText(HWND list, int at) {
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
    if (n == LB_ERR || n < 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

int Selected(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
}

// A line of a formula list drawn up to the stop character, in the system's
// highlight colours when selected, with its focus rectangle.
void DrawListLine(const DRAWITEMSTRUCT* item, char stop, HFONT font) {
    if (static_cast<int>(item->itemID) < 0) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    std::string text = ListText(item->hwndItem, static_cast<int>(item->itemID));
    if (const size_t at = text.find(stop); at != std::string::npos) text.resize(at);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = font ? SelectObject(item->hDC, font) : 0;
    RECT t = r;
    if (t.left == 0) t.left += 2;
    DrawTextA(item->hDC, text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(item->hDC, old);
    if (item->itemState & ODS_FOCUS) {
        RECT f = r;
        if (f.left != 0) InflateRect(&f, 1, 1);
        DrawFocusRect(item->hDC, &f);
    }
}

// --- the section boxes ------------------------------------------------------

bool HasShownBox(int flag) { return flag != kFlagWithoutBox1 && flag != kFlagWithoutBox2; }
bool HasSectionBox(int) { return true; }

// Box 10 + i checked by bit 1 of flag i and disabled by bit 2.
void ShowSectionFlags(HWND dialog, const WORD* flags, int count, bool (*hasBox)(int)) {
    for (int i = 0; i < count; ++i) {
        if (!hasBox(i)) continue;
        CheckDlgButton(dialog, kFirstBox + i, (flags[i] & kSectionChosen) ? BST_CHECKED : BST_UNCHECKED);
        if (flags[i] & kSectionUnavailable) EnableWindow(GetDlgItem(dialog, kFirstBox + i), FALSE);
    }
}

// --- Insert Function ---------------------------------------------------------

struct InsertFunctionState {
    InsertFunctionRecord record;
    bool withArguments;
};

void ShowFunctionSample(HWND dialog) {
    const std::string text = ListText(GetDlgItem(dialog, kFunctionList), Selected(dialog, kFunctionList));
    SetDlgItemTextA(dialog, kFunctionSample, text.c_str());
}

ErrorCode InitInsertFunctionDialog(HWND dialog, InsertFunctionState* s) {
    HGLOBAL help = 0;
    if (ErrorCode e = LoadFunctionArgHelp(&help)) return ReportError(e, nullptr, kLine + __LINE__);
    HWND list = GetDlgItem(dialog, kFunctionList);
    char line[sizeof s->record.text] = {};
    for (int index = -1;;) {
        line[0] = 0;
        NextFunctionName(help, &index, line, sizeof line);
        if (index < 0) break;
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), index);
    }
    ReleaseResource(&help);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowFunctionSample(dialog);
    s->withArguments = true;
    CheckDlgButton(dialog, kArgumentsBox, BST_CHECKED);
    return 0;
}

bool ReadInsertFunctionResult(HWND dialog, InsertFunctionState* s) {
    HWND list = GetDlgItem(dialog, kFunctionList);
    const int at = Selected(dialog, kFunctionList);
    if (at < 0) return false;
    const std::string text = ListText(list, at);
    std::memset(s->record.text, 0, sizeof s->record.text);
    std::strncpy(s->record.text, text.c_str(), sizeof s->record.text - 1);
    s->record.functionId = static_cast<WORD>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    FinishInsertFunction(&s->record, s->withArguments);
    return true;
}

// --- Insert Name ---------------------------------------------------------------

struct InsertNameState {
    InsertNameRecord record;
    ActionContext* context;
    WORD command;
    HFONT bold;
};

void TakeSelectedName(HWND dialog, InsertNameState* s) {
    const std::string text = ListText(GetDlgItem(dialog, kNameList), Selected(dialog, kNameList));
    std::memset(s->record.name, 0, sizeof s->record.name);
    std::strncpy(s->record.name, text.c_str(), sizeof s->record.name - 1);
}

struct MemberNames {
    WORD parent;
    std::vector<WORD> members;
};
// The sheet's own members only: each one's subtree is left.
ErrorCode CollectMember(SheetCursor* cursor, void* context) {
    auto* m = static_cast<MemberNames*>(context);
    if (cursor->sheet == m->parent) return 0;
    m->members.push_back(cursor->sheet);
    return kWalkPrune;
}

// The cell names, then the names of the sheets the shown sheet holds, each
// with its "!".
ErrorCode FillInsertNameList(HWND dialog, ActionContext* context) {
    HWND list = GetDlgItem(dialog, kNameList);
    char name[33];
    for (int index = -1;;) {
        name[0] = 0;
        NextCellName(&index, name, sizeof name);
        if (index < 0) break;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SheetCursor sheet;
    ErrorCode e = 0;
    if (OpenFormgridSheet(context, &sheet)) {
        MemberNames names{sheet.sheet, {}};
        BlockRef* store = sheet.store;
        e = ForEachSheetInTree(&sheet, sheet.sheet, CollectMember, nullptr, &names);
        ReleaseSheetCursor(&sheet);
        for (WORD member : names.members) {
            if (e) break;
            char text[40] = {};
            if ((e = GetFormulaSheetName(store, member, true, text, 32)) != 0) break;
            std::strcat(text, "!");
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// --- the launchers -------------------------------------------------------------

// Runs the layout of the action's command on the data; -1 when it could
// not be shown.
INT_PTR RunLayout(ActionContext* context, DLGPROC proc, void* data) {
    return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(context->commandId), App().frameWindow, proc,
                     reinterpret_cast<LPARAM>(data));
}

// Fill by phase 7 of the target, the dialog, then the target with the
// record in the action's phase; a cancel marks the action.
WORD FillRunApply(ActionContext* context, WORD target, void* record, DLGPROC proc) {
    const WORD phase = context->phase;
    if (WORD e = CallCommandHandler(context, target, kPhaseOperand, record)) return ReportError(e, nullptr, kLine + __LINE__);
    context->phase = phase;
    const INT_PTR result = RunLayout(context, proc, record);
    WORD error = 0;
    if (!DialogAccepted(context, result, &error)) return error;
    return CallCommandHandler(context, target, 0, record);
}

template <class Record>
Record* RecordOr(void* parameter, Record* own) {
    return parameter ? static_cast<Record*>(parameter) : own;
}

}  // namespace

void RegisterFormgridDialogServices(const FormgridDialogServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(FormgridDialogServices, g_services);

bool OpenFormgridSheet(ActionContext* context, SheetCursor* out) {
    return context && g_services && g_services->OpenShownSheet && g_services->OpenShownSheet(context->commandWindow, out);
}

int RowTypeToButton(WORD rowType) {
    for (const RowTypeButton& r : kRowTypes)
        if (r.type == rowType) return r.button;
    return 0;
}

WORD ButtonToRowType(int button) {
    for (const RowTypeButton& r : kRowTypes)
        if (r.button == button) return r.type;
    return kNoRowType;
}

void FinishInsertFunction(InsertFunctionRecord* r, bool withArguments) {
    r->text[sizeof r->text - 1] = 0;
    const char* open = std::strchr(r->text, '(');
    if (!open) {
        // A name without arguments text: the pair of parentheses added.
        const size_t n = std::strlen(r->text);
        if (n + 2 < sizeof r->text) std::memcpy(r->text + n, "()", 3);
        open = std::strchr(r->text, '(');
        if (!open) return;
    }
    const size_t start = static_cast<size_t>(open - r->text) + 1;
    if (!withArguments) {
        r->text[start] = ')';
        std::memset(r->text + start + 1, 0, sizeof r->text - start - 1);
    }
    r->argumentStart = static_cast<WORD>(start);
    const size_t end = std::strcspn(r->text + start, ",)") + start;
    r->argumentEnd = static_cast<WORD>(end);
}

INT_PTR InsertFunctionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<InsertFunctionState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s) return 0;
    switch (message) {
    case WM_INITDIALOG:
        if (InitInsertFunctionDialog(dialog, s)) EndDialog(dialog, 0);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam != static_cast<WPARAM>(kFunctionList)) return FALSE;
        DrawListLine(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), '(', 0);
        return TRUE;
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kFunctionList:
        if (code == LBN_SELCHANGE) ShowFunctionSample(dialog);
        if (code == LBN_DBLCLK && ReadInsertFunctionResult(dialog, s)) EndDialog(dialog, 1);
        return TRUE;
    case kArgumentsBox:
        if (code != BN_CLICKED) return 0;
        s->withArguments = !s->withArguments;
        CheckDlgButton(dialog, kArgumentsBox, s->withArguments ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case IDOK: EndDialog(dialog, ReadInsertFunctionResult(dialog, s) ? 1 : 0); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

INT_PTR InsertNameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<InsertNameState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s) return 0;
    switch (message) {
    case WM_INITDIALOG:
        if (FillInsertNameList(dialog, s->context)) EndDialog(dialog, 0);
        return TRUE;
    case WM_DRAWITEM: {
        if (wParam != static_cast<WPARAM>(kNameList)) return FALSE;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const bool sheet = ListText(item->hwndItem, static_cast<int>(item->itemID)).find('!') != std::string::npos;
        if (sheet && !s->bold) {
            LOGFONTA font{};
            GetObjectA(static_cast<HGDIOBJ>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0)), sizeof font, &font);
            font.lfWeight = 700;
            s->bold = CreateFontIndirectA(&font);
        }
        DrawListLine(item, '!', sheet ? s->bold : 0);
        return TRUE;
    }
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kNameList:
        if (code == LBN_DBLCLK) {
            TakeSelectedName(dialog, s);
            EndDialog(dialog, 1);
        }
        return TRUE;
    case kInsertButton:
        if (code != BN_CLICKED) return 0;
        TakeSelectedName(dialog, s);
        if (s->context) CallCommandHandler(s->context, s->command, kPhaseDo, &s->record);
        return TRUE;
    case IDOK:
        TakeSelectedName(dialog, s);
        EndDialog(dialog, 1);
        return TRUE;
    case kCloseButton:
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

INT_PTR InsertSectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<InsertSectionRecord*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        ShowSectionFlags(dialog, r->flags, kSectionBoxes, HasSectionBox);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    if (id >= kFirstBox && id < kFirstBox + kSectionBoxes) {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        WORD& flag = r->flags[id - kFirstBox];
        flag ^= kSectionChosen;
        CheckDlgButton(dialog, id, (flag & kSectionChosen) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (id == IDOK) {
        bool any = false;
        for (WORD flag : r->flags) any = any || (flag & kSectionChosen);
        EndDialog(dialog, any ? 1 : 0);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return 0;
}

INT_PTR SectionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<SectionsRecord*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        ShowSectionFlags(dialog, r->flags, kShownFlags, HasShownBox);
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
    const int id = LOWORD(wParam);
    if (id >= kFirstBox && id < kFirstBox + kShownFlags) {
        CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
    }
    switch (id) {
    case kAllButton:
    case kNoneButton:
        for (int i = 0; i < kShownFlags; ++i)
            if (HasShownBox(i)) CheckDlgButton(dialog, kFirstBox + i, id == kAllButton ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case IDOK:
        // Only the boxes of sections the sheet has are read.
        for (int i = 0; i < kShownFlags; ++i) {
            if (!HasShownBox(i) || (r->flags[i] & kSectionUnavailable)) continue;
            const bool on = IsDlgButtonChecked(dialog, kFirstBox + i) == BST_CHECKED;
            r->flags[i] = static_cast<WORD>(on ? r->flags[i] | kSectionChosen : r->flags[i] & ~kSectionChosen);
        }
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

INT_PTR ChangeRowTypeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<ChangeRowTypeRecord*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        r->newType = r->currentType;
        if (const int button = RowTypeToButton(r->currentType)) CheckDlgButton(dialog, button, BST_CHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    if (id >= 10 && id <= 15) {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        r->newType = ButtonToRowType(id);
        for (const RowTypeButton& b : kRowTypes) CheckDlgButton(dialog, b.button, b.button == id ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
    }
    return 0;
}

WORD RunInsertFunctionDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdInsertFunctionText, 0, parameter);
    InsertFunctionState state{};
    state.record.size = sizeof state.record;
    const INT_PTR result = RunLayout(context, InsertFunctionDialogProc, &state);
    WORD error = 0;
    if (!DialogAccepted(context, result, &error)) return error;
    if (parameter) std::memcpy(parameter, &state.record, sizeof state.record);
    return CallCommandHandler(context, kCmdInsertFunctionText, 0, &state.record);
}

WORD RunInsertNameDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdInsertNameText, 0, parameter);
    InsertNameState state{{}, context, kCmdInsertNameText, 0};
    state.record.size = sizeof state.record;
    const INT_PTR result = RunLayout(context, InsertNameDialogProc, &state);
    if (state.bold) DeleteObject(state.bold);
    WORD error = 0;
    if (!DialogAccepted(context, result, &error)) return error;
    if (parameter) std::memcpy(parameter, &state.record, sizeof state.record);
    return CallCommandHandler(context, kCmdInsertNameText, 0, &state.record);
}

WORD RunInsertSectionDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    InsertSectionRecord own{sizeof(InsertSectionRecord), {}};
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdInsertSections, 0, parameter);
    return FillRunApply(context, kCmdInsertSections, RecordOr(parameter, &own), InsertSectionDialogProc);
}

WORD RunSectionsDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    SectionsRecord own{sizeof(SectionsRecord), {}};
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdShowSectionsOf, 0, parameter);
    return FillRunApply(context, kCmdShowSectionsOf, RecordOr(parameter, &own), SectionsDialogProc);
}

WORD RunChangeRowTypeDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    if (context->phase != kPhaseDo || context->source == kSourceRepeat)
        return CallCommandHandler(context, kCmdChangeRowTypeOf, 0, parameter);
    ChangeRowTypeRecord own{sizeof(ChangeRowTypeRecord), kNoRowType, kNoRowType, 0, 0, 0};
    ChangeRowTypeRecord* r = RecordOr(parameter, &own);
    if (WORD e = CallCommandHandler(context, kCmdChangeRowTypeOf, kPhaseOperand, r)) return ReportError(e, nullptr, kLine + __LINE__);
    context->phase = kPhaseDo;
    // The two kinds that only swap with each other need no choice.
    if (r->currentType != kTogglingTypeA && r->currentType != kTogglingTypeB) {
        const INT_PTR result = RunLayout(context, ChangeRowTypeDialogProc, r);
        WORD error = 0;
        if (!DialogAccepted(context, result, &error)) return error;
        if (r->newType == r->currentType || r->newType == kNoRowType) {
            context->resultFlags |= kResultNothingDone;  // no change chosen
            return 0;
        }
    }
    return CallCommandHandler(context, kCmdChangeRowTypeOf, kPhaseDo, r);
}
