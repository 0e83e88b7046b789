/*
 * Runs two dialogs made of owner-drawn picture buttons and passes the resulting record on to the
 * command that changes the shapes. Both commands go through RunPictureDialog, which has the record
 * filled in, shows the dialog on it and then applies it. The dialog procedures write each choice
 * straight into the record when a button is clicked or takes the focus, not when OK is pressed.
 * Drawing reads the record back to decide which button looks pressed, so a change has to repaint
 * both the old and the new button.
 */
#include "dialogs/shapes/align_distribute_dialogs.h"

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "model/commands/distribute_shapes.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/looks.h"
#include "ui/program_art.h"

namespace {

constexpr int kGuideBox = 13;
// The ids of a row have no gaps, so an id minus the row's first id is the stored choice: button 6
// is upDown 2 and button 12 is leftRight 3.
constexpr int kUpDownFirst = 4, kUpDownLast = 7, kLeftRightFirst = 9, kLeftRightLast = 12;
// Buttons 5 to 12 stand for modes 0 to 7 and take icons 12008 to 12015, directly after the eight
// icons of the align dialog.
constexpr int kDistributeFirst = 5, kDistributeLast = 12;
constexpr WORD kAlignIcons = 12000, kDistributeIcons = 12008;

// The button of a row's choice: the cross first, then the three lines.
int ChosenButton(int first, DWORD choice) { return first + static_cast<int>(choice); }

// Only the pressed button of a row keeps the tab stop, so Tab enters the row at its current
// choice.
void SetTabStop(HWND button, bool on) {
    const LONG style = GetWindowLongA(button, GWL_STYLE);
    SetWindowLongA(button, GWL_STYLE, on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
}

// A guide needs at least one row with a choice other than the cross, so this has to run after
// every change of upDown or leftRight.
void UpdateGuideBox(HWND dialog, const AlignShapesRecord* r) {
    const bool any = r->upDown != 0 || r->leftRight != 0;
    EnableWindow(GetDlgItem(dialog, kGuideBox), any && !r->guidesUnavailable ? TRUE : FALSE);
}

// The focused button of a row becomes its choice (so the arrow keys
// choose); the row's choice after it.
int FollowFocus(HWND dialog, const DRAWITEMSTRUCT* item, int first, int choice) {
    const int id = static_cast<int>(item->CtlID);
    // An item without the focus, or one that is already the choice, changes nothing. Otherwise the
    // old button is invalidated so that it is redrawn raised; the new one is being drawn now. With
    // first 4 and choice 1, focus on button 6 repaints 5 and returns 2.
    if (GetFocus() != item->hwndItem || ChosenButton(first, static_cast<DWORD>(choice)) == id) return choice;
    InvalidateDialogItem(dialog, ChosenButton(first, static_cast<DWORD>(choice)));
    return id - first;
}

}  // namespace

void DisableDialogItems(HWND dialog, int first, int last) {
    // Both ends are included, and ids with no control are skipped, so a range may have gaps.
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, FALSE);
}

void DrawIconButton(const DRAWITEMSTRUCT* item, WORD icon, bool pressed) {
    // Drawing also moves the tab stop, so repainting the old and new buttons is enough to keep it
    // on the pressed one.
    SetTabStop(item->hwndItem, pressed);
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, face);
    DeleteObject(face);
    if (pressed) DrawSunkenBox(dc, &r);
    else DrawRaisedBox(dc, &r);
    if (item->itemState & ODS_FOCUS) {
        RECT focus = r;
        focus.left += 3, focus.top += 3, focus.right -= 3, focus.bottom -= 3;
        DrawFocusRect(dc, &focus);
    }
    // Without an icon the button still shows its frame and focus.
    if (HICON picture = LoadProgramIcon(icon)) {
        const int offset = pressed ? 1 : 0;
        // Centres a 32-pixel icon and moves it one pixel right and down when pressed: on a button
        // from 0 to 40 it lands at 4, or at 5 when pressed.
        DrawIcon(dc, (r.left + r.right - 32) / 2 + offset, (r.top + r.bottom - 32) / 2 + offset, picture);
    }
}

INT_PTR AlignShapesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<AlignShapesRecord*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    // Some messages, such as WM_SETFONT, reach a dialog before WM_INITDIALOG, when there is no
    // record yet.
    if (!r) return 0;
    switch (message) {
    case WM_INITDIALOG:
        // The range begins one id before the row's first button, so item 3 is disabled along with
        // buttons 4 to 7, and item 8 below along with 9 to 12.
        if (!r->upDownAllowed) DisableDialogItems(dialog, 3, 7);
        if (!r->leftRightAllowed) DisableDialogItems(dialog, 8, 12);
        CheckDlgButton(dialog, kGuideBox, r->guide ? BST_CHECKED : BST_UNCHECKED);
        UpdateGuideBox(dialog, r);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(item->CtlID);
        const bool upDown = id >= kUpDownFirst && id <= kUpDownLast;
        if (!upDown && (id < kLeftRightFirst || id > kLeftRightLast)) return 0;
        const int first = upDown ? kUpDownFirst : kLeftRightFirst;
        const int before = static_cast<int>(upDown ? r->upDown : r->leftRight);
        const int choice = FollowFocus(dialog, item, first, before);
        // Arrow keys move the focus without a click, so a new choice can first show up while
        // drawing. The guide box has to follow it here as well.
        if (choice != before) {
            if (upDown) r->upDown = static_cast<DWORD>(choice);
            else r->leftRight = static_cast<DWORD>(choice);
            UpdateGuideBox(dialog, r);
        }
        // 4 and 9 are the crosses (12000, 12004), then the lines of each row.
        const WORD icon = static_cast<WORD>(kAlignIcons + (upDown ? 0 : 4) + (id - first));
        DrawIconButton(item, icon, first + choice == id);
        return TRUE;
    }
    case WM_COMMAND: {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        const int id = LOWORD(wParam);
        if (id >= kUpDownFirst && id <= kUpDownLast) {
            // The old button's id is worked out from the record, so it must be invalidated before
            // the new choice is stored.
            InvalidateDialogItem(dialog, ChosenButton(kUpDownFirst, r->upDown));
            r->upDown = static_cast<DWORD>(id - kUpDownFirst);
            InvalidateDialogItem(dialog, id);
            UpdateGuideBox(dialog, r);
            return TRUE;
        }
        if (id >= kLeftRightFirst && id <= kLeftRightLast) {
            InvalidateDialogItem(dialog, ChosenButton(kLeftRightFirst, r->leftRight));
            r->leftRight = static_cast<DWORD>(id - kLeftRightFirst);
            InvalidateDialogItem(dialog, id);
            UpdateGuideBox(dialog, r);
            return TRUE;
        }
        if (id == kGuideBox) {
            // The record holds the setting and the box is then set from it, so the two cannot
            // drift apart.
            r->guide = r->guide ? 0 : 1;
            CheckDlgButton(dialog, kGuideBox, r->guide ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        }
        if (id == IDOK) {
            // Nothing chosen: nothing to do.
            EndDialog(dialog, r->upDown == 0 && r->leftRight == 0 ? 0 : 1);
            return TRUE;
        }
        return 0;
    }
    default: return 0;
    }
}

INT_PTR DistributeShapesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<DistributeParams*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!r) return 0;
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, kGuideBox, r->createGuides ? BST_CHECKED : BST_UNCHECKED);
        if (!App().guidesShown) EnableWindow(GetDlgItem(dialog, kGuideBox), FALSE);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int id = static_cast<int>(item->CtlID);
        if (id < kDistributeFirst || id > kDistributeLast) return 0;
        // The mode stays as it was unless the item being drawn has the focus.
        r->mode = static_cast<WORD>(FollowFocus(dialog, item, kDistributeFirst, r->mode));
        DrawIconButton(item, static_cast<WORD>(kDistributeIcons + (id - kDistributeFirst)),
                       ChosenButton(kDistributeFirst, r->mode) == id);
        return TRUE;
    }
    case WM_COMMAND: {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        const int id = LOWORD(wParam);
        if (id >= kDistributeFirst && id <= kDistributeLast) {
            InvalidateDialogItem(dialog, ChosenButton(kDistributeFirst, r->mode));
            r->mode = static_cast<WORD>(id - kDistributeFirst);
            InvalidateDialogItem(dialog, id);
            return TRUE;
        }
        if (id == kGuideBox) {
            r->createGuides = r->createGuides ? 0 : 1;
            CheckDlgButton(dialog, kGuideBox, r->createGuides ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        }
        return 0;
    }
    default: return 0;
    }
}

namespace {

template <class Record>
WORD RunPictureDialog(ActionContext* context, void* parameter, WORD layout, DLGPROC proc, WORD command) {
    if (!context) return 0;
    const WORD phase = context->phase;
    // Phases other than 1 and kPhaseEditOnly need no dialog and go straight to the command. A
    // repeat in phase 1 does too, reusing the record it is given.
    if (phase != 1 && phase != kPhaseEditOnly) return CallCommandHandler(context, command, 0, parameter);
    if (phase == 1 && context->source == kSourceRepeat) return CallCommandHandler(context, command, 1, parameter);
    Record own{};
    own.size = sizeof own;
    auto* record = parameter ? static_cast<Record*>(parameter) : &own;
    if (phase == 1) {
        // Only phase 1 asks the command to fill the record. In kPhaseEditOnly the dialog shows the
        // caller's values as they are.
        if (WORD e = CallCommandHandler(context, command, 7, record)) return e;
        // The fill runs as phase 7, so the saved phase is put back before the dialog and the final
        // call.
        context->phase = phase;
    }
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layout), App().frameWindow, proc,
                                reinterpret_cast<LPARAM>(record));
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // In kPhaseEditOnly the choices stay in the record and nothing is applied.
    return phase == 1 ? CallCommandHandler(context, command, 1, record) : 0;
}

}  // namespace

// The record type must be the one the dialog procedure casts its lParam to, since the pointer
// passes through RunDialog untyped.
WORD AlignShapesDialogCommand(ActionContext* context, void* parameter) {
    return RunPictureDialog<AlignShapesRecord>(context, parameter, kAlignLayout, AlignShapesDialogProc, kCmdAlignShapes);
}

WORD DistributeShapesDialogCommand(ActionContext* context, void* parameter) {
    return RunPictureDialog<DistributeParams>(context, parameter, kDistributeLayout, DistributeShapesDialogProc,
                                              kCmdDistribute);
}
