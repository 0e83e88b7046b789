// The Windows bitmap file of a picture: 24-bit rows, bottom-up.
#include <cstring>

#include "addonhost/filters/kit/codecs.h"

namespace {

// Writes the low bytes of v, lowest first, into space that must already exist: 54 in 4 bytes
// becomes 36 00 00 00 in hex.
void Put(std::vector<BYTE>* out, size_t at, DWORD v, int bytes) {
    for (int i = 0; i < bytes; ++i) (*out)[at + i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

int WriteBmp(const KitImage& image, std::vector<BYTE>* out) {
    if (image.width <= 0 || image.height <= 0) return kFilterWriteFailed;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
    const size_t bits = stride * image.height;
    if (bits > 0x7FFFFFFF - 54) return kFilterTooBig;
    // Header fields not set below, and the row padding, stay zero from this fill.
    out->assign(54 + bits, 0);
    (*out)[0] = 'B';
    (*out)[1] = 'M';
    Put(out, 2, static_cast<DWORD>(out->size()), 4);
    Put(out, 10, 54, 4);
    Put(out, 14, 40, 4);
    Put(out, 18, static_cast<DWORD>(image.width), 4);
    Put(out, 22, static_cast<DWORD>(image.height), 4);
    Put(out, 26, 1, 2);
    Put(out, 28, 24, 2);
    Put(out, 34, static_cast<DWORD>(bits), 4);
    // Rounded pixels per metre: 96 per inch gives 960127 / 254 = 3780.
    const DWORD perMetre = static_cast<DWORD>((image.pixelsPerInch * 10000LL + 127) / 254);
    Put(out, 38, perMetre, 4);
    Put(out, 42, perMetre, 4);
    // Source rows are unpadded, top row first and red first; the file wants the bottom row first
    // and blue first.
    for (int y = 0; y < image.height; ++y) {
        const BYTE* from = &image.rgb[size_t(y) * image.width * 3];
        BYTE* to = out->data() + 54 + size_t(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return kFilterOk;
}
