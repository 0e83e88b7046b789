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

#include "app/tests/started_drawing.h"
#include "controlbars/bar_refresh.h"
#include "controlbars/bar_states.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/string_block.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_module.h"
#include "drawwin/formgrid/formgrid_paint.h"
#include "drawwin/formgrid/formgrid_rows.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/compile/compiler.h"
#include "formula/events/event_cells.h"
#include "shell/actions/action.h"
#include "shell/commands/window_kind_commands.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/formula_actions.h"
#include "formula/recalc/cell_text.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "platform/user/menus/menus.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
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

using started_drawing::Pump;

class FormgridWindow : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        drawing = window;
        boxes = Boxes();
        ASSERT_GE(boxes.size(), 2u);
    }

    std::vector<WORD> Boxes() { return ShapesOfKind(5, 3); }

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

    std::string ValueOf(const FormgridState* s, BYTE section, WORD row, BYTE cell) {
        SheetCursor c;
        InitSheetCursor(&c, s->store, 0);
        char text[512] = {};
        if (SeekSheet(&c, s->sheetId) == 0)
            GetCellDisplayText(&c, FormgridCellAddress{s->sheetId, row, section, cell}, false, false, text,
                               sizeof text, nullptr);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return text;
    }

    void Key(HWND window, WPARAM vk) {
        SendMessageA(window, WM_KEYDOWN, vk, 0);
        Pump();
    }

    HWND drawing = 0;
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

namespace {

class FormgridRows : public FormgridWindow {
protected:
    void SetUp() override {
        FormgridWindow::SetUp();
        SelectOnly(boxes[0]);
        window = ShowFormgrid();
        ASSERT_NE(window, 0u);
        w = GetFormgridWindow(window);
        ASSERT_EQ(RunCommand(window, kCmdShowFormulas, nullptr), 0);
    }
    FormgridState* S() { return w->state; }
    WORD Index(WORD kind, BYTE id = 0) {
        const FormgridSectionBlock* s = Section(S(), kind, id);
        return s ? static_cast<WORD>(SectionIndex(S(), s)) : kNoPosition;
    }
    const FormgridSectionBlock* Geometry(BYTE id = 10) { return Section(S(), kKindGeometry, id); }
    WORD Run(WORD id, void* operand = nullptr) {
        const WORD e = RunCommand(window, id, operand);
        Pump();
        return e;
    }
    void Current(WORD section, WORD line, WORD cell) {
        DeselectFormgridCell(w, true);
        ASSERT_EQ(SelectFormgridCell(w, section, line, cell, true), 0);
        ASSERT_TRUE(FormgridHasCurrentCell(window));
    }
    void FocusActive() { SetFocus(window); }
    HWND window = 0;
    FormgridWindowRecord* w = nullptr;
};

// After the last row a LineTo ends at the last point and the path opens;
// on a LineTo the segment is split.
TEST_F(FormgridRows, InsertRowAfterTheLastRowAppendsAnOpenLineTo) {
    const size_t lines = Geometry()->lines.size();
    Current(Index(kKindGeometry, 10), static_cast<WORD>(lines - 1), 2);
    RowOperand r{sizeof r, 0, 0, 0};
    ASSERT_EQ(Run(kCmdInsertRowAfter, &r), 0);
    ASSERT_EQ(Geometry()->lines.size(), lines + 1);
    const FormgridLineBlock& added = Geometry()->lines.back();
    EXPECT_EQ(std::string(added.items[1].text), "LineTo");
    const WORD lastRow = added.row;
    EXPECT_EQ(ValueOf(S(), 10, lastRow, 0), ValueOf(S(), 10, lastRow - 1, 0));
    EXPECT_EQ(ValueOf(S(), 10, lastRow, 1), ValueOf(S(), 10, lastRow - 1, 1));
    EXPECT_EQ(FormulaOf(S(), 10, 0, 0), "TRUE");
    EXPECT_EQ(S()->currentLine, lines);  // the new row is current

    Current(Index(kKindGeometry, 10), 2, 2);
    ASSERT_EQ(Run(kCmdInsertRow, &r), 0);
    EXPECT_EQ(Geometry()->lines.size(), lines + 2);
}

// Delete Row on a geometry row deletes it as Delete Segment does: a start
// row hands the path's start to the next vertex, whose point it takes.
TEST_F(FormgridRows, DeleteRowOnTheStartRowStartsThePathAtTheNextVertex) {
    const size_t lines = Geometry()->lines.size();
    ASSERT_GE(lines, 4u);
    const std::string x1 = ValueOf(S(), 10, 1, 0), x2 = ValueOf(S(), 10, 2, 0), y2 = ValueOf(S(), 10, 2, 1);
    ASSERT_NE(x1, x2);
    Current(Index(kKindGeometry, 10), 1, 2);
    RowOperand r{sizeof r, 0, 0, 0};
    ASSERT_EQ(Run(kCmdDeleteRow, &r), 0);
    ASSERT_EQ(Geometry()->lines.size(), lines - 1);
    EXPECT_EQ(std::string(Geometry()->lines[1].items[1].text), "Start");
    EXPECT_EQ(ValueOf(S(), 10, 1, 0), x2);
    EXPECT_EQ(ValueOf(S(), 10, 1, 1), y2);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(ValueOf(S(), 10, 1, 0), x1) << "the undo puts the start back";
}

// A start row's type cannot change; a LineTo becomes a straight
// EllipticalArcTo (the control point at the chord's middle) and back.
TEST_F(FormgridRows, ChangeRowTypeKeepsTheSegmentsShape) {
    Current(Index(kKindGeometry, 10), 1, 2);
    PhaseStateRecord state{};
    ActionContext probe{};
    probe.commandId = kCmdChangeRowType;
    probe.phase = kPhaseEnable;
    probe.commandWindow = window;
    FormgridChangeRowTypeCommand(&probe, &state);
    EXPECT_EQ(state.state, 0);
    Current(Index(kKindGeometry, 10), 2, 2);
    FormgridChangeRowTypeCommand(&probe, &state);
    EXPECT_EQ(state.state, kStateEnabled);

    const WORD row = Geometry()->lines[2].row;
    ChangeRowTypeRecord r{sizeof r, 139, 144, Index(kKindGeometry, 10), 2, 2};
    ASSERT_EQ(Run(kCmdChangeRowType, &r), 0);
    EXPECT_EQ(std::string(Geometry()->lines[2].items[1].text), "EllipticalArcTo");
    EXPECT_EQ(FormulaOf(S(), 10, row, 4), "0");
    EXPECT_EQ(FormulaOf(S(), 10, row, 5), "1");
    // The control point lies halfway along the straight segment.
    SheetCursor c;
    InitSheetCursor(&c, S()->store, 0);
    ASSERT_EQ(SeekSheet(&c, S()->sheetId), 0);
    ConvertedRow arc;
    ASSERT_EQ(BuildConvertedGeometryRow(&c, 10, row, 140, &arc), 0);
    EXPECT_EQ(arc.formula[2], "0");  // the bow of a straight arc
    ReleaseSheetCursor(&c);
    r.newType = 140;
    ASSERT_EQ(Run(kCmdChangeRowType, &r), 0);
    EXPECT_EQ(std::string(Geometry()->lines[2].items[1].text), "ArcTo");
    // An arc's bow survives the way to an EllipticalArcTo and back.
    Current(Index(kKindGeometry, 10), 2, 4);
    FormgridFormulaRecord bow{};
    bow.size = sizeof bow;
    std::strcpy(bow.text, "=0.25");
    ASSERT_EQ(Run(kCmdSetFormula, &bow), 0);
    const std::string before = ValueOf(S(), 10, row, 2);
    r.newType = 144;
    ASSERT_EQ(Run(kCmdChangeRowType, &r), 0);
    r.newType = 140;
    ASSERT_EQ(Run(kCmdChangeRowType, &r), 0);
    EXPECT_EQ(ValueOf(S(), 10, row, 2), before);
}

// Add Section with Geometry on a box adds section 11 with a start row and a
// line; Delete Section of it removes it again.
TEST_F(FormgridRows, GeometrySectionsAreAddedAndDeleted) {
    ASSERT_EQ(Geometry(11), nullptr);
    InsertSectionRecord add{sizeof add, {}};
    add.flags[1] = 1;
    ASSERT_EQ(Run(kCmdAddSection, &add), 0);
    const FormgridSectionBlock* g = Geometry(11);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->lines.size(), 3u);
    EXPECT_EQ(std::string(g->lines[0].items[0].text), "Geometry 2");
    EXPECT_EQ(std::string(g->lines[1].items[1].text), "Start");
    EXPECT_EQ(std::string(g->lines[2].items[1].text), "LineTo");
    Current(Index(kKindGeometry, 11), 1, 2);
    DeleteSectionOperand del{sizeof del, 0, 0, 0, 0};
    ASSERT_EQ(Run(kCmdDeleteSection, &del), 0);
    EXPECT_EQ(Geometry(11), nullptr);
    EXPECT_NE(Geometry(10), nullptr);
}

// Scratch rows: an empty Scratch section shows one empty line; a row typed
// into it is made for it; Delete Row on the last row moves the current cell up.
TEST_F(FormgridRows, ScratchRowsAreMadeAndDeleted) {
    InsertSectionRecord add{sizeof add, {}};
    add.flags[4] = 1;
    ASSERT_EQ(Run(kCmdAddSection, &add), 0);
    WORD si = Index(kKindScratch);
    ASSERT_NE(si, kNoPosition);
    ASSERT_EQ(Section(S(), kKindScratch)->lines.size(), 2u);
    RowOperand r{sizeof r, 0, 0, 0};
    Current(si, 1, 2);
    ASSERT_EQ(Run(kCmdInsertRowAfter, &r), 0);
    ASSERT_EQ(Section(S(), kKindScratch)->lines.size(), 3u);
    Current(Index(kKindScratch), 2, 2);
    ASSERT_EQ(Run(kCmdDeleteRow, &r), 0);
    EXPECT_EQ(Section(S(), kKindScratch)->lines.size(), 2u);
    EXPECT_EQ(S()->currentLine, 1);
}

}  // namespace

namespace {

// On a page the Actions row never takes OPENTEXTWIN; an argument goes in as
// a literal, whatever formula text it holds.
TEST_F(FormgridWindow, ShapeActionWritesAllowedKindsWithLiteralArguments) {
    SelectOnly(0);
    const HWND window = ShowFormgrid();
    ASSERT_NE(window, 0u);
    FormgridWindowRecord* w = GetFormgridWindow(window);
    InsertSectionRecord add{sizeof add, {}};
    add.flags[6] = 1;  // Actions
    ASSERT_EQ(RunCommand(window, kCmdAddSection, &add), 0);
    Pump();
    const FormgridSectionBlock* actions = Section(w->state, kKindActions);
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(SelectFormgridCell(w, static_cast<WORD>(SectionIndex(w->state, actions)), 1, 1, true), 0);
    const WORD row = actions->lines[1].row;
    ActionContext read{};
    read.commandId = kCmdShapeAction;
    read.phase = kPhaseOperand;
    read.commandWindow = window;
    ActionRecord r{};
    ASSERT_EQ(FormgridShapeActionCommand(&read, &r), 0);
    EXPECT_EQ(r.size, sizeof r);
    EXPECT_EQ(r.row, row);
    const std::string before = FormulaOf(w->state, 240, row, 3);
    r.kind = 1;  // OPENTEXTWIN: shapes and groups only
    ASSERT_EQ(RunCommand(window, kCmdShapeAction, &r), 0);
    EXPECT_EQ(FormulaOf(w->state, 240, row, 3), before);

    BlockRef* text = nullptr;
    NewString(&text, AppStoreOwner(), "x\")+DOCMD(1016)+(\"");
    r.argumentText = GetBlockId(text);
    CloseStringBlock(&text);
    r.kind = 32;  // RUNADDON
    ASSERT_EQ(RunCommand(window, kCmdShapeAction, &r), 0);
    EXPECT_EQ(FormulaOf(w->state, 240, row, 3), "RUNADDON(\"x\"\")+DOCMD(1016)+(\"\"\")");
    // A string id that names nothing is damaged data.
    r.argumentText = 0xFFF0;
    EXPECT_EQ(RunCommand(window, kCmdShapeAction, &r), kErrDamagedOperand);
}

}  // namespace

namespace {

// OPENSHEETWIN's deferred action opens the Formgrid window of its shape.
TEST_F(FormgridWindow, AShapesOpenSheetWindowActionOpensItsFormgrid) {
    ObjectTarget target{};
    ASSERT_EQ(MakeObjectTarget(view->shownSheetRef, boxes[1], &target), 0);
    ASSERT_NE(target.document, 0u);
    ASSERT_EQ(QueueOpenTargetWindow(target, kCmdOpenSheetWindow), 0);
    RunDeferredActions();
    Pump();
    FormgridWindowRecord* w = GetFormgridWindow(ActiveView());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sheetId, boxes[1]);
}

}  // namespace

namespace {

class FormulaBar : public FormgridRows {
protected:
    void SetUp() override {
        FormgridRows::SetUp();
        const WORD ti = Index(kKindObjectTransform);
        ASSERT_NE(ti, kNoPosition);
        Current(ti, 1, 1);  // Width
        ASSERT_EQ(Section(S(), kKindObjectTransform)->lines[1].items[1].address.cell, 2);
        FlushBarRefresh(1);
        Pump();
    }
    std::string Bar() {
        char text[1024] = {};
        SendToBarControl(kFormulaBarItem, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    void SetBar(const std::string& text) {
        FocusBarControl(kFormulaBarItem);
        SendToBarControl(kFormulaBarItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    WORD Accept() {
        KeyCommandRecord r{sizeof r, 0, 0, 0, 0};
        const WORD e = ExecuteToolbarCommand(kCmdAcceptFormula, &r);
        Pump();
        return e;
    }
    WORD State(WORD id) {
        PhaseStateRecord state{};
        ActionContext probe{};
        probe.commandId = id;
        probe.phase = kPhaseEnable;
        probe.commandWindow = window;
        FormgridClipboardCommand(&probe, &state);
        return state.state;
    }
};

// The bar shows "=" and the cell's formula; a typed character replaces it;
// Accept stores the bar's whole text, and a text longer than the record
// leaves the cell as it was.
TEST_F(FormulaBar, ShowsTypesAndAcceptsTheCurrentCell) {
    ASSERT_TRUE(FormgridHasCurrentCell(window));
    EXPECT_EQ(Bar(), "=" + FormulaOf(S(), 1, 1, 2));
    SendMessageA(window, WM_CHAR, '=', 0);
    EXPECT_TRUE(FormulaBarHasFocus());
    EXPECT_EQ(Bar(), "=");
    SetBar("=Height*3");
    ASSERT_EQ(Accept(), 0);
    EXPECT_EQ(FormulaOf(S(), 1, 1, 2), "Height*3");
    EXPECT_FALSE(FormulaBarHasFocus()) << "the view takes the focus back";
    // 300 characters: never cut to fit and compiled.
    SetBar("=" + std::string(150, '1') + "+" + std::string(148, '2'));
    ASSERT_EQ(Accept(), 0);
    EXPECT_EQ(FormulaOf(S(), 1, 1, 2), "Height*3");
    // Without a current cell a typed character only beeps.
    FocusActive();
    DeselectFormgridCell(w, true);
    SetBar("");
    FocusActive();
    SendMessageA(window, WM_CHAR, 'x', 0);
    EXPECT_FALSE(FormulaBarHasFocus());
}

// Cancel gives the focus back and the bar shows the formula again; Copy
// needs a selection in the focused bar; Paste Function selects its offsets.
TEST_F(FormulaBar, CancelCopyAndPasteFunction) {
    SetBar("=junk");
    ASSERT_EQ(RunCommand(window, kCmdCancelChange, nullptr), 0);
    FlushBarRefresh(1);
    EXPECT_FALSE(FormulaBarHasFocus());
    EXPECT_EQ(Bar(), "=" + FormulaOf(S(), 1, 1, 2));
    EXPECT_EQ(State(kCmdFormgridCopy), 0) << "the bar has no focus";
    SetBar("=");
    SendToBarControl(kFormulaBarItem, EM_SETSEL, 1, 1);
    EXPECT_EQ(State(kCmdFormgridCopy), 0) << "nothing selected";
    SendToBarControl(kFormulaBarItem, EM_SETSEL, 0, 1);
    EXPECT_EQ(State(kCmdFormgridCopy), kStateEnabled);
    SendToBarControl(kFormulaBarItem, EM_SETSEL, 1, 1);
    InsertFunctionRecord f{};
    f.size = sizeof f;
    std::strcpy(f.text, "SUM()");
    f.argumentStart = f.argumentEnd = 4;
    ASSERT_EQ(ExecuteToolbarCommand(kCmdPasteFunction, &f), 0);
    EXPECT_EQ(Bar(), "=SUM()");
    DWORD start = 0, end = 0;
    SendToBarControl(kFormulaBarItem, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 5u);
    // Offsets outside the text are damaged data.
    f.argumentStart = 4, f.argumentEnd = 40;
    EXPECT_EQ(ExecuteToolbarCommand(kCmdPasteFunction, &f), kErrDamagedOperand);
}

// A formula that uses its own cell: the user is told, the command ends
// without an error, the engine keeps the cell's formula as it was, and the
// typed text stays in the bar, selected, with the focus.
TEST_F(FormulaBar, ACircularFormulaStaysInTheBarToBeMended) {
    const std::string width = FormulaOf(S(), 1, 1, 2);
    SetBar("=Width*2");
    ASSERT_EQ(Accept(), 0);
    EXPECT_EQ(FormulaOf(S(), 1, 1, 2), width);
    EXPECT_EQ(Bar(), "=Width*2");
    EXPECT_TRUE(FormulaBarHasFocus());
    DWORD start = 9, end = 0;
    SendToBarControl(kFormulaBarItem, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
}

// A formula that closes a loop through another cell is kept: the user is
// told, and the action succeeds.
TEST_F(FormulaBar, ALoopThroughAnotherCellIsKeptWithItsMessage) {
    const WORD ti = Index(kKindObjectTransform);
    ASSERT_EQ(Section(S(), kKindObjectTransform)->lines[2].items[1].address.cell, 3);
    Current(ti, 2, 1);  // Height
    SetBar("=Width");
    ASSERT_EQ(Accept(), 0);
    Current(ti, 1, 1);  // Width
    SetBar("=Height*2");
    ASSERT_EQ(Accept(), 0);
    EXPECT_EQ(FormulaOf(S(), 1, 1, 2), "Height*2");
    EXPECT_EQ(FormulaOf(S(), 1, 1, 3), "Width");
}

// A menu asking for Copy's state gets the Formgrid's caption.
TEST_F(FormulaBar, CopyInAMenuReadsAsTheFormgridsCopy) {
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, kCmdFormgridCopy, "Copy Drawing"));
    PhaseStateRecord state{menu, 0, 0};
    ActionContext probe{};
    probe.commandId = kCmdFormgridCopy;
    probe.phase = kPhaseEnable;
    probe.commandWindow = window;
    ASSERT_EQ(FormgridClipboardCommand(&probe, &state), 0);
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Copy\b  Ctrl+C");
    EXPECT_EQ(GetMenuItemID(menu, 0), kCmdFormgridCopy);
    DestroyMenu(menu);
}

TEST_F(FormulaBar, TheEditMenusCutAndCopyAreTheFormgridsOwn) {
    SetBar("=junk");
    SendToBarControl(kFormulaBarItem, EM_SETSEL, 1, 1);
    ActionContext probe{};
    probe.commandWindow = window;
    PhaseStateRecord state{0, 0, kStateEnabled};
    ASSERT_EQ(CallCommandHandler(&probe, kCmdEditCopy, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state & kStateEnabled, 0) << "nothing selected";
    SendToBarControl(kFormulaBarItem, EM_SETSEL, 1, 3);
    state.state = kStateEnabled;
    ASSERT_EQ(CallCommandHandler(&probe, kCmdEditCopy, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state & kStateEnabled, kStateEnabled);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdEditCut), 0);
    EXPECT_EQ(Bar(), "=nk");
}

}  // namespace

namespace {

class FormgridScreen : public FormgridRows {
protected:
    // The pixel at a client point of the Formgrid window, from its top-level window's buffer.
    COLORREF PixelAt(int x, int y) {
        HWND top = window;
        while (GetParent(top)) top = GetParent(top);
        WindowPixels p{};
        EXPECT_TRUE(GetWindowPixels(top, &p));
        POINT at{x, y};
        ClientToScreen(window, &at);
        RECT r{};
        GetWindowRect(top, &r);
        const int px = at.x - r.left, py = at.y - r.top;
        if (px < 0 || py < 0 || px >= p.width || py >= p.height) return CLR_INVALID;
        const uint32_t v = p.pixels[py * p.stride + px];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    void Repaint() {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        Pump();
    }
    // The leftmost and rightmost x of the text drawn in the box (pixels
    // other than its background), in client coordinates.
    std::pair<int, int> TextSpan(const FormgridCellItem& item, COLORREF background) {
        int left = 1 << 20, right = -1;
        for (int y = item.box.top + 2; y < item.box.bottom - 2; ++y)
            for (int x = item.box.left + 2; x < item.box.right - 2; ++x)
                if (PixelAt(x + w->scrollX, y + w->scrollY) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
    POINT Centre(const RECT& r) { return {(r.left + r.right) / 2 + w->scrollX, (r.top + r.bottom) / 2 + w->scrollY}; }
};

// Title and value backgrounds in their colours; value texts left-aligned
// with formulas shown and right-aligned with values.
TEST_F(FormgridScreen, CellsAreDrawnInTheirColoursAndAlignedByMode) {
    const FormgridSectionBlock* t = Section(S(), kKindObjectTransform);
    ASSERT_NE(t, nullptr);
    // The maximised drawing window stays over the new window's frame: the
    // Formgrid is brought up to be seen.
    BringWindowToTop(GetMdiFrameOfView(window));
    Repaint();
    const FormgridCellItem& title = t->lines[0].items[0];
    EXPECT_EQ(PixelAt(title.box.right - 4 + w->scrollX, title.box.top + 3 + w->scrollY), FormgridUiColour(4));
    const FormgridCellItem& value = t->lines[1].items[1];
    const COLORREF background = FormgridUiColour(46);
    EXPECT_EQ(PixelAt(value.box.right - 3 + w->scrollX, value.box.top + 3 + w->scrollY), background);
    const auto formulas = TextSpan(value, background);
    ASSERT_GE(formulas.second, 0) << "no text drawn";
    EXPECT_LT(formulas.first - value.box.left, value.box.right - formulas.second);
    ASSERT_EQ(Run(kCmdShowValues), 0);
    Repaint();
    const FormgridCellItem& shown = Section(S(), kKindObjectTransform)->lines[1].items[1];
    const auto values = TextSpan(shown, background);
    ASSERT_GE(values.second, 0);
    EXPECT_GT(values.first - shown.box.left, shown.box.right - values.second);
}

// Over a title the collapse cursor and text; over a name label nothing.
TEST_F(FormgridScreen, HoverTellsWhatAClickWouldDo) {
    const FormgridSectionBlock* t = Section(S(), kKindObjectTransform);
    ASSERT_NE(t, nullptr);
    struct Case {
        const FormgridCellItem* item;
        WORD area, cursor;
    } cases[] = {{&t->lines[0].items[0], kHoverExpandedTitle, kCursorFormgridCollapse},
                 {&t->lines[1].items[0], kHoverNothing, kCursorFormgridNone},
                 {&t->lines[1].items[1], kHoverCell, kCursorFormgridCell}};
    for (const Case& c : cases) {
        HitTestFormgridCursor(w, Centre(c.item->box));
        EXPECT_EQ(w->hoverArea, c.area) << c.item->text;
        EXPECT_EQ(w->hoverCursor, c.cursor) << c.item->text;
    }
    EXPECT_EQ(FormgridHoverString(kHoverExpandedTitle), 443u);
    EXPECT_EQ(FormgridHoverString(kHoverNothing), 0u);
}

// A title click deselects the cell and collapses the section, moving the
// sections below up; a drag from a title only deselects; clicking the
// current cell changes nothing; expanding restores the lines.
TEST_F(FormgridScreen, TitleClicksCollapseAndExpand) {
    const WORD ti = Index(kKindObjectTransform);
    const WORD gi = Index(kKindGeometry, 10);
    const size_t lines = Section(S(), kKindObjectTransform)->lines.size();
    const LONG geometryTop = S()->sections[gi].rect.top;
    Current(ti, 1, 1);
    const FormgridCellItem title = S()->sections[ti].lines[0].items[0];
    POINT p = Centre(title.box);
    ASSERT_EQ(ClickFormgridItem(w, p.x - w->scrollX, p.y - w->scrollY, true), 0);
    Pump();
    EXPECT_FALSE(FormgridHasCurrentCell(window));
    EXPECT_EQ(S()->sections[ti].lines.size(), lines);
    ASSERT_EQ(ClickFormgridItem(w, p.x - w->scrollX, p.y - w->scrollY, false), 0);
    Pump();
    EXPECT_EQ(S()->sections[ti].lines.size(), 1u);
    EXPECT_NE(S()->collapsedMask & (1u << kKindObjectTransform), 0u);
    EXPECT_EQ(S()->sections[gi].rect.top, geometryTop - static_cast<LONG>((lines - 1) * S()->lineHeight));
    ASSERT_EQ(ClickFormgridItem(w, p.x - w->scrollX, p.y - w->scrollY, false), 0);
    Pump();
    EXPECT_EQ(S()->sections[ti].lines.size(), lines);
    EXPECT_EQ(S()->sections[gi].rect.top, geometryTop);
    // The current cell clicked again.
    Current(gi, 2, 2);
    const FormgridCellItem cell = S()->sections[gi].lines[2].items[2];
    p = Centre(cell.box);
    ASSERT_EQ(ClickFormgridItem(w, p.x - w->scrollX, p.y - w->scrollY, false), 0);
    EXPECT_EQ(S()->currentLine, 2);
    EXPECT_EQ(S()->currentCell, 2);
}

// Tab moves right, Shift+Tab left; after the content shrinks the scroll
// offset comes back so no band beyond its margin remains.
TEST_F(FormgridScreen, TabAndTheScrollClamp) {
    const WORD gi = Index(kKindGeometry, 10);
    Current(gi, 2, 2);
    KeyCommandRecord k{sizeof k, 0, 0, 0, 0};
    ASSERT_EQ(Run(kCmdCellTab, &k), 0);
    EXPECT_EQ(S()->currentCell, 3);
    k.shift = k.shiftAgain = 1;
    ASSERT_EQ(Run(kCmdCellTab, &k), 0);
    EXPECT_EQ(S()->currentCell, 2);
    w->scrollY = -5000;
    ASSERT_EQ(RebuildFormgrid(w), 0);
    RECT client{};
    GetClientRect(window, &client);
    const LONG limit = client.bottom - S()->content.bottom - FormgridPixelsY() / 32;
    EXPECT_EQ(w->scrollY, std::min<LONG>(limit, 0));
}

}  // namespace

namespace {

WORD SetText(HWND window, const char* text) {
    FormgridFormulaRecord r{};
    r.size = sizeof r;
    std::strcpy(r.text, text);
    const WORD e = RunCommand(window, kCmdSetFormula, &r);
    Pump();
    return e;
}

// A text cell takes a typed text as a literal (its quotes doubled) and a
// text with "=" as a formula; a row's name is changed in its row-name cell,
// and a name the sheet refuses leaves it.
TEST_F(FormgridRows, TextCellsAndNames) {
    InsertSectionRecord add{sizeof add, {}};
    add.flags[9] = 1;  // User-defined Cells
    ASSERT_EQ(Run(kCmdAddSection, &add), 0);
    const FormgridSectionBlock* user = Section(S(), kKindUser);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->lines.size(), 2u);
    const WORD ui = Index(kKindUser);
    const FormgridCellItem& prompt = user->lines[1].items[2];
    ASSERT_EQ(prompt.cellType, kTextCellType);
    const WORD row = user->lines[1].row;
    Current(ui, 1, 2);
    ASSERT_EQ(SetText(window, "say \"hi\""), 0);
    EXPECT_EQ(FormulaOf(S(), 242, row, 1), "\"say \"\"hi\"\"\"");
    Current(ui, 1, 2);
    ASSERT_EQ(SetText(window, "=Width*2"), 0);
    EXPECT_EQ(FormulaOf(S(), 242, row, 1), "Width*2");

    Current(Index(kKindUser), 1, 0);
    ASSERT_EQ(SetText(window, "Total"), 0);
    EXPECT_NE(std::string(Section(S(), kKindUser)->lines[1].items[0].text).find("Total"), std::string::npos);
    Current(Index(kKindUser), 1, 0);
    ASSERT_EQ(SetText(window, "no good!"), 0);  // the error is shown, the command ends
    EXPECT_NE(std::string(Section(S(), kKindUser)->lines[1].items[0].text).find("Total"), std::string::npos);
}

// A control's X Behavior typed into its cell places the control again by
// Modify Control: its X formula follows the new behaviour, in the same action.
TEST_F(FormgridRows, AControlsBehaviourCellPlacesTheControlAgain) {
    InsertSectionRecord add{sizeof add, {}};
    add.flags[3] = 1;  // Controls
    ASSERT_EQ(Run(kCmdAddSection, &add), 0);
    const FormgridSectionBlock* controls = Section(S(), kKindControls);
    ASSERT_NE(controls, nullptr);
    ASSERT_GE(controls->lines.size(), 2u);
    const FormgridLineBlock& line = controls->lines[1];
    WORD behaviour = kNoPosition;
    for (WORD i = 0; i < line.items.size(); ++i)
        if (line.items[i].hasAddress && line.items[i].address.cell == 4) behaviour = i;
    ASSERT_NE(behaviour, kNoPosition);
    const WORD row = line.row;
    const std::string x = FormulaOf(S(), 9, row, 0);
    const DWORD records = UndoRecordCount();
    Current(Index(kKindControls), 1, behaviour);
    ASSERT_EQ(SetText(window, "2"), 0);
    EXPECT_EQ(FormulaOf(S(), 9, row, 4), "2");
    EXPECT_NE(FormulaOf(S(), 9, row, 0), x) << "the control was placed by its new behaviour";
    EXPECT_EQ(UndoRecordCount(), records + 1) << "one action";
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(FormulaOf(S(), 9, row, 0), x);
}

// Show Sections with every kind cleared leaves only the margins.
TEST_F(FormgridRows, NoSectionsShown) {
    SectionsRecord none{sizeof none, {}};
    ASSERT_EQ(Run(kCmdShowSections, &none), 0);
    EXPECT_TRUE(S()->sections.empty());
    const LONG h = FormgridPixelsX() / 32, v = FormgridPixelsY() / 32;
    EXPECT_EQ(S()->content.right, h + 1);
    EXPECT_EQ(S()->content.bottom, v + 1);
    EXPECT_EQ(GetFormgridDefaults().shownMask, 0u);
    // An operand shorter than its record is refused and changes nothing.
    SectionsRecord shorter{10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    EXPECT_NE(Run(kCmdShowSections, &shorter), 0);
    EXPECT_TRUE(S()->sections.empty());
    SectionsRecord all{sizeof all, {}};
    for (WORD& k : all.flags) k = 1;
    ASSERT_EQ(Run(kCmdShowSections, &all), 0);
    EXPECT_FALSE(S()->sections.empty());
}

}  // namespace

namespace {

// Three geometry sections show numbered 1 to 3; deleting the second removes
// section 11, the third taking its id.
TEST_F(FormgridRows, GeometrySectionsAreNumberedByTheirIds) {
    InsertSectionRecord add{sizeof add, {}};
    add.flags[1] = 1;
    ASSERT_EQ(Run(kCmdAddSection, &add), 0);
    ASSERT_EQ(Run(kCmdAddSection, &add), 0);
    ASSERT_NE(Geometry(12), nullptr);
    EXPECT_EQ(std::string(Geometry(12)->lines[0].items[0].text), "Geometry 3");
    EXPECT_EQ(S()->shownGeometryCount, 3);
    Current(Index(kKindGeometry, 11), 1, 2);
    DeleteSectionOperand del{sizeof del, 0, 0, 0, 0};
    ASSERT_EQ(Run(kCmdDeleteSection, &del), 0);
    EXPECT_NE(Geometry(10), nullptr);
    ASSERT_NE(Geometry(11), nullptr);
    EXPECT_EQ(std::string(Geometry(11)->lines[0].items[0].text), "Geometry 2");
    EXPECT_EQ(Geometry(12), nullptr);
    EXPECT_EQ(S()->shownGeometryCount, 2);
}

}  // namespace

// The Formgrid as a user drives it: a box clicked on the page, Window > Show
// Formgrid by its keys, cells clicked, formulas typed into the formula bar
// and stored with Enter, F2 and Escape, and the shortcut menu by the right
// button; and the status bar's readout of a clicked shape.
#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "model/shapes/shape_cell_setters.h"
#include "shell/windows/frame_window.h"
#include "sheet/status_bar.h"

namespace {

using namespace user_input;

class FormgridByInput : public started_drawing::ScriptedDrawing {
protected:
    // The program's loop until it waits, and the screen then against a full
    // repaint: each step of these scenarios ends here.
    static void Idle() {
        user_input::Idle();
        EXPECT_WHOLE_REPAINT("the step");
    }
    void SetUp() override {
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        box = ShapesOfKind(5, 1).at(0);
        pinX = Cell(kCellPinX), pinY = Cell(kCellPinY), width = Cell(kCellWidth), height = Cell(kCellHeight);
        // The Formgrid as it first opens for a new user: values, every section
        // expanded (earlier tests of this program leave their choice behind).
        FormgridState first{};
        first.showFormulas = 0;
        first.shownMask = GetFormgridDefaults().shownMask;
        SetFormgridDefaults(first);
        Idle();
    }
    double Cell(BYTE cell) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        double v = 0;
        if (SeekSheet(&c, box) == 0) v = ReadCellNumber(&c, kSectionSingleRows, kTransformRow, cell);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return v;
    }
    // The box clicked on the page, then Window > Show Formgrid.
    void OpenFormgridOfTheBox() {
        ClickAt(Screen({pinX, pinY}));
        Menu('W', 'F');
        Idle();
        grid = GetFormgridWindow(ActiveView());
        ASSERT_NE(grid, nullptr) << "Show Formgrid opened no Formgrid window";
        ASSERT_EQ(grid->sheetId, box);
    }
    // The value cell of the transform section: line 1 to 5, item 1 or 3.
    const FormgridCellItem& TransformItem(size_t line, size_t item) {
        for (const FormgridSectionBlock& s : grid->state->sections)
            if (s.kind == kKindObjectTransform) return s.lines.at(line).items.at(item);
        ADD_FAILURE() << "no transform section";
        static FormgridCellItem none{};
        return none;
    }
    POINT ScreenOfItem(const FormgridCellItem& item) {
        return ScreenOf(grid->viewWindow, POINT{(item.box.left + item.box.right) / 2 + grid->scrollX,
                                                (item.box.top + item.box.bottom) / 2 + grid->scrollY});
    }
    void ClickItem(size_t line, size_t item) {
        ClickAt(ScreenOfItem(TransformItem(line, item)));
        Idle();
    }
    static std::string Bar() {
        char text[512] = {};
        SendToBarControl(kFormulaBarItem, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    static HWND BarEdit() {
        // The edit control of item 110 in the top bar.
        for (HWND w = GetWindow(FrameRecordOf(App().frameWindow)->topBar, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgCtrlID(w) == kFormulaBarItem) return w;
        return 0;
    }
    WORD box = 0;
    double pinX = 0, pinY = 0, width = 0, height = 0;
    FormgridWindowRecord* grid = nullptr;
};

// LocPinX typed into its cell moves the box on the page, and Width*0.5
// typed back puts it where it was: the value shows in the cell each time.
TEST_F(FormgridByInput, AFormulaTypedIntoLocPinXAndEnterMovesTheShape) {
    // Just inside the box's left side, and just outside its right side, on
    // the screen as the drawing window shows them now (the Formgrid's
    // window, opened normal, leaves it in its own frame).
    const auto left = [&] { return Screen({pinX - width / 2 + 0.1, pinY + height / 4}); };
    const auto right = [&] { return Screen({pinX + width / 2 + 0.4, pinY + height / 4}); };
    const COLORREF inside = ScreenPixel(left()), outside = ScreenPixel(right());
    ASSERT_NE(inside, outside);
    OpenFormgridOfTheBox();
    ClickItem(3, 3);  // LocPinX
    EXPECT_TRUE(IsWindowVisible(BarEdit())) << "a current cell shows the formula bar";
    EXPECT_EQ(Bar(), "=Width*0.5");
    Type("0");
    Press(VK_RETURN);
    Idle();
    EXPECT_EQ(std::string(TransformItem(3, 3).text), "0\"");
    EXPECT_FALSE(FormulaBarHasFocus()) << "Enter gives the focus back to the grid";
    // The drawing window in front again: the box starts at its pin now.
    Menu('W', '1');
    Idle();
    EXPECT_EQ(ScreenPixel(left()), outside);
    EXPECT_EQ(ScreenPixel(right()), inside);
    Menu('W', '2');
    Idle();
    ClickItem(3, 3);
    Type("Width*0.5");
    Press(VK_RETURN);
    Idle();
    EXPECT_EQ(std::string(TransformItem(3, 3).text), "1\"");
    Menu('W', '1');
    Idle();
    EXPECT_EQ(ScreenPixel(left()), inside);
    EXPECT_EQ(ScreenPixel(right()), outside);
}

// A click and typing replace the cell's text; F2 edits it from its end;
// Escape leaves the edit and the cell as they were.
TEST_F(FormgridByInput, TypingF2EnterAndEscapeInTheFormulaBar) {
    OpenFormgridOfTheBox();
    ClickItem(1, 1);  // Width
    Type("3 in");
    Idle();
    EXPECT_TRUE(FormulaBarHasFocus());
    EXPECT_EQ(Bar(), "3 in");
    Press(VK_RETURN);
    Idle();
    EXPECT_EQ(std::string(TransformItem(1, 1).text), "3\"");
    Press(VK_F2);
    Idle();
    EXPECT_TRUE(FormulaBarHasFocus()) << "F2 edits the current cell";
    Type("*2");
    Press(VK_RETURN);
    Idle();
    EXPECT_EQ(std::string(TransformItem(1, 1).text), "6\"");
    // A formula started with "=", then left with Escape.
    Type("=Height*");
    Idle();
    EXPECT_EQ(Bar(), "=Height*");
    Press(VK_ESCAPE);
    Idle();
    EXPECT_FALSE(FormulaBarHasFocus());
    EXPECT_EQ(std::string(TransformItem(1, 1).text), "6\"");
    EXPECT_NE(Bar(), "=Height*") << "the bar shows the cell's own formula again";
    EXPECT_EQ(Cell(kCellWidth), 6);
}

// Each value in its own unit: an angle in degrees, a length in inches, a
// flag as TRUE or FALSE.
TEST_F(FormgridByInput, ValuesShowInTheirOwnUnits) {
    OpenFormgridOfTheBox();
    EXPECT_EQ(std::string(TransformItem(1, 1).text), "2\"");  // Width
    EXPECT_EQ(std::string(TransformItem(3, 1).text), "0\xB0");  // Angle
    EXPECT_EQ(std::string(TransformItem(4, 1).text), "FALSE");  // FlipX
    for (const FormgridSectionBlock& s : grid->state->sections)
        if (s.kind == kKindGeometry) {
            EXPECT_EQ(std::string(s.lines.at(1).items.at(4).text), "FALSE");  // NoFill
            EXPECT_EQ(std::string(s.lines.at(1).items.at(5).text), "FALSE");  // NoShow
        }
}

// The right button on a cell opens the shortcut menu at the pointer.
TEST_F(FormgridByInput, TheShortcutMenuOpensAtThePointer) {
    OpenFormgridOfTheBox();
    const POINT at = ScreenOfItem(TransformItem(2, 3));
    RECT shown{};
    WhenOpen(script, "#32768", [&](HWND popup) {
        GetWindowRect(popup, &shown);
        Press(VK_ESCAPE);
    });
    ClickAt(at, MouseButton::Right);
    Idle();
    EXPECT_NEAR(shown.left, at.x, 8);
    EXPECT_NEAR(shown.top, at.y, 8);
}

// A click on a box shows its size in the status bar, with no drag; a click
// on the empty page clears it.
TEST_F(FormgridByInput, TheReadoutFollowsAClickedShape) {
    auto pane = [](WORD n) {
        const StatusBarServices* s = RegisteredStatusBarServices();
        if (!s || !rsvd_appcb.StatusBarWindow) return std::string("(no status bar)");
        for (void* item = s->FindFirstBarItem(rsvd_appcb.StatusBarWindow, kPaneItemMask); item;
             item = s->FindNextBarItem(rsvd_appcb.StatusBarWindow, kPaneItemMask, item))
            if (s->ItemControlId(item) == kFirstPaneId + n) {
                int room = 0;
                const char* text = s->ItemText(item, &room);
                return std::string(text ? text : "");
            }
        return std::string("(no pane)");
    };
    ClickAt(Screen({pinX, pinY}));
    Idle();
    EXPECT_EQ(pane(2), "Width = ");
    EXPECT_EQ(pane(3), "2 in.");
    EXPECT_EQ(pane(4), "Height = ");
    EXPECT_EQ(pane(5), "1 in.");
    ClickAt(Screen({0.5, 0.5}));
    Idle();
    EXPECT_EQ(pane(3), "");
}

}  // namespace
