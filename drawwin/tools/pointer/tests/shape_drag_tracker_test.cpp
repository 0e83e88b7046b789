#include "drawwin/tools/pointer/shape_drag_tracker.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/pointer/drag_picture.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/window.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"

namespace {

using tool_test::ToolTest;

// The drag's source as the tracker asks it for a picture: a white bitmap
// of the asked size, which inverts the window where it is drawn; or none.
struct PictureSource {
    int asked = 0;
    bool fail = false;
    DragPictureRequest request{};
} g_source;

ErrorCode FakePicture(DWORD, const DragPictureRequest* r, HBITMAP* out) {
    ++g_source.asked;
    g_source.request = *r;
    if (g_source.fail) return kErrPictureTooLarge;
    HDC screen = GetDC(0);
    *out = CreateCompatibleBitmap(screen, r->width, r->height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, *out);
    PatBlt(memory, 0, 0, r->width, r->height, WHITENESS);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(0, screen);
    return 0;
}
const ShapeDragServices kPictures = {nullptr, nullptr, nullptr, &FakePicture};

class ShapeDragTest : public ToolTest {
protected:
    DWORD pictureFlag = 0;
    void SetUp() override {
        ToolTest::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
    }
    // A 2 x 1 inch box pressed at its middle, dragged in the view's window.
    ShapeDragRecord Start(WORD kind, WORD shapeKind, DWORD baseXLock = 0) {
        ShapeDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        d.head.rejected = 1;
        d.head.source = d.head.target = window;
        DragInfo& i = d.tail.info;
        i.shapeKind = shapeKind;
        i.baseXLock = baseXLock;
        i.startBox = PageRect{1, 3, 3, 2};
        i.pressX = 2, i.pressY = 2.5;
        i.lineBeginX = 1, i.lineBeginY = 2, i.lineEndX = 3, i.lineEndY = 3;
        i.sourceScale = 1;
        i.pictureBox = PageRect{0.5, 3.5, 3.5, 1.5};
        i.pictureFlag = pictureFlag;
        const POINT press = Window(2, 2.5);
        d.head.targetX = press.x, d.head.targetY = press.y;
        MessageRecord r{window, kMsgDragEnter, nullptr};
        EXPECT_EQ(ViewDragEnter(nullptr, &r, &d), 0);
        EXPECT_EQ(d.head.rejected, 0u);
        EXPECT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
        return d;
    }
    void MoveTo(ShapeDragRecord* d, double x, double y, WORD keys = 0) {
        const POINT p = Window(x, y);
        d->head.targetX = p.x, d->head.targetY = p.y, d->head.targetKeys = keys;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragOver, d), 0);
    }
    void End(ShapeDragRecord* d) {
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, d), 0);
        EXPECT_EQ(CountHandlerNodes(window), 1);  // the tracker is gone
        EXPECT_EQ(view->dragDC, 0u);
    }
    // One pixel in page units, the tolerance of positions that went through the window.
    double Pixel() {
        PagePoint a{}, b{};
        const POINT p0{0, 0}, p1{1, 1};
        WindowToPage(view, &p0, &a);
        WindowToPage(view, &p1, &b);
        return std::fabs(b.x - a.x) * 1.01;
    }
};

TEST_F(ShapeDragTest, TheBoxFollowsThePointer) {
    ShapeDragRecord d = Start(kDragMoveShapes, kDragKindTwoD);
    ASSERT_NE(view->dragDC, 0u);
    MoveTo(&d, 3, 2);  // one inch right, half an inch down
    End(&d);
    const PageRect b = d.tail.currentBox;
    EXPECT_NEAR(b.left, 2, Pixel());
    EXPECT_NEAR(b.right, 4, Pixel());
    EXPECT_NEAR(b.top, 2.5, Pixel());
    EXPECT_NEAR(b.bottom, 1.5, Pixel());
}

// With snapping on, a drag in many small steps ends where one step to the
// same place ends: a step's snap never adds to the steps after it.
TEST_F(ShapeDragTest, SmallStepsSnapLikeOneStep) {
    struct Row {
        const char* what;
        WORD snap, kind;
    };
    const Row rows[] = {{"ruler, 2-D", kSnapRuler, kDragKindTwoD},
                        {"grid, 2-D", kSnapGrid, kDragKindTwoD},
                        {"ruler, 1-D", kSnapRuler, kDragKindOneD},
                        {"grid, 1-D", kSnapGrid, kDragKindOneD}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        view->snapFlags = r.snap;
        // Lines every quarter inch, drawn to from a tenth of an inch.
        view->gridShown = 1;
        view->rulerCornerWindow = window;
        view->gridSpacingX = view->gridSpacingY = view->rulerTickX = view->rulerTickY = 0.25;
        view->gridOriginX = view->gridOriginY = view->rulerZeroX = view->rulerZeroY = 0;
        for (double& t : view->snapTolerances) t = 0.1;
        auto ends = [&](int steps) {
            ShapeDragRecord d = Start(kDragMoveShapes, r.kind);
            for (int i = 1; i <= steps; ++i) MoveTo(&d, 2 + 0.75 * i / steps, 2.5 - 0.3 * i / steps);
            End(&d);
            const PageRect b = d.tail.currentBox;
            double l[4];
            std::memcpy(l, d.tail.currentLine, sizeof l);
            return r.kind == kDragKindTwoD ? std::vector<double>{b.left, b.top, b.right, b.bottom}
                                           : std::vector<double>(l, l + 4);
        };
        const std::vector<double> once = ends(1), stepped = ends(60);
        view->rulerCornerWindow = 0;  // the view's own window stood for the rulers
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(stepped[i], once[i], 1e-9) << i;
        // and that place is near the pointer's travel.
        EXPECT_NEAR(once[0], 1.75, 0.26);
    }
}

TEST_F(ShapeDragTest, ShiftKeepsTheAxisMovedLess) {
    struct Row {
        double x, y;
        bool yKept;
    };
    for (const Row& r : {Row{3.5, 2.3, true}, Row{2.2, 0.5, false}}) {
        ShapeDragRecord d = Start(kDragMoveShapes, kDragKindTwoD);
        MoveTo(&d, r.x, r.y, 4);
        End(&d);
        const PageRect b = d.tail.currentBox;
        if (r.yKept) {
            EXPECT_EQ(DWORD{d.tail.yLock}, 1u);
            EXPECT_EQ(b.top, 3);
            EXPECT_EQ(b.bottom, 2);
            EXPECT_NEAR(b.left, 2.5, Pixel());
        } else {
            EXPECT_EQ(DWORD{d.tail.xLock}, 1u);
            EXPECT_EQ(b.left, 1);
            EXPECT_EQ(b.right, 3);
            EXPECT_NEAR(b.top, 1, Pixel());
        }
    }
}

TEST_F(ShapeDragTest, ABaseLockKeepsItsAxis) {
    ShapeDragRecord d = Start(kDragCopyShapes, kDragKindTwoD, 1);
    MoveTo(&d, 4, 1.5);
    End(&d);
    const PageRect b = d.tail.currentBox;
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 3);
    EXPECT_NEAR(b.top, 2, Pixel());
}

TEST_F(ShapeDragTest, AOneDOutlineMovesBothEnds) {
    ShapeDragRecord d = Start(kDragMoveShapes, kDragKindOneD);
    MoveTo(&d, 2.5, 3.5);
    End(&d);
    double l[4];
    std::memcpy(l, d.tail.currentLine, sizeof l);
    EXPECT_NEAR(l[0], 1.5, Pixel());
    EXPECT_NEAR(l[1], 3, Pixel());
    EXPECT_NEAR(l[2], 3.5, Pixel());
    EXPECT_NEAR(l[3], 4, Pixel());
    EXPECT_DOUBLE_EQ(l[2] - l[0], 2);  // the length is kept exactly
    EXPECT_DOUBLE_EQ(l[3] - l[1], 1);
}

// With DragBitmap and the record's picture flag the source's picture is
// inverted onto the window at the picture box; one that cannot be made
// leaves the outline until the drag rests, which asks again.
TEST_F(ShapeDragTest, ThePictureTakesTheOutlinesPlaceOrComesWithARest) {
    RegisterShapeDragServices(&kPictures);
    ShowWindow(window, SW_SHOWNA);  // a window on screen has pixels to invert
    const WORD savedSetting = rsvd_appcb.DragBitmap;
    struct Row {
        WORD setting;
        DWORD flag;
        bool fail;
        int askedAtShow, askedAtRest;
        bool shownAtRest;
    };
    const Row rows[] = {
        {2, 1, false, 1, 1, true},   // made at the start, not asked again
        {2, 1, true, 1, 2, false},   // refused twice: the outline stays
        {0, 1, false, 0, 0, false},  // the setting is off
        {2, 0, false, 0, 0, false},  // the record asks for none
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.setting << " " << r.flag << " " << r.fail);
        g_source = PictureSource{};
        g_source.fail = r.fail;
        rsvd_appcb.DragBitmap = r.setting;
        pictureFlag = r.flag;
        HDC dc = GetDC(window);
        const POINT inside = Window(0.75, 2.5);  // in the picture box, off the outline
        const COLORREF before = GetPixel(dc, inside.x, inside.y);
        ShapeDragRecord d = Start(kDragMoveShapes, kDragKindTwoD);
        EXPECT_EQ(g_source.asked, r.askedAtShow);
        if (r.askedAtShow) {
            const DragPictureRequest& q = g_source.request;
            const int width = q.width, left = q.pictureBox[0], rightEdge = q.pictureBox[2];
            EXPECT_EQ(width, rightEdge - left + 1);
            EXPECT_TRUE(IsDragPictureRequestSound(&q, sizeof q));
        }
        const bool shownAtShow = r.askedAtShow && !r.fail;
        EXPECT_EQ(GetPixel(dc, inside.x, inside.y) != before, shownAtShow);
        EXPECT_EQ(SendObjectMessage(window, kMsgDragRest, &d), 0);
        EXPECT_EQ(g_source.asked, r.askedAtRest);
        EXPECT_EQ(GetPixel(dc, inside.x, inside.y) != before, r.shownAtRest || shownAtShow);
        End(&d);
        EXPECT_EQ(GetPixel(dc, inside.x, inside.y), before) << "drawn twice, the picture is gone";
        ReleaseDC(window, dc);
    }
    // A rest brings the picture the start could not have, and it follows
    // the pointer: half an inch right and down, it leaves (0.75, 2) and
    // covers (1.5, 1.25).
    g_source = PictureSource{};
    g_source.fail = true;
    rsvd_appcb.DragBitmap = 2;
    pictureFlag = 1;
    HDC dc = GetDC(window);
    const POINT inside = Window(0.75, 2), right = Window(1.5, 1.25);
    const COLORREF before = GetPixel(dc, inside.x, inside.y), beforeRight = GetPixel(dc, right.x, right.y);
    ShapeDragRecord d = Start(kDragMoveShapes, kDragKindTwoD);
    g_source.fail = false;
    EXPECT_EQ(SendObjectMessage(window, kMsgDragRest, &d), 0);
    EXPECT_EQ(g_source.asked, 2);
    EXPECT_NE(GetPixel(dc, inside.x, inside.y), before);
    EXPECT_EQ(GetPixel(dc, right.x, right.y), beforeRight);
    MoveTo(&d, 2.5, 2);
    EXPECT_EQ(GetPixel(dc, inside.x, inside.y), before);
    EXPECT_NE(GetPixel(dc, right.x, right.y), beforeRight);
    End(&d);
    ReleaseDC(window, dc);
    rsvd_appcb.DragBitmap = savedSetting;
    RegisterShapeDragServices(nullptr);
}

TEST_F(ShapeDragTest, AShortRecordIsRefused) {
    DragRecord head{};
    head.track.size = sizeof head;
    head.kind = kDragMoveShapes;
    head.source = head.target = window;
    MessageRecord r{window, kMsgDragEnter, nullptr};
    ASSERT_EQ(ViewDragEnter(nullptr, &r, &head), 0);
    EXPECT_NE(SendObjectMessage(window, kMsgDragShow, &head), 0);
    EXPECT_NE(SendObjectMessage(window, kMsgDragLeave, &head), 0);
    EXPECT_EQ(CountHandlerNodes(window), 1);
    CloseDragDC(view);
}

}  // namespace

namespace {

TEST(ShapeDragTail, ForeignTailsAreCheckedWithinTheirSize) {
    ShapeDragTail good{};
    good.info.shapeKind = kDragKindTwoD;
    good.info.sourceScale = 1;
    good.scale = 1;
    EXPECT_TRUE(IsShapeDragTailSound(&good, sizeof good));
    EXPECT_FALSE(IsShapeDragTailSound(&good, sizeof good - 1));
    EXPECT_FALSE(IsShapeDragTailSound(nullptr, sizeof good));
    struct Row {
        const char* what;
        void (*spoil)(ShapeDragTail*);
    };
    const Row rows[] = {
        {"unknown kind", [](ShapeDragTail* t) { t->info.shapeKind = 3; }},
        {"NaN press", [](ShapeDragTail* t) { t->info.pressX = std::nan(""); }},
        {"infinite box", [](ShapeDragTail* t) { t->currentBox.top = INFINITY; }},
        {"zero source scale", [](ShapeDragTail* t) { t->info.sourceScale = 0; }},
        {"NaN glue", [](ShapeDragTail* t) { t->endGlue.part[1].reference = std::nan(""); }},
    };
    for (const Row& r : rows) {
        ShapeDragTail t = good;
        r.spoil(&t);
        EXPECT_FALSE(IsShapeDragTailSound(&t, sizeof t)) << r.what;
    }
}

}  // namespace
