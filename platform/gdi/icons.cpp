// Icons and cursors: made from bits, from icon images within their length,
// from a module's resources or built in; drawn through their masks; the
// current cursor of the headless screen.
#include "platform/gdi/icons.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/resources.h"

namespace {

// One record serves icons and cursors; the icon flag decides which handle table it goes to. Per
// pixel, mask 0 shows the image, mask 1 with image 0 leaves the screen, and mask 1 with a white
// image inverts it. Copying the record shares both surfaces, so code that needs pixels of its own
// must clone them with CopyOf.
struct GdiIcon {
    bool icon = true;
    POINT hot{0, 0};
    std::shared_ptr<Surface> mask;   // monochrome: 1 leaves the screen, 0 takes the image
    std::shared_ptr<Surface> image;  // colour or monochrome, XORed onto the masked screen
};

// The table is built on first use, so it does not depend on the order in which static objects of
// different files are set up.
HandleTable<GdiIcon>& Icons() {
    static HandleTable<GdiIcon> t(HandleKind::Icon);
    return t;
}
HandleTable<GdiIcon>& Cursors() {
    static HandleTable<GdiIcon> t(HandleKind::Cursor);
    return t;
}

// Tries both tables, which is why every function here that takes an HICON also accepts a cursor.
GdiIcon* FindIcon(HICON h) {
    if (GdiIcon* i = Icons().Find(h)) return i;
    return Cursors().Find(h);
}

HICON AddIcon(GdiIcon icon) { return icon.icon ? Icons().Add(std::move(icon)) : Cursors().Add(std::move(icon)); }

// Copies through Row() and so assumes nothing about how one row follows another in memory. A pixel
// takes 4 bytes even in a monochrome surface, hence 4 * width.
std::shared_ptr<Surface> CopyOf(const Surface& s) {
    auto out = MakeSurface(s.width, s.height, s.mono);
    for (int y = 0; y < s.height; ++y) std::memcpy(out->Row(y), s.Row(y), 4 * s.width);
    return out;
}

// Rows of 1-bit pixels padded to WORDs, as CreateIcon and CreateBitmap take them.
void ReadMonoRows(const BYTE* bits, Surface& s) {
    // Rounds up to whole 16-bit units: 16 pixels take 2 bytes, 17 take 4.
    size_t stride = ((s.width + 15) / 16) * 2;
    // The leftmost pixel is the highest bit: pixel 10 is in byte 1 under 0x80 >> 2 = 0x20. Set
    // bits become white, clear ones black.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.Row(y)[x] = (bits[y * stride + x / 8] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
}

// The common path of CreateIcon and CreateCursor. It checks everything before it allocates; the
// source lengths are not passed, so the caller must supply full planes for the given size and
// depth.
HICON Make(bool icon, int hx, int hy, int width, int height, BYTE bitsPixel, const BYTE* andBits, const BYTE* xorBits) {
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andBits || !xorBits ||
        (bitsPixel != 1 && bitsPixel != 32))
        return SetLastError(ERROR_INVALID_PARAMETER), 0;
    GdiIcon i;
    i.icon = icon;
    i.hot = {hx, hy};
    i.mask = MakeSurface(width, height, true);
    ReadMonoRows(andBits, *i.mask);
    // The mono flag set here is what GetIconInfo later looks at to decide between one bitmap and
    // two.
    i.image = MakeSurface(width, height, bitsPixel == 1);
    if (bitsPixel == 1) {
        ReadMonoRows(xorBits, *i.image);
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t p;
                // The caller's bytes need not be aligned for a 32-bit read, hence memcpy. These
                // rows have no padding, as each pixel is already 4 bytes.
                std::memcpy(&p, xorBits + 4 * (static_cast<size_t>(y) * width + x), 4);
                // Drops the top byte, so an alpha value in the source has no effect; transparency
                // comes from the mask alone.
                i.image->Row(y)[x] = p & 0xFFFFFF;
            }
    }
    return AddIcon(std::move(i));
}

}  // namespace

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
    // An icon's hot spot is its centre, (16, 16) for 32 x 32. Depth is planes times bits: 1 x 32
    // passes the check in Make, 1 x 4 fails with ERROR_INVALID_PARAMETER.
    return Make(true, width / 2, height / 2, width, height, static_cast<BYTE>(planes * bitsPixel), andBits, xorBits);
}

HCURSOR CreateCursor(HINSTANCE, int xHotspot, int yHotspot, int width, int height, const void* andPlane,
                     const void* xorPlane) {
    return Make(false, xHotspot, yHotspot, width, height, 1, static_cast<const BYTE*>(andPlane),
                static_cast<const BYTE*>(xorPlane));
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    GdiBitmap* mask = FindBitmap(info->hbmMask);
    GdiBitmap* color = info->hbmColor ? FindBitmap(info->hbmColor) : nullptr;
    // A colour handle of 0 is valid and means a monochrome icon, but one that is given and not
    // found is an error.
    if (!mask || (info->hbmColor && !color)) return SetLastError(ERROR_INVALID_HANDLE), 0;
    GdiIcon i;
    i.icon = info->fIcon != 0;
    i.hot = {static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    const Surface& m = *mask->surface;
    if (color) {
        i.mask = CopyOf(m);
        // CopyOf keeps the source's own mono flag, so a mask that came from a colour bitmap is
        // marked monochrome here and its pixels are put through MonoPixel.
        i.mask->mono = true;
        for (uint32_t& p : i.mask->own) p = MonoPixel(p);
        i.image = CopyOf(*color->surface);
    } else {
        // A monochrome icon: the mask above the image in one bitmap.
        int h = m.height / 2;
        // A height of 64 gives a mask in rows 0-31 and an image in rows 32-63. A height of 1
        // halves to nothing and is refused; the last row of an odd height is ignored.
        if (h == 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
        i.mask = MakeSurface(m.width, h, true);
        i.image = MakeSurface(m.width, h, true);
        for (int y = 0; y < h; ++y) {
            std::memcpy(i.mask->Row(y), m.Row(y), 4 * m.width);
            std::memcpy(i.image->Row(y), m.Row(y + h), 4 * m.width);
        }
    }
    // The caller's hot spot counts for cursors only.
    if (i.icon) i.hot = {i.mask->width / 2, i.mask->height / 2};
    return AddIcon(std::move(i));
}

BOOL GetIconInfo(HICON icon, ICONINFO* out) {
    GdiIcon* i = FindIcon(icon);
    if (!i || !out) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    // Each bitmap gets cloned pixels, so the caller can draw on it or delete it without touching
    // the icon.
    auto bitmapOf = [](const Surface& s) {
        GdiBitmap bm;
        bm.surface = CopyOf(s);
        bm.bitsPixel = s.mono ? 1 : 32;
        return AddBitmap(std::move(bm));
    };
    out->fIcon = i->icon;
    out->xHotspot = i->hot.x;
    out->yHotspot = i->hot.y;
    // Builds the stacked form that CreateIconIndirect takes apart again: a 32 x 32 monochrome icon
    // gives one bitmap of 32 x 64, with image row 0 at row 32.
    if (i->image->mono) {
        auto both = MakeSurface(i->mask->width, i->mask->height * 2, true);
        for (int y = 0; y < i->mask->height; ++y) {
            std::memcpy(both->Row(y), i->mask->Row(y), 4 * both->width);
            std::memcpy(both->Row(y + i->mask->height), i->image->Row(y), 4 * both->width);
        }
        out->hbmMask = bitmapOf(*both);
        out->hbmColor = 0;
    } else {
        out->hbmMask = bitmapOf(*i->mask);
        out->hbmColor = bitmapOf(*i->image);
    }
    return TRUE;
}

HICON CopyIcon(HICON icon) {
    GdiIcon* i = FindIcon(icon);
    if (!i) return SetLastError(ERROR_INVALID_HANDLE), 0;
    // This copies the record but still shares the surfaces; the next two lines replace them with
    // clones. A copy of a built-in icon is not on the built-in list, so it can be destroyed as
    // usual.
    GdiIcon copy = *i;
    copy.mask = CopyOf(*i->mask);
    copy.image = CopyOf(*i->image);
    return AddIcon(std::move(copy));
}

namespace {

// Atomic, because the cursor functions read and change the cursor and its show count without a
// lock.
std::atomic<HCURSOR> gCursor{0};
std::atomic<int> gShowCount{0};

// Built-in icons and cursors are made once and never destroyed.
std::mutex& BuiltInMutex() {
    static std::mutex m;
    return m;
}

// Declared ahead because DestroyIcon needs it before the list of built-in images is defined.
bool IsBuiltIn(HICON h);

}  // namespace

BOOL DestroyIcon(HICON icon) {
    // The same built-in handle is given to each caller that loads it. Removing it would leave a
    // dead handle in the list for the next load, so the call succeeds and does nothing.
    if (IsBuiltIn(icon)) return TRUE;
    if (Icons().Remove(icon) || Cursors().Remove(icon)) {
        // Clears the current cursor only if it is still the one destroyed, so a cursor set
        // meanwhile by another thread stays. A failed exchange overwrites its first argument,
        // hence the local copy.
        HCURSOR expected = icon;
        gCursor.compare_exchange_strong(expected, 0);
        return TRUE;
    }
    return SetLastError(ERROR_INVALID_HANDLE), FALSE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD) {
    if (!bits) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    POINT hot{0, 0};
    if (!icon) {
        // A cursor image begins with its hot spot.
        if (size < 4) return SetLastError(ERROR_INVALID_DATA), 0;
        // Two 16-bit values, x then y. Once they are skipped, a cursor image is laid out like an
        // icon's.
        WORD h[2];
        std::memcpy(h, bits, 4);
        hot = {h[0], h[1]};
        bits += 4;
        size -= 4;
    }
    if (size < sizeof(BITMAPINFOHEADER)) return SetLastError(ERROR_INVALID_DATA), 0;
    // The image's header counts the mask's rows too: read it as half as high.
    std::vector<BYTE> copy(bits, bits + size);
    BITMAPINFOHEADER h;
    std::memcpy(&h, copy.data(), sizeof h);
    // The height covers image and mask together, so it must be positive and even: 64 for a 32 x 32
    // image. Top-down images, which have a negative height, are refused.
    if (h.biHeight <= 0 || (h.biHeight & 1)) return SetLastError(ERROR_INVALID_DATA), 0;
    h.biHeight /= 2;
    // A size stored in the header may count the mask as well, so it is cleared along with halving
    // the height.
    h.biSizeImage = 0;
    std::memcpy(copy.data(), &h, sizeof h);
    // The view is made over the patched copy, which must therefore live until the rows are
    // decoded.
    DibView v;
    if (!DibFromPacked(copy.data(), copy.size(), DIB_RGB_COLORS, &v) || v.width > 256 || v.height > 256)
        return SetLastError(ERROR_INVALID_DATA), 0;
    // Mask rows are padded like DIB rows, to 4 bytes, and not to 2 as in ReadMonoRows: 48 pixels
    // take 8 bytes here, 6 there.
    size_t maskStride = DibStride(v.width, 1);
    const BYTE* maskBits = v.bits + v.bitsSize;
    size_t left = copy.size() - static_cast<size_t>(maskBits - copy.data());
    // The mask must fit in what is left after the image; data cut short is refused before a mask
    // row is read.
    if (maskStride * v.height > left) return SetLastError(ERROR_INVALID_DATA), 0;
    GdiIcon i;
    i.icon = icon != 0;
    i.hot = icon ? POINT{v.width / 2, v.height / 2} : hot;
    // A colour surface even for a 1-bit image, so GetIconInfo returns two bitmaps for icons made
    // here.
    i.image = MakeSurface(v.width, v.height, false);
    i.mask = MakeSurface(v.width, v.height, true);
    DecodeDibRows(v, nullptr, 0, v.height, *i.image);
    for (int y = 0; y < v.height; ++y) {
        // Mask rows are stored bottom-up: for a height of 32, y = 0 reads stored row 31.
        const BYTE* row = maskBits + maskStride * (v.height - 1 - y);
        for (int x = 0; x < v.width; ++x) i.mask->Row(y)[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    }
    return AddIcon(std::move(i));
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags) {
    GdiIcon* i = FindIcon(icon);
    if (!i || !FindDc(hdc)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    // A width or height of 0 means the icon's own, taken from the mask; DrawIcon relies on this.
    if (width == 0) width = i->mask->width;
    if (height == 0) height = i->mask->height;
    if (flags == 0) flags = DI_NORMAL;
    // Filled before the mask is applied, so the brush shows wherever the mask leaves the screen
    // alone.
    if (background) {
        RECT r{x, y, x + width, y + height};
        FillRect(hdc, &r, background);
    }
    // Through memory DCs of their own, so that the blits convert and stretch as any blit does.
    auto blit = [&](const std::shared_ptr<Surface>& s, DWORD rop) {
        GdiBitmap bm;
        bm.surface = s;
        bm.bitsPixel = s->mono ? 1 : 32;
        // The temporary bitmap shares the icon's surface and copies no pixels. Deleting it below
        // drops only its own reference.
        HBITMAP h = AddBitmap(bm);
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, h);
        // A blit from a monochrome to a colour DC paints 0 bits in the text colour and 1 bits in
        // the background colour. Black and white are needed here, or the AND and XOR would work
        // with whatever colours the program had set; both are put back afterwards.
        COLORREF fore = SetTextColor(hdc, 0), back = SetBkColor(hdc, 0xFFFFFF);
        StretchBlt(hdc, x, y, width, height, mem, 0, 0, s->width, s->height, rop);
        SetTextColor(hdc, fore);
        SetBkColor(hdc, back);
        // The bitmap must leave the DC before it can be deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(h);
    };
    // The mask goes first. Over screen 0x123456, a mask of 0 gives black, and XOR with image
    // 0xFF0000 then gives exactly 0xFF0000; a mask of 1 with image 0 keeps 0x123456. In the other
    // order the AND would wipe out the image. With only one flag set, that surface is copied
    // plainly.
    if (flags & DI_MASK) blit(i->mask, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) blit(i->image, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, 0, DI_NORMAL); }

// Built-in images, drawn here with the layer's own calls on 32 x 32
// monochrome bitmaps: the shape's outline black, its inside white, the rest
// of the mask transparent.
namespace {

struct Shape {
    std::vector<POINT> outline;       // filled and outlined
    std::vector<std::vector<POINT>> lines;  // drawn in black
    bool disc = false;  // an ellipse in the box of the outline's first two points
};

GdiIcon Draw(const Shape& s, POINT hot, bool icon) {
    GdiIcon i;
    i.icon = icon;
    i.hot = hot;
    i.mask = MakeSurface(32, 32, true);
    i.image = MakeSurface(32, 32, true);
    // Starts fully transparent; the drawing below clears the bits the shape covers.
    std::fill(i.mask->own.begin(), i.mask->own.end(), 0xFFFFFFu);
    // Both layers are drawn with the same calls, so mask and image cover the same pixels.
    for (int layer = 0; layer < 2; ++layer) {
        GdiBitmap bm;
        bm.surface = layer == 0 ? i.mask : i.image;
        bm.bitsPixel = 1;
        HBITMAP h = AddBitmap(bm);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, h);
        // Mask: the whole shape 0. Image: its inside 1, its outline 0.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(layer == 0 ? BLACK_BRUSH : WHITE_BRUSH));
        if (s.disc && s.outline.size() >= 2)
            Ellipse(dc, s.outline[0].x, s.outline[0].y, s.outline[1].x, s.outline[1].y);
        else if (!s.outline.empty())
            Polygon(dc, s.outline.data(), static_cast<int>(s.outline.size()));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        // Black in both layers means mask 0 and image 0, a solid black stroke, so shapes without
        // an outline show too. Polyline leaves out its end point: {4, 16} to {29, 16} reaches x =
        // 28, where the right arrow head starts.
        for (const auto& l : s.lines) Polyline(dc, l.data(), static_cast<int>(l.size()));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(h);
    }
    return i;
}

// Looked up by id and kind together, because the same id names different images: 32512 is a window
// as an icon and an arrow as a cursor.
struct BuiltIn {
    WORD id;
    bool icon;
    HICON handle;
};

// Read and changed only while BuiltInMutex is held, here by IsBuiltIn and LoadBuiltIn.
std::vector<BuiltIn>& BuiltIns() {
    static std::vector<BuiltIn> v;
    return v;
}

bool IsBuiltIn(HICON h) {
    std::lock_guard<std::mutex> lock(BuiltInMutex());
    for (const BuiltIn& b : BuiltIns())
        if (b.handle == h) return true;
    return false;
}

GdiIcon MakeBuiltIn(WORD id, bool icon, bool* known) {
    *known = true;
    if (icon) {
        switch (id) {
            case 32512: return Draw({{{2, 4}, {29, 4}, {29, 27}, {2, 27}}, {{{3, 8}, {29, 8}}}}, {16, 16}, true);
            case 32513: return Draw({{{1, 1}, {31, 31}}, {{{10, 10}, {22, 22}}, {{22, 10}, {10, 22}}}, true}, {16, 16}, true);
            case 32514: return Draw({{{1, 1}, {31, 31}}, {{{12, 11}, {15, 8}, {19, 9}, {20, 13}, {16, 16}, {16, 20}}, {{16, 23}, {16, 25}}}, true}, {16, 16}, true);
            case 32515: return Draw({{{16, 1}, {31, 29}, {1, 29}}, {{{16, 10}, {16, 21}}, {{16, 24}, {16, 26}}}}, {16, 16}, true);
            case 32516: return Draw({{{1, 1}, {31, 31}}, {{{16, 8}, {16, 10}}, {{16, 13}, {16, 24}}}, true}, {16, 16}, true);
        }
    } else {
        switch (id) {
            // The hot spot is the arrow's tip, the top left corner; most other cursors here have
            // theirs at (16, 16).
            case 32512: return Draw({{{0, 0}, {0, 17}, {4, 13}, {7, 20}, {9, 19}, {6, 12}, {12, 12}}, {}}, {0, 0}, false);
            case 32513: return Draw({{}, {{{13, 6}, {19, 6}}, {{16, 6}, {16, 26}}, {{13, 26}, {19, 26}}}}, {16, 16}, false);
            case 32514: return Draw({{{8, 2}, {24, 2}, {24, 6}, {17, 15}, {24, 24}, {24, 29}, {8, 29}, {8, 24}, {15, 15}, {8, 6}}, {}}, {16, 16}, false);
            case 32515: return Draw({{}, {{{16, 4}, {16, 29}}, {{4, 16}, {29, 16}}}}, {16, 16}, false);
            case 32516: return Draw({{{16, 2}, {24, 12}, {19, 12}, {19, 29}, {13, 29}, {13, 12}, {8, 12}}, {}}, {16, 2}, false);
            case 32642: return Draw({{}, {{{6, 6}, {27, 27}}, {{6, 6}, {6, 12}}, {{6, 6}, {12, 6}}, {{26, 26}, {26, 20}}, {{26, 26}, {20, 26}}}}, {16, 16}, false);
            case 32643: return Draw({{}, {{{26, 6}, {5, 27}}, {{26, 6}, {20, 6}}, {{26, 6}, {26, 12}}, {{6, 26}, {6, 20}}, {{6, 26}, {12, 26}}}}, {16, 16}, false);
            case 32644: return Draw({{}, {{{4, 16}, {29, 16}}, {{4, 16}, {9, 11}}, {{4, 16}, {9, 21}}, {{28, 16}, {23, 11}}, {{28, 16}, {23, 21}}}}, {16, 16}, false);
            case 32645: return Draw({{}, {{{16, 4}, {16, 29}}, {{16, 4}, {11, 9}}, {{16, 4}, {21, 9}}, {{16, 28}, {11, 23}}, {{16, 28}, {21, 23}}}}, {16, 16}, false);
            case 32646: return Draw({{}, {{{16, 3}, {16, 30}}, {{3, 16}, {30, 16}}, {{16, 3}, {12, 7}}, {{16, 3}, {20, 7}}, {{16, 29}, {12, 25}}, {{16, 29}, {20, 25}}, {{3, 16}, {7, 12}}, {{3, 16}, {7, 20}}, {{29, 16}, {25, 12}}, {{29, 16}, {25, 20}}}}, {16, 16}, false);
            case 32648: return Draw({{{4, 4}, {29, 29}}, {{{9, 9}, {24, 24}}}, true}, {16, 16}, false);
        }
    }
    *known = false;
    // This record has no surfaces and must not get a handle, so callers have to check known first.
    return {};
}

// The lock is held from the search to the insertion, so two threads asking for the same image get
// one handle. The mutex is not recursive: nothing called in between may reach IsBuiltIn or
// DestroyIcon, or it would deadlock.
HICON LoadBuiltIn(WORD id, bool icon) {
    std::lock_guard<std::mutex> lock(BuiltInMutex());
    for (const BuiltIn& b : BuiltIns())
        if (b.id == id && b.icon == icon) return b.handle;
    bool known;
    GdiIcon i = MakeBuiltIn(id, icon, &known);
    if (!known) return 0;
    HICON h = AddIcon(std::move(i));
    BuiltIns().push_back({id, icon, h});
    return h;
}

// The image of a group resource nearest 32 x 32.
HICON LoadFromGroup(HINSTANCE instance, LPCSTR name, bool icon) {
    // Works in two steps: the group lists the sizes with their resource ids, and the chosen id
    // then leads to the image itself.
    HRSRC group = FindResourceA(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (!group) return 0;
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(instance, group)));
    DWORD size = SizeofResource(instance, group);
    GRPICONDIR dir;
    if (!p || size < sizeof dir) return SetLastError(ERROR_INVALID_DATA), 0;
    std::memcpy(&dir, p, sizeof dir);
    // Each entry takes 14 bytes after the directory header, so the whole list is checked against
    // the resource size before an entry is read.
    if (dir.idCount == 0 || sizeof dir + static_cast<size_t>(dir.idCount) * 14 > size) return SetLastError(ERROR_INVALID_DATA), 0;
    // Larger than any distance a 16-bit width can give, so the first entry is always taken as a
    // start.
    int best = -1, bestDistance = 1 << 30;
    WORD bestId = 0;
    for (int i = 0; i < dir.idCount; ++i) {
        const BYTE* e = p + sizeof dir + 14 * i;
        int width;
        WORD id;
        if (icon) {
            GRPICONDIRENTRY entry;
            std::memcpy(&entry, e, sizeof entry);
            // The width is stored in one byte, where 0 stands for 256.
            width = entry.bWidth ? entry.bWidth : 256;
            id = entry.nId;
        } else {
            GRPCURSORDIRENTRY entry;
            std::memcpy(&entry, e, sizeof entry);
            width = entry.wWidth;
            id = entry.nId;
        }
        int d = std::abs(width - 32);
        // Widths of 16, 24 and 48 give distances of 16, 8 and 16, so 24 wins. On a tie the earlier
        // entry stays; height and colour depth are not compared.
        if (d < bestDistance) best = i, bestDistance = d, bestId = id;
    }
    if (best < 0) return 0;
    HRSRC image = FindResourceA(instance, MAKEINTRESOURCEA(bestId), icon ? RT_ICON : RT_CURSOR);
    if (!image) return 0;
    const BYTE* bits = static_cast<const BYTE*>(LockResource(LoadResource(instance, image)));
    // The resource's size goes along as the limit for reading, and a null pointer is refused
    // there.
    return CreateIconFromResource(bits, SizeofResource(instance, image), icon, 0x00030000);
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND), 0;
        // Without an instance the name is no string but an id carried in the pointer's low 16
        // bits.
        HICON h = LoadBuiltIn(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), true);
        if (!h) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return h;
    }
    return LoadFromGroup(instance, name, true);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND), 0;
        // Shares the cache with LoadIconA; false selects the cursor images.
        HCURSOR h = LoadBuiltIn(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), false);
        if (!h) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return h;
    }
    return LoadFromGroup(instance, name, false);
}

HCURSOR SetCursor(HCURSOR cursor) {
    // A handle of 0 is accepted and hides the cursor. An unknown handle changes nothing and
    // returns the cursor still in use, so only the last error tells of the failure.
    if (cursor && !FindIcon(cursor)) return SetLastError(ERROR_INVALID_HANDLE), gCursor.load();
    return gCursor.exchange(cursor);
}

HCURSOR GetCursor() { return gCursor.load(); }

// A counter, not a switch: two calls that hide give -2, and two that show are needed to get back
// to 0.
int ShowCursor(BOOL show) { return show ? ++gShowCount : --gShowCount; }

// SetCursorPos and GetCursorPos are the window manager's (platform/user/input/cursor_position.h).
