// Writes the database wizard's pictures: one 130 x 226 picture in 16 colours
// per page (a table and the drawing it feeds, in the colours of the page's
// step), and its busy cursor of database work (a stack of disks).
//   plexa_make_wizard_art out-folder
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/bitmap_file.h"
#include "tools/common/canvas.h"

namespace {
enum CursorColour : uint8_t { Clear, Black, White };
enum Colour : uint8_t { Ink, Navy, Teal, Sky, Paper, Mist, Slate, Amber, Green, Grey };
constexpr uint32_t kPalette[16] = {0x1A1A1A, 0x1F3A5F, 0x2A7F7F, 0xCFE0F2, 0xFFFFFF, 0xE8EEF4, 0x5A6470, 0xF2A33A,
                                   0x4C9A5F, 0x808080, 0xA0A0A0, 0xC0C0C0, 0x404040, 0x606060, 0xD0D0D0, 0xF0F0F0};
constexpr int kWidth = 130, kHeight = 226;

// The pictures of the pages and the colour of their step.
struct PageArt {
    int id;
    uint8_t band;
    int shapes;  // how many record shapes the drawing shows
};
constexpr PageArt kPages[] = {
    {100, Teal, 1},  {101, Green, 4},  {110, Teal, 0},  {111, Navy, 0},  {113, Green, 3}, {115, Amber, 1},
    {116, Navy, 2},  {117, Navy, 1},   {118, Navy, 1},  {119, Navy, 2},  {120, Amber, 1}, {121, Amber, 2},
    {123, Teal, 2},  {124, Green, 2},  {125, Slate, 1}, {126, Slate, 4}, {127, Teal, 1},  {128, Green, 6},
    {129, Green, 0}, {130, Green, 4},  {131, Green, 2}, {132, Green, 0}, {135, Slate, 2},
};

Canvas PagePicture(const PageArt& a) {
    Canvas c(kWidth, kHeight, Mist);
    c.Fill(0, 0, kWidth, 24, a.band);
    // The table: a header row and rows, the key column shaded.
    c.Fill(12, 36, 118, 100, Paper);
    c.Fill(12, 36, 118, 46, a.band);
    c.Fill(12, 46, 40, 100, Sky);
    for (int y = 46; y < 100; y += 9) c.Fill(12, y, 118, y + 1, Grey);
    c.Fill(40, 36, 41, 100, Grey), c.Fill(78, 36, 79, 100, Grey);
    c.Frame(12, 36, 118, 100, Ink);
    // The drawing page and its record shapes.
    c.Fill(12, 120, 118, 210, Paper);
    c.Frame(12, 120, 118, 210, Slate);
    for (int i = 0; i < a.shapes; ++i) {
        const int x = 22 + (i % 3) * 32, y = 132 + (i / 3) * 36;
        c.Fill(x, y, x + 24, y + 24, a.band == Slate ? static_cast<uint8_t>(Grey) : a.band);
        c.Frame(x, y, x + 24, y + 24, Ink);
    }
    if (a.shapes == 0) c.Ellipse(65, 165, 26, 26, Sky);
    // The link between the table and the drawing.
    c.Fill(64, 100, 66, 120, Ink);
    // The page's number as marks in the band, so that each picture is its own.
    for (int bit = 0; bit < 8; ++bit)
        if (a.id & (1 << bit)) c.Fill(10 + bit * 14, 8, 20 + bit * 14, 16, Paper);
    c.Frame(0, 0, kWidth, kHeight, Ink);
    return c;
}

// The cursor: the stack of disks, black outlined in white on a clear
// ground; hot spot at the centre.
std::string DatabaseCursor() {
    Canvas c(32, 32, Clear);
    for (int cy : {24, 16, 8}) c.Ellipse(16, cy, 13, 6, White), c.Ellipse(16, cy, 12, 5, Black);
    return MonoCursorFile([&c](int x, int y) { return c.At(x, y) == White; },
                          [&c](int x, int y) { return c.At(x, y) == Clear; }, 16, 16);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plexa_make_wizard_art out-folder\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    for (const PageArt& a : kPages) {
        const Canvas c = PagePicture(a);
        if (!WriteFile(dir + "wizard_" + std::to_string(a.id) + ".bmp", Bitmap4File(c.w, c.h, kPalette, c.px.data())))
            return 1;
    }
    return WriteFile(dir + "cursor_db.cur", DatabaseCursor()) ? 0 : 1;
}
