/*
 * Checks the connector tool on two boxes with a connection point at the centre of each, page (2,
 * 2) and (6, 2). A drag runs through the tracker and then ConnectorDragEnd, which ends in a
 * recorded drop command, and the tests read the glue of both ends from its DropParams. FakeSource
 * plays the master being dropped and counts what it hands out, and TearDown demands that all of it
 * came back. Hovering, the search for an end's target and connecting two shapes without a drag are
 * called directly.
 */
#include "drawwin/tools/connectors/connector_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/glue/connector_route.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "model/masters/connector_master_source.h"
#include "shell/actions/action_context.h"

namespace {

using tool_test::g_commands;

// A master source whose data object is itself.
class FakeSource final : public IMasterSource {
public:
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Only a count: the source is a member of the fixture, so nothing is deleted when it falls.
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP_(DWORD) MasterSourceAvailable() override { return 1; }
    STDMETHODIMP_(DWORD) MasterSourceIsSingle() override { return 1; }
    STDMETHODIMP_(DWORD) MasterSourceIsWalking() override { return walking; }
    STDMETHODIMP_(DWORD) MasterSourceDynFeedback() override { return style; }
    STDMETHODIMP_(DWORD) MasterSourceWalkPreference() override { return 0; }
    STDMETHODIMP_(WORD) GetMasterDataObject(IUnknown** out) override {
        // The caller receives its own reference, which ReleaseMasterDataObject drops again. A tool
        // that forgets the second call leaves refs above 1 and the two counters unequal.
        AddRef();
        *out = this;
        ++handedOut;
        return 0;
    }
    STDMETHODIMP_(WORD) ReleaseMasterDataObject(IUnknown* object) override {
        if (object) object->Release();
        ++givenBack;
        return 0;
    }
    ULONG refs = 1;
    DWORD walking = 0, style = 0;
    int handedOut = 0, givenBack = 0;
};

std::vector<std::pair<SnapResult, SnapResult>> g_between;
// The callback captures nothing, so it copies both ends into a global for the tests to read after
// the drag.
const ConnectorDropServices kBetween = {[](HWND, const SnapResult* a, const SnapResult* b) -> ErrorCode {
    g_between.push_back({*a, *b});
    return 0;
}};

class ConnectorToolTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinConnectionTools();
        view->toolMode = kToolBitConnector;
        Box(1, 1, 1, 2, 2);
        Connection(1, 1.0, 1.0);  // the page point (2, 2)
        Box(2, 5, 1, 2, 2);
        Connection(2, 1.0, 1.0);  // (6, 2)
        Cache();
        // The application block is global, so it is kept whole and put back in TearDown.
        // UpdateSnapTolerances comes after the distances are changed, so that the view works with
        // 8.
        saved = rsvd_appcb;
        rsvd_appcb.SnapGuideX = rsvd_appcb.SnapGuideY = 8;
        rsvd_appcb.SnapPointX = rsvd_appcb.SnapPointY = 8;
        UpdateSnapTolerances(view);
        view->guideDisplay = 1;
        view->connectDisplay = 1;
        view->connectorData = static_cast<IMasterSource*>(&source);
        tool_test::RecordCommandRuns<kCmdDropOnPage, sizeof(DropParams)>();
        g_between.clear();
    }
    void TearDown() override {
        view->connectorData = nullptr;
        SetCommandHandler(kCmdDropOnPage, nullptr);
        RegisterConnectorDropServices(nullptr);
        rsvd_appcb = saved;
        ToolTest::TearDown();
        // Checked after the base teardown, so that references given back only there count too. The
        // 1 left is the count the source starts with.
        EXPECT_EQ(source.refs, 1u) << "every data object handed out came back";
        EXPECT_EQ(source.handedOut, source.givenBack);
    }
    // The whole drag from one window point to another, then its end message.
    ConnectorDragRecord Drag(POINT from, POINT to, WORD keys = 0) {
        ConnectorDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kDragConnector;
        d.tail.marker = kConnectorMarker;
        // Copies the record while the feedback is up, because by the end of the drag its route
        // object has been released and zeroed.
        onShown = [&] { shown = d; };
        RunTrackerDrag(&d.head, from, to, keys);
        MessageRecord end{window, kMsgConnectorEnd, nullptr};
        EXPECT_EQ(ConnectorDragEnd(nullptr, &end, &d), 0);
        return d;
    }
    DropParams Dropped() {
        DropParams p{};
        // Exactly one drop is expected, so a test that drags again must clear g_commands first.
        EXPECT_EQ(g_commands.size(), 1u);
        if (!g_commands.empty()) std::memcpy(&p, g_commands.back().operand.data(), sizeof p);
        return p;
    }
    FakeSource source;
    ConnectorDragRecord shown{};
    decltype(rsvd_appcb) saved{};
};

TEST_F(ConnectorToolTest, ADragBetweenTwoPointsDropsTheMasterGluedToBoth) {
    Drag(Window(2, 2), Window(6, 2));
    const DropParams p = Dropped();
    // The unary plus makes a plain value of the field before the macro binds a reference to it,
    // which a field of a packed record may not allow.
    EXPECT_EQ(+p.length, sizeof p);
    EXPECT_EQ(+p.shapeKind, 1);
    EXPECT_NE(+p.dataObject, 0u);
    EXPECT_EQ(+p.beginGlue.part[0].kind, kSnapConnection);
    EXPECT_EQ(+p.beginGlue.part[0].sheet, 1);
    EXPECT_EQ(+p.endGlue.part[0].kind, kSnapConnection);
    EXPECT_EQ(+p.endGlue.part[0].sheet, 2);
    EXPECT_EQ(+p.endGlue.part[0].row, 0);
    EXPECT_EQ(source.handedOut, 1);
}

TEST_F(ConnectorToolTest, AReleaseWhereItStartedMakesNothing) {
    // Both ends would find a connection point here, yet a drag that goes nowhere must still drop
    // nothing.
    Drag(Window(2, 2), Window(2, 2));
    EXPECT_TRUE(g_commands.empty());
    Drag(Window(3.5, 7), Window(3.5, 7));  // on empty page too
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(ConnectorToolTest, AnEndOnEmptyPageIsFreeAndOneOnAGuideGluesToIt) {
    Drag(Window(2, 2), Window(3.5, 7));
    DropParams p = Dropped();
    EXPECT_EQ(+p.endGlue.part[0].kind, kSnapFree);
    EXPECT_EQ(+p.endGlue.part[1].kind, kSnapFree);
    EXPECT_EQ(GlueKindText(p.endGlue), kGlueTextFree);
    EXPECT_EQ(GlueKindText(p.beginGlue), kGlueTextPoint);
    g_commands.clear();
    AddGuide(5, page_test::kPage, 0, 7.0, 0x800);  // horizontal at y 7
    shapes[5] = {{0, 8.5, 7.0, 7.0}};
    Cache();
    // Snapping and gluing are narrowed to guides, so nothing else can claim the end.
    view->snapFlags = kSnapGuides;
    view->glueFlags = kGlueGuides;
    PagePoint near{3.5, 7.0};
    POINT at{};
    PageToWindow(view, &near, &at);
    // Two pixels off the guide, so a coordinate of exactly 7 can come only from snapping to it.
    // The guide is horizontal and fixes y alone, which is why part[1] is examined.
    at.y += 2;
    Drag(Window(2, 2), at);
    p = Dropped();
    EXPECT_EQ(+p.endGlue.part[1].kind, kSnapGuide);
    EXPECT_EQ(+p.endGlue.part[1].sheet, 5);
    EXPECT_NEAR(p.endGlue.part[1].coordinate, 7.0, 1e-9);
    EXPECT_EQ(GlueKindText(p.endGlue), kGlueTextGuide);
}

TEST_F(ConnectorToolTest, APointIsATargetWithinThirteenPixelsNotFourteen) {
    const POINT point = Window(6, 2);
    struct Case {
        int dx;
        bool found;
    } cases[] = {{0, true}, {13, true}, {14, false}, {-14, false}};
    for (const Case& c : cases) {
        SnapResult glue{};
        POINT device{};
        RECT marker{};
        // The offset is added to y, so the cases lie below and above the point in the window; the
        // last shows that the limit holds on both sides.
        EXPECT_EQ(FindConnectorEnd(view, POINT{point.x, point.y + c.dx}, 0, 0, 0, &device, &marker, &glue), c.found)
            << c.dx;
        if (c.found) {
            POINT d{};
            WindowToDevice(view, &point, &d);
            // The place returned is the point's own, not the pointer's: at an offset of 13 it must
            // still be the device position of (6, 2).
            EXPECT_EQ(device.x, d.x);
            EXPECT_EQ(device.y, d.y);
            EXPECT_EQ(glue.part[0].sheet, 2);
        }
    }
}

TEST_F(ConnectorToolTest, CtrlWithAWalkingMasterGluesToTheWholeShape) {
    source.walking = 1;
    // Both ends lie inside the boxes but off their centre points, and Ctrl with a walking master
    // takes the shape itself as the target.
    Drag(Window(2.2, 1.8), Window(5.8, 2.4), kTrackKeyCtrl);
    const DropParams p = Dropped();
    EXPECT_EQ(+p.beginGlue.part[0].kind, kSnapShape);
    EXPECT_EQ(+p.endGlue.part[0].kind, kSnapShape);
    EXPECT_EQ(+p.endGlue.part[0].sheet, 2);
    EXPECT_EQ(GlueKindText(p.beginGlue), kGlueTextShape);
    // Without a walking master Ctrl changes nothing.
    g_commands.clear();
    source.walking = 0;
    Drag(Window(2, 2), Window(6, 2), kTrackKeyCtrl);
    EXPECT_EQ(+Dropped().endGlue.part[0].kind, kSnapConnection);
}

TEST_F(ConnectorToolTest, EachRouteStyleShowsItsRoute) {
    struct Case {
        DWORD style;
        // A route of n legs has n + 1 points: 2 for the straight one, 4 for three legs and 6 for
        // five.
        WORD points;
    } cases[] = {{kRouteStraight, 2}, {kRouteThreeLegs, 4}, {kRouteFiveLegs, 6}};
    for (const Case& c : cases) {
        source.style = c.style;
        const ConnectorDragRecord ended = Drag(Window(2, 2), Window(3.5, 7));
        // The style and point count are read from the copy taken during the drag, the release from
        // the record as it ended.
        EXPECT_EQ(+shown.tail.routeStyle, c.style);
        EXPECT_EQ(+shown.tail.routePointCount, c.points) << c.style;
        EXPECT_EQ(+ended.tail.routeObject, 0u) << "released at the end";
    }
}

// Hovering: over a connection point the connector starts there (marked);
// elsewhere the hit is what lies under the pointer.
TEST_F(ConnectorToolTest, HoverMarksAPointToBeginAt) {
    struct Case {
        double x, y;
        WORD kind;
        // On box 2's point, inside box 2 away from the point, and on empty page. The hit kind is
        // the same for all three, so only the shown marker tells them apart.
        bool marked;
    } cases[] = {{6, 2, kDragConnector, true}, {6.2, 2.5, kDragConnector, false}, {3.5, 7, kDragConnector, false}};
    for (const Case& c : cases) {
        MouseTrackState track{};
        const POINT at = Window(c.x, c.y);
        track.x = at.x, track.y = at.y;
        MessageRecord r{window, 2071, nullptr};
        ASSERT_EQ(ConnectorHover(nullptr, &r, &track), 0);
        EXPECT_EQ(view->hitKind, c.kind) << c.x << " " << c.y;
        EXPECT_EQ(view->trackRectShown != 0, c.marked) << c.x << " " << c.y;
    }
}

TEST_F(ConnectorToolTest, WithoutAMasterSourceTheCurrentMasterGoesBetween) {
    // With no source on the view, the end of the drag hands both glues to the registered service
    // and runs no drop command. The begin comes first, so sheet 1 precedes sheet 2.
    view->connectorData = nullptr;
    RegisterConnectorDropServices(&kBetween);
    Drag(Window(2, 2), Window(6, 2));
    EXPECT_TRUE(g_commands.empty());
    ASSERT_EQ(g_between.size(), 1u);
    EXPECT_EQ(g_between[0].first.part[0].sheet, 1);
    EXPECT_EQ(g_between[0].second.part[0].sheet, 2);
}

TEST_F(ConnectorToolTest, ConnectShapesDropsAConnectorBetweenTheTwoBoxes) {
    ActionContext context{};
    context.commandWindow = window;
    context.phase = kPhaseDo;
    source.walking = 1;  // a connector that walks glues to the whole boxes
    ASSERT_EQ(DropSourceBetweenShapes(&context, &source, 1, 2), 0);
    const DropParams p = Dropped();
    EXPECT_EQ(+p.shapeKind, 1);
    for (const SnapResult* g : {&p.beginGlue, &p.endGlue}) {
        EXPECT_EQ(+g->part[0].kind, kSnapShape);
        EXPECT_EQ(+g->part[1].kind, kSnapShape);
    }
    EXPECT_EQ(+p.beginGlue.part[0].sheet, 1);
    // Box 1 starts at x 1 and is 2 wide, so its pin is at 2; box 2 starts at 5, which puts its pin
    // at 6.
    EXPECT_NEAR(p.beginGlue.part[0].coordinate, 2, 1e-9);  // the pin
    EXPECT_EQ(+p.endGlue.part[0].sheet, 2);
    EXPECT_NEAR(p.endGlue.part[0].coordinate, 6, 1e-9);
    // The leaving sides: the begin leaves by its right, the end by its left.
    EXPECT_LE(+p.beginGlue.part[0].cell, 1);
    EXPECT_LE(+p.endGlue.part[0].cell, 1);
}

// A connector whose ends do not walk cannot hold a whole shape: each end is
// glued to the middle of its box's side that faces the other box.
TEST_F(ConnectorToolTest, ConnectShapesGluesANonWalkingConnectorToTheFacingSides) {
    ActionContext context{};
    context.commandWindow = window;
    context.phase = kPhaseDo;
    // The source's walking flag stays at its default of 0, the only difference in set-up from the
    // test before.
    ASSERT_EQ(DropSourceBetweenShapes(&context, &source, 1, 2), 0);
    const DropParams p = Dropped();
    struct Expected {
        const SnapResult& glue;
        WORD sheet;
        double x, y, fx, fy;
    };
    // Box 1 spans x 1 to 3 and y 1 to 3, so the middle of its right side is (3, 2), or fractions
    // (1, 0.5). Box 2 starts at x 5, so its left side gives (5, 2) and (0, 0.5).
    for (const Expected& e : {Expected{p.beginGlue, 1, 3, 2, 1, 0.5}, Expected{p.endGlue, 2, 5, 2, 0, 0.5}}) {
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_EQ(+e.glue.part[axis].kind, kSnapFraction);
            EXPECT_EQ(+e.glue.part[axis].sheet, e.sheet);
        }
        EXPECT_NEAR(e.glue.part[0].coordinate, e.x, 1e-9) << "the middle of the facing side";
        EXPECT_NEAR(e.glue.part[1].coordinate, e.y, 1e-9);
        EXPECT_NEAR(e.glue.part[0].reference, e.fx, 1e-9) << "as fractions of the box";
        EXPECT_NEAR(e.glue.part[1].reference, e.fy, 1e-9);
    }
}

}  // namespace
