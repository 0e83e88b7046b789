// The database add-on in the started program: plxodb32.pxl loaded by the
// add-on host from the program folder's add-ons, the program reached
// through the proxies, a SQLite data source through the system's ODBC
// driver manager; shapes linked by the add-on's own link writing, and the
// page commands run as a user runs them, from Tools > Run Add-on.
#include "tests/dbwizard/database_addon_fixture.h"

namespace {

using namespace dbwizard_test;
using namespace odbc_test;
using namespace user_input;

// Refresh from the menu brings the table's values into every linked shape
// and its mirrors; a value that looks like a formula stays text, a number a number.
TEST_F(DatabaseAddon, RefreshFromTheMenuBringsRecordsIntoLinkedShapes) {
    ASSERT_TRUE(RunSql(kSource, {"INSERT INTO Parts VALUES ('A1', 'Bolt', 0.5, 10)",
                                 "INSERT INTO Parts VALUES ('it''s', '=1/0 \"x\"', 2, 3)"}));
    const std::string first = LinkedBox("A1", 1), second = LinkedBox("it's", 3);
    s.shapeA.Release();
    Deselect();
    EXPECT_EQ(Formula(first, "User.ODBCKey"), "\"shop!Parts!Id!\"");
    EXPECT_EQ(Formula(first, "User.ODBCLink1"), "\"Prop.Name==Name\"");
    EXPECT_EQ(RunFromMenu("Database Refresh"), "");
    EXPECT_EQ(Formula(first, "Prop.Name"), "\"Bolt\"");
    EXPECT_EQ(Formula(first, "Prop.Price"), "0.5");
    EXPECT_EQ(Formula(first, "User.ODBCMirror2"), "0.5");
    EXPECT_EQ(Formula(second, "Prop.Name"), "\"=1/0 \"\"x\"\"\"");
    EXPECT_EQ(Formula(second, "User.ODBCPrimaryMirror"), "\"it's\"");

    // A table update reaches the shapes at the next refresh.
    ASSERT_TRUE(RunSql(kSource, {"UPDATE Parts SET Name = 'Nut' WHERE Id = 'A1'"}));
    EXPECT_EQ(RunFromMenu("Database Refresh"), "");
    EXPECT_EQ(Formula(first, "Prop.Name"), "\"Nut\"");
}

// Update from the menu writes shape edits to their records, inserts a
// missing record (asked, Yes), and a record the table refuses leaves that
// record and its shape's mirrors as they were, the shape named.
TEST_F(DatabaseAddon, UpdateFromTheMenuWritesEditsAndNamesARefusedShape) {
    ASSERT_TRUE(RunSql(kSource, {"INSERT INTO Parts VALUES ('A1', 'Bolt', 0.5, 10)",
                                 "INSERT INTO Parts VALUES ('B2', 'Gear', 4, 1)"}));
    const std::string first = LinkedBox("A1", 1), second = LinkedBox("B2", 3), third = LinkedBox("C3", 5);
    s.shapeA.Release();
    Deselect();
    // The record the third stands for is missing: the refresh stops at it, named.
    EXPECT_NE(RunFromMenu("Database Refresh").find("'" + third + "'"), std::string::npos);
    SetFormula(first, "Prop.Name", "\"Bolt; DROP TABLE Parts\"");
    SetFormula(second, "Prop.Price", "-1");
    SetFormula(third, "Prop.Name", "\"Cog\"");
    const std::string report = RunFromMenu("Database Update");
    EXPECT_NE(report.find(second), std::string::npos) << report;
    EXPECT_EQ(QueryText(kSource, "SELECT Name FROM Parts WHERE Id = 'A1'"), "Bolt; DROP TABLE Parts");
    EXPECT_EQ(QueryText(kSource, "SELECT Price FROM Parts WHERE Id = 'B2'"), "4.0");
    EXPECT_EQ(Formula(second, "User.ODBCMirror2"), "4");
    // The shapes after the refused one are not touched.
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts"), "2");
    SetFormula(second, "Prop.Price", "6");
    EXPECT_EQ(RunFromMenu("Database Update"), "");
    EXPECT_EQ(QueryText(kSource, "SELECT Price FROM Parts WHERE Id = 'B2'"), "6.0");
    EXPECT_EQ(QueryText(kSource, "SELECT Name FROM Parts WHERE Id = 'C3'"), "Cog");
}

// The entry point's answers: a second load with another callback is
// refused and the first kept; runs outside 1 to 14 do nothing; a driver
// manager without the entries keeps every add-on from running, with the
// report that says so.
TEST_F(DatabaseAddon, EntryPointAnswersAndTheMissingDriverManagerReport) {
    auto main = reinterpret_cast<PlexaLibMainFn>(reinterpret_cast<void*>(GetProcAddress(s.module, "PlexaLibMain")));
    ASSERT_NE(main, nullptr);
    const HostCallbackFn other = [](WORD, WORD, void*) -> WORD { return 0; };
    EXPECT_EQ(main(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(other)), ADDON_ANS_REFUSE_LOAD);
    AddonRequest request{};
    for (WORD index : {0, 15}) EXPECT_EQ(main(ADDON_MSG_RUN, index, &request), 0);
    EXPECT_EQ(main(ADDON_MSG_ABOUT, 2, &request), 0);
    EXPECT_EQ(main(ADDON_MSG_QUERY, 4, &request), ADDON_ANS_YES);
    EXPECT_EQ(main(0x3999, 0, &request), ADDON_ERR_NOT_HANDLED);

    setenv("PLEXA_ODBC_LIBRARY", "libodbcinst.so.2", 1);  // real, without the driver manager's entries
    EXPECT_EQ(main(ADDON_MSG_UNLOAD, 0, nullptr), 0);
    main(ADDON_MSG_LOAD, kAddonHostVersion, nullptr);
    std::string report;
    IfOpens(script, "Database Wizard Error", [&report](HWND e) {
        char text[300] = {};
        GetDlgItemTextA(e, 1092, text, sizeof text);
        report = text;
        Press(VK_ESCAPE);
    });
    EXPECT_EQ(main(ADDON_MSG_RUN, 11, &request), 0);  // 11 is 4, Database Refresh
    Idle();
    EXPECT_EQ(report, AddonString(s.module, 2101));
    unsetenv("PLEXA_ODBC_LIBRARY");
    main(ADDON_MSG_UNLOAD, 0, nullptr);
    main(ADDON_MSG_LOAD, kAddonHostVersion, nullptr);
    scripted_owner::Current() = {};
}

// Actions written twice stay one row per menu and are found again; a
// foreign drop formula is not taken for ours and stays; a page's actions
// and its refresh-on-open event are written once and read back.
TEST_F(DatabaseAddon, DatabaseActionsAreWrittenOnceAndReadBack) {
    LinkedBox("A1", 1);
    s.dropRefresh = s.selectRecord = s.refreshShape = s.updateRecord = s.deleteShape = true;
    ASSERT_EQ(AddShapeDatabaseActions(&s), 1);
    ASSERT_EQ(AddShapeDatabaseActions(&s), 1);
    SHORT rows = 0;
    ASSERT_TRUE(s.shapeA.RowCount(kDbSectionActions, &rows));
    EXPECT_EQ(rows, 4);
    CellClient c;
    std::string formula;
    ASSERT_TRUE(s.shapeA.CellsSRC(kDbSectionActions, 1, 3, &c) && c.Formula(&formula, 300));
    EXPECT_EQ(formula, "RUNADDONWARGS(\"Database Refresh Shape\",User.ODBCKey)");
    for (int kind : {0, 1, 2, 3, 4}) EXPECT_EQ(HasDatabaseAction(&s, kind), 1) << kind;
    EXPECT_EQ(ReadShapeDatabaseLinks(&s), 1);
    EXPECT_EQ(s.table, "Parts");
    EXPECT_EQ(s.primaryValue, "A1");
    EXPECT_TRUE(s.oneKey);
    // A drop formula that runs another add-on is not ours to remove.
    ASSERT_TRUE(s.shapeA.Cells("EventDrop", &c) && c.FormulaForce("_RunAddonWArgs(\"Database Refresh\",\"\")"));
    EXPECT_EQ(HasDatabaseAction(&s, 0), 0);
    ASSERT_EQ(RemoveDatabaseActions(&s), 1);
    ASSERT_TRUE(c.Formula(&formula, 300));
    EXPECT_EQ(formula, "RUNADDONWARGS(\"Database Refresh\",\"\")");
    c.Release();

    // The page: continuous refresh and the page commands.
    DocumentClient document;
    PageClient page;
    ASSERT_TRUE(s.app.ActiveDocument(&document) && document.FullName(&s.document, 255));
    ASSERT_TRUE(s.app.ActivePage(&page) && page.Name(&s.pageName, 31));
    document.Release(), page.Release();
    s.continuous = s.refreshPageAction = s.updatePageAction = s.refreshOnOpen = true;
    ASSERT_EQ(AddPageDatabaseActions(&s), 1);
    ASSERT_EQ(AddPageDatabaseActions(&s), 1);
    ASSERT_TRUE(s.shapeA.RowCount(kDbSectionActions, &rows));
    EXPECT_EQ(rows, 4);
    s.continuous = s.refreshPageAction = s.updatePageAction = s.refreshOnOpen = false;
    ASSERT_EQ(ReadPageDatabaseActions(&s), 1);
    EXPECT_TRUE(s.continuous && s.refreshPageAction && s.updatePageAction && s.refreshOnOpen);
}

}  // namespace
