/*
 * Draws the marks that show a view's selection and erases them by invalidating the areas they
 * cover. A draw call gets a DC, walks the selection items, finds each item's outline cache entry
 * and draws from the entry's coordinates, which are relative to the view's device origin: first
 * the outline, then lines, then glyphs on top. Erasing reads the same entry, so it has to run
 * before the entry is dropped or rebuilt. The glue highlight and the cell marker work differently:
 * they are XOR rectangles kept in the view record with a shown flag, and a second drawing of the
 * stored rectangle removes them.
 */
#include "drawwin/select/selection_handles.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/select/vertex_records.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "geometry/shapes/shape_walk.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "model/shapes/shape_protection.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "ui/app_palette.h"
#include "ui/program_art.h"

namespace {

constexpr const char* kSource = "drawwin/select/selection_handles";
constexpr ErrorCode kErrNoDC = 8305;
// These are bit masks tested against toolMode after masking with 0x7FFF, which takes off the
// 0x8000 bit that may be set beside the tool.
constexpr WORD kToolPencil = 2, kGeometryTools = 2 | 4 | 8 | 16, kTextTools = 1024 | 2048, kConnectionPointTool = 256;
constexpr COLORREF kManySelected = RGB(255, 0, 255);
constexpr INT kMargin = 5;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// An opened group shows its members' marks in place of its own, so drawing and erasing both pass
// over it.
bool IsOpenedGroup(const SelectionItem* i) { return i->sheetType == kMemberGroup && (i->flags & kItemOpenedGroup); }

// The item's entry, made when missing (a new reference, or null).
BlockRef* EntryOf(DrawingViewRecord* view, const SelectionItem* i, BlockRef* item) {
    // The lookup goes by sheet id. On a miss the entry is built and looked up again; null means
    // that building failed. The caller releases the reference it gets.
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, i->sheet);
    if (!entry && AddOutlineEntry(view, item) == 0) entry = FindOutlineEntry(view->outlineCacheRef, i->sheet);
    return entry;
}

COLORREF ItemColour(DrawingViewRecord* view, const SelectionItem* i) {
    // The count is tested first, so in a large selection the items share one colour whatever their
    // flags. Below the limit, a member inside a group takes the inactive colour even when it also
    // carries the primary flag.
    if (CountOutlineEntries(view->outlineCacheRef) >= kOutlineDetailLimit) return kManySelected;
    if (i->flags & kItemInside) return rsvd_appcb.ColorInactive;
    return (i->flags & kItemPrimary) ? rsvd_appcb.ColorPrimary : rsvd_appcb.ColorSecondary;
}

// Holds a one-pixel pen selected for the length of a scope. The members are initialised in
// declaration order, so dc and pen have to stand before old. The destructor puts the old pen back
// first, because GDI does not delete a pen that is still selected into a DC.
struct Pen {
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
    Pen(HDC d, int style, COLORREF colour) : dc(d), pen(CreatePen(style, 1, colour)), old(SelectObject(d, pen)) {}
    ~Pen() {
        SelectObject(dc, old);
        DeleteObject(pen);
    }
};

void Line(HDC dc, INT x0, INT y0, INT x1, INT y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void DrawOutline(HDC dc, const OutlineCacheEntry& e, COLORREF colour) {
    // With a transparent background the gaps of the dotted pen leave the page visible instead of
    // filling with the background colour.
    const int old = SetBkMode(dc, TRANSPARENT);
    Pen pen(dc, PS_DOT, colour);
    const auto& h = e.handles;
    const auto same = [&](int a, int b) { return h[a].x == h[b].x && h[a].y == h[b].y; };
    MoveToEx(dc, h[0].x, h[0].y, nullptr);
    LineTo(dc, h[1].x, h[1].y);
    LineTo(dc, h[2].x, h[2].y);
    // A shape without width or height has two corners in one place, and the first two segments
    // already cover its line. With corners 0 and 1 at (10,10) and 2 and 3 at (50,10), the segment
    // from 1 to 2 is the whole outline; going back over it would fill in the dots.
    if (!same(1, 0) && !same(3, 0)) {
        LineTo(dc, h[3].x, h[3].y);
        LineTo(dc, h[0].x, h[0].y);
    }
    SetBkMode(dc, old);
}

// Marks a guide with a pair of lines, one pixel to each side of it, so that the guide itself stays
// visible between them. Code 2 gives a horizontal pair and code 3 a vertical pair, both across the
// whole client area; code 1 gives a short cross. A direction in which movement is locked is drawn
// in red.
void DrawGuideSelection(DrawingViewRecord* view, HDC dc, const SelectionItem* i, const OutlineCacheEntry& e) {
    RECT client{};
    GetClientRect(view->viewWindow, &client);
    // Client edges in the view's device coordinates.
    const INT left = client.left - view->originDeviceX, right = client.right - view->originDeviceX;
    const INT top = client.top - view->originDeviceY, bottom = client.bottom - view->originDeviceY;
    const COLORREF normal = (i->flags & kItemPrimary) ? rsvd_appcb.ColorPrimary : rsvd_appcb.ColorSecondary;
    const COLORREF lockedY = (i->lockBits & kLockMoveY) ? RGB(255, 0, 0) : normal;
    const COLORREF lockedX = (i->lockBits & kLockMoveX) ? RGB(255, 0, 0) : normal;
    const INT x = e.handles[0].x, y = e.handles[0].y;
    const WORD code = i->kindCode;
    if (code == 2) {
        Pen pen(dc, PS_SOLID, lockedY);
        Line(dc, left, y - 1, right, y - 1);
        Line(dc, left, y + 1, right, y + 1);
    } else if (code == 3) {
        Pen pen(dc, PS_SOLID, lockedX);
        Line(dc, x - 1, top, x - 1, bottom);
        Line(dc, x + 1, top, x + 1, bottom);
    } else if (code == 1) {
        // An eighth of an inch on the screen to each side of the point: at 96 pixels per inch, 12
        // pixels. The horizontal resolution serves both arms.
        const INT reach = static_cast<INT>(rsvd_appcb.ScreenLogPixelsX / 8);
        {
            Pen pen(dc, PS_SOLID, lockedY);
            Line(dc, x - reach, y - 1, x + reach, y - 1);
            Line(dc, x - reach, y + 1, x + reach, y + 1);
        }
        Pen pen(dc, PS_SOLID, lockedX);
        Line(dc, x - 1, y - reach, x - 1, y + reach);
        Line(dc, x + 1, y - reach, x + 1, y + reach);
    }
}

// Adds the view's origin to go from the cache's coordinates to window coordinates, the same shift
// DrawMarks makes with the viewport origin.
void InvalidateDevice(DrawingViewRecord* view, RECT r) {
    r = {r.left + view->originDeviceX, r.top + view->originDeviceY, r.right + view->originDeviceX,
         r.bottom + view->originDeviceY};
    InvalidateAccumulated(view, &r);
}

// The points may come in either order. The extra 1 is there because a RECT excludes its right and
// bottom edges: the point (10,20) with margin 5 gives {5,15,16,26}, 11 pixels each way with the
// point in the middle.
RECT Around(INT x0, INT y0, INT x1, INT y1, INT margin) {
    return {std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin + 1,
            std::max(y0, y1) + margin + 1};
}

// The flags are the first word of a vertex record, so this changes them in the cached block itself
// and leaves the coordinates behind them alone.
void SetRecordFlags(BlockRef* record, WORD flags) { std::memcpy(record->address, &flags, sizeof flags); }

// An elliptical arc shows its eccentricity points under the pencil while its
// control point or one of them is selected.
bool EccentricityShown(const DrawingViewRecord* view, WORD flags) {
    return (view->toolMode & 0x7FFF) == kToolPencil && !(flags & kVertexLocked) && (flags & (4 | 8 | 16));
}

// The vertices of the geometry records; with the pencil also the line
// midpoints, arc control points and eccentricity points.
void DrawVertexGlyphs(DrawingViewRecord* view, HDC dc, HDC memory, BlockRef* entryRef, const OutlineCacheEntry& e,
                      bool primary) {
    const bool pencil = (view->toolMode & 0x7FFF) == kToolPencil;
    const BYTE plain = primary ? 16 : 32;
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entryRef, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        const WORD type = child->type;
        // The entry has children of other kinds too, such as control handles and selected
        // connection points; the type range picks out the vertex records.
        if (type < kVertexStartType || type > kVertexSplineStartType) continue;
        WORD flags;
        std::memcpy(&flags, child->address, sizeof flags);
        VertexPoint v;
        std::memcpy(&v, child->address + 2, sizeof v);
        // Bit 2 of oneD suppresses the vertex glyphs, but the pencil's extra points below are
        // still drawn.
        if (!(e.oneD & 2)) {
            // Locked wins over the other flags. An unlocked, unselected vertex of the primary
            // shape, without the 0xC00 bits, uses row 48 and column 16; once selected (bit 2) it
            // uses column 80, whether the shape is primary or not.
            const BYTE row = (flags & kVertexLocked) ? 128 : (flags & 0xC00) ? 80 : 48;
            const BYTE column = (flags & kVertexLocked) ? 16 : (flags & 2) ? 80 : plain;
            DrawGlyph(dc, memory, false, row, column, v.x, v.y);
        }
        if (!pencil || (flags & kVertexLocked)) continue;
        if (type == kVertexLineType || type == kVertexArcType) {
            // In line and arc records the second point follows directly after the flags word and
            // the first point. Bit 4 of the flags says that this point is selected.
            VertexPoint second;
            std::memcpy(&second, child->address + 2 + sizeof v, sizeof second);
            DrawGlyph(dc, memory, false, type == kVertexLineType ? 96 : 80, (flags & 4) ? 80 : plain, second.x,
                      second.y);
        } else if (type == kVertexEllipticalType) {
            VertexEllipticalRecord r;
            std::memcpy(&r, child->address, sizeof r);
            DrawGlyph(dc, memory, false, 80, (flags & 4) ? 80 : plain, r.control.x, r.control.y);
            if (!EccentricityShown(view, flags)) continue;
            DrawGlyph(dc, memory, false, 80, (flags & 8) ? 80 : plain, r.eccentricity[0].x, r.eccentricity[0].y);
            DrawGlyph(dc, memory, false, 80, (flags & 16) ? 80 : plain, r.eccentricity[1].x, r.eccentricity[1].y);
        }
    }
    // The loop moves one reference from child to child; what it still holds at the end has to be
    // released here.
    if (child) ReleaseBlock(&child, nullptr, 0);
}

// The dotted line through the eccentricity points of each elliptical arc
// that shows them, its record marked drawn; an arc that showed them and
// shows them no more has their place repainted and its mark cleared.
void DrawEccentricityLines(DrawingViewRecord* view, HDC dc, BlockRef* entryRef, bool primary) {
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entryRef, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        if (child->type != kVertexEllipticalType) continue;
        VertexEllipticalRecord r;
        std::memcpy(&r, child->address, sizeof r);
        const auto& a = r.eccentricity[0];
        const auto& b = r.eccentricity[1];
        if (EccentricityShown(view, r.flags)) {
            const int oldMode = SetBkMode(dc, TRANSPARENT);
            {
                Pen pen(dc, PS_DOT, primary ? rsvd_appcb.ColorPrimary : rsvd_appcb.ColorSecondary);
                Line(dc, a.x, a.y, b.x, b.y);
            }
            SetBkMode(dc, oldMode);
            // The mark is written to the cached record, not to the local copy, so that a later
            // call can tell that the line is on the screen and has to be repainted once it should
            // vanish.
            SetRecordFlags(child, static_cast<WORD>(r.flags | kVertexEccentricityShown));
        } else if (r.flags & kVertexEccentricityShown) {
            InvalidateDevice(view, Around(a.x, a.y, b.x, b.y, kMargin));
            SetRecordFlags(child, static_cast<WORD>(r.flags & ~kVertexEccentricityShown));
        }
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
}

void DrawGlyphs(DrawingViewRecord* view, HDC dc, BlockRef* entryRef, const OutlineCacheEntry& e,
                const SelectionItem* item) {
    const WORD tools = view->toolMode & 0x7FFF;
    HDC memory = CreateMemoryDC(dc);
    // Without a memory DC or the glyph strip no glyphs are drawn and no error is reported; the
    // outline drawn earlier stays.
    if (!memory) return;
    if (!SelectGlyphStrip(memory)) {
        DeleteMemoryDC(memory);
        return;
    }
    // Under the geometry tools the vertex glyphs take the place of the ordinary handles, and a
    // selected item that is not a plain shape gets none.
    if (tools & kGeometryTools) {
        if (item->sheetType == kMemberShape) DrawVertexGlyphs(view, dc, memory, entryRef, e, item->flags & kItemPrimary);
        DeleteMemoryDC(memory);
        return;
    }
    for (const HandleRecord& h : e.handles)
        if (h.flags & kHandleShown) DrawGlyph(dc, memory, false, h.glyphRow, h.glyphColumn, h.x, h.y);
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entryRef, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        // The text tools hide the control handles, while selected connection points stay visible.
        if (child->type == kControlHandleType && !(tools & kTextTools)) {
            ControlHandleRecord c;
            std::memcpy(&c, child->address, sizeof c);
            if (c.flags & kHandleShown) DrawGlyph(dc, memory, false, 144, c.glyphColumn, c.x, c.y);
        } else if (child->type == kSelectedConnectionType) {
            SelectedConnectionRecord c;
            std::memcpy(&c, child->address, sizeof c);
            DrawGlyph(dc, memory, false, 224, 80, c.x, c.y);
        }
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    DeleteMemoryDC(memory);
}

// Draws all marks of one item. An item that has nothing to show, such as an opened group, counts
// as success; an entry that can't be found or made is an error.
ErrorCode DrawMarks(DrawingViewRecord* view, HDC dc, BlockRef* item) {
    const SelectionItem* i = SelectionItemOf(item);
    if (!i || IsOpenedGroup(i) || !view->viewWindow || !view->outlineCacheRef) return 0;
    BlockRef* entryRef = EntryOf(view, i, item);
    if (!entryRef) return Fail(kErrNoOutlineEntry, __LINE__);
    OutlineCacheEntry e;
    std::memcpy(&e, entryRef->address, sizeof e);
    POINT old{};
    // The cached coordinates can be passed to GDI unchanged once the viewport origin is the
    // view's. The old origin is put back below because the DC may be the painting DC, which others
    // go on using.
    SetViewportOrgEx(dc, view->originDeviceX, view->originDeviceY, &old);
    if (i->sheetType == kMemberGuide) {
        DrawGuideSelection(view, dc, i, e);
    } else {
        if (e.outline) DrawOutline(dc, e, ItemColour(view, i));
        // During a text edit, or from kOutlineDetailLimit entries on, an item shows no more than
        // its outline.
        if (!IsTextEditOpenIn(view) && CountOutlineEntries(view->outlineCacheRef) < kOutlineDetailLimit) {
            // The eccentricity lines come before the glyphs, so that the points lie on top of
            // their line.
            if ((view->toolMode & kGeometryTools) && i->sheetType == kMemberShape)
                DrawEccentricityLines(view, dc, entryRef, i->flags & kItemPrimary);
            DrawGlyphs(view, dc, entryRef, e, i);
        }
    }
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    ReleaseBlock(&entryRef, nullptr, 0);
    return 0;
}

// The view's DC while painting, else a window DC held for the call.
struct ViewDC {
    DrawingViewRecord* view;
    HDC dc;
    bool own;
    explicit ViewDC(DrawingViewRecord* v) : view(v), dc(v->render.dc), own(false) {
        // A DC already held by the view is borrowed and left alone at the end; one obtained here
        // is released by the destructor. The result is still null if there is no window or no DC,
        // so callers test dc.
        if (!dc && v->viewWindow) {
            dc = GetWindowDCWithPalette(v->viewWindow);
            own = dc != 0;
        }
    }
    ~ViewDC() {
        if (own) ReleaseWindowDC(view->viewWindow, dc);
    }
};

bool IsOneDKind(WORD code) { return code == 4 || code == 6 || code == 8 || code == 10 || code == 12 || code == 14; }

template <class Visit>
ErrorCode ForEachShapeItem(BlockRef* level, Visit visit) {
    // Goes depth first, each item before its members, and stops at the first error the visitor
    // returns. The visitor must not release the child, since the walk steps on from it.
    BlockRef* child = nullptr;
    ErrorCode e = 0;
    for (ErrorCode s = OpenBlockStep(level, &child, 0, kStepFirst); s == 0 && !e; s = StepBlockRef(child, kStepNext)) {
        if (child->type != kSelectionItemType) continue;
        e = visit(child);
        if (!e) e = ForEachShapeItem(child, visit);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return e;
}

}  // namespace

ErrorCode DrawItemHandles(DrawingViewRecord* view, BlockRef* item) {
    if (!view || !view->viewWindow) return 0;
    ViewDC dc(view);
    if (!dc.dc) return Fail(kErrNoDC, __LINE__);
    return DrawMarks(view, dc.dc, item);
}

ErrorCode DrawSelectionHandles(DrawingViewRecord* view) {
    if (!view || !view->viewWindow || !view->selectionRef) return 0;
    // One DC serves the whole walk, so a large selection does not fetch one for each item.
    ViewDC dc(view);
    if (!dc.dc) return Fail(kErrNoDC, __LINE__);
    return ForEachShapeItem(view->selectionRef, [&](BlockRef* item) { return DrawMarks(view, dc.dc, item); });
}

void EraseItemHandles(DrawingViewRecord* view, BlockRef* item) {
    const SelectionItem* i = SelectionItemOf(item);
    if (!view || !view->viewWindow || !i) return;
    const WORD tools = view->toolMode & 0x7FFF;
    BlockRef* entryRef = nullptr;
    // The geometry and connection point tools and guides leave entryRef null on purpose: their
    // marks are not the handles stored in the entry.
    if (!(tools & (kGeometryTools | kConnectionPointTool)) && i->sheetType != kMemberGuide && view->outlineCacheRef)
        entryRef = EntryOf(view, i, item);
    if (!entryRef) {
        // Without the entry's handles: the shape's box, wide enough for the
        // marks drawn around its points (a vertex's, a lock's).
        if (InvalidateShape(view, i->sheet, i->sheetType, kMargin, false, true) != 0) {
            // If the shape's box can't be invalidated, the whole window is repainted and the error
            // trace cleared, so erasing leaves neither marks nor a reported error.
            InvalidateRect(view->viewWindow, nullptr, TRUE);
            ClearErrorTrace();
        }
        return;
    }
    OutlineCacheEntry e;
    std::memcpy(&e, entryRef->address, sizeof e);
    const auto& h = e.handles;
    const bool axisParallel = (h[0].x == h[1].x || h[0].y == h[1].y) || (h[0].x == h[3].x || h[0].y == h[3].y);
    const bool oneD = IsOneDKind(i->kindCode) || e.oneD;
    // An upright box is erased as four narrow strips, which spares its inside a repaint: the edge
    // from (0,0) to (100,0) gives {-5,-5,106,6}. For a rotated shape the strips would grow into
    // large overlapping rectangles, so one bounding box is used instead, as it is for 1-D shapes,
    // a shown pin, or an invalidCount of 6 or more.
    if (!(h[kHandlePin].flags & kHandleShown) && !oneD && view->invalidCount < 6 && axisParallel) {
        static constexpr int kEdges[4][2] = {{3, 2}, {0, 1}, {3, 0}, {2, 1}};
        for (const auto& edge : kEdges)
            InvalidateDevice(view, Around(h[edge[0]].x, h[edge[0]].y, h[edge[1]].x, h[edge[1]].y, kMargin));
    } else {
        RECT r = Around(h[0].x, h[0].y, h[0].x, h[0].y, 0);
        const auto take = [&r](const HandleRecord& p) {
            const INT x = p.x, y = p.y;  // packed
            r.left = std::min(r.left, x), r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
        };
        for (int k = 1; k < 4; ++k) take(h[k]);
        if (h[kHandlePin].flags & kHandleShown) take(h[kHandlePin]);
        // The end handles of a 1-D shape and a shown pin need not lie within the four corners, so
        // they widen the box.
        if (oneD) take(h[kHandleLeft]), take(h[kHandleRight]);
        InvalidateDevice(view, {r.left - kMargin, r.top - kMargin, r.right + kMargin, r.bottom + kMargin});
    }
    // A control handle can lie far from its shape, so each shown one gets its own small rectangle.
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entryRef, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        if (child->type != kControlHandleType) continue;
        ControlHandleRecord c;
        std::memcpy(&c, child->address, sizeof c);
        if (c.flags & kHandleShown) InvalidateDevice(view, Around(c.x, c.y, c.x, c.y, kMargin));
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entryRef, nullptr, 0);
}

void EraseSelectionHandles(DrawingViewRecord* view) {
    if (!view || !view->selectionRef) return;
    // The visitor answers 0 for each item, so the walk runs to its end.
    ForEachShapeItem(view->selectionRef, [&](BlockRef* item) -> ErrorCode {
        if (!IsOpenedGroup(SelectionItemOf(item))) EraseItemHandles(view, item);
        return 0;
    });
}

void DrawTrackRect(HDC dc, const RECT& r) {
    HPEN pen = CreatePen(PS_SOLID, 3, UseRgbUiColours() ? RGB(0, 0, 0) : PALETTEINDEX(0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Under this mix mode a black pen inverts the pixels beneath it, and inverting them again
    // restores them. The null brush keeps the inside out of it.
    const int oldMix = SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetROP2(dc, oldMix);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

namespace {

void XorTrackRect(DrawingViewRecord* view, const RECT& r) {
    if (!view->viewWindow) return;
    HDC dc = GetWindowDCWithPalette(view->viewWindow);
    if (!dc) return;
    SetViewportOrgEx(dc, view->originDeviceX, view->originDeviceY, nullptr);
    DrawTrackRect(dc, r);
    ReleaseWindowDC(view->viewWindow, dc);
}

}  // namespace

namespace {

// Scrolls the view the least that brings the device point into its drawing area.
void ScrollDevicePointIntoView(DrawingViewRecord* view, POINT device) {
    POINT w{};
    DeviceToWindow(view, &device, &w);
    RECT area{};
    GetDrawingArea(view, &area, nullptr, nullptr);
    // The right edge is exclusive, hence the extra 1: with an area from 0 to 800, a point at 805
    // scrolls by 6 and lands on 799, the last visible column. A point at -10 scrolls by -10.
    const INT dx = w.x < area.left ? w.x - area.left : w.x >= area.right ? w.x - area.right + 1 : 0;
    const INT dy = w.y < area.top ? w.y - area.top : w.y >= area.bottom ? w.y - area.bottom + 1 : 0;
    if (!dx && !dy) return;
    ScrollRecord r{};
    r.size = sizeof r;
    r.horizontal = dx;
    r.vertical = dy;
    ScrollView(view, &r);
}

}  // namespace

void ShowGlueHighlight(DrawingViewRecord* view, const RECT& rect, bool scroll) {
    if (!view) return;
    if (view->trackRectShown && std::memcmp(&view->trackRect, &rect, sizeof rect) == 0) return;
    // The old rectangle has to go before the scroll, while its pixels are still where they were
    // drawn; the new one is drawn after the scroll, with the new origin.
    HideGlueHighlight(view);
    if (scroll) ScrollDevicePointIntoView(view, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    view->trackRect = rect;
    view->trackRectShown = 1;
    XorTrackRect(view, rect);
}

void HideGlueHighlight(DrawingViewRecord* view) {
    // The flag guards the XOR: drawing over a highlight that is not shown would make one appear.
    if (!view || !view->trackRectShown) return;
    XorTrackRect(view, view->trackRect);
    view->trackRectShown = 0;
}

// Painting has overwritten the marks, so they are drawn once more and their flags stay set. The
// viewport origin is not set here; the caller's DC must already have the view's.
void RedrawTrackMarks(DrawingViewRecord* view, HDC dc) {
    if (!view || !dc) return;
    if (view->trackRectShown) DrawTrackRect(dc, view->trackRect);
    if (view->cellMarkerShown) DrawTrackRect(dc, view->cellMarkerRect);
}

void ShowCellMarker(DrawingViewRecord* view, WORD shape, BYTE section, WORD row, bool scroll) {
    if (!view) return;
    // The old marker goes before the checks, so a row that can't be marked leaves none behind.
    HideCellMarker(view);
    if (view->printPreview || !view->shownSheetRef) return;
    const bool geometry = section >= kFirstGeometrySection && section <= kLastGeometrySection;
    if (!geometry && section != kSectionConnections && section != kSectionControls) return;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const bool found = SeekSheetCell(&c, shape, section, row, kNoCell) == 0;
    const double x = found ? ReadCellNumber(&c, section, row, 0) : 0;
    const double y = found ? ReadCellNumber(&c, section, row, 1) : 0;
    ReleaseSheetCursor(&c);
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    // The point is in the shape's own coordinates and has to be carried up to the shown sheet. For
    // the shown sheet itself the identity matrix already fits.
    if (!found || (shape != view->shownSheetId &&
                   GetShapeToAncestorMatrix(&m, view->shownSheetRef, shape, view->shownSheetId) != 0)) {
        ClearErrorTrace();
        return;
    }
    // With an identity matrix moved by tx 2 and ty 3, the point (1,1) becomes (3,4).
    const PagePoint page{m.m00 * x + m.m01 * y + m.tx, m.m10 * x + m.m11 * y + m.ty};
    POINT d{};
    PageToDevicePoint(view, &page, &d);
    if (scroll) ScrollDevicePointIntoView(view, d);
    // An 11-pixel square around the point: (100,40) gives {95,35,106,46}. It is stored because
    // hiding has to draw exactly the same rectangle.
    view->cellMarkerRect = {d.x - 5, d.y - 5, d.x + 6, d.y + 6};
    view->cellMarkerShown = 1;
    XorTrackRect(view, view->cellMarkerRect);
}

void HideCellMarker(DrawingViewRecord* view) {
    if (!view || !view->cellMarkerShown) return;
    XorTrackRect(view, view->cellMarkerRect);
    view->cellMarkerShown = 0;
}
