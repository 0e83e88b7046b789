#include "drawwin/tools/tracker_call.h"

#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

int BeginScrolledRedraw(DrawingViewRecord* view, const DragRecord& head) {
    HDC dc = view ? view->dragDC : 0;
    if (!dc) return 0;
    const int saved = SaveDC(dc);
    RECT kept = head.visible;
    WindowRectToDevice(view, &kept, &kept);
    IntersectClipRect(dc, kept.left, kept.top, kept.right, kept.bottom);
    return saved;
}

void EndScrolledRedraw(DrawingViewRecord* view, int saved) {
    if (view && view->dragDC && saved) RestoreDC(view->dragDC, saved);
}
