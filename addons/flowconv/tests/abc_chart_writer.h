// Writes ABC FlowCharter charts of version 2 or 3 record by record, from
// the record layouts: the framing (type, 16-bit or 32-bit length, payload)
// and each record's fields at their offsets, every other byte zero. The
// tests, the fuzz seeds and the benchmark build their charts with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace abc_writer {

using Bytes = std::vector<uint8_t>;

struct Rect {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ChartAttr {
    uint8_t items[7] = {1, 1, 1, 1, 1, 1, 1};
    uint8_t mode = 0;
    uint16_t numberFont = 0;
    uint32_t numberColour = 0;
    int16_t paperWidth = 2720, paperHeight = 3520;  // 8.5 x 11 inches
    Rect margins{160, 160, 160, 160};
};

struct Shape {
    int16_t kind = 0;  // 0 shape, 1 line, 2 picture, 64 text item
    uint16_t order = 0;
    Rect bounds;
    uint16_t id = 0;
    int16_t itemKind = -1;  // shapes and pictures
    int32_t masterNumber = 1;
    uint32_t fillColour = 0xFFFFFF, lineColour = 0, shadowColour = 0;
    uint8_t fillPattern = 1, shadow = 0;
    int16_t linePattern = 0, lineWeight = 0;
    std::string numberText;
    uint8_t number = 0;
    // Lines.
    uint16_t beginId = 0, endId = 0;
    uint8_t beginArrow = 0, endArrow = 0;
    int16_t lineKind = 0;
    // Version 2 lines: the points in the record.
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t pointCount = 0;
};

struct Master {
    std::string name, library;
    Rect text, picture, frame;
    int16_t alignment = 0;
    uint16_t flags = 0;
    int32_t number = 2;
    int16_t width = 320, height = 320;
};

class Chart {
public:
    explicit Chart(int version) : version_(version) {}
    // One record: type, length (32-bit for DIB and OLEData), payload.
    Chart& Record(int type, const Bytes& payload);
    Chart& FileHead(int version = -1);
    Chart& Attributes(const ChartAttr& a);
    Chart& AddShape(const Shape& s);
    Chart& Vertex(int16_t x, int16_t y);
    Chart& AddMaster(const Master& m);
    Chart& MetaFile(const Bytes& metafile, size_t leading = 0);
    Chart& Dib(const Bytes& file);
    Chart& Font(const std::string& face, int16_t height, int16_t weight = 400, bool italic = false,
                bool underline = false);
    Chart& TextBlock(uint8_t flags, int16_t background = 0);
    Chart& FontMap(const std::vector<std::pair<int16_t, uint32_t>>& entries);
    // Characters with their font map entry numbers (all 0 when none given).
    Chart& Text(const std::string& characters, const std::vector<int16_t>& entries = {});
    Chart& Link(const std::string& text);
    Chart& LaunchCommand(const std::string& text);
    Chart& LineText(const Rect& bounds);
    // A text of one container: a TextBlock, a FontMap of one entry, the Text.
    Chart& PlainText(const std::string& characters, uint8_t flags = 0);
    const Bytes& bytes() const { return bytes_; }
    int version() const { return version_; }

private:
    int version_;
    Bytes bytes_;
};

// A small metafile: header, one text-output record (0x0521), one
// rectangle, the end record.
Bytes SmallMetafile();
// A bitmap file of w x h pixels, 24 bits.
Bytes SmallBitmap(int w, int h);

// The grid of the benchmark: n master shapes with texts in rows, each
// joined to the one before it in its row by a line glued at both ends;
// with textItems the boxes are text items instead.
Bytes GridChart(int shapes, int* lines = nullptr, bool textItems = false);

}  // namespace abc_writer
