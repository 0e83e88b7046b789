/*
 * Brackets one painting pass on a window: the pending update area is read, marked valid and made
 * the limit of the DC's drawing, and EndPaint undoes that limit, releases the DC and resumes the
 * caret that BeginPaint paused.
 */
#include "platform/gdi/paint.h"

#include "platform/gdi/carets.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/gdi/window_places.h"
#include "platform/kernel/last_error.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint || !IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
    *paint = PAINTSTRUCT{};
    PaintPendingFrame(hwnd);
    // The erase flag and update rectangle are read before ValidateRect, which clears the pending
    // area that they describe.
    const bool erase = GetUpdateErase(hwnd);
    GetUpdateRect(hwnd, &paint->rcPaint, FALSE);
    ValidateRect(hwnd, nullptr);
    HDC dc = GetDC(hwnd);
    if (!dc) return 0;
    CutDcToPaint(dc, paint->rcPaint);
    PauseCaret(hwnd);
    // The window erases its background on WM_ERASEBKGND; 0 leaves it to the painter.
    paint->fErase = erase && !SendMessageA(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0);
    paint->hdc = dc;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    EndDcPaint(paint->hdc);
    const BOOL released = ReleaseDC(hwnd, paint->hdc) ? TRUE : FALSE;
    ResumeCaret(hwnd);
    return released;
}

HDC GetWindowDC(HWND hwnd) { return hwnd ? WindowDcOf(hwnd, true) : GetDC(0); }
