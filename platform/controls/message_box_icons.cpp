// The four icons of message boxes, 32 x 32 in colour: the stop sign (a red
// disc with a white cross), the question (a white bubble with a blue "?"),
// the exclamation (a yellow triangle with a black "!") and the information
// (a white bubble with a blue "i"). Each is a shape with a dark outline and
// a glyph drawn over it from the pictures below.
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/gdi/icons.h"

namespace {

constexpr int kSize = 32;

// Glyphs, 12 wide and 16 high, centred on the shape ('#' is the glyph).
constexpr const char* kCross[16] = {
    "            ", "            ", "##        ##", "###      ###", " ###    ### ", "  ###  ###  ",
    "   ######   ", "    ####    ", "    ####    ", "   ######   ", "  ###  ###  ", " ###    ### ",
    "###      ###", "##        ##", "            ", "            ",
};
constexpr const char* kQuestion[16] = {
    "   ######   ", "  ########  ", " ###    ### ", " ###    ### ", "        ### ", "       ###  ",
    "      ###   ", "     ###    ", "     ###    ", "     ###    ", "            ", "            ",
    "     ###    ", "     ###    ", "     ###    ", "            ",
};
constexpr const char* kBang[16] = {
    "            ", "     ##     ", "    ####    ", "    ####    ", "    ####    ", "    ####    ",
    "    ####    ", "     ##     ", "     ##     ", "     ##     ", "            ", "     ##     ",
    "    ####    ", "     ##     ", "            ", "            ",
};
constexpr const char* kInfo[16] = {
    "     ###    ", "     ###    ", "     ###    ", "            ", "            ", "   #####    ",
    "     ###    ", "     ###    ", "     ###    ", "     ###    ", "     ###    ", "     ###    ",
    "     ###    ", "   #######  ", "            ", "            ",
};

constexpr uint32_t kOutline = 0x000000;
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kYellow = 0xFFFF00, kBlue = 0x0000FF;

struct Picture {
    uint32_t pixels[kSize][kSize];
    bool opaque[kSize][kSize];
};

enum class Shape { Disc, Bubble, Triangle };

// Whether a pixel's centre lies in the shape, grown by `grow` pixels.
bool Inside(Shape shape, double x, double y, double grow) {
    switch (shape) {
        case Shape::Disc: return std::hypot(x - 15.5, y - 15.5) <= 14.5 + grow;
        case Shape::Bubble:
            // A round bubble with a tail towards the lower left.
            if (std::hypot(x - 16.5, y - 13.5) <= 12.5 + grow) return true;
            return y >= 22 - grow && y <= 30 + grow && x >= 5 - grow && x <= 12 + grow && (x - 5) >= (y - 22) - grow;
        case Shape::Triangle: {
            // Apex at (15.5, 1), base from (1, 30) to (30, 30).
            if (y < 1 - grow || y > 30 + grow) return false;
            const double half = (y - 1) * 14.5 / 29.0 + grow;
            return std::fabs(x - 15.5) <= half;
        }
    }
    return false;
}

Picture Draw(Shape shape, uint32_t fill, const char* const* glyph, uint32_t ink, int glyphTop) {
    Picture p{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            if (Inside(shape, cx, cy, 0)) {
                p.pixels[y][x] = Inside(shape, cx, cy, -1.2) ? fill : kOutline;
                p.opaque[y][x] = true;
            }
        }
    for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 12; ++gx)
            if (glyph[gy][gx] == '#') {
                const int x = 10 + gx, y = glyphTop + gy;
                p.pixels[y][x] = ink;
                p.opaque[y][x] = true;
            }
    return p;
}

HICON MakeIcon(const Picture& p) {
    std::vector<uint8_t> andBits(kSize * kSize / 8, 0);
    std::vector<uint32_t> image(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (p.opaque[y][x]) image[static_cast<size_t>(y * kSize + x)] = p.pixels[y][x];
            else andBits[static_cast<size_t>(y * (kSize / 8) + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return CreateIcon(0, kSize, kSize, 1, 32, andBits.data(), reinterpret_cast<const BYTE*>(image.data()));
}

}  // namespace

HICON MessageBoxIcon(WORD id) {
    static std::once_flag once;
    static HICON icons[4] = {};
    if (id < 32513 || id > 32516) return 0;
    std::call_once(once, [] {
        icons[0] = MakeIcon(Draw(Shape::Disc, kRed, kCross, kWhite, 8));
        icons[1] = MakeIcon(Draw(Shape::Bubble, kWhite, kQuestion, kBlue, 6));
        icons[2] = MakeIcon(Draw(Shape::Triangle, kYellow, kBang, kOutline, 12));
        icons[3] = MakeIcon(Draw(Shape::Bubble, kWhite, kInfo, kBlue, 6));
    });
    return icons[id - 32513];
}
