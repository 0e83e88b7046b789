/*
 * Gathers refresh requests into one idle action and brings both bars into line with the active
 * view. ScheduleBarRefresh queues the action, FlushBarRefresh does its work at once in its place,
 * and both lead to RefreshControlBars. That takes the mode from the view, rebuilds rows whose
 * stamp changed, then sets the item states in a second pass. The pending action is recorded in one
 * bar on behalf of both. Where a service or callback is absent, what depends on it is skipped.
 */
#include "controlbars/bar_refresh.h"

#include <cmath>
#include <cstdio>

#include "controlbars/bar_controls.h"
#include "controlbars/bar_lists.h"
#include "controlbars/bar_row.h"
#include "controlbars/bar_services.h"
#include "controlbars/bar_states.h"
#include "core/base/app_control_block.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/windows/program_windows.h"
#include "sheet/status_bar.h"

namespace {

// Checked by ScheduleBarRefresh alone; a flush or a direct RefreshControlBars runs whatever its
// value.
bool g_enabled = false;

// Item ids of the drawing view's state word and their bits.
struct StateBit {
    WORD item;
    int bit;
};
// {24, 5} puts item 24 down when bit 5 of the word is set. Ids and bits do not run in step, so
// neither can be computed from the other.
constexpr StateBit kDrawingBits[] = {{20, 0}, {21, 1},  {22, 2},  {23, 3},  {24, 5},  {25, 6},  {26, 9},  {27, 10},
                                     {28, 12}, {29, 13}, {30, 8}, {79, 4}, {96, 7}, {97, 11}, {101, 15}};
constexpr WORD kHelpModeItem = 102;
constexpr WORD kPrintPreviewItem = 5;
constexpr WORD kZoomItems[] = {204, 224};
constexpr WORD kFormulaLineItem = 110;
// 638 is 512 + 64 + 32 + 16 + 8 + 4 + 2, which leaves out combo boxes (128) and drop lists (256).
constexpr WORD kMaskFormulaLine = 638;

// Picks the bar that holds the queue state: the top bar when it exists, else the bottom one. Null
// when there is neither, and then nothing is scheduled.
ControlBar* QueueOwner() {
    ControlBar* b = ControlBarOf(TopBarWindow());
    return b ? b : ControlBarOf(BottomBarWindow());
}

WORD RunQueuedRefresh(DWORD, QueueEntry* entry) {
    DWORD force = 0;
    // A parameter block shorter than a DWORD counts as force 0.
    if (entry && entry->params.size() >= sizeof force) std::memcpy(&force, entry->params.data(), sizeof force);
    RefreshControlBars(force);
    return 0;
}

// Rows from the bar's set for the mode: a row whose stamp changed is built
// anew and its controls shown; rows past the set's count are cleared.
bool RefreshRows(ControlBar* b, WORD mode) {
    const BarSetServices* sets = BarSets();
    const bool top = b->kind == kTopBarKind;
    auto count = sets ? (top ? sets->GetToolbarCount : sets->GetStatusBarStyle) : nullptr;
    auto describe = sets ? (top ? sets->GetToolbarDescription : sets->GetStatusBarDescription) : nullptr;
    // Without the set's functions, or with no rows for the mode, the bar keeps the rows it has.
    if (!count || !describe) return false;
    int rows = count(mode);
    if (rows <= 0) return false;
    if (rows > kMaxBarRows) rows = kMaxBarRows;
    bool changed = false;
    if (rows != b->rowCount) {
        b->rowCount = static_cast<SHORT>(rows);
        changed = true;
    }
    for (int r = 0; r < kMaxBarRows; ++r) {
        if (r >= rows) {
            if (b->rows[r].chain) changed = true;
            ClearBarRow(b, r);
            continue;
        }
        WORD stamp = 0;
        HGLOBAL descriptions = describe(mode, r, &stamp);
        // A row left without a chain fails this test and is therefore tried again at the next
        // refresh.
        if (b->rows[r].chain && stamp == b->rows[r].stamp && !b->fixedPanes) continue;
        SetBarRow(b, r, descriptions ? BuildBarRow(b->window, descriptions, 1) : 0, stamp);
        changed = true;
        // The walk is over the whole bar; comparing currentRow keeps it to the row just built.
        for (BarItem* i = FindFirstBarItem(b, kMaskControls); i; i = FindNextBarItem(b, kMaskControls, i))
            if (b->currentRow == r && i->control && !(i->state & kItemHidden)) ShowWindow(i->control, SW_SHOWNA);
    }
    b->fixedPanes = false;  // the set's rows stand in place of the fixed panes
    return changed;
}

// Bit 0 of the mask 961 matches the latching kinds 3, 5 and 9, while a plain push button, kind 2,
// is passed over. An item is repainted only when its state changes, so repeated refreshes do not
// flicker.
void SetDown(ControlBar* b, WORD id, bool down) {
    for (BarItem* i = FindFirstBarItem(b, kMaskRefreshable); i; i = FindNextBarItem(b, kMaskRefreshable, i)) {
        if (i->itemId != id) continue;
        const DWORD state = down ? i->state | kItemDown : i->state & ~kItemDown;
        if (state != i->state) {
            i->state = state;
            InvalidateBarItem(b, i);
        }
    }
}

// The zoom boxes: filled the first time or on force, then showing the zoom.
void SetZoomBoxes(ControlBar* b, double zoom, bool force) {
    for (WORD id : kZoomItems) {
        BarItem* i = FindBarItemById(b, kMaskControls, id, nullptr);
        if (!i) continue;
        // A missing control or force takes the full fill; otherwise the list stands and just the
        // text is replaced.
        if (!i->control || force) FillBarZoomList(b, id, zoom, force);
        else SetBarZoomText(b, id, zoom);
    }
}

void SetItems(ControlBar* b, HWND view, WORD kind, bool force) {
    // Every refreshable item up unless its state says otherwise.
    for (BarItem* i = FindFirstBarItem(b, kMaskButtons); i; i = FindNextBarItem(b, kMaskButtons, i))
        if ((i->state & kItemDown) && !(i->kind & 1)) {
            // Kinds without bit 0 do not latch, so a down state left on them is taken back.
            // Latching buttons are left to SetDown, which spares them a repaint when they stay
            // down.
            i->state &= ~kItemDown;
            InvalidateBarItem(b, i);
        }
    SetDown(b, kHelpModeItem, App().helpMode != 0);
    const BarViewServices* v = BarViews();
    if (!view) return;
    if (kind == kWindowKindFormgrid) {
        // The formula line: an edit control the Formgrid window fills.
        int row = -1;
        BarItem* line = FindBarItemById(b, kMaskControls, kFormulaLineItem, &row);
        // Made by the first refresh that finds the line without a control; the update below needs
        // one.
        if (line && line->kind == kBarEdit && !line->control) CreateBarEdit(b, line, row, ES_AUTOHSCROLL);
        if (line && line->control && v && v->UpdateFormulaLine) v->UpdateFormulaLine(view);
    }
    if (!v) return;
    if (kind == kWindowKindDrawingView) {
        SetDown(b, kPrintPreviewItem, v->IsPrintPreview && v->IsPrintPreview(view));
        // What the drawing windows show, from the settings.
        const struct {
            WORD item;
            WORD setting;
        } shown[] = {{33, rsvd_appcb.RulerDisplay},  {34, rsvd_appcb.GridPage},         {35, rsvd_appcb.GuideDisplay},
                     {36, rsvd_appcb.ConnectDisplay}, {78, rsvd_appcb.PageBreakDisplay}};
        for (const auto& s : shown) SetDown(b, s.item, s.setting != 0);
        if (v->DrawingStateWord) {
            const DWORD word = v->DrawingStateWord(view);
            // A word of 0x21 has bits 0 and 5 set: items 20 and 24 go down, the table's other
            // items go up.
            for (const StateBit& s : kDrawingBits) SetDown(b, s.item, (word >> s.bit) & 1);
        }
        if (v->DrawingZoom) {
            const double zoom = v->DrawingZoom(view);
            // A zoom of -1 means fit, compared with a tolerance because it is a double. The zoom
            // boxes are then left as they are, since -1 is no zoom to show.
            const bool fit = std::fabs(zoom + 1) < 1e-9;
            SetDown(b, 98, fit);
            SetDown(b, 99, !fit);
            if (!fit) SetZoomBoxes(b, zoom, force);
        }
        if (BarFormatState state{}; v->DrawingFormatState && v->DrawingFormatState(view, &state)) SetBarFormatLists(b, state, force);
    } else if (kind == kWindowKindStencil && v->StencilDisplayWord) {
        const WORD display = v->StencilDisplayWord(view);
        // A display of 1 puts item 81 down and 80 and 82 up; a value above 2 leaves the three up.
        for (WORD k = 0; k < 3; ++k) SetDown(b, static_cast<WORD>(80 + k), display == k);
    } else if (kind == kWindowKindIconEditor && v->IconEditorState) {
        WORD tools = 0, first = 0, second = 0;
        v->IconEditorState(view, &tools, &first, &second);
        // Bit k belongs to item 86 + k, so a value of 5 puts 86 and 88 down.
        for (WORD k = 0; k < 4; ++k) SetDown(b, static_cast<WORD>(86 + k), (tools >> k) & 1);
        SetBarButtonState(300, first, 0, nullptr);
        SetBarButtonState(301, second, 0, nullptr);
    }
}

}  // namespace

void EnableBarRefresh(bool enabled) { g_enabled = enabled; }

WORD ActiveViewBarMode() {
    const HWND view = App().activeView;
    const WORD kind = view ? GetWindowKind(view) : 0;
    const BarViewServices* v = BarViews();
    switch (kind) {
        case kWindowKindDrawingView:
            // The order matters: text editing wins over print preview when both hold.
            if (v && v->IsEditingText && v->IsEditingText(view)) return kBarModeTextEditing;
            if (v && v->IsPrintPreview && v->IsPrintPreview(view)) return kBarModePrintPreview;
            return kBarModeDrawing;
        case kWindowKindStencil: return kBarModeStencil;
        case kWindowKindFormgrid: return kBarModeFormgrid;
        case kWindowKindIconEditor: return kBarModeIconEditor;
        default: return kBarModeOther;
    }
}

void ScheduleBarRefresh(DWORD force) {
    if (!g_enabled) return;
    ControlBar* b = QueueOwner();
    if (!b) return;
    // One pending action serves many requests. A nonzero force is written into it, while 0 leaves
    // the stored value, so a weak request cannot weaken a strong one. The queue is asked too, as
    // the flag may outlive the action.
    if (b->refreshQueued && IsActionQueued(b->refreshAction)) {
        if (force) WriteQueuedActionParams(b->refreshAction, &force, sizeof force);
        return;
    }
    DWORD id = 0;
    // Zero means queued. On failure nothing is recorded and the next request tries again.
    if (QueueIdleAction(0, &RunQueuedRefresh, &force, sizeof force, &id) == 0) {
        b->refreshQueued = 1;
        b->refreshAction = id;
    }
}

void FlushBarRefresh(DWORD force) {
    ControlBar* b = QueueOwner();
    if (b && b->refreshQueued && IsActionQueued(b->refreshAction)) {
        // A caller without force takes over that of the pending action, which has to be read
        // before it is cancelled.
        if (!force) ReadQueuedActionParams(b->refreshAction, &force, sizeof force);
        CancelQueuedAction(b->refreshAction);
    }
    if (b) b->refreshQueued = 0;
    RefreshControlBars(force);
}

void CancelBarRefresh(ControlBar* b) {
    if (b && b->refreshQueued && IsActionQueued(b->refreshAction)) CancelQueuedAction(b->refreshAction);
    if (b) b->refreshQueued = 0;
}

void RefreshControlBars(DWORD force) {
    const HWND view = App().activeView;
    const WORD kind = view ? GetWindowKind(view) : 0;
    const WORD mode = ActiveViewBarMode();
    for (HWND window : {TopBarWindow(), BottomBarWindow()}) {
        ControlBar* b = ControlBarOf(window);
        if (!b) continue;
        // Cleared before the work, so that a request made during the refresh queues a new action.
        b->refreshQueued = 0;
        const bool changed = RefreshRows(b, mode);
        // The top bar's last row shows the formula line only while the
        // Formgrid window shows its own: from the moment a cell becomes
        // current, not only when the rows were built.
        const BarViewServices* v = BarViews();
        if (b->kind == kTopBarKind && kind == kWindowKindFormgrid && v && v->ShowsFormulaLine) {
            const bool show = v->ShowsFormulaLine(view);
            const BarItem* line = FindBarItemById(b, kMaskControls, kFormulaLineItem, nullptr);
            // Hidden equal to show means that the line stands opposite to what is wanted.
            if (changed || (line && ((line->state & kItemHidden) != 0) == show))
                ShowBarItems(b->window, kMaskFormulaLine, show, 65534);
        }
        if (changed) {
            const int height = b->height;
            ApplyBarLook(b, b->look, rsvd_appcb.ToolbarColorButtons != 0, rsvd_appcb.ToolbarLargeButtons != 0);
            // ApplyBarLook may change the height; when it has not, the rebuilt rows are
            // invalidated here so that they get painted.
            if (height == b->height) InvalidateBarRow(b, -1);
        }
        if (b->kind == kBottomBarKind) SetStatusMode(kModeReady, 0);
        b->mode = mode;
    }
    // The status bar that has no rows of its own shows "Ready" again.
    if (!BottomBarWindow()) SetStatusMode(kModeReady, 0);
    const BarSetServices* sets = BarSets();
    // Dropped only after both bars have gone over to the rows of the new mode.
    if (force && sets) {
        if (sets->DropInactiveToolbars) sets->DropInactiveToolbars(mode);
        if (sets->DropInactiveStatusBars) sets->DropInactiveStatusBars(mode);
    }
    // A separate pass, so that states are set once the rows of both bars stand.
    for (HWND window : {TopBarWindow(), BottomBarWindow()})
        if (ControlBar* b = ControlBarOf(window)) SetItems(b, view, kind, force != 0);
    // The status bar shows the selection as it now is, however it changed.
    const BarViewServices* v = BarViews();
    if (kind == kWindowKindDrawingView && v && v->RefreshSelectionReadout) v->RefreshSelectionReadout(view);
}
