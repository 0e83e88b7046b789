/*
 * Converts an icon image, a header followed by pixel data, between three forms: one byte per pixel
 * for editing, a mask plus four-bit colours for storing, and a run-length packing of the stored
 * bytes. A conversion checks the source header first, copies the image straight over when the form
 * is unchanged, and otherwise goes through the stored form. The result is built in local buffers
 * before the target block is resized, so source and target may be the same block. The 16 standard
 * colours are served from one table as a COLORREF, a logical palette and a bitmap colour table.
 */
#include "stencil/icons/icon_image.h"

#include <cstring>
#include <vector>

#include "core/store/object_store.h"

namespace {

constexpr SHORT kLine = 15800;

// The reported position is 15800 plus the caller's __LINE__, so adding or removing source lines
// above a call changes the value it reports.
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, SHORT(kLine + line)); }

constexpr BYTE kColours[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The logical palette: its header and 16 entries in one run of bytes.
struct StandardPalette {
    // LOGPALETTE declares room for a single entry, so the 4 header bytes and 16 entries are laid
    // out as raw bytes, aligned for the cast in GetStandardPalette.
    alignas(LOGPALETTE) BYTE bytes[4 + 16 * sizeof(PALETTEENTRY)];
};

const StandardPalette g_palette = [] {
    StandardPalette p{};
    const WORD header[2] = {0x300, 16};
    std::memcpy(p.bytes, header, 4);
    for (int i = 0; i < 16; ++i) {
        const PALETTEENTRY e{kColours[i][0], kColours[i][1], kColours[i][2], 0};
        std::memcpy(p.bytes + 4 + 4 * i, &e, 4);
    }
    return p;
}();

const std::vector<RGBQUAD> g_table = [] {
    std::vector<RGBQUAD> t(16);
    // RGBQUAD starts with blue, the reverse of PALETTEENTRY, hence the swapped indices.
    for (int i = 0; i < 16; ++i) t[i] = {kColours[i][2], kColours[i][1], kColours[i][0], 0};
    return t;
}();

DWORD StoredSize(WORD w, WORD h) { return ScaleBySizeMode(kIconStored, w, h); }

// Editing form (top row first) to stored form (bottom row first).
void Reduce(const BYTE* pixels, WORD w, WORD h, BYTE* out) {
    const DWORD maskBytes = DWORD(w) * h / 8;
    // The loop only ORs bits in, so the buffer must start at zero.
    std::memset(out, 0, StoredSize(w, h));
    for (DWORD y = 0; y < h; ++y) {
        const DWORD row = h - 1 - y;
        for (DWORD x = 0; x < w; ++x) {
            const BYTE p = pixels[y * w + x];
            // Rows follow each other without padding. In a 32 by 32 icon, x 3 of the top row gives
            // at = 31 * 32 + 3 = 995: mask byte 124, bit 0x10, and the low nibble of byte 128 +
            // 497.
            const DWORD at = row * w + x;
            if (p == kIconTransparent) out[at / 8] |= BYTE(0x80 >> (at % 8));
            const BYTE nibble = p & 15;
            out[maskBytes + at / 2] |= (at % 2) ? nibble : BYTE(nibble << 4);
        }
    }
}

// Undoes Reduce, flipping the rows back. The mask bit wins over the nibble, so whatever colour
// lies under a masked pixel is dropped.
void Expand(const BYTE* stored, WORD w, WORD h, BYTE* pixels) {
    const DWORD maskBytes = DWORD(w) * h / 8;
    for (DWORD y = 0; y < h; ++y) {
        const DWORD row = h - 1 - y;
        for (DWORD x = 0; x < w; ++x) {
            const DWORD at = row * w + x;
            const bool masked = stored[at / 8] & (0x80 >> (at % 8));
            const BYTE b = stored[maskBytes + at / 2];
            pixels[y * w + x] = masked ? kIconTransparent : BYTE((at % 2) ? (b & 15) : (b >> 4));
        }
    }
}

}  // namespace

DWORD ScaleBySizeMode(WORD form, WORD width, WORD height) {
    const DWORD n = DWORD(width) * height;
    const DWORD stored = n / 2 + n / 8;
    switch (form) {
        case kIconEditing: return n;
        case kIconStored: return stored;
        // An upper bound for packing, not an exact size: 32 by 32 gives 640 stored bytes and 960
        // here.
        default: return stored + stored / 2;
    }
}

ErrorCode CheckIconImage(const BYTE* bytes, DWORD size) {
    if (!bytes || size < kIconHeaderBytes) return kErrDamagedIcon;
    IconHeader h;
    std::memcpy(&h, bytes, sizeof h);
    // Sides in multiples of 8 make each row fill whole mask bytes and whole colour bytes, which
    // the size formulas and the bit addressing rely on.
    if (h.form > kIconEditing || !h.width || !h.height || h.width % 8 || h.height % 8) return kErrDamagedIcon;
    // Keeps the data size within a WORD: 256 by 248 passes with 63488 pixels, 256 by 256 does not.
    if (ScaleBySizeMode(kIconEditing, h.width, h.height) > 0xFFFF) return kErrDamagedIcon;
    if (h.dataSize > size - kIconHeaderBytes) return kErrDamagedIcon;
    // A packed size can't be foretold from the dimensions, so packed data is only proven when
    // UnpackIconBytes runs over it.
    if (h.form != kIconPacked && h.dataSize != ScaleBySizeMode(h.form, h.width, h.height)) return kErrDamagedIcon;
    return 0;
}

// Writes runs as 128 + length and a value, literals as a count and the bytes. The input 5 5 5 7 8
// 8 9 becomes 131 5, then 4 7 8 8 9.
DWORD PackIconBytes(const BYTE* in, DWORD count, BYTE* out) {
    DWORD o = 0, i = 0;
    long group = -1;  // the count byte of the open literal group
    auto close = [&] {
        if (group < 0) return;
        const DWORD n = o - DWORD(group) - 1;
        if (n == 0) o = DWORD(group);
        else out[group] = BYTE(n);
        group = -1;
    };
    while (i < count) {
        DWORD run = 1;
        while (i + run < count && run < 127 && in[i + run] == in[i]) ++run;
        // Inside an open literal group a pair stays literal: as a run it would take two bytes as
        // well, and could force another count byte after it.
        if (run >= (group >= 0 ? 3u : 2u)) {
            close();
            out[o++] = BYTE(128 + run);
            out[o++] = in[i];
        } else {
            if (group < 0) {
                group = long(o);
                out[o++] = 0;
            }
            for (DWORD k = 0; k < run; ++k) out[o++] = in[i + k];
            // At most two bytes join an open group at a time, so closing at 124 caps the count at
            // 125, below the 128 that marks a run.
            if (o - DWORD(group) - 1 >= 124) close();
        }
        i += run;
    }
    close();
    return o;
}

// Succeeds once outCount bytes are written, ignoring input left over; fails if the input ends
// early or a group would overrun the output. Lengths are compared with the space remaining, so the
// sums can't overflow.
bool UnpackIconBytes(const BYTE* in, DWORD count, BYTE* out, DWORD outCount) {
    DWORD i = 0, o = 0;
    while (o < outCount) {
        if (i >= count) return false;
        const BYTE c = in[i++];
        if (c < 128) {
            if (c > count - i || c > outCount - o) return false;
            std::memcpy(out + o, in + i, c);
            i += c;
            o += c;
        } else {
            const DWORD n = c - 128u;
            if (i >= count || n > outCount - o) return false;
            std::memset(out + o, in[i++], n);
            o += n;
        }
    }
    return true;
}

ErrorCode ConvertIconImage(BlockRef* target, WORD form, const BYTE* source, DWORD sourceBytes) {
    if (!target) return Fail(kErrNullRef, __LINE__);
    if (form > kIconEditing) return Fail(0xFFFF, __LINE__);
    if (source && sourceBytes >= 2) {
        WORD from;
        std::memcpy(&from, source, 2);
        if (from > kIconEditing) return Fail(0xFFFF, __LINE__);
    }
    if (CheckIconImage(source, sourceBytes)) return Fail(kErrDamagedIcon, __LINE__);
    IconHeader h;
    std::memcpy(&h, source, sizeof h);
    const BYTE* data = source + kIconHeaderBytes;
    if (h.form == form) {
        const DWORD n = kIconHeaderBytes + h.dataSize;
        // Copied before ResizeBlock, which may move or cut the bytes being read.
        std::vector<BYTE> copy(source, source + n);  // the source may be the target
        if (ErrorCode e = ResizeBlock(target, n)) return Fail(e, __LINE__);
        std::memcpy(target->address, copy.data(), n);
        return 0;
    }
    // The stored form in between.
    const DWORD storedSize = StoredSize(h.width, h.height);
    std::vector<BYTE> stored(storedSize);
    if (h.form == kIconPacked) {
        if (!UnpackIconBytes(data, h.dataSize, stored.data(), storedSize)) return Fail(kErrDamagedIcon, __LINE__);
    } else if (h.form == kIconStored) {
        std::memcpy(stored.data(), data, storedSize);
    } else {
        Reduce(data, h.width, h.height, stored.data());
    }
    std::vector<BYTE> out;
    if (form == kIconStored) {
        out = std::move(stored);
    } else if (form == kIconEditing) {
        out.resize(ScaleBySizeMode(kIconEditing, h.width, h.height));
        Expand(stored.data(), h.width, h.height, out.data());
    } else {
        out.resize(ScaleBySizeMode(kIconPacked, h.width, h.height) + 2);
        out.resize(PackIconBytes(stored.data(), storedSize, out.data()));
    }
    IconHeader kept{};
    // Read before the resize: header fields not set below keep the target's values, or zero if it
    // had no header, and aren't taken from the source.
    if (target->address && target->size >= kIconHeaderBytes) std::memcpy(&kept, target->address, sizeof kept);
    if (ErrorCode e = ResizeBlock(target, kIconHeaderBytes + DWORD(out.size()))) return Fail(e, __LINE__);
    kept.form = form;
    kept.height = h.height;
    kept.width = h.width;
    kept.dataSize = WORD(out.size());
    std::memcpy(target->address, &kept, sizeof kept);
    if (!out.empty()) std::memcpy(target->address + kIconHeaderBytes, out.data(), out.size());
    return 0;
}

ErrorCode ConvertIconImage(BlockRef* target, WORD form, BlockRef* source) {
    if (!source || !source->address) return Fail(kErrDamagedIcon, __LINE__);
    return ConvertIconImage(target, form, source->address, source->size);
}

COLORREF GetStandardColor(WORD index) {
    // An index past 15 yields 0, the same value as black at index 0.
    return index < 16 ? RGB(kColours[index][0], kColours[index][1], kColours[index][2]) : 0;
}

// Both pointers refer to static data shared by all callers, who must not free it.
const LOGPALETTE* GetStandardPalette() { return reinterpret_cast<const LOGPALETTE*>(g_palette.bytes); }
const RGBQUAD* GetStandardColorTable() { return g_table.data(); }
