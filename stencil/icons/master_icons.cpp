/*
 * Opens, renders, updates and draws the icons of masters. The other functions reach the icon block
 * through OpenMasterIcon, which makes a blank one if needed and hands back a reference the caller
 * must release. Icons made here are packed: rendering and the bevel work on editing-form pixels
 * and pack the result, while drawing unpacks into a stored-form scratch block whose mask and
 * colour planes are blitted in turn. DrawMasterCell joins the icon, the selection frame and the
 * name for one grid cell. Code that changes an icon queues a notice once the new bytes are in
 * place.
 */
#include "stencil/icons/master_icons.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "model/structure/change_notices.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "render/pictures.h"
#include "stencil/icons/icon_image.h"
#include "stencil/masters/master_stamps.h"

namespace {

constexpr SHORT kLine = 15900;
constexpr WORD kIconSingleShape = 12028;
constexpr WORD kIconManyShapes = 12029;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, SHORT(kLine + line)); }

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

IconHeader HeaderOf(const BYTE* bytes) {
    IconHeader h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
}

ErrorCode NewScratch(BlockRef** out) { return CreateBlock(nullptr, out, kIconCopyType, kNoId, kNoIndex); }

// An editing-form record in a vector: header and pixels.
std::vector<BYTE> EditingRecord(WORD w, WORD h) {
    // Pixels start as 0, a colour and not transparency, so a caller must fill in each one.
    std::vector<BYTE> r(kIconHeaderBytes + DWORD(w) * h, 0);
    IconHeader hd{kIconEditing, h, w, 0, WORD(DWORD(w) * h), {}};
    std::memcpy(r.data(), &hd, sizeof hd);
    return r;
}

// The 32-bit pixels of a bitmap, top row first.
bool ReadPixels(HDC dc, HBITMAP bitmap, WORD w, WORD h, std::vector<DWORD>* out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    // The negative height asks GDI for the top row first, the row order of the editing form. Rows
    // of 32-bit pixels need no padding, so the vector is a plain w x h array.
    info.bmiHeader.biHeight = -int(h);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    out->assign(DWORD(w) * h, 0);
    // GetDIBits returns the number of rows copied; fewer than h counts as failure.
    return GetDIBits(dc, bitmap, 0, h, out->data(), &info, DIB_RGB_COLORS) == int(h);
}

BYTE NearestStandard(HPALETTE palette, DWORD bgrx) {
    // A 32-bit DIB pixel has blue in its low byte, whereas RGB() puts red there: 0x00FF8000 gives
    // r = 255, g = 128, b = 0.
    const BYTE b = BYTE(bgrx), g = BYTE(bgrx >> 8), r = BYTE(bgrx >> 16);
    UINT i = GetNearestPaletteIndex(palette, RGB(r, g, b));
    // A failed lookup gives CLR_INVALID, which lands on entry 0 like any index past the 16
    // colours.
    return BYTE(i < 16 ? i : 0);
}

// FillRect leaves out the right column and bottom row, so r and b are one past the last painted
// pixel.
void FillBox(HDC dc, LONG l, LONG t, LONG r, LONG b, HBRUSH brush) {
    RECT box{l, t, r, b};
    FillRect(dc, &box, brush);
}

}  // namespace

COLORREF StencilColour(COLORREF rgb, WORD paletteEntry) {
    return rsvd_appcb.ScreenHasPalette ? PALETTEINDEX(paletteEntry) : rgb;
}

bool IsSingleShapeMaster(BlockRef* master) {
    const MasterRecord* r = MasterRecordOf(master);
    return r && (r->shapeKind & 1);
}

ErrorCode OpenMasterIcon(BlockRef* master, BlockRef** out) {
    *out = nullptr;
    const MasterRecord* r = MasterRecordOf(master);
    if (!r) return Fail(kErrNullRef, __LINE__);
    // Child 1 where it is free; a master whose sheets took that slot keeps
    // its icon in another, found by its type.
    if (OpenBlockById(master, out, kMasterIconChild, 0) == 0) {
        // The slot can hold a block of another type; that reference is given back before the
        // search by type.
        if ((*out)->type == kIconCopyType) return 0;
        ReleaseBlock(out, nullptr, 0);
    }
    if (OpenBlockByType(master, out, kIconCopyType, 0) == 0) return 0;
    // Not finding an icon is an ordinary case here, so the errors of the failed opens are wiped
    // from the trace.
    ClearErrorTrace();
    const WORD size = EffectiveIconSize(r);
    const WORD w = IsWideIcon(size) ? 64 : 32, h = IsTallIcon(size) ? 64 : 32;
    std::vector<BYTE> blank = EditingRecord(w, h);
    std::memset(blank.data() + kIconHeaderBytes, kIconTransparent, DWORD(w) * h);
    BlockRef* taken = nullptr;
    // Probes slot 1 again, only to learn whether its id can be used; the reference to whatever
    // sits there is dropped at once.
    const bool free = OpenBlockById(master, &taken, kMasterIconChild, 0) != 0;
    if (taken) ReleaseBlock(&taken, nullptr, 0);
    ClearErrorTrace();
    if (ErrorCode e = CreateBlock(master, out, kIconCopyType, free ? kMasterIconChild : kNoId, kNoIndex))
        return Fail(e, __LINE__);
    // The blank passes through the same conversion as a rendered icon, so a new block starts out
    // as a valid packed record.
    ErrorCode e = ConvertIconImage(*out, kIconPacked, blank.data(), DWORD(blank.size()));
    if (e) Release(*out);
    return e;
}

// Colours the two outermost pixel rings so that the top and left edges are white outside and frame
// colour inside, and the bottom and right edges the reverse. Pixels further in stay as they are.
// Icons too small to hold both rings are left alone.
void DrawIconBorder(BYTE* p, WORD width, WORD height, bool singleShape) {
    const DWORD w = width, n = DWORD(width) * height;
    if (w < 2 || height < 4) return;
    const BYTE white = 15, frame = singleShape ? 3 : 8;
    // For 32 x 32, n is 1024: rows 0 and 30 turn white, rows 1 and 31 take the frame colour, the
    // lower two being filled from the right end backwards.
    for (DWORD c = 0; c < w; ++c) {
        p[c] = white;
        p[n - 1 - w - c] = white;
        p[w + c] = frame;
        p[n - 1 - c] = frame;
    }
    // Walks from row 1 to row height - 3, which is s = 32 to 928 for 32 x 32. It must follow the
    // loop above, because it overwrites the ends of row 1.
    for (DWORD s = w; s + 3 * w <= n; s += w) {
        p[s] = white;
        p[s + w - 2] = white;
        p[s + 1] = frame;
        p[s + w - 1] = frame;
    }
    // The upper right and lower right ends of the white rows belong to the right edge, so they are
    // set last: pixels 31 and 991 for 32 x 32.
    p[w - 1] = frame;
    p[n - 1 - w] = frame;
}

// Draws the shapes into two bitmaps and compares them to find the transparent pixels. The size
// comes from the icon's present header, so a render keeps the icon's dimensions; the block must
// already hold a whole icon.
ErrorCode RenderIconFromShapes(BlockRef* master, BlockRef* icon) {
    if (!MasterRecordOf(master) || !icon || icon->size < kIconHeaderBytes) return Fail(kErrNullRef, __LINE__);
    const IconHeader old = HeaderOf(icon->address);
    const WORD w = old.width, h = old.height;
    if (CheckIconImage(icon->address, icon->size)) return Fail(kErrDamagedIcon, __LINE__);
    const bool buttons = rsvd_appcb.StencilIconsAsButtons != 0;
    const bool single = IsSingleShapeMaster(master);
    const INT kind = !buttons ? kIconPlain : single ? kIconShapeButton : kIconButton;
    HDC screen = GetDC(0);
    HBITMAP black = 0, white = 0;
    ErrorCode e = MakeSheetBitmaps(master, 0, false, w, h, kind, screen, &black, &white);
    std::vector<DWORD> onBlack, onWhite;
    if (!e && (!black || !white || !ReadPixels(screen, black, w, h, &onBlack) || !ReadPixels(screen, white, w, h, &onWhite)))
        e = 2;
    // Either bitmap may exist even after a failure, so both are freed before the error is looked
    // at.
    if (black) DeleteObject(black);
    if (white) DeleteObject(white);
    ReleaseDC(0, screen);
    if (e) return Fail(e, __LINE__);
    HPALETTE palette = CreatePalette(GetStandardPalette());
    std::vector<BYTE> record = EditingRecord(w, h);
    BYTE* pixels = record.data() + kIconHeaderBytes;
    for (DWORD i = 0; i < DWORD(w) * h; ++i) {
        const BYTE a = NearestStandard(palette, onBlack[i]), b = NearestStandard(palette, onWhite[i]);
        // A pixel that differs between the two pictures lets the background through and becomes
        // transparent. The comparison is made after reduction to 16 colours, so small differences
        // that land on the same entry stay opaque. With button icons nothing is transparent and
        // the first picture is taken as it is.
        pixels[i] = (!buttons && a != b) ? kIconTransparent : a;
    }
    DeleteObject(palette);
    e = ConvertIconImage(icon, kIconPacked, record.data(), DWORD(record.size()));
    if (e) return e;
    NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
    return 0;
}

// Border-only updates keep the picture: the icon is expanded to the editing form in a scratch
// block, gets its bevel and is packed back. That branch queues the notice itself, since the other
// one gets it from RenderIconFromShapes.
ErrorCode UpdateMasterIcon(BlockRef* master) {
    BlockRef* icon = nullptr;
    if (ErrorCode e = OpenMasterIcon(master, &icon)) return e;
    ErrorCode e = 0;
    if (!rsvd_appcb.UpdateIconBorderOnly) {
        e = RenderIconFromShapes(master, icon);
    } else {
        BlockRef* scratch = nullptr;
        e = NewScratch(&scratch);
        if (!e) e = ConvertIconImage(scratch, kIconEditing, icon);
        if (!e) {
            const IconHeader h = HeaderOf(scratch->address);
            DrawIconBorder(scratch->address + kIconHeaderBytes, h.width, h.height, IsSingleShapeMaster(master));
            e = ConvertIconImage(icon, kIconPacked, scratch);
        }
        Release(scratch);
        if (!e) NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
    }
    Release(icon);
    return e;
}

// Accepts only the stored form, whose mask plane comes first. For 32 x 32 the mask takes 128 bytes
// and the colours the 512 after it, so 4 bits start at 128 past the header.
ErrorCode BlitIconBits(const BYTE* icon, DWORD size, int bits, DWORD rop, HDC dc, int x, int y) {
    if (CheckIconImage(icon, size) || HeaderOf(icon).form != kIconStored) return Fail(kErrDamagedIcon, __LINE__);
    const IconHeader h = HeaderOf(icon);
    const DWORD w = h.width, rows = h.height;
    const BYTE* plane = icon + kIconHeaderBytes + (bits == 4 ? w * rows / 8 : 0);
    // Stored rows are packed tight, but GDI wants each row to fill whole 4-byte units: a mask row
    // 8 pixels wide has 1 byte and is padded to 4.
    const DWORD rowBytes = bits == 4 ? w / 2 : w / 8, stride = (rowBytes + 3) & ~3u;
    std::vector<BYTE> padded(stride * rows, 0);
    for (DWORD r = 0; r < rows; ++r) std::memcpy(padded.data() + r * stride, plane + r * rowBytes, rowBytes);
    // Laid out like BITMAPINFO but with room for 16 colours, as that type declares only one.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[16];
    } info{};
    info.header.biSize = 40;
    info.header.biWidth = LONG(w);
    info.header.biHeight = LONG(rows);  // bottom row first, as stored
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bits == 4 ? 4 : 1);
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = bits == 4 ? 16 : 2;
    if (bits == 4) {
        std::memcpy(info.colours, GetStandardColorTable(), 16 * sizeof(RGBQUAD));
    } else {
        // Mask bit 0 (opaque) is drawn white and bit 1 (transparent) black. Under SRCPAINT, an OR,
        // black keeps the background and white turns it white, ready for the colour plane.
        info.colours[0] = {255, 255, 255, 0};
        info.colours[1] = {0, 0, 0, 0};
    }
    // StretchDIBits returns 0 when it fails.
    const int n = StretchDIBits(dc, x, y, int(w), int(rows), 0, 0, int(w), int(rows), padded.data(),
                                reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, rop);
    return n ? 0 : Fail(kErrNullRef, __LINE__);
}

ErrorCode DrawMasterIcon(StencilLayout* layout, const RECT* rect, BlockRef* master, WORD flags) {
    HDC dc = layout->dc;
    if (!dc || !rect) return 0;
    // Names-only mode never opens the master's icon block and ignores the frame flag. A mask
    // request without the image just clears the rectangle to white.
    if (layout->mode == kViewNamesOnly) {
        if (flags & kDrawIconImage) {
            HICON icon = LoadIconA(rsvd_appcb.ResourceModule,
                                   MAKEINTRESOURCEA(IsSingleShapeMaster(master) ? kIconSingleShape : kIconManyShapes));
            if (icon) {
                const int cx = (rect->left + rect->right) / 2, cy = (rect->top + rect->bottom) / 2;
                const int saved = SaveDC(dc);
                // The rect's right and bottom are inclusive here, hence the + 1. The clip keeps
                // the 32-pixel standard icon, centred on the rect, inside a smaller cell;
                // RestoreDC removes it.
                IntersectClipRect(dc, rect->left, rect->top, rect->right + 1, rect->bottom + 1);
                DrawIconEx(dc, cx - 16, cy - 16, icon, 32, 32, 0, 0, 3);
                RestoreDC(dc, saved);
            }
        } else if (flags & kDrawIconMask) {
            FillRect(dc, rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        return 0;
    }
    BlockRef* icon = nullptr;
    if (ErrorCode e = OpenMasterIcon(master, &icon)) return e;
    bool temporary = false;
    // A scratch block lent by the layout is reused from cell to cell and stays with it; one made
    // here is released below.
    BlockRef* planes = layout->scratchIcon;
    ErrorCode e = 0;
    if (!planes) {
        e = NewScratch(&planes);
        temporary = true;
    }
    bool skipMask = false;
    if (!e) {
        // The packed form of an all-opaque 32 x 32 mask: the mask blit is not needed.
        const IconHeader kept = HeaderOf(icon->address);
        static const BYTE kOpaque32[4] = {0xFF, 0x00, 0x01, 0x00};
        // Sizes are tested before the bytes are compared, so the comparison stays inside the
        // block. The packed icon has to be examined here because the conversion that follows
        // yields only the stored form.
        skipMask = (flags & kDrawIconImage) && (flags & kDrawIconMask) && kept.form == kIconPacked &&
                   kept.width == 32 && kept.height == 32 &&
                   kept.dataSize >= 4 &&
                   icon->size >= kIconHeaderBytes + 4 &&
                   std::memcmp(icon->address + kIconHeaderBytes, kOpaque32, 4) == 0;
        e = ConvertIconImage(planes, kIconStored, icon);
    }
    Release(icon);
    if (!e) {
        const bool mask = (flags & kDrawIconMask) && !skipMask;
        HPALETTE previous = SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
        if (mask) e = BlitIconBits(planes->address, planes->size, 1, SRCPAINT, dc, rect->left, rect->top);
        // After the mask, opaque pixels are white, and DSxn, NOT (D XOR S), turns them into the
        // source colour; where the source is white it leaves the destination unchanged. Without a
        // mask blit the colours are simply copied.
        if (!e && (flags & kDrawIconImage))
            e = BlitIconBits(planes->address, planes->size, 4, mask ? kRopDSxn : SRCCOPY, dc, rect->left, rect->top);
        if (previous) SelectPalette(dc, previous, TRUE);
    }
    if (temporary) Release(planes);
    if (e) {
        // The trace is cleared but the code still goes back, so a caller can stop without the
        // failure staying on record.
        ClearErrorTrace();
        return e;
    }
    if (flags & kDrawIconFrame) {
        HBRUSH brush = CreateSolidBrush(StencilColour(rsvd_appcb.ColorSelMasterNameBackground, 42));
        // GDI may dither a solid colour, and the origin lines that pattern up with the viewport.
        SetBrushOrgEx(dc, layout->viewportX, layout->viewportY, nullptr);
        const LONG l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
        // Four bars, each 4 pixels thick, straddle the rect's edges: with l = 10 the left one
        // covers columns 9 to 12. They come after the blits, as they cover the icon's rim.
        FillBox(dc, l - 1, t - 1, r + 2, t + 3, brush);
        FillBox(dc, l - 1, b - 2, r + 2, b + 2, brush);
        FillBox(dc, l - 1, t - 1, l + 3, b + 2, brush);
        FillBox(dc, r - 2, t - 1, r + 2, b + 2, brush);
        DeleteObject(brush);
    }
    return 0;
}

ErrorCode DrawMasterName(StencilLayout* layout, const RECT* rect, BlockRef* master, WORD flags) {
    HDC dc = layout->dc;
    if (!dc || !rect) return 0;
    char name[kMasterNameChars + 1] = {};
    // A name that cannot be read is treated as empty: the background is still painted and no text
    // is drawn.
    if (GetMasterDisplayName(master, name, sizeof name)) {
        ClearErrorTrace();
        name[0] = 0;
    }
    const bool selected = flags & 4;
    // Both low bits are needed for the background; either one alone draws text only.
    if ((flags & 3) == 3) {
        HBRUSH brush = CreateSolidBrush(selected ? StencilColour(rsvd_appcb.ColorSelMasterNameBackground, 42)
                                                 : StencilColour(rsvd_appcb.ColorMasterNameBackground, 40));
        FillBox(dc, rect->left - 1, rect->top, rect->right + 3, rect->bottom + 1, brush);
        DeleteObject(brush);
    }
    const COLORREF previous = SetTextColor(
        dc, selected ? StencilColour(rsvd_appcb.ColorSelMasterName, 41) : StencilColour(rsvd_appcb.ColorMasterName, 39));
    const MasterRecord* r = MasterRecordOf(master);
    UINT format = DT_NOPREFIX;
    // A single line in names-only mode, otherwise wrapped text; an alignment other than 2 or 3, or
    // a missing record, gives left.
    if (layout->mode == kViewNamesOnly) format |= DT_SINGLELINE;
    else format |= DT_WORDBREAK | (r && r->nameAlign == 2 ? DT_CENTER : r && r->nameAlign == 3 ? DT_RIGHT : DT_LEFT);
    RECT box = *rect;
    if (name[0]) DrawTextA(dc, name, -1, &box, format);
    SetTextColor(dc, previous);
    return 0;
}

ErrorCode DrawMasterCell(StencilLayout* layout, BlockRef* master, const MasterSelection* selection, bool drawNames,
                         bool selectedLook) {
    const bool selected = selection && IsMasterSelected(selection, master->id);
    RECT icon{}, name{};
    // A master without a cell in this layout is skipped as success.
    if (GetCellRect(layout, master->id, &icon)) {
        ClearErrorTrace();
        return 0;
    }
    GetNameRect(layout, master->id, &name);
    WORD flags = kDrawIconImage | kDrawIconMask;
    // The frame needs selectedLook too, whereas the name below takes its selected colours from the
    // selection alone.
    if (selected && selectedLook && layout->mode != kViewNamesOnly) flags |= kDrawIconFrame;
    ErrorCode e = DrawMasterIcon(layout, &icon, master, flags);
    if (!e && drawNames && layout->mode != kViewIconsOnly)
        e = DrawMasterName(layout, &name, master, WORD(3 | (selected ? 4 : 0)));
    return e;
}

// Copies the block whole, header included, in whichever form it has. For a master without an icon,
// opening creates the blank one, and that is what gets saved.
ErrorCode SaveMasterIconBytes(BlockRef* master, std::vector<BYTE>* out) {
    BlockRef* icon = nullptr;
    ErrorCode e = OpenMasterIcon(master, &icon);
    if (!e) out->assign(icon->address, icon->address + icon->size);
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    return e;
}

// Expects bytes as SaveMasterIconBytes gave them and writes them without conversion. The block is
// resized first and its address read afterwards, so the copy fits the new length.
ErrorCode RestoreMasterIconBytes(BlockRef* master, const std::vector<BYTE>& bytes) {
    BlockRef* icon = nullptr;
    ErrorCode e = OpenMasterIcon(master, &icon);
    if (!e) e = ResizeBlock(icon, DWORD(bytes.size()));
    if (!e && !bytes.empty()) std::memcpy(icon->address, bytes.data(), bytes.size());
    if (!e) NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    return e;
}
