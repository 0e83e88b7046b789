// The formatter on markup: numbers, ids, measured texts, columns, group
// boxes, the button stack, the template and placement bytes, the errors; on
// fixed metrics (every character 6 pixels, lines 13) and on the real font.
#include "dialogs/engine/markup_formatter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/markup_preview.h"
#include "dialogs/tests/fixed_metrics.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

namespace {

// Builds dialog templates from markup strings and checks the bytes, mostly by decoding them into
// plain structs. In the Formatter fixture, Layout builds the markup, Read walks the template and
// the placement list behind it, and Place finds one placement by id. The fixture keeps a single
// build result, which the next build frees. InitDialogFormatterWith sets the metrics that later
// builds use, so it has to run before them; the tests outside the fixture that build markup call
// it themselves. Those tests cover the real font, layouts held as resources and the markup
// preview.
struct Control {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    std::string cls, text;
};
// Holds two views of one dialog: items come from the template in dialog units, placements from the
// list behind it in pixels. A placement may have no item, as with a control of the parent window.
// Everything is copied, so a Parsed outlives the build it came from.
struct Parsed {
    DWORD style;
    WORD count;
    std::string caption;
    std::vector<Control> items;
    std::vector<ControlPlacement> placements;
};

// Reads byte by byte, low byte first, so the address need not be aligned.
WORD W(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
// Low word first: the bytes C0 00 C8 80 give 0x80C800C0.
DWORD D(const BYTE* p) { return W(p) | (static_cast<DWORD>(W(p + 2)) << 16); }
// Reads a zero-terminated string of 16-bit characters and moves the offset past its terminator:
// "OK" moves it by 6 bytes, an empty string by 2. Only the low byte of each character is kept,
// which is enough for the plain ASCII used here.
std::string Wide(const BYTE* b, DWORD* at) {
    std::string s;
    for (WORD c = W(b + *at); c; c = W(b + *at)) s.push_back(static_cast<char>(c)), *at += 2;
    *at += 2;
    return s;
}

Parsed Read(const BuiltDialog& d) {
    Parsed p;
    const BYTE* b = d.bytes;
    p.style = D(b);
    p.count = W(b + 8);
    // The fixed head is 18 bytes: style and extended style of 4 each, a 2-byte count, and four
    // 2-byte values for position and size.
    DWORD at = 18;
    at += 2;  // menu
    EXPECT_EQ(Wide(b, &at), "QuboDlgCls");
    p.caption = Wide(b, &at);
    // Skips the font's point size. The face name after it is read only to move the offset on.
    at += 2;
    Wide(b, &at);
    for (WORD i = 0; i < p.count; ++i) {
        // Each item starts on a 4-byte boundary counted from the start of the block, so an offset
        // of 50 becomes 52. Without this, every later field would be read from the wrong place.
        at = (at + 3) & ~3u;
        Control c;
        c.style = D(b + at);
        c.x = static_cast<short>(W(b + at + 8));
        c.y = static_cast<short>(W(b + at + 10));
        c.cx = static_cast<short>(W(b + at + 12));
        c.cy = static_cast<short>(W(b + at + 14));
        c.id = W(b + at + 16);
        at += 18;
        c.cls = Wide(b, &at);
        c.text = Wide(b, &at);
        // Skips the word that gives the length of the creation data. No data is skipped after it,
        // so Read relies on that length being zero.
        at += 2;
        p.items.push_back(c);
    }
    EXPECT_EQ(d.placementOffset, (at + 3) & ~3u);
    // The size test keeps the 24-byte copy inside the block even if the closing entry were
    // missing.
    for (DWORD q = d.placementOffset; q + 24 <= d.size; q += 24) {
        ControlPlacement c;
        std::memcpy(&c, b + q, 24);
        // Only an entry with all six fields zero ends the list; a control may well have a zero in
        // one of them, such as the font.
        if (!c.id && !c.x && !c.y && !c.width && !c.height && !c.font) break;
        p.placements.push_back(c);
    }
    return p;
}

class Formatter : public ::testing::Test {
protected:
    void SetUp() override { InitDialogFormatterWith(GetModuleHandleA(nullptr), FixedMetrics()); }
    // Frees the earlier result before the formatter writes a new one. The first call in a test
    // frees an empty BuiltDialog, so FreeBuiltDialog has to accept that.
    WORD Build(const std::string& markup) {
        FreeBuiltDialog(&built);
        return BuildDialogTemplate(markup.data(), markup.size(), &built);
    }
    // A failed build is recorded but does not stop the test: the caller then gets an empty Parsed,
    // so it should check the counts before indexing.
    Parsed Layout(const std::string& markup) {
        EXPECT_EQ(Build(markup), 0) << markup;
        return built.bytes ? Read(built) : Parsed{};
    }
    // Compares ids without their flag bits and returns the first match, or null. The pointer leads
    // into p, which must outlive it.
    const ControlPlacement* Place(const Parsed& p, WORD id) {
        for (const ControlPlacement& c : p.placements)
            if ((c.id & kIdMask) == id) return &c;
        return nullptr;
    }
    void TearDown() override { FreeBuiltDialog(&built); }
    BuiltDialog built;
};

TEST_F(Formatter, LayoutValuesComeFromTheResources) {
    // 3/2 of a character, 1/2 line, 19/2 characters, 1 character + 2 pixels.
    EXPECT_EQ(LayoutParameterDefault(kLeftMargin), 9);
    // Halves round up: half of 13 is 6.5 and gives 7.
    EXPECT_EQ(LayoutParameterDefault(kTopMargin), 7);
    EXPECT_EQ(LayoutParameterDefault(kPushButtonDefaultWidth), 57);
    EXPECT_EQ(LayoutParameterDefault(kGroupBoxLeftMargin), 8);
    EXPECT_EQ(LayoutParameterDefault(kButtonStackBetween), 4);
    const MarkupCommandTable t = GetMarkupCommandTable();
    EXPECT_EQ(t.count, 51);
    EXPECT_EQ(t.firstLineStart, 1);
    EXPECT_EQ(t.anyLineStart, 4);
    // Commands are picked by their position in the table, so a command added before one of these
    // shifts the indexes used here.
    const MarkupCommand& edit = t.entries[14];
    EXPECT_EQ(edit.letter, 'e');
    EXPECT_EQ(edit.extraWidth, 8);
    EXPECT_EQ(edit.spaceBelow, 5);       // 1/8 of 13 rounds to 2, + 3
    EXPECT_EQ(t.entries[18].verticalOffset, -4);  // -1/4 line - 1: combo boxes
}

TEST_F(Formatter, NumbersAreUnitsFractionsAndPixels) {
    // Widths of static texts without text: the given width alone.
    struct Case {
        // With 6 pixels to a character, 3/8 is 2.25 and rounds to 2, and 114/4 is 684 / 4 = 171.
        // The part after a dot is pixels: .48 is 48, and 12.2 is 72 + 2. A zero denominator counts
        // as 1, so 12/0 is 12 characters.
        const char* number;
        int pixels;
    } cases[] = {{"3/8", 2}, {".48", 48}, {"114/4", 171}, {"12.2", 74}, {"12/0", 72}};
    for (const Case& c : cases) {
        const Parsed p = Layout(std::string("\\") + c.number + "#5w\n");
        ASSERT_NE(Place(p, 5), nullptr) << c.number;
        EXPECT_EQ(Place(p, 5)->width, c.pixels) << c.number;
    }
}

TEST_F(Formatter, StackedDefaultButtonOnTheFirstLineAndAPushButtonLater) {
    const Parsed p = Layout("\\DNew\\12.2#1BOK\n\\#1sx\\12.2#7BOK\n");
    EXPECT_EQ(p.caption, "New");
    // A popup with caption and system menu, plus the modal frame and set-font dialog styles. The
    // last one is why Read finds a font after the caption.
    EXPECT_EQ(p.style, 0x80C800C0u);
    ASSERT_GE(p.items.size(), 3u);
    // The stacked button comes first, 12 characters and 2 pixels wide.
    EXPECT_EQ(p.items[0].id, 1);
    EXPECT_EQ(p.items[0].cls, "BUTTON");
    // The low four bits of a button's style are its type, and 1 is the default push button.
    EXPECT_EQ(p.items[0].style & 0xF, 1u);
    const ControlPlacement* stacked = Place(p, 1);
    EXPECT_EQ(stacked->width, 74);
    EXPECT_EQ(stacked->y, LayoutParameterDefault(kButtonStackTopMargin));
    // On line 2 the same letter is a push button in the flow, left of the stack.
    const ControlPlacement* flow = Place(p, 7);
    ASSERT_NE(flow, nullptr);
    EXPECT_LT(flow->x + flow->width, stacked->x);
    EXPECT_GT(flow->y, 0);
}

TEST_F(Formatter, IdsInHexadecimalAndTheParentsControls) {
    // The dot ends the number; without it the command letter b would be taken as one more
    // hexadecimal digit. 0x40e is 1038, so both spellings give the same control.
    const Parsed hex = Layout("\\#0x40e.bA\n");
    const Parsed dec = Layout("\\#1038bA\n");
    ASSERT_EQ(hex.items.size(), 1u);
    EXPECT_EQ(hex.items[0].id, 0x40E);
    EXPECT_EQ(dec.items[0].id, 0x40E);
    EXPECT_EQ(hex.items[0].x, dec.items[0].x);
    // A control of the parent window is placed but not created.
    const Parsed parent = Layout("\\#0x8480.e\\#5sName\n");
    EXPECT_EQ(parent.items.size(), 1u);
    ASSERT_EQ(parent.placements.size(), 2u);
    // The high bit that marks a parent's control stays in the placement's id, which is why Place
    // has to mask it.
    EXPECT_EQ(parent.placements[0].id, 0x8480u);
}

TEST_F(Formatter, TrailingBlanksBecomeTheGapAfterTheControl) {
    // The five characters of "Name:" give 30 pixels. The two blanks are cut from the text and
    // become a gap of 12, so the next control starts 42 pixels after the label does.
    const Parsed p = Layout("\\#5sName:  \\#6sX\n");
    EXPECT_EQ(Place(p, 5)->width, 30);
    EXPECT_EQ(p.items[0].text, "Name:");
    EXPECT_EQ(Place(p, 6)->x, Place(p, 5)->x + 30 + 12);
}

TEST_F(Formatter, LabelsRightAlignedAgainstOneColumnStop) {
    // The longer label sets the stop for both lines: 9 for the margin, 60 for ten characters and
    // 12 for two blanks put it at 81. "Folder:" is 42 wide and so starts at 27, ending at 69 like
    // the other label.
    const Parsed p = Layout("\\>#20gFile Name:  \\1x\\32#10s\n\\>#21gFolder:  \\1x\\32#12s\n");
    const ControlPlacement* a = Place(p, 20);
    const ControlPlacement* b = Place(p, 21);
    EXPECT_EQ(a->x + a->width, b->x + b->width);  // both end at the stop, less their gap
    EXPECT_EQ(Place(p, 10)->x, Place(p, 12)->x);
    EXPECT_EQ(Place(p, 10)->x, LayoutParameterDefault(kLeftMargin) + 60 + 12);  // after the longer label
}

TEST_F(Formatter, DividerQuotesAndAdjustments) {
    const Parsed p = Layout("\\DX\\#1BOK\\b(-\\#2bCancel\n\\>!g\"Press \"\"Size/Scale...\"\" to change\"\n");
    const ControlPlacement* rule = Place(p, kDividerId);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->height, 2);
    // The rule belongs to the button stack: it takes the width of the OK button, and Cancel comes
    // below it.
    EXPECT_EQ(rule->width, Place(p, 1)->width);
    EXPECT_GT(Place(p, 2)->y, rule->y);
    bool quoted = false;
    // Inside a quoted text a doubled quote stands for one quote, and the blanks remain part of the
    // text.
    for (const Control& c : p.items) quoted |= c.text == "Press \"Size/Scale...\" to change";
    EXPECT_TRUE(quoted);
    // A line of only "\,3/8+" moves the next line down by 3/8 of a line.
    const Parsed plain = Layout("\\#5sA\n\\#6sB\n");
    const Parsed moved = Layout("\\#5sA\n\\,3/8+\n\\#6sB\n");
    // 3/8 of 13 is 4.875 and rounds to 5. The difference is exactly 5, so the adjustment line adds
    // no height of its own.
    EXPECT_EQ(Place(moved, 6)->y - Place(plain, 6)->y, 5);
    EXPECT_EQ(moved.items.size(), 2u);
}

TEST_F(Formatter, SortItemsByIdOnlyBeforeTheCaption) {
    // Without sorting, the items keep the order of the markup, 9 before 3, as the second half
    // shows.
    const Parsed sorted = Layout("\\\\$ SortItemsByID = 1\n\\DX\\#9sA\\#3sB\n");
    EXPECT_EQ(sorted.items[0].id, 3);
    const Parsed unsorted = Layout("\\DX\n\\\\$ SortItemsByID = 1\n\\#9sA\\#3sB\n");
    EXPECT_EQ(unsorted.items[0].id, 9);
}

TEST_F(Formatter, GroupBoxesGrowAroundTheirContents) {
    const Parsed p = Layout("\\#4[Options\n\\#5CFirst\n\\#6CA longer second\n\\]\n\\#7sBelow\n");
    const ControlPlacement* box = Place(p, 4);
    const ControlPlacement* inner = Place(p, 6);
    EXPECT_EQ(Place(p, 5)->x, box->x + LayoutParameterDefault(kGroupBoxLeftMargin));
    // The right edge follows the widest control inside, here the second one, so the box's width is
    // known only after its contents are laid out.
    EXPECT_EQ(box->x + box->width, inner->x + inner->width + LayoutParameterDefault(kGroupBoxRightMargin));
    EXPECT_GT(box->y + box->height, inner->y + inner->height);
    EXPECT_GE(Place(p, 7)->y, box->y + box->height);
    // After the closing bracket the flow returns to the dialog's own left margin, without the
    // indent used inside the box.
    EXPECT_EQ(Place(p, 7)->x, LayoutParameterDefault(kLeftMargin));
}

TEST_F(Formatter, Errors) {
    struct Case {
        std::string markup;
        // In these rows kErrMarkupRestart comes from a D or d command that follows a control; the
        // other mistakes give kErrMarkup.
        WORD error;
    } cases[] = {
        {"\\#1sA\n\\DLate\n", kErrMarkupRestart},
        {"\\#1sA\\dTitle\n", kErrMarkupRestart},
        {"\\DOnly\\\\ comment\n\\t\\,3/8+\n", kErrMarkup},  // no visible control
        {"\\#1sA\n\\|\n", kErrMarkup},                       // "|" on line 2
        {"\\10x\\#1sA\n", kErrMarkup},                        // stop 10
        {"\\5y\\#1sA\n", kErrMarkup},
        {"\\#1sA\\%\n", kErrMarkup},                          // no such letter
        {"\\#1sA\\#2", kErrMarkup},                           // the text ends in an item
    };
    for (const Case& c : cases) EXPECT_EQ(Build(c.markup), c.error) << c.markup;
    std::string many;
    // 91 controls are one too many; the 90 built below still pass.
    for (int i = 0; i < 91; ++i) many += "\\sX";
    EXPECT_EQ(Build(many + "\n"), kErrMarkup);
    many.clear();
    for (int i = 0; i < 90; ++i) many += "\\sX";
    EXPECT_EQ(Build(many + "\n"), 0);
    std::string buttons = "\\DX";
    for (int i = 0; i < 13; ++i) buttons += "\\bB";
    EXPECT_EQ(Build(buttons + "\\sA\n"), kErrMarkup);
    // The failed build leaves no bytes behind. Layout depends on this null to know that there is
    // nothing to decode.
    EXPECT_EQ(built.bytes, nullptr);
}

TEST_F(Formatter, GoldenTemplateAndPlacements) {
    // A caption, a stacked default button, a label and an edit field.
    ASSERT_EQ(Build("\\DAsk\\#1BOK\n\\#5sName:\\#6e\n"), 0);
    // A copy of the raw bytes, compared directly at the end of the test without going through
    // Read.
    const std::vector<BYTE> bytes(built.bytes, built.bytes + built.size);
    const Parsed p = Read(built);
    ASSERT_EQ(p.items.size(), 3u);
    // The placements in pixels: button, label, field.
    const ControlPlacement expected[] = {
        {1, 77, 7, 57, 23, 0},   // the default width; 3/4 line + 1 line high; beside the field
        {5, 9, 10, 30, 14, 0},   // moved down with its line by the field's space above
        {6, 39, 7, 26, 22, 0},   // 6 blanks + 1 character + 2 pixels; 1/2 line + 2 + 1 line
    };
    for (int i = 0; i < 3; ++i) {
        const ControlPlacement& e = expected[i];
        const ControlPlacement& a = p.placements[static_cast<size_t>(i)];
        EXPECT_EQ(a.id, e.id) << i;
        EXPECT_EQ(a.x, e.x) << i;
        EXPECT_EQ(a.y, e.y) << i;
        EXPECT_EQ(a.width, e.width) << i;
        EXPECT_EQ(a.height, e.height) << i;
    }
    // Dialog units: 4 to a character (6 pixels), 8 to a line (13 pixels).
    EXPECT_EQ(p.items[2].x, 39 * 128 / 192);
    // The quotient is cut, not rounded: 22 * 32 / 52 is 13.5 and gives 13.
    EXPECT_EQ(p.items[2].cy, 22 * 32 / 52);
    // A visible child window with a border, starting a group and a tab stop, with automatic
    // horizontal scrolling.
    EXPECT_EQ(p.items[2].style, 0x50830080u);
    // The button reaches furthest right, so its right edge plus the left margin's 9 pixels gives
    // 143.
    EXPECT_EQ(built.clientWidth, 77 + 57 + 9);
    // The button ends at 7 + 23 = 30 and the field at 29, so the button decides the height.
    EXPECT_EQ(built.clientHeight, 30 + 7);
    // The template's head: style, no extended style, three items at 0, 0, 0 x 0.
    const BYTE head[] = {0xC0, 0x00, 0xC8, 0x80, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Twenty bytes cover the 18-byte head and the zero word for "no menu".
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 20), std::vector<BYTE>(head, head + 20));
    // The placement list ends with 24 zero bytes.
    EXPECT_EQ(built.size, built.placementOffset + 4 * 24);
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 24, bytes.end()), std::vector<BYTE>(24, 0));
}

TEST_F(Formatter, StrayCharactersAreLayoutErrorsAndBlanksGaps) {
    const Parsed p = Layout("\\#5sA\\t x\\#6sB\n");
    // A stray x is counted but does not fail the build, since Layout has already expected 0. It
    // adds no width to the gap checked below.
    EXPECT_EQ(built.strayCharacters, 1);
    // One tab and one blank after A.
    EXPECT_EQ(Place(p, 6)->x, Place(p, 5)->x + 6 + LayoutParameterDefault(kTabAmount) + 3);
}

TEST_F(Formatter, MarkupResourcesAreCutAtTheirLastLineFeed) {
    const char text[] = "\\#1sA\n\\#2sB";
    // The last line feed is at index 5 and is not counted itself; the unfinished line after it is
    // dropped.
    EXPECT_EQ(MarkupLength(text, sizeof text - 1), 5u);
    // Text without a line feed has no complete line, so nothing of it is left.
    EXPECT_EQ(MarkupLength("abc", 3), 0u);
}

TEST(FormatterFont, TheRealDialogFontMeasures) {
    // The real font can differ between machines, so the test allows ranges instead of exact sizes.
    FormatterMetrics m = MeasureDialogFont();
    EXPECT_GT(m.charWidth, 4);
    EXPECT_LT(m.charWidth, 10);
    EXPECT_GE(m.lineHeight, 11);
    EXPECT_LE(m.lineHeight, 16);
    // Both strings have three characters, so a width worked out from the count alone would fail
    // here.
    EXPECT_GT(m.MeasureLine(m.context, 1, "WWW", 3), m.MeasureLine(m.context, 1, "iii", 3));
}

}  // namespace

namespace {

// Every layout the program carries builds with the real font and opens.
TEST(AuthoredLayouts, BuildAndOpen) {
    // The control classes, the metrics and the dialog class must be in place before the loop,
    // which builds each layout and then creates real windows from it.
    InstallStandardControls();
    InitDialogFormatterWith(GetModuleHandleA(nullptr), MeasureDialogFont());
    RegisterDialogClass();
    struct Layout {
        // A name of # and digits stands for an integer resource id in FindResourceA.
        const char* name;
        std::vector<int> ids;
    } layouts[] = {
        {"FGDEBUG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 30,
                     41, 42}},
        {"#1459", {1, 10, 11, 12}},
        {"#3001", {1, 99, 105, 114, 115, 998, 999}},
        {"#3002", {1, 2}},
    };
    for (const Layout& layout : layouts) {
        const char* name = layout.name;
        HMODULE module = GetModuleHandleA(nullptr);
        HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(kMarkupResourceType));
        ASSERT_NE(found, 0u) << name;
        const char* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
        BuiltDialog built;
        // Resource text carries no terminator to rely on, so its length comes from the resource
        // size, cut at the last line feed.
        ASSERT_EQ(BuildDialogTemplate(text, MarkupLength(text, SizeofResource(module, found)), &built), 0) << name;
        HWND dialog = CreateDialogFromTemplate(0, built.bytes, built.placementOffset, 0, nullptr, 0);
        EXPECT_NE(dialog, 0u) << name;
        for (int id : layout.ids) EXPECT_NE(GetDlgItem(dialog, id), 0u) << name << " " << id;
        if (dialog) DestroyWindow(dialog);
        EXPECT_EQ(built.strayCharacters, 0) << name;
        EXPECT_GT(built.clientWidth, 100) << name;
        EXPECT_LT(built.clientWidth, 1024) << name;
        EXPECT_LT(built.clientHeight, 768) << name;
        FreeBuiltDialog(&built);
    }
}

}  // namespace

namespace {

TEST(MarkupPreview, BlocksAndTheReferenceLists) {
    // The blank line before "not markup" does not end the second block, which keeps both. A blank
    // line followed by a new caption does, and it is left out of the blocks.
    const std::string text = "\\DOne\\#1BOK\r\n\\sA\r\n\r\n\\DTwo\\#1BOK\r\n\r\nnot markup\r\n\r\n\\DThree\\#1BOK\r\n";
    const std::vector<std::string> blocks = MarkupBlocks(text);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], "\\DOne\\#1BOK\r\n\\sA\r\n");
    EXPECT_EQ(blocks[1], "\\DTwo\\#1BOK\r\n\r\nnot markup\r\n");
    EXPECT_EQ(blocks[2], "\\DThree\\#1BOK\r\n");
    InitDialogFormatterWith(GetModuleHandleA(nullptr), FixedMetrics());
    const std::string commands = MarkupCommandList();
    // Position 0 means that the list opens with this text. The letter b is listed twice because it
    // is a stacked button on the first line and a push button on any line.
    EXPECT_EQ(commands.find("\\\\  Commands that apply only on the first line:\r\n\\\\  b : WinStkdBtn\r\n"), 0u);
    EXPECT_NE(commands.find("\\\\\r\n\\\\  Commands that apply on any line:\r\n\\\\  b : WinPushBtn\r\n"), std::string::npos);
    // The value is written in the markup's own pixel notation, so it depends on the fixed metrics:
    // 19/2 characters of 6 pixels are .57.
    EXPECT_NE(LayoutParameterList().find("\\\\$ PushButtonDefaultWidth = .57\r\n"), std::string::npos);
    // The list is markup that the formatter takes (as comments).
    BuiltDialog built;
    // The added text gives the dialog one visible control. The list alone is only comments and
    // settings, and markup without a visible control is an error.
    const std::string listed = LayoutParameterList() + "\\sA\n";
    EXPECT_EQ(BuildDialogTemplate(listed.data(), listed.size(), &built), 0);
    FreeBuiltDialog(&built);
}

}  // namespace
