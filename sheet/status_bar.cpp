/*
 * Writes texts into the status bar's panes, keeps the mode text and sends it to the bar, the
 * frame's caption or an in-place container, shows or hides the bar and paints tip windows. Window
 * work goes through the registered service table; the bar's handle lives in rsvd_appcb and is 0
 * while there is no bar. The mode setters store their text first and then call DrawStatusMode,
 * which picks the destination. Message and mode ids are remembered, so one already shown is not
 * loaded or drawn again.
 */
#include "sheet/status_bar.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "platform/kernel/strings.h"

namespace {

const StatusBarServices* g_bar = nullptr;

// Gives 0 while no services are registered, so a caller that returns on a 0 bar may use g_bar
// afterwards. InPlace() reads g_bar unchecked and must come after that test.
HWND Bar() { return g_bar ? rsvd_appcb.StatusBarWindow : 0; }
bool InPlace() { return g_bar->InPlaceSession && g_bar->InPlaceSession(); }

// The texts of the string tables (at most 128 bytes), empty for id 0.
void LoadText(UINT id, char* out, int size) {
    out[0] = 0;
    if (id) LoadResString(0, id, out, size);
}

void SetPane(HWND bar, WORD pane, const char* text) {
    if (!text) text = "";
    WORD id = static_cast<WORD>(kFirstPaneId + pane);
    for (void* item = g_bar->FindFirstBarItem(bar, kPaneItemMask); item;
         item = g_bar->FindNextBarItem(bar, kPaneItemMask, item)) {
        if (g_bar->ItemControlId(item) != id) continue;
        int room = 0;
        char* have = g_bar->ItemText(item, &room);
        if (!have || room <= 0) continue;
        size_t n = std::strlen(text);
        // Cut before comparing, so a long text already shown in its cut form counts as unchanged
        // and is not redrawn: with room 5, "Ready now" matches a stored "Ready".
        if (n > static_cast<size_t>(room)) n = static_cast<size_t>(room);
        if (std::strncmp(have, text, n) == 0 && have[n] == 0) continue;
        std::memcpy(have, text, n);
        have[n] = 0;
        g_bar->InvalidateBarItem(bar, item);
        return;
    }
}

}  // namespace

// Keeps the pointer, not a copy: the table must outlive its registration.
void RegisterStatusBarServices(const StatusBarServices* services) { g_bar = services; }
const StatusBarServices* RegisteredStatusBarServices() { return g_bar; }
PLEXA_SERVICE_TABLE(StatusBarServices, g_bar);

void SetStatusPaneText(WORD pane, const char* text) {
    HWND bar = Bar();
    if (!bar || InPlace()) return;
    SetPane(bar, pane, text);
}

void ShowStatusPrompt(WORD pane, UINT stringId) {
    HWND bar = Bar();
    if (!bar || InPlace()) return;
    char text[128];
    LoadText(stringId, text, sizeof text);
    SetPane(bar, pane, text);
}

// Empties panes 2 to 9; pane 0, where ShowStatusMessage writes, and pane 1 keep their texts.
void ClearStatusPanes() {
    HWND bar = Bar();
    if (!bar || InPlace()) return;
    for (void* item = g_bar->FindFirstBarItem(bar, kPaneItemMask); item;
         item = g_bar->FindNextBarItem(bar, kPaneItemMask, item)) {
        WORD id = g_bar->ItemControlId(item);
        if (id < kFirstPaneId + 2 || id > kFirstPaneId + 9) continue;
        int room = 0;
        char* text = g_bar->ItemText(item, &room);
        if (!text || !text[0]) continue;
        text[0] = 0;
        g_bar->InvalidateBarItem(bar, item);
    }
}

namespace {
UINT g_waitedFor = 0;  // the message "Wait" stands in for while the busy cursor is up
}  // namespace

void ShowStatusMessage(UINT stringId) {
    HWND bar = Bar();
    if (!bar || InPlace()) return;
    if (g_bar->IsBusyCursorUp && g_bar->IsBusyCursorUp()) {
        // The latest message asked for during the wait replaces earlier ones, and EndStatusWait
        // shows it. Wait itself is not stored, or the bar would return to it afterwards.
        if (stringId != kModeWait) g_waitedFor = stringId;
        stringId = kModeWait;
    }
    StatusModeFields* f = g_bar->ModeFieldsOf(bar);
    if (!f || f->messageId == stringId) return;
    f->messageId = static_cast<WORD>(stringId);
    char text[128];
    LoadText(stringId, text, sizeof text);
    SetPane(bar, 0, text);
}

void EndStatusWait() {
    HWND bar = Bar();
    const UINT waited = g_waitedFor ? g_waitedFor : kModeReady;
    // Cleared before ShowStatusMessage runs, because that call stores the id again if the busy
    // cursor is still up.
    g_waitedFor = 0;
    if (!bar || InPlace()) return;
    const StatusModeFields* f = g_bar->ModeFieldsOf(bar);
    if (f && f->messageId == kModeWait) ShowStatusMessage(waited);
}

namespace {

// The mode text goes on the bar itself: not to an in-place container, nor
// to the frame's caption (looks 2 and 3 of a frame that is not minimised).
bool ModeTextOnBar() {
    if (g_bar->InPlaceSession && g_bar->InPlaceSession()) return false;
    const WORD style = rsvd_appcb.ToolbarStyle;
    const HWND frame = g_bar->FrameWindow ? g_bar->FrameWindow() : 0;
    return !((style == 2 || style == 3) && frame && !(g_bar->IsFrameMinimised && g_bar->IsFrameMinimised()));
}

void DrawModeTextOnBar(HWND bar, HDC dc, const char* text) {
    const char kind = rsvd_appcb.PlatformKind;
    const bool leaveEdge = (kind == 'x' || kind == 'n') && !(g_bar->IsFrameMaximised && g_bar->IsFrameMaximised());
    if (g_bar->DrawStatusModeText) g_bar->DrawStatusModeText(bar, dc, text, leaveEdge);
}

}  // namespace

// Sends the stored mode text to one place: the container of an in-place session, else the caption
// for looks 2 and 3 of a frame that is not minimised, else the bar. An empty text is passed on to
// the container, brings back the product caption, or erases the bar.
void DrawStatusMode(HDC dc) {
    HWND bar = Bar();
    if (!bar) return;
    StatusModeFields* f = g_bar->ModeFieldsOf(bar);
    if (!f) return;
    const char* text = f->modeText;
    if (void* session = g_bar->InPlaceSession ? g_bar->InPlaceSession() : nullptr) {
        if (g_bar->SetContainerStatusText) g_bar->SetContainerStatusText(session, text);
        return;
    }
    WORD style = rsvd_appcb.ToolbarStyle;
    HWND frame = g_bar->FrameWindow ? g_bar->FrameWindow() : 0;
    if ((style == 2 || style == 3) && frame && !(g_bar->IsFrameMinimised && g_bar->IsFrameMinimised())) {
        if (text[0]) {
            bool active = g_bar->IsFrameActive && g_bar->IsFrameActive();
            // Windows system colour indexes: 2 and 9 are the active caption and its text, 3 and 19
            // the inactive pair.
            COLORREF background = g_bar->GetSysColor ? g_bar->GetSysColor(active ? 2 : 3) : 0;
            COLORREF colour = g_bar->GetSysColor ? g_bar->GetSysColor(active ? 9 : 19) : 0;
            if (g_bar->DrawWindowCaption) g_bar->DrawWindowCaption(frame, background, colour, text);
        } else if (g_bar->SetProductCaption) {
            g_bar->SetProductCaption(frame);
        }
        return;
    }
    if (!text[0]) {
        if (g_bar->EraseBar) g_bar->EraseBar(bar);
        return;
    }
    DrawModeTextOnBar(bar, dc, text);
}

// Draws with the caller's dc and only what belongs on the bar; unlike DrawStatusMode it erases
// nothing and leaves container and caption alone.
void PaintStatusModeText(HDC dc) {
    HWND bar = Bar();
    if (!bar || !dc) return;
    StatusModeFields* f = g_bar->ModeFieldsOf(bar);
    if (!f || !f->modeText[0] || !ModeTextOnBar()) return;
    DrawModeTextOnBar(bar, dc, f->modeText);
}

void SetStatusMode(UINT stringId, WORD source) {
    HWND bar = Bar();
    if (!bar) return;
    StatusModeFields* f = g_bar->ModeFieldsOf(bar);
    if (!f) return;
    // Sources from 4 up can only clear the mode, since id 0 loads an empty text.
    if (source >= 4) stringId = 0;
    if (f->modeId == stringId) return;
    f->modeId = static_cast<WORD>(stringId);
    LoadText(stringId, f->modeText, sizeof f->modeText);
    DrawStatusMode(0);
}

void SetStatusModeText(const char* text, WORD source) {
    HWND bar = Bar();
    if (!bar) return;
    StatusModeFields* f = g_bar->ModeFieldsOf(bar);
    if (!f) return;
    if (source >= 4 || !text || !text[0]) {
        if (!f->modeText[0]) return;
        f->modeText[0] = 0;
        f->modeId = 0;
        DrawStatusMode(0);
        return;
    }
    char cut[kModeTextChars + 1];
    lstrcpynA(cut, text, sizeof cut);
    // Replaces the string id even when the text is unchanged; otherwise SetStatusMode with the id
    // shown before would take it as current and leave the given text standing.
    f->modeId = kModeTextGiven;
    if (std::strcmp(cut, f->modeText) == 0) return;
    std::memcpy(f->modeText, cut, std::strlen(cut) + 1);
    DrawStatusMode(0);
}

ErrorCode ShowStatusBar(bool show) {
    if (!g_bar) return kErrNone;
    HWND bar = rsvd_appcb.StatusBarWindow;
    if (!show) {
        if (bar && g_bar->DestroyProgramWindow) g_bar->DestroyProgramWindow(bar);
        rsvd_appcb.StatusBarWindow = 0;
        return kErrNone;
    }
    if (!bar) {
        bar = g_bar->CreateControlBar ? g_bar->CreateControlBar(kStatusBarKind) : 0;
        if (!bar) return ReportError(kErrOutOfMemory, nullptr, 6501);
        rsvd_appcb.StatusBarWindow = bar;
    }
    // Hidden while fonts and place are set up again, also for a bar that already exists. A failure
    // below returns before the bar is shown but keeps its handle, so the next ShowStatusBar(true)
    // reuses the window.
    g_bar->ShowBarWindow(bar, false);
    g_bar->ReleaseBarFonts(bar);
    ErrorCode err = g_bar->CreateBarFont(bar);
    if (!err) err = g_bar->CreateBarLabelFont(bar);
    if (!err)
        err = g_bar->PlaceControlBar(bar, rsvd_appcb.ToolbarStyle, rsvd_appcb.ToolbarColorButtons,
                                     rsvd_appcb.ToolbarLargeButtons);
    if (err) return ReportError(err, nullptr, 6502);
    g_bar->ScheduleBarRefresh(1);
    g_bar->ShowBarWindow(bar, true);
    return kErrNone;
}

// Phase 9 only reports, 3 with a bar and 2 without; phases 1 to 3 toggle the bar, and others do
// nothing.
ErrorCode StatusBarCommand(WORD phase, WORD* state) {
    if (phase == 9) {
        if (state) *state = rsvd_appcb.StatusBarWindow ? 3 : 2;
        return kErrNone;
    }
    if (phase < 1 || phase > 3) return kErrNone;
    ErrorCode err = ShowStatusBar(rsvd_appcb.StatusBarWindow == 0);
    // Taken from the handle after the call, not from what was asked: when the window cannot be
    // created, 0 is stored.
    rsvd_appcb.StatusDisplay = rsvd_appcb.StatusBarWindow ? 1 : 0;
    return err;
}

bool PaintTipWindow(HWND tip) {
    if (!g_bar || !g_bar->TipRecordOf) return false;
    void* record = g_bar->TipRecordOf(tip);
    if (!record || !g_bar->TipHasResources(record)) return false;
    HDC dc = g_bar->BeginPaintWithPalette(tip);
    WORD style = g_bar->TipStyle(record);
    // Bit 0 wins over bit 2: style 5 draws a region tip, style 4 a pointer tip, style 2 a
    // rectangle.
    if (style & 1)
        g_bar->DrawRegionTip(record, dc);
    else if (style & 4)
        g_bar->DrawPointerTip(record, dc);
    else
        g_bar->DrawRectangleTip(record, dc);
    g_bar->EndPaintWithPalette(tip);
    return true;
}
