/*
 * Edits the snap and glue switches and four strengths directly in a SnapGlueParams record. Each
 * strength has a scroll bar and an edit field that are kept in step, but the bar covers 1 to 30
 * while the edit takes larger numbers. The launcher ties the dialog procedure to command 1352,
 * which takes the record.
 */
#include "dialogs/view/snap_glue_dialog.h"

#include <algorithm>

#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"

namespace {

// The box of each flag; 0 for the one the dialog leaves.
constexpr int kFlagBoxes[14] = {20, 10, 11, 12, 13, 14, 15, 16, 0, 21, 30, 31, 32, 33};
constexpr int kFirstBar = 40;  // bars 40, 42, 44, 46 with their edits one above

// Strength 3 gives bar 40 + 2 * 3 = 46 and edit 47.
int BarOf(int strength) { return kFirstBar + 2 * strength; }
int EditOf(int strength) { return BarOf(strength) + 1; }

// Clamps only the thumb: a strength of 45 shows at 30 while the record keeps 45.
void SetThumb(HWND dialog, int strength, int value) {
    SendDlgItemMessageA(dialog, BarOf(strength), SBM_SETPOS, static_cast<WPARAM>(std::clamp(value, kLeastStrength, kMostStrength)), TRUE);
}

// The edit's text as the strength: any whole number (0 for none), the
// thumb within its range.
void ReadStrengthEdit(HWND dialog, SnapGlueParams* r, int strength) {
    BOOL number = FALSE;
    // Read as unsigned, so empty text, letters or a minus sign leave number FALSE; the strength
    // becomes 0 and the thumb stays put. A typed 70000 is stored as 65535.
    const UINT value = GetDlgItemInt(dialog, EditOf(strength), &number, FALSE);
    r->strengths[strength] = number ? static_cast<WORD>(std::min<UINT>(value, 0xFFFF)) : 0;
    if (number) SetThumb(dialog, strength, static_cast<int>(std::min<UINT>(value, 0xFFFF)));
}

void InitSnapGlueDialog(HWND dialog, SnapGlueParams* r) {
    for (int i = 0; i < 14; ++i)
        if (kFlagBoxes[i]) CheckDlgButton(dialog, kFlagBoxes[i], r->flags[i] ? BST_CHECKED : BST_UNCHECKED);
    for (int s = 0; s < 4; ++s) {
        // The range goes in before the position, because a scroll bar holds its position within
        // the current range.
        SendDlgItemMessageA(dialog, BarOf(s), SBM_SETRANGE, kLeastStrength, kMostStrength);
        SetThumb(dialog, s, r->strengths[s]);
        SetDlgItemInt(dialog, EditOf(s), r->strengths[s], FALSE);
    }
}

}  // namespace

// Steps check only the end they move towards: from 45, typed past the bar, a line up gives 44 and
// a line down gives 30. A page is 5, so 24 goes to 29 and 25 to 30. The thumb position is returned
// as given.
int ScrollStrength(int value, WORD code, int thumb) {
    switch (code) {
    case SB_LINEUP: return std::max(kLeastStrength, value - 1);
    case SB_LINEDOWN: return std::min(kMostStrength, value + 1);
    case SB_PAGEUP: return value <= 5 ? kLeastStrength : value - 5;
    case SB_PAGEDOWN: return value >= 25 ? kMostStrength : value + 5;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return thumb;
    case SB_TOP: return kLeastStrength;
    case SB_BOTTOM: return kMostStrength;
    default: return value;
    }
}

INT_PTR SnapGlueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<SnapGlueParams*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        InitSnapGlueDialog(dialog, r);
        return TRUE;
    }
    if (message == WM_HSCROLL) {
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        const int s = (id - kFirstBar) / 2;
        // Only even offsets below 8 are bars: 46 gives strength 3, while 41 is an edit and 48 is
        // past the last bar.
        if (id < kFirstBar || (id - kFirstBar) % 2 || s >= 4) return 0;
        const WORD code = LOWORD(wParam);
        if (code == SB_ENDSCROLL) return TRUE;
        const int value = ScrollStrength(r->strengths[s], code, static_cast<SHORT>(HIWORD(wParam)));
        r->strengths[s] = static_cast<WORD>(value);
        SetThumb(dialog, s, value);
        SetDlgItemInt(dialog, EditOf(s), static_cast<UINT>(value), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int i = 0; i < 14; ++i) {
        // Flag 8 has no box. Its 0 entry is skipped so that a command with id 0 cannot toggle it.
        if (!kFlagBoxes[i] || kFlagBoxes[i] != id) continue;
        if (code != BN_CLICKED) return 0;
        r->flags[i] = r->flags[i] ? 0 : 1;
        CheckDlgButton(dialog, id, r->flags[i] ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    for (int s = 0; s < 4; ++s) {
        if (id != EditOf(s)) continue;
        // SetDlgItemInt raises EN_CHANGE too. The focus test keeps a value written by a bar or at
        // the start from being read back as typing.
        if (code == EN_KILLFOCUS || (code == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id))) ReadStrengthEdit(dialog, r, s);
        return TRUE;
    }
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
    }
    return 0;
}

WORD SnapGlueDialogCommand(ActionContext* context, void* parameter) {
    return LaunchDialogCommand(context, parameter,
                               {kCmdSnapGlueDialog, SnapGlueDialogProc, kCmdApplySnapGlue, sizeof(SnapGlueParams)});
}
