/*
 * Drives the box tools and the stamp tool through their drag, hover and click handlers and checks
 * which commands they run and with what operands. A drag is one record that passes through
 * ViewDragEnter, then the show, over and leave messages, and last RectToolEnd, so each stage finds
 * what the stages before it left there. Commands are recorded in g_commands, and the tests copy
 * their operand bytes back into records. The stencil side is played by tables of fakes whose state
 * sits in g_stamp, g_data and g_masterKind; these globals outlive a test and have to be set again
 * before use.
 */
#include "drawwin/tools/shapes/box_tools.h"

#include <cmath>
#include <cstring>

#include "drawwin/glue/master_source.h"
#include "drawwin/tools/shapes/box_shape.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/pointer/resize_drag.h"
#include "drawwin/tools/shapes/stamp_tool.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"

namespace {

using tool_test::ToolTest;

// The box comes back as left, top, right, bottom with y growing upward, so top is not below bottom
// whichever way the pointer went. With Shift the larger offset sets both sides while each axis
// keeps its own sign: (-2, 1) gives a side of 2 that runs left to -2 and up to 2. Without Shift,
// (3, 1) stays 3 wide and 1 high.
TEST(DragBox, ShiftMakesASquareOfTheLargerOffsetOnThePointersSide) {
    const struct {
        double x, y;
        bool shift;
        double left, top, right, bottom;
    } rows[] = {
        {3, 1, true, 0, 3, 3, 0},     {1, -3, true, 0, 0, 3, -3},  {-2, 1, true, -2, 2, 0, 0},
        {3, 1, false, 0, 1, 3, 0},    {-1, -2, false, -1, 0, 0, -2},
    };
    for (const auto& r : rows) {
        double box[4];
        ComputeDragBox(0, 0, r.x, r.y, r.shift, box);
        EXPECT_EQ(box[0], r.left) << r.x << "," << r.y;
        EXPECT_EQ(box[1], r.top) << r.x << "," << r.y;
        EXPECT_EQ(box[2], r.right) << r.x << "," << r.y;
        EXPECT_EQ(box[3], r.bottom) << r.x << "," << r.y;
    }
}

// The stencil windows as the stamp sees them.
struct StampFake {
    int dragged = 0;
    // Empty until FakeBetween is called, so a size of 2 proves the call; a later call replaces the
    // points of an earlier one.
    std::vector<SnapResult> between;
} g_stamp;
ErrorCode FakeDrag(HWND) {
    ++g_stamp.dragged;
    return 0;
}
ErrorCode FakeBetween(HWND, const SnapResult* a, const SnapResult* b) {
    g_stamp.between = {*a, *b};
    return 0;
}
// The corners are relative to the master's origin in the order left, bottom, right, top, so a drop
// has to add the click point to each of them.
ErrorCode FakeCorners(IUnknown*, double c[4]) {
    c[0] = -1, c[1] = -0.5, c[2] = 1, c[3] = 0.5;  // a 2 by 1 master about its origin
    return 0;
}
const StampServices kStamp = {&FakeDrag, &FakeBetween, &FakeCorners};

// The current master's data object as its stencil window hands it out.
struct DataObject final : IUnknown {
    // Starts at one for the object's own reference. Release lowers the count without deleting
    // anything, because g_data is a static object that one test after another uses.
    int refs = 1;
    // The comma expression clears the out pointer before the error is returned, as COM asks of a
    // failed query.
    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
} g_data;
WORD g_masterKind = 1;
ErrorCode GiveData(DWORD, IUnknown** out, DWORD* cookie) {
    // The reference added here belongs to the receiver, who owes one Release; ClickAt checks that
    // the count is back at one.
    g_data.AddRef();
    *out = &g_data;
    *cookie = 0;
    return 0;
}
const MasterDataServices kMasterData = {nullptr, &GiveData, nullptr, nullptr};
ShapeEditingServices MakeMasterSelection() {
    ShapeEditingServices s{};
    // The lambda captures nothing and reads g_masterKind when it is called, so a test can change
    // the kind after the table has been built and registered.
    s.GetCurrentMasterSelection = [] { return CurrentMasterSelection{0x77, g_masterKind}; };
    return s;
}
const ShapeEditingServices kMasterSelection = MakeMasterSelection();

class BoxToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinBoxTools();
        tool_test::RecordCommandRuns<kCmdAddRectangle, sizeof(BoxShapeRecord)>();
        tool_test::RecordCommandRuns<kCmdAddOval, sizeof(BoxShapeRecord)>();
        // With both masks at zero nothing pulls the pointer, so a dragged point can be compared
        // with the page point of its own pixel.
        view->snapFlags = 0;
        view->glueFlags = 0;
        // Drops the count and the points of the test before, so that each test judges only its own
        // calls.
        g_stamp = StampFake{};
        RegisterStampServices(&kStamp);
    }
    void TearDown() override {
        RegisterStampServices(nullptr);
        ToolTest::TearDown();
    }
    // An outline drag from one page point to another, released there.
    void Drag(WORD kind, double x0, double y0, double x1, double y1, WORD keys = 0) {
        // The target starts at the press and moves to the release only for the over message, so
        // even a drag whose two points are equal goes through all the stages.
        RectDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        d.head.source = d.head.target = window;
        // Relies on the order of the drag kinds: those up to kDragSquare make rectangles, and the
        // later ones used here, such as kDragCircle, make ovals.
        d.tail.isRectangle = kind <= kDragSquare;
        const POINT press = Window(x0, y0), release = Window(x1, y1);
        d.head.sourceX = press.x, d.head.sourceY = press.y;
        d.head.targetX = press.x, d.head.targetY = press.y;
        MessageRecord enter{window, kMsgDragEnter, nullptr};
        ASSERT_EQ(ViewDragEnter(nullptr, &enter, &d), 0);
        ASSERT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
        d.head.targetX = release.x, d.head.targetY = release.y, d.head.targetKeys = keys;
        ASSERT_EQ(SendObjectMessage(window, kMsgDragOver, &d), 0);
        ASSERT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
        // Leave has to bring the window back to a single handler node; the end is handled only
        // after that.
        EXPECT_EQ(CountHandlerNodes(window), 1);
        MessageRecord end{window, kMsgOutlineDragEnd, nullptr};
        ASSERT_EQ(RectToolEnd(nullptr, &end, &d), 0);
    }
    BoxShapeRecord Made(size_t i) {
        BoxShapeRecord r;
        // The operand is kept as raw bytes, so it is copied into a record and not read through a
        // cast pointer. at() throws if fewer than i + 1 commands were recorded.
        std::memcpy(&r, tool_test::g_commands.at(i).operand.data(), sizeof r);
        return r;
    }
    // The page point of a window pixel: where a drag really lands.
    PagePoint Landed(double x, double y) {
        // Going to a pixel and back rounds the point to the pixel grid. Expected values are taken
        // from here, since the coordinates passed to Drag may lie between pixels.
        const POINT w = Window(x, y);
        PagePoint p{};
        WindowToPage(view, &w, &p);
        return p;
    }
};

// The first drag runs from top left to bottom right, the second runs back, and the third ends on
// the pixel where it began. Three drags therefore leave two commands.
TEST_F(BoxToolTest, BothDirectionsGiveOneRectangleAndAClickMakesNone) {
    Drag(kDragRectangle, 1, 3, 4, 1);
    Drag(kDragRectangle, 4, 1, 1, 3);
    Drag(kDragRectangle, 2, 2, 2, 2);
    ASSERT_EQ(tool_test::g_commands.size(), 2u);
    EXPECT_EQ(tool_test::g_commands[0].id, kCmdAddRectangle);
    const BoxShapeRecord a = Made(0), b = Made(1);
    // Comparing bytes covers the fields not checked below as well, so nothing in the record may
    // depend on the direction of the drag.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    const PagePoint tl = Landed(1, 3), br = Landed(4, 1);
    // The unary plus makes a temporary copy of the value, so the macro's reference parameters do
    // not bind to a field inside the record.
    EXPECT_EQ(+a.length, sizeof a);
    EXPECT_EQ(+a.corner1.part[0].coordinate, tl.x);
    EXPECT_EQ(+a.corner1.part[1].coordinate, tl.y);
    EXPECT_EQ(+a.corner2.part[0].coordinate, br.x);
    EXPECT_EQ(+a.corner2.part[1].coordinate, br.y);
    EXPECT_EQ(+a.newShapeId, 0xFFFF);
}

TEST_F(BoxToolTest, AShiftDragWithTheEllipseToolAddsACircle) {
    Drag(kDragCircle, 1, 1, 4, 2, kTrackKeyShift);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    EXPECT_EQ(tool_test::g_commands[0].id, kCmdAddOval);
    const BoxShapeRecord r = Made(0);
    // corner1 is the top left and corner2 the bottom right, hence the opposite order of
    // subtraction for the height.
    const double w = r.corner2.part[0].coordinate - r.corner1.part[0].coordinate;
    const double h = r.corner1.part[1].coordinate - r.corner2.part[1].coordinate;
    // The offsets are 3 and 1, so the larger makes the circle about 3 wide; the bound of 2.9
    // leaves room for rounding to pixels.
    EXPECT_GT(w, 2.9);
    EXPECT_DOUBLE_EQ(w, h);
}

TEST_F(BoxToolTest, TheModeFollowsTheToolAndTheCurrentMaster) {
    view->snapFlags = 0x1FF;
    view->glueFlags = 0x1F;
    view->toolMode = kToolBitRectangle;
    RectToolMode m = ChooseRectToolMode(view, kTrackKeyShift);
    EXPECT_EQ(m.kind, kDragSquare);
    // The tool takes away some bits and keeps the others as the view has them: 0x1FF becomes
    // 0x0C7, and the glue mask 0x1F becomes 0x11.
    EXPECT_EQ(m.snapFlags, 0x1FF & ~0x0138);
    EXPECT_EQ(m.glueFlags, 0x1F & ~0x000E);
    EXPECT_TRUE(m.selectedOnly);
    view->toolMode = kToolBitEllipse;
    EXPECT_EQ(ChooseRectToolMode(view, 0).kind, kDragEllipse);
    view->toolMode = kToolBitStamp;
    m = ChooseRectToolMode(view, 0);  // no master is current
    EXPECT_EQ(m.kind, kDragAreaSelect);
    EXPECT_FALSE(m.snap);
}

// RectToolEnd serves this drag too. For the stamp line's message it passes the press and the
// release, in that order, to the stamp service.
TEST_F(BoxToolTest, TheStampLineDropsTheMasterBetweenItsEnds) {
    ResizeDragRecord d{};
    d.head.track.size = sizeof d;
    d.head.kind = kDragStampLine;
    d.head.source = d.head.target = window;
    d.tail.shapeId = 0xFFFF;
    const POINT press = Window(1, 1), release = Window(3, 2);
    d.head.sourceX = press.x, d.head.sourceY = press.y;
    d.head.targetX = press.x, d.head.targetY = press.y;
    MessageRecord enter{window, kMsgDragEnter, nullptr};
    ASSERT_EQ(ViewDragEnter(nullptr, &enter, &d), 0);
    ASSERT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
    d.head.targetX = release.x, d.head.targetY = release.y;
    ASSERT_EQ(SendObjectMessage(window, kMsgDragOver, &d), 0);
    ASSERT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
    MessageRecord end{window, kMsgStampLineEnd, nullptr};
    ASSERT_EQ(RectToolEnd(nullptr, &end, &d), 0);
    ASSERT_EQ(g_stamp.between.size(), 2u);
    const PagePoint a = Landed(1, 1), b = Landed(3, 2);
    EXPECT_NEAR(g_stamp.between[0].part[0].coordinate, a.x, 1e-9);
    EXPECT_NEAR(g_stamp.between[0].part[1].coordinate, a.y, 1e-9);
    EXPECT_NEAR(g_stamp.between[1].part[0].coordinate, b.x, 1e-9);
    EXPECT_NEAR(g_stamp.between[1].part[1].coordinate, b.y, 1e-9);
}

// The pointer is over the middle of an unselected box that covers 1 to 3 by 1 to 2, and the hover
// still offers to draw a rectangle. The same track state is sent again with other keys, so the
// kind must be chosen afresh on each hover; Ctrl together with Shift gives zoom, not a square.
TEST_F(BoxToolTest, HoverDrawsOverShapesThatAreNotSelectedAndSnapsThePointer) {
    Box(1, 1, 1, 2, 1);
    Cache();
    view->toolMode = kToolBitRectangle;
    ASSERT_EQ(InstallTool(view), 0);
    MouseTrackState t{};
    const POINT over = Window(2, 1.5);
    t.x = t.pressX = over.x, t.y = t.pressY = over.y;
    t.window = t.pressWindow = window;
    SendObjectMessage(window, kTrackHover, &t);
    EXPECT_EQ(view->hitKind, kDragRectangle);
    EXPECT_EQ(view->hitPageX, Landed(2, 1.5).x);
    EXPECT_EQ(view->hitPageY, Landed(2, 1.5).y);
    t.keys = kTrackKeyShift;
    SendObjectMessage(window, kTrackHover, &t);
    EXPECT_EQ(view->hitKind, kDragSquare);
    t.keys = kTrackKeyShift | kTrackKeyCtrl;
    SendObjectMessage(window, kTrackHover, &t);
    EXPECT_EQ(view->hitKind, kHitZoom);
}

// Adds a current master and its data object to the box tool fixture. g_masterKind is not reset
// here, so each test sets it before it asks for the mode.
class StampClickTest : public BoxToolTest {
protected:
    void SetUp() override {
        BoxToolTest::SetUp();
        tool_test::RecordCommandRuns<kCmdDropOnPage, sizeof(DropParams)>();
        RegisterShapeEditingServices(&kMasterSelection);
        RegisterMasterDataServices(&kMasterData);
        view->toolMode = kToolBitStamp;
        g_data.refs = 1;
    }
    void TearDown() override {
        RegisterMasterDataServices(nullptr);
        RegisterShapeEditingServices(nullptr);
        BoxToolTest::TearDown();
    }
    DropParams ClickAt(double x, double y) {
        MouseTrackState track{};
        const POINT at = Window(x, y);
        track.x = track.pressX = at.x, track.y = track.pressY = at.y;
        // The click handler finds the kind in the view, where a hover would have left it, so it
        // has to be set before RectToolClick.
        view->hitKind = ChooseRectToolMode(view, 0).kind;
        MessageRecord r{window, 2077, nullptr};
        EXPECT_EQ(RectToolClick(nullptr, &r, &track), 0);
        EXPECT_EQ(g_data.refs, 1);  // the data object is given back
        DropParams p{};
        // Unless exactly one command was recorded the result stays all zero, which is why the
        // callers assert the count before they read the fields.
        if (tool_test::g_commands.size() == 1) std::memcpy(&p, tool_test::g_commands[0].operand.data(), sizeof p);
        return p;
    }
};

// The master's corners are moved by the click point: a click near (3, 2) gives a box from about
// (2, 1.5) to (4, 2.5), with the drop point at its centre.
TEST_F(StampClickTest, ASingleShapeMasterLandsWithItsOwnExtentCentredOnTheClick) {
    g_masterKind = 1;
    EXPECT_EQ(ChooseRectToolMode(view, 0).kind, kDragStampSingle);
    const DropParams p = ClickAt(3, 2);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    const PagePoint at = Landed(3, 2);
    EXPECT_EQ(+p.length, sizeof p);
    EXPECT_EQ(+p.shapeKind, 1);
    EXPECT_NEAR(p.dropX, at.x, 1e-12);
    EXPECT_NEAR(p.beginGlue.part[0].coordinate, at.x - 1, 1e-12);
    EXPECT_NEAR(p.beginGlue.part[1].coordinate, at.y - 0.5, 1e-12);
    EXPECT_NEAR(p.endGlue.part[0].coordinate, at.x + 1, 1e-12);
    EXPECT_NEAR(p.endGlue.part[1].coordinate, at.y + 0.5, 1e-12);
    EXPECT_EQ(+p.beginGlue.part[0].kind, kSnapFree);
}

// For this kind the begin point is the drop point itself, not a corner offset by the master's
// extent. A drag that begins with the same kind goes to the stamp service once.
TEST_F(StampClickTest, AnotherMasterIsDroppedAtTheSnappedPointAndADragTakesItOut) {
    g_masterKind = 2;
    EXPECT_EQ(ChooseRectToolMode(view, 0).kind, kDragStampOther);
    const DropParams p = ClickAt(3, 2);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    EXPECT_EQ(+p.shapeKind, 2);
    EXPECT_NEAR(p.dropX, Landed(3, 2).x, 1e-12);
    EXPECT_NEAR(p.beginGlue.part[0].coordinate, Landed(3, 2).x, 1e-12);
    MouseTrackState track{};
    view->hitKind = kDragStampOther;
    MessageRecord r{window, 2085, nullptr};
    EXPECT_EQ(RectToolDragBegun(nullptr, &r, &track), 0);
    EXPECT_EQ(g_stamp.dragged, 1);
}

}  // namespace
