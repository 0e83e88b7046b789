// Little-endian writers of the bitmap, icon and cursor files that the
// build-time drawing tools produce.
#pragma once

#include <cstdint>
#include <string>

inline void Put16(std::string& out, uint32_t v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); }
inline void Put32(std::string& out, uint32_t v) { Put16(out, v & 0xFFFF), Put16(out, v >> 16); }
// A colour table entry (blue, green, red, 0) of 0xRRGGBB.
inline void PutColour(std::string& out, uint32_t rgb) {
    out += char(rgb & 0xFF), out += char((rgb >> 8) & 0xFF), out += char((rgb >> 16) & 0xFF), out += char(0);
}
// A 40-byte BITMAPINFOHEADER.
inline void BitmapInfoHeader(std::string& out, int width, int height, int bits, int colours) {
    const uint32_t stride = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    Put32(out, 40), Put32(out, static_cast<uint32_t>(width)), Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1), Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0), Put32(out, stride * static_cast<uint32_t>(height < 0 ? -height : height));
    Put32(out, 3780), Put32(out, 3780), Put32(out, static_cast<uint32_t>(colours)), Put32(out, static_cast<uint32_t>(colours));
}
// A whole .bmp file in 16 colours: pixels holds a colour index per pixel,
// top row first.
inline std::string Bitmap4File(int width, int height, const uint32_t (&palette)[16], const uint8_t* pixels) {
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * 4 + 31) / 32) * 4;
    const uint32_t bitsOffset = 14 + 40 + 16 * 4;
    std::string out = "BM";
    Put32(out, bitsOffset + rowBytes * static_cast<uint32_t>(height));
    Put32(out, 0);
    Put32(out, bitsOffset);
    BitmapInfoHeader(out, width, height, 4, 16);
    for (uint32_t rgb : palette) PutColour(out, rgb);
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const uint8_t v = pixels[y * width + x] & 0x0F;
            row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
        }
        out += row;
    }
    return out;
}
