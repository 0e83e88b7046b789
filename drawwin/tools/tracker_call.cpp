/*
 * Brackets one redraw of drag feedback: the begin call saves the DC and narrows its clip, and the
 * end call restores that saved state, so the clip ends with the redraw.
 */
#include "drawwin/tools/tracker_call.h"

#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

int BeginRedrawWithin(HDC dc, const RECT& within) {
    if (!dc) return 0;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, within.left, within.top, within.right, within.bottom);
    return saved;
}

void EndRedrawWithin(HDC dc, int saved) {
    // Zero means no state was saved, so there is nothing to restore.
    if (dc && saved) RestoreDC(dc, saved);
}

int BeginScrolledRedraw(DrawingViewRecord* view, const DragRecord& head) {
    HDC dc = view ? view->dragDC : 0;
    if (!dc) return 0;
    RECT kept = head.visible;
    WindowRectToDevice(view, &kept, &kept);
    return BeginRedrawWithin(dc, kept);
}

void EndScrolledRedraw(DrawingViewRecord* view, int saved) { EndRedrawWithin(view ? view->dragDC : 0, saved); }
