/*
 * Draws a shape's foreign data into a box by its kind: bitmaps are cut and stretched, metafiles go
 * to the player, and OLE objects draw themselves. The renderer enters through a service table,
 * with the DC's clip box as the clip and the shape's polygon as the destination. The bytes are
 * borrowed from the block store and must stay open while they are drawn. Each path saves the DC
 * before changing it and restores it afterwards. kErrNothingDrawn passes between the functions as
 * a quiet result, and the renderer's entry turns it into success. InstallPictureServices puts
 * these functions into the tables of the other modules.
 */
#include "addonhost/pictures/picture_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "addonhost/pictures/metafile_player.h"
#include "addonhost/pictures/picture_data.h"
#include "core/base/app_control_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "formula/events/event_cells.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_info.h"
#include "ole/container/container_services.h"
#include "ole/container/object_extents.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/gdi/region.h"
#include "platform/user/windows/window.h"
#include "render/foreign_objects.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 30900;  // trace lines of this file: kLine + n
constexpr ErrorCode kErrDamagedDib = 904;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// The shape's picture data (its own or its master's), released on every way out.
struct PictureBytes {
    SheetCursor c;
    BlockRef* data = nullptr;
    BlockRef* master = nullptr;
    BlockRef* masterSheet = nullptr;
    ErrorCode e;
    // A constructor cannot return its error, so it stays in e and must be checked before data is
    // used. When e is 0, data has an address and a size above zero.
    PictureBytes(BlockRef* store, WORD shape) {
        InitSheetCursor(&c, store, 0);
        e = SeekSheet(&c, shape);
        if (!e) e = GetShapePictureData(&c, &data, &master, &masterSheet);
        if (!e && (!data->address || !data->size)) e = kErrOutOfMemory;
    }
    ~PictureBytes() {
        // The block references were opened through the cursor, so they are released before it.
        ReleaseShapePictureData(&data, &master, &masterSheet);
        ReleaseSheetCursor(&c);
    }
};

// The DC's state kept and restored on every way out.
struct SavedDc {
    HDC dc;
    int level;
    explicit SavedDc(HDC d) : dc(d), level(SaveDC(d)) {}
    ~SavedDc() {
        // A level of 0 means that SaveDC failed and there is no state to go back to.
        if (level) RestoreDC(dc, level);
    }
};

int StretchModeFor(WORD bitCount) {
    // A setting other than 0 wins for all bitmaps. Otherwise a bitmap of 1 bit per pixel uses
    // BLACKONWHITE, which keeps thin black lines when shrinking, and the others use COLORONCOLOR,
    // which drops the surplus rows and columns without mixing colours.
    if (rsvd_appcb.StretchBltMode) return rsvd_appcb.StretchBltMode;
    return bitCount == 1 ? BLACKONWHITE : COLORONCOLOR;
}

// Left, right, top and bottom of the box (corners in any order).
struct Span {
    LONG left, top, right, bottom;
};
Span SpanOf(const PictureBox& b) {
    // Corners 3 and 1 lie opposite each other, so these two are enough for an upright box.
    const POINT& c3 = b.corner[3];
    const POINT& c1 = b.corner[1];
    return {std::min(c3.x, c1.x), std::min(c3.y, c1.y), std::max(c3.x, c1.x), std::max(c3.y, c1.y)};
}

PictureBox BoxFromPolygon(const POINT image[5]) {
    // The fifth point of the polygon is not needed; the box takes the first four in the same
    // order.
    PictureBox b;
    for (int i = 0; i < 4; ++i) b.corner[i] = image[i];
    return b;
}

PictureBox ClipBoxOf(HDC dc) {
    RECT r{};
    GetClipBox(dc, &r);
    PictureBox b{};
    b.corner[3] = POINT{r.left, r.top};
    // GetClipBox gives right and bottom edges that lie just outside, while a clip box includes its
    // corners. A clip of 0 to 100 becomes 0 to 99 here, and the drawing code adds the 1 again.
    b.corner[1] = POINT{r.right - 1, r.bottom - 1};
    b.corner[0] = POINT{r.left, r.bottom - 1};
    b.corner[2] = POINT{r.right - 1, r.top};
    return b;
}

}  // namespace

// A metafile that selects no pen, brush, font or colours draws with what the DC holds, so these
// must be known values and not leftovers of earlier drawing. It changes the DC for good; the
// caller saves it first.
void ResetTextDC(HDC dc) {
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SetTextColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, TA_TOP | TA_LEFT);
}

bool CanCacheAsBitmap(const ForeignImageRow& image) {
    return image.kind == kForeignBitmap && !rsvd_appcb.TurnOffBitmapCache;
}

ErrorCode DrawDibPicture(HDC dc, BlockRef* store, WORD shape, const PictureBox& clip, const PictureBox& destination,
                         bool mirrorX, bool mirrorY) {
    PictureBytes picture(store, shape);
    // A shape without data is no error for drawing, so it gives kErrNothingDrawn and is not
    // reported.
    if (picture.e) return picture.e == kNoPictureData ? kErrNothingDrawn : Fail(picture.e, __LINE__);
    return DrawPackedDib(dc, picture.data->address, picture.data->size, clip, destination, mirrorX, mirrorY);
}

ErrorCode DrawPackedDib(HDC dc, const BYTE* dib, size_t size, const PictureBox& clip, const PictureBox& destination,
                        bool mirrorX, bool mirrorY) {
    DibView v;
    if (!DibFromPacked(dib, size, DIB_RGB_COLORS, &v) || v.width <= 0)
        return Fail(kErrDamagedDib, __LINE__);
    const POINT* d = destination.corner;
    // The destination rectangle whatever its direction, and the clip's.
    const Span full{std::min(d[3].x, d[2].x), std::min(d[3].y, d[0].y), std::max(d[3].x, d[2].x),
                    std::max(d[3].y, d[0].y)};
    const Span c = SpanOf(clip);
    const LONG w = full.right - full.left, h = full.bottom - full.top;
    if (w <= 0 || h <= 0) return kErrNothingDrawn;
    // The visible part is the overlap of box and clip. The clip's right and bottom are inclusive
    // and become exclusive with the + 1, which is why an overlap of one pixel still counts.
    Span cut{std::max(full.left, c.left), std::max(full.top, c.top), std::min(full.right, c.right + 1),
             std::min(full.bottom, c.bottom + 1)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) return kErrNothingDrawn;
    // The source cut in the same proportions, widened to whole pixels, and
    // the destination those pixels cover; the clip cuts the rest exactly. A
    // mirrored side counts from the other end.
    const bool flipX = (d[2].x < d[3].x) != mirrorX, flipY = (d[0].y < d[3].y) != mirrorY;
    // For example, a box from 100 to 300 with a visible part from 150 to 250 gives the fractions
    // 0.25 and 0.75. In a bitmap 10 pixels wide that is 2.5 to 7.5, widened to the pixels 2 to 8.
    // Those cover 0.2 to 0.8 of the box, so the destination is 140 to 260, and the clip rectangle
    // cuts it back to 150 to 250.
    const double fx0 = double(cut.left - full.left) / w, fx1 = double(cut.right - full.left) / w;
    const double fy0 = double(cut.top - full.top) / h, fy1 = double(cut.bottom - full.top) / h;
    const double sx0 = flipX ? 1 - fx1 : fx0, sx1 = flipX ? 1 - fx0 : fx1;
    const double sy0 = flipY ? 1 - fy1 : fy0, sy1 = flipY ? 1 - fy0 : fy1;  // from the top
    // The 1e-9 absorbs rounding noise: a product a hair below 3 still floors to 3 and does not
    // take in an extra pixel. The limits keep the range inside the bitmap and at least one pixel
    // wide, also when a small bitmap is greatly enlarged.
    const int srcLeft = std::max(0, static_cast<int>(std::floor(sx0 * v.width + 1e-9)));
    const int srcRight = std::min(v.width, std::max(srcLeft + 1, static_cast<int>(std::ceil(sx1 * v.width - 1e-9))));
    const int srcTop = std::max(0, static_cast<int>(std::floor(sy0 * v.height + 1e-9)));
    const int srcBottom = std::min(v.height, std::max(srcTop + 1, static_cast<int>(std::ceil(sy1 * v.height - 1e-9))));
    // Back to the destination: fractions of the whole box.
    const double gx0 = flipX ? 1 - double(srcRight) / v.width : double(srcLeft) / v.width;
    const double gx1 = flipX ? 1 - double(srcLeft) / v.width : double(srcRight) / v.width;
    const double gy0 = flipY ? 1 - double(srcBottom) / v.height : double(srcTop) / v.height;
    const double gy1 = flipY ? 1 - double(srcTop) / v.height : double(srcBottom) / v.height;
    const LONG left = full.left + std::lround(gx0 * w), right = full.left + std::lround(gx1 * w);
    const LONG top = full.top + std::lround(gy0 * h), bottom = full.top + std::lround(gy1 * h);
    SavedDc saved(dc);
    // Stops before the first change to the DC, as it could not be undone without a saved state.
    if (!saved.level) return Fail(kErrOutOfMemory, __LINE__);
    IntersectClipRect(dc, cut.left, cut.top, cut.right, cut.bottom);
    SetStretchBltMode(dc, StretchModeFor(v.header.biBitCount));
    // The source counts rows from the bottom of a bottom-up DIB.
    const int ys = v.bottomUp ? v.height - srcBottom : srcTop;
    const LONG dw = right - left, dh = bottom - top;
    // StretchDIBits mirrors when the destination size is negative, and it then starts from the
    // opposite edge. So a flipped side begins at right or bottom with the size negated.
    const int x = flipX ? right : left, y = flipY ? bottom : top;
    const int lines = StretchDIBits(dc, x, y, flipX ? -dw : dw, flipY ? -dh : dh, srcLeft, ys, srcRight - srcLeft,
                                    srcBottom - srcTop, v.bits, reinterpret_cast<const BITMAPINFO*>(dib),
                                    DIB_RGB_COLORS, SRCCOPY);
    return lines ? 0 : kErrNothingDrawn;
}

ErrorCode PlayPictureMetafile(HDC dc, BlockRef* store, WORD shape, const PictureBox& clip,
                              const PictureBox& destination, const ForeignImageRow* image, HMETAFILE metafile,
                              HWND window, COLORREF colourOverride) {
    PlayerSetup setup{};
    // The extents keep their sign: a box that runs left or up from corner 3 gives negative values,
    // and the picture is played mirrored into it.
    setup.origin = destination.corner[3];
    setup.extentX = destination.corner[2].x - destination.corner[3].x;
    setup.extentY = destination.corner[0].y - destination.corner[3].y;
    setup.colourOverride = colourOverride;
    // Culling only makes sense against the window that the DC paints. The client area is moved by
    // the viewport origin: with an origin of x = 30, a client area from 0 to 500 becomes -30 to
    // 470.
    if (window && window == WindowFromDC(dc)) {
        RECT client{};
        GetClientRect(window, &client);
        POINT o{};
        GetViewportOrgEx(dc, &o);
        setup.culling = true;
        setup.visible = RECT{client.left - o.x, client.top - o.y, client.right - o.x, client.bottom - o.y};
    }
    std::vector<BYTE> given;
    // Declared outside the branch below because bits points into its block; the block must stay
    // open until playing is done.
    std::optional<PictureBytes> picture;
    const BYTE* bits = nullptr;
    size_t size = 0;
    if (metafile) {
        // The first call, without a buffer, only asks for the size. A given metafile is used in
        // place of the shape's data, and store and shape are then not read.
        given.resize(GetMetaFileBitsEx(metafile, 0, nullptr));
        if (given.empty() || !GetMetaFileBitsEx(metafile, static_cast<UINT>(given.size()), given.data()))
            return Fail(kErrOutOfMemory, __LINE__);
        bits = given.data(), size = given.size();
    } else {
        picture.emplace(store, shape);
        if (picture->e) return picture->e == kNoPictureData ? kErrNothingDrawn : Fail(picture->e, __LINE__);
        bits = picture->data->address, size = picture->data->size;
        if (image && image->kind == kForeignMetafile) {
            MetafileImagePart part;
            std::memcpy(&part, image->rest, sizeof part);
            // Only a placeable metafile has stored bounds to serve as its window; for another one
            // the setup keeps its zeroes.
            if (part.placeable) {
                setup.placeable = true;
                setup.left = part.left, setup.top = part.top, setup.right = part.right, setup.bottom = part.bottom;
            }
        }
    }
    ErrorCode e = 0;
    {
        SavedDc saved(dc);
        if (!saved.level) e = kErrOutOfMemory;
        if (!e) {
            // Comes after SavedDc and before playing, so the defaults hold for the metafile only.
            ResetTextDC(dc);
            const Span c = SpanOf(clip);
            IntersectClipRect(dc, c.left, c.top, c.right + 1, c.bottom + 1);
            e = PlayMetafileBits(dc, bits, size, setup);
        }
    }
    return e;
}

ErrorCode DrawPictureData(HDC dc, BlockRef* store, WORD shape, const PictureBox& clip, const PictureBox& destination,
                          COLORREF colourOverride, const ForeignImageRow& image) {
    switch (image.kind) {
        case kForeignMetafile:
            // WindowFromDC gives null for a memory DC, so culling is off when the picture is drawn
            // into a bitmap.
            return PlayPictureMetafile(dc, store, shape, clip, destination, &image, 0, WindowFromDC(dc), colourOverride);
        case kForeignBitmap: {
            BitmapImagePart part;
            std::memcpy(&part, image.rest, sizeof part);
            return DrawDibPicture(dc, store, shape, clip, destination, part.mirrorX != 0, part.mirrorY != 0);
        }
        case kForeignOleObject: {
            // The object draws itself into the shape's box in device units.
            OleImagePart part;
            std::memcpy(&part, image.rest, sizeof part);
            const Span d = SpanOf(destination), c = SpanOf(clip);
            SavedDc saved(dc);
            IntersectClipRect(dc, c.left, c.top, c.right + 1, c.bottom + 1);
            POINT corners[2] = {{d.left, d.top}, {d.right, d.bottom}};
            // The corners must be converted while the DC still has its old mapping. After that the
            // mapping is reset to plain pixels, so that the object's bounds and the DC agree.
            LPtoDP(dc, corners, 2);
            SetMapMode(dc, MM_TEXT);
            SetWindowOrgEx(dc, 0, 0, nullptr);
            SetViewportOrgEx(dc, 0, 0, nullptr);
            // A mapping with reversed axes can swap the corners, so they are sorted again after
            // the conversion.
            const RECTL bounds{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                               std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
            return DrawOleObject(store, shape, dc, 0, bounds, nullptr, (part.flags & kOleFlagLink) != 0,
                                 part.showAsIcon != 0);
        }
    }
    return 0;
}

namespace {

// The renderer's entries.
ErrorCode DrawForRenderer(HDC dc, BlockRef* store, WORD shape, WORD, const POINT image[5], COLORREF tint) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ForeignImageRow row{};
    ErrorCode e = SeekSheet(&c, shape);
    if (!e) e = ReadImageRow(&c, &row);
    // The cursor is only needed for the row, which was copied out; the drawing functions open
    // their own.
    ReleaseSheetCursor(&c);
    if (e) return e;
    e = DrawPictureData(dc, store, shape, ClipBoxOf(dc), BoxFromPolygon(image), tint, row);
    // An empty or fully clipped picture is normal for the renderer and must not stop the page.
    return e == kErrNothingDrawn ? 0 : e;
}

bool CanCache() { return !rsvd_appcb.TurnOffBitmapCache; }

void DrawOutline(HDC dc, const RECT& frame) {
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out the right and bottom edges, so 1 is added: a frame from 10 to 20 is
    // passed as 10 to 21 and has its line on 20. The frame's edges may come in either order.
    Rectangle(dc, std::min(frame.left, frame.right), std::min(frame.top, frame.bottom),
              std::max(frame.left, frame.right) + 1, std::max(frame.top, frame.bottom) + 1);
    if (pen) SelectObject(dc, pen);
    if (brush) SelectObject(dc, brush);
}

const ForeignPictureServices kForeignPictures = {DrawForRenderer, CanCache, DrawOutline};

// The tables are registered by address, so these copies need static life.
ShapeEditServices g_shapeEdit{};
EventCellServices g_eventCells{};
ShapeInfoServices g_shapeInfo{};

}  // namespace

void InstallPictureServices() {
    RegisterPictureBlockTypes();
    RegisterForeignPictureServices(&kForeignPictures);
    // Each table is copied, a few slots are replaced and the copy is registered, which keeps the
    // slots other modules filled. The shape editing table is registered even when none was there
    // before.
    if (const ShapeEditServices* s = ShapeEdit()) g_shapeEdit = *s;
    g_shapeEdit.CopyShapePicture = CopyShapePicture;
    g_shapeEdit.DeleteShapePictureData = DeleteShapePictureData;
    RegisterShapeEditServices(&g_shapeEdit);
    // The event cell and shape info tables are only extended. Their owners must have registered
    // them before this call, or the slots here are not set.
    if (const EventCellServices* s = EventCells()) {
        g_eventCells = *s;
        g_eventCells.ReadShapeFlagCell = ReadShapeFlagCell;
        g_eventCells.QueueOpenObject = QueueOpenObject;  // an object shape's primary verb
        RegisterEventCellServices(&g_eventCells);
    }
    if (const ShapeInfoServices* s = RegisteredShapeInfoServices()) {
        g_shapeInfo = *s;
        g_shapeInfo.IsLinkedObject = TestSheetFlagBit;
        RegisterShapeInfoServices(&g_shapeInfo);
    }
}
