/*
 * Plays a metafile into a device context after turning its coordinates into device units itself.
 * PlayMetafileBits sets up the state, a stack for saves and a record buffer, and EnumMetaFile then
 * hands RewriteAndPlayRecord one record at a time. Records that set the window change the player's
 * state; shapes and text are scaled in a copy of the record, and the copy is played. Pens, brushes
 * and fonts are remembered by slot, beside the playback's handle table, so that a select can make
 * them again at the current scale. Saves and objects the metafile leaves behind are undone before
 * the blocks are freed.
 */
#include "addonhost/pictures/metafile_player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "addonhost/pictures/picture_data.h"
#include "addonhost/pictures/picture_drawing.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/strings.h"

namespace {

constexpr SHORT kLine = 30700;  // trace lines of this file: kLine + n
// The sum has to fit a SHORT: 30700 + 2067 = 32767, so the numbers hold for lines up to 2067.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Cannot clash with a real slot: the object count is a WORD, so the highest slot is 65534.
constexpr WORD kNoSelection = 0xFFFF;
constexpr DWORD kFirstBuffer = 500;
constexpr WORD META_FLOODFILL = 0x0419;
constexpr WORD META_BITBLT = 0x0922;
constexpr WORD META_STRETCHBLT = 0x0B23;
constexpr WORD META_SETDIBTODEV = 0x0D33;
constexpr WORD META_CREATEPATTERNBRUSH = 0x01F9;

// Results go back into 16-bit record parameters. Clamped, 40000 becomes 32767 and stays on its
// side of the picture; a plain cast would wrap it to -25536.
SHORT Clamp16(long long v) { return static_cast<SHORT>(std::clamp<long long>(v, -32768, 32767)); }

struct Player {
    HDC dc;
    BlockRef* stateBlock;
    BlockRef* stackBlock;
    HGLOBAL buffer;
    BYTE* bufferBytes;
    bool hasOverride;
    COLORREF override;
    // Objects a saved state still held when they were to go: deleted once
    // every save is restored.
    std::vector<HGDIOBJ> orphans;

    // DeleteObject can refuse an object that a saved state still holds. If GetObjectType then
    // still knows the handle, it is kept for the sweep after the last restore; a zero handle or
    // one already gone is dropped.
    void Delete(HGDIOBJ object) {
        if (object && !DeleteObject(object) && GetObjectType(object)) orphans.push_back(object);
    }

    MetafilePlayerState& St() const { return *reinterpret_cast<MetafilePlayerState*>(stateBlock->address); }
    // The state block holds one MetafilePlayerState with the object entries directly behind it,
    // one for each slot of the handle table. The index is not checked here; callers compare it
    // with objectCount first.
    PlayerObjectEntry& Entry(WORD i) const {
        return reinterpret_cast<PlayerObjectEntry*>(stateBlock->address + sizeof(MetafilePlayerState))[i];
    }

    // Metafile units to device units (16-bit results).
    SHORT X(int x) const {
        // With window origin 10 and extent 100, viewport origin 2 and extent 58, x = 60 gives 2 +
        // 50 * 58 / 100 = 31. A mirrored viewport, origin 60 and extent -58, gives 60 - 29 = 31.
        // The window extent is the divisor and must never be 0, which the setup and the window
        // records see to.
        const MetafilePlayerState& s = St();
        return Clamp16(s.viewportOrgX + static_cast<long long>(MulDiv(x - s.windowOrgX, s.viewportExtX, s.windowExtX)));
    }
    SHORT Y(int y) const {
        const MetafilePlayerState& s = St();
        return Clamp16(s.viewportOrgY + static_cast<long long>(MulDiv(y - s.windowOrgY, s.viewportExtY, s.windowExtY)));
    }
    // Sizes leave the origins out but follow the sign of the extents: a width of 50 at -58 over
    // 100 becomes -29, so a mirrored picture's rectangles run the other way from their mapped
    // corner.
    SHORT SizeX(int v) const { return Clamp16(MulDiv(v, St().viewportExtX, St().windowExtX)); }
    SHORT SizeY(int v) const { return Clamp16(MulDiv(v, St().viewportExtY, St().windowExtY)); }
    // Magnitudes (pen widths, font sizes, character distances) keep their sign.
    int MagnitudeX(int v) const { return MulDiv(v, std::abs(St().viewportExtX), std::abs(St().windowExtX)); }
    // A negative font height means character height and a positive one cell height, so mirroring
    // must not flip it: -20 at 58 over 100 is -12 whichever way the picture runs.
    int MagnitudeY(int v) const { return MulDiv(v, std::abs(St().viewportExtY), std::abs(St().windowExtY)); }

    // The 0 returned from the callback ends EnumMetaFile; the code waits in the state until
    // PlayMetafileBits reads it after the enumeration.
    int Stop(ErrorCode e) {
        St().error = e;
        return 0;
    }
    // Marks the objects and leaves the work to the next META_SELECTOBJECT of each, so several
    // window changes in a row cost one re-creation at most.
    void FlagAllForRecreation() const {
        for (WORD i = 0; i < St().objectCount; ++i) Entry(i).recreate = 1;
    }
};

// The record copied into the player's buffer (grown as needed); null when
// the buffer cannot grow.
METARECORD* Buffered(Player& p, const METARECORD* r) {
    // rdSize counts 16-bit words, the record's own header included. A record of 300 words asks for
    // 602 bytes, so the first buffer of 500 grows to the larger of 602 and 1000; doubling keeps
    // slowly growing records from reallocating each time.
    const DWORD bytes = r->rdSize * 2 + 2;
    MetafilePlayerState& s = p.St();
    if (bytes > s.bufferSize) {
        GlobalUnlock(p.buffer);
        HGLOBAL grown = GlobalReAlloc(p.buffer, std::max<DWORD>(bytes, s.bufferSize * 2), GMEM_MOVEABLE);
        // A failed GlobalReAlloc leaves the old memory valid, so the handle is replaced only on
        // success and locked again either way. The unlock and free at the end of playback then
        // still have a valid handle.
        if (grown) p.buffer = grown;
        p.bufferBytes = static_cast<BYTE*>(GlobalLock(p.buffer));
        s.recordBuffer = p.buffer;
        if (!grown || !p.bufferBytes) return nullptr;
        s.bufferSize = static_cast<DWORD>(GlobalSize(p.buffer));
    }
    std::memcpy(p.bufferBytes, r, r->rdSize * 2);
    return reinterpret_cast<METARECORD*>(p.bufferBytes);
}

// x and y are indexes into params, not coordinates. Metafile records store their parameters last
// one first, so y usually sits just before x, and LineTo passes 1, 0.
void MapPoint(const Player& p, WORD* params, size_t x, size_t y) {
    const int px = static_cast<SHORT>(params[x]), py = static_cast<SHORT>(params[y]);
    params[x] = static_cast<WORD>(p.X(px));
    params[y] = static_cast<WORD>(p.Y(py));
}

// The first free slot of the playback's table (where a created object goes).
WORD FreeSlot(HANDLETABLE* table, WORD count) {
    for (WORD i = 0; i < count; ++i)
        if (!table->objectHandle[i]) return i;
    return count;
}

// Fills the slot's entry once its create record has been played. A slot still empty then means the
// creation failed, and nothing is noted. The object was made from the unscaled record, so it is
// flagged to be made again at its first select.
void Adopt(Player& p, HANDLETABLE* table, WORD slot, WORD kind, const PlayerObjectEntry& description) {
    if (slot >= p.St().objectCount || !table->objectHandle[slot]) return;
    PlayerObjectEntry& e = p.Entry(slot);
    e = description;
    e.kind = kind;
    e.recreate = 1;
    e.handle = table->objectHandle[slot];
}

// A selected object re-created at the current scale (and colour override).
void Recreate(Player& p, HANDLETABLE* table, WORD slot) {
    PlayerObjectEntry& e = p.Entry(slot);
    HGDIOBJ made = 0;
    if (e.kind == kObjectFont) {
        LOGFONTA lf;
        std::memcpy(&lf, &e.font, sizeof lf);
        lf.lfHeight = p.MagnitudeY(lf.lfHeight);
        // A height of 0 asks for the default font size, so text scaled down to nothing would come
        // out large; -1 keeps it tiny.
        if (lf.lfHeight == 0) lf.lfHeight = -1;
        if (lf.lfWidth) lf.lfWidth = p.MagnitudeX(lf.lfWidth);
        // The old object may be selected right now and could not be deleted then, so a stock
        // object takes its place first. The pen and brush branches do the same.
        SelectObject(p.dc, GetStockObject(SYSTEM_FONT));
        p.Delete(e.handle);
        made = CreateFontIndirectA(&lf);
    } else if (e.kind == kObjectPen && e.pen.widthX != 0) {
        COLORREF colour = p.hasOverride && p.override != e.pen.colour ? p.override : e.pen.colour;
        SelectObject(p.dc, GetStockObject(NULL_PEN));
        p.Delete(e.handle);
        // Pens that had a width keep at least 1 unit however small the picture gets. Pens of width
        // 0 never come here: they are one pixel wide at any scale.
        made = CreatePen(static_cast<int>(e.pen.style), std::max(1, p.MagnitudeX(e.pen.widthX)), colour);
    } else if (e.kind == kObjectBrush && (e.brush.style == BS_SOLID || e.brush.style == BS_HATCHED)) {
        COLORREF colour = e.brush.colour;
        // White brushes stay white under an override, so areas that blank out what lies beneath
        // still do. The mask drops the top byte of the COLORREF, which is not part of the colour.
        if (p.hasOverride && (colour & 0xFFFFFF) != RGB(255, 255, 255)) colour = p.override;
        SelectObject(p.dc, GetStockObject(NULL_BRUSH));
        p.Delete(e.handle);
        made = e.brush.style == BS_HATCHED ? CreateHatchBrush(static_cast<int>(e.brush.hatch), colour)
                                           : CreateSolidBrush(colour);
    } else {
        // Nothing here depends on the scale, so the handle from the create record stays in use.
        e.recreate = 0;
        return;
    }
    // The select record played next finds the object by slot in this table, so the new handle must
    // be in place before it.
    table->objectHandle[slot] = made;
    e.handle = made;
    e.recreate = 0;
}

// Goes with each SaveDC and holds what the player tracks outside the device context. The viewport
// is left out because it stays the same for the whole playback.
void PushState(Player& p) {
    const MetafilePlayerState& s = p.St();
    PlayerStackEntry entry{s.windowOrgX, s.windowOrgY, s.windowExtX, s.windowExtY, {}};
    std::memcpy(entry.selected, s.selected, sizeof entry.selected);
    InsertElements(p.stackBlock, &entry, kAtEnd, 1);
}

// Back n saves: the window and selections of the oldest of them.
void PopStates(Player& p, WORD n) {
    const DWORD count = GetElementCount(p.stackBlock);
    if (n == 0 || n > count) return;
    PlayerStackEntry entry;
    // With 5 saves and n = 2, entry 3 is read and entries 3 and 4 are deleted, leaving 3 saves,
    // just as RestoreDC(-2) does.
    ReadElements(p.stackBlock, &entry, static_cast<WORD>(count - n), 1);
    DeleteElements(p.stackBlock, static_cast<WORD>(count - n), n);
    MetafilePlayerState& s = p.St();
    s.windowOrgX = entry.windowOrgX, s.windowOrgY = entry.windowOrgY;
    s.windowExtX = entry.windowExtX, s.windowExtY = entry.windowExtY;
    std::memcpy(s.selected, entry.selected, sizeof s.selected);
}

// Whether some segment's box (at least one unit across) meets the visible rectangle.
bool PolylineVisible(const Player& p, const WORD* points, size_t n) {
    const MetafilePlayerState& s = p.St();
    // Written as i + 1 < n because n - 1 would wrap for no points; an empty line is simply not
    // visible. A single point is tested once, against itself.
    for (size_t i = 0; i + 1 < n || (n == 1 && i == 0); ++i) {
        const SHORT x0 = static_cast<SHORT>(points[2 * i]), y0 = static_cast<SHORT>(points[2 * i + 1]);
        const size_t j = n == 1 ? i : i + 1;
        const SHORT x1 = static_cast<SHORT>(points[2 * j]), y1 = static_cast<SHORT>(points[2 * j + 1]);
        // A vertical or horizontal line has a box of no width or height, so it is widened by one
        // to pass the strict comparisons. With a visible range of 0 to 40, a vertical line at x =
        // 0 spans 0 to 1 and counts; one at x = 40 does not.
        const int left = std::min(x0, x1), right = std::max<int>(std::max(x0, x1), left + 1);
        const int top = std::min(y0, y1), bottom = std::max<int>(std::max(y0, y1), top + 1);
        if (left < s.visibleRight && right > s.visibleLeft && top < s.visibleBottom && bottom > s.visibleTop) return true;
        if (n == 1) break;
    }
    return false;
}

// Colour records of the metafile are played as they come and replace these colours, so every text
// record puts the override back just before it is played.
void OverrideTextColours(const Player& p) {
    if (!p.hasOverride) return;
    SetTextColor(p.dc, p.override);
    SetBkColor(p.dc, RGB(255, 255, 255));
}

int DrawStretchDib(Player& p, METARECORD* r, size_t n) {
    WORD* w = r->rdParm;
    // Parameters run last one first: the raster operation as two words, the usage, the source size
    // and position, then the destination size and position. The DIB follows at word 11. Source
    // values stay in the bitmap's pixels and are not scaled.
    const DWORD rop = w[0] | static_cast<DWORD>(w[1]) << 16;
    const UINT usage = w[2];
    const int sh = static_cast<SHORT>(w[3]), sw = static_cast<SHORT>(w[4]);
    const int ys = static_cast<SHORT>(w[5]), xs = static_cast<SHORT>(w[6]);
    const int h = p.SizeY(static_cast<SHORT>(w[7])), wd = p.SizeX(static_cast<SHORT>(w[8]));
    const int y = p.Y(static_cast<SHORT>(w[9])), x = p.X(static_cast<SHORT>(w[10]));
    const BYTE* dib = reinterpret_cast<const BYTE*>(w + 11);
    DibView v;
    // The caller has made sure of at least 11 parameters, so n - 11 cannot wrap, and the DIB is
    // held to the bytes left in the record.
    if (!DibFromPacked(dib, (n - 11) * 2, usage, &v)) return p.Stop(kErrPoorMetafile);
    const MetafilePlayerState& s = p.St();
    const bool mono = v.header.biBitCount == 1;
    int old = -1;
    // Mode 0 means the metafile has set none. A 1-bit image under COLORONCOLOR is treated alike,
    // since dropping rows can lose thin lines altogether; BLACKONWHITE keeps the black ones. A
    // mode set in the application's control block goes before both defaults.
    if (s.stretchMode == 0 || (mono && s.stretchMode == COLORONCOLOR)) {
        const int mode = rsvd_appcb.StretchBltMode ? rsvd_appcb.StretchBltMode : mono ? BLACKONWHITE : COLORONCOLOR;
        old = SetStretchBltMode(p.dc, mode);
    }
    const int lines = StretchDIBits(p.dc, x, y, wd, h, xs, ys, sw, sh, v.bits, reinterpret_cast<const BITMAPINFO*>(dib),
                                    usage, rop);
    // old is -1 when the mode was left alone and 0 when setting it failed; neither is a mode to
    // put back.
    if (old > 0) SetStretchBltMode(p.dc, old);
    return lines ? 1 : p.Stop(kErrNothingDrawn);
}

// The minimum parameters of the records rewritten here.
size_t RewrittenNeeds(WORD fn) {
    // Checked once before the main switch, so its cases can read their fixed parameters without
    // further tests. Lengths that depend on a count inside the record, such as points or
    // characters, are checked in the cases themselves. Records not listed need 0.
    switch (fn) {
        case META_SETTEXTCHAREXTRA: case META_RESTOREDC: case META_SELECTOBJECT: case META_DELETEOBJECT:
        case META_SELECTPALETTE: case META_SETMAPMODE: case META_SETSTRETCHBLTMODE: case META_POLYGON:
        case META_POLYLINE: case META_POLYPOLYGON: case META_TEXTOUT:
            return 1;
        case META_SETTEXTJUSTIFICATION: case META_SETWINDOWORG: case META_SETWINDOWEXT: case META_OFFSETWINDOWORG:
        case META_OFFSETCLIPRGN: case META_LINETO: case META_MOVETO: case META_DIBCREATEPATTERNBRUSH:
        case META_CREATEPATTERNBRUSH:
            return 2;
        case META_SCALEWINDOWEXT: case META_EXCLUDECLIPRECT: case META_INTERSECTCLIPRECT: case META_ELLIPSE:
        case META_RECTANGLE: case META_FLOODFILL: case META_SETPIXEL: case META_EXTTEXTOUT:
        case META_CREATEBRUSHINDIRECT:
            return 4;
        case META_CREATEPENINDIRECT: return 5;
        case META_ROUNDRECT: case META_PATBLT: return 6;
        case META_ARC: case META_PIE: case META_CHORD: case META_BITBLT: case META_DIBBITBLT: return 8;
        case META_CREATEFONTINDIRECT: case META_SETDIBTODEV: return 9;
        case META_STRETCHBLT: case META_DIBSTRETCHBLT: return 10;
        case META_STRETCHDIB: return 11;
    }
    return 0;
}

bool ValidSlot(const Player& p, WORD slot) { return slot < p.St().objectCount; }

int RewriteAndPlayRecord(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data) {
    Player& p = *reinterpret_cast<Player*>(data);
    MetafilePlayerState& s = p.St();
    const WORD fn = record->rdFunction;
    // The record's header is 3 words, two for the size and one for the function; n is the
    // parameters that follow.
    const size_t n = record->rdSize - 3;
    if (n < RewrittenNeeds(fn)) return p.Stop(kErrPoorMetafile);
    const UINT count = static_cast<UINT>(objects);
    const WORD* in = record->rdParm;
    METARECORD* r = record;  // what is played
    // Switches r to the copy, while in goes on pointing at the untouched record. A case can so
    // read an original value after its copy has changed, and nothing gets scaled twice.
    auto buffered = [&]() -> WORD* {
        r = Buffered(p, record);
        return r ? r->rdParm : nullptr;
    };
    switch (fn) {
        case META_SAVEDC:
            // The stack, saveDepth and the device context's saves must move together, or a later
            // restore would bring back a window that does not belong to the restored selections.
            PushState(p);
            ++s.saveDepth;
            SaveDC(dc);
            return 1;
        case META_RESTOREDC: {
            // Relative (negative) or a level of the metafile's own saves;
            // one past the saves made is ignored.
            const int level = static_cast<SHORT>(in[0]);
            // Level 2 with 3 saves made goes back 3 - 2 + 1 = 2 saves. The device context gets the
            // relative form because the caller may have saves of its own beneath, which the check
            // against saveDepth keeps out of reach.
            const int back = level < 0 ? -level : level > 0 ? s.saveDepth - level + 1 : 0;
            if (back <= 0 || back > s.saveDepth) return 1;
            PopStates(p, static_cast<WORD>(back));
            s.saveDepth = static_cast<WORD>(s.saveDepth - back);
            RestoreDC(dc, -back);
            return 1;
        }
        case META_SETMAPMODE:
            s.mapMode = in[0];
            // The mode is noted but not played, since coordinates reach the device context already
            // in device units. Modes with a fixed unit size do not follow the window extents used
            // here, so they end the playback.
            if (in[0] != MM_ISOTROPIC && in[0] != MM_ANISOTROPIC) return p.Stop(kErrPoorMetafile);
            return 1;
        case META_SETSTRETCHBLTMODE: s.stretchMode = in[0]; break;
        case META_SETWINDOWORG:
            s.windowOrgX = static_cast<SHORT>(in[1]);
            s.windowOrgY = static_cast<SHORT>(in[0]);
            return 1;
        case META_SETWINDOWEXT: {
            const int x = static_cast<SHORT>(in[1]), y = static_cast<SHORT>(in[0]);
            // The extents divide in every mapping, so a 0 is refused before it reaches the state.
            if (!x || !y) return p.Stop(kErrPoorMetafile);
            s.windowExtX = x, s.windowExtY = y;
            p.FlagAllForRecreation();
            return 1;
        }
        case META_SCALEWINDOWEXT: {
            const int xNum = static_cast<SHORT>(in[3]), xDen = static_cast<SHORT>(in[2]);
            const int yNum = static_cast<SHORT>(in[1]), yDen = static_cast<SHORT>(in[0]);
            if (!xDen || !yDen) return p.Stop(kErrPoorMetafile);
            // The product is taken in 64 bits before dividing. An extent of 96 scaled by 1/2
            // becomes 48, but 1 scaled by 1/2 truncates to 0 and is refused below.
            const LONG x = static_cast<LONG>(static_cast<long long>(s.windowExtX) * xNum / xDen);
            const LONG y = static_cast<LONG>(static_cast<long long>(s.windowExtY) * yNum / yDen);
            if (!x || !y) return p.Stop(kErrPoorMetafile);
            s.windowExtX = x, s.windowExtY = y;
            p.FlagAllForRecreation();
            return 1;
        }
        case META_SETVIEWPORTORG: case META_SETVIEWPORTEXT: case META_OFFSETVIEWPORTORG: case META_SCALEVIEWPORTEXT:
            // The viewport is the box the caller asked for, so a metafile that tries to move or
            // resize it is turned down.
            return p.Stop(kErrPoorMetafile);
        case META_SETTEXTCHAREXTRA:
            if (in[0]) {
                WORD* w = buffered();
                if (!w) return p.Stop(kErrOutOfMemory);
                w[0] = static_cast<WORD>(p.MagnitudeX(static_cast<SHORT>(in[0])));
            }
            break;
        case META_SETTEXTJUSTIFICATION:
            if (in[1]) {
                WORD* w = buffered();
                if (!w) return p.Stop(kErrOutOfMemory);
                w[1] = static_cast<WORD>(p.MagnitudeX(static_cast<SHORT>(in[1])));
            }
            break;
        case META_OFFSETWINDOWORG:
        case META_OFFSETCLIPRGN: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            w[1] = static_cast<WORD>(p.SizeX(static_cast<SHORT>(in[1])));
            w[0] = static_cast<WORD>(p.SizeY(static_cast<SHORT>(in[0])));
            break;
        }
        case META_LINETO: case META_MOVETO: case META_FLOODFILL: case META_SETPIXEL: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            if (fn == META_LINETO || fn == META_MOVETO) MapPoint(p, w, 1, 0);
            else MapPoint(p, w, 3, 2);
            break;
        }
        case META_POLYGON: case META_POLYLINE: {
            const size_t points = in[0];
            if (n < 1 + 2 * points) return p.Stop(kErrPoorMetafile);
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            for (size_t i = 0; i < points; ++i) MapPoint(p, w, 1 + 2 * i, 2 + 2 * i);
            // The test comes after the mapping because the visible rectangle is in device units. A
            // polyline outside it is skipped and playback goes on.
            if (fn == META_POLYLINE && s.culling && !PolylineVisible(p, w + 1, points)) return 1;
            break;
        }
        case META_POLYPOLYGON: {
            const size_t polygons = in[0];
            if (n < 1 + polygons) return p.Stop(kErrPoorMetafile);
            size_t total = 0;
            for (size_t i = 0; i < polygons; ++i) total += in[1 + i];
            // The point list starts after the counts: two polygons of 2 points each need 1 + 2 + 2
            // * 4 = 11 words, with the first point at index 3. Both checks come before the copy is
            // written.
            if (n < 1 + polygons + 2 * total) return p.Stop(kErrPoorMetafile);
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            for (size_t i = 0; i < total; ++i) MapPoint(p, w, 1 + polygons + 2 * i, 2 + polygons + 2 * i);
            break;
        }
        case META_EXCLUDECLIPRECT: case META_INTERSECTCLIPRECT: case META_ELLIPSE: case META_RECTANGLE: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            MapPoint(p, w, 3, 2);
            MapPoint(p, w, 1, 0);
            break;
        }
        case META_ROUNDRECT: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            w[0] = static_cast<WORD>(p.SizeY(static_cast<SHORT>(in[0])));
            w[1] = static_cast<WORD>(p.SizeX(static_cast<SHORT>(in[1])));
            MapPoint(p, w, 5, 4);
            MapPoint(p, w, 3, 2);
            break;
        }
        case META_PATBLT: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            w[2] = static_cast<WORD>(p.SizeY(static_cast<SHORT>(in[2])));
            w[3] = static_cast<WORD>(p.SizeX(static_cast<SHORT>(in[3])));
            MapPoint(p, w, 5, 4);
            break;
        }
        case META_ARC: case META_PIE: case META_CHORD: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            for (size_t i = 0; i < 8; i += 2) MapPoint(p, w, i + 1, i);
            break;
        }
        case META_TEXTOUT: {
            // Text is padded to whole words: 5 characters take 3, which puts y at index 4 and x at
            // index 5.
            const size_t words = (static_cast<size_t>(in[0]) + 1) / 2;
            if (n < 1 + words + 2) return p.Stop(kErrPoorMetafile);
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            MapPoint(p, w, 2 + words, 1 + words);
            OverrideTextColours(p);
            break;
        }
        case META_EXTTEXTOUT: {
            const size_t chars = in[2];
            const bool rect = in[3] & (ETO_OPAQUE | ETO_CLIPPED);
            // The rectangle is present only with one of these flags and moves the text from word 4
            // to word 8. Unlike the other points here it is stored x first, hence 4, 5 and 6, 7
            // below.
            const size_t at = rect ? 8 : 4, words = (chars + 1) / 2;
            if (n < at + words) return p.Stop(kErrPoorMetafile);
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            MapPoint(p, w, 1, 0);
            if (rect) {
                MapPoint(p, w, 4, 5);
                MapPoint(p, w, 6, 7);
            }
            // The distances are optional and are scaled only when the record is long enough to
            // hold one for each character. For 3 clipped characters they are words 10 to 12, so n
            // must be at least 13.
            if (n >= at + words + chars)
                for (size_t i = 0; i < chars; ++i)
                    w[at + words + i] = static_cast<WORD>(p.MagnitudeX(static_cast<SHORT>(w[at + words + i])));
            OverrideTextColours(p);
            break;
        }
        case META_BITBLT: case META_DIBBITBLT: {
            const size_t o = n == 9 ? 1 : 0;  // no bitmap: a reserved word first
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            w[4 + o] = static_cast<WORD>(p.SizeY(static_cast<SHORT>(in[4 + o])));
            w[5 + o] = static_cast<WORD>(p.SizeX(static_cast<SHORT>(in[5 + o])));
            MapPoint(p, w, 7 + o, 6 + o);
            break;
        }
        case META_STRETCHBLT: case META_DIBSTRETCHBLT: {
            // Without a bitmap the record is exactly 11 words, and the reserved word shifts the
            // destination: height and width at 7 and 8, y and x at 9 and 10.
            const size_t o = n == 11 ? 1 : 0;
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            w[6 + o] = static_cast<WORD>(p.SizeY(static_cast<SHORT>(in[6 + o])));
            w[7 + o] = static_cast<WORD>(p.SizeX(static_cast<SHORT>(in[7 + o])));
            MapPoint(p, w, 9 + o, 8 + o);
            break;
        }
        case META_SETDIBTODEV: {
            WORD* w = buffered();
            if (!w) return p.Stop(kErrOutOfMemory);
            // Just the position is mapped: SetDIBitsToDevice copies pixel for pixel and has no
            // destination size to scale.
            MapPoint(p, w, 8, 7);
            break;
        }
        case META_STRETCHDIB:
            return DrawStretchDib(p, record, n);
        case META_SELECTPALETTE: {
            if (!ValidSlot(p, in[0])) return p.Stop(kErrPoorMetafile);
            s.selected[4] = in[0];
            if (HGDIOBJ palette = table->objectHandle[in[0]]) SelectPalette(dc, palette, TRUE);
            return 1;
        }
        case META_SELECTOBJECT: {
            const WORD slot = in[0];
            if (!ValidSlot(p, slot)) return p.Stop(kErrPoorMetafile);
            PlayerObjectEntry& e = p.Entry(slot);
            // A region is created from its record unscaled, so selecting it would clip device
            // pixels with metafile coordinates; the select is passed over.
            if (e.kind == kObjectRegion) return 1;
            if (e.recreate && (e.kind == kObjectPen || e.kind == kObjectBrush || e.kind == kObjectFont))
                Recreate(p, table, slot);
            if (e.kind >= kObjectPen && e.kind <= kObjectFont) s.selected[e.kind - 1] = slot;
            else if (e.kind == kObjectPalette) s.selected[4] = slot;
            break;
        }
        case META_DELETEOBJECT: {
            const WORD slot = in[0];
            if (!ValidSlot(p, slot)) return p.Stop(kErrPoorMetafile);
            PlayerObjectEntry& e = p.Entry(slot);
            // Indexed by kind - 1, as selected is, so pen, brush and font must stay consecutive
            // kinds starting at 1, in this order.
            static const int kStock[] = {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT};
            if (e.kind >= kObjectPen && e.kind <= kObjectFont && s.selected[e.kind - 1] == slot) {
                SelectObject(dc, GetStockObject(kStock[e.kind - 1]));
                s.selected[e.kind - 1] = kNoSelection;
            }
            // Read before the delete record is played, because afterwards the handle itself is
            // what tells whether the object survived.
            const HGDIOBJ going = table->objectHandle[slot];
            PlayMetaFileRecord(dc, table, record, count);
            if (going && GetObjectType(going)) p.orphans.push_back(going);  // held by a saved state
            // Metafiles number their objects by the lowest free slot, so the slot has to be empty
            // for the next create record to land where later selects expect it.
            table->objectHandle[slot] = 0;
            e.kind = kObjectFree;
            e.recreate = 1;
            e.handle = 0;
            return 1;
        }
        case META_CREATEPENINDIRECT: case META_CREATEBRUSHINDIRECT: case META_DIBCREATEPATTERNBRUSH:
        case META_CREATEPATTERNBRUSH: case META_CREATEFONTINDIRECT: case META_CREATEPALETTE:
        case META_CREATEREGION: {
            PlayerObjectEntry d{};
            WORD kind = kObjectBrush;
            if (fn == META_CREATEPENINDIRECT) {
                kind = kObjectPen;
                d.pen.style = in[0];
                d.pen.widthX = static_cast<SHORT>(in[1]);
                d.pen.widthY = static_cast<SHORT>(in[2]);
                d.pen.colour = in[3] | static_cast<DWORD>(in[4]) << 16;
                // Recreate leaves pens of width 0 alone, and the override colour is applied there.
                // Width 1 sends the pen through it, and the minimum of 1 keeps it thin.
                if (p.hasOverride && d.pen.widthX == 0) d.pen.widthX = 1;
            } else if (fn == META_CREATEBRUSHINDIRECT) {
                d.brush.style = in[0];
                d.brush.colour = in[1] | static_cast<DWORD>(in[2]) << 16;
                d.brush.hatch = in[3];
            } else if (fn == META_DIBCREATEPATTERNBRUSH || fn == META_CREATEPATTERNBRUSH) {
                d.brush.style = fn == META_CREATEPATTERNBRUSH ? BS_PATTERN : in[0];
            } else if (fn == META_CREATEFONTINDIRECT) {
                kind = kObjectFont;
                LOGFONTA lf;
                LogFont16To32(&lf, reinterpret_cast<const BYTE*>(in), n * 2);
                std::memcpy(&d.font, &lf, sizeof lf);
            } else {
                kind = fn == META_CREATEPALETTE ? kObjectPalette : kObjectRegion;
            }
            // Found before the record is played, since playing it fills that very slot; afterwards
            // the search would give the next one.
            const WORD slot = FreeSlot(table, s.objectCount);
            PlayMetaFileRecord(dc, table, record, count);
            if (slot < s.objectCount) Adopt(p, table, slot, kind, d);
            return 1;
        }
        default:
            break;
    }
    if (!r) return p.Stop(kErrOutOfMemory);
    PlayMetaFileRecord(dc, table, r, count);
    return 1;
}

BlockRef* ParentOfPlayerBlocks() { return GetApplicationStoreRoot(); }

}  // namespace

void LogFont16To32(LOGFONTA* out, const BYTE* font16, size_t size) {
    std::memset(out, 0, sizeof *out);
    SHORT words[5] = {};
    // The five leading numbers are 16-bit in the record and are widened one by one. The 8
    // byte-sized fields and the face name have the same layout in both forms and are copied in one
    // go. A short record leaves the rest zero.
    std::memcpy(words, font16, std::min<size_t>(size, sizeof words));
    out->lfHeight = words[0], out->lfWidth = words[1], out->lfEscapement = words[2];
    out->lfOrientation = words[3], out->lfWeight = words[4];
    if (size > sizeof words)
        std::memcpy(&out->lfItalic, font16 + sizeof words, std::min<size_t>(size - sizeof words, 8 + LF_FACESIZE));
    // A name filling all 32 characters carries no terminator of its own.
    out->lfFaceName[LF_FACESIZE - 1] = 0;
}

ErrorCode PlayMetafileBits(HDC dc, const BYTE* bits, size_t size, const PlayerSetup& setup) {
    if (!setup.extentX || !setup.extentY) return 0;  // a box of no size shows nothing
    // The size is tested first because the cast to UINT would cut a larger one down to a wrong
    // length.
    HMETAFILE mf = size <= 0xFFFFFFFFu ? SetMetaFileBitsEx(static_cast<UINT>(size), bits) : 0;
    if (!mf) return Fail(kErrPoorMetafile, __LINE__);
    METAHEADER header;
    std::memcpy(&header, bits, sizeof header);
    Player p{};
    p.dc = dc;
    p.hasOverride = setup.colourOverride != CLR_INVALID;
    p.override = setup.colourOverride;
    BlockRef* parent = ParentOfPlayerBlocks();
    ErrorCode e = CreateArrayBlock(parent, &p.stateBlock, kPlayerStateType, kNoId, kNoIndex, header.mtNoObjects);
    if (!e) e = CreateArrayBlock(parent, &p.stackBlock, kPlayerStackType, kNoId, kNoIndex, 0);
    p.buffer = e ? 0 : GlobalAlloc(GMEM_MOVEABLE, kFirstBuffer);
    p.bufferBytes = p.buffer ? static_cast<BYTE*>(GlobalLock(p.buffer)) : nullptr;
    if (!e && !p.bufferBytes) e = kErrOutOfMemory;
    if (!e) {
        MetafilePlayerState& s = p.St();
        std::memset(&s, 0, sizeof s);
        s.viewportOrgX = setup.origin.x, s.viewportOrgY = setup.origin.y;
        s.viewportExtX = setup.extentX, s.viewportExtY = setup.extentY;
        // Until the metafile sets a window, it equals the viewport and the scale is 1: with origin
        // 2, x = 10 lands on 12.
        s.windowExtX = setup.extentX, s.windowExtY = setup.extentY;
        // Bounds without width or height would put a 0 in the window extents, so they are ignored
        // and the scale of 1 stands.
        if (setup.placeable && setup.right != setup.left && setup.bottom != setup.top) {
            s.windowOrgX = setup.left, s.windowOrgY = setup.top;
            s.windowExtX = setup.right - setup.left, s.windowExtY = setup.bottom - setup.top;
        }
        std::fill(std::begin(s.selected), std::end(s.selected), kNoSelection);
        s.stack = AddressToHandle32(p.stackBlock);
        s.colourOverride = p.hasOverride ? setup.colourOverride : 0xFFFFFFFF;
        s.objectCount = header.mtNoObjects;
        s.visibleLeft = setup.visible.left, s.visibleTop = setup.visible.top;
        s.visibleRight = setup.visible.right, s.visibleBottom = setup.visible.bottom;
        s.culling = setup.culling ? 1 : 0;
        s.recordBuffer = p.buffer;
        s.bufferSize = kFirstBuffer;
        for (WORD i = 0; i < s.objectCount; ++i) {
            p.Entry(i).kind = kObjectFree;
            p.Entry(i).recreate = 1;
        }
        const BOOL played = EnumMetaFile(dc, mf, RewriteAndPlayRecord, reinterpret_cast<LPARAM>(&p));
        // Every save of the metafile restored, the stock objects selected,
        // and every object it made that is still there deleted (the
        // enumeration deletes those no state holds).
        if (s.saveDepth) RestoreDC(dc, -static_cast<int>(s.saveDepth));
        s.saveDepth = 0;
        // This comes after the restore, which can bring one of the metafile's own objects back
        // into the device context, where it could not be deleted.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
        for (WORD i = 0; i < s.objectCount; ++i)
            if (p.Entry(i).kind != kObjectFree && p.Entry(i).handle && GetObjectType(p.Entry(i).handle))
                DeleteObject(p.Entry(i).handle);
        // These were refused while a saved state held them, so they go last; GetObjectType skips
        // handles that have gone in the meantime.
        for (HGDIOBJ o : p.orphans)
            if (GetObjectType(o)) DeleteObject(o);
        // The callback's own code is preferred; an enumeration that failed without one counts as
        // nothing drawn. It is read here because the state block is deleted below.
        if (!played) e = s.error ? s.error : kErrNothingDrawn;
    }
    DeleteMetaFile(mf);
    // Reached after a failed setup too, when some of the buffer and blocks may not exist, so each
    // is tested before it is let go.
    if (p.buffer) {
        GlobalUnlock(p.buffer);
        GlobalFree(p.buffer);
    }
    if (p.stackBlock) {
        DeleteBlock(p.stackBlock);
        ReleaseBlock(&p.stackBlock, nullptr, 0);
    }
    if (p.stateBlock) {
        DeleteBlock(p.stateBlock);
        ReleaseBlock(&p.stateBlock, nullptr, 0);
    }
    return e ? Fail(e, __LINE__) : 0;
}
