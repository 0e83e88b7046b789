// The Contents stream as the reader walks it: one small diagram typed as
// bytes that the tests' writer must reproduce, record lengths, signatures
// and their keys, arrow-head classes, master matching and the needed
// masters, and the streams it refuses.
#include "addons/flowconv/corel/cfl_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "addons/flowconv/tests/cfl_writer.h"

namespace {

using namespace cfl_writer;

std::vector<BYTE> Hex(const char* text) {
    std::vector<BYTE> bytes;
    int high = -1;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<BYTE>(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

// A header (8.5 x 11 in, margins 0.50 and 0.25, two pages across), a dashed
// box, a line of two vertices glued at its begin, a font, a text in the box
// and the end record.
const char* const kGolden =
    // header: 30 bytes not read, then widths, margins, pages, then 58 bytes not read
    "00000000000000000000 00000000000000000000 00000000000000000000"
    "0000000000002140 0000000000002640 3200 1900 0000 0000 0200 0100"
    "00000000000000000000 00000000000000000000 00000000000000000000"
    "00000000000000000000 00000000000000000000 0000000000000000"
    // box: kind 0, parent 7, id 1, rectangle, style 1, line 0A141E, fill kind 2 FF0000, weight 15, 100 200 400 500
    "0000 0700 0100 EB 0000000000 01 0A141E 02 FF0000 0F 00 6400 C800 9001 F401"
    // line: kind 2, no parent, id 5, begin glued to box 1, end free, end arrow 2000, two corners
    "0200 FFFF 0500 0000000000 00 000000 00 00 0100 02 01 0000 0000 D007 000000000000000000 0200"
    "9001 5E01 01 00 000000 0A 00   5802 5E01 01 00 000000 0A 00"
    // font: id 0, height 36, weight 700, underlined, "Arial"
    "0700 0000 2400 000000000000 BC02 00 01 000000000000"
    "417269616C000000000000000000000000000000000000000000000000000000"
    // text: kind 3, parent 7, id 2, left, black on white, no background, font 0, in box 1, "Hi"
    "0300 0700 0200 0000000000 09 00 000000 00 FFFFFF 00 04 000000 0000 0000 0000 0000 0000000000"
    "00 00 01 00 0100 0000 0200 4869"
    // end
    "0C00";

Contents GoldenByWriter() {
    Page page;
    page.marginLeft = 50;
    page.marginTop = 25;
    page.across = 2;
    Contents c(page);
    Box box;
    box.parent = 7;
    box.id = 1;
    box.lineStyle = 1;
    box.line = {10, 20, 30};
    box.fillKind = 2;
    box.fill = {255, 0, 0};
    box.weight = 15;
    box.left = 100, box.top = 200, box.right = 400, box.bottom = 500;
    c.Add(box);
    Line line;
    line.id = 5;
    line.begin = {0, false, 1};
    line.end = {2, true, 0};
    line.endArrow = 2000;
    line.vertices = {{400, 350}, {600, 350}};
    c.Add(line);
    Font font;
    font.weight = 700;
    font.underline = true;
    c.Add(font);
    Text text;
    text.parent = 7;
    text.id = 2;
    text.align = 9;
    text.attached = true;
    text.target = 1;
    text.targetKind = 0;
    text.bytes = "Hi";
    c.Add(text);
    return c.AddEnd();
}

CflReader ReaderOf(const std::vector<BYTE>& bytes, std::string map = std::string(6, '\0')) {
    CflReader reader{MasterMapTable(std::move(map))};
    reader.SetStream(bytes.data(), bytes.size());
    return reader;
}

std::string MapEntry(DWORD key, const char* stencil, const char* master) {
    std::string e;
    for (int i = 0; i < 4; ++i) e += static_cast<char>((key >> (8 * i)) & 0xFF);
    return e + stencil + '\0' + master + '\0';
}

TEST(CflContents, TheWriterGivesTheTypedBytesAndTheReaderItsObjects) {
    const std::vector<BYTE> golden = Hex(kGolden);
    ASSERT_EQ(golden.size(), 116u + 30 + 60 + 54 + 50 + 2);
    EXPECT_EQ(GoldenByWriter().bytes(), golden);
    CflHeader h;
    ASSERT_TRUE(ReadCflHeader(golden.data(), golden.size(), &h));
    EXPECT_EQ(h.pageWidth, 8.5);
    EXPECT_EQ(h.pageHeight, 11.0);
    EXPECT_EQ(h.marginLeft, 50);
    EXPECT_EQ(h.pagesAcross, 2);
    CflReader reader = ReaderOf(golden);
    ASSERT_TRUE(reader.PreprocessCflData());
    const CflObject* line = reader.Find(0x00020005);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name, "Object 00020005");
    EXPECT_EQ(line->parent, kCflNoParent);
    EXPECT_FALSE(line->firstOfGroup);  // in no group
    const CflObject* box = reader.Find(1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->bounds.right, 400);
    EXPECT_TRUE(box->firstOfGroup && box->inGroup);
    const CflObject* font = reader.Find(0x00070000);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->parent, kCflNoParent);
    // The text's bounds are its anchor field (here the target id) plus 20.
    EXPECT_EQ(reader.Find(0x00030002)->bounds.right, 21);
    const CflGroup* group = reader.ShapeGroup(7);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->members.size(), 2u);
    EXPECT_EQ(group->bounds.left, 1);  // the text's anchor widens it
    EXPECT_EQ(group->bounds.bottom, 500);
}

TEST(CflContents, RecordLengthsComeFromTheirKinds) {
    auto record = [](std::initializer_list<std::pair<size_t, DWORD>> fields, size_t size) {
        std::vector<BYTE> r(size, 0);
        for (auto [at, v] : fields)
            for (int i = 0; i < 4 && at + i < size; ++i) r[at + i] = static_cast<BYTE>(v >> (8 * i));
        return r;
    };
    const struct {
        std::vector<BYTE> bytes;
        size_t length;
    } cases[] = {
        {record({{0, 8}, {18, 1}, {22, 500}}, 40), 22},  // word 18 set: 22 whatever the u32 at 22
        {record({{0, 8}, {22, 4}}, 40), 34},
        {record({{0, 9}, {24, 3}}, 40), 31},
        {record({{0, 2}, {36, 2}}, 60), 60},
        {record({{0, 2}, {36, 3}}, 60), 0},   // vertices past the end
        {record({{0, 3}, {46, 5}}, 60), 53},
        {record({{0, 3}, {46, 13}}, 60), 0},  // text past the end
        {record({{0, 0}}, 29), 0},
        {record({{0, 7}}, 54), 54},
        {record({{0, 12}}, 2), 2},
        {record({{0, 5}}, 60), 0},            // unknown kind
        {record({{0, 8}, {22, 0xFFFFFFF0u}}, 60), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CflRecordLength(c.bytes.data(), c.bytes.size()), c.length) << int(c.bytes[0]);
}

TEST(CflContents, SignaturesFollowTheNormalisedGeometry) {
    Contents c;
    Box rect;
    rect.parent = 1;
    rect.left = 10, rect.top = 10, rect.right = 50, rect.bottom = 90;
    c.Add(rect);
    Line a;  // parent 2: (0,0) to (32,8) and a curve control point on the right edge
    a.parent = 2;
    a.id = 1;
    a.vertices = {{0, 0}, {32, 8}, {32, 16, false}};
    c.Add(a);
    Line b = a;  // parent 3: the same line mirrored
    b.parent = 3;
    b.id = 2;
    b.vertices = {{32, 0}, {0, 8}, {0, 16, false}};
    c.Add(b);
    const std::vector<BYTE> bytes = c.AddEnd().bytes();
    CflReader reader = ReaderOf(bytes);
    ASSERT_TRUE(reader.PreprocessCflData());
    EXPECT_EQ(reader.ShapeGroup(1)->members.front()->signature, (std::vector<WORD>{0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(reader.ShapeGroup(1)->key, 0xB97AD485u);
    EXPECT_EQ(reader.ShapeGroup(2)->members.front()->signature,
              (std::vector<WORD>{2, 0, 0, 16, 8, static_cast<WORD>(-16), static_cast<WORD>(-16)}));
    EXPECT_NE(reader.ShapeGroup(2)->key, reader.ShapeGroup(3)->key);
}

TEST(CflContents, ArrowHeadGroupsAreClassed) {
    const struct {
        std::vector<std::pair<WORD, bool>> members;  // id, line part
        int style;
    } cases[] = {
        {{{2, true}}, 8}, {{{23, true}}, 2}, {{{26, true}, {27, true}}, 1}, {{{2, false}}, 10},
        {{{30, true}}, 11}, {{{3, true}}, 0}, {{{2, true}, {3, true}}, 0},
    };
    Contents c;
    WORD parent = 100;
    for (const auto& g : cases) {
        for (auto [id, line] : g.members) {
            if (line) {
                Line l;
                l.arrowPart = true;
                l.parent = parent, l.id = id;
                l.vertices = {{0, 0}, {5, 5}};
                c.Add(l);
            } else {
                Box b;
                b.arrowPart = true;
                b.parent = parent, b.id = id;
                c.Add(b);
            }
        }
        ++parent;
    }
    const std::vector<BYTE> bytes = c.AddEnd().bytes();
    CflReader reader = ReaderOf(bytes);
    ASSERT_TRUE(reader.PreprocessCflData());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(reader.ArrowGroup(static_cast<WORD>(100 + i))->arrowStyle, cases[i].style) << i;
    EXPECT_EQ(reader.ShapeGroup(100), nullptr);  // arrow parts are apart from the shapes
}

TEST(CflContents, MatchedGroupsListTheirMastersOncePerStencil) {
    // Four rectangles alone in their groups share one key; a group of two
    // rectangles has another; one without a parent is never matched.
    const DWORD one = 0xB97AD485u;
    const DWORD two = CflMasterKey({0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    const std::string map = MapEntry(one, "flowchrt", "process") + MapEntry(two, "basic", "or ") + std::string(6, '\0');
    Contents c;
    WORD id = 1;
    for (WORD parent : {10, 11, 12, 12, 13, 14, 0xFFFF}) {
        Box b;
        b.parent = parent, b.id = id++;
        b.right = 10, b.bottom = 10;
        c.Add(b);
    }
    const std::vector<BYTE> bytes = c.AddEnd().bytes();
    CflReader reader = ReaderOf(bytes, map);
    ASSERT_TRUE(reader.PreprocessCflData());
    EXPECT_EQ(reader.NeededStencils(), (std::vector<std::string>{"flowchrt.pxs", "basic.pxs"}));
    EXPECT_EQ(reader.NeededMasters(), (std::vector<std::string>{"process", "or "}));
    EXPECT_TRUE(reader.Find(3)->mapped && reader.Find(4)->mapped);
    EXPECT_TRUE(reader.Find(3)->firstOfGroup && !reader.Find(4)->firstOfGroup);
    EXPECT_EQ(reader.Find(3)->master, "or ");
    const CflObject* alone = reader.Find(7);
    EXPECT_FALSE(alone->mapped || alone->firstOfGroup || alone->inGroup);
    // Graphic images: nothing is matched.
    CflReader pictures = ReaderOf(bytes, map);
    pictures.SetPictureMode(true);
    ASSERT_TRUE(pictures.PreprocessCflData());
    EXPECT_TRUE(pictures.NeededMasters().empty());
    EXPECT_FALSE(pictures.Find(1)->mapped);
}

TEST(CflContents, DamagedStreamsAreRefused) {
    Contents good;
    Box b;
    b.parent = 1;
    good.Add(b);
    const std::vector<BYTE> body = good.bytes();
    std::vector<BYTE> unknown = body;
    unknown.insert(unknown.end(), {5, 0, 0, 0, 0, 0});
    Contents longLine;
    Line l;
    l.vertices = {{0, 0}, {1, 1}};
    longLine.Add(l).AddEnd();
    std::vector<BYTE> overrun = longLine.bytes();
    overrun[116 + 36] = 9;  // nine vertices claimed, two there
    const std::vector<std::vector<BYTE>> cases = {
        body,                                      // no end record
        unknown,                                   // a kind not known
        overrun,                                   // vertices past the end
        std::vector<BYTE>(body.begin(), body.begin() + 130),  // cut inside a record
        std::vector<BYTE>(40, 0),                  // shorter than the header
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        CflReader reader = ReaderOf(cases[i]);
        EXPECT_FALSE(reader.PreprocessCflData()) << i;
    }
}

}  // namespace
