// PNG through the system's PNG library; the resolution from the pHYs chunk.
#include <png.h>
#include <zlib.h>

#include <cstring>

#include "addonhost/filters/kit/codecs.h"

namespace {

// PNG stores its numbers high byte first; the casts come before the shifts so that a set top bit
// does not reach a signed int.
DWORD BigEndian(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }

void PutBigEndian(std::vector<BYTE>* out, DWORD v) {
    for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<BYTE>(v >> s));
}

// The pixels an inch of a pHYs chunk given in metres, walking the chunks
// within the bytes; 0 when there is none.
int PngPixelsPerInch(const BYTE* bytes, size_t size) {
    // The first chunk follows the 8-byte signature. Each chunk adds 12 bytes to its data: length,
    // type and checksum.
    size_t at = 8;
    while (at + 12 <= size) {
        const DWORD length = BigEndian(bytes + at);
        // The loop condition keeps this subtraction from wrapping, and the check keeps both the
        // data and the next step within the bytes.
        if (length > size - at - 12) return 0;
        const BYTE* type = bytes + at + 4;
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            const BYTE* d = type + 4;
            if (d[8] != 1) return 0;
            // Converts the horizontal value with rounding: 11811 per metre gives (11811 * 254 +
            // 5000) / 10000 = 300.
            return static_cast<int>((BigEndian(d) * 254ULL + 5000) / 10000);
        }
        // A pHYs chunk has to come before the image data, so the walk can end here.
        if (std::memcmp(type, "IDAT", 4) == 0) return 0;
        at += 12 + length;
    }
    return 0;
}

}  // namespace

int ReadPng(const BYTE* bytes, size_t size, KitImage* out) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        png_image_free(&image);
        return kFilterUnrecognised;
    }
    // Set between the two read calls: the first fills in the file's own format, and the second
    // converts to the one asked for here, packed 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    if (int e = SizeKitImage(out, image.width, image.height)) {
        png_image_free(&image);
        return e;
    }
    // The output has no alpha, so the library blends transparent pixels onto this colour.
    png_color white = {255, 255, 255};
    if (!png_image_finish_read(&image, &white, out->rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return kFilterUnrecognised;
    }
    if (int ppi = PngPixelsPerInch(bytes, size)) out->pixelsPerInch = ppi;
    return kFilterOk;
}

int WritePng(const KitImage& image, std::vector<BYTE>* out) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This first pass only measures the file, so that the second can write into a buffer of
    // sufficient size.
    if (!png_image_write_get_memory_size(png, size, 0, image.rgb.data(), 0, nullptr)) return kFilterWriteFailed;
    std::vector<BYTE> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr))
        return kFilterWriteFailed;
    bytes.resize(size);
    // The resolution goes in a pHYs chunk after the header chunk (8 + 25 bytes in).
    constexpr size_t kAfterHeader = 33;
    if (bytes.size() < kAfterHeader) return kFilterWriteFailed;
    out->assign(bytes.begin(), bytes.begin() + kAfterHeader);
    // The inverse of the reader's conversion: 96 gives 960127 / 254 = 3780 per metre, which reads
    // back as 96.
    const DWORD perMetre = static_cast<DWORD>((image.pixelsPerInch * 10000ULL + 127) / 254);
    std::vector<BYTE> chunk;
    PutBigEndian(&chunk, 9);
    const BYTE type[] = {'p', 'H', 'Y', 's'};
    chunk.insert(chunk.end(), type, type + 4);
    PutBigEndian(&chunk, perMetre);
    PutBigEndian(&chunk, perMetre);
    chunk.push_back(1);
    // The checksum covers the type and the data but not the length, so the first four bytes are
    // left out.
    PutBigEndian(&chunk, static_cast<DWORD>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
    out->insert(out->end(), chunk.begin(), chunk.end());
    out->insert(out->end(), bytes.begin() + kAfterHeader, bytes.end());
    return kFilterOk;
}
