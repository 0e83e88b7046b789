/*
 * Drives the sheet debug dialog without a window: a table of fake services replaces the dialog
 * calls and records their effects in the global g. The fixture makes a scratch sheet and a debug
 * state standing on sheet 1, section 6, row 0, cell 2. Some tests call the state functions
 * directly; others set g.script and go through SheetDebugCommand or SheetDebugHandler, and the
 * script then sends the messages a user would cause. SetUp resets g and registers the services
 * before each test.
 */
#include "formula/debugdlg/sheet_debug_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/settings/settings.h"
#include "formula/debugdlg/debug_command.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"

namespace {

using namespace recalc_test;

// A dialog of the markup's fields, run by the fake: the test drives it.
struct FakeDialog {
    std::map<int, std::string> items;
    std::map<int, bool> checks;
    void* state = nullptr;
    // The last code given to the end service; it stays 0 when a script returns without closing the
    // dialog.
    int ended = 0;
    std::function<void(HWND)> script;
    bool shift = false, control = false;
    std::vector<WORD> events;
    std::vector<WORD> deleted;
};
// The lambdas of kDialogs capture nothing, so what they record has to live at namespace scope.
FakeDialog g;
// Returned for master 4 only. SetUp does not reset it, so a test that sets it must clear it again.
BlockRef* g_otherStore = nullptr;

// The entries match the struct's fields by position. Neighbours of the same signature, such as the
// Shift and Ctrl readers, could be swapped without a compile error.
const SheetDebugDialogServices kDialogs = {
    [](const char* markup, LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM), void* state) -> int {
        EXPECT_STREQ(markup, "FGDEBUG");
        g.state = state;
        proc(1, kWmInitDialog, 0, reinterpret_cast<LPARAM>(state));
        if (g.script) g.script(1);
        return g.ended;
    },
    [](HWND) { return g.state; },
    [](HWND, int item, char* buffer, int size) -> UINT {
        lstrcpynA(buffer, g.items[item].c_str(), size);
        return static_cast<UINT>(std::strlen(buffer));
    },
    [](HWND, int item, const char* text) { g.items[item] = text; },
    [](HWND, int item) { return g.checks[item]; },
    [](HWND, int code) { g.ended = code; },
    []() {},
    []() {},
    [](DocumentRecord*, int set, WORD key) -> BlockRef* { return set == kSetMaster && key == 4 ? g_otherStore : nullptr; },
    []() { return g.shift; },
    []() { return g.control; },
    [](BlockRef*, WORD code) { g.events.push_back(code); },
    [](SheetCursor* cursor, WORD level, UndoLog*) -> ErrorCode {
        g.deleted.push_back(level);
        return 0;
    },
    [](HWND, int item, bool checked) { g.checks[item] = checked; },
};

class SheetDebug : public RecalcTest {
protected:
    // The scratch sheet must exist before the fields are moved, and they are moved from the
    // outside in: sheet, section, row, cell. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        RecalcTest::SetUp();
        g = FakeDialog{};
        RegisterSheetDebugDialogServices(&kDialogs);
        MakeScratchSheet(1, 2);
        InitSheetDebugState(&s, store, nullptr);
        ASSERT_TRUE(DebugMoveField(&s, kDbgSheet, "1"));
        ASSERT_TRUE(DebugMoveField(&s, kDbgSection, "6"));
        ASSERT_TRUE(DebugMoveField(&s, kDbgRow, "0"));
        ASSERT_TRUE(DebugMoveField(&s, kDbgCell, "2"));
    }
    // The state's cursor refers to the fixture's store, so the state is freed before the base
    // class tears the fixture down. The services and the debug level are global and would
    // otherwise carry over into the next test.
    void TearDown() override {
        FreeSheetDebugState(&s);
        RegisterSheetDebugDialogServices(nullptr);
        SetFormulaDebugLevel(0);
        RecalcTest::TearDown();
    }
    std::string Field(int field) {
        char text[256];
        DebugFieldText(&s, field, text, sizeof text);
        return text;
    }
    std::string FormulaShown() {
        char text[1024];
        DebugFormulaText(&s, text, sizeof text);
        return text;
    }
    std::string ValueShown() {
        char text[1024];
        DebugValueText(&s, text, sizeof text);
        return text;
    }
    SheetDebugState s;
};

// The whole text must be a number: 1a is refused although it starts with a digit, and so is 0x
// with no digits after it. Hexadecimal needs its prefix, in either case, so 0XfF is 255 while a
// alone is refused.
TEST(SheetDebugNumbers, DecimalHexadecimalAndRefused) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    } cases[] = {{"0x0A", true, 10}, {"12", true, 12}, {"-3", true, -3}, {"0XfF", true, 255},
                 {"a", false, 0},    {"", false, 0},   {"1a", false, 0}, {"0x", false, 0}};
    for (const Case& c : cases) {
        long v = 0;
        EXPECT_EQ(ParseDebugNumber(c.text, &v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
}

// A move succeeds when the text is a number, even if nothing is there: the cursor takes section 10
// and the field then shows INV_IX. Other text is refused and leaves the cursor where it was.
TEST_F(SheetDebug, SectionFieldTakesHexadecimalAndRefusesALetter) {
    EXPECT_EQ(Field(kDbgSection), "6");
    EXPECT_EQ(Field(kDbgRowTag), std::to_string(kScratchRow));
    ASSERT_TRUE(DebugMoveField(&s, kDbgSection, "0x0A"));
    EXPECT_EQ(s.cursor.section, 10);
    EXPECT_EQ(Field(kDbgSection), "INV_IX");  // the sheet has no section 10
    EXPECT_FALSE(DebugMoveField(&s, kDbgSection, "q"));
    EXPECT_EQ(s.cursor.section, 10);
    ASSERT_TRUE(DebugMoveField(&s, kDbgSheet, "9"));
    EXPECT_EQ(Field(kDbgSheet), "INV_ID");
    s.base16 = true;
    ASSERT_TRUE(DebugMoveField(&s, kDbgSheet, "1"));
    ASSERT_TRUE(DebugMoveField(&s, kDbgSection, "6"));
    EXPECT_EQ(Field(kDbgSheet), "0x1");
}

TEST_F(SheetDebug, ACellWithoutFormulaShowsItsStoredValue) {
    EXPECT_EQ(FormulaShown(), "");
    std::string v = ValueShown();
    EXPECT_NE(v.find(" (LVCV)  "), std::string::npos) << v;
}

// While recalculation is off, the shown value is still worked out as 7, with a tag that tells the
// state of the switch. Turning recalculation on again brings the 7 into the cell itself and
// changes the tag.
TEST_F(SheetDebug, WriteWithDeferredRecalculation) {
    ASSERT_EQ(SetRecalcOff(1), 0);
    char error[256];
    ASSERT_EQ(DebugCompile(&s, "3+4", error, sizeof error), 0);
    ASSERT_EQ(DebugWrite(&s, error, sizeof error), 0);
    EXPECT_EQ(FormulaShown(), "3+4");
    EXPECT_EQ(ValueShown(), "7 (RECALC IS OFF)");
    ASSERT_EQ(SetRecalcOff(0), 0);
    EXPECT_EQ(Value(1, kScratch, 0, kCellA), 7);
    EXPECT_EQ(ValueShown(), "7 (SCRATCH CALC)");
    // The text breaks off after the operator. The listing is empty afterwards, so no tokens of the
    // earlier 3+4 are left behind.
    EXPECT_NE(DebugCompile(&s, "3+", error, sizeof error), 0);
    EXPECT_NE(error[0], 0);
    char listing[256];
    DebugTokenListing(&s, listing, sizeof listing);
    EXPECT_STREQ(listing, "");  // nothing compiled
}

TEST_F(SheetDebug, AnotherSheetSet) {
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &other, kStoreType, kNoId, kNoIndex), 0);
    g_otherStore = other;
    // The fake returns null for this pair, so the selection is refused and the state keeps its
    // store.
    EXPECT_FALSE(DebugSelectSheetSet(&s, kSetPage, 0));
    EXPECT_EQ(s.store, store);
    ASSERT_TRUE(DebugSelectSheetSet(&s, kSetMaster, 4));
    EXPECT_EQ(s.store, other);
    EXPECT_EQ(Field(kDbgSheet), "INV_ID");  // no sheet 1 there
    // The cursor still stands on the other store. It goes back to the fixture's store before that
    // block is released, so that TearDown frees a cursor whose store exists.
    ReleaseSheetCursor(&s.cursor);
    InitSheetCursor(&s.cursor, store, 0);
    g_otherStore = nullptr;
    ReleaseBlock(&other, nullptr, 0);
}

// One script tries the key combinations in turn. The recorded lists must hold exactly one entry
// each: the file button fires an event with Ctrl but not alone or with Shift, and only the close
// with both keys deletes a row.
TEST_F(SheetDebug, RunFileWithControlFiresEventsAndWithShiftRecalculates) {
    g.script = [](HWND dialog) {
        auto send = [&](int id) { SheetDebugDialogProc(dialog, 0x0111, MAKELONG(id, 0), 0); };
        g.items[kDbgSheet] = "1";
        SheetDebugDialogProc(dialog, 0x0111, MAKELONG(kDbgSheet, kEnKillFocus), 0);
        g.items[kDbgSection] = "6";
        SheetDebugDialogProc(dialog, 0x0111, MAKELONG(kDbgSection, kEnKillFocus), 0);
        g.items[kDbgRow] = "0";
        SheetDebugDialogProc(dialog, 0x0111, MAKELONG(kDbgRow, kEnKillFocus), 0);
        g.items[kDbgCell] = "2";
        SheetDebugDialogProc(dialog, 0x0111, MAKELONG(kDbgCell, kEnKillFocus), 0);
        send(kDbgRunFile);  // alone: nothing
        g.control = true;
        send(kDbgRunFile);
        g.control = false;
        g.shift = true;
        send(kDbgRunFile);
        g.control = true;
        send(kDbgClose);  // with Shift and Ctrl: deletes the row, the dialog stays
        g.shift = g.control = false;
        send(kDbgClose);
    };
    // A formula stored while recalculation is off: Shift+Run file evaluates it.
    ASSERT_EQ(SetRecalcOff(1), 0);
    // 6 and 7 are pushed and then multiplied, which gives 42 once evaluated. The value must not be
    // 42 yet, or the check after the dialog would prove nothing.
    ASSERT_EQ(Set(1, kScratch, 0, kCellA, F().Num(6).Num(7).Op(kTokMul)), 0);
    EXPECT_NE(Value(1, kScratch, 0, kCellA), 42);
    ASSERT_EQ(SheetDebugCommand(1, nullptr, store, nullptr), 0);
    EXPECT_EQ(g.events, (std::vector<WORD>{1}));
    EXPECT_EQ(g.deleted, (std::vector<WORD>{kLevelRow}));
    EXPECT_EQ(g.ended, kDbgClose);
    EXPECT_EQ(Value(1, kScratch, 0, kCellA), 42);
    EXPECT_TRUE(IsRecalcOff());
}

// Each check sets the level anew: an exact match, case included, gives 65535, and anything else
// gives 0, even after an earlier match. With no word in the settings, empty input must not count
// as a match.
TEST_F(SheetDebug, TheCodeWordIsASettingAndEmptyNeverMatches) {
    char ini[MAX_PATH];
    ASSERT_EQ(GetIniFilePath(ini, MAX_PATH), 0);
    // A null value deletes the key, here and at the end, so that no word is left over from an
    // earlier run or for a later test.
    WritePrivateProfileStringA("application", kDebugCodeWordKey, nullptr, ini);
    DebugCheckCodeWord("");
    EXPECT_EQ(GetFormulaDebugLevel(), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("application", kDebugCodeWordKey, "lantern", ini));
    DebugCheckCodeWord("Lantern");
    EXPECT_EQ(GetFormulaDebugLevel(), 0);
    DebugCheckCodeWord("lantern");
    EXPECT_EQ(GetFormulaDebugLevel(), 65535);
    DebugCheckCodeWord("");
    EXPECT_EQ(GetFormulaDebugLevel(), 0);
    WritePrivateProfileStringA("application", kDebugCodeWordKey, nullptr, ini);
}

TEST_F(SheetDebug, TheCommandRunsTheDialog) {
    g.script = [](HWND dialog) {
        auto send = [&](int id, WORD code) { SheetDebugDialogProc(dialog, 0x0111, MAKELONG(id, code), 0); };
        g.items[kDbgSheet] = "1";
        send(kDbgSheet, kEnKillFocus);
        g.items[kDbgSection] = "6";
        send(kDbgSection, kEnKillFocus);
        g.items[kDbgRow] = "1";
        send(kDbgRow, kEnKillFocus);
        g.items[kDbgCell] = "2";
        send(kDbgCell, kEnKillFocus);
        g.items[kDbgFormula] = "2*5";
        send(kDbgFormula, kEnKillFocus);
        send(kDbgWrite, 0);
        send(kDbgTokens, 0);
        send(kDbgClose, 0);
    };
    ASSERT_EQ(SheetDebugCommand(1, nullptr, store, nullptr), 0);
    EXPECT_EQ(g.ended, kDbgClose);
    EXPECT_EQ(Value(1, kScratch, 1, kCellA), 10);
    EXPECT_EQ(g.items[kDbgRow], "1");
    EXPECT_FALSE(g.items[kDbgResult].empty());  // the token listing
    // The dialog reopens where it was closed.
    g.script = nullptr;
    ASSERT_EQ(SheetDebugCommand(7, nullptr, store, nullptr), 0);
    EXPECT_EQ(g.items[kDbgFormula], "2*5");
}

TEST_F(SheetDebug, PtgsWithShiftShowTheTreeAndThePlainCalls) {
    g.script = [](HWND dialog) {
        auto send = [&](int id, WORD code) { SheetDebugDialogProc(dialog, 0x0111, MAKELONG(id, code), 0); };
        g.items[kDbgFormula] = "IF(1,2+3,4)";
        send(kDbgFormula, kEnKillFocus);
        send(kDbgTokens, 0);
        g.items[41] = g.items[kDbgResult];  // the plain listing, kept aside
        g.shift = true;
        send(kDbgTokens, 0);
        g.shift = false;
        send(kDbgCancel, 0);
    };
    ASSERT_EQ(SetRecalcOff(1), 0);
    ASSERT_EQ(SheetDebugCommand(1, nullptr, store, nullptr), 0);
    EXPECT_TRUE(g.checks[kDbgDeferRecalc]);  // the box shows the switch
    EXPECT_FALSE(g.checks[kDbgBase16]);
    const std::string tree = g.items[kDbgResult];
    // The call at the root, its arguments a level in, the sum's operands two.
    EXPECT_EQ(tree.rfind("IF", 0), 0u) << tree;
    EXPECT_NE(tree.find("\r\n  1"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\r\n    2"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\r\n    3"), std::string::npos) << tree;
    const size_t plain = tree.find("Plain calls: ");
    // The label is 13 characters long, so plain + 13 is where the listing itself starts.
    ASSERT_NE(plain, std::string::npos) << tree;
    // The compiled form jumps over the unused branch; the plain-call form
    // has no jump tokens, only the operands and the call.
    EXPECT_EQ(tree.substr(plain + 13), "1: 2: 3: + 4: IF() ");
    EXPECT_NE(g.items[41], tree.substr(plain + 13));
    EXPECT_NE(tree.find("\r\n  [0x"), std::string::npos) << tree;  // a jump token by its code
    EXPECT_NE(tree.substr(plain + 13).find("IF"), std::string::npos) << tree;
}

// The store is read inside the script, while g.state points to a live state. The handler returns 0
// in both halves, so it is seen staying null that shows no dialog was run.
TEST_F(SheetDebug, APageOrMasterWindowGivesItsOwnStore) {
    static BlockRef* seen = nullptr;
    seen = nullptr;
    g.script = [](HWND) { seen = static_cast<SheetDebugState*>(g.state)->store; };
    ActionContext context{};
    context.phase = kPhaseDo;
    context.targetRecord[0] = AddressToHandle32(store);
    EXPECT_EQ(SheetDebugHandler(&context, nullptr), 0);
    EXPECT_EQ(seen, store);
    // No target and no document: no sheets, no dialog.
    seen = nullptr;
    context.targetRecord[0] = 0;
    EXPECT_EQ(SheetDebugHandler(&context, nullptr), 0);
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
