// The field helpers and the unit lists: values shown with units and read
// back as expressions, their kinds and ranges, the label colours, the lists
// of units filled into a combo box.
#include "dialogs/engine/field_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/engine/unit_lists.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "text/units.h"

namespace {

// A combo box that keeps its strings and selection, as the dialog manager's does.
struct FakeCombo {
    std::vector<std::string> items;
    int selection = -1;
};
// Each window reaches its entry here by the index kept in its extra bytes. The entries live
// outside the window, so a test can read them directly.
std::vector<FakeCombo> g_combos;

LRESULT FakeComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The index is read for every message, including those sent while the window is being created.
    // Extra bytes start as zero, so entry 0 must exist before CreateWindowExA is called.
    FakeCombo& c = g_combos[static_cast<size_t>(GetWindowLongA(hwnd, 0))];
    switch (message) {
    case CB_RESETCONTENT: c.items.clear(), c.selection = -1; return 0;
    // The position is added to begin() unchecked, so wParam must lie between 0 and the present
    // number of items. The selection is an index and does not move with an insertion.
    case CB_INSERTSTRING: c.items.insert(c.items.begin() + static_cast<long>(wParam), reinterpret_cast<const char*>(lParam)); return static_cast<LRESULT>(wParam);
    // The cast turns a WPARAM of -1 back into -1, the value that means nothing is selected.
    case CB_SETCURSEL: c.selection = static_cast<int>(wParam); return c.selection;
    case CB_GETCURSEL: return c.selection;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The formula engine evaluates what is typed, in a scratch sheet.
class Fields : public recalc_test::RecalcTest {
protected:
    // The base fixture comes first, because the scratch sheet and the seek on it need its engine.
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        RecalcTest::SetUp();
        MakeScratchSheet(1, 1);
        ASSERT_EQ(SeekSheet(&c, 1), 0);
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        rsvd_appcb.MeasurementDigits_Dlgs = 4;  // the settings' defaults
        rsvd_appcb.MeasurementFlags_Dlgs = 0x0001 | 0x0010 | 0x8000 | 0x0020;
        WNDCLASSA wc{};
        wc.lpfnWndProc = FakeComboProc;
        // Room for the index that SetWindowLongA stores and FakeComboProc reads at offset 0.
        wc.cbWndExtra = 8;
        wc.lpszClassName = "FakeCombo";
        // The result is not checked: TearDown leaves the class registered, so a second test in the
        // same process finds the name already taken.
        RegisterClassA(&wc);
        WNDCLASSA parent{};
        parent.lpfnWndProc = DefWindowProcA;
        parent.lpszClassName = "FieldsTestDialog";
        RegisterClassA(&parent);
        dialog = CreateWindowExA(0, "FieldsTestDialog", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, nullptr);
        // Must stand before the combo's creation, whose messages already index the vector. It also
        // gives each test an empty list with nothing selected.
        g_combos.assign(1, FakeCombo{});
        // For a child window the menu argument is its control id, so the tests reach the combo box
        // as item 7 and the edit window as item 8.
        combo = CreateWindowExA(0, "FakeCombo", "", WS_CHILD, 0, 0, 10, 10, dialog, static_cast<HMENU>(7), 0, nullptr);
        SetWindowLongA(combo, 0, 0);
        // No real edit control is needed: DefWindowProcA keeps a window's text, which is all that
        // setting and reading the item's text use.
        edit = CreateWindowExA(0, "FieldsTestDialog", "", WS_CHILD, 0, 0, 10, 10, dialog, static_cast<HMENU>(8), 0, nullptr);
    }
    // Destroying the dialog takes its two child windows with it. The module is cleared before the
    // base fixture takes down the rest.
    void TearDown() override {
        DestroyWindow(dialog);
        rsvd_appcb.ResourceModule = 0;
        RecalcTest::TearDown();
    }
    // A reference to the live entry, so it shows the state after the latest fill without being
    // fetched again.
    const FakeCombo& Combo() const { return g_combos[0]; }
    HWND dialog = 0, combo = 0, edit = 0;
};

TEST_F(Fields, ANegativeNumberShowsAsItsPercentage) {
    // A negative line spacing is a multiple of the text size.
    FormatField field{0, 73, -0.5};
    // The call rewrites the field as well as the window text: -0.5 under code 73 comes back as 0.5
    // under kUnitPercent, shown as 50%.
    SetDlgItemFieldValue(dialog, 8, &field, kDisplayPercentOrText);
    char text[64];
    GetDlgItemTextA(dialog, 8, text, sizeof text);
    EXPECT_STREQ(text, "50%");
    const double number = field.number;
    EXPECT_EQ(field.tag, kUnitPercent);
    EXPECT_DOUBLE_EQ(number, 0.5);
    FormatField spacing{0, 73, -1.2};
    SetDlgItemFieldValue(dialog, 8, &spacing, kDisplayPercentOrText);
    GetDlgItemTextA(dialog, 8, text, sizeof text);
    EXPECT_STREQ(text, "120%");
}

TEST_F(Fields, ValuesAreReadByKindAndRange) {
    ValueRecord v{};
    v.tag = 81;
    v.number = 1;
    SetDlgItemTextA(dialog, 8, "12pt");
    // A length where an angle is wanted gives the error and leaves the record alone: the code is
    // still 81 and the number still 1.
    EXPECT_EQ(ReadDlgItemValue(dialog, 8, &v, 81, false, kValueAngle), kErrNotAngle);
    EXPECT_EQ(v.tag, 81);
    const double unchanged = v.number;
    EXPECT_EQ(unchanged, 1);
    SetDlgItemTextA(dialog, 8, "30deg");
    EXPECT_EQ(ReadDlgItemValue(dialog, 8, &v, 81, false, kValueAngle), 0);
    EXPECT_EQ(v.tag, 81);
    // The largest double serves as "no upper limit". Both ends of a range belong to it, so 0 and
    // 10 pass for 0 to 10 while 10.5 does not.
    const double largest = std::numeric_limits<double>::max();
    EXPECT_TRUE(IsWithinBounds(1e300, 0, largest));
    EXPECT_TRUE(IsWithinBounds(0, 0, 10));
    EXPECT_TRUE(IsWithinBounds(10, 0, 10));
    EXPECT_FALSE(IsWithinBounds(10.5, 0, 10));
    SetDlgItemTextA(dialog, 8, "3in");
    // The text is a valid length, so only the range fails it: 3 is above 2. The same text passes
    // on the next line, where the upper bound is the largest double.
    EXPECT_EQ(ReadDlgItemValueInRange(dialog, 8, &v, 73, false, kValueLength, 0, 2), kErrOutOfRange);
    EXPECT_EQ(ReadDlgItemValueInRange(dialog, 8, &v, 73, false, kValueLength, 0, largest), 0);
    // Each row gives a unit code, the kind asked for and the expected result. In the failing rows
    // the error is 313 plus the kind, as 33 asked for as kind 1 gives 314. Kind 0 accepts even
    // code 200.
    struct Kind {
        BYTE tag;
        int kind;
        ErrorCode error;
    } kinds[] = {{73, 1, 0}, {33, 1, 314}, {32, 2, 0}, {98, 2, 0}, {73, 2, 315}, {33, 3, 0}, {81, 3, 316},
                 {85, 4, 0}, {73, 4, 317}, {200, 0, 0}};
    for (const Kind& k : kinds) {
        ValueRecord value{};
        value.tag = k.tag;
        // The code is cast to int because a BYTE would be printed as a character.
        EXPECT_EQ(CheckValueKind(&value, k.kind), k.error) << int(k.tag) << " " << k.kind;
    }
}

TEST_F(Fields, LabelColoursFollowTheStateInOrder) {
    // The first three rows set two neighbouring states at once, so they fix the precedence:
    // touched before ambiguous, ambiguous before constant, constant before inherited.
    struct Case {
        WORD state;
        int colour;
    } cases[] = {{kFieldTouched | kFieldAmbiguous, kColourTouched}, {kFieldAmbiguous | kFieldConstant, kColourAmbiguous},
                 {kFieldConstant | kFieldInherited, kColourConstant}, {kFieldApplied, kColourConstant},
                 {kFieldInherited, kColourInherited}, {0, kColourNonConstant}};
    for (const Case& c : cases) EXPECT_EQ(FieldStateColourIndex(c.state), c.colour) << c.state;
    // Apply turns a touched field constant; touching it again turns it back.
    FormatField field{kFieldTouched, 73, 1};
    EXPECT_EQ(MarkFieldApplied(dialog, 0, &field), 1);
    EXPECT_EQ(FieldStateColourIndex(field.state), kColourConstant);
    EXPECT_EQ(RetouchAppliedField(&field), 1);
    EXPECT_EQ(FieldStateColourIndex(field.state), kColourTouched);
}

TEST_F(Fields, AColourEqualToTheButtonFaceIsReplaced) {
    // A label in the button face colour could not be read against the dialog, so this forces the
    // replacement. The constant colour differs from the face and must come through unchanged.
    rsvd_appcb.ColorTouched = GetSysColor(COLOR_BTNFACE);
    rsvd_appcb.ColorConstant = RGB(1, 2, 3);
    FieldStateColours colours{};
    CreateFieldStateBrushes(&colours);
    EXPECT_EQ(colours.entries[kColourTouched].text, RGB(0, 128, 0));
    // The replacement is written back to the settings too, not only to the brush table.
    EXPECT_EQ(rsvd_appcb.ColorTouched, RGB(0, 128, 0));
    EXPECT_EQ(colours.entries[kColourConstant].text, RGB(1, 2, 3));
    EXPECT_NE(colours.entries[kColourAmbiguous].brush, 0u);
    DeleteFieldStateBrushes(&colours);
    // Deleting also zeroes the handle, so the table keeps no reference to a brush that is gone.
    EXPECT_EQ(colours.entries[kColourAmbiguous].brush, 0u);
}

TEST_F(Fields, UnitListsSelectTheResolvedUnit) {
    DefaultUnits units;
    units.drawing = kUnitCentimeters;
    SetDefaultUnits(units);
    // The code passed is the placeholder for the drawing default, not centimeters itself. It has
    // to be resolved through the units set above before an entry can match.
    FillUnitCombo(dialog, combo, kLengthUnitList, 15, kUnitDefaultDrawing);
    ASSERT_EQ(Combo().items.size(), 15u);
    EXPECT_EQ(Combo().items[0], "Inches");
    EXPECT_EQ(Combo().items[Combo().selection], "Centimeters");
    // The defaults outlast the test's local object, so they are put back before the remaining
    // checks.
    SetDefaultUnits(DefaultUnits{});
    // No unit: nothing selected; the field list then takes its first item.
    FillUnitCombo(dialog, combo, kLengthUnitList, 15, kUnitNone);
    EXPECT_EQ(Combo().selection, -1);
    FillFieldFormatCombo(dialog, 7, kUnitNone, 3);
    EXPECT_EQ(Combo().selection, 0);
    // The code is found from the selected position, and position 0 of list 3 stands for 73.
    EXPECT_EQ(GetFieldFormatComboCode(dialog, 7, 3), 73);
    // Feet and inches in the page lists only.
    FillFieldFormatCombo(dialog, 7, kUnitFeetInches, 3);
    EXPECT_EQ(Combo().items.size(), 16u);
    // Asked for kUnitFeetInches, list 3 reads back as 73, the code of its first item, just as it
    // did for kUnitNone.
    EXPECT_EQ(GetFieldFormatComboCode(dialog, 7, 3), 73);
    FillFieldFormatCombo(dialog, 7, 5, 4);
    EXPECT_EQ(Combo().items[Combo().selection], "Help");
    EXPECT_EQ(GetFieldFormatComboCode(dialog, 7, 4), 5);
    // The combo box still holds list 4 with "Help" selected. Read as list 1 it gives 65535 instead
    // of 5, so filling and reading must name the same list.
    EXPECT_EQ(GetFieldFormatComboCode(dialog, 7, 1), 65535);
    // A name that is missing reads as its code.
    const UnitListEntry missing[] = {{73, 65000}};
    FillUnitCombo(dialog, combo, missing, 1, 73);
    EXPECT_EQ(Combo().items[0], "#73");
    EXPECT_EQ(Combo().selection, 0);
    for (BYTE metric : {53, 54, 69, 70, 71, 72}) EXPECT_EQ(IsNonMetricUnit(metric), 0);
    EXPECT_EQ(IsNonMetricUnit(73), 1);
    EXPECT_EQ(IsNonMetricUnit(67), 1);
}

}  // namespace

namespace {

// A list's integer: in the value's first bytes under unit code 98, else the
// value itself (a shape's colour read as the number it is).
TEST(FieldIntegers, UnitNinetyEightHoldsTheBitsAnyOtherTheNumber) {
    FormatField small{};
    small.tag = kFieldSmallInteger;
    // Under this code the 7 goes into the first two bytes of the number as a 16-bit integer, so
    // the field's number read as a double is not 7.0. The memcpy below looks at those bytes
    // directly.
    SetFieldInteger(&small, 7);
    WORD bits = 0;
    std::memcpy(&bits, &small.number, 2);
    EXPECT_EQ(bits, 7);
    EXPECT_EQ(FieldInteger(&small), 7);
    FormatField plain{};
    plain.tag = kUnitNone;
    plain.number = 16;
    EXPECT_EQ(FieldInteger(&plain), 16);
    SetFieldInteger(&plain, 2);
    const double set = plain.number;
    EXPECT_EQ(set, 2.0);
    // Numbers that do not fit an unsigned 16-bit integer read as 0 and do not wrap: a plain cut to
    // 16 bits would make 70000 into 4464.
    for (double outside : {-1.0, 70000.0}) {
        plain.number = outside;
        EXPECT_EQ(FieldInteger(&plain), 0) << outside;
    }
}

}  // namespace
