// The pictures xwd writes: a header of big-endian 32-bit fields and the
// window's name, the colour map, then the pixels (ZPixmap, 24 or 32 bits a
// pixel, true colour). Read within the file's length; anything else is
// refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Decodes a screen dump held in memory into packed RGB words that can be looked up by position.
// ParseXwd checks the header and the length of the data before it writes to its output, so a
// refused dump leaves the caller's image as it was. The helpers in xwd_detail give it single
// header words and turn channel masks into shifts. The decoded rows carry no padding, which is
// what At relies on.
struct XwdImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

namespace xwd_detail {

// The caller must know that index * 4 + 4 bytes are there, as nothing is checked here.
inline uint32_t Field(std::string_view bytes, size_t index) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The lowest bit of an 8-bit channel mask; -1 for a mask of another shape.
inline int ShiftOf(uint32_t mask) {
    // 0xFF0000 matches at 16; a five-bit mask such as 0xF800 matches nowhere and gives -1.
    for (int s = 0; s <= 24; ++s)
        if (mask == (0xFFu << s)) return s;
    return -1;
}

}  // namespace xwd_detail

inline bool ParseXwd(std::string_view bytes, XwdImage* out) {
    using xwd_detail::Field;
    constexpr size_t kFields = 25;
    if (bytes.size() < kFields * 4) return false;
    const uint32_t headerSize = Field(bytes, 0), version = Field(bytes, 1), format = Field(bytes, 2);
    const uint32_t width = Field(bytes, 4), height = Field(bytes, 5), byteOrder = Field(bytes, 7);
    const uint32_t bitsPerPixel = Field(bytes, 11), bytesPerLine = Field(bytes, 12), visualClass = Field(bytes, 13);
    const int shifts[3] = {xwd_detail::ShiftOf(Field(bytes, 14)), xwd_detail::ShiftOf(Field(bytes, 15)),
                           xwd_detail::ShiftOf(Field(bytes, 16))};
    const uint32_t colours = Field(bytes, 19);
    constexpr uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5, kMaxSide = 1 << 15;
    if (version != 7 || format != kZPixmap || (visualClass != kTrueColor && visualClass != kDirectColor)) return false;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (shifts[0] < 0 || shifts[1] < 0 || shifts[2] < 0 || byteOrder > 1) return false;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    const uint64_t pixelBytes = bitsPerPixel / 8;
    if (headerSize < kFields * 4 || bytesPerLine < uint64_t(width) * pixelBytes) return false;
    // A colour map entry takes 12 bytes. The sum is made in 64 bits so that large header values
    // cannot wrap: a header of 102 bytes with 2 entries puts the pixels at 126.
    const uint64_t start = uint64_t(headerSize) + uint64_t(colours) * 12;
    // start is compared first, so the subtraction after it cannot go below zero.
    if (start > bytes.size() || uint64_t(bytesPerLine) * height > bytes.size() - start) return false;
    out->width = int(width);
    out->height = int(height);
    out->pixels.assign(size_t(width) * height, 0);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = data + uint64_t(y) * bytesPerLine + x * pixelBytes;
            uint32_t v = 0;
            // Order 0 has the lowest byte first. With 4 bytes a pixel, p[0] is shifted by 0 in
            // order 0 and by 24 in order 1.
            for (uint64_t i = 0; i < pixelBytes; ++i)
                v |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : pixelBytes - 1 - i));
            out->pixels[size_t(y) * width + x] = ((v >> shifts[0]) & 0xFF) << 16 | ((v >> shifts[1]) & 0xFF) << 8 |
                                                  ((v >> shifts[2]) & 0xFF);
        }
    return true;
}
