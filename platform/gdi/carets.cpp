/*
 * Shows the calling thread's caret by inverting its pixels, so drawing and erasing are the same
 * operation and a flag has to tell which of the two the screen is in. A per-thread record holds
 * what was last drawn, and erasing works from that record, not from the caret's present state. A
 * change erases the old place, draws the new one and restarts the timer, which then flips the
 * recorded pixels. Painting brackets itself with a pause and a resume on the same window; changes
 * in between wait for the last resume.
 */
#include "platform/gdi/carets.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/user/input/caret.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"

namespace {

// What is drawn of the thread's caret.
struct DrawnCaret {
    bool on = false;
    HWND hwnd = 0;
    HBITMAP bitmap = 0;
    RECT rect{};
    UINT_PTR timer = 0;
    UINT blinkMs = 0;
    int paused = 0;  // paints under way in its window
};
thread_local DrawnCaret g_drawn;

RECT RectOf(const CaretView& c) {
    int w = c.width, h = c.height;
    if (c.bitmap > 1) {
        BITMAP bm{};
        // If the bitmap can't be read, the size given with the caret stands.
        if (GetObjectA(c.bitmap, sizeof bm, &bm)) w = bm.bmWidth, h = bm.bmHeight;
    }
    return RECT{c.position.x, c.position.y, c.position.x + w, c.position.y + h};
}

// Inverts the caret's pixels: twice gives them back.
void Invert(const DrawnCaret& c) {
    HDC dc = GetDC(c.hwnd);
    if (!dc) return;
    const RECT& r = c.rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);  // only the caret's pixels change
    if (c.bitmap == 0) {
        PatBlt(dc, r.left, r.top, w, h, DSTINVERT);
    } else if (c.bitmap == 1) {
        static const WORD checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
        HBRUSH brush = CreatePatternBrush(pattern);
        HGDIOBJ old = SelectObject(dc, brush);
        PatBlt(dc, r.left, r.top, w, h, PATINVERT);
        SelectObject(dc, old);
        DeleteObject(brush);
        DeleteObject(pattern);
    } else {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, c.bitmap);
        BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCINVERT);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    ReleaseDC(c.hwnd, dc);
}

void StopBlinking() {
    if (g_drawn.timer) KillTimer(0, g_drawn.timer);
    g_drawn.timer = 0;
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
    if (g_drawn.paused) return;
    CaretView now;
    const CaretReaderServices& r = CaretReader();
    // The reader only tells whether to go on blinking; the pixels flipped are the recorded ones,
    // since a moved caret comes in through CaretChanged.
    if (!r.ReadCaret || !r.ReadCaret(&now) || !now.shown || !IsWindow(g_drawn.hwnd)) {
        StopBlinking();
        return;
    }
    Invert(g_drawn);
    g_drawn.on = !g_drawn.on;
}

}  // namespace

CaretReaderServices& CaretReader() {
    static CaretReaderServices services;
    return services;
}

bool ReadThreadCaret(CaretView* out) {
    CaretState s;
    if (!out || !GetCaretState(&s)) return false;
    *out = CaretView{s.hwnd, s.bitmap, s.width, s.height, s.position, s.shown, s.blinkMs};
    return true;
}

void CaretChanged(HWND) {
    if (g_drawn.paused) return;  // looked at again when the paint ends
    CaretView now;
    const CaretReaderServices& reader = CaretReader();
    const bool has = reader.ReadCaret && reader.ReadCaret(&now);
    const bool show = has && now.shown && IsWindow(now.hwnd);
    const RECT rect = show ? RectOf(now) : RECT{};
    const bool same = show && g_drawn.hwnd == now.hwnd && g_drawn.bitmap == now.bitmap &&
                      g_drawn.rect.left == rect.left && g_drawn.rect.top == rect.top &&
                      g_drawn.rect.right == rect.right && g_drawn.rect.bottom == rect.bottom;
    if (g_drawn.on && !same) {
        // This must come before the record is overwritten below, because Invert takes its window
        // and rectangle from it. A window that is gone is skipped.
        if (IsWindow(g_drawn.hwnd)) Invert(g_drawn);
        g_drawn.on = false;
    }
    if (!show) {
        StopBlinking();
        return;
    }
    g_drawn.hwnd = now.hwnd;
    g_drawn.bitmap = now.bitmap;
    g_drawn.rect = rect;
    if (!g_drawn.on) {
        Invert(g_drawn);
        g_drawn.on = true;
    }
    // Each change starts the blink afresh, the caret drawn.
    g_drawn.blinkMs = now.blinkMs ? now.blinkMs : 530;
    // The kept id goes back in and the returned one is stored, so that StopBlinking has the id to
    // kill.
    g_drawn.timer = SetTimer(0, g_drawn.timer, g_drawn.blinkMs, &Blink);
}

void PauseCaret(HWND hwnd) {
    if (!hwnd || g_drawn.hwnd != hwnd) return;
    // Pauses nest: the first takes the caret off and later ones only count. The flag drops with
    // the pixels, or the resume would take the caret for drawn and invert it wrongly.
    if (g_drawn.paused++ == 0 && g_drawn.on) {
        Invert(g_drawn);
        g_drawn.on = false;
    }
}

void ResumeCaret(HWND hwnd) {
    if (!hwnd || g_drawn.hwnd != hwnd || g_drawn.paused == 0) return;
    if (--g_drawn.paused == 0) CaretChanged(hwnd);  // drawn again as the caret stands now
}

bool CaretDrawn(RECT* where) {
    if (where && g_drawn.on) *where = g_drawn.rect;
    return g_drawn.on;
}
