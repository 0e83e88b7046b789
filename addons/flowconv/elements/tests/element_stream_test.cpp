// The element stream over a recording drawing: states and dispatch, the
// error list and replies, descriptors, attributes and styling, escapes.
#include <gtest/gtest.h>

#include <functional>

#include "addons/flowconv/elements/element_state.h"
#include "addons/flowconv/elements/tests/recording_drawing.h"

namespace element_test {
namespace {

// Feeds hand-built binary records through RecordedStream into the element handlers, then checks
// the fields left in ElementState and the call strings kept by RecordingDrawing. State carries
// over from one Feed to the next, so the order of records matters: most tests run OpenBody or a
// similar sequence (0x001, 0x003, 0x206, 0x208, 0x004) before elements that belong in the body.
// Query elements put their answer in a reply buffer that Reply reads back. Tests often clear
// drawing.calls midway so that a later search sees just the calls of the next record. A few write
// to the state directly to reach values that the records themselves refuse.
bool Logged(const RecordingDrawing& d, const std::string& call) {
    for (const std::string& c : d.calls)
        if (c == call) return true;
    return false;
}

TEST(ElementStream, StatesAdmitOnlyTheirElements) {
    RecordedStream s;
    // Before the body a line type is passed over; in the body it is taken.
    s.Feed(Element(0x001));
    s.Feed(Element(0x003).I16(0));
    // This record must leave no trace: the type is still 1 afterwards, and the same bytes sent
    // again in the body do change it to 3.
    s.Feed(Element(0x502).I16(3));
    EXPECT_EQ(s.state().line.type, 1);
    s.Feed(Element(0x004));
    EXPECT_EQ(s.state().state, kElementsPictureBody);
    s.Feed(Element(0x502).I16(3));
    EXPECT_EQ(s.state().line.type, 3);
    // Inside a figure attributes are passed over.
    s.Feed(Element(0x30C));
    EXPECT_EQ(s.state().state, kElementsFigureOpen);
    s.Feed(Element(0x502).I16(4));
    EXPECT_EQ(s.state().line.type, 3);
    s.Feed(Element(0x30D));
    // A text waiting for more admits text attributes, not line ones.
    s.Feed(Element(0x404).Xy(10, 10).I16(0).I16(2).Text("AB"));
    // The zero after the point is the final flag, so the text stays open. Waiting is a bit added
    // to the body state, not a replacement for it.
    EXPECT_EQ(s.state().state, kElementsPictureBody | kElementsTextWaiting);
    s.Feed(Element(0x50E).I16(7));
    EXPECT_EQ(s.state().text.colour, 7);
    // The error list's pop is found in every state the stream reaches.
    for (LONG state : {1, 2, 4, 8, 16, 32, 64, 72}) {
        // Setting the state by hand tests the lookup alone, without the elements that would
        // normally lead there. States are bits, and 72 is 64 | 8, a combined one.
        s.state().state = state;
        EXPECT_FALSE(IsUnknownElementHandler(FindElementHandler(s.state(), 0xF02))) << state;
    }
    s.state().state = 2;
    // 0x401 is a known element that state 2 does not admit, and 0x777 is known nowhere. Both
    // lookups end at the same unknown handler, so that handler does not tell the two apart.
    EXPECT_TRUE(IsUnknownElementHandler(FindElementHandler(s.state(), 0x401)));
    EXPECT_TRUE(IsUnknownElementHandler(FindElementHandler(s.state(), 0x777)));
}

TEST(ElementStream, SupportedElementsAndEscapes) {
    const struct {
        WORD code;
        SHORT id;
        int answer;
    } cases[] = {{0x40A, -1, 2}, {0x40A, -6, 2}, {0x40A, -7, 0}, {0x40A, 0, 0}, {0x601, -50, 2}, {0x601, -32756, 2},
                 {0x601, -4, 0}, {0x57F, 0, 0}, {0x401, 0, 2}, {0x777, 0, 0}, {0x0FF, 0, 2}};
    // The id decides the answer for 0x40A and 0x601: 0x40A is supported with -1 and -6 but not
    // with -7 or 0. The hex flag stays on for the id as well, so a failing -7 prints as fff9.
    for (const auto& c : cases) EXPECT_EQ(IsElementSupported(c.code, c.id), c.answer) << std::hex << c.code << " " << c.id;
    // The query escape answers through the reply buffer.
    RecordedStream s;
    s.OpenBody();
    // Id 0 is the query. The code and id asked about follow at data bytes 8 and 10, and the first
    // reply byte carries the same 2 that IsElementSupported gives for ids in that range.
    s.Feed(Element(0x601).I16(0).I16(0).I16(0).Zeros(2).I16(0x40A).I16(-4));
    const std::vector<BYTE> reply = s.Reply();
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[0], 2);
}

TEST(ElementStream, ErrorListKeepsTenAndPopsNewestFirst) {
    RecordedStream s;
    ElementState& st = s.state();
    for (WORD code = 1; code <= 11; ++code) {
        // ReportElementError takes the element from the state, so it has to be set before each
        // report.
        st.element = 0x400 + code;
        ReportElementError(st, code);
    }
    EXPECT_EQ(st.errorCount, 10);
    EXPECT_EQ(st.errorOverflow, 1);
    // Eleven errors go into ten places. The newest takes the last place, so code 10 is the one
    // lost, while firstError keeps code 1 apart from the list.
    EXPECT_EQ(st.errors[9].code, 11);
    EXPECT_EQ(st.firstError.code, 1);
    s.Feed(Element(0xF01));
    // Reply words are low byte first: 10 listed errors, then element 0x0401 of the first error,
    // then two words of 1 that agree with firstError.code and errorOverflow.
    EXPECT_EQ(s.Reply(), (std::vector<BYTE>{10, 0, 0x01, 0x04, 1, 0, 1, 0}));
    // Empties the list; otherwise the count of 2 below would start from ten old entries.
    s.Feed(Element(0xF03));
    // The same error twice in a row is listed once.
    st.element = 0x401;
    ReportElementError(st, 303);
    ReportElementError(st, 303);
    st.element = 0x407;
    ReportElementError(st, 300);
    EXPECT_EQ(st.errorCount, 2);
    // Asks for three errors where two are listed. The reply starts with the number really
    // returned, 2, followed by element and code pairs: 0x0407 with 300 (0x012C), then 0x0401 with
    // 303 (0x012F).
    s.Feed(Element(0xF02).I16(3));
    const std::vector<BYTE> reply = s.Reply();
    const std::vector<BYTE> expected{2, 0, 0x07, 0x04, 0x2C, 0x01, 0x01, 0x04, 0x2F, 0x01};
    EXPECT_EQ(reply, expected);
    // A handler's error ends the element with it.
    s.OpenBody();
    s.drawing.failDrawing = kFlowShapeCreation;
    // The drawing's own result is not passed on: kFlowShapeCreation from the recorder comes back
    // as kElementDrawingFailed.
    EXPECT_EQ(s.Feed(Element(0x401).Xy(0, 0).Xy(10, 10)), kElementDrawingFailed);
}

TEST(ElementStream, ShortOrBadFieldsGiveTheirOwnErrors) {
    RecordedStream s;
    s.OpenBody();
    // The cases share one stream, so a refused record must not stop the ones after it. Name
    // lengths are checked against the bytes present: 40 is stated where two characters follow. A
    // colour start must lie in 0 to 255, and 256 is refused even though a full colour comes with
    // it.
    const struct {
        Element e;
        int error;
    } cases[] = {
        {Element(0x303), kElementShortData},
        {Element(0x522).I16(256).U8(1).U8(2).U8(3), kElementBadColourStart},
        {Element(0x522).I16(-1), kElementBadColourStart},
        {Element(0x404).Xy(0, 0).I16(1).I16(40).Text("AB"), kElementBadNameLength},
        {Element(0x601).I16(0).I16(0).I16(-50).Zeros(2).I16(1).I16(30).Text("x"), kElementBadNameLength},
        {Element(0x409).Xy(0, 0).Xy(10, 10).Xy(0, 10).I16(2).I16(2).I16(-8).I32(0x1000), kElementPointerCells},
        {Element(0x409).Xy(0, 0).Xy(10, 10).Xy(0, 10).I16(3).I16(2).I16(8).Zeros(2).Zeros(7), kElementShortData},
        {Element(0x40A).I16(-4).I16(5).Xy(0, 0), kElementShortData},
        {Element(0x512).I16(1), kElementShortData},
    };
    // The message rebuilds the element code from the record's first two bytes: 0x22 + 256 * 0x05
    // gives 0x522.
    for (const auto& c : cases) EXPECT_EQ(s.Feed(c.e), c.error) << std::hex << c.e.Bytes()[0] + 256 * c.e.Bytes()[1];
    // A record cut short of its stated length is read only as far as it goes.
    std::vector<BYTE> cut = Element(0x401).Xy(0, 0).Xy(10, 10).Xy(20, 0).Bytes();
    // The header still states 12 data bytes but 9 remain. That is two whole points and one byte of
    // the third, so the polyline is drawn with two points.
    cut.resize(cut.size() - 3);
    s.drawing.calls.clear();
    HandleElement(s.state(), cut.data(), cut.size());
    EXPECT_TRUE(Logged(s.drawing, "Polyline (0,0) (10,10)")) << s.drawing.Joined();
}

TEST(ElementStream, DescriptorsMapThePicture) {
    RecordedStream s;
    s.Feed(Element(0x001));
    s.Feed(Element(0x003).I16(0));
    s.Feed(Element(0x206).Xy(0, 0).Xy(32767, 32767));
    s.Feed(Element(0x208));
    // The larger side spans 5 inches and the result is cut to a whole number: 32767 / 5 = 6553.4
    // becomes 6553.
    EXPECT_EQ(s.drawing.units, 6553);
    // The source rectangle is given as left, top, right, bottom. The larger y is the top, because
    // y grows upwards in the picture.
    EXPECT_TRUE(Logged(s.drawing, "Map (0,32767) (32767,0)"));
    s.Feed(Element(0x803));
    EXPECT_EQ(s.Reply().size(), 12u);
    // Metric scale 1: millimetres per unit; 0.254 gives 100 units per inch.
    s.Feed(Element(0x20C).I16(1).Zeros(6).F64(0.254));
    // 25.4 mm per inch / 0.254 mm per unit = 100. The scale record changes the units at once, with
    // no further 0x208.
    EXPECT_EQ(s.drawing.units, 100);
    // Mode 3, like mode 0, only clears the factor: the larger side spans 5 inches again.
    s.Feed(Element(0x20C).I16(3).Zeros(6).F64(0.254));
    EXPECT_EQ(s.state().metricScale, 0);
    s.Feed(Element(0x206).Xy(0, 0).Xy(1000, 500));
    s.Feed(Element(0x208));
    // With the factor cleared, 1000 / 5 gives 200 units per inch.
    EXPECT_EQ(s.drawing.units, 200);
    // A factor of 0 takes the resolution from the mapping's units per inch.
    s.Feed(Element(0x20C).I16(1).Zeros(6).F64(0));
    // The units are still 200 from the mapping above, so the factor becomes 25.4 / 200 = 0.127 mm
    // per unit.
    EXPECT_DOUBLE_EQ(s.state().metricScale, 25.4 / 200);
}

TEST(ElementStream, ColourTablesDefinedAndWorking) {
    RecordedStream s;
    s.OpenBody();
    ElementState& st = s.state();
    Element ten(0x522);
    // Ten colours starting at 250 would run to 259. Entries 250 to 255 take the first six, the
    // last of them with value 5, and the other four are dropped without an error.
    ten.I16(250);
    for (int i = 0; i < 10; ++i) ten.U8(i).U8(i).U8(i);
    s.Feed(ten);
    EXPECT_EQ(st.workingCount, 256);
    // The defined table is flat, three bytes an entry, so this is the first byte of entry 255.
    EXPECT_EQ(st.defined[3 * 255], 5);
    // A table of 16, then entry 3 again: the defined table changes, the working one keeps its colour.
    RecordedStream t;
    t.OpenBody();
    Element sixteen(0x522);
    sixteen.I16(0);
    for (int i = 0; i < 16; ++i) sixteen.U8(10).U8(20).U8(30);
    t.Feed(sixteen);
    t.Feed(Element(0x522).I16(3).U8(200).U8(201).U8(202));
    // Colours are packed with red in the low byte: 10, 20, 30 are 0x0A, 0x14, 0x1E and read as
    // 0x1E140A.
    EXPECT_EQ(WorkingColour(t.state(), 3), 0x1E140Au);
    EXPECT_EQ(DefinedColour(t.state(), 3), 0xCAC9C8u);
    // The background colour is working entry 0, drawn under the body.
    RecordedStream b;
    b.Feed(Element(0x001));
    b.Feed(Element(0x003).I16(0));
    b.Feed(Element(0x207).U8(255).U8(0).U8(0));
    b.Feed(Element(0x208));
    b.drawing.calls.clear();
    b.Feed(Element(0x004));
    EXPECT_TRUE(Logged(b.drawing, "FillPattern=1"));
    // Pure red prints as #0000FF because the recorder writes the packed value, whose low byte is
    // red.
    EXPECT_TRUE(Logged(b.drawing, "FillForegnd=#0000FF")) << b.drawing.Joined();
    EXPECT_EQ(b.state().fill.interior, 0);  // reset after the body's rectangle
}

TEST(ElementStream, FontListFamiliesAndNames) {
    RecordedStream s;
    // The fonts must be in place before the metafile opens, since the stream copies its list from
    // the drawing. The high half of the last value gives the family: 0x22 becomes 5, 0x12 becomes
    // 4 and 0x31 becomes 1.
    s.drawing.fonts = {{"Arial", 3, 0, 0x22}, {"Times New Roman", 4, 0, 0x12}, {"Courier", 5, 0, 0x31}};
    s.Feed(Element(0x001));
    // Names follow each other without padding here: after the five letters of TIMES the next
    // length sits at an odd offset. The character set list below does pad, hence its extra zero
    // after "abc".
    s.Feed(Element(0x10D).I16(5).Text("TIMES").I16(14).Text("[Arial] SWISS:"));
    ElementState& st = s.state();
    ASSERT_EQ(st.drawingFonts.size(), 3u);
    EXPECT_EQ(st.drawingFonts[0].family, 5);
    EXPECT_EQ(st.drawingFonts[1].family, 4);
    EXPECT_EQ(st.drawingFonts[2].family, 1);
    ASSERT_EQ(st.elementFonts.size(), 2u);
    // The match is an index into the drawing's fonts, not a font id: 1 is Times New Roman, whose
    // id is 4.
    EXPECT_EQ(MatchElementFont(st.elementFonts[0], st.drawingFonts, 0), 1);
    EXPECT_EQ(st.elementFonts[1].face, "Arial");
    EXPECT_EQ(st.elementFonts[1].family, 5);
    EXPECT_EQ(s.Feed(Element(0x10D).I16(9).Text("AB")), kElementBadNameLength);
    // Character sets: each entry and its name length at even offsets.
    s.Feed(Element(0x10E).I16(0).I16(12).Text("windows-ansi").I16(7).I16(3).Text("abc").U8(0).I16(1).I16(0));
    ASSERT_EQ(st.charSets.size(), 3u);
    EXPECT_EQ(CharSetCode(st, 1), 0);
    EXPECT_EQ(CharSetCode(st, 2), -1);
    EXPECT_EQ(st.charSets[2].type, 1);
    s.Feed(Element(0x002));
    EXPECT_TRUE(st.drawingFonts.empty());
}

TEST(ElementFonts, NamesGiveClassesAndFaces) {
    const struct {
        const char* name;
        SHORT family, weight, width, posture;
        const char* face;
    } cases[] = {
        {"Times New Roman BOLD", 0, 7, 5, 1, "Times New Roman"},
        {"HERSHEY:", 9, 5, 5, 1, "SIMPLEX_ROMAN"},
        {"[Arial] SWISS:", 5, 5, 5, 1, "Arial"},
        {"  Helvetica  ITALIC CONDENSED ", 0, 5, 3, 2, "Helvetica"},
        {"BLACK: Gothic", 3, 5, 5, 1, "Gothic"},
    };
    // Style words leave the face and set their own field: BOLD gives weight 7, CONDENSED width 3,
    // ITALIC posture 2. A class word ending in a colon sets the family, brackets hold the face,
    // and HERSHEY: with no face gets SIMPLEX_ROMAN.
    for (const auto& c : cases) {
        const ElementFontEntry f = ParseElementFontName(c.name);
        EXPECT_EQ(f.family, c.family) << c.name;
        EXPECT_EQ(f.weight, c.weight) << c.name;
        EXPECT_EQ(f.width, c.width) << c.name;
        EXPECT_EQ(f.posture, c.posture) << c.name;
        EXPECT_EQ(f.face, c.face) << c.name;
    }
    // Scores: character set, then family, then the name.
    const std::vector<DrawingFontEntry> fonts{{4, 5, 5, 1, 0, "Courier", 1}, {4, 5, 5, 1, 0, "Times New Roman", 2},
                                              {4, 5, 5, 1, 2, "Times", 3}};
    ElementFontEntry times = ParseElementFontName("TIMES");
    // The character set outweighs the name: for set 0 "Times New Roman" wins although "Times"
    // matches exactly, because that entry has set 2.
    EXPECT_EQ(MatchElementFont(times, fonts, 0), 1);
    EXPECT_EQ(MatchElementFont(times, fonts, 2), 2);
    EXPECT_EQ(MatchElementFont(ParseElementFontName("Crr"), fonts, 0), 0);  // vowels stripped
    // An empty list also answers 0, so the index can be used only after checking that the list has
    // entries.
    EXPECT_EQ(MatchElementFont(times, {}, 0), 0);
}

TEST(ElementAttributes, ClampsDefaultsAndIgnoredValues) {
    RecordedStream s;
    s.OpenBody();
    ElementState& st = s.state();
    const struct {
        Element e;
        std::function<double(const ElementState&)> read;
        double expected;
    } cases[] = {
        {Element(0x502).I16(9), [](const ElementState& x) { return x.line.type; }, 1},
        {Element(0x502).I16(-3), [](const ElementState& x) { return LinePatternOf(x.line.type); }, 10},
        {Element(0x503).I16(-2), [](const ElementState& x) { return x.line.width; }, 0},
        {Element(0x518).I16(0), [](const ElementState& x) { return HatchPatternOf(x.fill.hatch); }, 19},
        {Element(0x518).I16(7), [](const ElementState& x) { return x.fill.hatch; }, 1},
        {Element(0x518).I16(-37), [](const ElementState& x) { return HatchPatternOf(x.fill.hatch); }, 8},
        {Element(0x50F).I16(-5), [](const ElementState& x) { return x.text.height; }, 1.0},
        {Element(0x510).Xy(0, 0).Xy(1, 0), [](const ElementState& x) { return x.text.upY; }, 1000},
        {Element(0x506).I16(-24), [](const ElementState& x) { return x.marker.type; }, 3},
        {Element(0x51E).I16(5), [](const ElementState& x) { return x.edge.visible; }, 1},
    };
    // One stream serves all cases, so attributes pile up and each reader looks at just the field
    // its record touches. The readers return double so that whole and real fields fit one table.
    for (const auto& c : cases) {
        s.Feed(c.e);
        EXPECT_EQ(c.read(st), c.expected) << std::hex << c.e.Bytes()[0];
    }
    const struct {
        double w;
        SHORT code;
    } sizes[] = {{14, 0}, {15, 1}, {20, 2}, {29, 3}, {35, 4}, {77, 5}, {78, 6}};
    // The widths sit on both sides of steps: 14 and 15 differ, as do 77 and 78.
    for (const auto& c : sizes) EXPECT_EQ(ArrowSizeCode(c.w), c.code) << c.w;
}

// Line ends set by the escapes: kind at byte 24, width and length factors at 32 and 40.
Element LineEnd(SHORT id, int ends, int kind, double width) {
    // The byte positions count from the start of the record with its 8 header bytes: the kind is
    // at data byte 16, hence 24. The zero runs keep the later fields at their places.
    return Element(0x601).I16(0).I16(0).I16(id).Zeros(2).I16(ends).I16(0).Zeros(4).I16(kind).Zeros(6).F64(width).F64(1.0);
}

TEST(ElementAttributes, LinesTakeEndsUnlessClosed) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Element(0x503).I16(0));
    s.Feed(LineEnd(-41, 2, -2, 1.0));  // out of range: ignored
    s.Feed(LineEnd(-41, 4, 12, 20.0));
    s.Feed(Element(0x401).Xy(0, 0).Xy(100, 0));
    const std::string open = s.drawing.Joined();
    EXPECT_NE(open.find("LineCap=0\n"), std::string::npos);
    EXPECT_EQ(open.find("BeginArrow"), std::string::npos);
    // Only the end has an arrow, as the one accepted record named end 4. Width 20 gives ArrowSize
    // 2, in step with ArrowSizeCode.
    EXPECT_NE(open.find("EndArrow=20\n"), std::string::npos);
    EXPECT_NE(open.find("ArrowSize=2\n"), std::string::npos);
    EXPECT_NE(open.find("LineWeight=1\n"), std::string::npos);
    EXPECT_NE(open.find("FillPattern=0\n"), std::string::npos);
    s.drawing.calls.clear();
    // The last point repeats the first, which makes the line closed. The ends are still set in the
    // state, but neither arrows nor a cap are written.
    s.Feed(Element(0x401).Xy(0, 0).Xy(100, 0).Xy(50, 50).Xy(0, 0));
    EXPECT_EQ(s.drawing.Joined().find("Arrow"), std::string::npos);
    EXPECT_EQ(s.drawing.Joined().find("LineCap"), std::string::npos);
    // Kinds set out of range are clamped when written.
    s.state().begin.arrowKind = -2;
    s.state().end.arrowKind = 20;
    s.drawing.calls.clear();
    s.Feed(Element(0x401).Xy(0, 0).Xy(100, 0));
    EXPECT_NE(s.drawing.Joined().find("BeginArrow=8\nEndArrow=22\n"), std::string::npos) << s.drawing.Joined();
    s.state().begin.arrowKind = s.state().end.arrowKind = 0;
    // A hollow polygon with an invisible edge is outlined in the fill colour, weight 1.
    s.Feed(Element(0x522).I16(0).U8(0).U8(0).U8(0).U8(0).U8(255).U8(0));
    s.drawing.calls.clear();
    s.Feed(Element(0x407).Xy(0, 0).Xy(100, 0).Xy(50, 50));
    const std::string polygon = s.drawing.Joined();
    EXPECT_NE(polygon.find("FillPattern=0\nLinePattern=1\nLineWeight=1\nLineColor=#00FF00\n"), std::string::npos)
        << polygon;
}

TEST(ElementEscapes, LayersOfThePage) {
    RecordedStream s;
    s.OpenBody();
    auto layer = [](SHORT id, int a, int b, const std::string& name = "") {
        return Element(0x601).I16(0).I16(0).I16(id).Zeros(2).I16(a).I16(b).Text(name);
    };
    s.Feed(layer(-50, 3, 0));
    // The map grows to ten beyond the layer number: 3 gives 13 and 25 gives 35, so the later 40
    // lies outside it.
    EXPECT_EQ(s.state().layerMap.size(), 13u);
    s.Feed(layer(-50, 25, 4, "Pipe"));
    EXPECT_EQ(s.state().layerMap.size(), 35u);
    s.Feed(layer(-52, 25, 0));  // on the stack: its record's flag
    s.Feed(layer(-52, 40, 1));  // beyond the map: ignored
    s.Feed(layer(-51, 0, 0));
    s.Feed(layer(-52, 3, 0));
    s.Feed(layer(-51, 0, 0));
    const std::vector<std::string> expected{"AddLayer \"Layer 3\" row 0", "Layer 0,6=1", "AddLayer \"Pipe\" row 1",
                                            "Layer 1,6=1", "Layer 1,6=0", "Layer 1,4=0", "Layer 0,6=0", "Layer 0,4=0"};
    // Column 6 is set to 1 when a layer is entered. The -52 records cause no call of their own;
    // the flag they store is written to column 4 when -51 leaves the layer, after column 6 goes
    // back to 0.
    EXPECT_EQ(s.drawing.calls, expected);
}

TEST(ElementStream, SegmentsGroupAndTheEndClosesTheMetafile) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Element(0x006));
    s.Feed(Element(0x401).Xy(0, 0).Xy(10, 0));
    s.Feed(Element(0x006));
    s.Feed(Element(0x401).Xy(0, 0).Xy(10, 10));
    s.Feed(Element(0x401).Xy(0, 0).Xy(0, 10));
    s.Feed(Element(0x007));
    s.Feed(Element(0x007));
    EXPECT_EQ(s.drawing.Count("Group 2"), 1u);
    // Segments nest: the inner one closes first with its two lines, and the outer one then counts
    // its own line plus those two.
    EXPECT_EQ(s.drawing.Count("Group 3"), 1u);
    // A stream that ends inside the body closes its drawing first.
    EndElementStream(s.state());
    EXPECT_EQ(s.drawing.calls.back(), "CloseDocument");
    EXPECT_EQ(s.state().state, kElementsAtRest);
}

TEST(ElementStream, ProgressRangesAndCancel) {
    struct Progress : ElementProgress {
        std::vector<std::string> reports;
        int answer = 0;
        void SetStep(const char*) override {}
        int Report(int p, int low, int high) override {
            reports.push_back(std::to_string(p) + " of " + std::to_string(low) + "-" + std::to_string(high));
            return answer;
        }
    } progress;
    RecordingDrawing drawing;
    // Created by hand because RecordedStream passes no progress object.
    ASSERT_EQ(CreateElementState(&drawing, &progress), 0);
    EXPECT_EQ(FilterProgress(0, 0, 10, 0), 0);
    // A second argument of -1 reports nothing and moves the low bound to 40. The later -3 turns
    // the range into 0 to 40, as the next report shows.
    FilterProgress(0, -1, 40, 7);
    FilterProgress(0, 0, 50, 0);
    FilterProgress(0, -3, 0, 0);
    progress.answer = 265;
    // The answer of Report comes back unchanged, which lets a non-zero value such as 265 reach the
    // caller as a cancel.
    EXPECT_EQ(FilterProgress(0, 0, 50, 0), 265);
    EXPECT_EQ(FilterProgress(1, 0, 0, 0), 0);
    EXPECT_EQ(FilterProgress(3, 0, 0, 0), 1);
    const std::vector<std::string> expected{"10 of 0-100", "50 of 40-100", "50 of 0-40"};
    EXPECT_EQ(progress.reports, expected);
    FreeElementState();
    EXPECT_EQ(ActiveElementState(), nullptr);
}

}  // namespace
}  // namespace element_test
