// Writes the edition library's pictures: its splash and About picture
// (547 x 329 pixels in 16 colours: a title band, a ruled drawing sheet and a
// dimensioned part) and its program icon in three images (32 x 32 in 16
// colours, 32 x 32 monochrome, 16 x 16 in 16 colours).
//   plexa_make_edition_art out-folder
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/bitmap_file.h"
#include "tools/common/canvas.h"

namespace {
// Each name is an index into kPalette, so the two orders must agree: Teal is 2 and gives 0x2A7F7F.
enum Colour : uint8_t { Ink, Navy, Teal, Sky, Paper, Mist, Slate, Amber };
constexpr uint32_t kPalette[16] = {0x1A1A1A, 0x1F3A5F, 0x2A7F7F, 0xCFE0F2, 0xFFFFFF, 0xE8EEF4, 0x5A6470, 0xF2A33A,
                                   0x4C9A5F, 0x808080, 0xA0A0A0, 0xC0C0C0, 0x404040, 0x606060, 0xD0D0D0, 0xF0F0F0};

Canvas Splash() {
    Canvas c(547, 329, Mist);
    c.Fill(0, 0, 547, 90, Teal);
    c.Fill(0, 90, 547, 95, Amber);
    // A drawing sheet with its grid and title block.
    c.Fill(60, 120, 487, 300, Paper);
    // Lines fall at x = 60, 80 and so on to 480. The frame is drawn after them because the first
    // line of each direction lies on its edge.
    for (int x = 60; x < 487; x += 20) c.Fill(x, 120, x + 1, 300, Sky);
    for (int y = 120; y < 300; y += 20) c.Fill(60, y, 487, y + 1, Sky);
    c.Frame(60, 120, 487, 300, Navy);
    c.Fill(367, 270, 487, 300, Mist), c.Frame(367, 270, 487, 300, Navy);
    // A part with its dimension line.
    c.Fill(120, 170, 300, 240, Slate);
    c.Fill(120, 255, 300, 256, Ink);
    c.Fill(120, 248, 121, 262, Ink), c.Fill(299, 248, 300, 262, Ink);
    c.Frame(0, 0, 547, 329, Ink);
    return c;
}

// The icon's picture at a size: a sheet with a part on it.
Canvas IconPicture(int size) {
    Canvas c(size, size, Paper);
    // Every measure is a multiple of an eighth of the size, so one drawing serves both icons: m is
    // 4 at 32 pixels and 2 at 16.
    int m = size / 8;
    c.Frame(m, m, size - m, size - m, Navy);
    c.Fill(2 * m, 3 * m, size - 2 * m, size - 3 * m, Teal);
    c.Fill(2 * m, size - 2 * m, size - 2 * m, size - 2 * m + 1, Ink);
    return c;
}

// Builds one icon image in the order the format fixes: header, colour table, colour rows, then the
// transparency mask.
std::string IconImage(const Canvas& c, int bits) {
    std::string image;
    // An icon's header counts colour and mask rows together, hence the doubled height: 64 for a
    // 32-pixel picture.
    BitmapInfoHeader(image, c.w, 2 * c.h, bits, bits == 4 ? 16 : 2);
    if (bits == 4) {
        for (uint32_t colour : kPalette) PutColour(image, colour);
    } else {
        PutColour(image, 0x000000), PutColour(image, 0xFFFFFF);
    }
    // Rows are padded to whole 4-byte units: 32 pixels at 4 bits take 16 bytes, at 1 bit 4 bytes.
    const int rowBytes = ((c.w * bits + 31) / 32) * 4;
    // Bitmap rows are stored bottom row first.
    for (int y = c.h - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < c.w; ++x) {
            if (bits == 4) {
                // Two pixels share a byte, the even x in the high half: Paper (4) then Navy (1)
                // gives 0x41.
                row[x / 2] = char(row[x / 2] | (x % 2 ? c.At(x, y) : c.At(x, y) << 4));
            } else if (c.At(x, y) == Paper || c.At(x, y) == Mist) {
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));  // white
            }
        }
        image += row;
    }
    const int maskBytes = ((c.w + 31) / 32) * 4;
    image += std::string(static_cast<size_t>(maskBytes * c.h), '\0');  // nothing shows through
    return image;
}

// The directory precedes the images, and entry i describes images[i], so the three arrays must
// keep the same order.
std::string IconFile() {
    const std::string images[] = {IconImage(IconPicture(32), 4), IconImage(IconPicture(32), 1), IconImage(IconPicture(16), 4)};
    const int sizes[] = {32, 32, 16}, bits[] = {4, 1, 4};
    std::string out;
    Put16(out, 0), Put16(out, 1), Put16(out, 3);
    // The 6-byte header and three 16-byte entries put the first image at byte 54; each later
    // offset adds the size of the image before it.
    uint32_t offset = 6 + 3 * 16;
    for (int i = 0; i < 3; ++i) {
        out += char(sizes[i]), out += char(sizes[i]), out += char(bits[i] == 4 ? 16 : 2), out += char(0);
        Put16(out, 1), Put16(out, static_cast<uint32_t>(bits[i]));
        Put32(out, static_cast<uint32_t>(images[i].size())), Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::string& image : images) out += image;
    return out;
}

// The target's name is taken only after fclose succeeds, since buffered bytes can still fail to
// reach the disk there.
bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) return false;
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plexa_make_edition_art out-folder\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const Canvas splash = Splash();
    if (!WriteFile(dir + "edition_splash.bmp", Bitmap4File(splash.w, splash.h, kPalette, splash.px.data()))) return 1;
    return WriteFile(dir + "edition_icon.ico", IconFile()) ? 0 : 1;
}
