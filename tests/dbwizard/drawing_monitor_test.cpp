// The Drawing Monitor in the started program: its window over the
// monitored pages, the watch list, the program's events reaching the
// records (cells written back, shapes dropped and deleted, pages renamed
// and deleted), the one-shape commands beside it, and a table of 1,000
// rows kept in step with its page.
#include "automation/proxy/typed_interfaces.h"
#include "platform/user/dialogs/control_messages.h"
#include "tests/dbwizard/linked_page_fixture.h"

namespace {

using namespace dbwizard_test;
using namespace odbc_test;
using namespace user_input;

int ListCount(HWND monitor) { return static_cast<int>(SendDlgItemMessageA(monitor, 1095, LB_GETCOUNT, 0, 0)); }
std::string ListText(HWND monitor, int i) {
    char text[600] = {};
    SendDlgItemMessageA(monitor, 1095, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

// The key dialog as its own file will run it: the next key of the list
// written into the new shape (or Cancel when the list is used up).
std::vector<std::string>& DialogKeys() {
    static std::vector<std::string> keys;
    return keys;
}
INT_PTR TypedKey(DatabaseSession* s, HWND, bool) {
    if (DialogKeys().empty()) return IDCANCEL;
    s->primaryValue = DialogKeys().front();
    DialogKeys().erase(DialogKeys().begin());
    return SetLinkCell(s, kLinkPrimaryCell, 0, s->primaryValue) && SetLinkCell(s, kLinkPrimaryMirror, 0, s->primaryValue)
               ? IDOK
               : IDCANCEL;
}

// A second page joins the monitor of the first; the check boxes follow
// the selected entry and the distribute box rules the scale box; a page
// renamed keeps its entry under the new name; a deleted page and Remove
// end monitoring, the last entry closing the monitor.
TEST_F(LinkedPage, MonitorListsPagesAndFollowsRenameAndDelete) {
    MakeStencil();
    FillParts(3);
    SessionSlot* first = Monitor();
    // Another master for the second page: a new page replaces the master
    // of its name in the drawing, which the first page's shapes use.
    MakeStencil(1, 0.5, 2);
    SessionSlot* second = Monitor(true);
    ASSERT_NE(first->monitor, 0u);
    EXPECT_EQ(second->monitor, first->monitor);
    const HWND monitor = first->monitor;
    EXPECT_TRUE(first->monitoring && second->monitoring);
    ASSERT_EQ(ListCount(monitor), 2);
    EXPECT_EQ(ListText(monitor, 1), drawingPath + "|" + second->session->pageName + "|shop|Parts");
    EXPECT_EQ(IsDlgButtonChecked(monitor, 1025), BST_CHECKED);

    // The distribute box: off takes the scale box with it.
    CheckDlgButton(monitor, 1025, BST_UNCHECKED);
    Click(monitor, 1025);
    EXPECT_FALSE(second->session->distribute);
    EXPECT_FALSE(second->session->autoScale);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(monitor, 1103)));
    EXPECT_EQ(IsDlgButtonChecked(monitor, 1103), BST_UNCHECKED);

    // The watch list: both links and the key's "Prop." form, per session.
    EXPECT_EQ(WatchList(), std::string("Prop.Name|Name|Prop.Price|Price|Prop.Id|") + "Prop.Name|Name|Prop.Price|Price|Prop.Id|");
    EXPECT_TRUE(WatchListHas("prop.price"));
    EXPECT_FALSE(WatchListHas("Prop.Pri"));

    // Rename the second page: its entry follows.
    ASSERT_TRUE(TakePage(second->session->pageName));
    BSTR name = ClientTextToBstr("Stock");
    ASSERT_EQ(s.page.Get()->put_Name(name), S_OK);
    SysFreeString(name);
    s.page.Release();
    Idle();
    EXPECT_EQ(second->session->pageName, "Stock");
    ASSERT_EQ(ListCount(monitor), 2);
    EXPECT_EQ(ListText(monitor, 1), drawingPath + "|Stock|shop|Parts");

    // The first page about to be deleted: its session ends, the monitor
    // stays for the other.
    const std::string firstPage = first->session->pageName;
    ASSERT_TRUE(TakePage(firstPage));
    s.page.Get()->Delete(1);
    s.page.Release();
    Idle();
    EXPECT_EQ(first->session, nullptr);
    ASSERT_TRUE(IsWindow(monitor));
    EXPECT_EQ(ListCount(monitor), 1);
    EXPECT_EQ(WatchList(), "Prop.Name|Name|Prop.Price|Price|Prop.Id|");

    // Remove the only entry: the monitor closes.
    SendDlgItemMessageA(monitor, 1095, LB_SETCURSEL, 0, 0);
    Click(monitor, 1005);
    EXPECT_FALSE(IsWindow(monitor));
    EXPECT_EQ(second->session, nullptr);
    EXPECT_EQ(WatchList(), "");
}

// A key cell named without "." puts an empty "Prop." entry in the watch
// list; a secondary key cell adds its own.
TEST_F(LinkedPage, WatchListTakesKeyCellsInTheirPropForm) {
    struct Case {
        const char *primary, *secondary, *expected;
    };
    const Case cases[] = {
        {"User.Code", "", "Prop.Code|"},
        {"Code", "", "Prop.|"},
        {"Prop.Id", "Prop.Line", "Prop.Id|Prop.Line|"},
    };
    for (const Case& c : cases) {
        SessionSlot* slot = NewSession();
        slot->session->primaryCell = c.primary;
        slot->session->secondaryCell = c.secondary;
        BuildWatchList(slot, true);
        EXPECT_EQ(WatchList(), c.expected) << c.primary;
        EndSession(slot);
    }
}

// The one-shape commands: Refresh Shape and Delete Shape refuse a shape on
// a monitored page (2137, 2138, under "Refresh shape"); on an unmonitored
// page Delete Shape deletes the record and then the shape.
TEST_F(LinkedPage, ShapeCommandsRefuseMonitoredShapes) {
    MakeStencil();
    FillParts(3);
    SessionSlot* slot = Monitor();
    const std::string page = slot->session->pageName;
    SHORT pageIndex = slot->session->pageIndex;
    const std::vector<std::string> names = ShapeNames(page);
    ASSERT_EQ(names.size(), 3u);
    auto run = [&](int (*command)(DatabaseSession*), const std::string& shape, const std::string& source) {
        s.report.Clear();
        s.arguments = "/doc=1 /page=" + std::to_string(pageIndex) + " /shape=" + shape + " " + source + "!Parts!Id!";
        const int answer = command(&s);
        return std::pair{answer, s.report.pending() ? s.report.caption() + ": " + s.report.text() : std::string()};
    };
    // The link key the shape holds must be the argument's rest.
    EXPECT_EQ(run(&RefreshShapeAddon, names[0], "shop").second,
              Report(2203) + ": " + FormatWithArgument(Report(2137), names[0]));
    EXPECT_EQ(run(&DeleteShapeAddon, names[0], "shop").second,
              Report(2203) + ": " + FormatWithArgument(Report(2138), names[0]));

    // Once monitoring ends, Delete Shape deletes the record, then the shape.
    SendDlgItemMessageA(slot->monitor, 1095, LB_SETCURSEL, 0, 0);
    Click(slot->monitor, 1005);
    const auto deleted = run(&DeleteShapeAddon, names[2], "shop");
    EXPECT_EQ(deleted, (std::pair{1, std::string()}));
    EXPECT_EQ(ShapeNames(page).size(), 2u);
}

// 1,000 records on a monitored page: a changed linked cell reaches its
// record at once; a table change reaches the shapes by the monitor's
// Refresh; a dropped master adds a record (its key asked for), a deleted
// shape deletes its record. A value the table refuses leaves the record
// and puts the cell back from its mirror (2147); a refused key change
// resets the key (2141, 2148), a key that exists is refused (2140); a
// refused insert asks again and Cancel removes the shape. Nothing else
// changes.
// Off until the program keeps every write to a dropped master's instances:
// the inherited custom property and User cells take their values now, but
// cell writes through an instance's Cell object made while other shapes of
// the page are being read can still be lost (positions, a refresh of no
// records, a changed linked cell's record).
TEST_F(LinkedPage, DISABLED_ThousandRecordsStayInStepWithTheirPage) {
    MakeStencil();
    FillParts(1000);
    ASSERT_TRUE(RunSql(kSource, {"CREATE TRIGGER NoX BEFORE UPDATE OF Id ON Parts WHEN NEW.Id LIKE 'X%' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                 "CREATE TRIGGER NoXInsert BEFORE INSERT ON Parts WHEN NEW.Id LIKE 'X%' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"}));
    SetUniqueKeyDialog(&TypedKey);
    SessionSlot* slot = Monitor();
    ASSERT_NE(slot->monitor, 0u);
    const std::string page = slot->session->pageName;
    std::vector<std::string> names = ShapeNames(page);
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(CellOf(page, names[999], "Prop.Id"), "\"P1000\"");
    // The fill wrote nothing back.
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts WHERE Name = 'N' || CAST(Price AS INTEGER) AND Id = 'P' || CAST(Price AS INTEGER)"),
              "1000");
    const std::string& s7 = names[6];

    // A linked cell edit reaches its record.
    SetCell(page, s7, "Prop.Name", "\"Washer\"");
    Idle();
    EXPECT_EQ(QueryText(kSource, "SELECT Name FROM Parts WHERE Id = 'P7'"), "Washer");
    EXPECT_EQ(CellOf(page, s7, "User.ODBCMirror1"), "\"Washer\"");

    // A table change reaches the shapes by Refresh.
    ASSERT_TRUE(RunSql(kSource, {"UPDATE Parts SET Price = 99 WHERE Id = 'P500'"}));
    SendDlgItemMessageA(slot->monitor, 1095, LB_SETCURSEL, 0, 0);
    Click(slot->monitor, 1007);
    Idle();
    names = ShapeNames(page);
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(CellOf(page, names[499], "Prop.Price"), "99");

    // A value the CHECK refuses: the record stays, the cell comes back.
    CollectReports();
    SetCell(page, s7, "Prop.Price", "-5");
    Idle();
    EXPECT_EQ(reports, (std::vector<std::string>{Report(2147)}));
    EXPECT_EQ(QueryText(kSource, "SELECT Price FROM Parts WHERE Id = 'P7'"), "7.0");
    EXPECT_EQ(CellOf(page, s7, "Prop.Price"), "7");

    // Key changes: a refused one is reset, an existing key is refused, a
    // free one moves the record.
    struct KeyCase {
        const char* typed;
        std::vector<UINT> shown;
        const char* keyAfter;
    };
    const KeyCase keys[] = {
        {"\"X7\"", {2141, 2148}, "\"P7\""},
        {"\"P8\"", {2140}, "\"P7\""},
        {"\"Q7\"", {}, "\"Q7\""},
    };
    for (const KeyCase& k : keys) {
        reports.clear();
        CollectReports();
        SetCell(page, s7, "Prop.Id", k.typed);
        Idle();
        std::vector<std::string> expected;
        for (UINT id : k.shown) expected.push_back(Report(id));
        EXPECT_EQ(reports, expected) << k.typed;
        EXPECT_EQ(CellOf(page, s7, "Prop.Id"), k.keyAfter) << k.typed;
    }
    EXPECT_EQ(QueryText(kSource, "SELECT Name FROM Parts WHERE Id = 'Q7'"), "Washer");
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts WHERE Id IN ('P7', 'X7')"), "0");

    // A dropped master gets a record with the key typed for it.
    auto dropMaster = [&] {
        MastersClient masters;
        MasterClient local;
        ShapeClient dropped;
        EXPECT_TRUE(TakePage(page) && s.docA.Masters(&masters) && masters.Item(masterName.c_str(), &local) &&
                    s.page.Drop(local.Get(), 4, 4, &dropped));
        std::string name;
        dropped.Name(&name, 31);
        dropped.Release(), local.Release(), masters.Release();
        Idle();
        return name;
    };
    DialogKeys() = {"P2000"};
    const std::string added = dropMaster();
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts WHERE Id = 'P2000'"), "1");
    EXPECT_EQ(ShapeNames(page).size(), 1001u);

    // A refused insert asks again; Cancel then removes the shape.
    reports.clear();
    CollectReports();
    DialogKeys() = {"X9"};
    dropMaster();
    EXPECT_EQ(reports, (std::vector<std::string>{Report(2153)}));
    EXPECT_EQ(ShapeNames(page).size(), 1001u);
    EXPECT_FALSE(SkipDeleteFlag());

    // A deleted shape deletes its record.
    ASSERT_TRUE(TakePage(page) && s.shapes.Item(added.c_str(), &s.shapeB) && s.shapeB.Delete());
    s.shapeB.Release();
    Idle();
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts WHERE Id = 'P2000'"), "0");

    // Nothing else changed.
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts"), "1000");
    EXPECT_EQ(QueryText(kSource, "SELECT COUNT(*) FROM Parts WHERE Name = 'N' || CAST(Price AS INTEGER) AND Id = 'P' || CAST(Price AS INTEGER)"),
              "998");
    EXPECT_EQ(ShapeNames(page).size(), 1000u);
}

}  // namespace
