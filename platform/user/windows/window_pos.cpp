/*
 * Moves, sizes, stacks, shows and re-parents windows by editing their WindowRecord and sending the
 * messages that go with each change. SetWindowPos is the core: MoveWindow, BringWindowToTop, the
 * batches, SetWindowPlacement and ShowWindow (through ApplyShowCommand when the state changes) end
 * there, while SetParent edits the sibling lists itself. The helpers at the top decide what is
 * painted again and where maximised and minimised windows go. Messages run window code that may
 * destroy the window, which is why the handle is looked up again after several of the sends.
 */
#include "platform/user/windows/window_pos.h"
#include "platform/user/dialogs/control_messages.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/windows/activation.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

bool SameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}
// Rectangles that only touch along an edge do not intersect; out is written even when the result
// is false.
bool Intersect(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}

// Everything of a window and its descendants is to be painted again.
void InvalidateTree(HWND hwnd) {
    // A hidden window ends the descent, so nothing below it is invalidated either.
    if (!IsShownOnScreen(hwnd)) return;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    // A child's frame is drawn again when it paints, after its parent's background.
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) InvalidateFrame(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    // ChildrenInZOrder hands out a copy, so the loop survives message handlers that restack or
    // destroy siblings.
    for (HWND c : ChildrenInZOrder(hwnd)) InvalidateTree(c);
}

// What a child window no longer covers (rect in the parent's client
// coordinates): the parent's part and the siblings' parts there.
void InvalidateUncovered(HWND parent, HWND except, const RECT& rect) {
    if (!parent || !IsShownOnScreen(parent)) return;
    InvalidateRect(parent, &rect, TRUE);
    for (HWND s : ChildrenInZOrder(parent)) {
        WindowRecord* w = WindowTable().Find(s);
        RECT part;
        // Both w->client and rect are in the parent's client coordinates, so they can be
        // intersected directly.
        if (s == except || !w || !(w->style & WS_VISIBLE) || !Intersect(w->client, rect, &part)) continue;
        // InvalidateRect wants the sibling's own client coordinates. With a sibling's client at
        // (50,20)-(150,120) and rect (100,0)-(200,60), the overlap (100,20)-(150,60) becomes
        // (50,0)-(100,40).
        part = RECT{part.left - w->client.left, part.top - w->client.top, part.right - w->client.left,
                    part.bottom - w->client.top};
        InvalidateRect(s, &part, TRUE);
    }
}

// The default maximised place: the frame just off the parent's client area
// (the work area for a top-level window), then what WM_GETMINMAXINFO says.
MINMAXINFO MinMaxOf(HWND hwnd, WindowRecord* w) {
    RECT area{};
    if (w->parent) GetClientRect(w->parent, &area);
    else SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, w->style & ~WS_CAPTION, FALSE, w->exStyle & ~WS_EX_CLIENTEDGE);
    // Adjusting an empty rectangle pushes its left edge out by the border width, so a left of -4
    // gives b = 4. An 800 by 600 area at the origin then yields a size of 808 by 608 at (-4,-4),
    // which puts the borders just outside the area.
    const int b = -frame.left;
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{area.right - area.left + 2 * b, area.bottom - area.top + 2 * b};
    mmi.ptMaxPosition = POINT{area.left - b, area.top - b};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The handler edits mmi in place. It may also destroy the window, so w is not touched after
    // this call, and callers holding a record must look it up again.
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// The place of a minimised window: its chosen one, else the next free place
// in the row of icons along the bottom of the parent.
POINT IconPlace(HWND hwnd, WindowRecord* w) {
    // Only the pair (-1,-1) means not chosen; a position with a single -1 in it is used as it
    // stands.
    if (w->minPosition.x != -1 || w->minPosition.y != -1) return w->minPosition;
    RECT area{};
    if (w->parent) GetClientRect(w->parent, &area);
    else SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int cx = GetSystemMetrics(SM_CXMINSPACING), cy = GetSystemMetrics(SM_CYMINSPACING);
    // At least one slot per row, or a parent narrower than the spacing would cause a division by
    // zero below.
    const int perRow = std::max(1, static_cast<int>((area.right - area.left) / cx));
    for (int slot = 0;; ++slot) {
        // Slots fill from the left and the rows stack upwards. In a 640 by 480 area with a spacing
        // of 160 by 30, perRow is 4 and slot 5 lands at (160,420).
        const POINT p{area.left + (slot % perRow) * cx, area.bottom - (slot / perRow + 1) * cy};
        bool taken = false;
        for (HWND s : ChildrenInZOrder(w->parent)) {
            WindowRecord* o = WindowTable().Find(s);
            // A slot counts as taken only when a minimised sibling's corner is exactly on it, so
            // an icon moved elsewhere frees its slot.
            if (s != hwnd && o && (o->style & WS_MINIMIZE) && o->window.left == p.x && o->window.top == p.y) taken = true;
        }
        // The bound ends the search in a crowded parent: slot 1001 is returned even if taken.
        if (!taken || slot > 1000) return p;
    }
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return FALSE;
    const bool special = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                         insertAfter == HWND_NOTOPMOST;
    // Checked before anything changes, so a dead insertAfter leaves the window as it was.
    if (!(flags & SWP_NOZORDER) && !special && !LiveWindow(insertAfter)) return FALSE;
    if (insertAfter == hwnd) flags |= SWP_NOZORDER;
    const RECT oldWindow = w->window, oldClient = w->client;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // The handler of WM_WINDOWPOSCHANGING sees the real current place and size even where the
    // caller's numbers are to be ignored.
    if (flags & SWP_NOMOVE) wp.x = oldWindow.left, wp.y = oldWindow.top;
    if (flags & SWP_NOSIZE) wp.cx = oldWindow.right - oldWindow.left, wp.cy = oldWindow.bottom - oldWindow.top;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = LiveWindow(hwnd))) return FALSE;
    }
    // The handler may have changed the flags as well as the numbers, so from here on wp counts and
    // not the arguments.
    flags = wp.flags;
    RECT r = oldWindow;
    // Moving keeps the size and sizing keeps the corner, so the move comes first. (10,10)-(110,60)
    // moved to (30,40) is (30,40)-(130,90); a cx of 50 then sets right to 80. Negative sizes
    // become 0.
    if (!(flags & SWP_NOMOVE)) r = RECT{wp.x, wp.y, wp.x + (r.right - r.left), wp.y + (r.bottom - r.top)};
    if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(0, wp.cx), r.bottom = r.top + std::max(0, wp.cy);
    if (!(flags & SWP_NOZORDER)) Restack(hwnd, wp.hwndInsertAfter);
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    w->window = r;
    // A new size or frame needs WM_NCCALCSIZE, whose handler may destroy the window. A plain move
    // just shifts the client area by the same distance.
    if (!SameSize(r, oldWindow) || (flags & SWP_FRAMECHANGED)) {
        RecalcClient(hwnd);
        if (!(w = LiveWindow(hwnd))) return FALSE;
    } else {
        const int dx = r.left - oldWindow.left, dy = r.top - oldWindow.top;
        w->client = RECT{oldClient.left + dx, oldClient.top + dy, oldClient.right + dx, oldClient.bottom + dy};
    }
    // Only a restored window updates its normal rectangle. ApplyShowCommand relies on this: it
    // sets the state bits before calling here, or the maximised or icon rectangle would replace
    // the one to restore.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->window;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    const bool moved = r.left != oldWindow.left || r.top != oldWindow.top;
    const bool sized = !SameSize(r, oldWindow);
    // The flags now come to describe what really happened, so WM_WINDOWPOSCHANGED reports no move
    // or size when the numbers came out the same.
    if (!moved) flags |= SWP_NOMOVE;
    if (!sized) flags |= SWP_NOSIZE;
    if (w->client.left == oldClient.left && w->client.top == oldClient.top) flags |= SWP_NOCLIENTMOVE;
    if (SameSize(w->client, oldClient)) flags |= SWP_NOCLIENTSIZE;
    const HWND parent = w->parent;

    if (!(flags & SWP_NOREDRAW)) {
        // A top-level window that only moves keeps its pixels: the desktop
        // shows its buffer elsewhere.
        const bool changed = sized || (flags & SWP_FRAMECHANGED) || (visible && !wasVisible) || (moved && parent) ||
                             (!(flags & SWP_NOZORDER) && parent);
        if (visible && changed) InvalidateTree(hwnd);
        // oldWindow is the area given up, in the parent's coordinates. A window that was hidden
        // before covered nothing.
        if (parent && wasVisible && (!visible || moved || sized)) InvalidateUncovered(parent, hwnd, oldWindow);
    }
    if (!(flags & SWP_NOACTIVATE) && visible) {
        // A top-level window is activated when shown or when its z-order was up for change; a
        // plain move or resize does not activate it.
        if (!parent && ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)))
            ActivateWindow(hwnd, WA_ACTIVE);
        else if (parent && (w->style & WS_CHILD))
            SendMessageA(hwnd, WM_CHILDACTIVATE, 0, 0);
    }
    // Destroyed before the change was reported gives FALSE; destroyed by the WM_WINDOWPOSCHANGED
    // handler gives TRUE, as the position had been applied.
    if (!IsWindow(hwnd)) return FALSE;
    wp.flags = flags;
    wp.x = r.left, wp.y = r.top, wp.cx = r.right - r.left, wp.cy = r.bottom - r.top;
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!IsWindow(hwnd)) return TRUE;
    NotifyWindowChanged(hwnd);
    if (wasVisible && !visible) ActivationWindowHidden(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

MINMAXINFO WindowMinMaxInfo(HWND hwnd) {
    WindowRecord* w = LiveWindow(hwnd);
    return w ? MinMaxOf(hwnd, w) : MINMAXINFO{};
}

// With neither SWP_NOZORDER nor SWP_NOACTIVATE, this also activates a visible top-level window.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---------------------------------------------------------------------------
// Batches

namespace {

struct DeferBatch {
    std::vector<WINDOWPOS> moves;
};

HandleTable<DeferBatch>& Batches() {
    // Allocated once and never deleted, so the table stays usable while other statics are
    // destroyed at exit.
    static auto* t = new HandleTable<DeferBatch>(HandleKind::WindowPositions);
    return *t;
}

}  // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    DeferBatch b;
    // count is only a hint: the vector grows past it, and the cap keeps a huge count from
    // reserving huge memory.
    b.moves.reserve(static_cast<size_t>(std::min(count, 1024)));
    HDWP h = Batches().Add(std::move(b));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    DeferBatch* b = Batches().Find(batch);
    if (!b) return SetLastError(ERROR_INVALID_HANDLE), 0;
    if (!LiveWindow(hwnd)) {
        Batches().Remove(batch);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The whole entry is replaced, flags included, and keeps its first place in the order.
    // SWP_NOMOVE followed by SWP_NOSIZE for the same window leaves only the second request.
    for (WINDOWPOS& m : b->moves)
        if (m.hwnd == hwnd) {  // a window named twice takes the later position
            m = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
            return batch;
        }
    b->moves.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
    DeferBatch b;
    // The batch leaves the table before any window moves, so handlers run by the moves can no
    // longer add to it.
    if (!Batches().Remove(batch, &b)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    bool allLive = true;
    for (const WINDOWPOS& m : b.moves) {
        // Tested just before each move, since an earlier window's messages may have destroyed this
        // one.
        if (!IsWindow(m.hwnd)) {
            allLive = false;
            continue;
        }
        SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    }
    if (!allLive) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Parents and placement

HWND SetParent(HWND hwnd, HWND parent) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w || (parent && !LiveWindow(parent))) return 0;
    // Records store 0 as the parent of a top-level window, so the desktop's handle is turned into
    // that.
    if (parent == GetDesktopWindow()) parent = 0;
    // A window placed under itself or its own descendant would make the parent chain a loop.
    if (hwnd == GetDesktopWindow() || parent == hwnd || (parent && IsChild(hwnd, parent)))
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    const HWND old = w->parent;
    const bool wasShown = IsShownOnScreen(hwnd);
    // Done while w->window still refers to the old parent's coordinates; the numbers stay the same
    // under the new one.
    if (old && wasShown) InvalidateUncovered(old, hwnd, w->window);
    // The window leaves its old siblings while w->parent still names their parent; Restack then
    // puts it on top of the new ones.
    Unlink(hwnd);
    w->parent = parent;
    Restack(hwnd, HWND_TOP);
    if (IsShownOnScreen(hwnd)) InvalidateTree(hwnd);
    NotifyWindowChanged(hwnd);
    return old ? old : GetDesktopWindow();
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return FALSE;
    if (!p) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    p->length = sizeof(WINDOWPLACEMENT);
    p->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    p->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // A minimised window reports where its icon is now, even if that place was picked by IconPlace
    // and never chosen.
    p->ptMinPosition = (w->style & WS_MINIMIZE) ? POINT{w->window.left, w->window.top} : w->minPosition;
    p->ptMaxPosition = w->maxPosition;
    p->rcNormalPosition = w->normal;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return FALSE;
    if (!p || p->length != sizeof(WINDOWPLACEMENT)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The minimised place needs its flag, but the maximised one is always taken over; (-1,-1)
    // there brings back the default.
    if (p->flags & WPF_SETMINPOSITION) w->minPosition = p->ptMinPosition;
    w->maxPosition = p->ptMaxPosition;
    w->restoreToMaximized = (p->flags & WPF_RESTORETOMAXIMIZED) != 0;
    w->normal = p->rcNormalPosition;
    // A minimised or maximised window only has the rectangle stored; a restore in ShowWindow below
    // reads it from w->normal.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        const RECT& n = p->rcNormalPosition;
        SetWindowPos(hwnd, 0, n.left, n.top, n.right - n.left, n.bottom - n.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, static_cast<int>(p->showCmd));
    return IsWindow(hwnd);
}

// ---------------------------------------------------------------------------
// Showing

void ApplyShowCommand(HWND hwnd, int command, bool show) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return;
    const DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    // Activation is left to ShowWindow, which does it once after the placing. SWP_FRAMECHANGED has
    // the client area computed again even if the size happens to stay the same.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | (show ? SWP_SHOWWINDOW : 0);
    RECT target = w->window;
    DWORD newState = state;
    switch (command) {
    case SW_SHOWMAXIMIZED: {
        // Saved only when coming from the restored state, so going from maximised to minimised
        // keeps the older rectangle.
        if (!state) w->normal = w->window;
        newState = WS_MAXIMIZE;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        const MINMAXINFO mmi = MinMaxOf(hwnd, w);
        if (!(w = LiveWindow(hwnd))) return;
        POINT at = mmi.ptMaxPosition;
        // A chosen position replaces only the corner; the size still comes from WM_GETMINMAXINFO.
        if (w->maxPosition.x != -1 || w->maxPosition.y != -1) at = w->maxPosition;
        target = RECT{at.x, at.y, at.x + mmi.ptMaxSize.x, at.y + mmi.ptMaxSize.y};
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
        if (!state) w->normal = w->window;
        // Minimising an already minimised window must not clear the memory that it was maximised.
        if (!(state & WS_MINIMIZE)) w->restoreToMaximized = (state & WS_MAXIMIZE) != 0;
        newState = WS_MINIMIZE;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        const POINT at = IconPlace(hwnd, w);
        target = RECT{at.x, at.y, at.x + GetSystemMetrics(SM_CXMINIMIZED), at.y + GetSystemMetrics(SM_CYMINIMIZED)};
        break;
    }
    default:  // restore
        // Maximise, minimise, restore comes back maximised; a second restore reaches w->normal.
        // The style still has WS_MINIMIZE during the inner call, so w->normal is not overwritten
        // with the icon's rectangle.
        if ((state & WS_MINIMIZE) && w->restoreToMaximized) {
            w->restoreToMaximized = false;
            ApplyShowCommand(hwnd, SW_SHOWMAXIMIZED, show);
            return;
        }
        if (state) target = w->normal;
        newState = 0;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
    }
    if (newState == state) flags &= ~SWP_FRAMECHANGED;
    SetWindowPos(hwnd, 0, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
}

BOOL ShowWindow(HWND hwnd, int command) {
    WindowRecord* w = LiveWindow(hwnd);
    if (!w) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        // The result is whether the window was visible before, not whether the call worked.
        if (!wasVisible) return FALSE;
        SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    if (!wasVisible) {
        SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window or changed its state, so both
        // are read afresh.
        if (!(w = LiveWindow(hwnd))) return FALSE;
    }
    const DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    bool activate = !(w->style & WS_CHILD);
    switch (command) {
    case SW_SHOWMAXIMIZED: ApplyShowCommand(hwnd, SW_SHOWMAXIMIZED, true); break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        activate = false;
        ApplyShowCommand(hwnd, command, true);
        break;
    case SW_SHOWMINIMIZED: ApplyShowCommand(hwnd, command, true); break;
    case SW_SHOWNOACTIVATE:
        activate = false;
        [[fallthrough]];
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // A window already in the restored state is only shown, where it stands.
        if (state) ApplyShowCommand(hwnd, SW_RESTORE, true);
        else SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case SW_SHOWNA:
        activate = false;
        [[fallthrough]];
    default:  // SW_SHOW
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    if (!IsWindow(hwnd)) return wasVisible;
    // A minimised window keeps WS_VISIBLE, so SetWindowPos saw no hiding and did not make this
    // call.
    if (command == SW_MINIMIZE && GetActiveWindow() == hwnd) ActivationWindowHidden(hwnd);
    // Looked up by handle because w may be stale, and the style is tested again because a handler
    // may have hidden the window.
    if (activate && (WindowTable().Find(hwnd)->style & WS_VISIBLE)) {
        // SWP_NOACTIVATE keeps the raise from activating the window too, leaving that to the next
        // line.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ActivateWindow(hwnd, WA_ACTIVE);
    }
    return wasVisible ? TRUE : FALSE;
}
