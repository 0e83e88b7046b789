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

// A .cur file of one 32 x 32 image in black and white with a mask:
// white(x, y) where the figure is white, clear(x, y) where the screen shows
// through, black elsewhere; (hx, hy) the hot spot.
template <class White, class Clear>
std::string MonoCursorFile(White white, Clear clear, int hx, int hy) {
    std::string image;
    BitmapInfoHeader(image, 32, 64, 1, 2);
    PutColour(image, 0x000000), PutColour(image, 0xFFFFFF);
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 31; y >= 0; --y) {
            std::string row(4, '\0');
            for (int x = 0; x < 32; ++x)
                if (pass == 0 ? white(x, y) : clear(x, y)) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            image += row;
        }
    std::string out;
    Put16(out, 0), Put16(out, 2), Put16(out, 1);
    out += char(32), out += char(32), out += char(0), out += char(0);
    Put16(out, static_cast<uint32_t>(hx)), Put16(out, static_cast<uint32_t>(hy));
    Put32(out, static_cast<uint32_t>(image.size())), Put32(out, 22);
    return out + image;
}
