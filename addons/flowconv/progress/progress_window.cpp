/*
 * Shows how far a conversion has come in a modeless dialog, and asks for conversion options in
 * modal ones. SetFile, SetStep and Report update the dialog and then pump the thread's messages; a
 * press of Cancel reaches Procedure during that pumping and is stored in cancel_, which the pump
 * returns, so the converting code learns of it from these results. Without a window the calls
 * still pump but show nothing. The option dialogs share one procedure, which fills a record on the
 * stack of the function that opened the dialog.
 */
#include "addons/flowconv/progress/progress_window.h"

#include <cstdio>
#include <string>

#include "addons/flowconv/conversion_driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/metrics.h"
#include "platform/user/system/win_help.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"

namespace {
constexpr UINT kCaptionString = 57344;
constexpr UINT kFileLineString = 208;
constexpr const char* kHelpFile = "plxcnv.hlp";

void SetCaption(HWND dialog) { SetWindowTextA(dialog, ConverterString(kCaptionString).c_str()); }

void CentreOnScreen(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // On a 1920 by 1080 screen a window of 300 by 100 is placed at 810, 490.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

INT_PTR ProgressWindow::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object is found through the window's user data, which is null until WM_INITDIALOG stores
    // it and again once Destroy has cleared it; the other cases therefore test self.
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            self = reinterpret_cast<ProgressWindow*>(lParam);
            SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
            // Cleared on opening and not in Destroy, so a cancel can still be read after the
            // window is gone but does not carry over to the next one.
            self->cancel_ = 0;
            CentreOnScreen(dialog);
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetCaption(dialog);
            // The bar's rectangle is turned from screen into client coordinates, which DrawBar's
            // device context uses. Without the control it stays empty and DrawBar paints nothing.
            self->bar_ = RECT{};
            if (HWND bar = GetDlgItem(dialog, kProgressBar)) {
                GetWindowRect(bar, &self->bar_);
                POINT corners[2] = {{self->bar_.left, self->bar_.top}, {self->bar_.right, self->bar_.bottom}};
                MapWindowPoints(0, dialog, corners, 2);
                self->bar_ = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (self && LOWORD(wParam) == IDCANCEL) {
                // Cancel only records the state and leaves the window open; stopping the work is
                // up to the caller that gets this value back.
                self->cancel_ = kProgressCancelled;
                SetDlgItemTextA(dialog, kProgressStepLine, "Cancel");
                return TRUE;
            }
            return FALSE;
        case WM_PAINT:
            // The bar is drawn again over what the dialog painted.
            if (self && self->percent_ >= 0) {
                DefDlgProcA(dialog, message, wParam, lParam);
                self->DrawBar(self->percent_);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

bool ProgressWindow::Create(HWND owner) {
    Destroy();
    // No real percent is -1, so a first report of 0 counts as a change and is drawn.
    percent_ = -1;
    draws_ = 0;
    window_ = CreateDialogParamA(ConverterApp().module, MAKEINTRESOURCEA(kProgressDialogId), owner, &Procedure,
                                 reinterpret_cast<LPARAM>(this));
    if (!window_) return false;
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    return true;
}

void ProgressWindow::Destroy() {
    if (window_) {
        // The pointer is cleared first, so messages sent while the window is being destroyed no
        // longer reach this object.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    window_ = 0;
}

int ProgressWindow::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessageA has taken the quit out of the queue, so it is posted again with its
            // exit code for the outer loop. Leaving the loop at once matters: otherwise it would
            // fetch its own quit forever.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The window is checked for each message, since one dispatched earlier may have closed it.
        // IsDialogMessageA also handles the dialog's keys, such as Esc for Cancel.
        if (window_ && IsWindow(window_) && IsDialogMessageA(window_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return cancel_;
}

int ProgressWindow::SetFile(const char* path) {
    if (window_) {
        char line[1024];
        std::snprintf(line, sizeof line, ConverterString(kFileLineString).c_str(), path ? path : "");
        SetDlgItemTextA(window_, kProgressFileLine, line);
    }
    return Pump();
}

int ProgressWindow::SetStep(const char* text) {
    if (window_) SetDlgItemTextA(window_, kProgressStepLine, text ? text : "");
    return Pump();
}

int ProgressWindow::Report(long position, long maximum, int low, int high) {
    // Multiplied in 64 bits and before dividing: position 30000000 in a range of 0 to 100 makes
    // 3000000000, too large for a 32-bit long, and dividing first would lose the fraction.
    const long long percent =
        maximum == 0 ? 0 : low + static_cast<long long>(high - low) * position / maximum;
    if (percent != percent_ && percent >= 0 && percent <= 0x7FFFFFFF) {
        percent_ = static_cast<int>(percent);
        DrawBar(percent_);
    }
    return Pump();
}

void ProgressWindow::DrawBar(int percent) {
    // Counted before the checks, so the count covers calls that paint nothing, for instance
    // without a window.
    ++draws_;
    if (!window_ || bar_.right <= bar_.left || bar_.bottom <= bar_.top) return;
    HDC dc = GetDC(window_);
    if (!dc) return;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d%%", percent);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, n, &extent);
    const int x = bar_.left + (bar_.right - bar_.left - extent.cx) / 2;
    const int y = bar_.top + (bar_.bottom - bar_.top - extent.cy) / 2;
    RECT frame{bar_.left - 1, bar_.top - 1, bar_.right + 1, bar_.bottom + 1};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &frame, black);
    DeleteObject(black);
    const int clamped = percent > 100 ? 100 : percent;
    // A bar from 10 to 210 at 30 percent splits at 70. Above 100 the fill stops at the right edge,
    // while the text shows the percent as reported.
    const int split = bar_.left + static_cast<int>((bar_.right - bar_.left) * static_cast<long long>(clamped) / 100);
    RECT done{bar_.left, bar_.top, split, bar_.bottom};
    RECT rest{split, bar_.top, bar_.right, bar_.bottom};
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 255, 255));
    // The same text is drawn twice at the same place, each time clipped to one part of the bar, so
    // a digit across the split is white on the blue side and black on the white side.
    ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &done, text, static_cast<UINT>(n), nullptr);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &rest, text, static_cast<UINT>(n), nullptr);
    ReleaseDC(window_, dc);
}

namespace {

struct OptionsRun {
    AbcOptions* abc = nullptr;  // null for the CorelFLOW dialog
    int choice = 0;
    UINT helpTopic = 0;
};

INT_PTR OptionsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<OptionsRun*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG:
            run = reinterpret_cast<OptionsRun*>(lParam);
            SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
            SetCaption(dialog);
            // The dialog opens with shapes chosen, and for ABC with the numbers box checked,
            // whatever the caller's record holds.
            CheckRadioButton(dialog, kOptionShapes, kOptionImages, kOptionShapes);
            if (run->abc) CheckDlgButton(dialog, kOptionRetainNumbers, BST_CHECKED);
            return TRUE;
        case WM_COMMAND:
            if (!run) return FALSE;
            switch (LOWORD(wParam)) {
                case IDOK:
                    run->choice = IsDlgButtonChecked(dialog, kOptionShapes) == BST_CHECKED ? 0 : 1;
                    if (run->abc) {
                        // The two count in opposite ways: choice 0 is stored as shapes 1, and
                        // choice 1 as shapes 0. The record is written only here, under OK.
                        run->abc->shapes = run->choice == 0 ? 1 : 0;
                        run->abc->retainNumbers = IsDlgButtonChecked(dialog, kOptionRetainNumbers) == BST_CHECKED ? 1 : 0;
                    }
                    EndDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case kOptionHelp:
                    WinHelpA(dialog, kHelpFile, HELP_CONTEXT, run->helpTopic);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

int RunAbcOptions(AbcOptions* options, HWND owner) {
    if (!options) return kFlowCancelled;
    OptionsRun run{options, 0, 102};
    const INT_PTR answer = DialogBoxParamA(ConverterApp().module, MAKEINTRESOURCEA(kAbcOptionsDialogId), owner,
                                           &OptionsProcedure, reinterpret_cast<LPARAM>(&run));
    // Any answer other than IDOK, including a dialog that could not be opened, counts as
    // cancelled.
    return answer == IDOK ? kFlowOk : kFlowCancelled;
}

bool RunCflOptions(HWND owner, int* choice) {
    // The null record keeps the shared procedure away from the numbers box; the choice comes back
    // through run alone.
    OptionsRun run{nullptr, 0, 103};
    const INT_PTR answer = DialogBoxParamA(ConverterApp().module, MAKEINTRESOURCEA(kCflOptionsDialogId), owner,
                                           &OptionsProcedure, reinterpret_cast<LPARAM>(&run));
    if (answer != IDOK) return false;
    if (choice) *choice = run.choice;
    return true;
}
