// The Database Wizard's pages, driven through their control messages in the
// started program on the SQLite data source: the shape task walked through
// to its links, each page's refusals and Back, the pick box, the drawing a
// page task creates, the pages' lists, the key dialogs of a new record and
// the record selection; and the wizard reached from the program's menu.
#include <algorithm>

#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/system/win_help.h"
#include "tests/dbwizard/linked_page_fixture.h"

namespace {

using namespace dbwizard_test;

constexpr WORD kStays = 0xFFFF;

std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
int& BoxAnswer() {
    static int answer = 0;
    return answer;
}
int RecordBox(const char* text, UINT) {
    Boxes().push_back(text);
    return BoxAnswer();
}

class WizardPages : public LinkedPage {
protected:
    void SetUp() override {
        LinkedPage::SetUp();
        if (HasFatalFailure()) return;
        Boxes().clear();
        BoxAnswer() = 0;
        SetHeadlessMessageBoxAnswerForTest(&RecordBox);
        LONG handle = 0;
        s.app.WindowHandle32(&handle);
        frame = static_cast<HWND>(handle);
        s.owner = frame;
        s.report.SetModule(s.module);
        ASSERT_TRUE(RunSql(kSource, {"INSERT INTO Parts VALUES ('A1', 'Bolt', 0.5, 10)",
                                     "INSERT INTO Parts VALUES ('B2', 'Gear', 4, 1)",
                                     "INSERT INTO Parts VALUES ('it''s', 'Cog', 2, 3)"}));
        DocumentClient document;
        PageClient page;
        ASSERT_TRUE(s.app.ActiveDocument(&document) && document.FullName(&drawing, 255));
        ASSERT_TRUE(s.app.ActivePage(&page) && page.Name(&pageName, 31));
        document.Release(), page.Release();
    }
    void TearDown() override {
        for (HWND p : pages)
            if (IsWindow(p)) DestroyWindow(p);
        SetHeadlessMessageBoxAnswerForTest(nullptr);
        CloseOdbc(&s);
        LinkedPage::TearDown();
    }

    // The page of a state, made as the wizard's loop makes it (modeless here).
    HWND Open(WORD state) {
        s.pageState = state;
        HWND page = CreateDialogParamA(s.module, PageDialogName(state), state == 3 ? 0 : frame, PageProcedureOf(state),
                                       reinterpret_cast<LPARAM>(&s));
        EXPECT_NE(page, 0u) << state;
        pages.push_back(page);
        return page;
    }
    // A record dialog; the one before it goes first, as a modal one would.
    HWND OpenDialog(const char* name, DLGPROC procedure) {
        for (HWND p : pages)
            if (IsWindow(p)) DestroyWindow(p);
        HWND dialog = CreateDialogParamA(s.module, name, frame, procedure, reinterpret_cast<LPARAM>(&s));
        EXPECT_NE(dialog, 0u) << name;
        pages.push_back(dialog);
        return dialog;
    }
    // A button pressed: the state the page ended with, or kStays.
    WORD Push(HWND page, int id) {
        SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
        INT_PTR result = 0;
        return IsDialogEnded(page, &result) ? s.pageState : kStays;
    }
    static INT_PTR Ended(HWND dialog) {
        INT_PTR result = -1;
        return IsDialogEnded(dialog, &result) ? result : -1;
    }
    // An entry chosen in a list or combo box, as a click on it tells the page.
    static void Choose(HWND page, int id, const std::string& text) {
        HWND control = GetDlgItem(page, id);
        EXPECT_TRUE(SelectText(control, text)) << id << " " << text;
        SendMessageA(page, WM_COMMAND, MAKELPARAM(id, 1), static_cast<LPARAM>(control));
    }
    static std::vector<std::string> Entries(HWND page, int id) {
        HWND control = GetDlgItem(page, id);
        char name[16] = {};
        GetClassNameA(control, name, sizeof name);
        const bool combo = std::string(name) == "ComboBox";
        std::vector<std::string> out;
        const int count = static_cast<int>(SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[400] = {};
            SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::string Text(UINT id) { return AddonString(s.module, id); }
    std::string Connected(const std::string& table) {
        CloseOdbc(&s);
        EXPECT_TRUE(OpenOdbc(&s) && ConnectByName(&s, kSource));
        s.table = table;
        s.statement.SelectTable(table);
        return table;
    }
    // A box on the active page, chosen as the shape of a shape task.
    std::string ChosenBox(double x) {
        PageClient page;
        IShapeProxy* box = nullptr;
        EXPECT_TRUE(s.app.ActivePage(&page));
        EXPECT_EQ(page.Get()->DrawRectangle(x, 1, x + 0.5, 1.5, &box), S_OK);
        ShapeClient shape;
        shape.Attach(box);
        std::string name;
        shape.Name(&name, 31);
        shape.Release(), page.Release();
        s.document = drawing, s.pageName = pageName, s.shapeName = name, s.shapeKind = 0, s.masterFlag = false;
        return name;
    }
    std::string Arguments(const std::string& shape, const std::string& key) {
        PageClient page;
        SHORT index = 0;
        EXPECT_TRUE(s.app.ActivePage(&page) && page.Index(&index));
        page.Release();
        return "/doc=1 /page=" + std::to_string(index) + " /shape=" + shape + " " + key;
    }

    // Tools > Run Add-on > Add-ons..., "Database Wizard" reached by keys in
    // the list and run with Enter; `onWelcome` gets the first page.
    void RunWizardFromMenu(std::function<void(HWND)> onWelcome) {
        auto inDialog = [this, onWelcome](HWND d) {
            const std::vector<std::string> names = Entries(d, 10);
            const auto at = std::find(names.begin(), names.end(), "Database Wizard");
            ASSERT_NE(at, names.end());
            SetFocus(GetDlgItem(d, 10));
            user_input::Press(VK_HOME);
            for (auto i = names.begin(); i != at; ++i) user_input::Press(VK_DOWN);
            user_input::Press(VK_RETURN);
            WhenOpen(script, "Database Wizard", onWelcome);
        };
        MenuKeys(script, 'T', {'D', VK_UP, VK_RETURN}, [this, inDialog] { WhenOpen(script, "Run Add-on", inDialog); });
        Idle();
        scripted_owner::Current() = {};
    }

public:
    // The drawing task's pages answered in the walk below.
    void Answer(WORD state, HWND page) {
        answered.push_back(state);
        switch (state) {
            case 21:
                Push(page, 2001);
                Choose(page, 1010, drawing);
                break;
            case 22: Push(page, 2000); break;
            case 24:
                Choose(page, 1006, kSource);
                Choose(page, 1007, "Lite");
                break;
            case 25:
                Choose(page, 1010, stencilPath);
                Choose(page, 1013, masterName);
                break;
            default: break;
        }
        Push(page, 1);
    }

protected:
    HWND frame = 0;
    std::string drawing, pageName;
    std::vector<HWND> pages;
    std::vector<WORD> answered;
};

// The shape task walked page by page on a table of its own: the key preset
// from the table's primary key, the default key value, a shape action, the
// key cell and the links made by Automatic; Finish writes them and fills
// the cells from the chosen record. Opened again, the page shows those
// links; removing them all and finishing is refused before anything of the
// shape is removed.
TEST_F(WizardPages, TheShapeTaskWritesTheLinksItsPagesCollected) {
    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Orders (Id VARCHAR(8) PRIMARY KEY, \"Order No\" INTEGER, "
                                 "\"Ship-Date\" VARCHAR(12))",
                                 "INSERT INTO Orders VALUES ('O1', 7, '2026-01-02')",
                                 "INSERT INTO Orders VALUES ('O2', 8, '2026-02-03')"}));
    const std::string box = ChosenBox(1);
    HWND page = Open(4);
    EXPECT_EQ(Entries(page, 1010), std::vector<std::string>{drawing});
    EXPECT_EQ(SelectedText(GetDlgItem(page, 1013)), box);
    ASSERT_EQ(Push(page, 1), 10);

    page = Open(10);
    Choose(page, 1006, kSource);
    const std::vector<std::string> tables = Entries(page, 1007);
    EXPECT_NE(std::find(tables.begin(), tables.end(), "Orders"), tables.end());
    Choose(page, 1007, "Orders");
    ASSERT_EQ(Push(page, 1), 11);
    EXPECT_EQ(s.primaryField, "Id");
    ASSERT_EQ(Push(Open(11), 1), 12);
    ASSERT_EQ(Push(Open(12), 1), 13);

    page = Open(13);
    EXPECT_EQ(Entries(page, 1011), (std::vector<std::string>{"O1", "O2"}));
    Choose(page, 1011, "O2");
    ASSERT_EQ(Push(page, 1), 16);
    page = Open(16);
    Push(page, 1400);
    ASSERT_EQ(Push(page, 1), 17);
    EXPECT_TRUE(s.selectRecord);
    ASSERT_EQ(Push(Open(17), 1033), 19);
    EXPECT_EQ(s.primaryCell, "Prop.Id");

    page = Open(19);
    EXPECT_EQ(Entries(page, 1041), (std::vector<std::string>{"Order No", "Ship-Date"}));
    ASSERT_EQ(Push(page, 1033), kStays);
    EXPECT_EQ(Entries(page, 1003), (std::vector<std::string>{"Prop.OrderNo==Order No", "Prop.ShipDate==Ship-Date"}));
    EXPECT_TRUE(Entries(page, 1041).empty());
    ASSERT_EQ(Push(page, 1), 20) << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_EQ(Formula(box, "User.ODBCKey"), "\"shop!Orders!Id!\"");
    EXPECT_EQ(Formula(box, "Prop.Id"), "\"O2\"");
    EXPECT_EQ(Formula(box, "Prop.OrderNo"), "8");
    EXPECT_EQ(Formula(box, "Prop.ShipDate"), "\"2026-02-03\"");
    EXPECT_EQ(HasDatabaseAction(&s, 3), 1);

    // Again: the links are listed, their cells and fields are not offered.
    Connected("Orders");
    page = Open(19);
    EXPECT_EQ(Entries(page, 1003).size(), 2u);
    EXPECT_TRUE(Entries(page, 1041).empty());
    const std::vector<std::string> cells = Entries(page, 1040);
    EXPECT_EQ(std::find(cells.begin(), cells.end(), "Prop.OrderNo"), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), "Width"), cells.end());
    SendDlgItemMessageA(page, 1003, LB_SETSEL, TRUE, -1);
    Push(page, 1005);
    EXPECT_TRUE(Entries(page, 1003).empty());
    EXPECT_EQ(Entries(page, 1041), (std::vector<std::string>{"Order No", "Ship-Date"}));
    ASSERT_EQ(Push(page, 1), kStays);
    EXPECT_EQ(Boxes().back(), Text(2130));
    EXPECT_EQ(Formula(box, "User.ODBCLink1"), "\"Prop.OrderNo==Order No\"");
}

// Each page refuses Next with its message and stays open.
TEST_F(WizardPages, EachPageRefusesNextWithItsMessage) {
    struct Case {
        WORD state;
        std::function<void()> setUp;
        UINT message;
    };
    const Case cases[] = {
        {4, [this] { s.document = drawing, s.pageName = pageName, s.shapeName.clear(); }, 2108},
        {10, [] {}, 2102},
        {12, [this] { Connected("Parts"), s.primaryField.clear(); }, 2103},
        {14, [this] { Connected("Parts"), s.primaryField = "Id", s.secondaryField.clear(); }, 2105},
        {13, [this] { Connected("Parts"), s.primaryField = "Id", s.primaryValue.clear(); }, 2110},
        {15,
         [this] {
             Connected("Parts"), s.oneKey = false, s.primaryField = "Id", s.secondaryField = "Name";
             s.primaryValue = "A1", s.secondaryValue.clear();
         },
         2111},
        {21, [this] { s.newDrawing = false, s.document.clear(); }, 2149},
        {22, [this] { s.newDrawing = s.newPage = false, s.document = drawing, s.pageName.clear(); }, 2150},
        {25, [this] { s.stencil.clear(), s.shapeName.clear(); }, 2151},
        {30, [this] { s.document = drawing, s.pageName.clear(); }, 2152},
    };
    for (const Case& c : cases) {
        c.setUp();
        Boxes().clear();
        HWND page = Open(c.state);
        EXPECT_EQ(Push(page, 1), kStays) << c.state;
        EXPECT_EQ(Boxes(), std::vector<std::string>{Text(c.message)}) << c.state;
        DestroyWindow(page);
    }

    // A table of three key columns is said once; the second Next goes on with two.
    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Bins (A VARCHAR(4), B VARCHAR(4), C VARCHAR(4), PRIMARY KEY (A, B, C))"}));
    s.dataSource = kSource, s.table = "Bins", s.primaryField.clear(), s.secondaryField.clear();
    Boxes().clear();
    HWND page = Open(10);
    EXPECT_EQ(Push(page, 1), kStays);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(2127)});
    EXPECT_EQ(s.primaryField + "," + s.secondaryField, "A,B");
    EXPECT_EQ(Push(page, 1), 11);

    // A table that another session's monitor watches is not taken twice.
    CloseOdbc(&s);
    MakeStencil();
    FillParts(2);
    Monitor();
    s.dataSource = kSource, s.table = "Parts";
    Boxes().clear();
    page = Open(24);
    EXPECT_EQ(Push(page, 1), kStays);
    EXPECT_EQ(Boxes(), std::vector<std::string>{FormatWithArgument(Text(2126), "Parts")});
}

// Back goes where the session's choices say.
TEST_F(WizardPages, BackFollowsTheChoices) {
    struct Case {
        WORD state;
        std::function<void(DatabaseSession*)> setUp;
        WORD back;
    };
    const Case cases[] = {
        {10, [](DatabaseSession* s) { s->shapeKind = 0; }, 4},
        {10, [](DatabaseSession* s) { s->shapeKind = 1; }, 5},
        {10, [](DatabaseSession* s) { s->shapeKind = 2; }, 6},
        {7, [](DatabaseSession* s) { s->removalKind = 1, s->shapeKind = 1; }, 5},
        {7, [](DatabaseSession* s) { s->removalKind = 1, s->shapeKind = 2; }, 6},
        {8, [](DatabaseSession* s) { s->removalKind = 0; }, 4},
        {9, [](DatabaseSession* s) { s->removalKind = 2; }, 21},
        {16, [](DatabaseSession* s) { s->oneKey = true; }, 13},
        {16, [](DatabaseSession* s) { s->oneKey = false; }, 15},
        {19, [](DatabaseSession* s) { s->oneKey = false; }, 18},
        {24, [](DatabaseSession* s) { s->newDrawing = false; }, 22},
        {28, [](DatabaseSession* s) { s->drawingTask = 0; }, 25},
        {28, [](DatabaseSession* s) { s->drawingTask = 1; }, 30},
        {27, [](DatabaseSession* s) { s->drawingTask = 2; }, 26},
        {23, [](DatabaseSession* s) { s->templatePath = "plan.pxt"; }, 21},
    };
    for (const Case& c : cases) {
        c.setUp(&s);
        HWND page = Open(c.state);
        EXPECT_EQ(Push(page, 1032), c.back) << c.state;
        DestroyWindow(page);
    }
    EXPECT_EQ(s.templatePath, "");
}

// Without the program's events only the shape task and the page actions can
// be chosen, and the report says why at once.
TEST_F(WizardPages, AnOlderHostOffersOnlyTheTasksWithoutEvents) {
    s.newerHost = false;
    CollectReports();
    HWND page = Open(1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 2001)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 2002)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 2003)));
    EXPECT_EQ(reports, std::vector<std::string>{Text(2142)});
    scripted_owner::Current() = {};
    Push(page, 2003);
    EXPECT_EQ(Push(page, 1), 31);
}

// Find Shape opens one "Select a shape" box per process: topmost, without
// owner; the frame's close request ends the box itself and leaves the frame.
TEST_F(WizardPages, FindShapeOpensOneBoxThatTheCloseRequestEnds) {
    s.document = drawing, s.pageName = pageName;
    EXPECT_EQ(Push(Open(4), 1093), 3);
    EXPECT_EQ(PickBoxOwner(), frame);
    EXPECT_EQ(Push(Open(4), 1093), kStays);

    HWND box = Open(3);
    EXPECT_EQ(GetParent(box), 0u);
    EXPECT_TRUE(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(PickBox(), box);
    EXPECT_EQ(EndPickBoxOf(frame), &s);
    EXPECT_EQ(Ended(box), 1);
    EXPECT_EQ(s.pageState, 20);
    EXPECT_EQ(PickBoxOwner(), 0u);
    EXPECT_TRUE(IsWindow(frame) && IsWindowVisible(frame));

    // The box's own Close takes the shape selected in the drawing.
    const std::string chosen = ChosenBox(2);
    PageClient page;
    ShapesClient shapes;
    ShapeClient shape;
    WindowClient window;
    ASSERT_TRUE(s.app.ActivePage(&page) && page.Shapes(&shapes) && shapes.Item(chosen.c_str(), &shape) &&
                s.app.ActiveWindow(&window));
    ASSERT_EQ(window.Get()->DeselectAll(), S_OK);
    ASSERT_EQ(window.Get()->Select(shape.Get(), 2), S_OK);
    shape.Release(), shapes.Release(), page.Release(), window.Release();
    s.shapeName.clear();
    SetPickBoxOwner(frame);
    box = Open(3);
    EXPECT_EQ(Push(box, 1), 4);
    EXPECT_EQ(s.shapeName, chosen);
}

// Leaving the page task closes the drawing it created, unsaved; a drawing
// the user chose stays open.
TEST_F(WizardPages, CancelClosesTheCreatedDrawingNeverAChosenOne) {
    DocumentsClient documents;
    SHORT before = 0, count = 0;
    ASSERT_TRUE(s.app.Documents(&documents) && documents.Count(&before));
    s.shapeTask = false, s.newDrawing = true, s.document.clear();
    ASSERT_EQ(Push(Open(23), 1), 24);
    ASSERT_TRUE(documents.Count(&count));
    EXPECT_EQ(count, before + 1);
    EXPECT_NE(s.document, "");
    EXPECT_EQ(Push(Open(25), 2), 32);
    ASSERT_TRUE(documents.Count(&count));
    EXPECT_EQ(count, before);
    EXPECT_EQ(s.document, "");

    s.newDrawing = false, s.document = drawing;
    EXPECT_EQ(Push(Open(25), 2), 32);
    ASSERT_TRUE(documents.Count(&count));
    EXPECT_EQ(count, before);
    EXPECT_EQ(s.document, drawing);
    documents.Release();
}

// The lists: documents by kind (a name without an extension in every
// list), key fields by type with one left out by its whole name, key values
// too long for a key cell left out and said; a stencil without masters for
// the records is said at once.
TEST_F(WizardPages, ListsOfferWhatThePageCanUse) {
    DocumentsClient documents;
    ASSERT_TRUE(s.app.Documents(&documents) && documents.Add("", &stencil) && stencil.FullName(&stencilPath, 255));
    documents.Release();
    ASSERT_EQ(stencilPath.find('.'), std::string::npos) << stencilPath;
    HWND page = Open(25);
    HWND list = GetDlgItem(page, 1010);
    for (int kind : {0, 1}) {
        FillDocumentList(&s, kFillComboBox, list, true, kind);
        const std::vector<std::string> names = Entries(page, 1010);
        EXPECT_NE(std::find(names.begin(), names.end(), stencilPath), names.end()) << kind;
        EXPECT_EQ(std::find(names.begin(), names.end(), drawing) != names.end(), kind == 1) << kind;
    }

    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Words (Name VARCHAR(20), NameFull VARCHAR(20), Notes TEXT, "
                                 "Code VARCHAR(255))",
                                 "INSERT INTO Words VALUES ('a', 'b', 'c', 'short')",
                                 "INSERT INTO Words VALUES ('d', 'e', 'f', '" + std::string(300, 'x') + "')"}));
    Connected("Words");
    HWND values = GetDlgItem(page, 1013);
    FillKeyFieldList(&s, kFillListBox, values, "Name");
    EXPECT_EQ(Entries(page, 1013), (std::vector<std::string>{"Code", "NameFull"}));
    Boxes().clear();
    FillKeyValueList(&s, kFillListBox, values, "Code", "", "");
    EXPECT_EQ(Entries(page, 1013), std::vector<std::string>{"short"});
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(2132)});
    DestroyWindow(page);

    s.dataSource = kSource, s.table = Connected("Parts"), s.stencil.clear(), s.shapeName.clear();
    page = Open(25);
    Boxes().clear();
    Choose(page, 1010, stencilPath);
    EXPECT_TRUE(Entries(page, 1013).empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text(2135)});
}

// Masters of a stencil stand for the records only when they link every
// field of the table; Select Record refuses a record shape of a monitored page.
TEST_F(WizardPages, MastersThatLinkEveryFieldStandForTheRecords) {
    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Lite (Id VARCHAR(12) PRIMARY KEY, Name VARCHAR(40), Price REAL)"}));
    MakeStencil();
    // The master links Name and Price: not enough for Parts (Stock), all of Lite.
    s.dataSource = kSource, s.table = Connected("Parts"), s.stencil.clear(), s.shapeName.clear();
    HWND page = Open(25);
    Choose(page, 1010, stencilPath);
    EXPECT_TRUE(Entries(page, 1013).empty());
    s.table = Connected("Lite");
    Choose(page, 1010, stencilPath);
    EXPECT_EQ(Entries(page, 1013), std::vector<std::string>{masterName});
    Choose(page, 1013, masterName);
    EXPECT_EQ(Push(page, 1), 28);
    EXPECT_EQ(s.stencil + "|" + s.shapeName + "|" + s.primaryField, stencilPath + "|" + masterName + "|Id");

    // A record shape of a monitored page.
    FillParts(1);
    const std::string linked = Monitor()->session->pageName;
    const std::vector<std::string> records = ShapeNames(linked);
    ASSERT_EQ(records.size(), 1u) << linked;
    ASSERT_TRUE(TakePage(linked));
    SHORT index = 0;
    ASSERT_TRUE(s.page.Index(&index));
    s.arguments = "/doc=1 /page=" + std::to_string(index) + " /shape=" + records[0] + " shop!Parts!Id!";
    s.report.Clear();
    HWND dialog = OpenDialog("SELECTONEKEY", &SelectRecordDlgProc);
    EXPECT_EQ(Ended(dialog), 0);
    EXPECT_EQ(s.report.text(), FormatWithArgument(Text(2139), records[0]));
}

// The drawing task through the wizard's own page loop, each page answered
// as a user would: an existing drawing, a new page, the data source and a
// table whose every field the stencil's master links, the master; Finish
// starts the Drawing Monitor, which builds the page from the table; that
// page is then the one linked page of the drawing.
WizardPages* g_walking = nullptr;
bool AnswerPage(DatabaseSession* m, const char* dialog, HWND owner) {
    WizardPages& t = *g_walking;
    HWND page = CreateDialogParamA(m->module, dialog, owner, PageProcedureOf(m->pageState), reinterpret_cast<LPARAM>(m));
    if (!page) return false;
    const WORD state = m->pageState;
    t.Answer(state, page);
    // A page that stays ends the walk.
    INT_PTR result = 0;
    if (!IsDialogEnded(page, &result)) m->pageState = kStateDrawingTaskDone;
    DestroyWindow(page);
    return true;
}

TEST_F(WizardPages, TheDrawingTaskBuildsAMonitoredPage) {
    MakeStencil();
    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Lite (Id VARCHAR(12) PRIMARY KEY, Name VARCHAR(40), Price REAL)",
                                 "INSERT INTO Lite VALUES ('P1', 'N1', 1)", "INSERT INTO Lite VALUES ('P2', 'N2', 2)",
                                 "INSERT INTO Lite VALUES ('P3', 'N3', 3)"}));
    SessionSlot* slot = NewSession();
    DatabaseSession* m = slot->session;
    m->shapeTask = false, m->drawingTask = 0, m->newDrawing = true, m->newPage = false;
    m->document.clear(), m->stencil.clear(), m->shapeName.clear(), m->dataSource.clear(), m->table.clear();
    m->pageState = 21;
    g_walking = this;
    RunPageLoop(m, frame, &AnswerPage);
    g_walking = nullptr;
    EXPECT_EQ(answered, (std::vector<WORD>{21, 22, 24, 25, 28}));
    EXPECT_EQ(m->pageState, 32);
    EXPECT_TRUE(slot->monitoring);
    // One record shape per row, linked by the wizard's choices.
    const std::vector<std::string> records = ShapeNames(m->pageName);
    EXPECT_EQ(records.size(), 3u);
    for (const std::string& name : records)
        EXPECT_EQ(CellOf(m->pageName, name, "User.ODBCKey"), "\"shop!Lite!Id!\"") << name;

    // Opening a linked drawing offers only that page, and reads its choices.
    s.shapeTask = false, s.drawingTask = 1, s.document = drawing, s.pageName.clear();
    HWND page = Open(30);
    EXPECT_EQ(Entries(page, 1069), std::vector<std::string>{m->pageName});
    Choose(page, 1069, m->pageName);
    EXPECT_EQ(Push(page, 1), 28);
    EXPECT_EQ(s.table + "|" + s.shapeName + "|" + s.stencil, "Lite|" + masterName + "|" + stencilPath);
}

// The key of a new record: an existing key (a text one too) is refused with
// the monitor's report and the dialog stays; an empty one does nothing; a
// free one goes into the key cell and its mirror. With two keys the
// secondary values follow the primary one chosen.
TEST_F(WizardPages, UniqueKeyDialogsRefuseKeysTheTableHas) {
    const std::string box = LinkedBox("", 1);
    Connected("Parts");
    CollectReports();
    HWND dialog = OpenDialog("GETUNIQUEKEY", &UniqueKeyDlgProc);
    EXPECT_EQ(Entries(dialog, 1011), (std::vector<std::string>{"A1", "B2", "it's"}));
    Choose(dialog, 1011, "it's");
    char typed[64] = {};
    GetDlgItemTextA(dialog, 1106, typed, sizeof typed);
    EXPECT_STREQ(typed, "it's");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), -1);
    SetDlgItemTextA(dialog, 1106, "");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), -1);
    SetDlgItemTextA(dialog, 1106, "C3");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), IDOK);
    EXPECT_EQ(reports, std::vector<std::string>{Text(2143)});
    EXPECT_EQ(Formula(box, "Prop.Id"), "\"C3\"");
    EXPECT_EQ(UnquoteFormulaText(Formula(box, "User.ODBCPrimaryMirror")), "C3");

    // A key cell that is not there: 2145.
    SetFormula(box, "User.ODBCPrimaryLink", "\"Prop.Gone\"");
    reports.clear();
    dialog = OpenDialog("GETUNIQUEKEY", &UniqueKeyDlgProc);
    SetDlgItemTextA(dialog, 1106, "Z9");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), -1);
    EXPECT_EQ(reports, std::vector<std::string>{Text(2145)});

    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Stock (Site VARCHAR(4), Bin VARCHAR(4), Qty INTEGER, "
                                 "PRIMARY KEY (Site, Bin))",
                                 "INSERT INTO Stock VALUES ('S1', 'B1', 1)", "INSERT INTO Stock VALUES ('S1', 'B2', 2)",
                                 "INSERT INTO Stock VALUES ('S2', 'B1', 3)"}));
    SetFormula(box, "User.ODBCPrimaryLink", "\"Prop.Id\"");
    Connected("Stock");
    s.primaryField = "Site", s.secondaryField = "Bin", s.oneKey = false, s.primaryCell = "Prop.Id",
    s.secondaryCell = "Prop.Name";
    ASSERT_EQ(WriteLinkKey(&s), 1);
    reports.clear();
    dialog = OpenDialog("GETUNIQUEKEYS", &UniqueKeyDlgProc);
    Choose(dialog, 1011, "S1");
    EXPECT_EQ(Entries(dialog, 1012), (std::vector<std::string>{"B1", "B2"}));
    Choose(dialog, 1012, "B2");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), -1);
    EXPECT_EQ(reports, std::vector<std::string>{Text(2144)});
    SetDlgItemTextA(dialog, 1108, "B9");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), IDOK);
    EXPECT_EQ(Formula(box, "Prop.Name"), "\"B9\"");
}

// Select Record lists the table's keys with the shape's own chosen; OK
// writes the chosen key into the shape's key cell. A key the table lacks
// leaves the first chosen; an empty table is no failure (OK writes the
// current key back); two keys follow each other.
TEST_F(WizardPages, SelectRecordWritesTheChosenKeys) {
    const std::string box = LinkedBox("B2", 1);
    s.arguments = Arguments(box, "shop!Parts!Id!");
    HWND dialog = OpenDialog("SELECTONEKEY", &SelectRecordDlgProc);
    ASSERT_EQ(Ended(dialog), -1) << s.report.text();
    EXPECT_EQ(Entries(dialog, 1021), (std::vector<std::string>{"A1", "B2", "it's"}));
    EXPECT_EQ(SelectedText(GetDlgItem(dialog, 1021)), "B2");
    char shown[64] = {};
    GetDlgItemTextA(dialog, 1018, shown, sizeof shown);
    EXPECT_STREQ(shown, kSource);
    Choose(dialog, 1021, "A1");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), IDOK);
    EXPECT_EQ(Formula(box, "Prop.Id"), "\"A1\"");

    const std::string lost = LinkedBox("Q7", 3);
    s.arguments = Arguments(lost, "shop!Parts!Id!");
    dialog = OpenDialog("SELECTONEKEY", &SelectRecordDlgProc);
    EXPECT_EQ(SelectedText(GetDlgItem(dialog, 1021)), "A1");

    ASSERT_TRUE(RunSql(kSource, {"DELETE FROM Parts"}));
    dialog = OpenDialog("SELECTONEKEY", &SelectRecordDlgProc);
    ASSERT_EQ(Ended(dialog), -1) << s.report.text();
    EXPECT_TRUE(Entries(dialog, 1021).empty());
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), IDOK);
    EXPECT_EQ(Formula(lost, "Prop.Id"), "\"Q7\"");

    // Two keys.
    ASSERT_TRUE(RunSql(kSource, {"CREATE TABLE Stock (Site VARCHAR(4), Bin VARCHAR(4), Qty INTEGER, "
                                 "PRIMARY KEY (Site, Bin))",
                                 "INSERT INTO Stock VALUES ('S1', 'B1', 1)", "INSERT INTO Stock VALUES ('S1', 'B2', 2)",
                                 "INSERT INTO Stock VALUES ('S2', 'B3', 3)"}));
    const std::string two = ChosenBox(5);
    ASSERT_TRUE(LocateChosenShape(&s));
    s.dataSource = kSource, s.table = "Stock", s.primaryField = "Site", s.secondaryField = "Bin", s.oneKey = false;
    s.primaryCell = "Prop.Site", s.secondaryCell = "Prop.Bin", s.primaryValue = "S1", s.secondaryValue = "B2";
    Connected("Stock");
    ASSERT_EQ(MakeFieldProperty(&s, "Prop.Site", "Site") && MakeFieldProperty(&s, "Prop.Bin", "Bin"), 1);
    ASSERT_EQ(WriteLinkRows(&s, 1) && WriteLinkKey(&s) && WriteLink(&s, 1, "Prop.Qty==Qty"), 1);
    CloseOdbc(&s);
    ASSERT_TRUE(s.shapeA.Cells("Prop.Site", &s.cell) && s.cell.FormulaForce("\"S1\""));
    ASSERT_TRUE(s.shapeA.Cells("Prop.Bin", &s.cell) && s.cell.FormulaForce("\"B2\""));
    s.cell.Release();
    s.arguments = Arguments(two, "shop!Stock!Site!Bin");
    dialog = OpenDialog("SELECTTWOKEYS", &SelectRecordDlgProc);
    ASSERT_EQ(Ended(dialog), -1) << s.report.text();
    EXPECT_EQ(SelectedText(GetDlgItem(dialog, 1024)), "B2");
    Choose(dialog, 1021, "S2");
    EXPECT_EQ(Entries(dialog, 1024), std::vector<std::string>{"B3"});
    EXPECT_EQ(SelectedText(GetDlgItem(dialog, 1024)), "B3");
    Click(dialog, IDOK);
    EXPECT_EQ(Ended(dialog), IDOK);
    EXPECT_EQ(Formula(two, "Prop.Site") + Formula(two, "Prop.Bin"), "\"S2\"\"B3\"");
}

std::vector<std::string>& HelpStarted() {
    static std::vector<std::string> started;
    return started;
}
bool RecordHelp(const char* const* arguments) {
    HelpStarted().clear();
    for (const char* const* a = arguments; *a; ++a) HelpStarted().emplace_back(*a);
    return true;
}

// The layout choices of a new page: scaling only with distribution; the
// template shown whole under 35 characters, else by its last 35; Help
// opens the add-on's help beside it at the page's topic.
TEST_F(WizardPages, LayoutChoicesTemplateAndHelp) {
    s.newDrawing = true, s.distribute = s.autoScale = true;
    for (const auto& [path, shown] : std::vector<std::pair<std::string, std::string>>{
             {"", "No Template"},
             {std::string(30, 'a') + ".pxt", std::string(30, 'a') + ".pxt"},
             {std::string(36, 'b') + ".pxt", ".." + std::string(31, 'b') + ".pxt"}}) {
        s.templatePath = path;
        HWND page = Open(23);
        char text[80] = {};
        GetDlgItemTextA(page, 1075, text, sizeof text);
        EXPECT_EQ(text, shown) << path.size();
        DestroyWindow(page);
    }
    HWND page = Open(23);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1103)) && IsDlgButtonChecked(page, 1103));
    Push(page, 1025);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1103)));
    EXPECT_FALSE(IsDlgButtonChecked(page, 1103));
    EXPECT_FALSE(s.distribute || s.autoScale);
    Push(page, 1025);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1103)) && IsDlgButtonChecked(page, 1103));
    EXPECT_TRUE(s.distribute && s.autoScale);
    Push(page, 1026);
    EXPECT_EQ(s.launchMonitor, false);

    SetHelpViewerStarter(&RecordHelp);
    Push(Open(10), 2500);
    SetHelpViewerStarter(nullptr);
    ASSERT_EQ(HelpStarted().size(), 2u);
    EXPECT_NE(HelpStarted()[1].find("/add-ons/DATABASE.HLP#1060"), std::string::npos) << HelpStarted()[1];
}

// The page-actions task: a drawing and page chosen, the choices read from
// and written to the page, the drawing's refresh-on-open event among them.
TEST_F(WizardPages, ThePageActionsTaskWritesThePageChoices) {
    s.shapeTask = false, s.drawingTask = 2;
    HWND page = Open(31);
    Choose(page, 1010, drawing);
    EXPECT_NE(Entries(page, 1069), std::vector<std::string>{});
    Choose(page, 1069, pageName);
    ASSERT_EQ(Push(page, 1), 26);
    EXPECT_FALSE(s.refreshOnOpen || s.refreshPageAction || s.updatePageAction || s.continuous);
    page = Open(26);
    Push(page, 1046);
    Push(page, 1050);
    ASSERT_EQ(Push(page, 1), 27);
    ASSERT_EQ(Push(Open(27), 1), 32);
    s.refreshOnOpen = s.refreshPageAction = false;
    ASSERT_EQ(ReadPageDatabaseActions(&s), 1);
    EXPECT_TRUE(s.refreshOnOpen && s.refreshPageAction);
    EXPECT_FALSE(s.updatePageAction || s.continuous);
}

// Tools > Run Add-on > Add-ons..., "Database Wizard": the welcome page with
// its picture; Enter goes on to the tasks, Escape cancels the wizard.
TEST_F(WizardPages, TheWizardOpensFromTheMenu) {
    bool shown = false, tasks = false;
    COLORREF band = 0;
    std::string title;
    auto onTasks = [&](HWND page) {
        tasks = GetDlgItem(page, 2003) != 0 && IsDlgButtonChecked(page, 2000);
        Press(VK_ESCAPE);
    };
    auto onPage = [&](HWND page) {
        char text[64] = {};
        GetWindowTextA(page, text, sizeof text);
        title = text;
        shown = GetDlgItem(page, 1054) != 0 && GetDlgItem(page, 1032) != 0 && !IsWindowEnabled(GetDlgItem(page, 1032));
        // The picture as the page's own window shows it.
        UpdateWindow(page);
        UpdateWindow(GetDlgItem(page, 1054));
        RECT r{}, at{};
        GetWindowRect(page, &at);
        GetWindowRect(GetDlgItem(page, 1054), &r);
        WindowPixels pixels{};
        if (GetWindowPixels(page, &pixels)) {
            const uint32_t v = pixels.pixels[(r.top - at.top + 4) * pixels.stride + (r.left - at.left + 4)];
            band = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        }
        // Enter is Next: the page of the tasks follows.
        Press(VK_RETURN);
        WhenOpen(script, "Database Wizard", onTasks);
    };
    RunWizardFromMenu(onPage);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(tasks);
    EXPECT_EQ(title, "Database Wizard");
    EXPECT_EQ(band, RGB(0x2A, 0x7F, 0x7F));  // the welcome picture's band
}

}  // namespace

namespace {

// The shape task from the menu: the first pages by Enter, Find Shape
// clicked, the shape selected in the drawing while the "Select a shape"
// box is up, its Close by Enter; the shape page then shows that shape.
TEST_F(WizardPages, FindShapeFromTheMenuTakesTheShapeSelectedInTheDrawing) {
    const std::string box = ChosenBox(1);
    Deselect();
    std::string chosen;
    bool boxUp = false;
    auto selectAndClose = [&](HWND pick) {
        boxUp = GetParent(pick) == 0 && (GetWindowLongA(pick, GWL_EXSTYLE) & WS_EX_TOPMOST);
        PageClient page;
        ShapesClient shapes;
        ShapeClient shape;
        WindowClient window;
        if (s.app.ActivePage(&page) && page.Shapes(&shapes) && shapes.Item(box.c_str(), &shape) &&
            s.app.ActiveWindow(&window))
            window.Get()->Select(shape.Get(), 2);
        shape.Release(), shapes.Release(), page.Release(), window.Release();
        Press(VK_RETURN);
        WhenOpen(script, "Database Wizard", [&](HWND again) {
            chosen = SelectedText(GetDlgItem(again, 1013));
            Press(VK_ESCAPE);
        });
    };
    auto onShapePage = [&](HWND page) {
        ClickControl(page, 1093);
        WhenOpen(script, "Select a shape", selectAndClose);
    };
    auto next = [&](std::function<void(HWND)> then) {
        return [this, then](HWND) {
            Press(VK_RETURN);
            WhenOpen(script, "Database Wizard", then);
        };
    };
    auto onType = next(onShapePage);
    auto onTasks = next(onType);
    auto onWelcome = next(onTasks);
    RunWizardFromMenu(onWelcome);
    EXPECT_TRUE(boxUp);
    EXPECT_EQ(chosen, box);
}

}  // namespace
