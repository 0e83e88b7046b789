// Custom properties and the shape report in the started program: the
// records read from the boxes' Prop rows, Format > Custom Properties on two
// boxes selected with the mouse (a currency amount typed, OK, Ctrl+Z) and on
// an instance of a master whose Prop row it inherits, and
// Tools > Shape Report written to a file chosen in its dialog by input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addonhost/properties/custom_property_records.h"
#include "app/tests/scripted_drawing.h"
#include "app/tests/sheet_places.h"
#include "app/tests/user_input.h"
#include "core/settings/settings.h"
#include "core/store/string_block.h"
#include "document/document_sheet_services.h"
#include "document/documents/master_record.h"
#include "formula/recalc/cell_text.h"
#include "model/commands/cell_row_commands.h"
#include "model/masters/master_instances.h"
#include "model/shapes/layers.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "model/structure/section_row_ops.h"
#include "platform/com/format_etc.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/windows/painting.h"
#include "sheet/row_defaults.h"
#include "sheet/section_map.h"
#include "stencil/masters/master_stamps.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"

namespace {

using namespace user_input;
namespace fs = std::filesystem;

class PropertiesAndReport : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        view->snapFlags = 0;
        view->glueFlags = 0;
        boxes = ShapesOfKind(5);
        ASSERT_GE(boxes.size(), 3u);
        Idle();
    }
    void TearDown() override {
        ClearErrorTrace();
        ScriptedDrawing::TearDown();
    }
    // A Prop row with its cells' formulas (empty: left as the row's default); its row.
    WORD AddProperty(WORD shape, const char* name, int type, const char* value, const char* format = "",
                     BlockRef* in = nullptr) {
        SheetCursor c{};
        InitSheetCursor(&c, in ? in : view->shownSheetRef, 0);
        WORD row = kNoRow;
        if (SeekSheet(&c, shape) == 0 &&
            AddSectionRows(&c, kSectionProp, kCustomPropertyRowType, kLastRow, name, nullptr) == 0) {
            SetRowDefaults(&c, kNoPreviousRowType, nullptr);
            row = c.row;
            const std::string typeText = std::to_string(type);
            for (auto [cell, text] : {std::pair<BYTE, const char*>{kPropType, typeText.c_str()},
                                      {kPropValue, value}, {kPropFormat, format}}) {
                if (!*text) continue;
                WORD p = 0, q = 0;
                EXPECT_EQ(SetCellFormulaText(&c, CellRef{shape, row, kSectionProp, cell}, kUnitNone, kUnitNone, text,
                                             true, false, &p, &q, nullptr),
                          0)
                    << name << " " << text;
            }
        }
        ReleaseSheetCursor(&c);
        FlushAllChangesChecked();
        ClearErrorTrace();
        EXPECT_NE(row, kNoRow) << name;
        return row;
    }
    CustomPropertyList Properties(WORD shape) {
        CustomPropertyList list;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        if (SeekSheet(&c, shape) == 0) EXPECT_EQ(GatherSheetProperties(&c, &list, 0), 0);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return list;
    }
    double Value(WORD shape, WORD row, BlockRef* in = nullptr) {
        SheetCursor c{};
        InitSheetCursor(&c, in ? in : view->shownSheetRef, 0);
        double n = -1;
        ValueRecord v;
        InitValue(&v);
        if (SeekSheet(&c, shape) == 0 && ReadCellValueInherited(&c, kSectionProp, row, kPropValue, 0, &v) == 0)
            n = v.number;
        FreeValue(&v);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return n;
    }
    void ClickShape(WORD shape, bool shift = false) {
        const sheet_places::PagePlace p = sheet_places::OnPage(view, shape);
        if (shift) KeyDown(VK_SHIFT);
        ClickAt(Screen(PagePoint{p.x, p.y}));
        Idle();
        if (shift) KeyUp(VK_SHIFT);
        Idle();
    }
    void SetOptions(std::vector<std::pair<const char*, const char*>> general,
                    std::vector<std::pair<const char*, const char*>> chosen) {
        const std::string ini = Ini();
        for (auto [key, value] : general) WritePrivateProfileStringA("InvGeneral", key, value, ini.c_str());
        WritePrivateProfileStringA("InvSelect", nullptr, nullptr, ini.c_str());
        for (auto [key, value] : chosen) WritePrivateProfileStringA("InvSelect", key, value, ini.c_str());
    }
    // The top-level shapes of the page (guides left out).
    std::vector<WORD> TopLevel() {
        std::vector<WORD> out;
        const WORD page = SelectionHeaderOf(view->selectionRef)->pageSheet;
        for (WORD id : sheet_places::MembersOf(view, page))
            if (sheet_places::TypeOf(view, id) != kSheetGuide) out.push_back(id);
        return out;
    }
    static std::string ClipboardText() {
        std::string text;
        if (!OpenClipboard(0)) return "(no clipboard)";
        if (HANDLE h = GetClipboardData(CF_TEXT))
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                text = p;
                GlobalUnlock(h);
            }
        CloseClipboard();
        return text;
    }
    static std::string Ini() {
        char path[MAX_PATH] = {};
        GetIniFilePath(path, sizeof path);
        return path;
    }
    // Format > Custom Properties on the selection: the first value box's text
    // as the dialog shows it, then the text typed over it and OK; false when
    // no dialog opened.
    bool TypeFirstValue(const char* typed, std::string* shown) {
        bool opened = false;
        WhenOpen(script, "Custom Properties", [&](HWND d) {
            opened = true;
            char text[64] = {};
            GetDlgItemTextA(d, 200, text, sizeof text);
            *shown = text;
            ClickControl(d, 200);
            Press(VK_HOME);
            KeyDown(VK_SHIFT);
            Press(VK_END);
            KeyUp(VK_SHIFT);
            Type(typed);
            ClickControl(d, IDOK);
        });
        Menu('O', 'M');
        Idle();
        return opened;
    }
    // A page place at least half an inch clear of every top-level shape,
    // searched outward from the shape's pin.
    sheet_places::PagePlace FreePlaceNear(WORD shape) {
        sheet_places::PagePlace spot = sheet_places::OnPage(view, shape);
        const std::vector<WORD> shapes = TopLevel();
        auto free = [&](double x, double y) {
            if (x < 0.5 || y < 0.5) return false;
            for (WORD s : shapes) {
                const sheet_places::PagePlace p = sheet_places::OnPage(view, s);
                if (std::abs(x - p.x) < p.width / 2 + 0.5 && std::abs(y - p.y) < p.height / 2 + 0.5) return false;
            }
            return true;
        };
        for (double d = 0.5; d < 4; d += 0.25)
            for (auto [dx, dy] : {std::pair{-d, 0.0}, {d, 0.0}, {0.0, -d}, {0.0, d}})
                if (free(spot.x + dx, spot.y + dy)) {
                    spot.x += dx;
                    spot.y += dy;
                    return spot;
                }
        ADD_FAILURE() << "no free place on the page";
        return spot;
    }
    std::vector<WORD> boxes;
};

// Reading rows: a variable list whose value is not an item appends it, a
// fixed list shows its first item, a string with quotes is written back
// with them doubled; typed numbers take currency signs, others give 1709;
// with no change there is no change list (3700).
TEST_F(PropertiesAndReport, RecordsReadTheRowsAndTurnChangesIntoFormulas) {
    const WORD box = boxes[0];
    const WORD colour = AddProperty(box, "Colour", kPropVariableList, "\"Teal\"", "\"Red;Green\"");
    const WORD size = AddProperty(box, "Size", kPropFixedList, "\"Huge\"", "\"S;M;L\"");
    const WORD note = AddProperty(box, "Note", kPropString, "\"plain\"");
    const WORD cost = AddProperty(box, "Cost", kPropNumber, "5");
    CustomPropertyList list = Properties(box);
    ASSERT_EQ(list.Size(), 4u);
    CustomPropertyRecord* c = list.FindRow(colour);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Colour");
    EXPECT_EQ(c->format.value_or(""), "Red;Green;Teal");
    EXPECT_EQ(c->itemCount, 3);
    EXPECT_EQ(GetPropertyValueText(*c).value_or("?"), "Teal");
    EXPECT_EQ(c->changes, kChangeFormat | kChangeValue);
    EXPECT_EQ(SetPropertyListText(c, "Blue"), 0);
    EXPECT_EQ(c->format.value_or(""), "Red;Green;Teal;Blue");
    CustomPropertyRecord* s = list.FindRow(size);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetPropertyValueText(*s).value_or("?"), "S");
    EXPECT_EQ(SetPropertyListText(s, "XL"), kErrFixedList);
    CustomPropertyRecord* n = list.FindRow(note);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(SetPropertyString(n, "say \"hi\""), 0);
    std::string formula;
    EXPECT_EQ(GetPropertyValueFormula(*n, &formula), 0);
    EXPECT_EQ(formula, "\"say \"\"hi\"\"\"");
    EXPECT_EQ(SetPropertyNumberText(n, "3"), kErrPropNotNumber);
    CustomPropertyRecord* k = list.FindRow(cost);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(SetPropertyNumberText(k, "$1,234.50"), 0);
    EXPECT_DOUBLE_EQ(k->value, 1234.5);
    EXPECT_EQ(SetPropertyNumberText(k, "twelve"), kErrNotANumber);
    EXPECT_DOUBLE_EQ(k->value, 1234.5) << "a refused entry leaves the record";
    ClearErrorTrace();

    // The change list (the fixed list's first item shown is no change): a 42-byte header whose size word is its true length,
    // then 10 bytes an entry (row, section, cell, two blanks, 0, write flag,
    // the formula's pool string), bits in order, records in sort order.
    std::vector<BYTE> block;
    ASSERT_EQ(BuildPropertyChanges(list, &block), 0);
    ASSERT_EQ(block.size(), 42u + 10u * 4u);
    CellRequestHeader h;
    std::memcpy(&h, block.data(), sizeof h);
    const size_t length = h.size;
    const DWORD count = h.count, guarded = h.allowGuarded, stop = h.stopAtError;
    EXPECT_EQ(length, block.size());
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(guarded, 1u);
    EXPECT_EQ(stop, 0u);
    EXPECT_EQ(CheckCellRequest(block.data(), h.size, true), 0) << "the cell command takes the list";
    std::vector<std::pair<WORD, std::string>> entries;
    for (DWORD i = 0; i < h.count; ++i) {
        FormulaRequestEntry e;
        std::memcpy(&e, block.data() + 42 + 10 * i, sizeof e);
        const BYTE section = e.section, unit = e.unit, second = e.secondUnit, flags = e.flags;
        EXPECT_EQ(section, kSectionProp);
        EXPECT_EQ(unit, ' ');
        EXPECT_EQ(second, ' ');
        EXPECT_EQ(flags, kCellEntryWrite);
        entries.push_back({static_cast<WORD>(e.row * 16 + e.cell), StringBlockText(AppStoreOwner(), e.text)});
    }
    EXPECT_EQ(entries, (std::vector<std::pair<WORD, std::string>>{
                           {static_cast<WORD>(colour * 16 + kPropFormat), "\"Red;Green;Teal;Blue\""},
                           {static_cast<WORD>(colour * 16 + kPropValue), "\"Blue\""},
                           {static_cast<WORD>(note * 16 + kPropValue), "\"say \"\"hi\"\"\""},
                           {static_cast<WORD>(cost * 16 + kPropValue), "1234.50"},
                       }));
    FreePropertyChanges(&block);

    CustomPropertyList unchanged = Properties(boxes[1]);
    EXPECT_EQ(BuildPropertyChanges(unchanged, &block), kErrNoPropertyChange);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(HasCustomProperties(view->shownSheetRef, box), 1);
    EXPECT_EQ(HasCustomProperties(view->shownSheetRef, boxes[1]), 0);
}

// Two boxes with the same row, clicked (the second with Shift): the dialog
// shows the row once with an empty value; a currency amount typed there
// and OK write it to both; Ctrl+Z puts both values back.
TEST_F(PropertiesAndReport, FormatCustomPropertiesWritesTheTypedValueToBothShapes) {
    const WORD a = boxes[0], b = boxes[1];
    const WORD row = AddProperty(a, "Cost", kPropNumber, "5");
    ASSERT_EQ(AddProperty(b, "Cost", kPropNumber, "7"), row) << "a row name is the document's";
    ClickShape(a);
    ClickShape(b, true);
    std::string shown = "?";
    ASSERT_TRUE(TypeFirstValue("$1,234.50", &shown)) << "Format > Custom Properties... opened no dialog";
    EXPECT_EQ(shown, "") << "a value the shapes do not share shows empty";
    EXPECT_DOUBLE_EQ(Value(a, row), 1234.5);
    EXPECT_DOUBLE_EQ(Value(b, row), 1234.5);
    Ctrl('Z');
    Idle();
    EXPECT_DOUBLE_EQ(Value(a, row), 5);
    EXPECT_DOUBLE_EQ(Value(b, row), 7);
}

// An instance of a master with a Prop row, clicked: the dialog shows the
// inherited value; what is typed there and OK is the instance's own, the
// master keeps its value, and Ctrl+Z gives the instance the master's again.
TEST_F(PropertiesAndReport, FormatCustomPropertiesOnAMasterInstanceWritesTheInstancesOwnValue) {
    constexpr WORD kTopSheet = 0;  // a master's page sheet
    const sheet_places::PagePlace spot = FreePlaceNear(boxes[2]);
    BlockRef* master = nullptr;
    ASSERT_EQ(CreateBlock(doc->masterList, &master, kMasterType, kNoId, 0xFFFE), 0);
    InitMasterRecord(reinterpret_cast<MasterRecord*>(master->address), 2, kIconNormal, 1);
    ASSERT_EQ(StampMaster(master), 0);
    ASSERT_EQ(CreateNewPageSheet(master), 0);
    SheetCursor c{};
    InitSheetCursor(&c, master, 0);
    const WORD shape = AddLabelledBox(&c, kTopSheet, 0.5, 0.5, 1, 1, "", 0.1, 1);
    ReleaseSheetCursor(&c);
    const WORD row = AddProperty(shape, "Weight", kPropNumber, "5", "", master);
    InitSheetCursor(&c, view->shownSheetRef, 0);
    SheetCursor from{};
    InitSheetCursor(&from, master, 0);
    ASSERT_EQ(SeekSheet(&from, kTopSheet), 0);
    ASSERT_EQ(SeekSheet(&c, SelectionHeaderOf(view->selectionRef)->pageSheet), 0);
    ASSERT_EQ(InstantiateMaster(&from, &c, kAtEnd, false, nullptr), 0);
    const WORD instance = c.sheet;
    ShapeXForm xf{};
    ASSERT_EQ(GetShapeXForm(&c, &xf), 0);
    ASSERT_EQ(SetShapePlacement(&c, spot.x, spot.y, xf.width, xf.height, xf.locPinX, xf.locPinY, xf.angle, nullptr,
                                nullptr),
              0);
    ReleaseSheetCursor(&from);
    ReleaseSheetCursor(&c);
    FlushAllChangesChecked();
    InvalidateRect(window, nullptr, TRUE);
    Idle();
    ASSERT_DOUBLE_EQ(Value(instance, row), 5) << "the instance inherits the master's row";

    // The drop leaves the instance selected; clicked after another box, it
    // is selected alone.
    ClickShape(boxes[2]);
    ClickShape(instance);
    BlockRef* item = nullptr;
    ASSERT_EQ(GetSelectionItem(view->selectionRef, &item, instance), 0) << "the click selected the instance";
    ReleaseSelectionItem(&item);
    std::string shown = "?";
    ASSERT_TRUE(TypeFirstValue("42", &shown)) << "Format > Custom Properties... opened no dialog";
    EXPECT_EQ(shown, "5") << "the dialog shows the inherited value";
    EXPECT_DOUBLE_EQ(Value(instance, row), 42);
    EXPECT_DOUBLE_EQ(Value(shape, row, master), 5) << "the master keeps its own";
    Ctrl('Z');
    Idle();
    EXPECT_DOUBLE_EQ(Value(instance, row), 5);
    ReleaseBlock(&master, nullptr, 0);
}

// Tools > Shape Report: the file named in the dialog by input gets the
// heading and the rows of the chosen columns, sorted by the property as
// numbers, identical rows totalled, cells quoted and separated by commas as
// the settings say.
TEST_F(PropertiesAndReport, ToolsShapeReportWritesTheChosenColumnsToAFile) {
    AddProperty(boxes[0], "Cost", kPropString, "\"12\"");
    AddProperty(boxes[1], "Cost", kPropString, "\"3\"");
    SetOptions({{"DispColumnHeading", "1"}, {"TotalIdentical", "1"}, {"VisibleItemsOnly", "0"}, {"FldSeparator", "0x2c"},
                {"TextDelim", "\""}},
               {{"Qty", "0"}, {"Prop.Cost", "1"}, {"Prop.Nothing", "1"}});  // the last one not offered: left out
    const std::string ini = Ini();
    // The page's other top-level shapes count as one row without a cost.
    const WORD page = SelectionHeaderOf(view->selectionRef)->pageSheet;
    int others = 0;
    for (WORD id : sheet_places::MembersOf(view, page)) {
        const WORD type = sheet_places::TypeOf(view, id);
        others += type != kSheetGuide && type != kSheetStyle && id != boxes[0] && id != boxes[1];
    }
    const fs::path file = fs::path(TestRootDir()) / (started_drawing::TestFileStem() + ".txt");
    fs::remove(file);
    bool opened = false;
    WhenOpen(script, "Shape Report", [&](HWND d) {
        opened = true;
        ClickControl(d, 261);  // File:
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        Type(file.string().c_str());
        ClickControl(d, IDOK);
    });
    Menu('T', 'R');
    Idle();
    ASSERT_TRUE(opened) << "Tools > Shape Report... opened no dialog";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no report file";
    std::stringstream text;
    text << in.rdbuf();
    std::string expected = "\"Qty\",\"Prop.Cost\"\r\n";
    if (others > 0) expected += "\"" + std::to_string(others) + "\",\r\n";
    expected += "\"1\",\"3\"\r\n\"1\",\"12\"\r\n";
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(GetPrivateProfileIntA("InvGeneral", "Destination", 0, ini.c_str()), 2u) << "the options are kept";
}

// To the clipboard, visible items only, by ID: two boxes grouped with Ctrl+G
// give the group's row and not theirs, and a box on a hidden layer is left
// out.
TEST_F(PropertiesAndReport, TheReportOnTheClipboardListsGroupsNotTheirMembersAndLeavesHiddenLayersOut) {
    const WORD a = boxes[0], b = boxes[1], hidden = boxes[2];
    ClickShape(a);
    ClickShape(b, true);
    Ctrl('G');
    Idle();
    const WORD group = sheet_places::RecordOf(view, a).parent;
    ASSERT_NE(group, 0);
    ASSERT_NE(group, 0xFFFF);
    WORD layer = kNoLayerRow;
    ASSERT_EQ(AddLayerToPage(view->shownSheetRef, "Hidden", &layer, nullptr), 0);
    ASSERT_EQ(ChangeLayerMembershipOfSheet(view->shownSheetRef, hidden, "Hidden", nullptr), 0);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ASSERT_EQ(SeekSheet(&c, SelectionHeaderOf(view->selectionRef)->pageSheet), 0);
    ASSERT_EQ(SetLayerCell(&c, layer, kLayerVisible, 0, nullptr), 0);
    ReleaseSheetCursor(&c);
    FlushAllChangesChecked();
    ClearErrorTrace();

    SetOptions({{"DispColumnHeading", "0"}, {"TotalIdentical", "0"}, {"VisibleItemsOnly", "1"}, {"Destination", "1"},
                {"FldSeparator", "0x09"}, {"TextDelim", ""}},
               {{"ID", "1"}});
    std::vector<WORD> ids;
    for (WORD id : TopLevel())
        if (id != hidden) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    std::string expected;
    for (WORD id : ids) expected += std::to_string(id) + "\r\n";
    ASSERT_NE(expected.find(std::to_string(group) + "\r\n"), std::string::npos);

    bool opened = false;
    WhenOpen(script, "Shape Report", [&](HWND d) {
        opened = true;
        ClickControl(d, IDOK);
    });
    Menu('T', 'R');
    Idle();
    ASSERT_TRUE(opened) << "Tools > Shape Report... opened no dialog";
    EXPECT_EQ(ClipboardText(), expected);
}

}  // namespace
