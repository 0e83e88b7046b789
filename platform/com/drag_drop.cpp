/*
 * Pairs windows with their drop targets and runs a modal drag over them. Registration puts a
 * window and a counted target in a shared list, which the drag searches from the window under the
 * pointer up through its parents. The drag loop asks the source before each message whether to go
 * on, turns mouse, key and poll-timer messages into enter, over and leave calls, and dispatches
 * the rest. It ends in one drop or one cancel, after which the target's reference, the timer and
 * the capture are given back.
 */
#include "platform/com/drag_drop.h"

#include <vector>

#include "platform/kernel/memory.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"

namespace {

struct Registration {
    HWND window;
    IDropTarget* target;
};
std::vector<Registration> g_targets;
// Set for the length of DoDragDrop: messages dispatched from its loop, or the source and target it
// calls, can run code that tries to start a second drag.
bool g_dragging = false;

// The pointer aims into the vector, so it holds only until the next registration or revocation.
Registration* Find(HWND window) {
    for (Registration& r : g_targets)
        if (r.window == window) return &r;
    return nullptr;
}

DWORD KeyStateNow() {
    DWORD keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    return keys;
}

// Holds its own reference to the current target, so a target revoked in the middle of a drag lives
// until it has heard DragLeave or Drop.
class DragLoop {
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD allowed) : data_(data), source_(source), allowed_(allowed) {}
    ~DragLoop() { SetTarget(nullptr); }

    // Follows the pointer to the target under it and asks it for an effect.
    void Track(DWORD keys, POINT screen) {
        keys_ = keys, at_ = screen;
        IDropTarget* under = DropTargetOfWindow(WindowFromPoint(screen));
        const POINTL p{screen.x, screen.y};
        if (under != target_) {
            if (target_) target_->DragLeave();
            SetTarget(under);
            // The effect is both input and answer, so it starts again from the allowed set on each
            // call; otherwise one refusal would narrow all later offers.
            effect_ = allowed_;
            if (target_ && FAILED(target_->DragEnter(data_, keys, p, &effect_))) effect_ = DROPEFFECT_NONE;
        } else if (target_) {
            effect_ = allowed_;
            if (FAILED(target_->DragOver(keys, p, &effect_))) effect_ = DROPEFFECT_NONE;
        }
        if (!target_) effect_ = DROPEFFECT_NONE;
        // A target may answer outside the offer: with copy and move allowed (3), an answer of link
        // (4) gives 4 & 3 = 0, and a release there cancels.
        effect_ &= allowed_;
        source_->GiveFeedback(effect_);
    }
    HRESULT Drop(DWORD* effect) {
        *effect = DROPEFFECT_NONE;
        if (!target_) return DRAGDROP_S_CANCEL;
        // A target whose last answer was no effect hears DragLeave instead of Drop.
        if (!effect_) {
            Cancel();
            return DRAGDROP_S_CANCEL;
        }
        DWORD chosen = allowed_;
        const HRESULT hr = target_->Drop(data_, keys_, POINTL{at_.x, at_.y}, &chosen);
        SetTarget(nullptr);
        if (FAILED(hr)) return hr;
        *effect = chosen & allowed_;
        return DRAGDROP_S_DROP;
    }
    void Cancel() {
        if (target_) target_->DragLeave();
        SetTarget(nullptr);
    }
    DWORD keys() const { return keys_; }
    POINT at() const { return at_; }

private:
    void SetTarget(IDropTarget* t) {
        // The new reference is taken before the old one is given back, so passing the same target
        // twice cannot destroy it in between.
        if (t) t->AddRef();
        if (target_) target_->Release();
        target_ = t;
    }

    // Data and source are borrowed without a reference; the caller keeps them alive until the drag
    // returns.
    IDataObject* data_;
    IDropSource* source_;
    DWORD allowed_;
    IDropTarget* target_ = nullptr;
    DWORD effect_ = DROPEFFECT_NONE;
    DWORD keys_ = 0;
    POINT at_{};
};

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

}  // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
    if (!target) return E_INVALIDARG;
    if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
    if (Find(window)) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    g_targets.push_back({window, target});
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
    for (size_t i = 0; i < g_targets.size(); ++i) {
        if (g_targets[i].window != window) continue;
        IDropTarget* t = g_targets[i].target;
        // The entry goes before the Release, which may destroy the target and run code that comes
        // back to this list.
        g_targets.erase(g_targets.begin() + static_cast<std::ptrdiff_t>(i));
        t->Release();
        return S_OK;
    }
    return IsWindow(window) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
}

// The result carries no reference of its own; a caller that keeps it must add one.
IDropTarget* DropTargetOfWindow(HWND window) {
    for (HWND w = window; w; w = GetParent(w)) {
        if (Registration* r = Find(w)) {
            if (IsWindow(w)) return r->target;
        }
    }
    return nullptr;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    if (g_dragging) return E_UNEXPECTED;
    g_dragging = true;
    DragLoop loop(data, source, allowed);
    const DWORD pos = GetMessagePos();
    // The signed casts keep positions left of or above the primary screen: a low word of 0xFFF6
    // becomes -10, not 65526.
    POINT at{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))};
    // The mouse is held for the drag, so that its input over no window of
    // the program still reaches the loop.
    HWND held = 0;
    if (!GetCapture())
        if ((held = WindowFromPoint(at)) != 0) SetCapture(held);
    loop.Track(KeyStateNow(), at);
    // Asks the target again while the pointer stands still.
    const UINT_PTR poll = SetTimer(0, 0, kDragPollInterval, nullptr);
    bool escape = false;
    HRESULT result = DRAGDROP_S_CANCEL;
    for (;;) {
        const HRESULT go = source->QueryContinueDrag(escape, KeyStateNow());
        if (go == DRAGDROP_S_DROP) {
            result = loop.Drop(effect);
            break;
        }
        // A failure code from the source ends the drag as a cancel too.
        if (go != S_OK) {
            loop.Cancel();
            break;
        }
        MSG m{};
        if (!GetMessageA(&m, 0, 0, 0)) {
            loop.Cancel();
            // The quit message has been taken off the queue here, so it is posted again with its
            // exit code for the outer message loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (IsMouseMessage(m.message)) {
            loop.Track(KeyStateNow(), m.pt);
        } else if (IsKeyMessage(m.message)) {
            // Escape only sets the flag, and the source decides at the top of the loop. Other keys
            // reach the target only if the flags changed, so auto-repeat is silent.
            if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) escape = true;
            else if (KeyStateNow() != loop.keys()) loop.Track(KeyStateNow(), loop.at());
        } else if (m.message == WM_TIMER && !m.hwnd && poll && m.wParam == poll) {
            loop.Track(KeyStateNow(), loop.at());
        } else {
            DispatchMessageA(&m);
        }
    }
    if (poll) KillTimer(0, poll);
    // Capture is released only if this drag took it and still has it.
    if (held && GetCapture() == held) ReleaseCapture();
    g_dragging = false;
    return result;
}
