// The text format dialogs and the protocol they share, run headless on the
// program's layouts with scripted input over a fake property command: Apply,
// the close question, edit-only runs, the text background, tab stops and
// the line spacing kept as the text engine reads it.
#include "dialogs/format/text_format_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/format/format_commands.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace {

using namespace format_dialog_test;

// Lengths in inches unless given.
FormatField Number(double n, BYTE tag = kUnitInches) { return Value(n, tag); }

class TextFormats : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        // These are the property commands named in the specs of the Font, Paragraph, Tabs and Text
        // Block dialogs, in that order.
        Fake({1326, 1327, 1328, 1329});
    }
};

TEST_F(TextFormats, ApplyRunsThePropertyCommandAndMarksTheChangesApplied) {
    TheProperty().filled = {Integer(0), Number(12, 50)};
    WORD afterApply = 0;
    Queue("Font", [&](HWND d) {
        // Control 14 toggles field 5, the first of the four style bits that follow the five list
        // and size fields.
        Click(d, 14);  // bold
        Click(d, 3);   // Apply
        // Read between Apply and OK: the state must by now be exactly kFieldApplied, with the
        // touched bit gone, or OK would send the table a second time.
        afterApply = RecordOf(d)->fields[5].state;
        Click(d, IDOK);
    });
    EXPECT_EQ(FontFormatCommand(&context, nullptr), 0);
    // Applied at once; OK then has nothing changed left to apply.
    ASSERT_EQ(TheProperty().applied.size(), 1u);
    EXPECT_EQ(FieldInteger(&TheProperty().applied[0][5]), 1);
    // The table the command received still had the touched bit, so the change from touched to
    // applied comes after the command has run.
    EXPECT_EQ(TheProperty().applied[0][5].state & kFieldTouched, kFieldTouched);
    EXPECT_EQ(afterApply, kFieldApplied);
}

TEST_F(TextFormats, ClosingWithChangesAsksWhetherToApplyThem) {
    const struct {
        int answer;
        size_t applied;
        bool open;  // after the close box: Yes goes on as OK
    } cases[] = {{IDNO, 0, false}, {IDYES, 1, true}, {IDCANCEL, 0, true}};
    const std::vector<FormatField> block = {Number(0), Number(0), Number(0), Number(0), Integer(0), Integer(0)};
    for (const auto& c : cases) {
        TheProperty() = {};
        TheProperty().filled = block;
        bool open = false;
        Queue("Text Block", [&](HWND d) {
            // This click touches the background field, which gives the close box a change to ask
            // about.
            Click(d, 15);  // transparent background
            // The answer is set just before the close message and cleared right after it, so it
            // cannot answer another message box.
            SetAlertResponse(c.answer);
            SendMessageA(d, WM_CLOSE, 0, 0);
            SetAlertResponse(0);
            open = IsWindow(d) && !IsDialogEnded(d, nullptr);
            // Only after the answer Cancel does the dialog need another click to end. After Yes it
            // is still open at this point but goes on to close as OK does.
            if (c.answer == IDCANCEL) Click(d, IDCANCEL);
        });
        EXPECT_EQ(TextBlockFormatCommand(&context, nullptr), 0);
        EXPECT_EQ(TheProperty().applied.size(), c.applied) << c.answer;
        EXPECT_EQ(open, c.open) << c.answer;
    }
    // Nothing changed: the close box only cancels.
    TheProperty() = {};
    TheProperty().filled = block;
    Queue("Text Block", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); });
    // The loop above used the same context, so its flags are cleared to make sure the one checked
    // below comes from this run.
    context.resultFlags = 0;
    EXPECT_EQ(TextBlockFormatCommand(&context, nullptr), 0);
    EXPECT_TRUE(TheProperty().applied.empty());
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
}

TEST_F(TextFormats, AnEditOnlyRunNeverAppliesAndAutomationCannotMoveOn) {
    // The caller supplies the whole parameter record, and the dialog must edit this very table
    // instead of reading one through the property command.
    std::vector<BYTE> bytes(116);
    auto* record = reinterpret_cast<FormatParamRecord*>(bytes.data());
    record->size = 116;
    record->fields[1] = Number(12, kUnitPoints);
    const struct {
        WORD source;
        bool moves;
    } cases[] = {{kSourceAutomation, false}, {kSourceMenu, true}};
    for (const auto& c : cases) {
        context.phase = kPhaseEditOnly;
        context.source = c.source;
        bool apply = true;
        std::vector<bool> moves;
        Queue("Font", [&](HWND d) {
            apply = Enabled(d, 3);
            // Controls 30 to 34 are the five buttons that lead to the other format dialogs.
            // Automation must find all of them disabled, a run from the menu all enabled.
            for (int id = 30; id <= 34; ++id) moves.push_back(Enabled(d, id));
            Click(d, 14);
            // Button 31 closes the dialog and leaves command 1069 as the next one. Automation has
            // no such way on, so it ends with OK and the next command stays 0.
            if (c.moves) Click(d, 31);  // Tabs...
            else Click(d, IDOK);
        });
        EXPECT_EQ(FontFormatCommand(&context, record), 0);
        EXPECT_FALSE(apply);
        EXPECT_EQ(moves, std::vector<bool>(5, c.moves));
        EXPECT_EQ(context.nextCommand, c.moves ? 1069 : 0);
        EXPECT_TRUE(TheProperty().applied.empty());
        EXPECT_EQ(FieldInteger(&record->fields[5]), 1) << "the table given is edited";
        // The record serves both passes and control 14 toggles, so without this reset the second
        // pass would turn bold off and read 0.
        SetFieldInteger(&record->fields[5], 0);
    }
}

TEST_F(TextFormats, NoBackgroundAndColourZeroAreBothTransparent) {
    // 0 and 255 must both show as transparent, while 6 is a colour and must show as solid.
    for (WORD background : {0, 255, 6}) {
        TheProperty().filled = {Number(0), Number(0), Number(0), Number(0), Integer(0), Integer(background)};
        bool transparent = false, solid = false;
        WORD written = 0;
        Queue("Text Block", [&](HWND d) {
            transparent = IsDlgButtonChecked(d, 15) == BST_CHECKED;
            solid = IsDlgButtonChecked(d, 17) == BST_CHECKED;
            // Clicking the transparent button stores 255 whatever was there before, so a
            // background of 0 is rewritten as well.
            Click(d, 15);
            written = FieldInteger(&RecordOf(d)->fields[5]);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(TextBlockFormatCommand(&context, nullptr), 0);
        EXPECT_EQ(transparent, background != 6) << background;
        EXPECT_EQ(solid, background == 6) << background;
        EXPECT_EQ(written, 255);
    }
}

TEST_F(TextFormats, LineSpacingPercentagesStayNegativeOnBothPaths) {
    // A percentage is kept as a negative fraction: -1.2 is shown as 120%, and 150% typed is stored
    // as -1.5.
    const struct {
        const char* typed;  // null: left as shown
        double stored;
    } cases[] = {{nullptr, -1.2}, {"150%", -1.5}};
    for (const auto& c : cases) {
        TheProperty() = {};
        TheProperty().filled = {Number(0), Number(0), Number(0), Number(-1.2, 50), Number(0), Number(0), Integer(0)};
        std::string shown;
        double whileOpen = 0;
        Queue("Paragraph", [&](HWND d) {
            shown = Text(d, 17);
            if (c.typed) {
                Type(d, 17, c.typed);
                SetFocus(GetDlgItem(d, 13));  // leaving the field reads it
                // Read while the dialog is open, to check the path through the edit notification
                // apart from the one through OK.
                whileOpen = RecordOf(d)->fields[3].number;
            }
            Click(d, IDOK);
        });
        EXPECT_EQ(ParagraphFormatCommand(&context, nullptr), 0);
        EXPECT_EQ(shown, "120%");
        if (c.typed) EXPECT_DOUBLE_EQ(whileOpen, c.stored);
        // Showing the spacing and normalising its sign must not count as a change, so OK on the
        // untouched dialog sends nothing.
        if (!c.typed) {
            EXPECT_TRUE(TheProperty().applied.empty()) << "nothing changed";
            continue;
        }
        ASSERT_EQ(TheProperty().applied.size(), 1u);
        const FormatField spacing = TheProperty().applied[0][3];
        EXPECT_EQ(spacing.tag, kUnitPercent);
        EXPECT_DOUBLE_EQ(spacing.number, c.stored);
    }
}

// Three stops at 1, 2 and 3 inches (or ten, at 1 to 10).
std::vector<FormatField> Stops(int count) {
    // The count comes first, then position, alignment and one more entry for each stop. Stop i
    // therefore has its position at 1 + 3i and its alignment at 2 + 3i.
    std::vector<FormatField> t = {Integer(static_cast<WORD>(count))};
    for (int i = 0; i < count; ++i) {
        t.push_back(Number(i + 1));
        t.push_back(Integer(0));
        t.push_back(Integer(0));
    }
    return t;
}

TEST_F(TextFormats, ATabAtAnExistingPositionReplacesItAndAnEleventhIsRefused) {
    const struct {
        int stops;
        const char* typed;
        int alignment;
        WORD count;
        int listed;
    } cases[] = {{3, "2in.", 2, 3, 3}, {3, "2.5in.", 1, 4, 4}, {10, "4.5in.", 1, 10, 10}};
    for (const auto& c : cases) {
        TheProperty() = {};
        TheProperty().filled = Stops(c.stops);
        int listed = 0;
        std::vector<FormatField> table;
        Queue("Tabs", [&](HWND d) {
            Type(d, 6, c.typed);
            SendDlgItemMessageA(d, 8, CB_SETCURSEL, static_cast<WPARAM>(c.alignment), 0);
            // CB_SETCURSEL does not notify the parent, so the change message a user's choice would
            // raise is sent by hand, with the id in the low word and the code in the high word.
            SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(8, CBN_SELCHANGE)), static_cast<LPARAM>(GetDlgItem(d, 8)));
            Click(d, 9);  // Add
            listed = static_cast<int>(SendDlgItemMessageA(d, 4, LB_GETCOUNT, 0, 0));
            FormatParamRecord* r = RecordOf(d);
            // The fields are copied out while the dialog is open, because the Cancel below sends
            // nothing to the fake command.
            table.assign(r->fields, r->fields + FieldCount(r));
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(TabsFormatCommand(&context, nullptr), 0);
        EXPECT_EQ(FieldInteger(&table[0]), c.count) << c.typed;
        EXPECT_EQ(listed, c.listed) << c.typed;
        if (c.stops == 3 && c.count == 3) {
            // Entry 5 is the alignment of the second stop, 2 + 3 * 1. Entry 2 belongs to the first
            // stop and must be unchanged.
            EXPECT_EQ(FieldInteger(&table[5]), 2) << "the stop at 2 in. takes the new alignment";
            EXPECT_EQ(FieldInteger(&table[2]), 0);
        }
        if (c.count == 4) {
            // Kept in order: the new stop sits between 2 and 3 inches.
            EXPECT_DOUBLE_EQ(table[7].number, 2.5);
            // The old third stop has moved up by one, from entry 7 to entry 10.
            EXPECT_DOUBLE_EQ(table[10].number, 3);
        }
        if (c.stops == 10) {
            // A refused stop must leave all ten positions as they were, not push the last one out.
            for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(table[1 + 3 * static_cast<size_t>(i)].number, i + 1);
        }
    }
}

// The language list offers what the spelling languages offer, each item
// standing for its language's code: the entry's code selects, and a choice
// stores the code, not the item's place.
int FakeLanguage(DWORD nameId, BYTE* code, DWORD* offered) {
    const struct {
        DWORD name;
        BYTE code;
        DWORD offered;
    } kLanguages[] = {{9800, 0, 1}, {9802, 8, 0}, {9811, 72, 1}, {9812, 73, 1}};
    // A known name gives its code and whether it is offered, with 0 returned. Code 8 is known but
    // not offered, which is a different case from an unknown name.
    for (const auto& l : kLanguages)
        if (l.name == nameId) {
            *code = l.code;
            *offered = l.offered;
            return 0;
        }
    *code = 0;
    *offered = 1;
    return 1;  // not a language's name
}

TEST_F(TextFormats, TheLanguageListHoldsTheOfferedLanguagesByTheirCodes) {
    static const LanguageListServices kLanguages{FakeLanguage};
    // The registration keeps the address, so the table is static, and it is withdrawn after the
    // run so that other tests do not use it.
    RegisterLanguageListServices(&kLanguages);
    std::vector<FormatField> filled(10, Integer(0));
    filled[1] = Number(12, 50);
    // 73 is the code of the third item listed, so a selection made by place instead of by code
    // would miss it.
    filled[9] = Integer(73);
    TheProperty().filled = filled;
    std::vector<std::string> items;
    std::string selected;
    Queue("Font", [&](HWND d) {
        HWND list = GetDlgItem(d, 13);
        const LRESULT n = SendMessageA(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        selected = Text(d, 13);
        // The item is looked up by its data. The code 72 sits at index 1, so storing the place
        // would put 1 in the table and fail the last check.
        for (LRESULT i = 0; i < n; ++i)
            if (SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 72) Choose(d, 13, static_cast<int>(i));
        Click(d, IDOK);
    });
    EXPECT_EQ(FontFormatCommand(&context, nullptr), 0);
    RegisterLanguageListServices(nullptr);
    EXPECT_EQ(items, (std::vector<std::string>{"(Default)", "English(US)", "English(UK)"}))
        << "Bulgarian is not offered; strings that are no language's are left out";
    EXPECT_EQ(selected, "English(UK)");
    ASSERT_EQ(TheProperty().applied.size(), 1u);
    EXPECT_EQ(FieldInteger(&TheProperty().applied[0][9]), 72);
}

}  // namespace
