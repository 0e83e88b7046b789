// The text block tool in the started program (headless), chosen by its
// command and driven by the mouse: a side handle of the selected box's text
// block drags its size and keeps the opposite side where it was; a drag from
// the block's outline moves it; a corner handle turns it about its pin. Each
// drag is one Modify Text Block that one undo takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/tests/started_drawing.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/coordinates.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action.h"
#include "textedit/drawing_tools.h"
#include "textedit/text_edit_window.h"

namespace {

using started_drawing::Pump;

constexpr WORD kTransformRow = 1, kTextTransformRow = 12;
constexpr int kPinX = 0, kPinY = 1, kWidth = 2, kHeight = 3, kAngle = 6;

struct Frame {
    double pinX, pinY, width, height, locPinX, locPinY, angle;
};

class TextBlockToolE2E : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        view->toolOptions = 0;  // a click selects without opening the text
        Pump();
        const std::vector<WORD> boxes = ShapesOfKind(5);
        ASSERT_GE(boxes.size(), 1u);
        box = boxes[0];
        const ToolRecord tool{sizeof(ToolRecord), 97, {}};
        ASSERT_EQ(RunCommand(window, kCmdTextBlockTool, const_cast<ToolRecord*>(&tool)), 0);
        Pump();
        ASSERT_EQ(view->toolMode, kToolBitTextBlock);
        const Frame s = Row(kTransformRow);
        ASSERT_NEAR(s.angle, 0, 1e-12) << "the sample's first box stands upright";
        Click(PagePoint{s.pinX, s.pinY});
        ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, box);
        start = Text();
    }
    // A row of the box read with inheritance: the transform (1) or the text transform (12).
    Frame Row(WORD row) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        BYTE cells[128] = {};
        EXPECT_EQ(SeekSheet(&c, box), 0);
        const ErrorCode e = GetRowWithInheritance(&c, kSectionSingleRows, row, cells, sizeof cells, nullptr, nullptr);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        double v[7] = {};
        for (int i = 0; i < 7; ++i) std::memcpy(&v[i], cells + 9 * i + 1, 8);
        if (e) return Frame{-1, -1, -1, -1, -1, -1, -1};
        return Frame{v[kPinX], v[kPinY], v[kWidth], v[kHeight], v[4], v[5], v[kAngle]};
    }
    // The text block in the shape's frame: its own row, or the shape's box.
    Frame Text() {
        Frame t = Row(kTextTransformRow);
        if (t.width >= 0) return t;
        const Frame s = Row(kTransformRow);
        return Frame{s.width / 2, s.height / 2, s.width, s.height, s.width / 2, s.height / 2, 0};
    }
    // A point of the text block's frame on the page (the box stands upright).
    PagePoint OnPage(const Frame& t, double x, double y) {
        const Frame s = Row(kTransformRow);
        const double c = std::cos(t.angle), n = std::sin(t.angle);
        const double lx = t.pinX + c * (x - t.locPinX) - n * (y - t.locPinY);
        const double ly = t.pinY + n * (x - t.locPinX) + c * (y - t.locPinY);
        return PagePoint{s.pinX - s.locPinX + lx, s.pinY - s.locPinY + ly};
    }
    void Click(PagePoint at) {
        const POINT a = Screen(at);
        InjectMouseMove(a.x, a.y);
        Pump();
        InjectMouseButton(MouseButton::Left, true, a.x, a.y);
        InjectMouseButton(MouseButton::Left, false, a.x, a.y);
        Pump();
    }
    void ExpectUndoneToStart() {
        ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
        Pump();
        const Frame t = Text();
        EXPECT_NEAR(t.width, start.width, 1e-9);
        EXPECT_NEAR(t.height, start.height, 1e-9);
        EXPECT_NEAR(t.pinX, start.pinX, 1e-9);
        EXPECT_NEAR(t.pinY, start.pinY, 1e-9);
        EXPECT_NEAR(t.angle, start.angle, 1e-9);
    }
    double Pixel() { return 1.5 / rsvd_appcb.ScreenLogPixelsX / view->achievedZoomX; }

    WORD box = 0;
    Frame start{};
};

TEST_F(TextBlockToolE2E, ASideHandleDragsTheWidthAndKeepsTheOppositeSide) {
    const struct {
        const char* name;
        double handleX, handleY;  // in the text block's frame, as fractions
        double dx, dy;            // page inches
        double width, height;     // expected growth
        double pinX, pinY;        // expected pin shift
    } rows[] = {
        {"right side outwards", 1, 0.5, 0.5, 0, 0.5, 0, 0.25, 0},
        {"left side inwards", 0, 0.5, 0.25, 0, -0.25, 0, 0.125, 0},
        {"top side upwards", 0.5, 1, 0, 0.25, 0, 0.25, 0, 0.125},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The undo of the row before cleared the selection: the box selected again.
        const Frame shape = Row(kTransformRow);
        if (SelectionHeaderOf(view->selectionRef)->primary != box) Click(PagePoint{shape.pinX, shape.pinY});
        ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, box);
        const PagePoint from = OnPage(start, r.handleX * start.width, r.handleY * start.height);
        Drag(from, PagePoint{from.x + r.dx, from.y + r.dy});
        const Frame t = Text();
        EXPECT_NEAR(t.width, start.width + r.width, 2 * Pixel());
        EXPECT_NEAR(t.height, start.height + r.height, 2 * Pixel());
        EXPECT_NEAR(t.pinX, start.pinX + r.pinX, 2 * Pixel());
        EXPECT_NEAR(t.pinY, start.pinY + r.pinY, 2 * Pixel());
        // The shape itself stays.
        const Frame s = Row(kTransformRow);
        EXPECT_GT(s.width, 0);
        ExpectUndoneToStart();
    }
}

TEST_F(TextBlockToolE2E, ADragFromTheBlocksOutlineMovesItAndOneUndoTakesItBack) {
    // On the block's outline, away from its handles.
    const PagePoint from = OnPage(start, 0.25 * start.width, 0);
    Drag(from, PagePoint{from.x + 0.5, from.y - 0.25});
    const Frame t = Text();
    EXPECT_NEAR(t.pinX, start.pinX + 0.5, 2 * Pixel());
    EXPECT_NEAR(t.pinY, start.pinY - 0.25, 2 * Pixel());
    EXPECT_NEAR(t.width, start.width, 1e-9);
    ExpectUndoneToStart();
}

TEST_F(TextBlockToolE2E, ACornerTurnsTheBlockAboutItsPin) {
    const PagePoint pin = OnPage(start, start.locPinX, start.locPinY);
    const PagePoint corner = OnPage(start, start.width, start.height);
    const PagePoint turned{pin.x - (corner.y - pin.y), pin.y + (corner.x - pin.x)};
    Drag(corner, turned);
    EXPECT_NEAR(Text().angle, start.angle + 1.5707963267949, 0.03);
    ExpectUndoneToStart();
}

// Over its text the text block tool moves the block, where the text tool
// would edit the text.
TEST_F(TextBlockToolE2E, OverTheTextTheBlockMoves) {
    for (char ch : std::string("WWWW")) {
        SendMessageA(view->textEditWindow ? view->textEditWindow : window, WM_CHAR, static_cast<BYTE>(ch), 0);
        Pump();
    }
    ASSERT_NE(view->textEditWindow, 0u) << "typing opened the text";
    EndTextEdit(view->textEditWindow, false, 0);
    Pump();
    ASSERT_EQ(view->textEditWindow, 0u);
    const PagePoint middle = OnPage(start, start.width / 2, start.height / 2);
    const POINT at = Screen(middle);
    InjectMouseMove(at.x, at.y);
    Pump();
    EXPECT_EQ(view->hitKind, 110);
    Drag(middle, PagePoint{middle.x - 0.5, middle.y + 0.5});
    EXPECT_EQ(view->textEditWindow, 0u) << "no text was opened";
    const Frame t = Text();
    EXPECT_NEAR(t.pinX, start.pinX - 0.5, 2 * Pixel());
    EXPECT_NEAR(t.pinY, start.pinY + 0.5, 2 * Pixel());
    ExpectUndoneToStart();
}

}  // namespace
