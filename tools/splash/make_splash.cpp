// Writes the splash picture, bitmap 2000 of the executable: 548 x 328
// pixels in 16 colours, a title band with the program's name and a small
// diagram of boxes joined by connectors, all drawn from the description
// below.
//   plexa_make_splash out.bmp
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/bitmap_file.h"

namespace {

constexpr int kWidth = 548;
constexpr int kHeight = 328;

enum Colour : uint8_t { Ink, Navy, Blue, Sky, Paper, Mist, Slate, Amber, Leaf };
constexpr uint32_t kPalette[16] = {0x1A1A1A, 0x1F3A5F, 0x3D6FA8, 0xCFE0F2, 0xFFFFFF, 0xE8EEF4, 0x5A6470, 0xF2A33A,
                                   0x4C9A5F, 0x808080, 0xA0A0A0, 0xC0C0C0, 0x404040, 0x606060, 0xD0D0D0, 0xF0F0F0};

// The letters of the title, 5 x 7 cells each.
struct Glyph {
    char c;
    const char* rows[7];
};
const Glyph kGlyphs[] = {
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
};

struct Canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight, Paper);
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) px[y * kWidth + x] = c;
    }
    void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, int t, uint8_t c) {
        Fill(x0, y0, x1, y0 + t, c);
        Fill(x0, y1 - t, x1, y1, c);
        Fill(x0, y0, x0 + t, y1, c);
        Fill(x1 - t, y0, x1, y1, c);
    }
    void Text(const char* s, int x, int y, int scale, uint8_t c) {
        for (; *s; ++s, x += 6 * scale)
            for (const Glyph& g : kGlyphs)
                if (g.c == *s)
                    for (int r = 0; r < 7; ++r)
                        for (int k = 0; k < 5; ++k)
                            if (g.rows[r][k] == '#') Fill(x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c);
    }
    // A labelled box of the diagram: a shadow, a fill and an outline.
    void Box(int x, int y, int w, int h, uint8_t fill) {
        Fill(x + 5, y + 5, x + w + 5, y + h + 5, Slate);
        Fill(x, y, x + w, y + h, fill);
        Frame(x, y, x + w, y + h, 2, Navy);
    }
    // A connector from left to right ending in an arrowhead.
    void Connector(int x0, int x1, int y) {
        Fill(x0, y - 1, x1 - 8, y + 2, Ink);
        for (int i = 0; i < 8; ++i) Fill(x1 - 8 + i, y - 7 + i, x1 - 7 + i, y + 8 - i, Ink);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plexa_make_splash out.bmp\n");
        return 2;
    }
    Canvas c;
    // Background bands and the title band.
    c.Fill(0, 0, kWidth, kHeight, Mist);
    c.Fill(0, 0, kWidth, 96, Navy);
    c.Fill(0, 96, kWidth, 102, Amber);
    c.Text("PLEXA", 36, 22, 8, Paper);
    // The diagram: three steps joined left to right, and a decision below.
    c.Box(40, 160, 120, 64, Paper);
    c.Box(214, 160, 120, 64, Sky);
    c.Box(388, 160, 120, 64, Paper);
    c.Connector(160, 214, 192);
    c.Connector(334, 388, 192);
    c.Fill(273, 224, 276, 262, Ink);
    c.Box(234, 262, 80, 36, Leaf);
    c.Frame(0, 0, kWidth, kHeight, 1, Ink);

    const std::string out = Bitmap4File(kWidth, kHeight, kPalette, c.px.data());
    const std::string path = argv[1];
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) return 1;
    return std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : 1;
}
