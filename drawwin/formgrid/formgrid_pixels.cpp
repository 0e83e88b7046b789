/*
 * Passes one rectangle to ScrollWindowEx as both the scrolled area and the clip.
 */
#include "drawwin/formgrid/formgrid_pixels.h"

#include "platform/user/scrolling/scroll_window.h"

void ScrollFormgridPixels(HWND window, int dx, int dy, const RECT* area) {
    ScrollWindowEx(window, dx, dy, area, area, 0, nullptr, SW_INVALIDATE | SW_ERASE);
}
