/*
 * Runs a modal dialog over a ShapeInfo record and brings the user's edits back into it.
 * SpecialDialogCommand picks, by phase and source, between the dialog and forwarding to the plain
 * command; RunSpecialDialog has the command fill the record, shows SpecialDialogProc on it and, in
 * phase 1, hands an edited record back to the command. The record and an edited mark reach the
 * procedure in a SpecialRun. Typing sets changed flags in the record, and OK stores just the
 * flagged values: the name in the record itself, the other texts in string blocks found by id.
 */
#include "dialogs/shapes/shape_identity_dialog.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "model/shapes/shape_info.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/text_fitting.h"

namespace {

constexpr int kIdText = 10, kMasterText = 11, kKindText = 12, kNameField = 13, kFirstDataField = 14, kHelpField = 17,
              kCopyrightField = 18, kCopyrightLabel = 118, kFirstDataLabel = 114;
constexpr UINT kStrReservedData = 7901;
constexpr int kHelpChars = 264;
constexpr BYTE kReservedMark = 1;

// Lives on the stack of RunSpecialDialog, which outlasts the dialog because RunDialog returns
// after it has closed.
struct SpecialRun {
    ShapeInfo* record;
    bool edited;
};

// Fields 14 to 18 stand for texts 0 to 4 (data 1 to 3, help, copyright).
int TextOfField(int id) {
    if (id >= kFirstDataField && id < kFirstDataField + 3) return id - kFirstDataField;
    if (id == kHelpField) return 3;
    if (id == kCopyrightField) return 4;
    return -1;
}
// Inverse of TextOfField for texts 0 to 4: 2 gives 14 + 2 = 16, 3 gives 17, 4 gives 18.
int FieldOfText(int t) { return t < 3 ? kFirstDataField + t : t == 3 ? kHelpField : kCopyrightField; }

// Returns a copy, so the block can be released here. An id of kNoInfoString and a block that does
// not open both come back as an empty string.
std::string PoolText(WORD id) {
    if (id == kNoInfoString) return {};
    BlockRef* b = nullptr;
    const char* text = OpenStringBlock(&b, AppStoreOwner(), id);
    std::string s = text ? text : "";
    if (b) ReleaseStringBlock(&b, false);
    return s;
}

// The first text for a slot makes a new block and records its id; later ones go into the existing
// block, so the id stays as it was, even for an emptied field.
void StoreText(ShapeInfoText* t, const std::string& text) {
    BlockRef* b = nullptr;
    if (t->id == kNoInfoString) {
        if (NewString(&b, AppStoreOwner(), text.c_str())) t->id = GetBlockId(b);
    } else if (OpenStringBlock(&b, AppStoreOwner(), t->id)) {
        SetStringText(&b, text.c_str());
    }
    if (b) ReleaseStringBlock(&b, false);
}

// Takes at most 1023 characters plus the terminator. The buffer starts zeroed, so a failed read
// gives an empty string.
std::string ControlText(HWND dialog, int id) {
    std::string s(1024, '\0');
    GetDlgItemTextA(dialog, id, s.data(), static_cast<int>(s.size()));
    s.resize(std::strlen(s.c_str()));
    return s;
}

void ShowShortened(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return;
    char fitted[kShapeInfoTextSize * 2 + 4] = {};
    std::snprintf(fitted, sizeof fitted, "%s", text);
    RECT client{};
    GetClientRect(control, &client);
    if (HDC dc = GetDC(control)) {
        FitTextWithEllipsis(fitted, client.right - client.left, dc);
        ReleaseDC(control, dc);
    }
    SetWindowTextA(control, fitted);
}

}  // namespace

INT_PTR SpecialDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<SpecialRun*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!run || !run->record) return 0;
    ShapeInfo* p = run->record;
    if (message == WM_INITDIALOG) {
        char name[kShapeInfoTextSize + 1] = {};
        // The stored name need not end in a zero, so strnlen bounds the copy and the zeroed buffer
        // ends it.
        std::memcpy(name, p->name, strnlen(p->name, kShapeInfoTextSize - 1));
        SendDlgItemMessageA(dialog, kNameField, EM_LIMITTEXT, kShapeInfoTextSize - 1, 0);
        SetDlgItemTextA(dialog, kNameField, name);
        for (int t = 0; t < 3; ++t) {
            const std::string text = PoolText(p->texts[t].id);
            // A text that begins with byte 1 is not shown; a resource string stands in its place.
            // The disabled edit cannot take the focus, so its changed flag stays clear and OK
            // leaves the stored text alone.
            if (!text.empty() && static_cast<BYTE>(text[0]) == kReservedMark) {
                char reserved[64] = {};
                LoadResString(0, kStrReservedData, reserved, sizeof reserved);
                SetDlgItemTextA(dialog, kFirstDataField + t, reserved);
                EnableWindow(GetDlgItem(dialog, kFirstDataField + t), FALSE);
                EnableWindow(GetDlgItem(dialog, kFirstDataLabel + t), FALSE);
            } else {
                SetDlgItemTextA(dialog, kFirstDataField + t, text.c_str());
            }
        }
        char fixed[kShapeInfoTextSize + 1] = {};
        std::memcpy(fixed, p->idText, strnlen(p->idText, kShapeInfoTextSize));
        SetDlgItemTextA(dialog, kIdText, fixed);
        std::memset(fixed, 0, sizeof fixed);
        std::memcpy(fixed, p->kindText, strnlen(p->kindText, kShapeInfoTextSize));
        SetDlgItemTextA(dialog, kKindText, fixed);
        SendDlgItemMessageA(dialog, kHelpField, EM_LIMITTEXT, kHelpChars, 0);
        SetDlgItemTextA(dialog, kHelpField, PoolText(p->texts[3].id).c_str());
        const std::string copyright = PoolText(p->texts[4].id);
        SetDlgItemTextA(dialog, kCopyrightField, copyright.c_str());
        // A copyright, once set, is not changed here.
        if (!copyright.empty()) {
            EnableWindow(GetDlgItem(dialog, kCopyrightField), FALSE);
            EnableWindow(GetDlgItem(dialog, kCopyrightLabel), FALSE);
        }
        char master[sizeof p->masterText + 1] = {};
        std::memcpy(master, p->masterText, strnlen(p->masterText, sizeof p->masterText));
        ShowShortened(dialog, kMasterText, master);
        HWND field = GetDlgItem(dialog, kNameField);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, 0, -1);
        // Showing the values is no edit.
        run->edited = false;
        // This must follow the last SetDlgItemTextA, which can raise EN_CHANGE. Flags the record
        // came with are dropped too, since OK stores whatever is flagged.
        p->nameFlags &= static_cast<WORD>(~kShapeInfoChanged);
        for (ShapeInfoText& t : p->texts) t.flags &= static_cast<WORD>(~kShapeInfoChanged);
        // FALSE keeps the dialog manager from moving the focus set above.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Only a change in the focused control counts as typing; text set by the program can raise the
    // same notification.
    if (code == EN_CHANGE && GetFocus() == static_cast<HWND>(lParam)) {
        run->edited = true;
        if (id == kNameField) p->nameFlags |= kShapeInfoChanged;
        else if (const int t = TextOfField(id); t >= 0) p->texts[t].flags |= kShapeInfoChanged;
        return TRUE;
    }
    if (id != IDOK || code != BN_CLICKED) return 0;
    if (p->nameFlags & kShapeInfoChanged) {
        const std::string name = ControlText(dialog, kNameField).substr(0, kShapeInfoTextSize - 1);
        // Cleared first, so a shorter name leaves no tail of the old one.
        std::memset(p->name, 0, sizeof p->name);
        std::memcpy(p->name, name.data(), name.size());
    }
    for (int t = 0; t < kShapeInfoTextCount; ++t)
        if (p->texts[t].flags & kShapeInfoChanged) StoreText(&p->texts[t], ControlText(dialog, FieldOfText(t)));
    EndDialog(dialog, 1);
    return TRUE;
}

WORD RunSpecialDialog(ActionContext* context, WORD command, ShapeInfo* record) {
    if (!context || !record) return 0;
    const WORD phase = context->phase;
    if (WORD e = CallCommandHandler(context, command, 7, record)) return e;
    context->phase = phase;
    SpecialRun run{record, false};
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSpecialLayout), App().frameWindow,
                                SpecialDialogProc, reinterpret_cast<LPARAM>(&run));
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    // In a phase other than 1 the edits just stay in the record for the caller. OK without an edit
    // is reported like Cancel, as nothing done.
    if (AnswerOfDialog(r) == DialogAnswer::Ok && run.edited)
        return phase == 1 ? CallCommandHandler(context, command, 0, record) : 0;
    context->resultFlags |= kResultNothingDone;
    return 0;
}

WORD SpecialDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // Phase 1 opens the dialog unless it is a repeat, which is forwarded with phase 1; an undo,
    // for example, is forwarded with 0.
    const bool dialog = (context->phase == 1 && context->source != kSourceRepeat) || context->phase == kPhaseEditOnly;
    if (!dialog) return CallCommandHandler(context, kCmdSpecialSettings, context->phase == 1 ? 1 : 0, parameter);
    ShapeInfo own{};
    own.size = sizeof own;
    return RunSpecialDialog(context, kCmdSpecialSettings, parameter ? static_cast<ShapeInfo*>(parameter) : &own);
}
