/*
 * Runs the form that sets or lifts a document's protection. The launcher lets the command fill the
 * record, edits a copy of it in the dialog and, when OK leaves the copy different, writes it back
 * and in phase 1 calls the command to apply it. The record's noPassword field picks both the
 * layout and what OK does: store a new password, or check the typed one against the document. A
 * ProtectRun on the launcher's stack carries copy and document to the dialog procedure.
 */
#include "dialogs/files/protect_document_dialog.h"

#include <cstddef>
#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "document/commands/document_settings.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

// The four boxes have consecutive ids, so id minus 11 is the index into kFlagOffsets: box 13 is
// index 2, protectShapes.
constexpr int kPasswordField = 10, kFirstBox = 11;
constexpr UINT kStrWrongPassword = 4070, kStrBadPasswordCharacters = 4074;

// The dialog's data: the copy it edits and the document it checks against.
struct ProtectRun {
    ProtectParams* copy;
    DocumentRecord* document;
};

// The flags of boxes 11 to 14 (the record is packed: read and written by bytes).
constexpr size_t kFlagOffsets[] = {offsetof(ProtectParams, protectStyles), offsetof(ProtectParams, protectBackgrounds),
                                   offsetof(ProtectParams, protectShapes), offsetof(ProtectParams, protectMasterShapes)};
// Takes the index 0 to 3, not the control's id, and does not check it.
DWORD GetFlag(const ProtectParams* p, int box) {
    DWORD v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(p) + kFlagOffsets[box], sizeof v);
    return v;
}
void SetFlag(ProtectParams* p, int box, DWORD v) {
    std::memcpy(reinterpret_cast<BYTE*>(p) + kFlagOffsets[box], &v, sizeof v);
}

// The text is selected after the alert, so that typing replaces the refused password. The callers
// return without EndDialog, which keeps the dialog open.
void Refuse(HWND dialog, UINT message) {
    AlertBoxByStringId(message);
    HWND field = GetDlgItem(dialog, kPasswordField);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

// The typed text, cleared from the field's copy by the caller.
void ReadTyped(HWND dialog, char out[kPasswordBytes]) {
    // The whole buffer is zeroed because OK compares and copies all kPasswordBytes; leftovers
    // behind the terminating zero would make equal passwords look different.
    std::memset(out, 0, kPasswordBytes);
    GetDlgItemTextA(dialog, kPasswordField, out, static_cast<int>(kPasswordBytes));
}

// The answer depends on the system's ANSI code page: the same byte may be a lead byte under one
// and a plain letter under another.
bool HasDoubleByte(const char* text) {
    for (; *text; ++text)
        if (IsDBCSLeadByte(static_cast<BYTE>(*text))) return true;
    return false;
}

}  // namespace

INT_PTR ProtectDocumentDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<ProtectRun*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!run || !run->copy) return 0;
    ProtectParams* p = run->copy;
    const bool protectForm = p->noPassword != 0;
    if (message == WM_INITDIALOG) {
        for (int b = 0; b < 4; ++b) CheckDlgButton(dialog, kFirstBox + b, GetFlag(p, b) ? BST_CHECKED : BST_UNCHECKED);
        HWND field = GetDlgItem(dialog, kPasswordField);
        // Leaves one byte of the buffer for the terminating zero.
        SendMessageA(field, EM_LIMITTEXT, kPasswordBytes - 1, 0);
        SendMessageA(field, EM_SETPASSWORDCHAR, '*', 0);
        SetFocus(field);
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND) return 0;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kPasswordField) {
        if (code == EN_CHANGE) p->changePassword = 1;
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    if (id >= kFirstBox && id < kFirstBox + 4) {
        // The flag in the copy decides and the box is redrawn from it, so the two stay in step.
        const DWORD on = GetFlag(p, id - kFirstBox) ? 0 : 1;
        SetFlag(p, id - kFirstBox, on);
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    // Cancel is not handled here; 0 hands it back to whoever called the procedure.
    if (id != IDOK) return 0;
    char typed[kPasswordBytes];
    if (protectForm) {
        // A field the user did not touch counts as an empty password. With an empty one in the
        // record the buffers are then equal, and changePassword is cleared below.
        if (p->changePassword) ReadTyped(dialog, typed);
        else std::memset(typed, 0, sizeof typed);
        if (std::memcmp(typed, p->password, kPasswordBytes) != 0) {
            // Checked before the copy, so a refused text does not reach the record.
            if (HasDoubleByte(typed)) {
                std::memset(typed, 0, sizeof typed);
                Refuse(dialog, kStrBadPasswordCharacters);
                return TRUE;
            }
            std::memcpy(p->password, typed, kPasswordBytes);
        } else {
            p->changePassword = 0;
        }
    } else {
        // Asked beforehand, so a wrong password keeps the dialog; the command
        // checks the typed text again when it lowers the protection.
        ReadTyped(dialog, typed);
        if (!DocumentPasswordMatches(run->document, typed)) {
            std::memset(typed, 0, sizeof typed);
            Refuse(dialog, kStrWrongPassword);
            return TRUE;
        }
        // The password goes along because the command checks it again; the cleared flags below ask
        // for all four protections to be lifted.
        std::memcpy(p->password, typed, kPasswordBytes);
        p->changePassword = 1;
        for (int b = 0; b < 4; ++b) SetFlag(p, b, 0);
    }
    std::memset(typed, 0, sizeof typed);
    EndDialog(dialog, 1);
    return TRUE;
}

WORD RunProtectDocumentDialog(ActionContext* context, WORD command, void* parameter) {
    auto* record = static_cast<ProtectParams*>(parameter);
    if (!context || !record) return 0;
    const WORD phase = context->phase;
    if (phase == 1) {
        // Filling comes before the copy is made, since noPassword, which picks the layout, is read
        // from the filled record.
        if (WORD e = CallCommandHandler(context, command, 7, record)) return e;
        context->phase = phase;
    }
    // Editing a copy keeps the record as it was on Cancel, and gives OK something to compare with.
    ProtectParams copy = *record;
    ProtectRun run{&copy, context->document};
    const WORD layout = copy.noPassword ? kProtectLayout : kUnprotectLayout;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layout), App().frameWindow,
                                ProtectDocumentDialogProc, reinterpret_cast<LPARAM>(&run));
    WORD e = 0;
    if (AnswerOfDialog(r) == DialogAnswer::Failed) {
        e = kErrDialogNotShown;
    } else if (AnswerOfDialog(r) == DialogAnswer::Ok && std::memcmp(&copy, record, sizeof copy) != 0) {
        *record = copy;
        // In the edit-only phase the changed record goes back to the caller and is not applied
        // here.
        if (phase == 1) e = CallCommandHandler(context, command, 0, record);
    } else if (AnswerOfDialog(r) == DialogAnswer::Cancel ||
               !(context->source == kSourceAutomation && phase == kPhaseEditOnly)) {
        // Reached by Cancel, and by OK without a change unless automation is editing only: that
        // combination counts as an answer, not as nothing done.
        context->resultFlags |= kResultNothingDone;
    }
    std::memset(&copy, 0, sizeof copy);
    return e;
}

WORD ProtectDocumentDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // Whatever the other phase was, the command is called with phase 0.
    if (context->phase != 1 && context->phase != kPhaseEditOnly)
        return CallCommandHandler(context, kCmdProtectDocument, 0, parameter);
    if (parameter) return RunProtectDocumentDialog(context, kCmdProtectDocument, parameter);
    // Stands in for a missing parameter. In phase 1 the command fills it before the dialog opens.
    ProtectParams record{};
    record.size = sizeof record;
    const WORD e = RunProtectDocumentDialog(context, kCmdProtectDocument, &record);
    std::memset(&record, 0, sizeof record);
    return e;
}
