// The Formgrid window as the started program shows it (headless): Show
// Formgrid opens it on what the drawing window selects; its display tree
// lays out the sheet's sections; keys and clicks move the current cell;
// accepted texts become the cells' formulas; its rows and sections change
// through its commands; the shape's deletion closes it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "controlbars/bar_states.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_module.h"
#include "drawwin/formgrid/formgrid_rows.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/compile/compiler.h"
#include "formula/recalc/cell_text.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/modules.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/windows/program_windows.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

void Pump() {
    MSG m{};
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

class FormgridWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        const fs::path path = fs::path(TestRootDir()) /
                              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        const std::string line = "\"" + path.string() + "\"";
        ASSERT_EQ(InitInstance(line.c_str(), 1), 0);
        doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->firstWindow, nullptr);
        drawing = doc->firstWindow->window;
        view = GetDrawingView(drawing);
        ASSERT_NE(view, nullptr);
        boxes = Boxes();
        ASSERT_GE(boxes.size(), 2u);
    }
    void TearDown() override {
        if (doc && IsOpenDocument(doc)) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            EXPECT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
        }
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }

    std::vector<WORD> Boxes() {
        std::vector<WORD> out;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        for (WORD id = 1; id < 200 && out.size() < 3; ++id) {
            WORD code = 0;
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape &&
                GetShapeKindCode(&c, id, c.sheetType, &code) == 0 && code == 5)
                out.push_back(id);
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
    }

    void SelectOnly(WORD shape) {
        ClearSelectionLevel(view->selectionRef);
        if (shape == 0) return;
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(view->selectionRef, shape, &item), 0);
        ReleaseSelectionItem(&item);
    }

    // Show Formgrid from the drawing window's menu; the window it opened.
    HWND ShowFormgrid() {
        const HWND before = ActiveView();
        EXPECT_EQ(ExecuteMenuCommand(drawing, kCmdShowFormgrid), 0);
        Pump();
        const HWND now = ActiveView();
        return now != before && GetFormgridWindow(now) ? now : 0;
    }

    // The section kinds shown, in order.
    static std::vector<WORD> Kinds(const FormgridState* s) {
        std::vector<WORD> k;
        for (const FormgridSectionBlock& section : s->sections) k.push_back(section.kind);
        return k;
    }
    static const FormgridSectionBlock* Section(const FormgridState* s, WORD kind, BYTE id = 0) {
        for (const FormgridSectionBlock& section : s->sections)
            if (section.kind == kind && (!id || section.sectionId == id)) return &section;
        return nullptr;
    }
    static int SectionIndex(const FormgridState* s, const FormgridSectionBlock* section) {
        return static_cast<int>(section - s->sections.data());
    }
    static std::string Texts(const FormgridLineBlock& line) {
        std::string out;
        for (const FormgridCellItem& item : line.items) out += std::string(item.text) + "|";
        return out;
    }

    // A cell's formula text as the formula bar shows it.
    std::string FormulaOf(const FormgridState* s, BYTE section, WORD row, BYTE cell) {
        SheetCursor c;
        InitSheetCursor(&c, s->store, 0);
        char text[512] = {};
        if (SeekSheet(&c, s->sheetId) == 0)
            GetCellDisplayText(&c, FormgridCellAddress{s->sheetId, row, section, cell}, true, false, text, sizeof text,
                               nullptr);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return text;
    }

    void Key(HWND window, WPARAM vk) {
        SendMessageA(window, WM_KEYDOWN, vk, 0);
        Pump();
    }

    DocumentRecord* doc = nullptr;
    HWND drawing = 0;
    DrawingViewRecord* view = nullptr;
    std::vector<WORD> boxes;
};

// Nothing selected shows the page's sheet; a selected box shows the box's.
TEST_F(FormgridWindow, ShowFormgridOpensThePageOrTheSelectedShape) {
    SelectOnly(0);
    const HWND page = ShowFormgrid();
    ASSERT_NE(page, 0u);
    FormgridWindowRecord* w = GetFormgridWindow(page);
    ASSERT_NE(w->state, nullptr);
    EXPECT_EQ(w->sheetId, 0);
    EXPECT_EQ(GetWindowKind(page), kWindowKindFormgrid);
    EXPECT_EQ(w->state->applicableMask, 0x1F400410u);
    EXPECT_NE(Section(w->state, kKindPageProperties), nullptr);
    EXPECT_EQ(Section(w->state, kKindObjectTransform), nullptr);

    SelectOnly(boxes[0]);
    const HWND shape = ShowFormgrid();
    ASSERT_NE(shape, 0u);
    FormgridWindowRecord* s = GetFormgridWindow(shape);
    EXPECT_EQ(s->sheetId, boxes[0]);
    EXPECT_EQ(s->state->applicableMask, 0x0CFFFF8Fu);
    const std::vector<WORD> kinds = Kinds(s->state);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), kKindObjectTransform);  // a box has no 1-D endpoints
    // Sections follow the table's order.
    int count = 0;
    const SectionKindEntry* table = SectionKindTable(&count);
    size_t at = 0;
    for (int i = 0; i < count && at < kinds.size(); ++i)
        while (at < kinds.size() && kinds[at] == table[i].kind) ++at;
    EXPECT_EQ(at, kinds.size());
}

// A box's geometry: the title numbered from section 10, the Start row with
// NoFill and NoShow in A and B, LineTo rows with X and Y only.
TEST_F(FormgridWindow, TheGeometrySectionShowsItsStartAndLineRows) {
    SelectOnly(boxes[0]);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridState* s = GetFormgridState(window);
    const FormgridSectionBlock* g = Section(s, kKindGeometry, 10);
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->lines.size(), 3u);
    EXPECT_EQ(std::string(g->lines[0].items[0].text), "Geometry 1");
    EXPECT_EQ(g->lines[0].items.size(), 7u);  // the title and six headings
    const FormgridLineBlock& start = g->lines[1];
    ASSERT_EQ(start.items.size(), 6u);
    EXPECT_EQ(std::string(start.items[1].text), "Start");
    EXPECT_EQ(start.items[4].address.row, 0);
    EXPECT_EQ(start.items[4].address.cell, 0);  // NoFill
    EXPECT_EQ(start.items[5].address.cell, 2);  // NoShow
    const FormgridLineBlock& lineTo = g->lines[2];
    EXPECT_EQ(std::string(lineTo.items[1].text), "LineTo");
    EXPECT_EQ(lineTo.items.size(), 4u);
    // Neighbouring boxes share their border.
    EXPECT_EQ(lineTo.items[1].box.left, lineTo.items[0].box.right - 1);
}

// Switching to formulas widens the value cells from 14 to 20 characters.
TEST_F(FormgridWindow, ShowingFormulasWidensValueCells) {
    SelectOnly(boxes[0]);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridState* s = GetFormgridState(window);
    ASSERT_EQ(RunCommand(window, kCmdShowValues, nullptr), 0);
    const FormgridSectionBlock* t = Section(s, kKindObjectTransform);
    ASSERT_NE(t, nullptr);
    const LONG valueWidth = t->lines[1].items[1].box.right - t->lines[1].items[1].box.left;
    EXPECT_EQ(valueWidth, static_cast<LONG>(14 * s->charWidth + 1));
    ASSERT_EQ(RunCommand(window, kCmdShowFormulas, nullptr), 0);
    t = Section(s, kKindObjectTransform);
    EXPECT_EQ(t->lines[1].items[1].box.right - t->lines[1].items[1].box.left,
              static_cast<LONG>(20 * s->charWidth + 1));
    EXPECT_EQ(GetFormgridDefaults().showFormulas, 1);
    // A new window starts as the last one showed.
    SelectOnly(boxes[1]);
    const HWND second = ShowFormgrid();
    ASSERT_NE(second, 0u);
    EXPECT_EQ(GetFormgridState(second)->showFormulas, 1);
}

// Down keeps the column or takes the nearest to its left; Right from a row
// label does nothing; Ctrl+Shift+arrow selects the first cell.
TEST_F(FormgridWindow, KeysMoveTheCurrentCell) {
    SelectOnly(boxes[0]);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridWindowRecord* w = GetFormgridWindow(window);
    FormgridState* s = w->state;
    const FormgridSectionBlock* g = Section(s, kKindGeometry, 10);
    ASSERT_NE(g, nullptr);
    const WORD gi = static_cast<WORD>(SectionIndex(s, g));
    // The Start row's B (item 5) down to a LineTo row: its Y (item 3).
    ASSERT_EQ(SelectFormgridCell(w, gi, 1, 5, true), 0);
    Key(window, VK_DOWN);
    EXPECT_EQ(s->currentSection, gi);
    EXPECT_EQ(s->currentLine, 2);
    EXPECT_EQ(s->currentCell, 3);
    // From the row label Right stays.
    DeselectFormgridCell(w, true);
    ASSERT_EQ(SelectFormgridCell(w, gi, 2, 0, true), 0);
    Key(window, VK_RIGHT);
    EXPECT_EQ(s->currentCell, 0);
    KeyCommandRecord k{sizeof k, 0, 1, 1, 1};
    ASSERT_EQ(RunCommand(window, kCmdCellDown, &k), 0);
    EXPECT_EQ(s->currentSection, 0);
    EXPECT_EQ(s->currentLine, 1);
    EXPECT_EQ(s->currentCell, 1);  // the first selectable box that is no title
}

// A row of a geometry section made current is announced; deselecting withdraws it.
TEST_F(FormgridWindow, TheCurrentGeometryRowIsAnnounced) {
    SelectOnly(boxes[0]);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridWindowRecord* w = GetFormgridWindow(window);
    const FormgridSectionBlock* g = Section(w->state, kKindGeometry, 10);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(SelectFormgridCell(w, static_cast<WORD>(SectionIndex(w->state, g)), 2, 2, true), 0);
    EXPECT_EQ(w->state->rowNoticeSent, 1u);
    EXPECT_EQ(w->state->noticeSection, 10);
    EXPECT_EQ(w->state->noticeRow, 2);
    ASSERT_EQ(DeselectFormgridCell(w, true), 0);
    EXPECT_EQ(w->state->rowNoticeSent, 0u);
}

// Deleting the shape the window shows closes the window.
TEST_F(FormgridWindow, TheShownShapesDeletionClosesIt) {
    SelectOnly(boxes[0]);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridWindowRecord* w = GetFormgridWindow(window);
    ChangeRecord other{};
    other.code = 2110;
    other.storeType = w->sheetStore->type;
    other.storeId = w->sheetStore->id;
    other.sheetType = kSheetShape;
    other.sheetId = boxes[1];
    SendObjectMessage(window, 2110, &other);
    EXPECT_TRUE(IsWindow(window));
    ChangeRecord shown = other;
    shown.sheetId = boxes[0];
    SendObjectMessage(window, 2110, &shown);
    Pump();
    EXPECT_FALSE(IsWindow(window));
}

// Accept stores the formula bar's text; a text cell takes a literal with its
// quotes doubled; a text that does not compile, or does not fit, changes nothing.
TEST_F(FormgridWindow, AcceptedTextsBecomeFormulas) {
    SelectOnly(boxes[0]);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridWindowRecord* w = GetFormgridWindow(window);
    FormgridState* s = w->state;
    const FormgridSectionBlock* t = Section(s, kKindObjectTransform);
    ASSERT_NE(t, nullptr);
    const WORD ti = static_cast<WORD>(SectionIndex(s, t));
    // Line 1 item 1 is Width (cell 2 of row 1).
    ASSERT_EQ(t->lines[1].items[1].address.cell, 2);
    struct Case {
        std::string text;
        bool stored;
        const char* shown;
    } cases[] = {{"=2.5 in", true, "2.5\""}, {"=Height*", false, ""}, {"=Height*2", true, "Height*2"}};
    for (const Case& c : cases) {
        ASSERT_EQ(SelectFormgridCell(w, ti, 1, 1, true), 0);
        const std::string was = FormulaOf(s, 1, 1, 2);
        FormgridFormulaRecord r{};
        r.size = sizeof r;
        std::strcpy(r.text, c.text.c_str());
        ASSERT_EQ(RunCommand(window, kCmdSetFormula, &r), 0) << c.text;
        Pump();
        const std::string now = FormulaOf(s, 1, 1, 2);
        if (c.stored) EXPECT_EQ(now, c.shown) << c.text;
        else EXPECT_EQ(now, was) << c.text;
        DeselectFormgridCell(w, true);
    }
}

TEST(FormgridTexts, QuotedLiteralsDoubleTheirQuotes) {
    char out[16];
    const struct {
        const char* in;
        const char* out;
        bool fits;
    } cases[] = {{"abc", "\"abc\"", true}, {"say \"hi\"", "\"say \"\"hi\"\"\"", true}, {"", "\"\"", true},
                 {"0123456789abcd", "", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteLiteral(c.in, out, sizeof out), c.fits) << c.in;
        if (c.fits) EXPECT_STREQ(out, c.out);
    }
}

}  // namespace
