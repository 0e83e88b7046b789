// What a user does with the program as it starts itself: each scenario
// starts the program, opens the sample drawing with the open command, works
// on it with the program's own functions, saves it under a new name, and
// prints the saved file with `plexa32 /p` in a process of its own; the text
// of the PDF is read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/tests/printed_drawing.h"
#include "app/tests/program_fixture.h"
#include "controlbars/popup_tip.h"
#include "core/component/class_table.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "dialogs/engine/dialog_runner.h"
#include "document/store/document_save.h"
#include "fields/field_text.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/events/event_cells.h"
#include "formula/compile/compiler.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "geometry/operations/shape_operation.h"
#include "geometry/operations/shape_operation_command.h"
#include "document/documents/master_record.h"
#include "model/masters/master_instances.h"
#include "model/structure/sheet_structure.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_text.h"
#include "model/masters/sheet_styles.h"
#include "shell/help/class_object_exports.h"
#include "text/units.h"
#include "model/structure/section_row_ops.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/documents/open_file_request.h"
#include "shell/commands/startup_alerts.h"
#include "shell/actions/undo.h"
#include "tests/support/command_output.h"
#include "tests/support/test_env.h"
#include "ui/app_palette.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kPageSheet = 0;
constexpr WORD kLineRow = 2;
constexpr BYTE kCellLineWeight = 0;
constexpr WORD kFieldRowType = 161;
constexpr WORD kAppendRow = 65534;
constexpr WORD kEventsRowType = 132;

using printed_drawing::PrintAndRead;
using printed_drawing::Word;

const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

class Scenario : public program_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        Open(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", /*copy=*/true);
    }
    void TearDown() override {
        Close();
        ProgramTest::TearDown();
    }

    // The program's open command, as /p runs it: the document, no window.
    void Open(const fs::path& source, bool copy) {
        fs::path path = source;
        if (copy) {
            path = fs::path(TestRootDir()) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
            fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        }
        FileCommandParams r{};
        r.size = sizeof r;
        std::strncpy(r.path, path.c_str(), sizeof r.path - 1);
        r.windowChoice = 1;
        r.openKind = 2;
        ASSERT_EQ(RunCommand(App().frameWindow, kCmdOpenByRecord, &r), 0) << path;
        handle = r.document;
        doc = static_cast<DocumentRecord*>(Handle32ToAddress(r.document));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(OpenBlockByType(doc->root, &pageList, kPageListType, 0), 0);
        ASSERT_EQ(OpenBlockByIndex(pageList, &page, 0, 0), 0);
        InitSheetCursor(&c, page, 0);
    }
    void Close() {
        ReleaseSheetCursor(&c);
        if (page) ReleaseBlock(&page, nullptr, 0);
        if (pageList) ReleaseBlock(&pageList, nullptr, 0);
        if (doc) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            EXPECT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
            doc = nullptr;
        }
        if (handle) ReleaseHandle32(handle);
        handle = 0;
    }
    // Saved under a new name with the program's save, closed, and printed.
    std::vector<Word> SaveAndPrint(const char* name) {
        const fs::path path = fs::path(TestRootDir()) / name;
        EXPECT_EQ(WriteDocumentFile(nullptr, path.c_str(), doc->root->root, kSaveAs, false), 0);
        Close();
        return PrintAndRead(path);
    }

    // The shape whose text is the label.
    WORD ShapeLabelled(const char* label) {
        for (WORD id = 1; id < 64; ++id) {
            if (SeekSheet(&c, id) != 0) continue;
            SheetText text{};
            std::string bytes;
            if (GetSheetText(&c, &text, false, false) == 0 && text.text) {
                bytes.resize(TextByteCount(text.text));
                if (ReadElements(text.text, bytes.data(), 0, static_cast<WORD>(bytes.size())) != 0) bytes.clear();
            }
            ReleaseSheetText(&text);
            if (bytes.compare(0, std::strlen(label), label) == 0) return id;
        }
        ADD_FAILURE() << "no shape labelled " << label;
        return 0xFFFF;
    }
    // A formula typed into a cell, as the cell's formula.
    ErrorCode Type(WORD sheet, BYTE section, WORD row, BYTE cell, const char* text) {
        BYTE formula[512];
        WORD at = 0, length = 0;
        if (ErrorCode e = CompileFormula(text, formula, sizeof formula, page, sheet, &at, &length)) return e;
        if (ErrorCode e = SeekSheet(&c, sheet)) return e;
        return SetCellFormula(&c, section, row, cell, formula, nullptr);
    }
    double Value(WORD sheet, BYTE section, WORD row, BYTE cell) {
        bool found = false;
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        const double v = ReadCellNumber(&c, section, row, cell, &found);
        EXPECT_TRUE(found) << sheet << " " << int(section) << " " << row << " " << int(cell);
        return v;
    }
    void Recalc() { ASSERT_EQ(Recalculate(nullptr, 0), 0); }

    DWORD handle = 0;
    DocumentRecord* doc = nullptr;
    BlockRef* pageList = nullptr;
    BlockRef* page = nullptr;
    SheetCursor c{};
};

// Typed formulas name cells of the shape itself and of another shape.
TEST_F(Scenario, TypedFormulasNameCellsOfTheShapeAndOfAnother) {
    const WORD start = ShapeLabelled("Start"), check = ShapeLabelled("Check");
    ASSERT_EQ(Type(start, kSectionSingleRows, kTransformRow, kCellLocPinX, "Width*0.5"), 0);
    const std::string other = "Sheet." + std::to_string(start) + "!PinX+1 in";
    ASSERT_EQ(Type(check, kSectionSingleRows, kTransformRow, kCellPinX, other.c_str()), 0);
    Recalc();
    EXPECT_DOUBLE_EQ(Value(start, kSectionSingleRows, kTransformRow, kCellLocPinX), 1.0);  // the box is 2 in wide
    EXPECT_DOUBLE_EQ(Value(check, kSectionSingleRows, kTransformRow, kCellPinX), 5.25);
    const std::vector<Word> words = SaveAndPrint("typed.pxd");
    const Word* moved = Find(words, "Check");
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->x, 5.25, 0.05);
    const Word* kept = Find(words, "Start");
    ASSERT_NE(kept, nullptr);
    EXPECT_NEAR(kept->x, 4.25, 0.05);
}

// A box moved: the connectors glued to it by formulas follow it.
TEST_F(Scenario, AMovedBoxTakesItsConnectorsAlong) {
    const WORD review = ShapeLabelled("Review");
    ASSERT_EQ(Type(review, kSectionSingleRows, kTransformRow, kCellPinX, "6.25 in"), 0);
    Recalc();
    // The connectors' ends that lie on the box (its top and its bottom middle).
    int onBox = 0;
    for (WORD id = 1; id < 64; ++id) {
        if (SeekSheet(&c, id) != 0 || c.sheetType != kSheetShape) continue;
        bool found = false;
        const double beginX = ReadCellNumber(&c, kSectionSingleRows, kEndpointsRow, kCellBeginX, &found);
        if (!found) continue;
        const double endX = ReadCellNumber(&c, kSectionSingleRows, kEndpointsRow, kCellEndX, static_cast<bool*>(nullptr));
        onBox += (std::fabs(beginX - 6.25) < 1e-9) + (std::fabs(endX - 6.25) < 1e-9);
    }
    EXPECT_EQ(onBox, 2);  // the one into Review and the one out of it
    const std::vector<Word> words = SaveAndPrint("moved.pxd");
    const Word* moved = Find(words, "Review");
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->x, 6.25, 0.05);
}

// Union of two boxes: one shape in their place, formatted as the first.
TEST_F(Scenario, UnionOfTwoBoxesMakesOneShape) {
    const WORD start = ShapeLabelled("Start"), check = ShapeLabelled("Check");
    // Check overlaps Start.
    ASSERT_EQ(Type(check, kSectionSingleRows, kTransformRow, kCellPinY, "8.5 in"), 0);
    Recalc();
    BlockRef* selection = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &selection, page, kPageSheet), 0);
    for (WORD sheet : {start, check}) {
        SelectionItem item{kSheetShape, sheet, 5, 0xFFFF, 0, sheet == start ? kItemPrimary : 0u};
        BlockRef* added = nullptr;
        ASSERT_EQ(AddSelectionItem(selection, kSelectionItemType, &item, sizeof item, &added), 0);
        ReleaseSelectionItem(&added);
    }
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ActionContext action{};
    action.source = kSourceAutomation;
    action.commandId = kCmdUnion;
    action.phase = kPhaseDo;
    action.undoUnit = unit;
    action.document = doc;
    action.targetRecord[0] = AddressToHandle32(page);
    ReleaseSheetCursor(&c);
    EXPECT_EQ(RunShapeOperation(selection, &action), 0);
    EXPECT_EQ(DeleteSelection(&selection), 0);
    DeleteUndoUnit(unit);
    InitSheetCursor(&c, page, 0);
    EXPECT_NE(SeekSheet(&c, start), 0);
    EXPECT_NE(SeekSheet(&c, check), 0);
    const std::vector<Word> words = SaveAndPrint("union.pxd");
    EXPECT_EQ(Find(words, "Check"), nullptr);  // the pieces' texts went with them
    EXPECT_NE(Find(words, "Review"), nullptr);
}

// Text fields of custom formulas: the document's date (NOW) and the width
// of the shape's own text (TEXTWIDTH).
TEST_F(Scenario, TextFieldsShowTheDateAndTheTextWidth) {
    const WORD end = ShapeLabelled("End");
    ASSERT_EQ(SeekSheet(&c, end), 0);
    // TEXTWIDTH measures the text that TheText, a cell of the events row, names.
    ASSERT_EQ(AddSectionRows(&c, kSectionSingleRows, kEventsRowType, kEventsRow, nullptr, nullptr), 0);
    ASSERT_EQ(AddSectionRows(&c, kSectionFields, kFieldRowType, kAppendRow, nullptr, nullptr), 0);
    ASSERT_EQ(AddSectionRows(&c, kSectionFields, kFieldRowType, kAppendRow, nullptr, nullptr), 0);
    ASSERT_EQ(Type(end, kSectionFields, 0, 0, "NOW()"), 0);
    ASSERT_EQ(Type(end, kSectionFields, 1, 0, "TEXTWIDTH(TheText)"), 0);
    Recalc();
    EXPECT_GT(Value(end, kSectionFields, 0, 0), 36000);  // a serial day of this century
    EXPECT_GT(Value(end, kSectionFields, 1, 0), 0.1);    // "End" at 14 points
    // The label becomes "End <date> <width>": fields 0 (format 20, a date)
    // and 1 (format 0, the number).
    ASSERT_EQ(SeekSheet(&c, end), 0);
    SheetText text{};
    ASSERT_EQ(GetSheetText(&c, &text, true, false), 0);
    ASSERT_NE(text.text, nullptr);
    const BYTE fields[] = {' ', kFieldEscape, 32 + kFieldCustomFormula, 32, 32 + 20,
                           ' ', kFieldEscape, 32 + kFieldCustomFormula, 33, 32};
    const WORD length = static_cast<WORD>(std::strlen("End"));
    ASSERT_EQ(SpliceTextBytes(text.text, length, 0, fields, sizeof fields), 0);
    ReleaseSheetText(&text);
    const std::vector<Word> words = SaveAndPrint("fields.pxd");
    ASSERT_NE(Find(words, "End"), nullptr);
    bool date = false, width = false;
    for (const Word& w : words) {
        date |= std::regex_match(w.text, std::regex(R"(\d{1,2}/\d{1,2}/\d{2,4})"));
        width |= std::regex_match(w.text, std::regex(R"(0\.\d+)"));
    }
    EXPECT_TRUE(date) << "no date in the printed page";
    EXPECT_TRUE(width) << "no text width in the printed page";
}

// A box given a line style, whose weight then changes, follows the style.
TEST_F(Scenario, AStylesLineReachesItsUsers) {
    const WORD start = ShapeLabelled("Start");
    ASSERT_NE(doc->styleList, nullptr);
    WORD lineStyle = 0;  // the first style of the document with a line
    for (WORD s = 1; s < 64 && !lineStyle; ++s)
        if ((GetSheetStyleIncludes(doc->styleList, s) & kStyleMaskLine) == kStyleMaskLine) lineStyle = s;
    ASSERT_NE(lineStyle, 0) << "no style of the document includes a line";
    ASSERT_EQ(SeekSheet(&c, start), 0);
    ASSERT_EQ(SetSheetStylesEx(&c, lineStyle, 0xFFFE, 0xFFFE, nullptr, false, nullptr), 0);
    SheetCursor styles;
    InitSheetCursor(&styles, doc->styleList, 0);
    ASSERT_EQ(SeekSheet(&styles, lineStyle), 0);
    ASSERT_EQ(SetCellValue(&styles, kSectionSingleRows, kLineRow, kCellLineWeight, kUnitInches, 0.05, nullptr), 0);
    ReleaseSheetCursor(&styles);
    // What a change of a style's cells sets going: its users take it.
    ASSERT_EQ(PropagateStyleChange(doc, lineStyle, kStyleMaskLine), 0);
    Recalc();
    double weight = -1;  // read through the box's style
    ASSERT_EQ(SeekSheet(&c, start), 0);
    ASSERT_EQ(ReadCellNumber(&c, kSectionSingleRows, kLineRow, kCellLineWeight, &weight), 0);
    EXPECT_NEAR(weight, 0.05, 1e-9) << "the box follows its style's line";
    SaveAndPrint("style.pxd");
}

// A master of one box, dropped twice: a change of the master's fill reaches
// both instances.
TEST_F(Scenario, AMastersFillReachesItsInstances) {
    constexpr WORD kFillRow = 3, kFillRowType = 134;
    constexpr BYTE kCellFillForegnd = 0;
    BlockRef* master = nullptr;
    ASSERT_EQ(CreateBlock(doc->masterList, &master, kMasterType, kNoId, 0xFFFE), 0);
    InitMasterRecord(reinterpret_cast<MasterRecord*>(master->address), 2, kIconNormal, 1);
    SheetCursor m;
    InitSheetCursor(&m, master, 0);
    ASSERT_EQ(CreateSheet(&m, kSheetPage, nullptr), 0);
    ASSERT_EQ(CreateShape(&m, kPageSheet, 0.5, 0.5, 1, 1, nullptr), 0);
    const WORD box = m.sheet;
    ASSERT_EQ(AddSectionRows(&m, kSectionSingleRows, kFillRowType, kFillRow, nullptr, nullptr), 0);
    ASSERT_EQ(SeekSheet(&m, box), 0);
    ASSERT_EQ(SetCellValue(&m, kSectionSingleRows, kFillRow, kCellFillForegnd, kUnitNone, 2, nullptr), 0);
    WORD instances[2] = {};
    for (WORD& instance : instances) {
        SheetCursor from;
        InitSheetCursor(&from, master, 0);
        ASSERT_EQ(SeekSheet(&from, kPageSheet), 0);
        ASSERT_EQ(SeekSheet(&c, kPageSheet), 0);
        ASSERT_EQ(InstantiateMaster(&from, &c, kAtEnd, false, nullptr), 0);
        instance = c.sheet;
        ReleaseSheetCursor(&from);
    }
    ASSERT_EQ(SeekSheet(&m, box), 0);
    ASSERT_EQ(SetCellValue(&m, kSectionSingleRows, kFillRow, kCellFillForegnd, kUnitNone, 5, nullptr), 0);
    ReleaseSheetCursor(&m);
    ReleaseBlock(&master, nullptr, 0);
    Recalc();
    for (WORD instance : instances) {
        ASSERT_EQ(SeekSheet(&c, instance), 0);
        double fill = -1;
        ASSERT_EQ(ReadCellNumber(&c, kSectionSingleRows, kFillRow, kCellFillForegnd, &fill), 0) << instance;
        EXPECT_EQ(fill, 5) << "instance " << instance << " follows its master's fill";
    }
    SaveAndPrint("master.pxd");
}

// Saved under a new name, opened again: what was typed is there, and prints.
TEST_F(Scenario, SavedUnderANewNameAndOpenedAgain) {
    const WORD check = ShapeLabelled("Check");
    ASSERT_EQ(Type(check, kSectionSingleRows, kTransformRow, kCellPinX, "PinY-1.25 in"), 0);
    Recalc();
    const fs::path path = fs::path(TestRootDir()) / "renamed.pxd";
    ASSERT_EQ(WriteDocumentFile(nullptr, path.c_str(), doc->root->root, kSaveAs, false), 0);
    Close();
    // Opened again in this process: the close let the file go.
    Open(path, /*copy=*/false);
    EXPECT_DOUBLE_EQ(Value(check, kSectionSingleRows, kTransformRow, kCellPinX), 5.75);
    Close();
    const std::vector<Word> words = PrintAndRead(path);
    const Word* moved = Find(words, "Check");
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->x, 5.75, 0.05);
}

// The library's alert (export 13) in the started program is the dialogs'
// box by string number: its caption, AlertResponse passed unchanged and a
// missing string answered with Cancel, nothing shown.
using StartedProgram = program_test::ProgramTest;

TEST_F(StartedProgram, AlertsAreTheDialogsBoxes) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(AlertByStringId(4048, "-x", "-x"), IDOK);  // headless: the default button
    // Over a titled window of the program, the box has its title.
    HWND tool = CreateWindowExA(0, "Static", "Line Properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0,
                                0, nullptr);
    SetFocus(tool);
    EXPECT_EQ(AlertByStringId(4043), IDOK);
    SetAlertResponse(7);
    EXPECT_EQ(AlertByStringId(4043), 7);
    SetAlertResponse(0);
    EXPECT_EQ(AlertByStringId(64999), IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Plexa: -x is taken as a switch. To name the file, write ./-x or put -- before it.\n"
              "Line Properties: Unexpected floating point exception occurred.\n");
    DestroyWindow(tool);
}

// In the started program a tip paints through the status bar's table, and
// the shell's table hides it.
TEST_F(StartedProgram, ATipPaintsAndTheShellHidesIt) {
    // The owner: a program window (this run has no frame).
    const HWND owner = CreateProgramChildWindow(0, 10, 10, 300, 100, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0,
                                                kWindowKindPaneH, "PLEXAH");
    ASSERT_NE(owner, 0u);
    App().applicationActive = true;
    rsvd_appcb.ToolbarShowToolTips = 1;
    POINT over{40, 40};
    ClientToScreen(owner, &over);
    SetCursorPos(over.x, over.y);
    const HWND tip = ShowTipPopup(owner, 0, nullptr, true);
    ASSERT_NE(tip, 0u);
    UpdateTipPopup(owner, "Bold", 40, 60, kTipFromAnchorX | kTipFromAnchorY, false, false);
    SendMessageA(tip, WM_TIMER, kTimerTipFirstWait, 0);  // the first wait is over
    ASSERT_TRUE(IsTipVisible());
    HDC dc = GetDC(tip);
    EXPECT_EQ(GetPixel(dc, 1, 1), rsvd_appcb.ColorTipBackground);
    ReleaseDC(tip, dc);
    ShellUi()->HideTipPopup();
    EXPECT_FALSE(IsTipVisible());
    EXPECT_EQ(ShellUi()->TipPopupWindow(), tip);
    CloseTipPopup();
    EXPECT_FALSE(ShellUi()->IsTipPopupOpen());
    DestroyWindow(owner);
}

// The utilities module builds the program palette at start-up and deletes it
// at the end; while Automation is not there the library serves no class, and
// the program's own framework objects (its UI roots) keep it loaded.
TEST_F(StartedProgram, HasItsPaletteFromTheStartAndServesNoClassYet) {
    EXPECT_NE(AppPalette(), 0u);
    const CLSID someClass = {0x5EC0A004, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* object = &object;
    EXPECT_EQ(DllGetClassObject(someClass, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(AnyLiveObjects(), 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    ExitInstance();
    EXPECT_EQ(AppPalette(), 0u);
}

}  // namespace
