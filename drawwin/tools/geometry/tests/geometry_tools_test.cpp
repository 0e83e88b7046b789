#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/select/vertex_records.h"
#include "geometry/tests/transform_row_fixture.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/geometry/edit_feedback.h"
#include "drawwin/tools/geometry/geometry_drag.h"
#include "drawwin/tools/geometry/geometry_tool.h"
#include "drawwin/tools/geometry/part_selection.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "geometry/editing/scribble.h"
#include "geometry/editing/segment_commands.h"
#include "model/commands/draw_line_or_arc.h"
#include "model/commands/geometry_row_commands.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/user/input/keyboard.h"

namespace {

using namespace tool_test;

constexpr WORD kRowAfterLastForTest = 65534, kCmdAddSegment = 1204;
constexpr WORD kHeader = 137, kStart = 138, kLineRow = 139, kArcRow = 140, kEllipticalRow = 144;

struct Row {
    WORD type;
    std::vector<double> cells;
};

// A 4 x 4 inch box at (1, 1) (its local origin there) with a path in
// section 10; geometry tools current.
class GeometryToolsTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinGeometryTools();
        view->snapFlags = 0;
        view->glueFlags = 0;
        view->toolMode = kToolBitPencil;
        Shift(false);
    }
    void TearDown() override {
        FreeEditState(view);
        Shift(false);
        ToolTest::TearDown();
    }
    void Shift(bool down) {
        std::array<BYTE, 256> keys{};
        if (down) keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys.data());
    }
    void Path(const std::vector<Row>& rows, bool open, WORD id = 1) { Paths({rows}, open, id); }
    // A path per list of rows, in sections 10, 11 and on.
    void Paths(const std::vector<std::vector<Row>>& paths, bool open, WORD id = 1) {
        Box(id, 1, 1, 4, 4);
        BlockRef* sheet = nullptr;
        ASSERT_EQ(OpenBlockById(store, &sheet, id, 0), 0);
        held.push_back(sheet);
        for (size_t k = 0; k < paths.size(); ++k) {
            BlockRef* g = AddSection(sheet, static_cast<BYTE>(10 + k));
            AddRow(g, kHeader);
            for (const Row& r : paths[k]) AddRow(g, r.type);
        }
        ReleaseHeld();
        for (size_t k = 0; k < paths.size(); ++k) WriteRows(id, static_cast<BYTE>(10 + k), paths[k], open);
        Cache();
    }
    void WriteRows(WORD id, BYTE section, const std::vector<Row>& rows, bool open) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, section, 0, kNoCell), 0);
        if (open) c.rowRef->address[0] = 1;  // NoFill
        for (WORD row = 1; row <= rows.size(); ++row) {
            ASSERT_EQ(SeekSheetCell(&c, id, section, row, kNoCell), 0);
            const auto& v = rows[row - 1].cells;
            const bool spline = rows[row - 1].type == 165 || rows[row - 1].type == 166;
            for (size_t k = 0; k < v.size(); ++k) {
                if (spline && k >= 2) {
                    ASSERT_GE(c.rowRef->size, k == 5 ? 44u : 26u + 8 * (k - 2));
                    // A spline row's knot cells follow X and Y as plain numbers, its degree a word.
                    if (k == 5) {
                        const WORD degree = static_cast<WORD>(v[k]);
                        std::memcpy(c.rowRef->address + 42, &degree, 2);
                    } else {
                        std::memcpy(c.rowRef->address + 18 + 8 * (k - 2), &v[k], 8);
                    }
                    continue;
                }
                if (9 * k + 9 > c.rowRef->size) break;
                c.rowRef->address[9 * k] = 65;
                std::memcpy(c.rowRef->address + 9 * k + 1, &v[k], 8);
            }
        }
        ReleaseSheetCursor(&c);
    }
    WORD Rows(WORD id = 1) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        WORD n = 0;
        while (SeekSheetCell(&c, id, 10, n, kNoCell) == 0) ++n;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return n;
    }
    // The hit of a part of shape 1's section 10.
    void Hit(WORD kind, WORD row, WORD rowType, WORD part, WORD flags = 0) {
        view->hitKind = kind;
        view->hitShape = 1;
        view->hitSection = 10;
        view->hitRowClass = 108;
        view->hitConnection = row;
        view->hitRowType = rowType;
        view->hitPart = part;
        view->hitFlags = flags;
    }
    void Pick(WORD row, WORD rowType, WORD part, bool toggle = false) {
        Hit(kHitVertex, row, rowType, part);
        ASSERT_EQ(SelectHitPart(view, toggle), 0);
    }
    // The roles selected on the row (0 none).
    WORD Roles(WORD row, WORD rowType, WORD shape = 1) {
        BlockRef* item = nullptr;
        WORD roles = 0;
        if (GetSelectionItem(view->selectionRef, &item, shape) == 0 && item) {
            BlockRef* section = nullptr;
            if (FindSelectionItem(item, 108, 10, &section) == 0) {
                BlockRef* r = nullptr;
                if (FindSelectionItem(section, rowType, row, &r) == 0) roles = RowItemRoles(r);
                if (r) ReleaseBlock(&r, nullptr, 0);
            }
            if (section) ReleaseBlock(&section, nullptr, 0);
        }
        ReleaseSelectionItem(&item);
        ClearErrorTrace();
        return roles;
    }
    POINT Device(double x, double y) {
        PagePoint p{x, y};
        POINT d{};
        PageToDevicePoint(view, &p, &d);
        return d;
    }
    // Builds the outline of a drag by (dx, dy) page units; the figures of two
    // points or more of the new outline.
    std::vector<std::vector<POINT>> Outline(double dx, double dy) {
        if (!ViewEditState(view)) EXPECT_EQ(CreateEditState(view, nullptr), 0);
        const bool first = !built;
        built = true;
        view->anchorX = 2, view->anchorY = 2;
        view->hitPageX = 2 + dx, view->hitPageY = 2 + dy;
        EXPECT_EQ(BuildEditFeedback(view, first), 0);
        EditFeedbackState* s = ViewEditState(view);
        std::vector<std::vector<POINT>> out;
        if (!s) return out;
        const FeedbackBuffer& b = s->buffers[s->current ^ 1];
        size_t at = 0;
        for (DWORD n : b.counts) {
            if (n >= 2) out.emplace_back(b.points.begin() + at, b.points.begin() + at + n);
            at += n;
        }
        return out;
    }
    bool built = false;
};

bool Same(POINT a, POINT b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

const std::vector<Row> kSquare = {{kStart, {0, 0}}, {kLineRow, {2, 0}}, {kLineRow, {2, 2}}, {kLineRow, {0, 2}},
                                  {kLineRow, {0, 0}}};

TEST_F(GeometryToolsTest, AVertexOfAClosedPolygonDrawsOnlyItsTwoSegments) {
    Path(kSquare, false);
    Pick(2, kLineRow, kPartVertex);
    const auto figures = Outline(1, 0.5);
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(figures[0].size(), 3u);
    EXPECT_TRUE(Same(figures[0][0], Device(1, 1)));
    EXPECT_TRUE(Same(figures[0][1], Device(4, 1.5)));  // (2, 0) moved
    EXPECT_TRUE(Same(figures[0][2], Device(3, 3)));
}

TEST_F(GeometryToolsTest, PartSelection) {
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}, {kEllipticalRow, {2, 2, 2.5, 1, 0, 1}}, {kLineRow, {0, 2}}}, true);
    // A second vertex replaces the first; with Shift both stay.
    Pick(2, kLineRow, kPartVertex);
    Pick(4, kLineRow, kPartVertex);
    EXPECT_EQ(Roles(2, kLineRow), 0);
    EXPECT_EQ(Roles(4, kLineRow), kPartVertex);
    Shift(true);
    Pick(2, kLineRow, kPartVertex);
    EXPECT_EQ(Roles(4, kLineRow), kPartVertex);
    EXPECT_EQ(Roles(2, kLineRow), kPartVertex);
    // One eccentricity point at a time.
    Pick(3, kEllipticalRow, kPartEccentricityFirst);
    Pick(3, kEllipticalRow, kPartEccentricitySecond);
    EXPECT_EQ(Roles(3, kEllipticalRow), kPartEccentricitySecond);
    // A toggle with Shift takes a selected part away.
    Pick(2, kLineRow, kPartVertex, true);
    EXPECT_EQ(Roles(2, kLineRow), 0);
    // A toggle without Shift of a selected part leaves no part selected.
    Shift(false);
    Hit(kHitVertex, 4, kLineRow, kPartVertex, kPartVertex);
    ASSERT_EQ(SelectHitPart(view, true), 0);
    EXPECT_EQ(Roles(4, kLineRow), 0);
    EXPECT_EQ(Roles(3, kEllipticalRow), 0);
    EXPECT_NE(Flags(1), 0xFFFFFFFFu);  // the shape stays selected
}

// Two selected vertices are what Delete reads (row items under the
// geometry section item) and what the entry's vertex records show.
TEST_F(GeometryToolsTest, TwoSelectedVerticesAsDeleteAndTheHandlesSeeThem) {
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}, {kLineRow, {2, 2}}, {kLineRow, {1, 3}}, {kLineRow, {0, 2}}}, true);
    Pick(2, kLineRow, kPartVertex);
    Shift(true);
    Pick(4, kLineRow, kPartVertex);
    EXPECT_EQ(Header().geometryRows, 2);
    EXPECT_EQ(Roles(2, kLineRow), kPartVertex);
    EXPECT_EQ(Roles(4, kLineRow), kPartVertex);
    std::vector<WORD> flags;
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, 1);
    ASSERT_NE(entry, nullptr);
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entry, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        if (child->type == kGeometrySectionRecordType) continue;
        WORD f = 0;
        std::memcpy(&f, child->address, 2);
        flags.push_back(f);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entry, nullptr, 0);
    // Rows 1 to 5: the selected vertices (2) and the rows that start at them (1).
    EXPECT_EQ(flags, (std::vector<WORD>{0, 2, 1, 2, 1}));
}

TEST_F(GeometryToolsTest, AMidpointBendsItsLineAndBackOnTheLineStraightens) {
    Path(kSquare, false);
    Pick(2, kLineRow, kPartControl);
    const auto bent = Outline(0, -0.5);
    ASSERT_EQ(bent.size(), 1u);
    EXPECT_GT(bent[0].size(), 6u);
    EXPECT_TRUE(Same(bent[0].front(), Device(1, 1)));
    EXPECT_TRUE(Same(bent[0].back(), Device(3, 1)));
    const auto straight = Outline(0, 0);
    ASSERT_EQ(straight.size(), 1u);
    EXPECT_EQ(straight[0].size(), 2u);
}

TEST_F(GeometryToolsTest, AnArcsControlPointFollowsAMovedEnd) {
    Path({{kStart, {0, 0}}, {kArcRow, {2, 0, 0.5}}, {kLineRow, {2, 2}}}, true);
    Pick(1, kStart, kPartVertex);
    const auto figures = Outline(-1, 0);
    ASSERT_EQ(figures.size(), 1u);
    // The arc now starts at the moved start and still ends at its vertex.
    EXPECT_TRUE(Same(figures[0].front(), Device(0, 1)));
    bool endsAtVertex = false;
    for (POINT p : figures[0]) endsAtVertex = endsAtVertex || Same(p, Device(3, 1));
    EXPECT_TRUE(endsAtVertex);
    EXPECT_GT(figures[0].size(), 4u);
}

TEST_F(GeometryToolsTest, ReferencePoints) {
    rsvd_appcb.SnapRulerX = 10;
    rsvd_appcb.SnapGridX = 6;
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}, {kArcRow, {2, 2, 0.3}}}, true);
    ASSERT_EQ(CreateEditState(view, nullptr), 0);
    EditFeedbackState* s = ViewEditState(view);
    struct Case {
        const char* what;
        WORD kind, row, rowType, part;
        WORD radius;
        double x, y;
    };
    for (const Case& c : {Case{"the last vertex snaps to the first", kHitLastVertex, 3, kArcRow, kPartVertex, 10, 1, 1},
                          Case{"the first to the last", kHitFirstVertex, 1, kStart, kPartVertex, 10, 3, 3},
                          Case{"a control point to its chord's middle", kHitArcControl, 3, kArcRow, kPartControl, 6, 3, 2},
                          Case{"a middle vertex to nothing", kHitVertex, 2, kLineRow, kPartVertex, 0, 0, 0}}) {
        Hit(c.kind, c.row, c.rowType, c.part);
        ASSERT_EQ(SetSnapReferencePoint(view, s), 0) << c.what;
        EXPECT_EQ(s->snapRadius, c.radius) << c.what;
        EXPECT_NEAR(s->referenceX, c.x, 1e-9) << c.what;
        EXPECT_NEAR(s->referenceY, c.y, 1e-9) << c.what;
    }
    // Within the radius the pointer lands on the reference point; at it, not.
    Hit(kHitLastVertex, 3, kArcRow, kPartVertex);
    ASSERT_EQ(SetSnapReferencePoint(view, s), 0);
    const POINT first = Window(1, 1);
    POINT out{};
    EXPECT_EQ(SnapToReferencePoint(view, POINT{first.x + 10, first.y}, &out), 0);
    EXPECT_EQ(SnapToReferencePoint(view, POINT{first.x + 6, first.y + 7}, &out), 1);
    EXPECT_EQ(out.x, first.x);
    EXPECT_DOUBLE_EQ(view->hitPageX, 1);
    EXPECT_DOUBLE_EQ(view->hitPageY, 1);
}

TEST_F(GeometryToolsTest, SingleSegmentPathShapes) {
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}}, true, 1);
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}, {kLineRow, {2, 2}}}, true, 2);
    Path({{kStart, {0, 0}}, {165, {1, 0, 0, 0, 0, 3}}, {166, {2, 1, 0}}, {166, {3, 0, 0}}}, true, 3);
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}}, true, 4);
    for (WORD id : {1, 2, 3}) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, id), 0);
        ASSERT_EQ(SeekSection(&c, 1), 0);
        AddRow(c.sectionRef, 157);
        ReleaseSheetCursor(&c);
    }
    EXPECT_EQ(IsSingleSegmentPathShape(store, 1), 1);
    EXPECT_EQ(IsSingleSegmentPathShape(store, 2), 0);  // two segments
    EXPECT_EQ(IsSingleSegmentPathShape(store, 3), 1);  // a spline path
    EXPECT_EQ(IsSingleSegmentPathShape(store, 4), 0);  // two-dimensional
}

// The drags, through the view's tracker.
class GeometryDragTest : public GeometryToolsTest {
protected:
    DragRecord Start(WORD kind, double x, double y) {
        DragRecord d{};
        d.track.size = sizeof d;
        d.kind = kind;
        d.rejected = 1;
        d.source = d.target = window;
        view->hitKind = kind;
        const POINT press = Window(x, y);
        view->lastHitPoint = press;
        view->hitPageX = x, view->hitPageY = y;
        d.targetX = press.x, d.targetY = press.y;
        d.previousX = press.x, d.previousY = press.y;
        MessageRecord r{window, kMsgDragEnter, nullptr};
        EXPECT_EQ(ViewDragEnter(nullptr, &r, &d), 0);
        EXPECT_EQ(d.rejected, 0u);
        EXPECT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
        return d;
    }
    void MoveTo(DragRecord* d, double x, double y, WORD keys = 0) {
        const POINT p = Window(x, y);
        d->previousX = d->targetX, d->previousY = d->targetY, d->previousKeys = d->targetKeys;
        d->targetX = p.x, d->targetY = p.y, d->targetKeys = keys;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragOver, d), 0);
    }
    void End(DragRecord* d) {
        d->previousX = d->targetX, d->previousY = d->targetY;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, d), 0);
        EXPECT_EQ(view->dragDC, 0u);
        EXPECT_EQ(ViewEditState(view), nullptr);
    }
    double Pixel() {
        PagePoint a{}, b{};
        const POINT p0{0, 0}, p1{1, 1};
        WindowToPage(view, &p0, &a);
        WindowToPage(view, &p1, &b);
        return std::fabs(b.x - a.x) * 1.01;
    }
};

TEST_F(GeometryDragTest, AVertexDragEndsInEditSegment) {
    RecordCommandRuns<kCmdEditSegment, kEditSegmentParamsSize>();
    Path(kSquare, false);
    Hit(kHitVertex, 2, kLineRow, kPartVertex);
    DragRecord d = Start(kHitVertex, 3, 1);
    EXPECT_EQ(Roles(2, kLineRow), kPartVertex);  // the dragged vertex is selected
    MoveTo(&d, 3.5, 1.25);
    MoveTo(&d, 4, 1.5);
    End(&d);
    ASSERT_EQ(g_commands.size(), 1u);
    const std::vector<BYTE>& r = g_commands[0].operand;
    WORD size = 0;
    double dx = 0, dy = 0;
    std::memcpy(&size, r.data(), 2);
    std::memcpy(&dx, r.data() + 58, 8);
    std::memcpy(&dy, r.data() + 66, 8);
    EXPECT_EQ(size, kEditSegmentParamsSize);
    EXPECT_NEAR(dx, 1, Pixel());
    EXPECT_NEAR(dy, 0.5, Pixel());
}

TEST_F(GeometryDragTest, TheLineToolDrawsAOneDShapeAndNothingWhenReleasedAtTheStart) {
    RecordCommandRuns<kCmdDrawLineOrArc, kAddShapeParamsSize>();
    view->toolMode = kToolBitLine;
    view->hitShape = 0xFFFF;
    DragRecord still = Start(kHitGeometryDefault, 2, 2);
    End(&still);
    EXPECT_TRUE(g_commands.empty());

    DragRecord d = Start(kHitGeometryDefault, 2, 2);
    for (int i = 1; i <= 8; ++i) MoveTo(&d, 2 + 0.25 * i, 2 + 0.125 * i);
    End(&d);
    ASSERT_EQ(g_commands.size(), 1u);
    AddShapeParams p{};
    std::memcpy(&p, g_commands[0].operand.data(), sizeof p);
    EXPECT_EQ(p.size, kAddShapeParamsSize);
    EXPECT_EQ(p.shape, kNewShapeId);
    EXPECT_EQ(p.rowType, kDrawLine);
    const CGeomPoint begin = SnapRecordPoint(reinterpret_cast<const BYTE*>(&p.begin));
    const CGeomPoint end = SnapRecordPoint(reinterpret_cast<const BYTE*>(&p.end));
    EXPECT_NEAR(begin.x, 2, Pixel());
    EXPECT_NEAR(begin.y, 2, Pixel());
    EXPECT_NEAR(end.x, 4, Pixel());
    EXPECT_NEAR(end.y, 3, Pixel());
}

TEST_F(GeometryDragTest, AMessageWithoutAnEditStateIsRefused) {
    DragRecord d{};
    d.track.size = sizeof d;
    MessageRecord r{window, kMsgDragOver, nullptr};
    EXPECT_EQ(TrackGeometryDrag(nullptr, &r, &d), kErrNoEditState);
    EXPECT_EQ(RedrawGeometryDragAfterScroll(nullptr, &r, &d), kErrNoEditState);
    ClearErrorTrace();
}

TEST_F(GeometryToolsTest, CtrlClickAddsAVertexOnlyWithOneRowSelected) {
    RecordCommandRuns<kCmdAddVertexAt, sizeof(AddVertexRecord)>();
    Path(kSquare, false);
    const POINT at = Window(2, 1);
    MouseTrackState track{};
    track.x = at.x, track.y = at.y, track.keys = kTrackKeyCtrl;
    const auto click = [&] {
        view->hitShape = 0xFFFF, view->hitPart = 0, view->hitKind = kHitGeometryDefault;
        MessageRecord r{window, 2078, nullptr};
        EXPECT_EQ(GeometryToolClick(nullptr, &r, &track), 0);
        ClearErrorTrace();
    };
    Pick(2, kLineRow, kPartVertex);
    Shift(true);
    Pick(3, kLineRow, kPartVertex);
    Shift(false);
    click();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_NE(Flags(1), 0xFFFFFFFFu);  // the click selected: the shape stays
    Pick(2, kLineRow, kPartVertex);
    click();
    ASSERT_EQ(g_commands.size(), 1u);
    AddVertexRecord r{};
    std::memcpy(&r, g_commands[0].operand.data(), sizeof r);
    EXPECT_EQ(r.size, 18);
    EXPECT_NEAR(r.x, 2, 0.02);
    EXPECT_NEAR(r.y, 1, 0.02);
}

}  // namespace

namespace {

// A cubic spline of seven control points from row 1: a knot dragged draws
// the curve around it through the spline's own preview.
TEST_F(GeometryToolsTest, ASplineKnotDraggedDrawsItsPreview) {
    const double knots[] = {0, 0, 0, 0, 1, 2, 3};
    std::vector<Row> rows = {{kStart, {0, 0}}, {165, {1, 0.5, knots[1], knots[0], 4, 3}}};
    for (int i = 2; i < 7; ++i) rows.push_back({166, {double(i) * 0.5, (i % 2) * 0.5, knots[i]}});
    Path(rows, true);
    Pick(5, 166, kPartVertex);
    const auto figures = Outline(0, 0.5);
    ASSERT_FALSE(figures.empty());
    size_t points = 0;
    for (const auto& f : figures) points += f.size();
    EXPECT_GT(points, 8u);
    // Later moves use the spline object made on the first.
    EXPECT_FALSE(Outline(0.25, 0.5).empty());
    FreeEditState(view);
}

}  // namespace

namespace {

struct SegmentRecord {
    WORD size, sheet, shape;
    BYTE section, options;
    WORD row, rowType;
    CGeomPoint end, start;
    double cells[4];
};
SegmentRecord ReadSegment(const std::vector<BYTE>& r) {
    SegmentRecord s{};
    std::memcpy(&s.size, &r[0], 2);
    std::memcpy(&s.sheet, &r[2], 2);
    std::memcpy(&s.shape, &r[4], 2);
    s.section = r[6], s.options = r[7];
    std::memcpy(&s.row, &r[8], 2);
    std::memcpy(&s.rowType, &r[10], 2);
    s.end = SnapRecordPoint(&r[12]);
    s.start = SnapRecordPoint(&r[68]);
    std::memcpy(s.cells, &r[124], sizeof s.cells);
    return s;
}

// Segments added at the ends of an open path, and a new path with Ctrl and
// Shift: the records of Add Segment, with the part selection cleared first.
TEST_F(GeometryDragTest, SegmentsAtTheEndsOfAnOpenPath) {
    RecordCommandRuns<kCmdAddSegment, kAddSegmentParamsSize>();
    view->toolMode = kToolBitLine;
    Path({{kStart, {0, 0}}, {kLineRow, {2, 0}}, {kLineRow, {2, 2}}}, true);
    Pick(2, kLineRow, kPartVertex);
    struct Case {
        WORD kind, row;
        double fromX, fromY, toX, toY;
        BYTE section;
        WORD where;
    };
    for (const Case& c : {Case{kHitLastVertex, 3, 3, 3, 4, 4, 10, kRowAfterLastForTest},
                          Case{kHitFirstVertex, 1, 1, 1, 0.5, 0.5, 10, 1},
                          Case{kHitGeometryPrimary, 0, 4, 1.5, 4.5, 2.5, 255, kRowAfterLastForTest}}) {
        g_commands.clear();
        Hit(c.kind, c.row, c.row == 1 ? kStart : kLineRow, kPartVertex);
        DragRecord d = Start(c.kind, c.fromX, c.fromY);
        for (int i = 1; i <= 8; ++i)
            MoveTo(&d, c.fromX + (c.toX - c.fromX) * i / 8, c.fromY + (c.toY - c.fromY) * i / 8);
        End(&d);
        ASSERT_EQ(g_commands.size(), 1u) << c.kind;
        const SegmentRecord s = ReadSegment(g_commands[0].operand);
        EXPECT_EQ(s.size, kAddSegmentParamsSize);
        EXPECT_EQ(s.shape, 1);
        EXPECT_EQ(s.section, c.section) << c.kind;
        EXPECT_EQ(s.row, c.where) << c.kind;
        EXPECT_EQ(s.rowType, kLineRow);
        EXPECT_NEAR(s.end.x, c.toX, Pixel()) << c.kind;
        EXPECT_NEAR(s.end.y, c.toY, Pixel()) << c.kind;
        if (c.kind == kHitGeometryPrimary) {
            EXPECT_NEAR(s.start.x, c.fromX, Pixel());
            EXPECT_NEAR(s.start.y, c.fromY, Pixel());
        }
        EXPECT_EQ(Header().geometryRows, 0) << c.kind;  // the parts went before the command
        EXPECT_NE(Flags(1), 0xFFFFFFFFu) << c.kind;      // the shape stayed
    }
}

// The arc tool extending a path of a turned shape: the elliptical arc's
// control point is given on the page, and it lies on the arc drawn.
TEST_F(GeometryDragTest, TheArcToolInATurnedShape) {
    RecordCommandRuns<kCmdAddSegment, kAddSegmentParamsSize>();
    view->toolMode = kToolBitArc;
    // A 2 x 2 shape turned a quarter: its local (x, y) lies at page (3 - y, 1 + x).
    TransformRow row = MakeTransformRow(2, 2, 1, 1, 1.5707963267948966);
    row.Width.value = 2;
    row.Height.value = 2;
    AddShape(1, kSheetShape, page_test::kPage, row);
    shapes[1] = {{1, 3, 1, 3}};
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(store, &sheet, 1, 0), 0);
    held.push_back(sheet);
    BlockRef* g = AddSection(sheet, 10);
    for (WORD t : {kHeader, kStart, kLineRow}) AddRow(g, t);
    ReleaseHeld();
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const double cells[2][2] = {{0, 0}, {2, 0}};
    for (WORD r = 1; r <= 2; ++r) {
        ASSERT_EQ(SeekSheetCell(&c, 1, 10, r, kNoCell), 0);
        for (int k = 0; k < 2; ++k) {
            c.rowRef->address[9 * k] = 65;
            std::memcpy(c.rowRef->address + 9 * k + 1, &cells[r - 1][k], 8);
        }
    }
    ASSERT_EQ(SeekSheetCell(&c, 1, 10, 0, kNoCell), 0);
    c.rowRef->address[0] = 1;
    ReleaseSheetCursor(&c);
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    Hit(kHitLastVertex, 2, kLineRow, kPartVertex);
    // From the last vertex, local (2, 0) = page (3, 3), a quarter round to page (4, 2).
    DragRecord d = Start(kHitLastVertex, 3, 3);
    for (int i = 1; i <= 10; ++i) {
        const double a = 1.5707963267948966 * i / 10;
        MoveTo(&d, 3 + std::sin(a), 2 + std::cos(a));
    }
    End(&d);
    ASSERT_EQ(g_commands.size(), 1u);
    const SegmentRecord s = ReadSegment(g_commands[0].operand);
    ASSERT_EQ(s.rowType, kEllipticalRow);
    // The control point, on the page, lies between the chord's ends and off the chord.
    const double cx = s.cells[0], cy = s.cells[1];
    EXPECT_GT(cx, 3.0);
    EXPECT_LT(cx, 4.0 + 1e-9);
    EXPECT_GT(cy, 2.0 - 1e-9);
    EXPECT_LT(cy, 3.0);
    EXPECT_GT(cx + cy - 6, 0.05);  // beyond the chord x + y = 6, on the bulge's side
    EXPECT_TRUE(std::isfinite(s.cells[2]) && std::isfinite(s.cells[3]));
}

}  // namespace

namespace {

// The freeform tool hands its points to the stroke interpreter; Draw Shape
// runs with the interpreter's record, its shape id and glue records filled.
TEST_F(GeometryDragTest, AFreeformStrokeDrawsAShapeThroughTheInterpreter) {
    RecordCommandRuns<kCmdDrawFreehandShape, kFreehandShapePathOffset>();
    view->toolMode = kToolBitFreeform;
    view->hitShape = 0xFFFF;
    DragRecord d = Start(kHitGeometryDefault, 2, 2);
    ASSERT_NE(ViewEditState(view), nullptr);
    ASSERT_NE(ViewEditState(view)->interpreter, nullptr);
    for (int i = 1; i <= 30; ++i) MoveTo(&d, 2 + 0.1 * i, 2 + 0.5 * std::sin(0.2 * i));
    End(&d);
    ASSERT_EQ(g_commands.size(), 1u);
    const std::vector<BYTE>& r = g_commands[0].operand;
    WORD shape = 0;
    std::memcpy(&shape, &r[2], 2);
    EXPECT_EQ(shape, 0xFFFF);
    const CGeomPoint begin = SnapRecordPoint(&r[4]), end = SnapRecordPoint(&r[60]);
    EXPECT_NEAR(begin.x, 2, Pixel());
    EXPECT_NEAR(begin.y, 2, Pixel());
    EXPECT_NEAR(end.x, 5, Pixel());  // where the pointer last was
}

}  // namespace

namespace {

// With the grid on, a press off the grid snaps when the drag begins; a
// release that never moved still draws nothing.
TEST_F(GeometryDragTest, AReleaseWithoutAMoveDrawsNothingWhenThePressSnapped) {
    RecordCommandRuns<kCmdDrawLineOrArc, kAddShapeParamsSize>();
    view->toolMode = kToolBitLine;
    view->hitShape = 0xFFFF;
    view->snapFlags = kSnapGrid;
    view->gridSpacingX = view->gridSpacingY = 0.25;
    view->gridOriginX = view->gridOriginY = 0;
    view->gridShown = 1;
    for (double& t : view->snapTolerances) t = 0.1;
    DragRecord d = Start(kHitGeometryDefault, 2.03, 2.03);
    const POINT press = Window(2.03, 2.03);
    ASSERT_FALSE(view->lastDevicePoint.x == press.x && view->lastDevicePoint.y == press.y);  // it snapped
    End(&d);
    EXPECT_TRUE(g_commands.empty());
}

}  // namespace

namespace {

// Hovering snaps the readout's point on an empty place; over a vertex of the
// selected shape the hit is the vertex.
TEST_F(GeometryToolsTest, HoverSnapsOnEmptyPlacesAndFindsVertices) {
    view->toolMode = kToolBitLine;
    view->snapFlags = kSnapGrid;
    view->gridSpacingX = view->gridSpacingY = 0.25;
    view->gridShown = 1;
    for (double& t : view->snapTolerances) t = 0.1;
    Path(kSquare, false);
    const auto hover = [&](double x, double y) {
        const POINT at = Window(x, y);
        MouseTrackState track{};
        track.x = at.x, track.y = at.y;
        MessageRecord r{window, 2071, nullptr};
        EXPECT_EQ(GeometryToolHover(nullptr, &r, &track), 0);
    };
    hover(7.03, 6.97);
    EXPECT_EQ(view->hitKind, kHitGeometryDefault);
    EXPECT_DOUBLE_EQ(view->hitPageX, 7);
    EXPECT_DOUBLE_EQ(view->hitPageY, 7);
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    hover(3, 1);  // the vertex of row 2
    EXPECT_EQ(view->hitKind, kHitVertex);
    EXPECT_EQ(view->hitConnection, 2);
}

}  // namespace

namespace {

// The outline is drawn inverting on the feedback context: drawn, it shows;
// drawn again, the picture is as it was.
TEST_F(GeometryToolsTest, TheOutlineDrawnTwiceLeavesThePictureAsItWas) {
    Path(kSquare, false);
    Pick(2, kLineRow, kPartVertex);
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1000, 1000);
    ReleaseDC(0, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetViewportOrgEx(dc, 500, 500, nullptr);  // centred device coordinates
    SetROP2(dc, R2_NOTXORPEN);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    view->dragDC = dc;
    const auto figures = Outline(1, 0.5);
    ASSERT_EQ(figures.size(), 1u);
    const POINT a = figures[0][0], b = figures[0][1];
    const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const COLORREF before = GetPixel(dc, mid.x, mid.y);
    ASSERT_EQ(DrawEditFeedback(view, false), 0);  // the new outline appears
    const COLORREF shown = GetPixel(dc, mid.x, mid.y);
    EXPECT_NE(shown, before);
    ASSERT_EQ(DrawEditFeedback(view, true), 0);  // and goes again
    EXPECT_EQ(GetPixel(dc, mid.x, mid.y), before);
    view->dragDC = 0;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

namespace {

// An eccentricity point dragged reshapes its elliptical arc between the
// same ends.
TEST_F(GeometryToolsTest, AnEccentricityPointReshapesItsArc) {
    Path({{kStart, {0, 0}}, {kEllipticalRow, {2, 0, 1, 0.5, 0, 1}}, {kLineRow, {2, 2}}}, true);
    Pick(2, kEllipticalRow, kPartEccentricityFirst);
    const auto still = Outline(0, 0);
    const auto moved = Outline(0.3, 0.4);
    // The line through the eccentricity points, then the arc.
    ASSERT_EQ(still.size(), 2u);
    ASSERT_EQ(moved.size(), 2u);
    for (const auto* f : {&still[1], &moved[1]}) {
        EXPECT_TRUE(Same(f->front(), Device(1, 1)));
        EXPECT_TRUE(Same(f->back(), Device(3, 1)));
    }
    bool differs = still[1].size() != moved[1].size();
    for (size_t i = 0; !differs && i < still[1].size(); ++i) differs = !Same(still[1][i], moved[1][i]);
    EXPECT_TRUE(differs);
}

}  // namespace

namespace {

// The elliptical arc row's record in shape 1's outline entry.
VertexEllipticalRecord EllipticalRecord(DrawingViewRecord* view) {
    VertexEllipticalRecord r{};
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, 1);
    EXPECT_NE(entry, nullptr);
    if (!entry) return r;
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entry, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext))
        if (child->type == kVertexEllipticalType) std::memcpy(&r, child->address, sizeof r);
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entry, nullptr, 0);
    return r;
}

// Under the pencil, an elliptical arc whose control point is selected shows
// the dotted line through its eccentricity points and marks its record; the
// drag of the control point draws that line anew; once nothing of the row is
// selected, the mark goes and the line's place is repainted.
TEST_F(GeometryToolsTest, TheEccentricityLineShowsWhileTheArcIsSelected) {
    Path({{kStart, {0, 0}}, {kEllipticalRow, {2, 0, 1, 0.5, 0, 3}}, {kLineRow, {2, 2}}}, true);
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2000, 2000);
    ReleaseDC(0, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 2000, 2000};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    view->render.dc = dc;  // the handles draw here, as while painting
    // Hidden, an eccentricity point is not under the pointer; shown, it is.
    const auto hoverAt = [&](double x, double y) {
        const POINT at = Window(x, y);
        MouseTrackState track{};
        track.x = at.x, track.y = at.y;
        MessageRecord m{window, 2071, nullptr};
        EXPECT_EQ(GeometryToolHover(nullptr, &m, &track), 0);
        return view->hitPart;
    };
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    EXPECT_NE(hoverAt(3, 1.5), kPartEccentricityFirst);
    Pick(2, kEllipticalRow, kPartControl);
    EXPECT_EQ(hoverAt(3, 1.5), kPartEccentricityFirst);
    const VertexEllipticalRecord r = EllipticalRecord(view);
    EXPECT_TRUE(r.flags & kVertexEccentricityShown);
    {
        // Rebuilt, the record keeps the mark of what is on the screen.
        BlockRef* item = nullptr;
        ASSERT_EQ(GetSelectionItem(view->selectionRef, &item, 1), 0);
        EXPECT_EQ(RefreshOutlineEntry(view, item), 0);
        ReleaseSelectionItem(&item);
        EXPECT_TRUE(EllipticalRecord(view).flags & kVertexEccentricityShown);
    }
    // The ends (2, 0.5) and (0, 0.5) of the shape; pixels of the line between
    // the two glyphs.
    const POINT a = Device(3, 1.5), b = Device(1, 1.5);
    EXPECT_TRUE(Same(POINT{r.eccentricity[0].x, r.eccentricity[0].y}, a));
    EXPECT_TRUE(Same(POINT{r.eccentricity[1].x, r.eccentricity[1].y}, b));
    ASSERT_GT(a.x - b.x, 40);
    int inked = 0;
    for (INT x = b.x + 12; x < a.x - 12; ++x)
        inked += GetPixel(dc, x + view->originDeviceX, a.y + view->originDeviceY) != RGB(255, 255, 255);
    EXPECT_GT(inked, (a.x - b.x - 24) / 4) << "a dotted line";
    // Dragged by its control point, the line is a figure of its own.
    const auto figures = Outline(0, 0.25);
    ASSERT_EQ(figures.size(), 2u);
    ASSERT_EQ(figures[0].size(), 3u);
    EXPECT_EQ(figures[0][1].x, figures[0][2].x);  // the third point is the second
    EXPECT_LT(figures[0][0].y, a.y) << "moved up with the control point";
    FreeEditState(view);
    // Another part selected: the row's mark is cleared.
    view->invalidCount = 0;
    Pick(1, kStart, kPartVertex);
    EXPECT_FALSE(EllipticalRecord(view).flags & kVertexEccentricityShown);
    EXPECT_GT(view->invalidCount, 0);
    view->render.dc = 0;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

namespace {

// A shape of 2,000 rows (more than one geometry section holds, so in two)
// takes its part selection and draws the dragged vertex's two segments.
TEST_F(GeometryToolsTest, AShapeOfTwoThousandRowsIsPartSelected) {
    std::vector<std::vector<Row>> paths(2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 1000; ++i)
            paths[k].push_back({i ? kLineRow : kStart, {0.002 * i, 2.0 * k + 0.5 * (i % 2)}});
    Paths(paths, true);
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    view->hitShape = 1;
    view->hitSection = 11;
    view->hitRowClass = 108;
    view->hitConnection = 999;
    view->hitRowType = kLineRow;
    view->hitPart = kPartVertex;
    view->hitFlags = 0;
    ASSERT_EQ(SelectHitPart(view, false), 0);
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, 1);
    ASSERT_NE(entry, nullptr);
    DWORD records = 0;
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entry, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext))
        records += child->type >= kVertexStartType && child->type <= kVertexSplineStartType;
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entry, nullptr, 0);
    EXPECT_EQ(records, 2000u);
    const auto figures = Outline(0, 1);
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(figures[0].size(), 3u);
    EXPECT_TRUE(Same(figures[0][1], Device(1 + 0.002 * 998, 1 + 2.0 + 1)));  // row 999 moved up an inch
    EXPECT_TRUE(Same(figures[0][2], Device(1 + 0.002 * 999, 1 + 2.5)));
}

}  // namespace
