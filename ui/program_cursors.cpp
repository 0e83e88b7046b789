/*
 * Maps ids to cursor handles and decides whether a request changes the cursor at once or waits.
 * While g_waitUp is set, requests only replace the application state's savedCursor, which
 * RestoreProgramCursor later shows. The cursors in g_own are loaded on first use; an empty slot is
 * tried again at the next request.
 */
#include "ui/program_cursors.h"

#include "platform/gdi/icons.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/menus/menu_help.h"
#include "ui/program_art.h"

namespace {

constexpr SHORT kLine = 3400;  // trace lines of this file: kLine + n
constexpr WORD kOwnCursorCount = kLastOwnCursor - kFirstProgramCursor + 1;

HCURSOR g_own[kOwnCursorCount] = {};
bool g_waitUp = false;
bool (*g_cursorHold)() = nullptr;

// The system cursors of ids 10050 to 10060, in order.
LPCSTR SystemCursorName(WORD id) {
    // Indexed by id - 10050 without a bounds check, so callers must test the range first; 10057,
    // for example, gives entry 7, IDC_SIZENWSE.
    static const LPCSTR kNames[] = {IDC_ARROW, IDC_IBEAM, IDC_WAIT,    IDC_CROSS,   IDC_UPARROW, IDC_SIZEALL,
                                    IDC_ARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS};
    return kNames[id - kCursorArrow];
}

}  // namespace

HCURSOR ProgramCursor(WORD id) {
    if (id >= kFirstProgramCursor && id <= kLastOwnCursor) {
        HCURSOR& c = g_own[id - kFirstProgramCursor];
        if (!c) {
            HMODULE modules[2];
            ProgramArtModules(modules);
            for (HMODULE m : modules)
                if (m && !c) c = LoadCursorA(m, MAKEINTRESOURCEA(id));
        }
        return c;
    }
    if (id >= kCursorArrow && id <= kLastProgramCursor) return LoadCursorA(0, SystemCursorName(id));
    return 0;
}

void SetProgramCursorHold(bool (*held)()) { g_cursorHold = held; }

ErrorCode SetProgramCursor(WORD id) {
    // The range is tested before the start and hold checks, so a bad id is reported even when the
    // request would be ignored.
    if (id < kFirstProgramCursor || id > kLastProgramCursor) return ReportError(kErrCursorId, nullptr, kLine + 1);
    if (!App().instanceStarted || (g_cursorHold && g_cursorHold())) return 0;
    ApplicationState& a = App();
    if (id == kCursorWait) {
        // Only the first wait request saves the cursor; a second would save the wait cursor
        // itself, and restoring would then leave it up.
        if (!g_waitUp) {
            // Remembered even when no cursor was set yet, so the wait ends.
            a.savedCursor = SetCursor(ProgramCursor(kCursorWait));
            if (!a.savedCursor) a.savedCursor = ProgramCursor(kCursorArrow);
            g_waitUp = true;
        }
        SetStatusMode(kModeWait, 0);
        return 0;
    }
    if (g_waitUp) {
        a.savedCursor = ProgramCursor(id);  // shown when the wait is over
        SetStatusMode(kModeWait, 0);
        return 0;
    }
    SetCursor(ProgramCursor(id));
    return 0;
}

void RestoreProgramCursor() {
    if (!g_waitUp) return;
    ApplicationState& a = App();
    SetCursor(a.savedCursor);
    a.savedCursor = 0;
    g_waitUp = false;
    SetStatusMode(kModeReady, 0);
    EndStatusWait();
}

bool IsWaitCursorUp() { return g_waitUp; }

void ShowWaitCursor() { SetProgramCursor(kCursorWait); }

void ShowStatusReady() {
    // Runs whether or not a wait is up, whereas the restore below does nothing without one.
    EndMenuHelp();
    RestoreProgramCursor();
}

void DestroyProgramCursors() {
    for (HCURSOR& c : g_own)
        if (c) {
            DestroyCursor(c);
            c = 0;
        }
}
