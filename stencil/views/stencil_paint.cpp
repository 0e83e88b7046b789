/*
 * Paints the background and the visible cells of a stencil window. The erase step fills the clip
 * box, and the paint step then draws each master whose cell meets the paint rectangle on top of
 * it. Both read the viewport from the window's layout, so the cells have to be placed before a
 * paint.
 */
#include "stencil/views/stencil_paint.h"

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/region.h"
#include "platform/user/windows/coordinates.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "stencil/icons/master_icons.h"
#include "stencil/views/stencil_window.h"
#include "ui/app_palette.h"

WORD PaintStencilWindow(StencilWindowRecord* w) {
    const HWND window = w->window;
    PAINTSTRUCT ps{};
    HDC dc = BeginPaintWithPalette(window, &ps);
    if (!dc) return 0;
    if (PrepareStencilLayout(&w->layout, EffectiveViewMode(w), window, dc) == 0) {
        // A failed creation leaves the pointer null and the cells are still drawn. The block lives
        // for one paint only.
        if (!w->layout.scratchIcon && CreateBlock(nullptr, &w->layout.scratchIcon, kIconCopyType, kNoId, kNoIndex))
            w->layout.scratchIcon = nullptr;
        // The paint rectangle in layout pixels.
        RECT area = ps.rcPaint;
        // Client to layout: with a window origin of 0 and a viewport of 10, client x 30 becomes
        // layout x 20.
        const int dx = w->layout.windowOriginX - w->layout.viewportX;
        const int dy = w->layout.windowOriginY - w->layout.viewportY;
        area = {area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
        BlockRef* m = nullptr;
        for (int i = 0; OpenMasterAt(w->masterList, i, &m) == 0; ++i) {
            RECT cell{};
            // Drawn when anything it paints (up to its reach) lies in the area.
            if (GetCellUnion(&w->layout, m->id, &cell) == 0 && cell.right + kCellPaintReach >= area.left &&
                area.right + kCellPaintReach >= cell.left && cell.bottom + kCellPaintReach >= area.top &&
                area.bottom + kCellPaintReach >= cell.top)
                DrawMasterCell(&w->layout, m, &w->selection, true, true);
            // Each opened master is released before the next is opened; a nonzero answer from
            // OpenMasterAt ends the loop.
            ReleaseBlock(&m, nullptr, 0);
        }
        if (w->layout.scratchIcon) ReleaseBlock(&w->layout.scratchIcon, nullptr, 0);
    }
    ReleaseStencilLayout(&w->layout);
    EndPaintWithPalette(window, &ps);
    RedrawDragFeedbackAfterPaint(window, ps.rcPaint);  // the paint wiped a drag's image there
    ClearErrorTrace();
    return 0;
}

WORD EraseStencilWindow(StencilWindowRecord* w, WindowMessageArgs* a) {
    HDC dc = a ? static_cast<HDC>(a->wParam) : 0;
    RECT clip{};
    if (!dc || GetClipBox(dc, &clip) == 0 || clip.left >= clip.right || clip.top >= clip.bottom) {
        if (a) a->result = 1;
        return 0;
    }
    HBRUSH brush = CreateSolidBrush(StencilColour(rsvd_appcb.ColorStencilBackground, 38));
    // The brush origin follows the viewport, in screen coordinates, so a patterned background
    // stays joined when the content scrolls.
    POINT origin{w->layout.viewportX, w->layout.viewportY};
    ClientToScreen(w->window, &origin);
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    FillRect(dc, &clip, brush);
    DeleteObject(brush);
    a->result = 1;
    return 0;
}
