// The ABC chart reader: framing, the record table, both versions' layouts,
// the value mappings, the text targets, and files cut short. Charts are
// written record by record by the test writer; one is typed as bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/tests/abc_chart_writer.h"
#include "addons/flowconv/tests/abc_recording_canvas.h"
#include "platform/kernel/paths.h"

namespace {

using abc_writer::Bytes;
using abc_writer::Chart;

// Feeds charts held in memory to the record reader alone and compares the resulting model with the
// values written. Read does its work in the constructor, alternating ReadAbcRecord and
// DispatchAbcRecord until the end record or an error code, and keeps the converter alive so that a
// test can look into its chart. Nothing is drawn and fonts are not resolved unless a test asks for
// it. A file cut short shows here in the truncated flag while the result stays 0. Box supplies a
// plain shape, and GoldenChart supplies bytes that do not depend on the writer.
struct Read {
    abc_test::RecordingCanvas canvas;
    AbcConverter converter{&canvas, nullptr};
    int result = 0;
    explicit Read(const Bytes& bytes) {
        converter.file.OpenMemory(bytes.data(), bytes.size());
        // The type is tested only after a pass, so the end record is dispatched too before the
        // loop stops. A nonzero result from either call ends the reading, and what was read before
        // it stays in the chart.
        while (result == 0 && converter.recordType != kAbcEof) {
            result = ReadAbcRecord(converter);
            if (result == 0) result = DispatchAbcRecord(converter);
        }
    }
    // Refers into this Read, so the chart and pointers taken from it are valid only as long as the
    // Read lives.
    AbcChart& chart() { return converter.chart; }
};

// Leaves kind at 0, which makes a master shape in version 3, 100 wide and 50 high. Tests change
// the kind afterwards for lines, pictures and text items.
abc_writer::Shape Box(uint16_t id, int16_t left = 0, int32_t master = 1) {
    abc_writer::Shape s;
    s.id = id;
    s.order = id;
    s.bounds = {left, 0, static_cast<int16_t>(left + 100), 50};
    s.masterNumber = master;
    return s;
}

// Typed from the record layouts, not from the writer: FileHead of version
// 3, a line Shape (kind 1, order 7, bounds 10 20 110 60, id 9, from 3 to 4,
// colour 0x0000FF, pattern 2, weight 5, arrows 1 and 2, kind 2), two
// vertices, a Link "A.AB".
Bytes GoldenChart() {
    // Three bytes of framing and 24 of payload. The version stands at payload offset 14, behind
    // the signature and eleven zero bytes.
    Bytes b = {0x00, 24, 0, 'J', 'F', 'O', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes shape(202, 0);
    auto put = [&](size_t at, std::initializer_list<int> v) {
        // Writes one byte for each listed value, so 16-bit fields are spelled out low byte first,
        // as {7, 0} for 7.
        for (int x : v) shape[at++] = static_cast<uint8_t>(x);
    };
    put(0, {1, 0});                               // kind
    put(18, {7, 0});                              // order
    put(49, {10, 0, 20, 0, 110, 0, 60, 0});       // bounds
    put(58, {9, 0});                              // id
    put(66, {3, 0});                              // begin id
    put(78, {4, 0});                              // end id
    put(102, {0xFF, 0, 0, 0});                    // line colour
    put(106, {2, 0});                             // line pattern
    put(108, {5, 0});                             // line weight
    put(114, {1});                                // begin arrow
    put(120, {2});                                // end arrow
    put(128, {2, 0});                             // line kind
    b.insert(b.end(), {0x05, 202, 0});
    b.insert(b.end(), shape.begin(), shape.end());
    // Two records of type 7, each x then y in 16 bits: 0xFE 0xFF is -2, and 0x2C 0x01 is 1 * 256 +
    // 44 = 300.
    b.insert(b.end(), {0x07, 4, 0, 10, 0, 0xFE, 0xFF, 0x07, 4, 0, 0x2C, 0x01, 40, 0});
    b.insert(b.end(), {0x38, 4, 0, 'A', '.', 'A', 'B'});
    return b;
}

// The writer is held against typed bytes first and the reader against the same bytes second.
// Checked only against each other, the two could share a wrong offset and still agree.
TEST(AbcReader, WriterGivesTheTypedBytesAndTheReaderTheirFields) {
    abc_writer::Shape line;
    line.kind = 1;
    line.order = 7;
    line.bounds = {10, 20, 110, 60};
    line.id = 9;
    line.beginId = 3;
    line.endId = 4;
    line.lineColour = 0xFF;
    line.linePattern = 2;
    line.lineWeight = 5;
    line.beginArrow = 1;
    line.endArrow = 2;
    line.lineKind = 2;
    Chart c(3);
    c.FileHead().AddShape(line).Vertex(10, -2).Vertex(300, 40).Link("A.AB");
    ASSERT_EQ(c.bytes(), GoldenChart());

    Read r(GoldenChart());
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.chart().version, 3);
    ASSERT_EQ(r.chart().objects.size(), 1u);
    auto* l = dynamic_cast<AbcLine*>(r.chart().objects[0].get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->order, 7);
    EXPECT_EQ(l->id, 9);
    EXPECT_EQ(l->beginId, 3);
    EXPECT_EQ(l->endId, 4);
    EXPECT_EQ(l->lineKind, 2);
    EXPECT_EQ(l->bounds.right, 110);
    EXPECT_EQ(l->line.colour, 0xFFu);
    // Read values are mapped, not copied: pattern 2 becomes (2 + 1) mod 6 = 3, and the arrows 1
    // and 2 become 3 and 16. The weight passes as it is.
    EXPECT_EQ(l->line.pattern, 3);
    EXPECT_EQ(l->line.weight, 5);
    EXPECT_EQ(l->line.beginArrow, 3);
    EXPECT_EQ(l->line.endArrow, 16);
    EXPECT_EQ(l->line.arrowSize, 3);
    EXPECT_EQ(l->line.mask, 0x3Fu);
    // (10, -2): 10 in the low half, -2 with every high bit set.
    ASSERT_EQ(l->vertices.size(), 2u);
    // y goes into the high half and x into the low one. -2 in 16 bits is 0xFFFE and 10 is 0x000A.
    EXPECT_EQ(l->vertices[0], 0xFFFE000Au);
    EXPECT_EQ(l->link, "A.AB");
    // The extent comes from the bounds: a vertex at x 300 lies beyond the right side of 110 and
    // does not widen it.
    EXPECT_EQ(r.chart().extentRight, 110);
    EXPECT_EQ(r.chart().extentBottom, 60);
}

TEST(AbcReader, FileHeadAndRecordLengths) {
    // The head's signature and version.
    const struct {
        const char* signature;
        int version;
        int result;
    } heads[] = {{"JFO", 3, 0}, {"JFO", 2, 0}, {"JFX", 3, 268}, {"JFO", 4, 269}, {"JFO", 1, 269}};
    for (const auto& h : heads) {
        Chart c(3);
        Bytes p(24, 0);
        std::memcpy(p.data(), h.signature, 3);
        p[14] = static_cast<uint8_t>(h.version);
        c.Record(0, p);
        EXPECT_EQ(Read(c.bytes()).result, h.result) << h.signature << " " << h.version;
    }
    // A ChartAttr before any FileHead is ignored; after it, read.
    abc_writer::ChartAttr a;
    a.paperWidth = 1000;
    a.items[3] = 0;
    a.mode = 2;
    a.numberFont = 1;
    a.margins = {1, 2, 3, 4};
    {
        Chart c(3);
        // The attributes carry nonzero values, so the zeros expected below show that the record
        // was passed over and not read as zeros.
        c.Attributes(a).FileHead();
        Read r(c.bytes());
        EXPECT_EQ(r.chart().paperWidth, 0);
        EXPECT_EQ(r.chart().itemSettings[0], 0);
    }
    // The same values go through the layout of each version, which catches an offset that is right
    // in only one of them.
    for (int v : {2, 3}) {
        Chart c(v);
        c.FileHead().Attributes(a);
        Read r(c.bytes());
        EXPECT_EQ(r.chart().paperWidth, 1000) << v;
        EXPECT_EQ(r.chart().paperHeight, 3520) << v;
        EXPECT_EQ(r.chart().marginBottom, 4) << v;
        EXPECT_EQ(r.chart().itemSettings[2], 1) << v;
        EXPECT_EQ(r.chart().itemSettings[3], 0) << v;
        EXPECT_EQ(r.chart().tilingMode, 2) << v;
        EXPECT_EQ(r.chart().numberFont, 1) << v;
    }
    // A version 3 Shape of 201 bytes is skipped, one of 202 read; a Vertex
    // after a shape that is not a line changes nothing.
    Chart c(3);
    // The two Shape records differ by a single byte, on either side of the shortest length
    // accepted. The skipped one leaves no object behind and does not end the reading.
    c.FileHead().Record(5, Bytes(201, 0)).Record(5, Bytes(202, 0)).Vertex(1, 1);
    Read r(c.bytes());
    ASSERT_EQ(r.chart().objects.size(), 1u);
    // Kind 0 with master number 0: a master shape in version 3, its master unknown.
    EXPECT_EQ(r.chart().objects[0]->cls, AbcClass::MasterShape);
    EXPECT_EQ(r.chart().objects[0]->master, nullptr);
}

TEST(AbcReader, FilesCutShortKeepWhatCameBefore) {
    Chart whole(3);
    whole.FileHead().AddShape(Box(1)).AddShape(Box(2, 200));
    const Bytes full = whole.bytes();
    // The head takes 3 + 24 = 27 bytes and a Shape 3 + 202 = 205, so the second Shape begins at
    // 232.
    const size_t secondShape = 27 + 205;
    const struct {
        size_t size;
        size_t objects;
        bool truncated;
    } cuts[] = {
        {full.size(), 2, false},
        {secondShape, 1, false},      // ends between records
        {secondShape + 2, 1, true},   // inside the length
        {secondShape + 100, 1, true}, // inside the payload
    };
    for (const auto& cut : cuts) {
        // A cut between records cannot be told from a normal end, so it is not marked as
        // truncated. A cut inside a record sets the flag and drops that record, without an error
        // code from the reader.
        Read r(Bytes(full.begin(), full.begin() + static_cast<long>(cut.size)));
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.chart().objects.size(), cut.objects) << cut.size;
        EXPECT_EQ(r.converter.truncated, cut.truncated) << cut.size;
    }
    // A record of no payload first of all is read as empty.
    {
        Chart empty(3);
        // The empty record comes before anything else has been read, and so before an earlier
        // record could have given the buffer a size. The empty Link at the end covers the same
        // case with an object in place.
        empty.Record(0x38, {}).FileHead().AddShape(Box(1)).Link("");
        Read r(empty.bytes());
        ASSERT_EQ(r.chart().objects.size(), 1u);
        EXPECT_FALSE(r.converter.truncated);
    }
    // A 32-bit length past the end allocates nothing for it.
    Chart c(3);
    c.FileHead();
    Bytes bytes = c.bytes();
    // The length reads 0x7FFFFFFF, nearly 2 GB, with three bytes behind it. It has to be checked
    // against what is left of the file before the buffer grows.
    bytes.insert(bytes.end(), {0x2A, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    Read r(bytes);
    EXPECT_TRUE(r.converter.truncated);
    EXPECT_LT(r.converter.buffer.capacity(), 4096u);
}

TEST(AbcReader, MastersShapesAndPictures) {
    Chart c(3);
    c.FileHead();
    abc_writer::Master m;
    // The numbers become 3, 4 and 5 for B, A and C. The chart is expected to list them as C, B, A,
    // which is descending by library and neither the order of the records nor its reverse.
    for (const char* library : {"B", "A", "C"}) {
        m.library = library;
        m.name = std::string("m") + library;
        ++m.number;
        // Three cases of the alignment mapping: -1 becomes 0, -3 becomes 2, and a value it does
        // not know, such as 7, becomes 1.
        m.alignment = library[0] == 'A' ? -1 : library[0] == 'B' ? -3 : 7;
        c.AddMaster(m);
    }
    m.name = "again";  // the number of "C" again: dropped, its metafile too
    // Still number 5 and library C, so the first master of that number wins. The metafile behind
    // the dropped record must not land in the earlier master, hence the check that it stays empty.
    c.AddMaster(m).MetaFile(abc_writer::SmallMetafile());
    abc_writer::Shape s = Box(5, 0, 5);  // master "C"
    s.linePattern = 5;
    s.fillPattern = 35;
    s.fillColour = 0xFFFFFF;
    s.shadow = 1;
    s.shadowColour = 0x123456;
    s.number = 12;
    s.numberText = "12";
    // Item kinds index seven settings, 0 to 6, so 7 is out of range and is read as -1, no item.
    // The picture below keeps its 1.
    s.itemKind = 7;
    c.AddShape(s);
    abc_writer::Shape picture = Box(6);
    picture.kind = 2;
    picture.itemKind = 1;
    // Each row is 160 * 3 = 480 bytes, so 146 rows give 70,080 bytes before the headers. That is
    // more than a 16-bit length can hold, so the picture passes only if the 32-bit length is used.
    const Bytes big = abc_writer::SmallBitmap(160, 146);  // 70,000 bytes and more
    ASSERT_GT(big.size(), 70000u);
    c.AddShape(picture).Dib(big);
    abc_writer::Shape text = Box(7);
    text.kind = 64;
    c.AddShape(text);
    Read r(c.bytes());
    AbcChart& chart = r.chart();
    ASSERT_EQ(chart.masters.size(), 3u);
    EXPECT_EQ(chart.masters[0]->LibraryName(), "C");
    EXPECT_EQ(chart.masters[1]->LibraryName(), "B");
    EXPECT_EQ(chart.masters[2]->LibraryName(), "A");
    EXPECT_EQ(chart.masters[0]->Name(), "mC");
    EXPECT_TRUE(chart.masters[0]->metafile.empty());
    EXPECT_EQ(chart.masters[2]->alignment, 0);
    EXPECT_EQ(chart.masters[1]->alignment, 2);
    EXPECT_EQ(chart.masters[0]->alignment, 1);
    ASSERT_EQ(chart.objects.size(), 3u);
    AbcObject* shape = chart.objects[0].get();
    ASSERT_EQ(shape->cls, AbcClass::MasterShape);
    EXPECT_EQ(shape->master, chart.masters[0].get());
    // Only the one Box refers to this master; the picture and the text item do not count as uses.
    EXPECT_EQ(chart.masters[0]->useCount, 1);
    EXPECT_EQ(shape->itemKind, -1);
    EXPECT_EQ(shape->line.pattern, 0);         // (5 + 1) mod 6
    EXPECT_EQ(shape->fill.fillPattern, 22);    // 35 mod 32 = 3
    EXPECT_EQ(shape->fill.fillForeground, 0u);  // white, pattern byte not 1
    EXPECT_EQ(shape->fill.fillBackground, 0xFFFFFFu);
    EXPECT_EQ(shape->fill.shadowForeground, 0x123456u);
    EXPECT_EQ(shape->fill.mask, 0x2Fu);
    EXPECT_EQ(shape->number, 12);
    EXPECT_EQ(shape->numberText, "12");
    auto* p = dynamic_cast<AbcPicture*>(chart.objects[1].get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->itemKind, 1);
    ASSERT_FALSE(p->fileName.empty());
    // The host path is copied out here because the picture that owns the file name is destroyed
    // below, while the path is still needed to see that the file has gone.
    std::string host;
    WinPathToHost(p->fileName.c_str(), &host);
    EXPECT_EQ(std::filesystem::file_size(host), big.size());
    EXPECT_EQ(host.substr(host.size() - 4), ".dib");
    EXPECT_EQ(std::filesystem::status(host).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(chart.objects[2]->cls, AbcClass::TextItem);
    EXPECT_EQ(chart.objects[2]->objectKind, 64);
    // Destroys the objects, and with the picture its file. The pointers shape and p are invalid
    // from here on, so this comes last.
    chart.objects.clear();
    EXPECT_FALSE(std::filesystem::exists(host)) << "the picture's file outlived it";
}

TEST(AbcReader, BitmapsWhoseSizeFieldIsWrongWriteNothing) {
    Bytes bmp = abc_writer::SmallBitmap(4, 4);
    const struct {
        uint32_t size;
        // 53 is one byte less than the two headers of a bitmap file take, 14 + 40; the last case
        // claims one byte more than the record holds. In both the picture object remains, just
        // without a file.
        bool written;
    } cases[] = {{static_cast<uint32_t>(bmp.size()), true}, {53, false}, {static_cast<uint32_t>(bmp.size()) + 1, false}};
    for (const auto& k : cases) {
        Bytes b = bmp;
        // Overwrites the size field at offset 2, low byte first, and leaves the rest of the bitmap
        // intact, so the field alone decides the outcome.
        for (int i = 0; i < 4; ++i) b[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(k.size >> (8 * i));
        abc_writer::Shape picture = Box(1);
        picture.kind = 2;
        Chart c(3);
        c.FileHead().AddShape(picture).Dib(b);
        Read r(c.bytes());
        auto* p = dynamic_cast<AbcPicture*>(r.chart().objects[0].get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(!p->fileName.empty(), k.written) << k.size;
    }
}

// A line's texts fill its labels first, in the order they were added and one text each, and then
// the two places of the line itself.
TEST(AbcReader, TextGoesToLabelsThenToTheLine) {
    abc_writer::Shape line = Box(1);
    line.kind = 1;
    Chart c(3);
    c.FileHead().AddShape(line).LineText({0, 0, 10, 10}).LineText({20, 0, 30, 10});
    c.PlainText("one").PlainText("two").PlainText("three").PlainText("four").PlainText("five");
    Read r(c.bytes());
    auto* l = dynamic_cast<AbcLine*>(r.chart().objects[0].get());
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->children.size(), 2u);
    EXPECT_EQ(AbcTextString(l->children[0]->text[0]), "one");
    EXPECT_EQ(AbcTextString(l->children[1]->text[0]), "two");
    EXPECT_EQ(AbcTextString(l->text[0]), "three");
    EXPECT_EQ(AbcTextString(l->text[1]), "four");  // the fifth finds both full
    // Version 2: the points in the record, the second only for a straight line of two.
    abc_writer::Shape v2 = Box(2);
    v2.kind = 1;
    // Both points are taken from the record for the first line, which is straight. With line kind
    // 2 only (1, 2) is, and the Vertex record adds (9, 9); a reader that took both points there
    // would end up with three.
    v2.x1 = 1, v2.y1 = 2, v2.x2 = 3, v2.y2 = 4, v2.pointCount = 2;
    Chart c2(2);
    c2.FileHead().AddShape(v2);
    v2.lineKind = 2;
    c2.AddShape(v2).Vertex(9, 9);
    Read r2(c2.bytes());
    ASSERT_EQ(r2.chart().objects.size(), 2u);
    EXPECT_EQ(dynamic_cast<AbcLine*>(r2.chart().objects[0].get())->vertices.size(), 2u);
    EXPECT_EQ(dynamic_cast<AbcLine*>(r2.chart().objects[1].get())->vertices.size(), 2u);
}

TEST(AbcReader, TextStringsAndFonts) {
    const struct {
        const char* chars;
        const char* text;
    } texts[] = {{"ab\r\n", "ab"}, {"\n", "\n"}, {"a\rb", "a\nb"}, {"", ""}};
    for (const auto& t : texts) {
        Chart c(3);
        c.FileHead().AddShape(Box(1)).PlainText(t.chars);
        Read r(c.bytes());
        EXPECT_EQ(AbcTextString(r.chart().objects[0]->text[0]), t.text);
    }
    Chart c(3);
    c.FileHead().Font("Arial", -12, 700).Font("Courier New", 30, 400, true, true);
    Read r(c.bytes());
    // Reading only stores the font records; the canvas is asked for ids in this separate step,
    // once for each font.
    ASSERT_EQ(ResolveAbcFonts(r.converter), 0);
    // A height of -12 gives size 12: the sign is dropped. Style bits add up: weight 700 gives 1,
    // italic with underline gives 6.
    EXPECT_EQ(r.chart().fonts[0]->size, 12);
    EXPECT_EQ(r.chart().fonts[0]->style, 1);
    EXPECT_EQ(r.chart().fonts[1]->style, 6);
    EXPECT_EQ(r.chart().fonts[1]->FaceName(), "Courier New");
    EXPECT_EQ(r.canvas.Lines("FindFontId").size(), 2u);
}

}  // namespace
