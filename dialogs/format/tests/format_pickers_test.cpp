// The format pickers: the font list's items, tags and selection, the
// numbered and weight pickers, and the samples they draw (line weights,
// arrowheads mirrored for ends, corner buttons).
#include "dialogs/format/format_pickers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/format/format_dialog_context.h"
#include "platform/controls/standard_controls.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"

namespace {

// Provides a parent window for real controls and a 120 by 40 memory bitmap to draw samples on. The
// drawing tests then count the pixels that differ from the background and compare no stored
// pictures.
class Pickers : public ::testing::Test {
protected:
    void SetUp() override {
        // Chosen before the controls are installed and the first window is made.
        setenv("PLEXA_BACKEND", "headless", 1);
        InstallStandardControls();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PickersTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "PickersTestParent", "Parent", WS_POPUP, 0, 0, 400, 300, 0, 0, 0, nullptr);
        screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one made to
        // match it would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, 120, 40);
        old = SelectObject(dc, bitmap);
        Clear();
    }
    void TearDown() override {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(0, screen);
        DestroyWindow(parent);
        // These settings are global, so a test that changes them would otherwise affect the next
        // one.
        rsvd_appcb.ShowDefaultFont = 0;
        rsvd_appcb.HideVerticalFonts = 0;
        rsvd_appcb.MeasurementSystem_Drawing = 0;
        unsetenv("PLEXA_BACKEND");
    }
    // Children need no cleanup of their own, as they are destroyed with the parent. The id is
    // passed in the menu argument, as it is for child windows.
    HWND Child(const char* cls, int id, DWORD style = 0) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 200, 100, parent, static_cast<HMENU>(id), 0,
                               nullptr);
    }
    // Reads all item texts in display order; list selects the list box messages over the combo box
    // ones.
    static std::vector<std::string> Items(HWND control, bool list) {
        std::vector<std::string> out;
        const LRESULT n = SendMessageA(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[128] = {};
            SendMessageA(control, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    void Clear() {
        RECT all{0, 0, 120, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Rows of the bitmap that hold a pixel other than white in column x.
    int InkRows(int x) {
        // For a horizontal line this count is its thickness in pixels. The mask drops the top
        // byte, so only the colour is compared.
        int n = 0;
        for (int y = 0; y < 40; ++y)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }
    // Counts the non-white pixels of the rectangle; its right and bottom edges are not included.
    int Ink(const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }
    // Describes a full redraw of one combo box item over the whole bitmap; tests for other kinds
    // of control overwrite the type and rectangle.
    DRAWITEMSTRUCT Item(UINT control, UINT index) {
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_COMBOBOX;
        d.CtlID = control;
        d.itemID = index;
        d.itemAction = ODA_DRAWENTIRE;
        d.hDC = dc;
        d.rcItem = {0, 0, 120, 40};
        return d;
    }
    HWND parent = 0;
    HDC screen = 0, dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
};

FontListEntry Font(WORD id, const char* name, BYTE flags, BYTE charSet = 0) {
    FontListEntry e{};
    e.id = id;
    e.flags = flags;
    e.charSet = charSet;
    std::snprintf(e.name, sizeof e.name, "%s", name);
    return e;
}

// After the name and the optional character set tag come four fixed columns, P for 0x04, R for
// 0x10, D for 0x20 and S for 0x40, with a blank for a flag that is off. So 0x04 | 0x40 gives "P
// S". Set 0 has no tag, and a set without a name, such as 77, shows its number.
TEST_F(Pickers, FontItemsCarryTheirCharacterSetTagAndFlagLetters) {
    const struct {
        FontListEntry entry;
        const char* text;
    } cases[] = {
        {Font(3, "Arial", 0x04 | 0x40), "Arial P  S"},
        {Font(4, "Symbol", 0x04 | 0x20, 2), "Symbol [Symbol] P D "},
        {Font(5, "Odd", 0x10, 77), "Odd [77]  R  "},
        {Font(6, "Terminal", 0, 255), "Terminal [OEM]     "},
        {Font(7, "Mincho", 0x04, 128), "Mincho [SJIS] P   "},
    };
    for (const auto& c : cases) {
        char text[96];
        FontListItemText(c.entry, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // With this on, entry 0 gets angle brackets.
    rsvd_appcb.ShowDefaultFont = 1;
    char text[96];
    FontListItemText(Font(0, "Arial", 0x04), text, sizeof text);
    EXPECT_STREQ(text, "<Arial> P   ");
}

TEST_F(Pickers, FontListHidesVerticalFontsAndStandsTheDefaultForItsMatch) {
    // Entry 2 has the default's name and the 0x80 flag; entry 3 is a vertical font by its leading
    // @.
    const std::vector<FontListEntry> table = {Font(0, "Arial", 0x04), Font(1, "Courier", 0x04),
                                              Font(2, "Arial", 0x04 | 0x80), Font(3, "@Mincho", 0x04)};
    HWND list = Child("ListBox", 5);
    rsvd_appcb.HideVerticalFonts = 1;
    // Without the default shown, the flagged entry is dropped and asking for
    // it selects the default entry.
    FillFontListFrom(list, table, 2);
    EXPECT_EQ(Items(list, true), (std::vector<std::string>{"Arial P   ", "Courier P   "}));
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    ASSERT_GE(at, 0);
    // Item data holds the font's number, so 0 means the default was selected though 2 was asked
    // for.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0), 0);

    // Shown, the default comes first in angle brackets and a vertical font
    // appears once they are not hidden.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    rsvd_appcb.ShowDefaultFont = 1;
    rsvd_appcb.HideVerticalFonts = 0;
    FillFontListFrom(list, table, 3);
    EXPECT_EQ(Items(list, true),
              (std::vector<std::string>{"<Arial> P   ", "Courier P   ", "Arial P   ", "@Mincho P   "}));
    // Nothing is left out this time, so the rows match the table and font 3 sits in row 3.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0);
}

TEST_F(Pickers, FontItemsShowTheGlyphOfTheirKindBesideTheName) {
    HWND list = Child("ListBox", 5);
    FillFontListFrom(list, {Font(1, "Arial", 0x04 | 0x40), Font(2, "Courier", 0x04), Font(3, "Pica", 0x04 | 0x20)}, 1);
    const RECT glyph{2, 0, 22, 16};
    // Draws one row on a fresh bitmap and counts the ink in the strip where the glyph goes. It
    // compares with the window colour and not with white, since that is the background a list item
    // is painted on.
    auto glyphInk = [&](UINT index) {
        Clear();
        DRAWITEMSTRUCT d = Item(5, index);
        d.CtlType = ODT_LISTBOX;
        d.hwndItem = list;
        d.rcItem = {0, 0, 120, 16};
        EXPECT_TRUE(DrawFontListItem(&d, false));
        int n = 0;
        for (int y = glyph.top; y < glyph.bottom; ++y)
            for (int x = glyph.left; x < glyph.right; ++x)
                if ((GetPixel(dc, x, y) & 0xFFFFFF) != (GetSysColor(COLOR_WINDOW) & 0xFFFFFF)) ++n;
        return n;
    };
    // The three entries differ in flags: 0x40, neither, and 0x20. The entry with neither must
    // leave the strip empty, and the other two must differ in ink, which shows that their glyphs
    // are not the same picture.
    const int trueType = glyphInk(0), plain = glyphInk(1), printer = glyphInk(2);
    EXPECT_GT(trueType, 0);
    EXPECT_EQ(plain, 0);
    EXPECT_GT(printer, 0);
    EXPECT_NE(trueType, printer);
}

// Beta and Alpha are added after Mono but sort before it, so Mono's row moves while the list is
// filled. The selection is therefore checked by font number 4 and not by row.
TEST_F(Pickers, SortedComboKeepsTheSelectionOnTheWantedFont) {
    HWND combo = Child("ComboBox", 5, CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS);
    rsvd_appcb.ShowDefaultFont = 1;
    FillFontListFrom(combo, {Font(0, "Zeta", 0), Font(4, "Mono", 0), Font(2, "Beta", 0), Font(3, "Alpha", 0)}, 4);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0), 4);
}

TEST_F(Pickers, NumberedPickersNumberTheirItemsAndTheWeightPickerItsPixels) {
    HWND pattern = Child("ComboBox", 260, CBS_DROPDOWNLIST | CBS_HASSTRINGS);
    HWND weight = Child("ComboBox", 262, CBS_DROPDOWNLIST | CBS_HASSTRINGS);
    // Numbers the items 0 to 2, selects item 2 and, through the last argument, gives item 0 the
    // text "None!".
    FillNumberedPicker(parent, 260, 0, 3, 2, true);
    EXPECT_EQ(Items(pattern, false), (std::vector<std::string>{"0: None!", "1: ", "2: "}));
    EXPECT_EQ(SendMessageA(pattern, CB_GETCURSEL, 0, 0), 2);
    FillLineWeightPicker(parent, 262, 3);
    // The numbers are pixel widths, not rows, while the selection is still a row: 3 is the item
    // "9: ".
    EXPECT_EQ(Items(weight, false), (std::vector<std::string>{"1: ", "3: ", "5: ", "9: ", "13: ", "17: "}));
    EXPECT_EQ(SendMessageA(weight, CB_GETCURSEL, 0, 0), 3);
    // No control, or nothing to add: nothing happens.
    EXPECT_EQ(FillNumberedPicker(parent, 999, 0, 3, 0, false), 0);
    EXPECT_EQ(FillNumberedPicker(parent, 260, 0, 0, 0, false), 0);
    EXPECT_EQ(Items(pattern, false).size(), 3u);
    // Weights are in inches and the table in pixels at 300 to the inch: 9 / 300 is row 3, while
    // 0.02 would be 6 pixels, which no row has, so the answer is -1.
    EXPECT_EQ(FindLineWeightRow(9.0 / 300), 3);
    EXPECT_EQ(FindLineWeightRow(0.02), -1);
}

TEST_F(Pickers, WeightSamplesAreAsThickAsTheirRowAtTheDevicesResolution) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const RECT area{10, 0, 110, 40};
    for (UINT row = 0; row < 8; ++row) {
        Clear();
        DRAWITEMSTRUCT d = Item(262, row);
        DrawLineSample(&d, &area);
        // The width is scaled from 300 dots per inch to the device and is at least 1. At 96 dots,
        // 17 pixels become 17 * 96 / 300 = 5, and 1 pixel would become 0 without the minimum. Rows
        // 6 and 7 lie past the table and draw one pixel.
        const int expected = row < 6 ? std::max(1, kLineWeights[row].pixels * dpi / 300) : 1;
        // Column 60 crosses the sample; column 5 lies left of the area, which starts at 10.
        EXPECT_EQ(InkRows(60), expected) << row;
        EXPECT_EQ(InkRows(5), 0) << "clipped to the sample area";
    }
}

TEST_F(Pickers, LineSamplesTurnWhiteOnABlackWindow) {
    const INT index = COLOR_WINDOW;
    const COLORREF saved = GetSysColor(COLOR_WINDOW), black = RGB(0, 0, 0);
    // The sample takes its colour from the window colour, so the system colour itself is changed
    // for this test.
    SetSysColors(1, &index, &black);
    RECT all{0, 0, 120, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DRAWITEMSTRUCT d = Item(262, 2);
    DrawLineSample(&d, &all);
    EXPECT_EQ(GetPixel(dc, 60, 20) & 0xFFFFFF, 0xFFFFFFu);
    // System colours are shared by the whole process, so the old one is put back for later tests.
    SetSysColors(1, &index, &saved);
}

TEST_F(Pickers, EveryArrowheadDrawsAndEndsMirrorTheBeginnings) {
    const RECT area{0, 0, 60, 20};
    // Both ends of the range, 0 and 46, draw nothing; each value from 1 to 45 must leave some ink.
    for (UINT value = 0; value <= 46; ++value) {
        Clear();
        DRAWITEMSTRUCT d = Item(274, value);
        DrawArrowheadGlyph(&d, &area, kSampleBeginArrow, false);
        const int ink = Ink(area);
        if (value == 0 || value == 46) EXPECT_EQ(ink, 0) << value;
        else EXPECT_GT(ink, 0) << value;
    }
    // A filled triangle points left at the start of a line and right at its end.
    const RECT left{0, 0, 30, 20}, right{30, 0, 60, 20};
    // The area is split at x = 30, so the half that holds the ink shows at which end the arrowhead
    // was drawn.
    Clear();
    DRAWITEMSTRUCT d = Item(274, 13);
    DrawArrowheadGlyph(&d, &area, kSampleBeginArrow, false);
    EXPECT_GT(Ink(left), 0);
    EXPECT_EQ(Ink(right), 0);
    Clear();
    // The same arrowhead value, 13, is now drawn as a line's end, so only the side may change.
    d.CtlID = 276;
    DrawArrowheadGlyph(&d, &area, kSampleEndArrow, false);
    EXPECT_EQ(Ink(left), 0);
    EXPECT_GT(Ink(right), 0);
}

TEST_F(Pickers, CornerButtonsPressOnlyTheRoundingTheyStandFor) {
    // Room for a 6-byte head and eight fields of 11 bytes, 94 bytes in all. The rounding is
    // fields[7], the last one. calloc leaves each state at 0, which the check further down relies
    // on.
    FormatParamRecord* record = static_cast<FormatParamRecord*>(std::calloc(1, 6 + 8 * 11));
    record->size = 6 + 8 * 11;
    FormatDialogContext context;
    context.record = record;
    context.roundingScale = 2.0;
    std::vector<HWND> buttons;
    // Each button starts with WS_TABSTOP, so drawing has to take the style away from those that do
    // not match.
    for (int k = 0; k < 8; ++k) buttons.push_back(Child("Button", 16 + k, BS_OWNERDRAW | WS_TABSTOP));
    // Draws all eight buttons and then reads the result from their window styles: the one that
    // keeps WS_TABSTOP counts as pressed.
    auto pressed = [&] {
        std::vector<int> out;
        for (int k = 0; k < 8; ++k) {
            DRAWITEMSTRUCT d = Item(static_cast<UINT>(16 + k), 0);
            d.CtlType = ODT_BUTTON;
            d.hwndItem = buttons[static_cast<size_t>(k)];
            d.rcItem = {0, 0, 30, 30};
            DrawCornerButton(parent, &context, &d);
            if (GetWindowLongA(d.hwndItem, GWL_STYLE) & WS_TABSTOP) out.push_back(k);
        }
        return out;
    };
    // Button 2 stands for an eighth of an inch on paper, at a scale of 2.
    record->fields[7].number = 0.25;
    // Button 2 gives 0.125 * 2 = 0.25, which is the record's value.
    EXPECT_EQ(pressed(), std::vector<int>{2});
    record->fields[7].number = 0.3;  // matches no button
    EXPECT_TRUE(pressed().empty());
    const WORD state = record->fields[7].state;
    EXPECT_EQ(state, 0) << "an unfocused button changes nothing";
    // A metric drawing unit offers millimetre roundings.
    rsvd_appcb.MeasurementSystem_Drawing = 70;
    double radius = 0;
    GetCornerRounding(3, &context, &radius);
    // Button 3 stands for 4 mm: 4 / 25.4 inches times the scale of 2, about 0.315.
    EXPECT_DOUBLE_EQ(radius, 2 * 4 / 25.4);
    std::free(record);
}

}  // namespace
