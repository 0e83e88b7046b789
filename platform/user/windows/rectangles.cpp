/*
 * Tests a point against a rectangle, and moves or grows a rectangle in place; a null rectangle
 * gives FALSE and changes nothing.
 */
#include "platform/user/windows/rectangles.h"

BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx, r->right += dx;
    r->top += dy, r->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx, r->right += dx;
    r->top -= dy, r->bottom += dy;
    return TRUE;
}
