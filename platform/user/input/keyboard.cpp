/*
 * Keeps two separate key tables: one in each thread's queue, brought forward by NoteInputMessage
 * from the messages it is given, and one for the desktop, changed by NoteDesktopKey as input
 * arrives. GetKeyState and the keyboard state calls use the first, GetAsyncKeyState the second, so
 * the two can differ while input waits in a queue.
 */
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/nonclient.h"

#include <cstring>
#include <mutex>

#include "platform/kernel/last_error.h"
#include "platform/user/windows/user_internal.h"

// Takes no lock itself, while the functions below hold q.mutex around the same array.
void NoteInputMessage(ThreadQueue& q, const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            BYTE& k = q.keys[msg.wParam & 0xFF];
            if (!(k & 0x80)) k ^= 0x01;  // a repeat does not toggle again
            k |= 0x80;
            return;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: q.keys[msg.wParam & 0xFF] &= ~0x80; return;
    }
    // A non-client press or release carries its hit code, not the keys: it
    // sets only its own button.
    if (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK) {
        // The messages run in threes (down, up, double click) for left, right and middle. An
        // offset of 4 is in the second group with remainder 1: the right button's release.
        const UINT n = msg.message - WM_NCLBUTTONDOWN;
        const int key = n < 3 ? VK_LBUTTON : n < 6 ? VK_RBUTTON : VK_MBUTTON;
        BYTE& k = q.keys[key];
        if (n % 3 == 1) {
            k &= ~0x80;
        } else {
            if (!(k & 0x80)) k ^= 0x01;
            k |= 0x80;
        }
        return;
    }
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) return;
    const struct {
        WPARAM flag;
        int key;
    } buttons[] = {{MK_LBUTTON, VK_LBUTTON}, {MK_RBUTTON, VK_RBUTTON}, {MK_MBUTTON, VK_MBUTTON},
                   {MK_SHIFT, static_cast<int>(VK_SHIFT)}, {MK_CONTROL, static_cast<int>(VK_CONTROL)}};
    // The flags give the whole state, so a mere mouse move also releases a button or modifier
    // whose flag is missing.
    for (const auto& b : buttons) {
        BYTE& k = q.keys[b.key];
        if (msg.wParam & b.flag) {
            if (!(k & 0x80)) k ^= 0x01;
            k |= 0x80;
        } else {
            k &= ~0x80;
        }
    }
}

SHORT GetKeyState(int virtualKey) {
    auto q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    BYTE k = q->keys[virtualKey & 0xFF];
    // 0xFF80 makes the SHORT negative: a key that is down and toggled gives -127, one only toggled
    // gives 1.
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

namespace {

std::mutex g_desktopKeysMutex;
BYTE g_desktopKeys[256] = {};

}  // namespace

void NoteDesktopKey(UINT virtualKey, bool down) {
    std::lock_guard<std::mutex> lock(g_desktopKeysMutex);
    BYTE& k = g_desktopKeys[virtualKey & 0xFF];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = down ? (k | 0x80) : (k & ~0x80);
}

SHORT GetAsyncKeyState(int virtualKey) {
    std::lock_guard<std::mutex> lock(g_desktopKeysMutex);
    return (g_desktopKeys[virtualKey & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* keys) {
    if (!keys) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    auto q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    std::memcpy(keys, q->keys, sizeof q->keys);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* keys) {
    if (!keys) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    auto q = CurrentThreadQueue();
    std::lock_guard<std::mutex> lock(q->mutex);
    std::memcpy(q->keys, keys, sizeof q->keys);
    return TRUE;
}
