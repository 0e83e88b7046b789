/*
 * Builds binary CGM test metafiles in memory as a sequence of elements. The calls for single
 * elements pack their operands into a parameter list and hand it to Element, which adds the header
 * and padding and appends the result to the shared byte buffer. Elements land in call order and
 * nothing checks that order, so the caller opens the metafile, the picture and its body before
 * drawing, and closes them afterwards. The two picture builders at the end show the full sequence,
 * one small and varied, the other scaled by counts.
 */
#include "addonhost/filters/tests/cgm_writer.h"

// Stores the low 16 bits, high byte first, so negative values come out in two's complement: -50
// becomes 0xFF 0xCE.
void PutCgm16(std::vector<uint8_t>* p, int v) {
    p->push_back(static_cast<uint8_t>(v >> 8));
    p->push_back(static_cast<uint8_t>(v));
}

// A length byte of 255 announces CGM's long string form, which is not written here, so longer text
// is cut to 254 bytes.
void PutCgmString(std::vector<uint8_t>* p, const std::string& s) {
    p->push_back(static_cast<uint8_t>(s.size() < 255 ? s.size() : 254));
    p->insert(p->end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() < 255 ? s.size() : 254));
}

CgmWriter& CgmWriter::Element(int cls, int id, const std::vector<uint8_t>& params) {
    const size_t n = params.size();
    // The header word holds the class in the top 4 bits, the id in the next 7 and the length in
    // the low 5. A polygon of three points (class 4, id 7, 12 bytes) gives 0x40EC.
    const int head = cls << 12 | id << 5;
    if (n < 31) {
        PutCgm16(&bytes_, head | static_cast<int>(n));
        bytes_.insert(bytes_.end(), params.begin(), params.end());
        // Elements start on a word, so an odd list gets a zero byte that the length does not
        // count.
        if (n & 1) bytes_.push_back(0);
        return *this;
    }
    // A length field of 31 announces the long form, which is why the short one ends at 30 bytes.
    PutCgm16(&bytes_, head | 31);
    // Partitions of at most 32,766 bytes (even, so that only the last pads).
    for (size_t at = 0; at < n || n == 0;) {
        const size_t part = n - at > 32766 ? 32766 : n - at;
        // The top bit of a partition's length word says that another follows: 40000 bytes go out
        // as 0xFFFE with 32766 bytes, then 0x1C42 with the remaining 7234.
        const bool more = at + part < n;
        PutCgm16(&bytes_, (more ? 0x8000 : 0) | static_cast<int>(part));
        bytes_.insert(bytes_.end(), params.begin() + static_cast<std::ptrdiff_t>(at),
                      params.begin() + static_cast<std::ptrdiff_t>(at + part));
        at += part;
        if (!more) {
            if (part & 1) bytes_.push_back(0);
            break;
        }
    }
    return *this;
}

CgmWriter& CgmWriter::BeginMetafile(const std::string& name) {
    std::vector<uint8_t> p;
    PutCgmString(&p, name);
    // Writes two elements, as the metafile's version (class 1, id 1) follows its name directly.
    Element(0, 1, p);
    std::vector<uint8_t> v;
    PutCgm16(&v, 1);
    return Element(1, 1, v);
}

CgmWriter& CgmWriter::BeginPicture(const std::string& name) {
    std::vector<uint8_t> p;
    PutCgmString(&p, name);
    return Element(0, 3, p);
}

CgmWriter& CgmWriter::VdcExtent(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> p;
    for (int v : {x1, y1, x2, y2}) PutCgm16(&p, v);
    return Element(2, 6, p);
}

CgmWriter& CgmWriter::ColourTable(int start, const std::vector<uint32_t>& rgb) {
    // The start index takes one byte, then each colour gives red, green and blue; the top byte of
    // the 32-bit value is ignored.
    std::vector<uint8_t> p{static_cast<uint8_t>(start)};
    for (uint32_t c : rgb)
        for (int shift : {16, 8, 0}) p.push_back(static_cast<uint8_t>(c >> shift));
    return Element(5, 34, p);
}

CgmWriter& CgmWriter::Index(int cls, int id, int value) {
    std::vector<uint8_t> p;
    PutCgm16(&p, value);
    return Element(cls, id, p);
}

CgmWriter& CgmWriter::ColourIndex(int cls, int id, int index) {
    return Element(cls, id, {static_cast<uint8_t>(index)});
}

CgmWriter& CgmWriter::PointList(int id, const Points& points) {
    std::vector<uint8_t> p;
    for (auto [x, y] : points) {
        PutCgm16(&p, x);
        PutCgm16(&p, y);
    }
    return Element(4, id, p);
}

CgmWriter& CgmWriter::Text(int x, int y, bool final, const std::string& text) {
    std::vector<uint8_t> p;
    for (int v : {x, y, final ? 1 : 0}) PutCgm16(&p, v);
    PutCgmString(&p, text);
    return Element(4, 4, p);
}

CgmWriter& CgmWriter::CellArray(int px, int py, int qx, int qy, int nx, int ny, const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> p;
    // The corners P and Q are followed by the third one, here (qx, py), which keeps the array
    // upright. Then come the cell counts, 8 bits a cell and the packed mode.
    for (int v : {px, py, qx, qy, qx, py, nx, ny, 8, 1}) PutCgm16(&p, v);
    for (int y = 0; y < ny; ++y) {
        // Needs at least nx * ny cells, as the list's length is not checked.
        for (int x = 0; x < nx; ++x) p.push_back(cells[static_cast<size_t>(y) * nx + x]);
        if (nx & 1) p.push_back(0);  // each row starts on a word
    }
    return Element(4, 9, p);
}

CgmWriter& CgmWriter::Escape(int id, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> p;
    PutCgm16(&p, id);
    // The record's length goes out as a single byte, so the data has to stay short.
    p.push_back(static_cast<uint8_t>(data.size()));
    p.insert(p.end(), data.begin(), data.end());
    return Element(6, 1, p);
}

// Only the record's contents are little-endian; the escape id before them keeps CGM's high byte
// first. Layer 3 named "Shapes" gives 3, 0, 6, 0 and the six letters, 10 bytes in all.
CgmWriter& CgmWriter::BeginLayer(int number, const std::string& name) {
    // The operands little-endian: layer number, name length, the name.
    std::vector<uint8_t> d{static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                           static_cast<uint8_t>(name.size()), 0};
    d.insert(d.end(), name.begin(), name.end());
    return Escape(-50, d);
}

std::vector<uint8_t> SampleCgm() {
    CgmWriter w;
    // Line widths in VDC units (absolute).
    w.BeginMetafile("sample").BeginPicture("Picture 1").VdcExtent(0, 0, 1000, 1000).Index(2, 3, 0).BeginBody();
    // The table starts at index 2, so 2 to 5 are red, blue, green and yellow; the attributes and
    // cells below refer to these.
    w.ColourTable(2, {0xFF0000, 0x0000FF, 0x00A000, 0xFFFF00});
    w.ColourIndex(5, 4, 2).Index(5, 3, 10).Polyline({{100, 900}, {400, 900}, {400, 700}});
    w.BeginLayer(3, "Shapes");
    // The polygon and the ellipse share the interior style set here; only the fill colour changes
    // between them.
    w.Index(5, 22, 1).ColourIndex(5, 23, 3).Polygon({{100, 100}, {400, 100}, {250, 400}});
    w.ColourIndex(5, 23, 4).Ellipse(700, 250, 900, 250, 700, 350);
    w.EndLayer();
    w.ColourIndex(5, 14, 2).Index(5, 15, 60).Text(550, 800, true, "Plan");
    const std::vector<uint8_t> cells{2, 3, 4, 5, 3, 4, 5, 2, 4, 5, 2, 3};
    w.CellArray(600, 650, 900, 500, 4, 3, cells);
    w.EndPicture().EndMetafile();
    return w.bytes();
}

// The same counts always give the same bytes, so runs can be compared. A count of zero leaves out
// that kind of shape.
std::vector<uint8_t> BenchCgm(int polylines, int polygons, int texts) {
    CgmWriter w;
    w.BeginMetafile("bench").BeginPicture("Bench").VdcExtent(0, 0, 30000, 30000).BeginBody();
    w.ColourTable(2, {0xC00000, 0x0000C0});
    w.ColourIndex(5, 4, 2);
    for (int i = 0; i < polylines; ++i) {
        // The remainder keeps starting points below 29000, so the widest shape ends at 28999 + 400
        // = 29399, inside the extent of 30000.
        const int x = (i * 37) % 29000, y = (i * 53) % 29000;
        w.Polyline({{x, y}, {x + 200, y}, {x + 200, y + 150}, {x + 400, y + 150}, {x + 400, y + 300}});
    }
    // Set once before the loop, since attributes hold until they are changed.
    w.Index(5, 22, 1).ColourIndex(5, 23, 3);
    for (int i = 0; i < polygons; ++i) {
        const int x = (i * 97) % 29000, y = (i * 61) % 29000;
        w.Polygon({{x, y}, {x + 300, y}, {x + 300, y + 300}, {x, y + 300}});
    }
    w.Index(5, 15, 120);
    for (int i = 0; i < texts; ++i) w.Text((i * 131) % 29000, (i * 71) % 29000, true, "T" + std::to_string(i));
    w.EndPicture().EndMetafile();
    return w.bytes();
}
