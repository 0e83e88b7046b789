/*
 * Runs the window that shows a set of docked stencils as a stack of title bars with one stencil
 * area. CreateDockedStencilWindow ties the window to its set; from then on messages in the map
 * reach DockedMessage, which finds the set through the window and places the view, paints, answers
 * size requests or reports the end of the window. Placing and painting take the area from the same
 * StencilAreaRect call, so the view and the painted bars agree. The set's window handle is the
 * shared state: stored after creation, cleared on WM_DESTROY.
 */
#include "stencil/docked_stencil_window.h"

#include <cstdio>

#include "core/text/resource_loaders.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/windows/program_windows.h"
#include "stencil/docked_stencil_set.h"
#include "ui/app_palette.h"
#include "ui/looks.h"
#include "ui/program_art.h"

namespace {

constexpr int kTransparent = 1;

// The cast is unchecked and relies on CreateDockedStencilWindow having passed the set as the
// window's object.
CVBDRStencilWindow* SetOfWindow(HWND window) { return static_cast<CVBDRStencilWindow*>(GetWindowObject(window)); }

// Does nothing until both the view and the docked window exist, so it can be called at any stage.
// MoveWindow wants a size, so an area from 40 to 300 down becomes a height of 260.
void PlaceView(CVBDRStencilWindow* set) {
    if (!set->StencilView() || !set->Window()) return;
    RECT client{};
    GetClientRect(set->Window(), &client);
    RECT area = StencilAreaRect(client, set->GetSide(), set->Count(), set->Metrics());
    MoveWindow(set->StencilView(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, int color) {
    // The old pen goes back before the new one is deleted, since a pen must not be deleted while
    // it is selected. LineTo leaves out the end point itself.
    HPEN pen = CreatePen(0, 1, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Leaving the switch by break also passes the message on to the next handler; returning 0 ends it
// here.
WORD DockedMessage(HandlerNode* node, MessageRecord* record, void* parameter) {
    CVBDRStencilWindow* set = SetOfWindow(record->target);
    auto* args = static_cast<WindowMessageArgs*>(parameter);
    if (!set) return PassToNextHandler(node, record, parameter);
    switch (record->id) {
        case WM_SIZE:
            PlaceView(set);
            InvalidateRect(record->target, nullptr, TRUE);
            break;
        case 2046: InvalidateRect(record->target, nullptr, TRUE); break;
        case WM_DESTROY:
            // The handle is cleared first, so a PlaceView during the teardown finds no window and
            // returns.
            set->SetWindow(0);
            // If the set is not closing already, the window went first: the view is destroyed and
            // the site is told to drop the set. After that call only the node, record and
            // parameter may be used.
            if (!set->Closing()) {
                set->DestroyView();
                if (const DockedWindowSite* site = set->Site())
                    site->CloseDockedWindow(site->self, set->SiteId());  // the set may be gone now
                return PassToNextHandler(node, record, parameter);
            }
            break;
        case WM_PAINT:
            // A floating set leaves painting to the next handler.
            if (set->GetSide() != kSideFloating) {
                PAINTSTRUCT paint{};
                HDC dc = BeginPaintWithPalette(record->target, &paint);
                if (dc) PaintDockedStencilWindow(set, dc);
                EndPaintWithPalette(record->target, &paint);
                return 0;
            }
            break;
        case kMsgPreferredSize:
            // The answer is written into the caller's record, which lParam points to.
            if (args) set->NegotiateSize(reinterpret_cast<PreferredSizeRecord*>(args->lParam));
            return 0;
        default: break;
    }
    return PassToNextHandler(node, record, parameter);
}

}  // namespace

void PaintDockedStencilWindow(CVBDRStencilWindow* set, HDC dc) {
    RECT client{};
    GetClientRect(set->Window(), &client);
    const WORD side = set->GetSide();
    const BarMetrics& m = set->Metrics();
    const LONG count = set->Count();
    RECT band = AreaInsideSplitter(client, side);
    RECT area = StencilAreaRect(client, side, count, m);
    // The frame stops where the stencil area begins and has no bottom line. Shadow and highlight
    // lie side by side, at right - 2 and right - 1 on the right edge, which gives the etched look.
    band.bottom = area.top;
    // The etched frame of the bar band.
    Line(dc, band.left, band.top, band.left, band.bottom, COLOR_BTNSHADOW);
    Line(dc, band.left, band.top, band.right, band.top, COLOR_BTNSHADOW);
    Line(dc, band.right - 2, band.top, band.right - 2, band.bottom, COLOR_BTNSHADOW);
    Line(dc, band.left + 1, band.top + 1, band.left + 1, band.bottom, COLOR_BTNHIGHLIGHT);
    Line(dc, band.left + 1, band.top + 1, band.right - 2, band.top + 1, COLOR_BTNHIGHLIGHT);
    Line(dc, band.right - 1, band.top, band.right - 1, band.bottom, COLOR_BTNHIGHLIGHT);
    SetBkMode(dc, kTransparent);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HICON icon = LoadProgramIcon(kIconStencilBar);
    // Bars are drawn from last to first, so where two overlap the lower index stays on top.
    for (LONG i = count - 1; i >= 0; --i) {
        RECT bar = BarRect(client, side, count, set->GetActiveStencil(), i, m);
        if (i == set->GetActiveStencil())
            DrawSunkenBox(dc, &bar);
        else
            DrawRaisedBox(dc, &bar);
        if (icon) DrawIcon(dc, bar.left + m.iconInset, bar.top + (m.barHeight - kIconGlyph) / 2, icon);
        RECT text = bar;
        text.left = bar.left + 2 * m.iconInset + 10;
        // DT_SINGLELINE alone aligns text to the top, so it is centred by hand: a bar 20 high with
        // text 14 high starts it 3 pixels down.
        text.top = bar.top + (m.barHeight - m.textHeight) / 2;
        const std::string& title = set->Item(i)->Title();
        DrawTextA(dc, title.c_str(), int(title.size()), &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn whenever there is an active item, in the same rectangle that PlaceView gives to a
    // view.
    if (CVBDRStencilName* active = set->Item(set->GetActiveStencil())) {
        char format[256] = {};
        // The built-in text replaces a resource that gives no characters. Its doubled percent sign
        // comes out as a plain %s, which the next call fills with the path, so a resource string
        // also needs exactly one %s.
        if (LoadResString(0, kStringCannotOpenStencil, format, sizeof format) <= 0)
            std::snprintf(format, sizeof format, "Plexa cannot open the stencil '%%s'.");
        char message[600] = {};
        std::snprintf(message, sizeof message, format, active->Path().c_str());
        DrawTextA(dc, message, -1, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
}

// Calling this again for a set that has a window returns that window; a null set or a failure
// gives 0.
HWND CreateDockedStencilWindow(CVBDRStencilWindow* set, HWND parent) {
    // Only messages listed here reach DockedMessage, so a new case there needs an entry here too.
    static const MessageMapEntry kMap[] = {
        MapNode(WM_DESTROY, WM_DESTROY, &DockedMessage),
        MapNode(WM_SIZE, WM_SIZE, &DockedMessage),
        MapNode(WM_PAINT, WM_PAINT, &DockedMessage),
        MapNode(2046, 2046, &DockedMessage),
        MapNode(kMsgPreferredSize, kMsgPreferredSize, &DockedMessage),
        MapEnd(),
    };
    if (!set || set->Window()) return set ? set->Window() : 0;
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kMap);
    if (!node) return 0;
    HWND window = CreatePaletteWindow(parent, node, set);
    if (!window) {
        // Without a window nothing else takes over the node, so it is freed here.
        FreeHandlerNode(node);
        return 0;
    }
    // Until this line PlaceView returns early, even if a size message arrives during creation.
    set->SetWindow(window);
    if (CVBDRStencilName* first = set->Item(0)) SetWindowTextA(window, first->Title().c_str());
    // An active index outside the set falls back to the first stencil; a valid one keeps its place
    // and just has its view shown.
    if (set->GetActiveStencil() < 0 || set->GetActiveStencil() >= set->Count()) set->Activate(0);
    else set->ShowActiveView();
    return window;
}
