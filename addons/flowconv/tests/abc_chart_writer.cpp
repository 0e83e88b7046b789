/*
 * Builds chart files in memory, byte by byte, as input for tests. The Chart methods fill a zeroed
 * payload at fixed offsets and pass it to Record, which frames it and appends it to the chart's
 * bytes. They return the chart so that calls can be chained, and the order of the calls is the
 * order of the records. The version held by the chart selects between two layouts for attributes
 * and shapes. GridChart combines these pieces, with a small metafile as each master's picture,
 * into a complete chart of boxes and connectors.
 */
#include "addons/flowconv/tests/abc_chart_writer.h"

#include <cmath>
#include <cstring>

namespace abc_writer {
namespace {

// Writes the low byte first into space that must already exist, whereas Append16 makes the vector
// grow. Negative values come out in two's complement: -40 is stored as D8 FF.
void Put16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutRect(Bytes& b, size_t at, const Rect& r) {
    Put16(b, at, r.left);
    Put16(b, at + 2, r.top);
    Put16(b, at + 4, r.right);
    Put16(b, at + 6, r.bottom);
}
// Text longer than width is cut, and shorter text leaves the zeros already in the payload. No
// terminator is written, so callers that need one pass a width smaller than the field.
void PutText(Bytes& b, size_t at, const std::string& s, size_t width) {
    std::memcpy(b.data() + at, s.data(), std::min(s.size(), width));
}
void Append16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// A record is a type byte, a length and the payload, and the length counts the payload alone. A
// vertex, for example, is 07 04 00 and four bytes of coordinates.
Chart& Chart::Record(int type, const Bytes& payload) {
    bytes_.push_back(static_cast<uint8_t>(type));
    // These two types have a four-byte length. The others have two bytes, so their payloads must
    // stay below 65536 bytes.
    if (type == 0x2A || type == 0x48) Append32(bytes_, static_cast<uint32_t>(payload.size()));
    else Append16(bytes_, static_cast<int>(payload.size()));
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
}

Chart& Chart::FileHead(int version) {
    Bytes p(24, 0);
    std::memcpy(p.data(), "JFO", 3);
    // A negative argument stands for the chart's own version. Another value changes only this byte
    // and not the layout of the records that follow.
    p[14] = static_cast<uint8_t>(version < 0 ? version_ : version);
    return Record(0, p);
}

Chart& Chart::Attributes(const ChartAttr& a) {
    const bool v3 = version_ == 3;
    Bytes p(v3 ? 1882 : 1841, 0);
    // The seven items lie 7 bytes apart, at offsets 22, 29 and so on up to 64.
    for (size_t k = 0; k < 7; ++k) p[22 + 7 * k] = a.items[k];
    p[3] = a.mode;
    Put16(p, 307, a.numberFont);
    Put32(p, 309, a.numberColour);
    // In version 3 the paper size and the margins lie 40 bytes further on than in the other
    // layout, while the number font and colour stay in place.
    Put16(p, v3 ? 387 : 347, a.paperWidth);
    Put16(p, v3 ? 389 : 349, a.paperHeight);
    PutRect(p, v3 ? 379 : 339, a.margins);
    return Record(1, p);
}

Chart& Chart::AddShape(const Shape& s) {
    if (version_ == 3) {
        Bytes p(202, 0);
        Put16(p, 0, s.kind);
        Put16(p, 18, s.order);
        PutRect(p, 49, s.bounds);
        Put16(p, 58, s.id);
        // Lines and other shapes use the same bytes differently: offset 78 holds the end shape's
        // id for a line and the item kind otherwise. The kind must therefore be written correctly
        // for the rest to be understood.
        if (s.kind == 1) {
            Put16(p, 66, s.beginId);
            Put16(p, 78, s.endId);
            Put32(p, 102, s.lineColour);
            Put16(p, 106, s.linePattern);
            Put16(p, 108, s.lineWeight);
            p[114] = s.beginArrow;
            p[120] = s.endArrow;
            Put16(p, 128, s.lineKind);
        } else {
            Put16(p, 78, s.itemKind);
            Put32(p, 86, s.fillColour);
            p[90] = s.fillPattern;
            Put32(p, 91, s.lineColour);
            Put16(p, 95, s.linePattern);
            Put16(p, 97, s.lineWeight);
            Put32(p, 99, s.shadowColour);
            p[103] = s.shadow;
            PutText(p, 107, s.numberText, 16);
            p[124] = s.number;
            Put32(p, 127, static_cast<uint32_t>(s.masterNumber));
        }
        return Record(5, p);
    }
    // The layout for other versions is shorter and stores the kind in one byte. Its lines also
    // carry both end coordinates and a point count, which version 3 leaves out, and it has no
    // place for the shadow fields.
    Bytes p(153, 0);
    p[0] = static_cast<uint8_t>(s.kind);
    Put16(p, 21, s.order);
    PutRect(p, 44, s.bounds);
    Put16(p, 53, s.id);
    if (s.kind == 1) {
        Put16(p, 40, s.x1);
        Put16(p, 42, s.y1);
        Put16(p, 61, s.beginId);
        Put16(p, 73, s.endId);
        Put16(p, 85, s.x2);
        Put16(p, 87, s.y2);
        Put16(p, 89, s.pointCount);
        Put32(p, 95, s.lineColour);
        Put16(p, 99, s.linePattern);
        Put16(p, 101, s.lineWeight);
        p[107] = s.beginArrow;
        p[113] = s.endArrow;
        Put16(p, 123, s.lineKind);
    } else {
        Put16(p, 69, s.itemKind);
        Put32(p, 77, s.fillColour);
        p[81] = s.fillPattern;
        Put32(p, 82, s.lineColour);
        Put16(p, 86, s.linePattern);
        Put16(p, 88, s.lineWeight);
        PutText(p, 98, s.numberText, 16);
        p[115] = s.number;
        Put32(p, 118, static_cast<uint32_t>(s.masterNumber));
    }
    return Record(5, p);
}

// A vertex names no shape, so it belongs with the line record written before it, and GridChart
// adds both right after the line.
Chart& Chart::Vertex(int16_t x, int16_t y) {
    Bytes p(4, 0);
    Put16(p, 0, x);
    Put16(p, 2, y);
    return Record(7, p);
}

Chart& Chart::AddMaster(const Master& m) {
    Bytes p(139, 0);
    // The width of 63 leaves the byte before the library name at zero, so even a cut name stays
    // terminated.
    PutText(p, 0, m.name, 63);
    PutText(p, 64, m.library, 12);
    PutRect(p, 77, m.text);
    Put16(p, 85, m.alignment);
    PutRect(p, 89, m.picture);
    PutRect(p, 97, m.frame);
    Put16(p, 113, m.flags);
    Put32(p, 115, static_cast<uint32_t>(m.number));
    Put16(p, 123, m.width);
    Put16(p, 125, m.height);
    return Record(0x24, p);
}

Chart& Chart::MetaFile(const Bytes& metafile, size_t leading) {
    // Filler bytes that are not zero go in front of the metafile, so a reader has to find where it
    // really starts.
    Bytes p(leading, 0x55);
    p.insert(p.end(), metafile.begin(), metafile.end());
    while (p.size() < 18) p.push_back(0);
    return Record(0x27, p);
}

Chart& Chart::Dib(const Bytes& file) { return Record(0x2A, file); }

Chart& Chart::Font(const std::string& face, int16_t height, int16_t weight, bool italic, bool underline) {
    Bytes p(644, 0);
    // From offset 51 the fields follow the 16-bit Windows LOGFONT: height at 0, weight at 8,
    // italic at 10, underline at 11 and the face name at 18. The face is cut to 31 characters so
    // that its 32-byte field keeps a closing zero.
    Put16(p, 51, height);
    Put16(p, 51 + 8, weight);
    p[51 + 10] = italic ? 1 : 0;
    p[51 + 11] = underline ? 1 : 0;
    PutText(p, 51 + 18, face, 31);
    return Record(0x30, p);
}

Chart& Chart::TextBlock(uint8_t flags, int16_t background) {
    Bytes p(108, 0);
    p[6] = flags;
    Put16(p, 8, background);
    return Record(0x32, p);
}

Chart& Chart::FontMap(const std::vector<std::pair<int16_t, uint32_t>>& entries) {
    // Twelve zero bytes come first, then six for each entry, two for the font and four for the
    // colour, so two entries make 24 bytes.
    Bytes p(12, 0);
    for (const auto& [font, colour] : entries) {
        Append16(p, font);
        Append32(p, colour);
    }
    return Record(0x34, p);
}

Chart& Chart::Text(const std::string& characters, const std::vector<int16_t>& entries) {
    Bytes p(18, 0);
    Put16(p, 0, static_cast<int>(characters.size()));
    // Each character takes a six-byte cell with the character in byte 0 and its entry number in
    // bytes 4 and 5. "Hi" therefore makes 18 + 12 = 30 bytes. Characters beyond the end of entries
    // get 0.
    for (size_t i = 0; i < characters.size(); ++i) {
        Bytes cell(6, 0);
        cell[0] = static_cast<uint8_t>(characters[i]);
        Put16(cell, 4, i < entries.size() ? entries[i] : 0);
        p.insert(p.end(), cell.begin(), cell.end());
    }
    return Record(0x36, p);
}

Chart& Chart::Link(const std::string& text) { return Record(0x38, Bytes(text.begin(), text.end())); }
Chart& Chart::LaunchCommand(const std::string& text) { return Record(0x39, Bytes(text.begin(), text.end())); }

Chart& Chart::LineText(const Rect& bounds) {
    Bytes p(23, 0);
    PutRect(p, 4, bounds);
    return Record(0x3A, p);
}

Chart& Chart::PlainText(const std::string& characters, uint8_t flags) {
    // The three records go out in this order, with a single font and colour pair, and each
    // character keeps entry number 0.
    return TextBlock(flags).FontMap({{0, 0}}).Text(characters);
}

Bytes SmallMetafile() {
    Bytes m;
    Append16(m, 1);       // in memory
    Append16(m, 9);       // header words
    Append16(m, 0x0300);  // version
    // The sizes are in 16-bit words and must match what follows: 9 for the header, 7 for the text,
    // 7 for the rectangle and 3 for the end make 26. A changed record needs this total, its own
    // size and perhaps the largest record size changed too.
    Append32(m, 26);      // size in words
    Append16(m, 0);       // objects
    Append32(m, 7);       // largest record
    Append16(m, 0);
    Append32(m, 7);  // TextOut "Hi" at (10, 10)
    Append16(m, 0x0521);
    Append16(m, 2);
    m.push_back('H');
    m.push_back('i');
    Append16(m, 10);
    Append16(m, 10);
    // The arguments of a metafile record are stored last one first, so these are bottom 90, right
    // 90, top 10 and left 10.
    Append32(m, 7);  // Rectangle
    Append16(m, 0x041B);
    Append16(m, 90);
    Append16(m, 90);
    Append16(m, 10);
    Append16(m, 10);
    Append32(m, 3);  // end
    Append16(m, 0);
    return m;
}

Bytes SmallBitmap(int w, int h) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) & ~3);
    const uint32_t image = stride * static_cast<uint32_t>(h);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    // The pixels start at 54, after the 14-byte file header and the 40-byte information header, so
    // the file size is 54 plus the image.
    Append32(b, 54 + image);
    Append32(b, 0);
    Append32(b, 54);
    Append32(b, 40);
    Append32(b, static_cast<uint32_t>(w));
    Append32(b, static_cast<uint32_t>(h));
    Append16(b, 1);
    Append16(b, 24);
    Append32(b, 0);
    Append32(b, image);
    for (int i = 0; i < 4; ++i) Append32(b, 0);
    // The bytes follow a fixed pattern of column and row, so the same size gives the same file
    // each time. The padding bytes are filled with it as well.
    for (int y = 0; y < h; ++y)
        for (uint32_t x = 0; x < stride; ++x) b.push_back(static_cast<uint8_t>((x * 7 + static_cast<uint32_t>(y) * 3) & 0xFF));
    return b;
}

Bytes GridChart(int shapes, int* lineCount, bool textItems) {
    // The layout of the anchor grid: floor(sqrt(n)) columns, a box of 2 x 1
    // at (3 col + 1, 2 row + 1), half an inch a grid unit (160 chart units).
    const int columns = std::max(1, static_cast<int>(std::sqrt(shapes)));
    constexpr int u = 160;
    Chart c(3);
    c.FileHead().Attributes({});
    c.Font("Arial", -40);
    // Five masters: three with a library the map knows, two built from pictures.
    const char* names[5] = {"process", "decision", "terminator", "box a", "box b"};
    for (int m = 0; m < 5; ++m) {
        Master master;
        master.name = names[m];
        master.library = m < 3 ? "FLOWCHRT" : "";
        master.frame = {0, 0, 320, 160};
        master.picture = {0, 0, 320, 160};
        master.text = {20, 20, 300, 140};
        // The numbers run from 10 to 14, and the boxes below refer to them by the same sum.
        master.number = 10 + m;
        master.width = 320;
        master.height = 160;
        c.AddMaster(master).MetaFile(SmallMetafile());
    }
    int lines = 0;
    uint16_t order = 0;
    for (int i = 0; i < shapes; ++i) {
        // With 3 columns, box 4 is in column 1 of row 1, so x is (3 + 1) * 160 = 640 and y is (2 +
        // 1) * 160 = 480.
        const int x = ((i % columns) * 3 + 1) * u, y = ((i / columns) * 2 + 1) * u;
        Shape s;
        s.kind = 0;
        // The order counter runs on into the connectors, so they come after the boxes and no value
        // is used twice.
        s.order = order++;
        s.id = static_cast<uint16_t>(i + 1);
        s.bounds = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 2 * u),
                    static_cast<int16_t>(y + u)};
        s.masterNumber = 10 + i % 5;
        if (textItems) s.kind = 64;
        c.AddShape(s).PlainText("Box " + std::to_string(i));
    }
    for (int i = 0; i < shapes; ++i) {
        // A box in the last column, or the last box of all, has no neighbour on its right. Ten
        // shapes in 3 columns so give two connectors in each of the three full rows, 6 in all.
        if ((i + 1) % columns == 0 || i + 1 >= shapes) continue;
        const int x = ((i % columns) * 3 + 1) * u, y = ((i / columns) * 2 + 1) * u;
        Shape l;
        l.kind = 1;
        l.order = order++;
        // Boxes have the ids 1 to shapes, and connectors go on from there, so the begin and end
        // ids can refer only to boxes.
        l.id = static_cast<uint16_t>(shapes + 1 + lines);
        // The connector runs at half height from this box's right edge to the next box's left
        // edge, one unit further on. The two vertices below repeat these ends.
        l.bounds = {static_cast<int16_t>(x + 2 * u), static_cast<int16_t>(y + u / 2),
                    static_cast<int16_t>(x + 3 * u), static_cast<int16_t>(y + u / 2)};
        l.beginId = static_cast<uint16_t>(i + 1);
        l.endId = static_cast<uint16_t>(i + 2);
        l.endArrow = 1;
        c.AddShape(l).Vertex(static_cast<int16_t>(x + 2 * u), static_cast<int16_t>(y + u / 2));
        c.Vertex(static_cast<int16_t>(x + 3 * u), static_cast<int16_t>(y + u / 2));
        ++lines;
    }
    if (lineCount) *lineCount = lines;
    return c.bytes();
}

}  // namespace abc_writer
