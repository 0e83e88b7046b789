/*
 * Lets the user choose text, line and fill styles for the selection, and rename a style in a small
 * second dialog. The style command collects the current styles in a record, runs the dialog on a
 * copy and passes the result to the apply handler. In the dialog, a selection marks its part as
 * touched; the style ids themselves are read from the lists on Apply or OK. Apply turns touched
 * parts into applied ones, and the command later uses these flags to tell whether work remains or
 * nothing was done.
 */
#include "dialogs/format/style_dialog.h"

#include <cstddef>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/engine/packed_fields.h"
#include "model/commands/selection_commands.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/style_lists.h"

namespace {

constexpr int kApply = 10, kPreserveBox = 8;
constexpr UINT kStrMasterFormat = 7875, kStrApplyBeforeClosing = 4006;

// The three parts: list, label, the record's part (by offset: the record is
// packed), the style kind and its sample.
struct PartControls {
    int list, label;
    size_t offset;
    DWORD parts;
    int sample;
};
// Loops over this table handle the three parts alike, so a part's controls, record offset and
// style kind must stay together in one row.
constexpr PartControls kParts[] = {
    {258, 259, offsetof(ApplyStyleRecord, text), kStylePartText, kStyleSampleText},
    {260, 261, offsetof(ApplyStyleRecord, line), kStylePartLine, kStyleSampleLine},
    {262, 263, offsetof(ApplyStyleRecord, fill), kStylePartFill, kStyleSampleFill},
};

// Lives on the stack of StyleDialogCommand while the dialog runs and reaches the procedure as
// dialog data. The record it points to is the working copy, not the caller's.
struct StyleRun {
    ActionContext* action;
    ApplyStyleRecord* record;
    FieldStateColours colours;
    DocumentRecord* document;
    bool applied;
};

// The part comes back by value, so a change to it has no effect on the record until SetPart writes
// it back.
StylePart GetPart(const ApplyStyleRecord* r, const PartControls& p) { return ReadPackedField<StylePart>(r, p.offset); }
void SetPart(ApplyStyleRecord* r, const PartControls& p, const StylePart& part) { WritePackedField(r, p.offset, part); }

bool AnyChanged(const ApplyStyleRecord* r) {
    for (const PartControls& p : kParts)
        if (GetPart(r, p).flags & kFieldTouched) return true;
    return false;
}

bool HasSelection(ActionContext* context) {
    return context && !SelectionTopItems(ActionSelection(context), false).empty();
}

void UpdateApply(HWND dialog, StyleRun* run) {
    // Apply stays disabled in the edit-only phase, without a selection, or while no part is
    // touched.
    const bool on = run->action && run->action->phase != kPhaseEditOnly && HasSelection(run->action) &&
                    AnyChanged(run->record);
    EnableWindow(GetDlgItem(dialog, kApply), on ? TRUE : FALSE);
}

void Touch(HWND dialog, StyleRun* run, const PartControls& p) {
    StylePart part = GetPart(run->record, p);
    // A part is either touched or applied, so a new choice takes away the applied mark. The label
    // is repainted because its colour comes from these flags.
    part.flags = static_cast<WORD>((part.flags & ~kFieldApplied) | kFieldTouched);
    SetPart(run->record, p, part);
    InvalidateDialogItem(dialog, p.label);
}

// The lists' choices into the record; the master's format is sent as 65535.
void ReadChoices(HWND dialog, StyleRun* run) {
    for (const PartControls& p : kParts) {
        const LRESULT at = SendDlgItemMessageA(dialog, p.list, CB_GETCURSEL, 0, 0);
        // A list without a selection leaves its part's style as it was.
        if (at < 0) continue;
        LRESULT id = SendDlgItemMessageA(dialog, p.list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        if (id == kMasterFormatItem) id = kStyleOfMaster;
        StylePart part = GetPart(run->record, p);
        part.style = static_cast<WORD>(id);
        SetPart(run->record, p, part);
    }
}

void Apply(HWND dialog, StyleRun* run) {
    ReadChoices(dialog, run);
    // On an error the flags stay touched, so the choices still count as unapplied and can be sent
    // again.
    if (!run->action || CallCommandHandler(run->action, kCmdApplyStyles, 1, run->record) != 0) return;
    run->applied = true;
    for (const PartControls& p : kParts) {
        StylePart part = GetPart(run->record, p);
        if (!(part.flags & kFieldTouched)) continue;
        part.flags = static_cast<WORD>((part.flags & ~kFieldTouched) | kFieldApplied);
        SetPart(run->record, p, part);
        InvalidateDialogItem(dialog, p.label);
    }
    // With the touched marks gone, this disables the button until the next choice.
    UpdateApply(dialog, run);
}

}  // namespace

INT_PTR RenameStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr int kNameField = 10;
    constexpr UINT kStrNameRequired = 26304;
    auto* name = reinterpret_cast<char*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    // Messages that come before the dialog has its data are left unhandled.
    if (!name) return 0;
    if (message == WM_INITDIALOG) {
        HWND field = GetDlgItem(dialog, kNameField);
        // 31 characters and the closing null fill the 32-byte name exactly.
        SendMessageA(field, EM_LIMITTEXT, 31, 0);
        SetWindowTextA(field, name);
        SendMessageA(field, EM_SETSEL, 0, -1);
        SetFocus(field);
        // FALSE keeps the dialog manager from moving the focus away from the field just chosen.
        return FALSE;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK || HIWORD(wParam) != BN_CLICKED) return 0;
    char typed[32] = {};
    GetDlgItemTextA(dialog, kNameField, typed, sizeof typed);
    // An empty name keeps the dialog open, and the caller's buffer is not written.
    if (!typed[0]) {
        AlertBoxByStringId(kStrNameRequired);
        SetFocus(GetDlgItem(dialog, kNameField));
        return TRUE;
    }
    // Copies the full 32 bytes, so the caller's buffer must be at least that long.
    std::memcpy(name, typed, sizeof typed);
    EndDialog(dialog, 1);
    return TRUE;
}

INT_PTR RunRenameStyleDialog(HWND owner, char name[32]) {
    return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kRenameStyleLayout), owner, RenameStyleDialogProc,
                     reinterpret_cast<LPARAM>(name));
}

INT_PTR StyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<StyleRun*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!run || !run->record) return 0;
    switch (message) {
    case WM_INITDIALOG: {
        char master[64] = {};
        LoadResString(0, kStrMasterFormat, master, sizeof master);
        for (const PartControls& p : kParts) {
            HWND list = GetDlgItem(dialog, p.list);
            const WORD style = GetPart(run->record, p).style;
            // Without a document the list holds just the master's entry added below.
            if (run->document)
                FillStyleList(list, false, run->document, p.parts, false, p.sample, kNoSkippedStyle, style);
            // The entry's position is taken from the reply, since its item data must be set before
            // ReadChoices can tell it from a real style.
            const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(master));
            if (at >= 0) {
                SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at), kMasterFormatItem);
                if (style == kStyleOfMaster) SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            }
        }
        // The box shows the opposite of clearLocal: it is checked unless clearLocal is 1.
        CheckDlgButton(dialog, kPreserveBox, run->record->clearLocal == 1 ? BST_UNCHECKED : BST_CHECKED);
        UpdateApply(dialog, run);
        return TRUE;
    }
    case WM_DRAWITEM:
        return DrawStyleEntry(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), run->document, false, true);
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        for (const PartControls& p : kParts)
            if (p.label == id)
                return static_cast<INT_PTR>(
                    SetFieldStateColors(static_cast<HDC>(wParam), &run->colours, GetPart(run->record, p).flags));
        return 0;
    }
    case WM_CLOSE:
        if (!AnyChanged(run->record)) {
            EndDialog(dialog, 0);
        } else {
            const int answer = AskYesNoCancel(kStrApplyBeforeClosing);
            // A bare IDOK has 0 in its high word, which equals BN_CLICKED, so the posted message
            // runs the same path as a click on OK. Cancel leaves the dialog open.
            if (answer == IDYES) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            else if (answer == IDNO) EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        for (const PartControls& p : kParts)
            if (p.list == id) {
                if (code == CBN_SELCHANGE) {
                    Touch(dialog, run, p);
                    UpdateApply(dialog, run);
                } else if (code == CBN_DBLCLK) {
                    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                }
                return TRUE;
            }
        if (code != BN_CLICKED) return 0;
        if (id == kPreserveBox) {
            run->record->clearLocal = run->record->clearLocal == 1 ? 0 : 1;
            CheckDlgButton(dialog, kPreserveBox, run->record->clearLocal == 1 ? BST_UNCHECKED : BST_CHECKED);
            // Clearing local formats affects all three parts, so they become touched even if no
            // style was chosen. That makes this box enough to enable Apply; checking it again
            // doesn't take the marks back.
            if (run->record->clearLocal == 1)
                for (const PartControls& p : kParts) Touch(dialog, run, p);
            UpdateApply(dialog, run);
            return TRUE;
        }
        if (id == kApply) {
            Apply(dialog, run);
            return TRUE;
        }
        if (id == IDOK) {
            // The lists are read before closing, because a selection alone marks a part but
            // doesn't store its style.
            ReadChoices(dialog, run);
            EndDialog(dialog, 1);
            return TRUE;
        }
        return 0;
    }
    default: return 0;
    }
}

WORD StyleDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    // A repeated action and phases other than these two show no dialog and go straight to the
    // handler with the given parameter.
    const bool dialog = (phase == 1 && context->source != kSourceRepeat) || phase == kPhaseEditOnly;
    if (!dialog) return CallCommandHandler(context, kCmdApplyStyles, 0, parameter);
    ApplyStyleRecord own{};
    ApplyStyleRecord* record = &own;
    if (phase == 1) {
        own.size = sizeof own;
        // The parts start untouched with the master's format, as defaults for the handler call
        // below.
        own.line = own.fill = own.text = {0, kStyleOfMaster};
        own.clearLocal = rsvd_appcb.BlastFlag ? 1 : 0;
        if (WORD e = CallCommandHandler(context, kCmdApplyStyles, 7, &own)) return e;
        // Put back after the handler call, because UpdateApply reads the phase from the context
        // while the dialog is open.
        context->phase = phase;
    } else if (parameter) {
        record = static_cast<ApplyStyleRecord*>(parameter);
    } else {
        return 0;
    }
    // The dialog edits a copy, so one that can't be shown leaves the record as it was.
    ApplyStyleRecord copy = *record;
    StyleRun run{context, &copy, {}, context->document, false};
    CreateFieldStateBrushes(&run.colours);
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kStyleLayout), App().frameWindow,
                                StyleDialogProc, reinterpret_cast<LPARAM>(&run));
    DeleteFieldStateBrushes(&run.colours);
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    *record = copy;
    // Parts already sent by Apply are no longer touched, so OK right after Apply doesn't send them
    // a second time.
    const bool changed = AnyChanged(&copy);
    WORD e = 0;
    if (phase == 1 && AnswerOfDialog(r) == DialogAnswer::Ok && changed)
        e = CallCommandHandler(context, kCmdApplyStyles, 1, record);
    // For automation in the edit-only phase, just Cancel counts as nothing done, and OK without a
    // change does not. Otherwise either counts, unless Apply succeeded earlier: Apply followed by
    // Cancel is still a completed action.
    const bool cancelled = phase == kPhaseEditOnly && context->source == kSourceAutomation
                               ? AnswerOfDialog(r) == DialogAnswer::Cancel
                               : !run.applied && (AnswerOfDialog(r) == DialogAnswer::Cancel || !changed);
    if (cancelled) context->resultFlags |= kResultNothingDone;
    return e;
}
