/*
 * Fits a path to the client width of a static line and sets it as that line's text.
 */
#include "dialogs/engine/compacted_text.h"

#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/painting.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "ui/text_fitting.h"

void SetCompactedItemText(HWND dialog, int id, const char* path) {
    HWND line = GetDlgItem(dialog, id);
    char text[MAX_PATH + 4] = {};
    // The buffer is zeroed and longer than the copy, so a path cut at MAX_PATH still ends in a
    // zero.
    std::strncpy(text, path ? path : "", MAX_PATH);
    RECT r{};
    GetClientRect(line, &r);
    if (HDC dc = line ? GetDC(line) : 0) {
        // Widths must be measured in the control's own font.
        const HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(line, WM_GETFONT, 0, 0)));
        FitPathWithEllipsis(text, r.right - r.left, dc);
        SelectObject(dc, old);
        ReleaseDC(line, dc);
    }
    SetDlgItemTextA(dialog, id, text);
}
