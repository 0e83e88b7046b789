/*
 * Keeps one pending entry per window in the painting list of its thread's queue, and merges,
 * queries or removes it. InvalidateRect and InvalidateFrame create or widen the entry and signal
 * posted_cv; ValidateRect and DropWindowPaint remove it. The list is touched under the queue's
 * mutex, but the walk over children and the sending of WM_NCPAINT wait until it is released, since
 * both can come back here and lock it again.
 */
#include "platform/user/windows/painting.h"

#include <algorithm>

#include "platform/kernel/last_error.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The caller holds q.mutex, and the pointer lasts only until the next insertion into or removal
// from the vector.
PendingPaint* Find(ThreadQueue& q, HWND hwnd) {
    for (PendingPaint& p : q.painting)
        if (p.hwnd == hwnd) return &p;
    return nullptr;
}

}  // namespace

namespace {

// A parent that does not clip its children paints over them: the shown
// children it invalidates over paint again, after it (the queue paints a
// parent first), their frames too where the update reaches them.
void InvalidateUnclippedChildren(HWND hwnd, const RECT& update, BOOL erase) {
    const WindowRecord* w = LiveWindow(hwnd);
    if (!w || (w->style & WS_CLIPCHILDREN)) return;
    for (HWND c : ChildrenInZOrder(hwnd)) {
        const WindowRecord* child = LiveWindow(c);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        // Both rectangles are in the parent's client coordinates, the same as update, so they can
        // be intersected directly.
        const RECT box = child->window, client = child->client;
        const RECT over{std::max(update.left, box.left), std::max(update.top, box.top),
                        std::min(update.right, box.right), std::min(update.bottom, box.bottom)};
        if (IsEmpty(over)) continue;
        // The overlap sticks out of the child's client area, so part of its frame was painted over
        // as well.
        if (over.left < client.left || over.top < client.top || over.right > client.right || over.bottom > client.bottom)
            InvalidateFrame(c);
        // Moves the overlap into the child's own client coordinates: over.left 15 with client.left
        // 10 becomes 5.
        const RECT inside{over.left - client.left, over.top - client.top, over.right - client.left,
                          over.bottom - client.top};
        InvalidateRect(c, &inside, erase);
    }
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    RECT client;
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q || !GetClientRect(hwnd, &client)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
    RECT r = rect ? *rect : client;
    r = {std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
         std::min(r.bottom, client.bottom)};
    // Nothing visible was hit: this succeeds without queueing a paint.
    if (IsEmpty(r)) return TRUE;
    // The update is one rectangle: what the window paints is the union with
    // what was pending, and the unclipped children under all of it paint after.
    RECT update = r;
    BOOL erased = erase;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        if (PendingPaint* p = Find(*q, hwnd)) {
            // A frame-only entry holds 0, 0, 0, 0. A union with that would stretch 50, 50, 60, 60
            // to 0, 0, 60, 60.
            if (IsEmpty(p->rect)) p->rect = r;  // only the frame was pending
            p->rect = {std::min(p->rect.left, r.left), std::min(p->rect.top, r.top), std::max(p->rect.right, r.right),
                       std::max(p->rect.bottom, r.bottom)};
            // Once asked for, erasing stays due until the entry is removed.
            p->erase = p->erase || erase;
            update = p->rect;
            erased = p->erase ? TRUE : FALSE;
        } else {
            q->painting.push_back({hwnd, r, erase != FALSE});
        }
        q->posted_cv.notify_all();
    }
    // Runs after the lock is released: a child is usually on the same queue, and std::mutex must
    // not be locked twice by one thread. Each child does the same for its own children.
    InvalidateUnclippedChildren(hwnd, update, erased);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
    std::lock_guard<std::mutex> lock(q->mutex);
    PendingPaint* p = Find(*q, hwnd);
    if (!p) return TRUE;
    if (rect && (rect->left > p->rect.left || rect->top > p->rect.top || rect->right < p->rect.right ||
                 rect->bottom < p->rect.bottom))
        return TRUE;
    // The whole entry goes, its erase and frame flags included, so a pending frame must be sent
    // before validating.
    q->painting.erase(q->painting.begin() + (p - q->painting.data()));
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
    std::lock_guard<std::mutex> lock(q->mutex);
    const PendingPaint* p = Find(*q, hwnd);
    if (rect) *rect = p ? p->rect : RECT{0, 0, 0, 0};
    // An entry made by InvalidateFrame alone also answers TRUE, with an empty rectangle.
    return p ? TRUE : FALSE;
}

bool GetUpdateErase(HWND hwnd) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return false;
    std::lock_guard<std::mutex> lock(q->mutex);
    const PendingPaint* p = Find(*q, hwnd);
    return p && p->erase;
}

void DropWindowPaint(HWND hwnd) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return;
    std::lock_guard<std::mutex> lock(q->mutex);
    if (PendingPaint* p = Find(*q, hwnd)) q->painting.erase(q->painting.begin() + (p - q->painting.data()));
}

void InvalidateFrame(HWND hwnd) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return;
    std::lock_guard<std::mutex> lock(q->mutex);
    if (PendingPaint* p = Find(*q, hwnd)) p->frame = true;
    else q->painting.push_back({hwnd, RECT{0, 0, 0, 0}, false, true});
    q->posted_cv.notify_all();
}

void PaintPendingFrame(HWND hwnd) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q) return;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        PendingPaint* p = Find(*q, hwnd);
        if (!p || !p->frame) return;
        // Cleared before sending, so an InvalidateFrame made by the handler counts as a new
        // request.
        p->frame = false;
    }
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}
