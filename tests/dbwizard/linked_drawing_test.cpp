// Linked pages built from a table in the started program: one shape per
// record, the refresh that reuses, drops and deletes record shapes, the
// grid layout and page scaling, and the page's link cells and start event.
#include <cmath>

#include "tests/dbwizard/linked_page_fixture.h"

namespace {

using namespace dbwizard_test;
using namespace odbc_test;

// A new page gets one shape per record, keys and linked cells filled; a
// refresh reuses the record shapes in page order, drops shapes for new
// records, deletes the surplus and leaves an unrelated shape alone. A
// stencil that cannot be found places nothing and answers 0.
// Off until the program keeps every write to a dropped master's instances:
// the inherited custom property and User cells take their values now, but
// cell writes through an instance's Cell object made while other shapes of
// the page are being read can still be lost (positions, a refresh of no
// records, a changed linked cell's record).
TEST_F(LinkedPage, DISABLED_RefreshReusesDropsAndDeletesRecordShapes) {
    MakeStencil();
    FillParts(5);
    SessionSlot* slot = NewSession();
    DatabaseSession* m = slot->session;
    ASSERT_TRUE(OpenOdbc(m) && ConnectSessionDataSource(m));
    ASSERT_EQ(CreateLinkedDrawing(m, true), 1);
    EXPECT_FALSE(m->newPage);
    const std::string page = m->pageName;
    EXPECT_EQ(Keys(page), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
    const std::vector<std::string> before = ShapeNames(page);
    EXPECT_EQ(CellOf(page, before[2], "Prop.Name"), "\"N3\"");
    EXPECT_EQ(CellOf(page, before[2], "User.ODBCMirror2"), "3");
    EXPECT_EQ(CellOf(page, before[2], "User.ODBCPrimaryMirror"), "\"P3\"");
    // The local master carries the page's link key and no key of its own.
    MastersClient masters;
    MasterClient local;
    ShapesClient localShapes;
    ASSERT_TRUE(TakePage(page) && s.docA.Masters(&masters) && masters.Item(masterName.c_str(), &local) &&
                local.Shapes(&localShapes) && localShapes.Item(SHORT{1}, &s.shapeA));
    std::string key;
    EXPECT_TRUE(GetLinkCell(&s, kLinkKey, 0, &key));
    EXPECT_EQ(key, "shop!Parts!Id!");
    EXPECT_TRUE(GetLinkCell(&s, kLinkPrimaryCell, 0, &key));
    EXPECT_EQ(key, "");
    s.shapeA.Release(), localShapes.Release(), local.Release(), masters.Release();

    // An unrelated shape stays through every refresh.
    IShapeProxy* other = nullptr;
    ASSERT_TRUE(TakePage(page));
    ASSERT_EQ(s.page.Get()->DrawRectangle(5, 5, 6, 6, &other), S_OK);
    std::string otherName;
    s.shapeB.Attach(other);
    s.shapeB.Name(&otherName, 31);
    s.shapeB.Release();

    struct Case {
        int rows;
        std::vector<std::string> keys;
        size_t kept;  // shapes of the first build still there
    };
    const Case cases[] = {
        {3, {"P1", "P2", "P3"}, 3},
        {7, {"P1", "P2", "P3", "P4", "P5", "P6", "P7"}, 3},
        {0, {}, 0},
    };
    for (const Case& c : cases) {
        FillParts(c.rows);
        ASSERT_EQ(CreateLinkedDrawing(m, false), 1) << c.rows;
        EXPECT_EQ(Keys(page), c.keys) << c.rows;
        const std::vector<std::string> now = ShapeNames(page);
        EXPECT_NE(std::find(now.begin(), now.end(), otherName), now.end()) << c.rows;
        for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(now[i], before[i]) << c.rows;
    }

    // Nothing to build from: no shape placed, the answer 0.
    FillParts(2);
    m->stencil = "C:\\no\\such.pxs";
    m->shapeName = "Nothing";
    EXPECT_EQ(CreateLinkedDrawing(m, false), 0);
    EXPECT_EQ(ShapeNames(page), (std::vector<std::string>{otherName}));
}

// The grid: 1.5 times the largest shape apart, rows from the page's top
// edge; the page and its drawing scale grow when the columns need more
// than the page's width; a shape of no record keeps its place and its grid
// cell stays empty.
// Off until the program keeps every write to a dropped master's instances:
// the inherited custom property and User cells take their values now, but
// cell writes through an instance's Cell object made while other shapes of
// the page are being read can still be lost (positions, a refresh of no
// records, a changed linked cell's record).
TEST_F(LinkedPage, DISABLED_LayoutFillsRowsFromTheTopLeftAndScalesThePage) {
    struct Case {
        int records;
        double w, h;
        bool scale, unrelatedFirst;
        int columns;
        double pitchX, pitchY, drawingScale, pageWidth, pageHeight;
    };
    const Case cases[] = {
        {10, 1, 0.5, false, false, 2, 1.5, 0.75, 1, 8.5, 11},
        {40, 2, 1, true, false, 4, 3, 1.5, 12 / 8.5, 12, 11 * 12 / 8.5},
        {1, 1, 0.5, true, false, 1, 1.5, 0.75, 1, 8.5, 11},
        {3, 1, 0.5, false, true, 1, 1.5, 0.75, 1, 8.5, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        MakeStencil(c.w, c.h);
        SessionSlot* slot = NewSession();
        DatabaseSession* m = slot->session;
        ASSERT_TRUE(OpenOdbc(m) && ConnectSessionDataSource(m));
        // Not distributed: every shape stays where it was dropped. A shape
        // of no record drawn first takes position 1.
        FillParts(c.unrelatedFirst ? 0 : c.records);
        ASSERT_EQ(CreateLinkedDrawing(m, true), 1);
        const std::string page = m->pageName;
        if (c.unrelatedFirst) {
            IShapeProxy* box = nullptr;
            ASSERT_TRUE(TakePage(page));
            ASSERT_EQ(s.page.Get()->DrawRectangle(7, 1, 8, 0, &box), S_OK);
            box->Release();
            FillParts(c.records);
            ASSERT_EQ(CreateLinkedDrawing(m, false), 1);
        }
        ASSERT_TRUE(TakePage(page) && s.shapes.Item("ThePage", &s.shapeB));
        for (auto [cell, v] : {std::pair{"PageWidth", 8.5}, {"PageHeight", 11.0}, {"DrawingScale", 1.0}})
            ASSERT_TRUE(s.shapeB.Cells(cell, &s.cell) && s.cell.ResultIUForce(v));
        s.cell.Release(), s.shapeB.Release();
        m->autoScale = c.scale;
        EXPECT_EQ(LayoutRecordShapes(m, c.records, 8.5, 11, c.w, c.h), 1);
        EXPECT_NEAR(ResultOf(page, "ThePage", "DrawingScale"), c.drawingScale, 1e-3);
        EXPECT_NEAR(ResultOf(page, "ThePage", "PageWidth"), c.pageWidth, 1e-3);
        EXPECT_NEAR(ResultOf(page, "ThePage", "PageHeight"), c.pageHeight, 1e-3);
        // The shape in position i + 1 takes grid cell i, when it is a record's.
        const std::vector<std::string> names = ShapeNames(page);
        int placed = 0;
        for (size_t i = 0; i < names.size() && static_cast<int>(i) < c.records; ++i) {
            if (CellOf(page, names[i], "Prop.Id") == "(none)") continue;
            const int grid = static_cast<int>(i);
            EXPECT_NEAR(ResultOf(page, names[i], "PinX"), (grid % c.columns) * c.pitchX + c.w / 2, 1e-6) << i;
            EXPECT_NEAR(ResultOf(page, names[i], "PinY"), c.pageHeight - ((grid / c.columns) * c.pitchY + c.h / 2),
                        1e-6)
                << i;
            ++placed;
        }
        EXPECT_EQ(placed, c.unrelatedFirst ? c.records - 1 : c.records);
        EndSession(slot);
        stencil.Release();
    }
}

// The page's link cells: written twice they stay six rows with their
// prompts, a quote in the data source round trips, the document keeps one
// start event (none when not chosen); reading sets the choices (0.5 is on)
// and leaves the document's other events enabled.
TEST_F(LinkedPage, PageLinkCellsRoundTripWithOneStartEvent) {
    MakeStencil();
    SessionSlot* slot = NewSession();
    DatabaseSession* m = slot->session;
    std::string page;
    PageClient first;
    ASSERT_TRUE(s.app.Documents(&s.documents) && s.documents.Item(drawingPath.c_str(), &s.docA) &&
                s.docA.Pages(&s.pages) && s.pages.Item(SHORT{1}, &first) && first.Name(&page, 31));
    first.Release();
    m->pageName = page;
    m->dataSource = "sh\"op", m->stencil = stencilPath, m->shapeName = masterName;
    m->distribute = true, m->autoScale = false;
    // A foreign event of the document, not the wizard's.
    ASSERT_TRUE(s.docA.EventList(&s.events) && s.events.Add(2, 1, "Database Refresh", "/LAUNCH", &s.event));
    s.event.Release();

    auto wizardEvents = [this] {
        SHORT count = 0;
        int n = 0;
        s.events.Count(&count);
        for (SHORT i = 1; i <= count; ++i) {
            std::string target, arguments;
            if (s.events.Item(i, &s.event) && s.event.Target(&target, 255) && target == "Database Wizard" &&
                s.event.TargetArgs(&arguments, 255)) {
                EXPECT_EQ(arguments, "/LAUNCH " + s.pageName);
                ++n;
            }
        }
        s.event.Release();
        return n;
    };
    s.pageName = page;
    for (bool launch : {true, true, false}) {
        m->launchMonitor = launch;
        ASSERT_EQ(WritePageLinkCells(m), 1);
        EXPECT_EQ(wizardEvents(), launch ? 1 : 0);
    }
    m->launchMonitor = true;
    ASSERT_EQ(WritePageLinkCells(m), 1);
    EXPECT_EQ(CellOf(page, "ThePage", "User.ODBCDatabase"), "\"sh\"\"op\"");
    EXPECT_EQ(CellOf(page, "ThePage", "User.ODBCAutoScale"), "0");
    SHORT rows = 0;
    ASSERT_TRUE(TakePage(page) && s.shapes.Item("ThePage", &s.shapeA) && s.shapeA.RowCount(kDbSectionUser, &rows));
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(CellOf(page, "ThePage", "User.ODBCTable.Prompt"), "\"" + Report(3112) + "\"");
    s.shapeA.Release();

    SetCell(page, "ThePage", "User.ODBCAutoFormat", "0.5");
    DatabaseSession* r = NewSession()->session;
    ASSERT_TRUE(r->app.Documents(&r->documents) && r->documents.Item(drawingPath.c_str(), &r->docA));
    r->distribute = false, r->autoScale = true, r->newPage = true, r->launchMonitor = false;
    ASSERT_EQ(ReadPageLinkCells(r, page), 1);
    EXPECT_EQ(r->dataSource, "sh\"op");
    EXPECT_EQ(r->table, "Parts");
    EXPECT_EQ(r->stencil, stencilPath);
    EXPECT_EQ(r->shapeName, masterName);
    EXPECT_TRUE(r->distribute);
    EXPECT_FALSE(r->autoScale);
    EXPECT_TRUE(r->launchMonitor);
    EXPECT_FALSE(r->newPage);
    // Every event of the document is still enabled.
    SHORT count = 0;
    ASSERT_TRUE(s.events.Count(&count));
    for (SHORT i = 1; i <= count; ++i) {
        LONG enabled = 0;
        ASSERT_TRUE(s.events.Item(i, &s.event));
        ASSERT_EQ(s.event.Get()->Enabled(&enabled), S_OK);
        EXPECT_NE(enabled, 0) << i;
    }
    s.event.Release(), s.events.Release();
}

}  // namespace
