/*
 * Creates, paints and removes a view's corner box and two rulers, and turns the pointer over them
 * into drags. The view record holds the shared state: window handles, tiles, zero point and the
 * last drag kind. Showing goes through window creation, layout, a zoom or tile rebuild, and only
 * then ShowWindow, because painting needs finished tiles. Painting repeats the tile from the zero
 * point and writes a label at each interval. Hover and press store the drag kind that a later drag
 * start reads.
 */
#include "drawwin/rulers/ruler_windows.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/rulers/ruler_drag.h"
#include "drawwin/rulers/ruler_marks.h"
#include "drawwin/rulers/ruler_tiles.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/view_toggle_command.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/text.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "text/units.h"
#include "text/value_format.h"
#include "ui/focus_and_keys.h"
#include "ui/looks.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr ErrorCode kErrRulerTileSize = 8308, kErrRulerPaint = 8311;
constexpr UINT kStatusReady = 2320, kStatusDrag = 2322, kStatusAdd = 2330;
constexpr WORD kCursorCorner = 10002, kCursorHorz = 10003, kCursorVert = 10004, kCursorNone = 10050;
constexpr WORD kLabelDigits = 4;
constexpr WORD kLabelFlags = 0x8008, kLabelFlagsCompound = 0x8012;

// Declared ahead because the message maps below take their addresses.
WORD PaintHorz(HandlerNode* node, MessageRecord* record, void* parameter);
WORD PaintVert(HandlerNode* node, MessageRecord* record, void* parameter);
WORD PaintCorner(HandlerNode* node, MessageRecord* record, void* parameter);
WORD DestroyHorz(HandlerNode* node, MessageRecord* record, void* parameter);
WORD DestroyVert(HandlerNode* node, MessageRecord* record, void* parameter);

#define RULER_MOUSE                                                                              \
    MapNode(2071, 2071, &RulerHover), MapNode(2072, 2073, &RulerPress),                          \
        MapNode(2074, 2074, &RulerDoublePress), MapNode(2085, 2085, &RulerDragStart)
// The corner has no WM_DESTROY entry because, unlike the two rulers, it has no tile to delete.
const MessageMapEntry kCornerMap[] = {MapNode(WM_PAINT, WM_PAINT, &PaintCorner), RULER_MOUSE, MapEnd()};
const MessageMapEntry kHorzMap[] = {MapNode(WM_PAINT, WM_PAINT, &PaintHorz), MapNode(WM_DESTROY, WM_DESTROY, &DestroyHorz),
                                    RULER_MOUSE, MapEnd()};
const MessageMapEntry kVertMap[] = {MapNode(WM_PAINT, WM_PAINT, &PaintVert), MapNode(WM_DESTROY, WM_DESTROY, &DestroyVert),
                                    RULER_MOUSE, MapEnd()};
#undef RULER_MOUSE

bool IsCompoundUnit(BYTE unit) { return unit == kUnitFeetInches || unit == kUnitPicaPoints || unit == kUnitCiceroDidots; }

// Clears both handles as well, so a second call, or a ruler's WM_DESTROY after it, does not delete
// a bitmap twice.
void DeleteTiles(DrawingViewRecord* view) {
    if (view->horzRulerTile) DeleteObject(view->horzRulerTile);
    if (view->vertRulerTile) DeleteObject(view->vertRulerTile);
    view->horzRulerTile = view->vertRulerTile = 0;
}

// The handler node must exist before the window, which receives it on creation. If the window
// cannot be made, the node is freed here. The error is written only on failure, so the caller can
// chain several calls on one variable.
HWND MakeRuler(DrawingViewRecord* view, const MessageMapEntry* map, HWND (*create)(HWND, HandlerNode*, void*),
               ErrorCode* error) {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), map);
    if (!node) {
        *error = kErrNoTrackerNode;
        return 0;
    }
    HWND window = create(view->viewWindow, node, nullptr);
    if (!window) {
        FreeHandlerChain(node);
        *error = kErrRulerWindow;
    }
    return window;
}

// The zoom again for the new drawing area, or only the rulers rebuilt at a ratio.
ErrorCode Refit(DrawingViewRecord* view) {
    if (view->setZoom > 0) return RebuildRulers(view->viewWindow);
    return SetViewZoom(view->viewWindow, view->setZoom, nullptr, 1);
}

// One ruler's tiles and labels over the paint rectangle (along x, or y for the vertical ruler).
ErrorCode PaintRuler(HWND ruler, bool vertical) {
    // From here errors are carried in e instead of returned early: BeginPaint needs its EndPaint
    // on each path, or the update region stays invalid and WM_PAINT keeps coming.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(ruler, &ps);
    DrawingViewRecord* view = RulerView(ruler);
    ErrorCode e = 0;
    const HBITMAP tile = view ? (vertical ? view->vertRulerTile : view->horzRulerTile) : 0;
    const HFONT font = RulerFont(vertical ? 1 : 0);
    HDC memory = 0;
    if (!view) e = kErrNoViewRecord;
    else if (!tile || !font) e = kErrRulerTile;
    else if (!(memory = CreateCompatibleDC(dc))) e = kErrNoFeedbackDC;
    BITMAP b{};
    if (!e && (!GetObjectA(tile, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0)) e = kErrRulerTileSize;
    HGDIOBJ oldTile = 0, oldFont = 0;
    // The font is selected only once the tile is in, and the old handles stay 0 for whatever was
    // not selected, which is how the cleanup knows what to restore.
    if (!e && (!(oldTile = SelectObject(memory, tile)) || !(oldFont = SelectObject(dc, font)))) e = kErrRulerPaint;
    if (!e) {
        const RulerMetrics m = CurrentRulerMetrics();
        const int major = vertical ? view->majorPixelsY : view->majorPixelsX;
        const double unitPixels = vertical ? view->unitPixelsY : view->unitPixelsX;
        // The zero point in the ruler's own coordinates: the view's origin plus the moved zero,
        // less the thickness of the other ruler. For the horizontal ruler, origin 120, zero offset
        // 30, dx 18 and e 0 give 132.
        const int zero = vertical ? view->originDeviceY + view->rulerZeroDeviceY - m.dy
                                  : view->originDeviceX + view->rulerZeroDeviceX - m.dx - m.e;
        const int low = vertical ? ps.rcPaint.top : ps.rcPaint.left;
        const int high = vertical ? ps.rcPaint.bottom : ps.rcPaint.right;
        // Must stay above zero, as it divides below and advances the loop. The tile's own size,
        // already checked to be positive, stands in when the view has no major interval.
        const int step = major > 0 ? major : (vertical ? b.bmHeight : b.bmWidth);
        // Rounds down to the interval that covers the start of the paint rectangle. With zero 132,
        // low 0 and step 50, -2.64 becomes -3 and first is -18; rounding towards zero would give
        // 32 and leave pixels 0 to 31 without a tile.
        const int first = zero + static_cast<int>(std::floor(static_cast<double>(low - zero) / step)) * step;
        const WORD flags = IsCompoundUnit(view->drawingUnit) ? kLabelFlagsCompound : kLabelFlags;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, UseRgbUiColours() ? rsvd_appcb.ColorRulerLabel : PALETTEINDEX(35));
        for (int at = first; at < high; at += step) {
            if (vertical)
                BitBlt(dc, 0, at, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY);
            else
                BitBlt(dc, at, 0, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY);
            // The label functions divide by unitPixels, so a scale that is not positive shows 0
            // instead.
            const double value = unitPixels > 0 ? (vertical ? VertRulerLabel(at, zero, unitPixels)
                                                            : HorzRulerLabel(at, zero, unitPixels))
                                                : 0;
            char text[64];
            FormatValueWithUnits(ConvertToBaseUnits(value, view->drawingUnit), view->drawingUnit, text, kLabelDigits,
                                 flags);
            const int n = static_cast<int>(std::strlen(text));
            SIZE size{};
            GetTextExtentPoint32A(dc, text, n, &size);
            if (vertical) {
                // The label runs along the ruler, so the text's width is measured down the ruler
                // and its height across it. With e 0, at 50 and an extent of 20 by 10, the cleared
                // box is (0, 52) to (11, 74). Clearing it keeps the ticks from showing through the
                // transparent text.
                const RECT back{m.e, at + 2, m.e + size.cy + 1, at + 2 + size.cx + 2};
                FillRectDithered(dc, rsvd_appcb.ColorRulerBackground, &back);
                TextOutA(dc, m.e, at + 1, text, n);
            } else {
                const RECT back{at + 2, 0, at + 2 + size.cx + 2, size.cy + 1};
                FillRectDithered(dc, rsvd_appcb.ColorRulerBackground, &back);
                TextOutA(dc, at + 2, -1, text, n);
            }
        }
        if (vertical) {
            if (m.e) {
                RECT client{};
                GetClientRect(ruler, &client);
                HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
                PatBlt(dc, client.right - 1, 0, 1, client.bottom, PATCOPY);
                SelectObject(dc, brush);
            }
            // Marks invert what lies under them, so they come after the tiles and labels. The
            // repainted area has lost its old marks, and one inversion puts them back for a later
            // one to erase.
            DrawVertRulerMarks(dc, view);
        } else {
            DrawHorzRulerMarks(dc, view);
        }
    }
    // Both objects go back before the DCs end: the tile must be free for the next paint to select
    // it again, and the paint DC must not keep the ruler font.
    if (oldFont) SelectObject(dc, oldFont);
    if (oldTile) SelectObject(memory, oldTile);
    if (memory) DeleteDC(memory);
    EndPaint(ruler, &ps);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD PaintHorz(HandlerNode*, MessageRecord* record, void*) { return PaintRuler(record->target, false); }
WORD PaintVert(HandlerNode*, MessageRecord* record, void*) { return PaintRuler(record->target, true); }

// Paints the box with its right and bottom border, a left border when the metrics have an e, and
// two patterned lines crossing at the middle.
WORD PaintCorner(HandlerNode*, MessageRecord* record, void*) {
    PAINTSTRUCT ps{};
    HWND corner = record->target;
    HDC dc = BeginPaint(corner, &ps);
    RECT c{};
    GetClientRect(corner, &c);
    // Leaves out the last column and row, which the black border covers.
    const RECT inside{c.left, c.top, c.right - 1, c.bottom - 1};
    FillRectDithered(dc, rsvd_appcb.ColorRulerBackground, &inside);
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    PatBlt(dc, c.right - 1, 0, 1, c.bottom, PATCOPY);
    PatBlt(dc, 0, c.bottom - 1, c.right, 1, PATCOPY);
    if (CurrentRulerMetrics().e) PatBlt(dc, 0, 0, 1, c.bottom, PATCOPY);
    SetBkMode(dc, TRANSPARENT);
    const bool rgb = UseRgbUiColours();
    // GDI draws a monochrome pattern brush in the DC's text and background colours, so both are
    // set before the pattern brushes are used.
    SetTextColor(dc, rgb ? rsvd_appcb.ColorGuideForeground : PALETTEINDEX(30));
    SetBkColor(dc, rgb ? rsvd_appcb.ColorGuideBackground : PALETTEINDEX(31));
    if (HBRUSH h = GridPatternBrush(2, 0)) {
        // The returned brush is not kept: old already holds the DC's original brush, the only one
        // to restore.
        SelectObject(dc, h);
        PatBlt(dc, 0, c.bottom / 2, c.right - 1, 1, PATCOPY);
    }
    if (HBRUSH v = GridPatternBrush(2, 1)) {
        SelectObject(dc, v);
        PatBlt(dc, c.right / 2, 0, 1, c.bottom - 1, PATCOPY);
    }
    SelectObject(dc, old);
    EndPaint(corner, &ps);
    return 0;
}

// Finds the view through the handle still stored in it, so that field may be cleared only after
// DestroyWindow has returned. The message then goes on down the chain.
WORD DestroyHorz(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = RulerView(record->target)) {
        if (view->horzRulerTile) DeleteObject(view->horzRulerTile);
        view->horzRulerTile = 0;
    }
    return PassToNextHandler(node, record, parameter);
}
// Does the same for the vertical tile only, so destroying one ruler leaves the other's tile in
// place.
WORD DestroyVert(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DrawingViewRecord* view = RulerView(record->target)) {
        if (view->vertRulerTile) DeleteObject(view->vertRulerTile);
        view->vertRulerTile = 0;
    }
    return PassToNextHandler(node, record, parameter);
}

// The view of a ruler message when the rulers take the pointer: the active view, not previewing.
DrawingViewRecord* PointerView(MessageRecord* record) {
    DrawingViewRecord* view = record ? RulerView(record->target) : nullptr;
    // With null the handlers pass the message on, so rulers of an inactive or previewing view
    // neither change the cursor nor begin a drag.
    if (!view || !IsActiveDrawingWindow(view->viewWindow) || view->printPreview) return nullptr;
    return view;
}

// Stores the kind in the view as well as returning it, because RulerDragStart reads hitKind and
// does not work it out again. A missing track state counts as no keys held. The kind is 0 on, for
// example, the horizontal ruler without Ctrl while guides are hidden.
WORD KindAt(DrawingViewRecord* view, HWND ruler, const void* parameter) {
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    view->hitKind = RulerDragKind(GetWindowKind(ruler), track ? track->keys : 0, view->guideDisplay != 0);
    return view->hitKind;
}

// Depends on the numbering of the drag kinds: those after kDragZeroY get the add status, so a new
// kind must be placed with that in mind.
UINT StatusWord(WORD kind) { return kind == 0 ? kStatusReady : kind <= kDragZeroY ? kStatusDrag : kStatusAdd; }

}  // namespace

// Checks both directions: the window must be of a ruler kind, and its parent's view must hold this
// very handle. A ruler still being created, whose handle is not yet stored, therefore gives null.
DrawingViewRecord* RulerView(HWND ruler) {
    const WORD kind = ruler ? GetWindowKind(ruler) : 0;
    if (kind != kKindHorzRuler && kind != kKindVertRuler && kind != kKindRulerCorner) return nullptr;
    DrawingViewRecord* view = GetDrawingView(GetParent(ruler));
    if (!view) return nullptr;
    return view->horzRulerWindow == ruler || view->vertRulerWindow == ruler || view->rulerCornerWindow == ruler ? view
                                                                                                               : nullptr;
}

// The caller must pass a nonzero scale. For x 182, zero 132 and 25 pixels per unit the label is 2.
double HorzRulerLabel(int x, int x0, double unitPixels) { return (x - x0) / unitPixels; }
// Subtracts the other way round because device y grows downwards: y 82 with zero 132 and 25 pixels
// per unit gives 2, and points below the zero are negative.
double VertRulerLabel(int y, int y0, double unitPixels) { return (y0 - y) / unitPixels; }

// Expects a view without rulers, since the new handles overwrite the stored ones; SetRulersMode
// checks this first. On failure no ruler window is left behind.
ErrorCode CreateRulers(DrawingViewRecord* view) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    ErrorCode e = 0;
    view->rulerCornerWindow = MakeRuler(view, kCornerMap, &CreateDrawingPaneWindowJ, &e);
    if (!e) view->horzRulerWindow = MakeRuler(view, kHorzMap, &CreateDrawingPaneWindowH, &e);
    if (!e) view->vertRulerWindow = MakeRuler(view, kVertMap, &CreateDrawingPaneWindowI, &e);
    if (e) {
        // Reached when one of the three could not be made; the ones made before it are destroyed,
        // so the view never keeps a partial set.
        for (HWND* w : {&view->vertRulerWindow, &view->horzRulerWindow, &view->rulerCornerWindow}) {
            if (*w) DestroyWindow(*w);
            *w = 0;
        }
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    // Layout comes before the tiles because a tile takes its thickness from the ruler's client
    // area, and an empty area yields no tile.
    LayoutRulers(view);
    if ((e = Refit(view)) != 0) {
        // Its own result is dropped so that the caller gets the error that stopped the creation.
        DestroyRulers(view);
        return e;
    }
    // Shown last, because a ruler painted without its tile reports an error.
    for (HWND w : {view->rulerCornerWindow, view->horzRulerWindow, view->vertRulerWindow}) ShowWindow(w, SW_SHOW);
    return 0;
}

// Accepts null and a view whose rulers are already gone, so it can be called again without effect
// on the windows.
void CloseRulerWindows(DrawingViewRecord* view) {
    if (!view) return;
    for (HWND* w : {&view->rulerCornerWindow, &view->horzRulerWindow, &view->vertRulerWindow}) {
        HWND window = *w;
        // DestroyWindow runs the ruler's WM_DESTROY handler before it returns, and that handler
        // needs the handle still in the view to find its tile.
        if (window) DestroyWindow(window);
        *w = 0;
    }
    // Takes any tile a WM_DESTROY handler did not reach; the others are already null.
    DeleteTiles(view);
    // The marks are forgotten without being inverted, as the windows that showed them no longer
    // exist.
    view->horzMarkCount = view->vertMarkCount = 0;
    view->rulerZeroX = view->rulerZeroY = 0;
    view->rulerZeroDeviceX = view->rulerZeroDeviceY = 0;
}

// The windows close before the zoom is applied, so that a fit, stored as a negative setZoom, is
// worked out without them. Other zooms stay as they are.
ErrorCode DestroyRulers(DrawingViewRecord* view) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    CloseRulerWindows(view);
    // A fit zoom takes the larger drawing area.
    if (view->setZoom < 0 && view->viewStore) return SetViewZoom(view->viewWindow, view->setZoom, nullptr, 1);
    return 0;
}

ErrorCode SetRulersMode(HWND window, int mode) {
    if (!IsDrawingViewWindow(window)) return ReportError(kErrRulerWindowMode, nullptr, kLine + __LINE__);
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (mode != kRulersHide && mode != kRulersShow && mode != kRulersToggle)
        return ReportError(kErrRulerWindowMode, nullptr, kLine + __LINE__);
    // The horizontal ruler stands for all three, which CreateRulers and CloseRulerWindows create
    // and remove together.
    const bool shown = view->horzRulerWindow != 0;
    const bool show = mode == kRulersToggle ? !shown : mode == kRulersShow;
    ErrorCode e = 0;
    // Asking for the state the rulers are already in does nothing here and still succeeds.
    if (show && !shown) e = CreateRulers(view);
    else if (!show && shown) e = DestroyRulers(view);
    if (!e) RefreshBarsAtIdle();
    return e;
}

// Derives everything that depends on the zoom from the page values in the view. It also works
// without rulers: the zero point is still converted, and no tile is made.
ErrorCode RebuildRulers(HWND window) {
    if (!IsDrawingViewWindow(window)) return ReportError(kErrRulerWindow, nullptr, kLine + __LINE__);
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // Comes first because marks are erased by inverting them again, which only works while the old
    // picture and positions are still in place.
    ClearRulerMarks(view);
    view->rulerZeroDeviceX = PageToDeviceLength(view, view->rulerZeroX, false);
    view->rulerZeroDeviceY = PageToDeviceLength(view, view->rulerZeroY, true);
    DeleteTiles(view);
    if (view->horzRulerWindow) {
        // The length may carry a sign, but BuildTile refuses a tick of zero or less, hence the
        // absolute value passed below.
        const INT tick = PageToDeviceLength(view, view->rulerTickX, false);
        view->horzRulerTile = BuildHorzRulerTile(view, view->horzRulerWindow, view->majorPixelsX, view->unitPixelsX,
                                                 std::abs(tick), view->drawingUnit);
        // Both tiles were deleted above, so a failure here leaves the vertical ruler without one
        // too until a later rebuild succeeds.
        if (!view->horzRulerTile) return ReportError(kErrRulerTile, nullptr, kLine + __LINE__);
        // No background erase is asked for, since painting covers the ruler with tiles.
        InvalidateRect(view->horzRulerWindow, nullptr, FALSE);
    }
    if (view->vertRulerWindow) {
        const INT tick = PageToDeviceLength(view, view->rulerTickY, true);
        view->vertRulerTile = BuildVertRulerTile(view, view->vertRulerWindow, view->majorPixelsY, view->unitPixelsY,
                                                 std::abs(tick), view->drawingUnit);
        if (!view->vertRulerTile) return ReportError(kErrRulerTile, nullptr, kLine + __LINE__);
        InvalidateRect(view->vertRulerWindow, nullptr, FALSE);
    }
    return 0;
}

WORD RulerHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = PointerView(record);
    if (!view) return PassToNextHandler(node, record, parameter);
    const WORD kind = KindAt(view, record->target, parameter);
    // Marks and glue highlight belong to a tool working over the page, so they go once the pointer
    // is on a ruler.
    ClearRulerMarks(view);
    HideGlueHighlight(view);
    const WORD windowKind = GetWindowKind(record->target);
    SetProgramCursor(!kind                                 ? kCursorNone
                     : windowKind == kKindRulerCorner ? kCursorCorner
                     : windowKind == kKindHorzRuler   ? kCursorHorz
                                                      : kCursorVert);
    SetStatusMode(StatusWord(kind), 0);
    return 0;
}

WORD RulerPress(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = PointerView(record);
    if (!view) return PassToNextHandler(node, record, parameter);
    // Fixes the drag kind with the keys held at the press; a drag that follows uses this one even
    // if Ctrl is released in between.
    const WORD kind = KindAt(view, record->target, parameter);
    // An open text edit is ended before the focus moves to the view.
    if (IsTextEditOpenIn(view))
        if (const SelectionTextServices* text = SelectionTextHooks(); text && text->EndTextEdit)
            text->EndTextEdit(view, 0, 0);
    SetFocusUnlessSuppressed(view->viewWindow);
    SetStatusMode(StatusWord(kind), 0);
    return 0;
}

WORD RulerDoublePress(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = PointerView(record);
    if (!view) return PassToNextHandler(node, record, parameter);
    const WORD windowKind = GetWindowKind(record->target);
    // A double press resets the axis the ruler measures, x on the horizontal ruler, y on the
    // vertical and both on the corner. A Ctrl drag out of the horizontal ruler moves y instead. An
    // axis already at zero is left out, and with neither left nothing happens.
    const bool x = windowKind != kKindVertRuler && view->rulerZeroDeviceX != 0;
    const bool y = windowKind != kKindHorzRuler && view->rulerZeroDeviceY != 0;
    if (!x && !y) return 0;
    if (x && view->horzRulerWindow) InvalidateRect(view->horzRulerWindow, nullptr, FALSE);
    if (y && view->vertRulerWindow) InvalidateRect(view->vertRulerWindow, nullptr, FALSE);
    // On a sheet other than 0, MoveRulerZero does the whole change and the fields are not touched
    // here.
    if (view->shownSheetId != 0) return MoveRulerZero(view, x, y, 0, 0);
    // Page and pixel values are cleared together so that they keep agreeing, and the grid origin
    // returns to zero with the ruler's.
    if (x) view->rulerZeroX = view->gridOriginX = 0, view->rulerZeroDeviceX = view->gridOriginDeviceX = 0;
    if (y) view->rulerZeroY = view->gridOriginY = 0, view->rulerZeroDeviceY = view->gridOriginDeviceY = 0;
    InvalidateRect(view->viewWindow, nullptr, TRUE);
    // The page's cells too, through an undoable Ruler & Grid.
    if (ErrorCode e = MoveRulerZero(view, x, y, 0, 0)) return ReportError(e, nullptr, kLine + __LINE__);
    return 0;
}

WORD RulerDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? RulerView(record->target) : nullptr;
    // Needs the nonzero hitKind left by an earlier hover or press, so a drag over a ruler that
    // offers no kind is passed on.
    if (!view || view->printPreview || !view->hitKind || !IsActiveDrawingWindow(view->viewWindow))
        return PassToNextHandler(node, record, parameter);
    RulerDragRecord drag{};
    drag.head.track.size = kRulerDragBytes;
    // The tracker is given kRulerDragBytes bytes, the size also written into the record, so the
    // record is copied into a zeroed buffer of that length and the rest stays zero.
    // RulerDragRecord must not outgrow it.
    BYTE bytes[kRulerDragBytes] = {};
    std::memcpy(bytes, &drag, sizeof drag);
    return PushTrackingHandler(static_cast<const MouseTrackState*>(parameter), 0, view->hitKind, 0, kMsgRulerDragEnd,
                               bytes);
}

WORD RulersCommand(ActionContext* context, void* parameter) {
    // The three callbacks toggle the rulers, tell whether they are shown, and copy that state into
    // the application's RulerDisplay setting. Each takes the horizontal ruler's handle as the
    // sign.
    static constexpr ViewToggle kRulers = {
        [](HWND window) { return SetRulersMode(window, kRulersToggle); },
        [](const DrawingViewRecord* view) { return view->horzRulerWindow != 0; },
        [](const DrawingViewRecord* view) { rsvd_appcb.RulerDisplay = view->horzRulerWindow != 0; },
    };
    return RunViewToggleCommand(context, parameter, kRulers);
}
