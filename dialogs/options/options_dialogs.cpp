/*
 * Runs the Options dialog, and the File Paths dialog it opens, on a record of settings that
 * another command loads and applies. RunOptionsDialog calls that command in kPhaseOperand to fill
 * a local record, lets the dialog edit it, and calls the command again in kPhaseDo to apply it.
 * Both dialog procedures work on the same record through a pointer, changing some fields as the
 * user acts and reading the others on OK. The folder lists are string blocks in the application's
 * pool, named in the record by id, so a cancelled run has to delete them as well.
 */
#include "dialogs/options/options_dialogs.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/store/string_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/unit_lists.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/messages.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_mode.h"
#include "ui/program_cursors.h"

namespace {

constexpr int kPageUnits = 10, kTextUnits = 11, kAngleUnits = 12, kPromptBox = 21, kUserName = 24;
// Each edit's id is its scroll bar's id plus one (40 and 41, 42 and 43). ShowTolerance and
// ReadToleranceEdit count on this to get from one to the other.
constexpr int kPrecisionBar = 40, kPrecisionEdit = 41, kSmoothingBar = 42, kSmoothingEdit = 43;
constexpr int kFilePathsButton = 3, kSpellingButton = 4;
constexpr WORD kMostTolerance = 10;

// The File Paths edits in the record's order of folders: drawings,
// templates, stencils, filters, help, add-ons, start-up.
constexpr int kFolderEdits[kOptionFolderCount] = {12, 10, 16, 14, 11, 13, 15};
// The same control as kFolderEdits[0]; the two have to change together.
constexpr int kDrawingsEdit = 12;

const OptionsDialogServices* g_services = nullptr;

// WM_INITDIALOG brings the record in lParam, as given to RunDialog; other messages take it from
// the dialog's data. Both procedures ignore a message for which this is null.
OptionsRecord* RecordOf(HWND dialog, UINT message, LPARAM lParam) {
    return reinterpret_cast<OptionsRecord*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
}

// Any id other than the precision pair gives the curve tolerance, so callers must pass one of the
// four tolerance controls.
WORD* ToleranceOf(OptionsRecord* r, int control) {
    return control == kPrecisionBar || control == kPrecisionEdit ? &r->lineTolerance : &r->curveTolerance;
}

void ShowTolerance(HWND dialog, int bar, WORD value) {
    SendDlgItemMessageA(dialog, bar, SBM_SETPOS, value, TRUE);
    // Setting the text makes the edit send EN_CHANGE. OptionsDialogProc acts on that only when the
    // edit has the focus, so a scroll is not read back as typing.
    SetDlgItemInt(dialog, bar + 1, value, FALSE);
}

// The unit code of the list's selection, or the one the record had.
WORD ChosenUnit(HWND dialog, int list, const UnitListEntry* table, int count, WORD had) {
    const LRESULT at = SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, and the record then keeps its unit.
    return at >= 0 && at < count ? table[at].unit : had;
}

void InitOptions(HWND dialog, OptionsRecord* r) {
    // One character less than the field, which leaves room for the terminator.
    SendDlgItemMessageA(dialog, kUserName, EM_LIMITTEXT, sizeof r->userName - 1, 0);
    // One byte longer than the field and zeroed, so that a name filling the whole field is still
    // terminated.
    char name[sizeof r->userName + 1] = {};
    std::memcpy(name, r->userName, sizeof r->userName);
    SetDlgItemTextA(dialog, kUserName, name);
    CheckDlgButton(dialog, kPromptBox, r->summaryPrompt ? BST_CHECKED : BST_UNCHECKED);
    for (int bar : {kPrecisionBar, kSmoothingBar}) {
        SendDlgItemMessageA(dialog, bar, SBM_SETRANGE, 0, kMostTolerance);
        ShowTolerance(dialog, bar, *ToleranceOf(r, bar));
    }
    FillUnitCombo(dialog, GetDlgItem(dialog, kPageUnits), kLengthUnitList, std::size(kLengthUnitList),
                  static_cast<BYTE>(r->pageUnit));
    FillUnitCombo(dialog, GetDlgItem(dialog, kTextUnits), kLengthUnitList, std::size(kLengthUnitList),
                  static_cast<BYTE>(r->textUnit));
    FillUnitCombo(dialog, GetDlgItem(dialog, kAngleUnits), kAngleUnitList, std::size(kAngleUnitList),
                  static_cast<BYTE>(r->angleUnit));
}

// The edit's text as an unsigned number into the field; the thumb follows
// a number, at most to its end.
void ReadToleranceEdit(HWND dialog, OptionsRecord* r, int edit) {
    BOOL number = FALSE;
    const UINT value = GetDlgItemInt(dialog, edit, &number, FALSE);
    *ToleranceOf(r, edit) = static_cast<WORD>(number ? value : 0);
    // The bar is the edit's id less one. The limit keeps the thumb in range: a typed 25 puts it at
    // 10. Text that is no number leaves the thumb where it was.
    if (number) SendDlgItemMessageA(dialog, edit - 1, SBM_SETPOS, std::min<UINT>(value, kMostTolerance), TRUE);
}

// Takes over the fields that are not kept current while the dialog runs. The tolerances are
// missing here because scrolling and typing have already written them to the record.
void ReadOptions(HWND dialog, OptionsRecord* r) {
    r->pageUnit = ChosenUnit(dialog, kPageUnits, kLengthUnitList, std::size(kLengthUnitList), r->pageUnit);
    r->textUnit = ChosenUnit(dialog, kTextUnits, kLengthUnitList, std::size(kLengthUnitList), r->textUnit);
    r->angleUnit = ChosenUnit(dialog, kAngleUnits, kAngleUnitList, std::size(kAngleUnitList), r->angleUnit);
    // Cleared first because a shorter name would otherwise leave the tail of the old one behind
    // its terminator.
    std::memset(r->userName, 0, sizeof r->userName);
    GetDlgItemTextA(dialog, kUserName, r->userName, sizeof r->userName);
    r->summaryPrompt = IsDlgButtonChecked(dialog, kPromptBox) == BST_CHECKED ? 1 : 0;
}

std::string EditText(HWND dialog, int id) {
    const LRESULT n = SendDlgItemMessageA(dialog, id, WM_GETTEXTLENGTH, 0, 0);
    // One more than the text length, for the terminator; an empty edit still gives a buffer of one
    // byte.
    std::string s(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
    GetDlgItemTextA(dialog, id, s.data(), static_cast<int>(s.size()));
    // Cuts the string at the terminator, since the reported length can be larger than the text
    // that was copied.
    s.resize(std::strlen(s.c_str()));
    return s;
}

// The text into the block of the id, made in the application's pool when
// there is none.
void StoreFolderList(WORD* id, const std::string& text) {
    BlockRef* b = nullptr;
    // Reusing the block keeps the id in the record unchanged. With no id, or a block that cannot
    // be opened, a new block is made and its id replaces the old value.
    if (*id != kNoStringBlock && OpenStringBlock(&b, AppStoreOwner(), *id)) {
        SetStringText(&b, text.c_str());
    } else if (NewString(&b, AppStoreOwner(), text.c_str()) && b) {
        *id = GetBlockId(b);
    }
    // Closes the reference that either branch opened; it is still null if no block could be had.
    if (b) ReleaseStringBlock(&b, false);
}

void FreeFolderBlocks(OptionsRecord* r) {
    for (WORD& id : r->folders) {
        if (id != kNoStringBlock) DeleteStringById(AppStoreOwner(), id);
        // Resetting the id makes a second call harmless, as the block is not deleted twice.
        id = kNoStringBlock;
    }
}

// The Options command keeps its record in the action's parameter block: it
// runs on the action's block when that has the record's size (so that what
// it leaves to undo with stays with the action), else on a block of its
// own for the call; the record and the block are copied both ways.
WORD CallCommandWithRecord(ActionContext* context, WORD command, WORD phase, OptionsRecord* record) {
    ActionBlock own;
    ActionBlock* block = context->parameterRecord;
    // The operand phase always gets a block of its own, so loading the current settings does not
    // overwrite what the action has stored.
    const bool ownBlock = phase == kPhaseOperand || !block || block->data.size() != sizeof *record;
    if (ownBlock) {
        own.type = kParameterBlockType;
        block = &own;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    // The record may already be the block's own data, and a vector must not be assigned from its
    // own range.
    if (block->data.data() != bytes) block->data.assign(bytes, bytes + sizeof *record);
    ActionBlock* savedParameter = context->parameterRecord;
    ActionBlock* savedResult = context->resultRecord;
    context->parameterRecord = block;
    // A temporary block also serves as the result record. When the action's block is used, the
    // result record is null during the call.
    context->resultRecord = ownBlock ? block : nullptr;
    const WORD e = CallCommandHandler(context, command, phase, block->data.data());
    // Put back before returning, since the context must not keep a pointer to `own`, which ends
    // with this call.
    context->parameterRecord = savedParameter;
    context->resultRecord = savedResult;
    // The handler can have resized the block; one that has become too small is not copied back.
    if (block->data.size() >= sizeof *record) std::memcpy(record, block->data.data(), sizeof *record);
    return e;
}

}  // namespace

void RegisterOptionsDialogServices(const OptionsDialogServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(OptionsDialogServices, g_services);

// Gives the new position for a scroll code within 0 to kMostTolerance: lines move by 1, pages by
// 2. An unknown code leaves the value as it is.
WORD ScrolledTolerance(WORD value, WORD code, int thumb) {
    switch (code) {
    case SB_LINEUP: return value > 0 ? value - 1 : 0;
    case SB_LINEDOWN: return std::min<WORD>(value + 1, kMostTolerance);
    // The test comes before the subtraction because 1 - 2 would wrap to 65535 in a WORD. From 3
    // the result is 1, from 2 it is 0.
    case SB_PAGEUP: return value > 2 ? value - 2 : 0;
    // From 7 the result is 9; from 8 or 9 it is 10, the end of the range.
    case SB_PAGEDOWN: return value >= kMostTolerance - 2 ? kMostTolerance : value + 2;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return static_cast<WORD>(std::clamp<int>(thumb, 0, kMostTolerance));
    case SB_TOP: return 0;
    case SB_BOTTOM: return kMostTolerance;
    default: return value;
    }
}

// Edits the record in place, so a change made before a cancel is already in it. RunOptionsDialog
// therefore passes a local copy and drops that on a cancel.
INT_PTR OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    OptionsRecord* r = RecordOf(dialog, message, lParam);
    if (!r) return 0;
    switch (message) {
    case WM_INITDIALOG: InitOptions(dialog, r); return TRUE;
    case WM_HSCROLL: {
        const int bar = GetDlgCtrlID(static_cast<HWND>(lParam));
        if (bar != kPrecisionBar && bar != kSmoothingBar) return 0;
        WORD* field = ToleranceOf(r, bar);
        const WORD code = LOWORD(wParam);
        // Marks the end of a scroll and brings no new position, so there is nothing to store.
        if (code == SB_ENDSCROLL) return TRUE;
        *field = ScrolledTolerance(*field, code, static_cast<SHORT>(HIWORD(wParam)));
        ShowTolerance(dialog, bar, *field);
        return TRUE;
    }
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kPromptBox:
        if (code != BN_CLICKED) return 0;
        // The record is toggled and the box is then drawn from it, which keeps the two in
        // agreement.
        r->summaryPrompt = r->summaryPrompt ? 0 : 1;
        CheckDlgButton(dialog, kPromptBox, r->summaryPrompt ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case kPrecisionEdit:
    case kSmoothingEdit:
        // Typing is followed at once, but only while the edit has the focus, which leaves out
        // changes made by the program. Losing the focus reads the edit once more in either case.
        if (code == EN_KILLFOCUS ||
            (code == EN_CHANGE && GetFocus() == static_cast<HWND>(lParam)))
            ReadToleranceEdit(dialog, r, id);
        return TRUE;
    case kFilePathsButton:
        if (code != BN_CLICKED) return 0;
        // The answer is not needed, because on OK the File Paths dialog has written the new block
        // ids into this same record.
        RunFilePathsDialog(dialog, r);
        SetFocus(GetDlgItem(dialog, IDOK));
        return TRUE;
    case kSpellingButton:
        if (code != BN_CLICKED) return 0;
        if (g_services && g_services->RunSpellingOptions) g_services->RunSpellingOptions(dialog);
        SetFocus(GetDlgItem(dialog, IDOK));
        return TRUE;
    case IDOK:
        ReadOptions(dialog, r);
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

INT_PTR FilePathsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    OptionsRecord* r = RecordOf(dialog, message, lParam);
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < kOptionFolderCount; ++i)
            SetDlgItemTextA(dialog, kFolderEdits[i], (r->folders[i] == kNoStringBlock ? std::string() : StringBlockText(AppStoreOwner(), r->folders[i])).c_str());
        // A dialog procedure that sets the focus itself has to return FALSE, or the dialog manager
        // moves it to its default control.
        SetFocus(GetDlgItem(dialog, kDrawingsEdit));
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    switch (id) {
    case kDrawingsEdit:
        // The focus test tells typing from the text set at the start, so merely opening the dialog
        // does not raise the flag.
        if (HIWORD(wParam) == EN_CHANGE && GetFocus() == static_cast<HWND>(lParam)) r->resolveDrawingsFolders = 1;
        return TRUE;
    case IDOK:
        // Empty edits are stored as well, so a folder without a block gets one with empty text.
        for (int i = 0; i < kOptionFolderCount; ++i) StoreFolderList(&r->folders[i], EditText(dialog, kFolderEdits[i]));
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

// Restores the help context and the cursor that were in force when the dialog was opened, since
// control goes back to the Options dialog.
INT_PTR RunFilePathsDialog(HWND owner, OptionsRecord* record) {
    const DWORD help = SetHelpContext(kFilePathsLayout);
    HCURSOR cursor = GetCursor();
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kFilePathsLayout), owner,
                                FilePathsDialogProc, reinterpret_cast<LPARAM>(record));
    SetCursor(cursor);
    SetProgramCursor(kCursorArrow);
    SetHelpContext(help);
    return r;
}

// Returns 0 for success and for a cancel alike; the caller tells them apart by kResultNothingDone
// in the context's result flags.
WORD RunOptionsDialog(ActionContext* context, WORD apply, OptionsRecord* record) {
    if (!context || !record) return 0;
    const WORD phase = context->phase;
    // A repeat applies the caller's record as it stands, without loading settings or showing the
    // dialog.
    if (context->source == kSourceRepeat && phase == kPhaseDo)
        return CallCommandWithRecord(context, apply, kPhaseDo, record);
    // The dialog edits this copy, so a cancel, a failed load or a dialog that cannot be shown
    // leaves the caller's record untouched.
    OptionsRecord local{};
    local.size = sizeof local;
    // Zeroed ids would count as real blocks, and FreeFolderBlocks would try to delete them if the
    // load failed before filling them in.
    std::fill(std::begin(local.folders), std::end(local.folders), kNoStringBlock);
    if (WORD e = CallCommandWithRecord(context, apply, kPhaseOperand, &local)) {
        FreeFolderBlocks(&local);
        return e;
    }
    // The operand call gets the same context, so the phase is put back in case the handler changed
    // it.
    context->phase = phase;
    // The command's id doubles as the id of the dialog template.
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(context->commandId), App().frameWindow,
                                OptionsDialogProc, reinterpret_cast<LPARAM>(&local));
    if (AnswerOfDialog(r) != DialogAnswer::Ok) {
        // Covers both the cancel and the failure: no one takes over the blocks named by the local
        // record, so they are deleted here.
        FreeFolderBlocks(&local);
        if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // The operand call copied a whole record back over this one, so the size is set again.
    local.size = sizeof local;
    if (phase == kPhaseDo) {
        // Applying takes the blocks; the record comes back naming what it
        // kept to undo with.
        if (WORD e = CallCommandWithRecord(context, apply, kPhaseDo, &local)) return e;
    }
    // In phase 8 the blocks go to the caller with the record.
    *record = local;
    return 0;
}

WORD OptionsDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    if (phase != kPhaseDo && phase != kPhaseEditOnly) return CallCommandHandler(context, kCmdApplyOptions, 0, parameter);
    // Receives the result when the caller passes no record, since RunOptionsDialog does nothing
    // without one.
    OptionsRecord own{};
    own.size = sizeof own;
    auto* record = parameter ? static_cast<OptionsRecord*>(parameter) : &own;
    return RunOptionsDialog(context, kCmdApplyOptions, record);
}
