/*
 * Makes one popup window for a palette button on its first opening and shows it again later
 * through the button's control field. Opening copies the sub-buttons into a record bound to that
 * window. Tracking and release find the record through the bar's popup field and turn a bar point
 * into a cell; painting reads the same record. It lives until the window's WM_DESTROY.
 */
#include "controlbars/bar_palette.h"

#include <new>

#include "platform/gdi/dc.h"
#include "platform/gdi/paint.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/shell_services.h"
#include "shell/windows/program_windows.h"
#include "ui/looks.h"

namespace {

constexpr ErrorCode kErrPaletteNode = 2212;

// The test for a negative y has to come before the division: -5 / 22 is 0 and would hit the first
// cell. With three cells 22 high, y 43 gives cell 1 and y 66 gives -1.
int CellAt(const PaletteRecord* p, POINT inPalette) {
    if (inPalette.x < 0 || inPalette.x >= p->cellWidth || inPalette.y < 0) return -1;
    const int cell = inPalette.y / (p->cellHeight ? p->cellHeight : 1);
    return cell < p->count ? cell : -1;
}

POINT ToPalette(const ControlBar* b, const PaletteRecord* p, LONG x, LONG y) {
    POINT at{x, y};
    ClientToScreen(b->window, &at);
    ScreenToClient(p->window, &at);
    return at;
}

void PaintPalette(PaletteRecord* p, HDC dc) {
    ControlBar* b = ControlBarOf(p->owner);
    if (!b) return;
    for (int k = 0; k < p->count; ++k) {
        // With cellX at -1 neighbouring faces overlap by one pixel: for a buttonHeight of 22
        // cellHeight is 21, cell 0 spans -1 to 21 and cell 1 spans 20 to 42.
        RECT face{p->cellX, k * p->cellHeight + p->cellX, p->cellX + p->cellWidth, (k + 1) * p->cellHeight};
        const RECT outer = face;
        DrawButtonFace(dc, &face, k == p->hot ? 0 : 1);
        DrawBarGlyph(b, dc, static_cast<SHORT>(p->cells[k].glyph), p->cells[k].icon, outer, face);
    }
}

WORD OnPalettePaint(HandlerNode*, MessageRecord* record, void*) {
    PAINTSTRUCT ps{};
    // Runs even when no record is found; otherwise the update region would stay and WM_PAINT would
    // keep coming.
    HDC dc = BeginPaint(record->target, &ps);
    if (PaletteRecord* p = BarPaletteOf(record->target); p && dc) PaintPalette(p, dc);
    EndPaint(record->target, &ps);
    return 0;
}

WORD OnPaletteDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (PaletteRecord* p = BarPaletteOf(record->target)) {
        const CustomCommandServices* c = CustomCommands();
        for (int k = 0; k < p->count; ++k)
            if (p->cells[k].customCommand && c && c->Release) c->Release(p->cells[k].customCommand);
        // Cleared only while it names this window, as the bar may have opened another palette
        // since.
        if (ControlBar* b = ControlBarOf(p->owner); b && b->popup == record->target) b->popup = 0;
        SetWindowObject(record->target, nullptr);
        delete p;
    }
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kPaletteMap[] = {
    MapNode(WM_PAINT, WM_PAINT, &OnPalettePaint),
    MapNode(WM_DESTROY, WM_DESTROY, &OnPaletteDestroy),
    MapEnd(),
};

void Redraw(PaletteRecord* p) {
    InvalidateRect(p->window, nullptr, TRUE);
    UpdateWindow(p->window);
}

}  // namespace

PaletteRecord* BarPaletteOf(HWND window) {
    if (!window || GetWindowKind(window) != kWindowKindTip) return nullptr;
    auto* p = static_cast<PaletteRecord*>(ProgramWindowObject(window));
    // Until its window field is set a record is not returned, so messages during creation find
    // none and OpenBarPalette can free the record itself when creation fails.
    return p && p->window == window ? p : nullptr;
}

bool OpenBarPalette(ControlBar* b, BarItem* button) {
    PaletteRecord* p = BarPaletteOf(button->control);
    const CustomCommandServices* c = CustomCommands();
    if (!p) {
        p = new (std::nothrow) PaletteRecord{};
        if (!p) {
            ReportError(kErrOutOfMemory, nullptr, 0);
            return false;
        }
        p->owner = b->window;
        p->cellX = CurrentBarPlatform() == BarPlatform::Older ? -1 : 0;
        p->cellWidth = static_cast<WORD>(b->metrics.buttonWidth);
        p->cellHeight = static_cast<WORD>(b->metrics.buttonHeight + p->cellX);
        // The end record has kind 0, so the walk also stops at the end of the chain. Later
        // openings show this same copy.
        for (BarItem* i = NextInChain(button); i->kind == kBarSubButton || i->kind == kBarLatchSubButton;
             i = NextInChain(i)) {
            if (p->count == kMaxPaletteCells) break;
            PaletteCell& cell = p->cells[p->count++];
            cell = PaletteCell{static_cast<WORD>(i->glyph), i->icon, i->itemId, i->command, i->statusId,
                               i->customCommand};
            // The palette holds a reference of its own, independent of the item's;
            // OnPaletteDestroy gives it back.
            if (cell.customCommand && c && c->AddRef) c->AddRef(cell.customCommand);
        }
        HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kPaletteMap);
        if (!node) {
            delete p;
            ReportError(kErrPaletteNode, nullptr, 0);
            return false;
        }
        POINT at{button->left, b->pressedRect.bottom};
        ClientToScreen(b->window, &at);
        const HWND w = CreatePopupTipWindow(b->window, at.x, at.y, p->cellWidth, p->count * p->cellHeight + 1, node,
                                            p, WS_BORDER);
        if (!w) {  // the node went with the window's pending binding
            for (int k = 0; k < p->count; ++k)
                if (p->cells[k].customCommand && c && c->Release) c->Release(p->cells[k].customCommand);
            delete p;
            ReportError(kErrBarWindow, nullptr, 0);
            return false;
        }
        p->window = w;
        button->control = w;
    }
    b->popup = p->window;
    p->hot = -1;
    p->chosen = -1;
    ShowWindow(p->window, SW_SHOWNA);
    Redraw(p);
    return true;
}

void TrackBarPalette(ControlBar* b, LONG x, LONG y) {
    PaletteRecord* p = BarPaletteOf(b->popup);
    if (!p) return;
    const SHORT hot = static_cast<SHORT>(CellAt(p, ToPalette(b, p, x, y)));
    // Redraw paints at once, so moves within one cell stop here.
    if (hot == p->hot) return;
    p->hot = hot;
    Redraw(p);
}

int ReleaseBarPalette(ControlBar* b, LONG x, LONG y) {
    PaletteRecord* p = BarPaletteOf(b->popup);
    if (!p) return -1;
    const POINT at = ToPalette(b, p, x, y);
    const int cell = CellAt(p, at);
    p->hot = -1;
    if (cell >= 0) return p->chosen = static_cast<SHORT>(cell);
    // The popup opens under the button, so the strip one cell high above it stands for the button:
    // with cellHeight 22, y from -22 to -1 gives -2, and -23 gives -1.
    if (at.x >= 0 && at.x < p->cellWidth && at.y >= -p->cellHeight && at.y < 0) return -2;
    return -1;
}
