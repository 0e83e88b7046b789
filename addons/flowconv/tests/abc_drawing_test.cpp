// The ABC conversion pass against a recording canvas: page and tiles,
// masters by map or metafile, master shapes, items, texts, pictures, lines
// and glue, the drawing order, progress and Cancel.
#include <gtest/gtest.h>

#include <algorithm>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/tests/abc_chart_writer.h"
#include "addons/flowconv/tests/abc_recording_canvas.h"

namespace {

using abc_writer::Bytes;
using abc_writer::Chart;

// Builds charts in memory, runs them through the whole conversion and judges the outcome by the
// text lines the recording canvas kept, so a call, its arguments and its place in the sequence are
// compared as strings. Conversion holds one canvas and the converter that draws on it. A test
// fills a Chart, sets options, a lookup or a progress object on the converter, and only then calls
// Convert; Has, At and After search the recorded lines afterwards. Object and Head build the
// records that most charts here start from. The metafile search and the link formula are also
// called directly, without a chart around them.
struct Conversion {
    abc_test::RecordingCanvas canvas;
    // The converter is given the canvas's address, so the canvas is declared above it: members are
    // destroyed in reverse order, and the canvas outlives the converter that points to it.
    AbcConverter converter{&canvas, nullptr};
    // Starts at -1, so a test that forgets Convert cannot take it for a conversion that returned
    // 0.
    int result = -1;
    void Convert(const Bytes& bytes) {
        converter.templatePath = "PLXCNV.PXT";
        result = ConvertAbcBytes(converter, bytes.data(), bytes.size());
    }
    bool Has(const std::string& line) const {
        return std::find(canvas.calls.begin(), canvas.calls.end(), line) != canvas.calls.end();
    }
    // The first call after position `from` that starts with prefix, before
    // the next shape is placed; empty when none.
    std::string After(long from, const std::string& prefix) const {
        // The addition after the cast makes a position of -1, At's answer for a missing line, wrap
        // round to 0, so the search then covers the whole list instead of reading out of range.
        for (size_t i = static_cast<size_t>(from) + 1; i < canvas.calls.size(); ++i) {
            const std::string& c = canvas.calls[i];
            // The prefix is tested ahead of the stop condition, so a search for a drop or draw
            // call finds that call instead of ending on it. The stop keeps a later shape's width
            // from being taken for this one's.
            if (c.rfind(prefix, 0) == 0) return c;
            if (c.rfind("DropMasterAt", 0) == 0 || c.rfind("Draw", 0) == 0) break;
        }
        return {};
    }
    // Position of the first call equal to line, or -1.
    long At(const std::string& line) const {
        // Compares whole lines, arguments included. A line recorded several times gives its first
        // position, so tests that walk on from it use lines that are distinctive in their chart.
        auto it = std::find(canvas.calls.begin(), canvas.calls.end(), line);
        return it == canvas.calls.end() ? -1 : it - canvas.calls.begin();
    }
};

// Uses the id as the drawing order too, so objects are drawn by ascending id unless a test changes
// the order afterwards. The master number matters for kind 0, where the shape is an instance of
// that master.
abc_writer::Shape Object(int16_t kind, uint16_t id, abc_writer::Rect bounds, int32_t master = 1) {
    abc_writer::Shape s;
    s.kind = kind;
    s.id = id;
    s.order = id;
    s.bounds = bounds;
    s.masterNumber = master;
    return s;
}

// The head goes in front of the attributes because the reader ignores a ChartAttr that comes
// before any FileHead. Returned by value, so each test goes on appending to its own chart.
Chart Head(const abc_writer::ChartAttr& a = {}) {
    Chart c(3);
    c.FileHead().Attributes(a);
    return c;
}

// The column count follows from the extent divided by the printable width, rounded down, plus one:
// 2399 / 2400 gives 1 column, 2400 / 2400 gives 2. Rows work alike: 6500 / 3200 is 2, so 3 rows
// and a height of 9600. With paper 479 wide the margins leave 159, less than the 320 units of an
// inch, so the width stays the extent of 4000 while the rows are still counted.
TEST(AbcDrawing, PageTilesFollowThePrintableSize) {
    // Paper 8.5 x 11 with margins of half an inch: printable 2400 x 3200.
    const struct {
        int16_t right, bottom;
        int16_t paperWidth;
        const char* rect;
    } cases[] = {
        {2399, 100, 2720, "0 0 2400 3200"},     // inside the first page
        {2400, 100, 2720, "0 0 4800 3200"},     // an extent of the printable width starts a second
        {4000, 6500, 2720, "0 0 4800 9600"},
        {4000, 6500, 479, "0 0 4000 9600"},     // printable under an inch: one column
    };
    for (const auto& k : cases) {
        abc_writer::ChartAttr a;
        a.paperWidth = k.paperWidth;
        Chart c = Head(a);
        // The one rectangle starts at the origin, so its right and bottom are the chart's extent
        // and alone decide the tiles.
        c.AddShape(Object(5, 1, {0, 0, k.right, k.bottom}));
        Conversion r;
        r.Convert(c.bytes());
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.Has(std::string("SetSourceRect ") + k.rect)) << k.rect;
        EXPECT_TRUE(r.Has("MatchPaperSize " + std::to_string(k.paperWidth) + " 3520"));
    }
    // A chart without objects still gets one tile and passes through the full sequence of page
    // calls.
    Conversion r;
    r.Convert(Head().bytes());
    EXPECT_EQ(r.converter.chart.tileColumns, 1);
    const std::vector<std::string> order = {"OpenConversionDocument PLXCNV.PXT", "GetConversionPage",
                                            "SetUnitsPerInch 320", "SetupConversionPage", "CloseStencil",
                                            "ApplyPrintLayout", "CloseConversionPage", "CloseConversionDocument"};
    // Each step has to be found after the one before it; other calls may lie between them.
    // Starting at -1 makes a missing first step fail as well, since At returns -1 and that is not
    // greater.
    long last = -1;
    for (const std::string& step : order) {
        const long at = r.At(step);
        EXPECT_GT(at, last) << step;
        last = at;
    }
}

// The item is dropped once and then pasted on the other tiles, row by row: 100 + 2400 = 2500
// across, 120 + 3200 = 3320 down. The # in its text becomes the tile's number, so one drop and
// three pastes give four texts.
TEST(AbcDrawing, PageNumberItemRepeatsOnEveryTile) {
    Chart c = Head();
    abc_writer::Shape item = Object(0, 1, {100, 100, 300, 140});
    item.itemKind = 1;
    c.AddShape(item).PlainText("Page #");
    // An extent of 2500 x 3300 goes just past the printable 2400 x 3200 in both directions, which
    // makes the second column and the second row.
    c.AddShape(Object(5, 2, {0, 0, 2500, 3300}));  // 2 x 2 tiles
    Conversion r;
    r.Convert(c.bytes());
    ASSERT_EQ(r.result, 0);
    const std::vector<std::string> pastes = r.canvas.Lines("PasteAt");
    EXPECT_EQ(pastes, (std::vector<std::string>{"PasteAt 2500 120", "PasteAt 100 3320", "PasteAt 2500 3320"}));
    std::vector<std::string> texts;
    for (const std::string& t : r.canvas.Lines("SetText Page")) texts.push_back(t);
    EXPECT_EQ(texts, (std::vector<std::string>{"SetText Page 1", "SetText Page 2", "SetText Page 3", "SetText Page 4"}));
    EXPECT_TRUE(r.Has("DropMasterAt Master Item 100 120"));
}

TEST(AbcDrawing, TextItemsAndFields) {
    abc_writer::ChartAttr a;
    // A setting is found by the item kind as index: entry 2 belongs to the item of kind 2 below,
    // entry 3 to the one of kind 3. The value 2 still draws the item, 0 leaves it out.
    a.items[2] = 2;
    a.items[3] = 0;
    Chart c = Head(a);
    c.AddShape(Object(64, 1, {0, 0, 100, 40})).PlainText("Plain", 0x05);
    abc_writer::Shape date = Object(0, 2, {0, 100, 100, 140});
    date.itemKind = 2;
    c.AddShape(date).PlainText("d");
    abc_writer::Shape time = Object(0, 3, {0, 200, 100, 240});
    time.itemKind = 3;  // not drawn: its setting is 0
    c.AddShape(time).PlainText("t");
    Conversion r;
    r.Convert(c.bytes());
    ASSERT_EQ(r.result, 0);
    // The text item is placed by the centre of its bounds: 0 to 100 and 0 to 40 give 50 and 20.
    EXPECT_TRUE(r.Has("DropMasterAt Text 50 20"));
    EXPECT_TRUE(r.Has("SetCurrentWidth 130"));
    EXPECT_TRUE(r.Has("NumberCurrentShape 1"));
    EXPECT_TRUE(r.Has("SetParaAlign 0"));  // flags 0x05: left comes first
    EXPECT_TRUE(r.Has("AddTextField 1 4 24"));
    EXPECT_FALSE(r.Has("AddTextField 1 5 35"));
    EXPECT_FALSE(r.Has("NumberCurrentShape 2")) << "master items get no name";
}

TEST(AbcDrawing, MetafilesOfMasters) {
    const Bytes mf = abc_writer::SmallMetafile();
    AbcMaster m;
    // Five bytes that are no metafile header go in front, so the search has to move along the
    // record instead of trusting its start. The metafile kept must have the length of the
    // original, without these bytes.
    Bytes record(5, 0x77);
    record.insert(record.end(), mf.begin(), mf.end());
    FindMetafileInRecord(&m, record.data(), static_cast<DWORD>(record.size()));
    ASSERT_EQ(m.metafile.size(), mf.size()) << "found at offset 5";
    // The header takes 18 bytes and the text record the next 14, so the rectangle starts at 32.
    // Within a record the first 4 bytes are its size and the next 2 its function, low byte first:
    // 0x0521 has become 0x0626. Only the function changes; the lengths, and so the later offsets,
    // stay.
    EXPECT_EQ(m.metafile[18 + 4], 0x26);  // the text record became an escape
    EXPECT_EQ(m.metafile[18 + 5], 0x06);
    EXPECT_EQ(m.metafile[32 + 4], 0x1B);  // the rectangle stays
    // A size past the bytes is no metafile; a record of size 0 ends the walk.
    Bytes over = mf;
    // The header's size field counts 16-bit words. This metafile has 52 bytes, or 26 words; 27
    // would need 54 bytes, two more than there are.
    over[6] = 27;
    AbcMaster n;
    FindMetafileInRecord(&n, over.data(), static_cast<DWORD>(over.size()));
    EXPECT_TRUE(n.metafile.empty());
    Bytes zero = mf;
    // With its size zeroed, the first record gives no distance to the next one, and a walk that
    // went on would never advance. The metafile is still kept whole; just the rewriting of text
    // records stops there.
    zero[18] = 0;
    zero[32 + 4] = 0x21;  // a text record after it stays as it is
    zero[32 + 5] = 0x05;
    AbcMaster z;
    FindMetafileInRecord(&z, zero.data(), static_cast<DWORD>(zero.size()));
    ASSERT_EQ(z.metafile.size(), mf.size());
    EXPECT_EQ(z.metafile[32 + 5], 0x05);
}

// Each master shows one outcome. m0 names no library and ends at 3; m1 is found by the lookup and
// ends at 1; m2 names a library the lookup does not know and ends at 2; m3 has a frame without
// width and ends at 0. The sizes then follow from the rectangles: the frame of 200 x 100 is scaled
// to 400 x 200, so the picture, 160 x 80 about (100, 50), becomes 320 x 160 about (200, 100).
TEST(AbcDrawing, MastersByMapOrByMetafile) {
    Chart c = Head();
    abc_writer::Master m;
    m.frame = {0, 0, 200, 100};
    m.picture = {20, 10, 180, 90};
    m.text = {40, 20, 160, 80};
    m.width = 400;
    m.height = 200;
    const char* libraries[] = {"", "FLOWCHRT", "NOWHERE", "ZERO"};
    for (int i = 0; i < 4; ++i) {
        m.library = libraries[i];
        m.name = "m" + std::to_string(i);
        m.number = 10 + i;
        m.flags = 2;
        // Done in the last pass only, so the three masters before it keep a usable frame.
        if (i == 3) m.frame = {0, 0, 0, 100};
        c.AddMaster(m).MetaFile(abc_writer::SmallMetafile());
    }
    for (int i = 0; i < 4; ++i) {
        // Spaced 1000 apart so that the x in a recorded drop tells which object it belongs to:
        // centres at 200, 1200, 2200 and 3200.
        const int16_t left = static_cast<int16_t>(1000 * i);
        c.AddShape(Object(0, static_cast<uint16_t>(i + 1), {left, 0, static_cast<int16_t>(left + 400), 200}, 10 + i));
    }
    abc_writer::Master unused = m;
    // No object refers to number 99. A master that nothing uses is left unresolved and gets no
    // name, so the count of built masters below stays at two.
    unused.number = 99;
    unused.name = "unused";
    c.AddMaster(unused).MetaFile(abc_writer::SmallMetafile());
    Conversion r;
    // The lookup only names a stencil and a master; the canvas must also hold a master of that
    // name for m1 to be taken from the stencil.
    r.canvas.stencilMasters = {"Process"};
    r.converter.lookup = [](const std::string& library, const std::string& name, std::string* stencil,
                            std::string* master) {
        // Returning false leaves both outputs untouched and sends the master to its metafile.
        if (library != "FLOWCHRT" || name != "m1") return false;
        *stencil = "flowchrt.pxs";
        *master = "Process";
        return true;
    };
    r.Convert(c.bytes());
    ASSERT_EQ(r.result, 0);
    const AbcChart& chart = r.converter.chart;
    auto byName = [&](const std::string& n) {
        for (const auto& x : chart.masters)
            if (x->Name() == n) return x.get();
        return static_cast<AbcMaster*>(nullptr);
    };
    EXPECT_EQ(byName("m0")->resolution, 3);
    EXPECT_EQ(byName("m1")->resolution, 1);
    EXPECT_EQ(byName("m1")->masterName, "{Process}");
    EXPECT_EQ(byName("m2")->resolution, 2);
    EXPECT_EQ(byName("m3")->resolution, 0) << "a frame of no width fails the master";
    EXPECT_TRUE(byName("m3")->masterName.empty());
    EXPECT_TRUE(byName("unused")->masterName.empty());
    EXPECT_EQ(r.canvas.Lines("BuildMasterFromPage").size(), 2u);
    // From the metafile: the picture at (200, 100) sized 320 x 160, the
    // text block from the text rectangle.
    EXPECT_TRUE(r.Has("PasteMetafileAt 52 200 100"));
    EXPECT_TRUE(r.Has("SetCurrentWidth 320"));
    EXPECT_TRUE(r.Has("DropMasterAt Master Text 200 100"));
    // The text rectangle is 120 wide in a frame of 200, hence 0.6, and its vertical centre is 50
    // of 100, hence 0.5. Both are fractions of the frame, not of the picture.
    EXPECT_TRUE(r.Has("SetShapeFormula TxtWidth Width*0.6"));
    EXPECT_TRUE(r.Has("SetShapeFormula TxtPinY Height*0.5"));
    EXPECT_TRUE(r.Has("BuildMasterFromPage m2|NOWHERE"));
    // Instances: resolution 1 covers the picture's part of the frame and
    // takes the object's line and fill; 2 takes the object's size; 3 keeps its own.
    const long one = r.At("DropMasterAt {Process} 1200 100");
    ASSERT_GE(one, 0);
    // The object is 400 wide and the picture covers 160 of the frame's 200 units, so the instance
    // gets 400 * 0.8 = 320.
    EXPECT_EQ(r.After(one, "SetCurrentWidth"), "SetCurrentWidth 320");
    EXPECT_TRUE(r.Has("SetCenterPoint 1200 100"));
    EXPECT_EQ(r.canvas.Lines("ApplyLineStyle").size(), 1u);
    EXPECT_EQ(r.canvas.Lines("ApplyFillStyle").size(), 1u);
    const long two = r.At("DropMasterAt [m2] 2200 100");
    ASSERT_GE(two, 0);
    EXPECT_EQ(r.After(two, "SetCurrentWidth"), "SetCurrentWidth 400");
    const long three = r.At("DropMasterAt [m0] 200 100");
    ASSERT_GE(three, 0);
    // An empty answer means that no width was set before the next shape was placed.
    EXPECT_EQ(r.After(three, "SetCurrentWidth"), "");
    EXPECT_FALSE(r.Has("NumberCurrentShape 4")) << "the master that failed makes no shape";
    // Smart shapes off: every master from its metafile.
    Conversion off;
    off.converter.options.shapes = 0;
    off.converter.lookup = r.converter.lookup;
    off.Convert(c.bytes());
    EXPECT_TRUE(off.canvas.Lines("OpenStencil").empty());
    // m0, m1 and m2: without the stencil, m1 is built from its metafile too, while m3 still fails
    // on its frame.
    EXPECT_EQ(off.canvas.Lines("BuildMasterFromPage").size(), 3u);
}

// The retained number is put in front of the shape's own text as a line of its own and formatted
// from the chart's attributes: font index 1 is the second font, with its size 20 and bold from
// weight 700. The master's alignment of -3 arrives as paragraph alignment 2.
TEST(AbcDrawing, RetainedNumberAndLinks) {
    Chart c = Head();
    c.Font("Arial", -12).Font("Arial Black", -20, 700);
    abc_writer::ChartAttr a;
    a.numberFont = 1;
    a.numberColour = 0xFFFFFF;
    // Head has already written a ChartAttr; this later one replaces its values, which is how the
    // number's font and colour get in.
    c.Attributes(a);
    abc_writer::Master m;
    m.frame = {0, 0, 100, 100};
    m.alignment = -3;
    c.AddMaster(m).MetaFile(abc_writer::SmallMetafile());
    abc_writer::Shape s = Object(0, 1, {0, 0, 100, 100}, m.number);
    s.number = 12;
    s.numberText = "12";
    c.AddShape(s).PlainText("Start").Link("C:\\CHARTS\\ORG.af3");
    Conversion r;
    r.Convert(c.bytes());
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.canvas.text, "12\nStart");
    const long inserted = r.At("SetText 12\n");
    ASSERT_GT(inserted, 0);
    // The seven calls right behind the insertion. The range 0 to 3 covers the two digits and the
    // line break, so Start keeps its own formatting. The expected font ids equal the length of the
    // face name, 11 for Arial Black.
    const std::vector<std::string> after(r.canvas.calls.begin() + inserted + 1, r.canvas.calls.begin() + inserted + 8);
    EXPECT_EQ(after, (std::vector<std::string>{"SetTextBegin 0", "SetTextEnd 3", "SetCharFont 11", "SetCharSize 20",
                                               "SetCharStyle 1", "SetCharColor 1", "SetParaAlign 2"}));
    EXPECT_TRUE(r.Has(
        "SetShapeFormula EventDblClick _RunAddOnWArgs(\"Link To Document\",\"/docname=\"\"C:\\CHARTS\\ORG.PXD\"\"\")"));

    // Chart extensions are exchanged for PXD, other names keep theirs, and spaces and forward
    // slashes pass unchanged. A quote or a line break would end the quoted argument early, so such
    // names give no formula at all.
    const struct {
        const char* link;
        const char* formula;
    } links[] = {
        {"NOTES.TXT", "_RunAddOnWArgs(\"Link To Document\",\"/docname=\"\"NOTES.TXT\"\"\")"},
        {"/home/a b/x.abc", "_RunAddOnWArgs(\"Link To Document\",\"/docname=\"\"/home/a b/x.PXD\"\"\")"},
        {"A.AB", ""},
        {"a\"b.af3", ""},
        {"a\nb.af3", ""},
    };
    for (const auto& l : links) EXPECT_EQ(AbcLinkFormula(l.link), l.formula) << l.link;
    // The length of 10 takes in the zero byte behind the nine characters; a name stored with its
    // terminator must give the same formula.
    EXPECT_EQ(AbcLinkFormula(std::string("NOTES.TXT\0", 10)), links[0].formula);
}

// The number of vertices and the line kind together decide how a line is drawn. Glue comes on top
// of that and needs two things: a line that was drawn, and an end whose id belongs to a shape with
// a name.
TEST(AbcDrawing, LinesSplinesAndGlue) {
    Chart c = Head();
    c.AddShape(Object(64, 12, {0, 0, 100, 100}));
    c.AddShape(Object(5, 13, {0, 0, 100, 100}));  // a rectangle: no name to glue to
    abc_writer::Shape curve = Object(1, 20, {0, 0, 300, 100});
    curve.lineKind = 2;
    curve.endId = 12;
    // Four vertices make a spline whose ends are the first and last point. The two between become
    // control cells in inches, at 320 units each: 100 / 320 = 0.3125 and 200 / 320 = 0.625. The
    // vertical value changes sign because y runs down in the chart, so 100 becomes -0.3125.
    c.AddShape(curve).Vertex(0, 0).Vertex(100, 0).Vertex(200, 100).Vertex(300, 0);
    abc_writer::Shape five = Object(1, 21, {0, 0, 400, 0});
    five.lineKind = 4;
    c.AddShape(five).Vertex(0, 0).Vertex(1, 1).Vertex(2, 2).Vertex(3, 3).Vertex(4, 4);
    abc_writer::Shape wide = Object(1, 22, {0, 0, 10, 10});
    wide.lineKind = 0x107;
    wide.beginId = 99;  // no such object: that end stays free
    c.AddShape(wide).Vertex(0, 0).Vertex(10, 10);
    abc_writer::Shape legs = Object(1, 23, {0, 0, 10, 10});
    legs.lineKind = 3;
    legs.endId = 13;  // a rectangle: that end stays free
    c.AddShape(legs).Vertex(0, 0).Vertex(5, 0).Vertex(5, 5);
    abc_writer::Shape lone = Object(1, 24, {0, 0, 10, 10});
    // Names an object that exists and could be glued to, so the missing glue below comes from the
    // single vertex alone.
    lone.beginId = 12;
    c.AddShape(lone).Vertex(7, 7).LineText({0, 0, 5, 5}).PlainText("never");
    abc_writer::Shape loop = Object(1, 25, {0, 0, 10, 10});
    loop.lineKind = 2;
    // First and last point coincide, so the line between the ends has no length and gives no
    // direction to measure the control points against.
    c.AddShape(loop).Vertex(5, 5).Vertex(1, 0).Vertex(0, 1).Vertex(5, 5);
    Conversion r;
    r.Convert(c.bytes());
    ASSERT_EQ(r.result, 0);
    EXPECT_TRUE(r.Has("DropMasterAt Spline4 0 0"));
    EXPECT_TRUE(r.Has("SetEndPoint 300 0"));
    EXPECT_TRUE(r.Has("SetShapeCellAt 9 0 0 0.3125"));
    EXPECT_TRUE(r.Has("SetShapeCellAt 9 1 0 0.625"));
    EXPECT_TRUE(r.Has("SetShapeCellAt 9 1 1 -0.3125"));
    EXPECT_TRUE(r.Has("DrawPath 139 0 0 1 1 2 2 3 3 4 4"));
    EXPECT_TRUE(r.Has("SetRounding 100"));
    EXPECT_TRUE(r.Has("DrawPath 139 0 0 10 10"));
    EXPECT_TRUE(r.Has("DrawLeggedConnector 0 0 5 0 5 5"));
    // Coinciding ends: every control cell 0.
    const long spline = r.At("DropMasterAt Spline4 5 5");
    ASSERT_GT(spline, 0);
    // The four control cells, two points with two coordinates each, follow three calls after the
    // drop. A negated zero prints as -0, so both spellings pass.
    for (int i = 3; i <= 6; ++i) {
        const std::string& cell = r.canvas.calls[static_cast<size_t>(spline + i)];
        EXPECT_TRUE(cell.size() > 2 && (cell.substr(cell.size() - 2) == " 0" || cell.substr(cell.size() - 3) == " -0"))
            << cell;
    }
    // Glue: only the ends that name an object.
    EXPECT_EQ(r.canvas.Lines("GlueEndToShape"),
              (std::vector<std::string>{"GlueEndToShape EndX 12 300 0 0"}));
    // One vertex: no shape, no labels, no glue.
    EXPECT_FALSE(r.Has("NumberCurrentShape 24"));
    EXPECT_FALSE(r.Has("SetText never"));
    EXPECT_FALSE(r.Has("SelectNumberedShape 24"));
}

// Left is ten times the id, so each recorded rectangle names its object. Orders 0, 1, 5, 5, 100
// belong to ids 2, 5, 1, 3, 4; the two with order 5 keep the sequence of their records.
TEST(AbcDrawing, EveryObjectDrawnByOrderThenRecord) {
    Chart c = Head();
    const struct {
        uint16_t id, order;
    } objects[] = {{1, 5}, {2, 0}, {3, 5}, {4, 100}, {5, 1}};
    for (const auto& o : objects) {
        abc_writer::Shape s = Object(5, o.id, {static_cast<int16_t>(o.id * 10), 0, static_cast<int16_t>(o.id * 10 + 4), 4});
        s.order = o.order;
        c.AddShape(s);
    }
    Conversion r;
    r.Convert(c.bytes());
    std::vector<std::string> drawn = r.canvas.Lines("DrawRectangleShape");
    EXPECT_EQ(drawn, (std::vector<std::string>{"DrawRectangleShape 20 0 24 4", "DrawRectangleShape 50 0 54 4",
                                               "DrawRectangleShape 10 0 14 4", "DrawRectangleShape 30 0 34 4",
                                               "DrawRectangleShape 40 0 44 4"}));
    // 45 objects: the screen shows the work after the 20th and the 40th.
    Chart many = Head();
    for (uint16_t i = 0; i < 45; ++i) many.AddShape(Object(5, static_cast<uint16_t>(i + 1), {0, 0, 1, 1}));
    Conversion m;
    m.Convert(many.bytes());
    EXPECT_EQ(m.canvas.Lines("SetScreenUpdating 1").size(), 2u);
    EXPECT_EQ(m.canvas.Lines("DrawRectangleShape").size(), 45u);
}

// Cancels at the nth report and at no other: the counter goes on below zero, where the comparison
// no longer holds. The step texts are kept to show how far the work had come.
class CancelAt : public AbcProgress {
public:
    explicit CancelAt(int n) : left(n) {}
    int left;
    std::vector<std::string> steps;
    int SetStep(const char* text) override {
        steps.push_back(text);
        return 0;
    }
    int Report(LONG, LONG, LONG, LONG) override { return --left == 0 ? kFlowConversionCancelled : 0; }
};

TEST(AbcDrawing, CancelAndCutFiles) {
    Chart c = Head();
    for (uint16_t i = 0; i < 3; ++i) c.AddShape(Object(5, static_cast<uint16_t>(i + 1), {0, 0, 1, 1}));
    // Six reports while reading (the last reads the end), then one a draw.
    Conversion r;
    // The six are the head, the attributes, three shapes and the end. Report 7 precedes the first
    // draw and report 8 the second, so one rectangle is drawn and the last step text already says
    // 2 of 3.
    CancelAt cancel(8);
    r.converter.progress = &cancel;
    r.Convert(c.bytes());
    EXPECT_EQ(r.result, kFlowConversionCancelled);
    EXPECT_EQ(r.canvas.Lines("DrawRectangleShape").size(), 1u);
    EXPECT_FALSE(r.Has("CloseConversionDocument")) << "the context keeps the page and document";
    EXPECT_EQ(cancel.steps.front(), "Record: 1");
    EXPECT_EQ(cancel.steps.back(), "Draw shape: 2 of 3");
    // A file cut inside its last record: what came before is drawn, and 268.
    Bytes cut = c.bytes();
    // The last Shape record has 202 payload bytes; without its final 10 it is incomplete and
    // dropped, while the two before it are whole.
    cut.resize(cut.size() - 10);
    Conversion t;
    t.Convert(cut);
    EXPECT_EQ(t.result, kFlowInvalidFile);
    EXPECT_EQ(t.canvas.Lines("DrawRectangleShape").size(), 2u);
    // No template: 262 and nothing else.
    Conversion none;
    // The failing call is the first of the sequence, so no page may be asked for after it.
    none.canvas.failing = {"OpenConversionDocument"};
    none.Convert(c.bytes());
    EXPECT_EQ(none.canvas.Lines("GetConversionPage").size(), 0u);
}

TEST(AbcDrawing, CharacterRunsAndOutOfRangeIndices) {
    Chart c = Head();
    c.Font("Arial", -10).Font("Times New Roman", -30, 700);
    c.AddShape(Object(64, 1, {0, 0, 100, 40}));
    // The map pairs a font index with a colour, and each character names a map entry, not a font.
    // Neighbours with the same entry form one run. No character uses entry 2, so its bad font
    // index has no effect in this chart.
    c.TextBlock(0x40, 1).FontMap({{1, 0}, {0, 0xFFFFFF}, {7, 0}}).Text("abcd", {0, 0, 1, 9});
    Conversion r;
    r.Convert(c.bytes());
    ASSERT_EQ(r.result, 0);
    // Runs: 0-2 in entry 0 (font 1), 2-3 in entry 1 (font 0), 3-4 in entry
    // 9, outside the map: entry 0.
    const long first = r.At("SetTextEnd 2");
    ASSERT_GT(first, 0);
    EXPECT_EQ(r.canvas.calls[static_cast<size_t>(first) + 1], "SetCharFont 15");
    EXPECT_EQ(r.canvas.calls[static_cast<size_t>(first) + 2], "SetCharSize 30");
    EXPECT_TRUE(r.Has("SetVerticalAlign 2"));
    EXPECT_TRUE(r.Has("SetTextBackground 1"));
    const long last = r.At("SetTextEnd 4");
    ASSERT_GT(last, 0);
    EXPECT_EQ(r.canvas.calls[static_cast<size_t>(last) - 1], "SetTextBegin 3");
    EXPECT_EQ(r.canvas.calls[static_cast<size_t>(last) + 1], "SetCharFont 15");
    // Entry 2's font 7 is outside the font list: the first font.
    Chart d = Head();
    d.Font("Arial", -10);
    d.AddShape(Object(64, 1, {0, 0, 100, 40}));
    // Here the map's only entry holds the bad index, and characters given without entry numbers
    // use entry 0, so the fallback to the first font is really reached.
    d.TextBlock(0).FontMap({{7, 0}}).Text("x");
    Conversion s;
    s.Convert(d.bytes());
    EXPECT_TRUE(s.Has("SetCharFont 5"));
}

}  // namespace
