// The style lists: which styles a filler lists (by the parts they define,
// the others as "!name" in their plain name's place, the skipped style and
// those based on it left out), the sample descriptions of their entries,
// and the owner drawing of line, fill and text samples and of the names.
#include "ui/style_lists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/document_links.h"
#include "core/base/app_control_block.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/kernel/modules.h"
#include "platform/user/system/syscolors.h"
#include "model/structure/sheet_names.h"
#include "model/tests/shape_fixture.h"
#include "sheet/row_types.h"
#include "sheet/status_bar.h"
#include "ui/list_messages.h"
#include "ui/tests/fake_list.h"

namespace ui_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kIncludesRow = 8;
constexpr WORD kLineRow = 2;
constexpr WORD kFillRow = 3;


class StyleListsTest : public model_test::ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        doc = later.docs[0];
        doc->styleList = store;
        InstallDocumentLinks();  // the sheets find a document's style store as the program's do
        hwnd = MakeFakeList(&list);
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
    }
    void TearDown() override {
        rsvd_appcb.ResourceModule = 0;
        DestroyWindow(hwnd);
        RemoveDocumentLinks();
        doc->styleList = nullptr;
        ShapeTest::TearDown();
    }
    // A named style; parts 0: no includes row (it defines every part).
    WORD Style(const char* name, DWORD parts, WORD lineBase = 0xFFFF) {
        const WORD s = NewSheet(store, kSheetStyle);
        RecordOf(store, s)->lineStyle = lineBase;
        EXPECT_EQ(StoreSheetName(store, s, name, nullptr), 0);
        if (!parts && HasOwnRow(store, s, kS1, kIncludesRow)) {
            EXPECT_EQ(SeekSheetCell(&c, s, kS1, kNoRow, kNoCell), 0);
            EXPECT_EQ(DeleteRows(&c, kIncludesRow, 1, nullptr), 0);
        }
        if (parts) {
            if (!HasOwnRow(store, s, kS1, kIncludesRow)) AddRowTo(store, s, kS1, kIncludesRow);
            BYTE* row = Row(s, kIncludesRow);
            for (BYTE i = 0; i < 3; ++i) {
                WORD offset = 0, type = 0;
                EXPECT_EQ(GetCellDescriptor(rowType, i, &offset, &type), 0);
                row[offset] = (parts >> i) & 1;
            }
        }
        return s;
    }
    BYTE* Row(WORD sheet, WORD row) {
        if (!HasOwnRow(store, sheet, kS1, row)) AddRowTo(store, sheet, kS1, row);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheetCell(&t, sheet, kS1, row, kNoCell), 0);
        BYTE* p = t.rowRef->address;
        rowType = t.rowType;
        ReleaseSheetCursor(&t);
        return p;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& e : list.entries) out.push_back(e.text);
        return out;
    }
    DocumentRecord* doc = nullptr;  // the first document, once the fixture has made it
    FakeList list;
    HWND hwnd = 0;
    WORD rowType = 0;
};

TEST_F(StyleListsTest, StylesAreListedByTheirPartsAndTheOthersMarked) {
    const WORD thin = Style("Thin", kStylePartLine);
    const WORD solid = Style("Solid", kStylePartFill);
    const WORD all = Style("Everything", 0);
    const WORD derived = Style("Derived", kStylePartLine, thin);
    list.entries.push_back({"kept", 99});  // the filler does not empty the control

    ASSERT_EQ(FillStyleList(hwnd, true, doc, kStylePartFill, false, kStyleSampleNone, kNoSkippedStyle, solid), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"kept", "Solid", "Everything"}));
    EXPECT_EQ(list.entries[1].data, solid);
    EXPECT_EQ(list.selection, 1);

    list.entries.clear();
    ASSERT_EQ(FillStyleList(hwnd, false, doc, kStylePartFill, true, kStyleSampleNone, kNoSkippedStyle, 0), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"!Thin", "Solid", "Everything", "!Derived"}));
    EXPECT_EQ(list.entries[0].data, thin);
    EXPECT_EQ(list.entries[3].data, derived);

    // The skipped style and those based on it are not listed.
    list.entries.clear();
    ASSERT_EQ(FillStyleList(hwnd, true, doc, kStylePartLine, false, kStyleSampleNone, thin, 0), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Everything"}));
    EXPECT_EQ(list.entries[0].data, all);

    list.entries.clear();
    list.refuseAfter = 1;
    EXPECT_EQ(FillStyleList(hwnd, true, doc, kStylePartLine, false, kStyleSampleNone, kNoSkippedStyle, 0),
              kErrListRefused);
    EXPECT_NE(FillStyleList(hwnd, true, later.docs[1], kStylePartLine, false, 0, kNoSkippedStyle, 0), 0);
}

TEST_F(StyleListsTest, EntriesCarryTheirSampleValues) {
    const WORD thin = Style("Thin", kStylePartLine);
    LineFormatRow line{};
    line.LineWeight.value = 0.01;  // 3/300 inch
    line.LineColor = 4;
    line.LinePattern = 2;
    line.BeginArrow = 0;
    line.EndArrow = 4;
    line.arrowSize = 1;
    std::memcpy(Row(thin, kLineRow), &line, sizeof line);
    char text[kStyleEntrySize] = {};
    const int n = StyleEntryText(doc, thin, "Thin", kStyleSampleLine, text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), std::string("Thin ") + char(34) + char(36) + char(35) +
                                                             char(32) + char(36) + char(33) + kLineSampleMarker);

    const FillFormatBytes fill{1, 2, 3, 4, 5, 6};
    std::memcpy(Row(thin, kFillRow), &fill, sizeof fill);
    StyleEntryText(doc, thin, "Thin", kStyleSampleFill, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("Thin ") + char(35) + char(33) + char(34) + char(38) + char(36) +
                                     char(37) + char(32) + kFillSampleMarker);

    // Names are cut to 43 characters, a "!" counted.
    const std::string longName(60, 'n');
    StyleEntryText(doc, thin, longName.c_str(), kStyleSampleNone, text, sizeof text);
    EXPECT_EQ(std::strlen(text), 43u);
    StyleEntryText(doc, thin, ("!" + longName).c_str(), kStyleSampleText, text, sizeof text);
    EXPECT_EQ(std::string(text).substr(0, 44), "!" + std::string(42, 'n') + " ");
    EXPECT_EQ(text[std::strlen(text) - 1], kTextSampleMarker);
}

class StyleDrawingTest : public StyleListsTest {
protected:
    void SetUp() override {
        StyleListsTest::SetUp();
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    }
    void Draw(const std::string& text, UINT state) {
        list.entries = {{text, 1}};
        DRAWITEMSTRUCT item{ODT_LISTBOX, 1, 0, 0, state, hwnd, dc, {0, 0, kWidth, kHeight}, 1};
        EXPECT_EQ(DrawStyleEntry(&item, doc, false, true), 1);
    }
    // Whether any pixel of the rectangle has the colour.
    bool Any(int l, int t, int r, int b, COLORREF c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (GetPixel(dc, x, y) == c) return true;
        return false;
    }
    static constexpr int kWidth = 160, kHeight = 20;
    static constexpr int kSample = kWidth * 3 / 8;
    MemDc surface{kWidth, kHeight};
    HDC dc = surface.dc;
};

// Status pane 3 as the one item of a bar.
char g_pane[64] = {};
int g_paneItem = 0;
StatusBarServices PaneServices() {
    StatusBarServices s{};
    s.FindFirstBarItem = [](HWND, DWORD) -> void* { return &g_paneItem; };
    s.FindNextBarItem = [](HWND, DWORD, void*) -> void* { return nullptr; };
    s.ItemControlId = [](void*) -> WORD { return static_cast<WORD>(kFirstPaneId + kStatusPaneStyle); };
    s.ItemText = [](void*, int* room) -> char* {
        *room = sizeof g_pane - 1;
        return g_pane;
    };
    s.InvalidateBarItem = [](HWND, void*) {};
    return s;
}

std::string Sample(std::vector<int> values, char marker) {
    std::string s = " ";
    for (int v : values) s += char(v + 32);
    return s + marker;
}

TEST_F(StyleDrawingTest, LineSamplesAndGreyOtherNames) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    Draw("!Thin" + Sample({1, 0, 3, 0, 4, 1}, kLineSampleMarker), 0);
    const int y = kHeight / 2;
    EXPECT_EQ(GetPixel(dc, kSample / 2, y), RGB(0, 0, 0));  // the line, in document colour 0
    EXPECT_EQ(GetPixel(dc, kSample / 2, 2), window);
    EXPECT_TRUE(Any(kSample - 8, y - 3, kSample - 1, y + 4, RGB(0, 0, 0)));  // the end arrowhead
    EXPECT_TRUE(Any(kSample, 0, kWidth, kHeight, GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_FALSE(Any(kSample, 0, kWidth, kHeight, GetSysColor(COLOR_WINDOWTEXT)));

    // Pattern 0: the no-pattern bitmap fills the sample area.
    Draw("Plain" + Sample({0, 0, 3, 0, 0, 0}, kLineSampleMarker), 0);
    EXPECT_TRUE(Any(2, 2, kSample - 2, kHeight - 2, RGB(0, 0, 0)));
    EXPECT_TRUE(Any(kSample, 0, kWidth, kHeight, GetSysColor(COLOR_WINDOWTEXT)));

    // Selected and focused: highlight colours and a dotted frame.
    Draw("Thin" + Sample({1, 0, 3, 0, 0, 0}, kLineSampleMarker), ODS_SELECTED | ODS_FOCUS);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(GetPixel(dc, kSample / 2, 3), highlight);
    EXPECT_EQ(GetPixel(dc, 0, 0), highlight ^ 0x00FFFFFF);
    EXPECT_EQ(GetPixel(dc, 1, 0), highlight);
    EXPECT_TRUE(Any(kSample, 0, kWidth, kHeight, GetSysColor(COLOR_HIGHLIGHTTEXT)));

    // Asked to, a selected entry's name goes to the status bar without its mark.
    const StatusBarServices panes = PaneServices();
    RegisterStatusBarServices(&panes);
    rsvd_appcb.StatusBarWindow = hwnd;
    list.entries = {{"!Hidden", 1}};
    DRAWITEMSTRUCT item{ODT_LISTBOX, 1, 0, 0, ODS_SELECTED, hwnd, dc, {0, 0, kWidth, kHeight}, 1};
    DrawStyleEntry(&item, doc, true, true);
    EXPECT_STREQ(g_pane, "Hidden");
    item.itemState = 0;
    list.entries = {{"Other", 1}};
    DrawStyleEntry(&item, doc, true, true);  // not selected: the pane keeps its text
    EXPECT_STREQ(g_pane, "Hidden");
    rsvd_appcb.StatusBarWindow = 0;
    RegisterStatusBarServices(nullptr);
}

TEST_F(StyleDrawingTest, FillSamplesWithAShadowAndTextSamplesAsIcons) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Solid black fill, solid black shadow.
    Draw("Solid" + Sample({1, 0, 0, 1, 0, 0, 0}, kFillSampleMarker), 0);
    const int right = 1 + kSample - 2 - 3, bottom = 1 + kHeight - 2 - 3;  // the box inside the frame
    EXPECT_EQ(GetPixel(dc, right / 2, bottom / 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, right + 1, bottom + 1), RGB(0, 0, 0));  // the shadow's corner
    EXPECT_EQ(GetPixel(dc, right + 1, 2), window);                 // its top corner left out
    EXPECT_EQ(GetPixel(dc, 2, bottom + 1), window);                // and its left one

    // Text: the bold icon where the first value is set, nothing for the others.
    Draw("Heading" + Sample({1, 0, 0}, kTextSampleMarker), 0);
    const int cell = kHeight - 2;
    EXPECT_TRUE(Any(1, 1, 1 + cell, 1 + cell, RGB(0, 0, 0)));
    const int third = 1 + 2 * (cell + 2);
    EXPECT_FALSE(Any(third, 1, third + cell, 1 + cell, RGB(0, 0, 0)));
}

}  // namespace
}  // namespace ui_test
