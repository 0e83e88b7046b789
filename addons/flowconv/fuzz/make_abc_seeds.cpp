// Writes small ABC charts of both versions into a folder, made by the test
// writer: masters with metafiles, master shapes with texts and numbers,
// items, a picture, lines of every kind with labels and glue, and a grid.
#include <fstream>
#include <string>

#include "addons/flowconv/tests/abc_chart_writer.h"

namespace {
// Binary mode keeps each 0x0A byte as it is, and truncation drops the tail of a longer file left
// from an earlier run.
void Save(const std::string& path, const abc_writer::Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Both versions get the same calls in the same order; the number goes only to the chart writer's
// constructor.
abc_writer::Bytes SampleChart(int version) {
    using namespace abc_writer;
    Chart c(version);
    ChartAttr a;
    a.items[2] = 2;
    a.mode = 2;
    c.FileHead().Attributes(a).Font("Arial", -12, 700).Font("Courier New", 20, 400, true);
    Master m;
    m.name = "process";
    m.library = "FLOWCHRT";
    m.frame = {0, 0, 200, 100};
    m.picture = {10, 10, 190, 90};
    m.text = {20, 20, 180, 80};
    m.flags = 2;
    c.AddMaster(m).MetaFile(SmallMetafile(), 3);
    // The Master object is reused, so the second master keeps the name, rectangles and flags of
    // the first and differs in its empty library and its number.
    m.library = "";
    m.number = 3;
    c.AddMaster(m).MetaFile(SmallMetafile());
    Shape s;
    s.id = 1;
    s.bounds = {0, 0, 200, 100};
    s.masterNumber = 2;
    s.number = 7;
    s.numberText = "7";
    c.AddShape(s).TextBlock(0x41, 1).FontMap({{0, 0xFF}, {1, 0}}).Text("Start\r\n", {0, 0, 1, 1, 1, 0, 0});
    c.Link("C:\\CHARTS\\NEXT.AF3");
    // Fields not set again carry over from the first shape, so this one also has number 7 and its
    // text.
    s.id = 2;
    s.order = 1;
    // The number given to the second master above, the one without a library.
    s.masterNumber = 3;
    s.bounds = {400, 0, 600, 100};
    c.AddShape(s).PlainText("End");
    Shape item;
    item.id = 3;
    item.order = 2;
    item.itemKind = 1;
    item.bounds = {0, 3000, 200, 3040};
    c.AddShape(item).PlainText("Page #");
    item.itemKind = 0;
    item.order = 3;
    c.AddShape(item).PlainText("file");
    Shape picture;
    picture.kind = 2;
    picture.id = 4;
    picture.order = 4;
    picture.bounds = {0, 200, 40, 240};
    c.AddShape(picture).Dib(SmallBitmap(3, 2));
    int16_t kinds[] = {0, 1, 2, 4, 0x107};
    uint16_t id = 10;
    for (int16_t k : kinds) {
        // The five lines get ids and orders 10 to 14. Each runs from x 200, the right edge of
        // shape 1, to x 400, the left edge of shape 2, at half their height, which agrees with
        // beginId and endId.
        Shape l;
        l.kind = 1;
        l.id = id++;
        l.order = static_cast<uint16_t>(l.id);
        l.lineKind = k;
        l.beginId = 1;
        l.endId = 2;
        l.x1 = 200, l.y1 = 50, l.x2 = 400, l.y2 = 50, l.pointCount = 2;
        c.AddShape(l).Vertex(200, 50).Vertex(300, 20).Vertex(350, 80).Vertex(400, 50);
        c.LineText({250, 30, 300, 50}).PlainText("yes");
    }
    Shape plain;
    plain.kind = 128;
    plain.id = 30;
    plain.order = 500;
    plain.bounds = {10, 10, 20, 20};
    c.AddShape(plain);
    return c.bytes();
}
}  // namespace

// The folder must exist already, since opening an output stream creates no directories; without an
// argument the exit code is 2.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    Save(dir + "/abc_v3.af3", SampleChart(3));
    Save(dir + "/abc_v2.af2", SampleChart(2));
    Save(dir + "/abc_grid.af3", abc_writer::GridChart(9));
    return 0;
}
