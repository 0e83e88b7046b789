#include "geometry/editing/point_list_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "document/documents/document_block_types.h"
#include "geometry/editing/action_links.h"
#include "geometry/tests/path_fixture.h"
#include "model/shapes/selection_blocks.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"

namespace {

using path_test::PathTest;

int g_boundsCalls = 0, g_rollBacks = 0;

// A row of a Geometry section as it is stored: its type, X and Y.
struct Vertex {
    WORD type;
    double x, y;
};

// The commands' table as start-up fills it from the shell's actions, run on
// the fixture's action on the page: a request's selection is its operand, and
// the command's window a program window of the kind asked for.
class PointListTest : public PathTest {
protected:
    void SetUp() override {
        PathTest::SetUp();
        // The shape model's bounds and roll-back, counted on their way through.
        g_boundsCalls = g_rollBacks = 0;
        shapeModel.UpdateShapeBounds = [](SheetCursor* c, WORD shape, UndoLog* log) {
            ++g_boundsCalls;
            return ShapeModelGeometryServices()->UpdateShapeBounds(c, shape, log);
        };
        shapeModel.UndoToMark = [](UndoLog* log, int mark) {
            ++g_rollBacks;
            return ShapeModelGeometryServices()->UndoToMark(log, mark);
        };
        UseShapeModel();
        RegisterGeometryRowWriters(ShapeModelRowWriters());
        FillPointListActions(&commands);
        RegisterPointListCommands(&commands);
        ASSERT_EQ(RegisterProgramWindowClasses(), 0);
        InstallProgramWindowServices();
        ASSERT_EQ(CreateSelection(nullptr, &selection, store, path_test::kPage), 0);
        action.parameterRecord = &parameters;
        action.source = kSourceMenu;
    }
    void TearDown() override {
        for (WORD id : {kCmdDrawSpline, kCmdDrawBezier, kCmdDrawPolyline, kCmdFitCurveWith, kCmdFitCurve})
            SetCommandHandler(id, nullptr);
        RegisterPointListCommands(nullptr);
        for (HWND w : windows) DestroyWindow(w);
        UnregisterProgramWindowClasses();
        RegisterWindowRecordServices(nullptr);
        if (action.operand) ReleaseHandle32(action.operand);
        DeleteSelection(&selection);
        for (DWORD h : targets) ReleaseHandle32(h);
        if (master) {
            DeleteBlock(master);
            ReleaseBlock(&master, nullptr, 0);
        }
        PathTest::TearDown();
    }
    ActionContext* Action() { return &action; }
    // The shapes are the request's selection, in order.
    void Select(std::initializer_list<SelectionItem> items) {
        for (const SelectionItem& item : items) {
            BlockRef* added = nullptr;
            ASSERT_EQ(AddSelectionItem(selection, kSelectionItemType, &item, sizeof item, &added), 0);
            ReleaseSelectionItem(&added);
        }
        if (!action.operand) action.operand = AddressToHandle32(selection);
    }
    static SelectionItem ShapeItem(WORD sheet) { return SelectionItem{kSheetShape, sheet, 5, 0xFFFF, 0, 0}; }
    // A program window of the kind's class ("PLEXAG" a drawing view, "PLEXAE" a Formgrid window).
    HWND Window(WORD kind) {
        const HWND w = CreateProgramChildWindow(0, 0, 0, 10, 10, nullptr, nullptr, 0, 0, kind,
                                                kind == kWindowKindDrawingView ? "PLEXAG" : "PLEXAE");
        EXPECT_NE(w, 0u);
        windows.push_back(w);
        return w;
    }
    // The target: the page, a master or the shape's sheet.
    DWORD Target(WORD type) {
        if (type == kPageType) return handle;
        if (type == kMasterType && !master) {
            for (const TypeDescriptor* t = DocumentBlockTypeList(); t->typeCode != kEndOfTypeList; ++t)
                if (t->typeCode == kMasterType) EXPECT_EQ(RegisterBlockTypes(t, 1), 0);
            EXPECT_EQ(CreateBlock(nullptr, &master, kMasterType, kNoId, kNoIndex), 0);
        }
        targets.push_back(AddressToHandle32(type == kMasterType ? master : shapeSheet));
        return targets.back();
    }
    // Runs the command through the shell's command table in the phase,
    // with the record as its parameter record (read back afterwards).
    WORD Call(WORD command, WORD phase, std::vector<BYTE>* record) {
        action.commandId = command;
        action.phase = phase;
        parameters.data = *record;
        const CommandHandler handler = GetCommandHandler(command);
        EXPECT_NE(handler, nullptr);
        const WORD e = handler ? handler(&action, parameters.data.data()) : WORD(0xFFFF);
        *record = parameters.data;
        return e;
    }
    static std::vector<BYTE> Request(double tolerance, WORD flags, SHORT degree, const std::vector<CGeomPoint>& pts,
                                     int count = -1) {
        std::vector<BYTE> r(kPointListHeaderSize + kPointListPointSize * pts.size(), 0);
        const WORD n = static_cast<WORD>(count < 0 ? pts.size() : count), none = 0xFFFF;
        std::memcpy(&r[2], &tolerance, 8);
        std::memcpy(&r[10], &flags, 2);
        std::memcpy(&r[12], &degree, 2);
        std::memcpy(&r[14], &none, 2);
        std::memcpy(&r[16], &n, 2);
        for (size_t i = 0; i < pts.size(); ++i) {
            std::memcpy(&r[18 + 16 * i], &pts[i].x, 8);
            std::memcpy(&r[26 + 16 * i], &pts[i].y, 8);
        }
        return r;
    }
    WORD Run(WORD command, std::vector<BYTE>* record) { return Call(command, kPhaseDo, record); }
    static WORD ShapeOf(const std::vector<BYTE>& record) {
        WORD id;
        std::memcpy(&id, &record[kPointListShapeOffset], 2);
        return id;
    }
    // The rows of the sheet's Geometry section s after its header.
    std::vector<Vertex> Rows(BYTE s, WORD sheet = path_test::kShape) {
        std::vector<Vertex> out;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const BYTE section = static_cast<BYTE>(s + 10);
        const WORD n = SeekSheetCell(&t, sheet, section, kNoRow, kNoCell) == 0 ? CountRows(&t) : 0;
        for (WORD row = 1; row < n && SeekSheetCell(&t, sheet, section, row, kNoCell) == 0; ++row) {
            Vertex v{t.rowType, 0, 0};
            std::memcpy(&v.x, t.rowRef->address + 1, sizeof v.x);
            std::memcpy(&v.y, t.rowRef->address + 10, sizeof v.y);
            out.push_back(v);
        }
        ReleaseSheetCursor(&t);
        return out;
    }
    static std::vector<WORD> Types(const std::vector<Vertex>& rows) {
        std::vector<WORD> t;
        for (const Vertex& v : rows) t.push_back(v.type);
        return t;
    }

    PointListCommandServices commands{};
    ActionBlock parameters;
    BlockRef* selection = nullptr;
    BlockRef* master = nullptr;
    std::vector<DWORD> targets;
    std::vector<HWND> windows;
};

TEST_F(PointListTest, RequestsAreReadWithinTheirLength) {
    std::vector<BYTE> r = Request(0.5, 6, 3, {{1, 2}, {3, 4}});
    PointListRequest q;
    ASSERT_EQ(ReadPointListRequest(r.data(), r.size(), &q), 0);
    EXPECT_EQ(q.tolerance, 0.5);
    EXPECT_EQ(q.flags, 6);
    EXPECT_EQ(q.degree, 3);
    EXPECT_EQ(q.count, 2);
    EXPECT_EQ(PointListPoint(q, 1).y, 4);
    struct Case {
        size_t length;
        int count;
    } refused[] = {{17, 0}, {r.size() - 1, 2}, {r.size(), 3}, {r.size(), 0xFFFF}};
    for (const Case& k : refused) {
        std::vector<BYTE> bad = Request(0.5, 6, 3, {{1, 2}, {3, 4}}, k.count);
        EXPECT_EQ(ReadPointListRequest(bad.data(), k.length, &q), kErrGeomArgument) << k.length << " " << k.count;
    }
    // The command refuses an oversized count before anything is drawn.
    std::vector<BYTE> over = Request(0, 0, 0, {{0, 0}, {1, 0}}, 3);
    const std::vector<WORD> before = Sheets();
    EXPECT_EQ(Run(kCmdDrawPolyline, &over), kErrGeomArgument);
    EXPECT_EQ(Sheets(), before);
}

TEST_F(PointListTest, DrawingCommandsMakeShapes) {
    const size_t sheets = Sheets().size();
    std::vector<BYTE> poly = Request(0, 0, 0, {{0, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(Run(kCmdDrawPolyline, &poly), 0);
    ASSERT_EQ(Sheets().size(), sheets + 1);
    EXPECT_TRUE(Exists(ShapeOf(poly)));
    EXPECT_NE(ShapeOf(poly), path_test::kShape);
    // Its path: a start row and a line to each further point.
    EXPECT_EQ(Types(Rows(0, ShapeOf(poly))), (std::vector<WORD>{kRowStart, kRowLineTo, kRowLineTo}));

    std::vector<BYTE> bezier = Request(0, 0, 3, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}});
    ASSERT_EQ(Run(kCmdDrawBezier, &bezier), 0);
    EXPECT_EQ(Sheets().size(), sheets + 2);
    std::vector<BYTE> eight = Request(0, 0, 3, std::vector<CGeomPoint>(8, CGeomPoint(0, 0)));
    EXPECT_EQ(Run(kCmdDrawBezier, &eight), kErrGeomArgument);

    std::vector<BYTE> spline = Request(0.01, kBuildLinesAndArcs, 0, {{0, 0}, {1, 0.001}, {2, 0}});
    ASSERT_EQ(Run(kCmdDrawSpline, &spline), 0);
    EXPECT_EQ(Sheets().size(), sheets + 3);
    // Undo rolls the action back: the shapes it drew go.
    EXPECT_EQ(Call(kCmdDrawPolyline, kPhaseUndo, &poly), 0);
    EXPECT_EQ(Sheets().size(), sheets);
    EXPECT_FALSE(Exists(ShapeOf(poly)));
}

TEST_F(PointListTest, EnabledStatesAndDescriptions) {
    struct Case {
        WORD source, targetType, windowKind, state;
    } cases[] = {
        {3, 21, 0, 2}, {3, 30, 0, 2}, {3, 72, 7, 0},  // from Automation: a page or master, not a shape
        {1, 72, 7, 2}, {1, 21, 5, 0},                 // from the program: a drawing view
    };
    for (const Case& k : cases) {
        action.source = k.source;
        action.targetRecord[0] = Target(k.targetType);
        action.commandWindow = k.windowKind ? Window(k.windowKind) : 0;
        std::vector<BYTE> state(8, 0);
        ASSERT_EQ(Call(kCmdDrawPolyline, kPhaseEnable, &state), 0);
        WORD s;
        std::memcpy(&s, &state[6], 2);
        EXPECT_EQ(s, k.state) << k.source << " " << k.targetType;
    }
    action.targetRecord[0] = handle;
    std::vector<BYTE> state(8, 0);
    Call(kCmdFitCurve, kPhaseEnable, &state);
    EXPECT_EQ(state[6], 0);  // nothing selected
    Select({ShapeItem(path_test::kShape)});
    Call(kCmdFitCurve, kPhaseEnable, &state);
    EXPECT_EQ(state[6], 2);

    std::vector<BYTE> properties(18, 0);
    properties[14] = 1;
    Call(kCmdDrawPolyline, kPhaseDescribe, &properties);
    EXPECT_EQ(properties[2] | properties[3] << 8, 0xFFFF);
    Call(kCmdFitCurve, kPhaseDescribe, &properties);
    EXPECT_EQ(properties[2] | properties[3] << 8, 12);
    EXPECT_EQ(properties[14], 0x41);
}

TEST_F(PointListTest, FitCurveOnARectangleAndATriangle) {
    // The menu command: interpolating, closed where a run of five or more
    // returns: the section becomes one closed curve from a new start row.
    Square(0, true);  // Start and four lines back to the start
    // A guide selected beside the shape is skipped.
    Select({ShapeItem(path_test::kShape), SelectionItem{kSheetGuide, 98, 2, 0xFFFF, 0, 0}});
    ReleaseSheetCursor(&c);  // the fixture's cursor holds no row the fit deletes
    InitSheetCursor(&c, store, 0);
    std::vector<BYTE> none(12, 0);
    ASSERT_EQ(Run(kCmdFitCurve, &none), 0);
    std::vector<Vertex> rows = Rows(0);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, kRowStart);
    EXPECT_EQ(rows[1].type, kRowSplineStart);
    for (size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i].type, kRowSplineKnot) << i;
    EXPECT_EQ(g_boundsCalls, 1);
    // Undo takes the fit back: the start row and the four lines.
    ASSERT_EQ(Call(kCmdFitCurve, kPhaseUndo, &none), 0);
    EXPECT_EQ(Types(Rows(0)), (std::vector<WORD>{kRowStart, kRowLineTo, kRowLineTo, kRowLineTo, kRowLineTo}));
    EXPECT_EQ(Rows(0)[2].x, 1);
    EXPECT_EQ(Rows(0)[2].y, 1);

    // A triangle has four points: an open curve, its start row kept.
    Section(1, 0);
    Row(1, 1, kRowStart, {0, 0});
    Row(1, 2, kRowLineTo, {1, 0});
    Row(1, 3, kRowLineTo, {0.5, 1});
    Row(1, 4, kRowLineTo, {0, 0});
    CRowCurveFitter fitter(0, kBuildClosedRuns, &c);
    ASSERT_EQ(SeekSheet(&c, path_test::kShape), 0);
    ASSERT_EQ(fitter.FitSection(11), 0);
    rows = Rows(1);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, kRowStart);
    EXPECT_EQ(rows[0].x, 0);
    EXPECT_EQ(rows[1].type, kRowSplineStart);
    for (size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i].type, kRowSplineKnot) << i;
    EXPECT_NEAR(rows.back().x, 0, 1e-9);
}

TEST_F(PointListTest, FitCurveLeavesShortRunsAndArcsInPlace) {
    CRowCurveFitter fitter(0, kBuildClosedRuns, &c);
    fitter.width = fitter.height = 1;
    auto build = [&](BYTE s, const std::vector<Vertex>& rows) {
        Section(s, 0);
        for (size_t i = 0; i < rows.size(); ++i) Row(s, static_cast<WORD>(i + 1), rows[i].type, {rows[i].x, rows[i].y});
        EXPECT_EQ(SeekSheet(&c, path_test::kShape), 0);
    };
    // An arc row between two runs: each run is fitted, the arc keeps its place.
    build(0, {{kRowStart, 0, 0}, {kRowLineTo, 1, 0}, {kRowLineTo, 2, 0.5}, {kRowLineTo, 3, 0}, {kRowArcTo, 4, 1},
              {kRowLineTo, 5, 0}, {kRowLineTo, 6, 0.5}, {kRowLineTo, 7, 0}});
    ASSERT_EQ(fitter.FitSection(10), 0);
    std::vector<Vertex> rows = Rows(0);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].type, kRowStart);
    EXPECT_EQ(rows[1].type, kRowSplineStart);
    size_t arc = 0;
    while (arc < rows.size() && rows[arc].type != kRowArcTo) ++arc;
    ASSERT_LT(arc + 1, rows.size());
    EXPECT_EQ(rows[arc].x, 4);
    EXPECT_EQ(rows[arc + 1].type, kRowSplineStart);
    EXPECT_NEAR(rows.back().x, 7, 1e-9);  // the curve ends at the last vertex
    for (const Vertex& v : rows) EXPECT_NE(v.type, kRowLineTo);

    // A start row and one line: nothing changes.
    const std::vector<Vertex> shortRun = {{kRowStart, 0, 0}, {kRowLineTo, 1, 0}};
    build(1, shortRun);
    ASSERT_EQ(fitter.FitSection(11), 0);
    EXPECT_EQ(Types(Rows(1)), Types(shortRun));
    EXPECT_EQ(Rows(1).back().x, 1);

    // A repeated vertex still has its row: every line row of the run goes.
    build(2, {{kRowStart, 0, 0}, {kRowLineTo, 1, 0}, {kRowLineTo, 1, 0}, {kRowLineTo, 2, 1}});
    ASSERT_EQ(fitter.FitSection(12), 0);
    rows = Rows(2);
    ASSERT_FALSE(rows.empty());
    for (const Vertex& v : rows) EXPECT_NE(v.type, kRowLineTo);
    EXPECT_NEAR(rows.back().x, 2, 1e-9);

    // A second start row inside a run: 2624.
    build(3, {{kRowStart, 0, 0}, {kRowLineTo, 1, 0}, {kRowStart, 2, 0}});
    EXPECT_EQ(fitter.FitSection(13), kErrGeomArgument);
}

TEST_F(PointListTest, AFailingFitCurveIsRolledBack) {
    Section(0, 0);
    Row(0, 1, kRowStart, {0, 0});
    Row(0, 2, kRowLineTo, {1, 0});
    Row(0, 3, kRowStart, {2, 0});
    Select({ShapeItem(path_test::kShape)});
    std::vector<BYTE> none(12, 0);
    EXPECT_EQ(Run(kCmdFitCurve, &none), kErrGeomArgument);
    EXPECT_EQ(g_rollBacks, 1);
    // A short request record is refused.
    std::vector<BYTE> shortRecord(11, 0);
    EXPECT_EQ(Run(kCmdFitCurveWith, &shortRecord), kErrGeomArgument);
}

}  // namespace
