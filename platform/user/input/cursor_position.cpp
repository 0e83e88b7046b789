/*
 * Keeps one pointer position for the process under a mutex; NoteCursorPosition and SetCursorPos
 * write it, and GetCursorPos reads this copy without asking the desktop.
 */
#include "platform/user/input/cursor_position.h"

#include <mutex>

#include "platform/kernel/last_error.h"
#include "platform/user/windows/desktop.h"

namespace {

std::mutex g_mutex;
POINT g_position{0, 0};

}  // namespace

void NoteCursorPosition(POINT screen) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_position = screen;
}

BOOL SetCursorPos(int x, int y) {
    NoteCursorPosition(POINT{x, y});
    // Called after NoteCursorPosition has released the lock, so the hook may itself note a
    // position.
    if (auto move = Desktop().MoveCursor) move(x, y);
    return TRUE;
}

BOOL GetCursorPos(POINT* out) {
    if (!out) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    std::lock_guard<std::mutex> lock(g_mutex);
    *out = g_position;
    return TRUE;
}
