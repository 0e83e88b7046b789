// Text elements over a recording drawing: runs, baselines, fonts, sizes.
#include <gtest/gtest.h>

#include "addons/flowconv/elements/element_state.h"
#include "addons/flowconv/elements/tests/recording_drawing.h"

namespace element_test {
namespace {

// Sends text records through the stream and checks the baseline, character ranges and font cells
// that come out. Text opens a text and Append continues it; nothing is drawn until a piece arrives
// with its final flag set, and then each piece becomes a run of the same shape. Alignment, colour
// and font records must come before the piece they are to affect. Lines cuts the recorded calls
// down to geometry and ranges.
Element Text(int x, int y, bool final, const std::string& t) {
    return Element(0x404).Xy(x, y).I16(final ? 1 : 0).I16(static_cast<int>(t.size())).Text(t);
}
Element Append(bool final, const std::string& t) {
    return Element(0x406).I16(final ? 1 : 0).I16(static_cast<int>(t.size())).Text(t);
}
Element Alignment(int horizontal, int vertical) {
    return Element(0x512).I16(horizontal).I16(vertical).Zeros(4).F64(0).F64(0);
}

std::string Lines(const RecordingDrawing& d) {
    std::string out;
    // The space at the end of each prefix matters: "Line " leaves out LineWeight, and "End "
    // leaves out EndFigure and EndArrow.
    for (const std::string& c : d.calls)
        if (c.rfind("Line ", 0) == 0 || c.rfind("Text ", 0) == 0 || c.rfind("Begin ", 0) == 0 || c.rfind("End ", 0) == 0)
            out += c + "\n";
    return out;
}

TEST(ElementText, RunsMakeOneShape) {
    RecordedStream s;
    s.OpenBody();
    s.Feed(Alignment(1, 1));
    s.Feed(Text(100, 500, true, "AB"));
    // An empty range is set at the insertion point, the text is put in, and the end then moves
    // past it, here to 2. A second run starts where the first ended, so "CD" covers 2 to 4.
    EXPECT_EQ(Lines(s.drawing), "Line (100,500) (1000,500)\nBegin 0\nEnd 0\nText \"AB\"\nEnd 2\n");
    EXPECT_EQ(s.drawing.Count("LinePattern=0"), 1u);
    EXPECT_EQ(s.drawing.Count("TextBkgnd=256"), 1u);  // transparent by default
    s.drawing.calls.clear();
    // Turns transparency off, so each run gets a background colour of its own.
    s.Feed(Element(0x304).I16(0));
    s.Feed(Text(100, 500, false, "AB"));
    EXPECT_TRUE(s.drawing.calls.empty());
    EXPECT_EQ(s.state().state, kElementsPictureBody | kElementsTextWaiting);
    s.Feed(Element(0x50E).I16(3));
    s.Feed(Append(true, "CD"));
    EXPECT_EQ(s.state().state, kElementsPictureBody);
    EXPECT_EQ(Lines(s.drawing),
              "Line (100,500) (1000,500)\nBegin 0\nEnd 0\nText \"AB\"\nEnd 2\nBegin 2\nEnd 2\nText \"CD\"\nEnd 4\n");
    EXPECT_EQ(s.drawing.Count("TextBkgnd=#000000"), 2u);  // the auxiliary colour
}

TEST(ElementText, BaselinesReachTheFrame) {
    const struct {
        Element before;
        int horizontal, x, y;
        const char* line;
    } cases[] = {
        {Element(0x511).I16(0), 1, 100, 500, "Line (100,500) (1000,500)"},
        {Element(0x511).I16(0), 2, 300, 500, "Line (0,500) (600,500)"},
        {Element(0x511).I16(0), 3, 300, 500, "Line (0,500) (300,500)"},
        {Element(0x511).I16(2), 0, 100, 500, "Line (100,500) (100,1000)"},  // path up: 1.57 radians
    };
    // Baselines stop at the edge of the 1000 unit picture. Centred at 300, the nearer edge is 300
    // away, so the line runs from 0 to 600 to keep the point in the middle.
    for (const auto& c : cases) {
        RecordedStream s;
        s.OpenBody();
        s.Feed(c.before);
        s.Feed(Alignment(c.horizontal, 1));
        s.Feed(Text(c.x, c.y, true, "T"));
        EXPECT_EQ(s.drawing.Count(c.line), 1u) << c.line << "\n" << s.drawing.Joined();
    }
}

TEST(ElementText, FontsSizesAndPositions) {
    RecordedStream s;
    s.drawing.fonts = {{"Arial", 3, 0, 0x22}, {"Times New Roman", 4, 0, 0x12}};
    s.Feed(Element(0x001));
    s.Feed(Element(0x10D).I16(10).Text("TIMES BOLD"));
    s.Feed(Element(0x003).I16(0));
    s.Feed(Element(0x206).Xy(0, 0).Xy(1000, 1000));
    s.Feed(Element(0x208));
    s.Feed(Element(0x004));
    s.Feed(Element(0x50F).I16(40));
    s.state().text.decoration[3] = 2;
    // A restricted text: 1.5 times the box height where that is smaller.
    s.Feed(Element(0x405).I16(20).I16(10).Xy(50, 50).I16(1).I16(2).Text("XY"));
    EXPECT_EQ(s.drawing.Count("CharFont=4"), 1u) << s.drawing.Joined();
    EXPECT_EQ(s.drawing.Count("CharStyle=1"), 1u);
    // The box is 10 high, so 1.5 * 10 = 15 is smaller than 1.5 * 40 = 60 from the character
    // height. The plain text below has no box and gets 60.
    EXPECT_EQ(s.drawing.Count("CharSize=15"), 1u);
    EXPECT_EQ(s.drawing.Count("CharPos=2"), 1u);
    s.Feed(Text(50, 50, true, "Z"));
    EXPECT_EQ(s.drawing.Count("CharSize=60"), 1u);
}

TEST(ElementText, FullBuffersGrowAndFiguresHoldTheText) {
    // The work buffer of 200 bytes cannot hold the three pieces of 100, yet each must come out as
    // a run.
    RecordedStream s(1024, 200);
    s.OpenBody();
    const std::string hundred(100, 'x');
    s.Feed(Text(0, 0, false, hundred));
    s.Feed(Append(false, hundred));
    s.Feed(Append(true, hundred));
    EXPECT_EQ(s.drawing.Count("Text \""), 3u);
    s.drawing.calls.clear();
    // The last piece of a text arrives inside a figure: drawn when the figure ends.
    s.Feed(Text(0, 0, false, "A"));
    s.Feed(Element(0x30C));
    s.Feed(Append(true, "B"));
    s.Feed(Element(0x401).Xy(0, 0).Xy(9, 0));
    // Drawing the text here would mix its shape into the open figure, so it is held back although
    // its final piece has come.
    EXPECT_EQ(s.drawing.Count("Text \""), 0u);
    s.Feed(Element(0x30D));
    ASSERT_EQ(s.drawing.Count("Text \"B\""), 1u);
    size_t end = 0, text = 0;
    for (size_t i = 0; i < s.drawing.calls.size(); ++i) {
        if (s.drawing.calls[i] == "EndFigure") end = i;
        if (s.drawing.calls[i] == "Text \"A\"") text = i;
    }
    EXPECT_LT(end, text);
    EXPECT_TRUE(s.state().runs.empty());
}

}  // namespace
}  // namespace element_test
