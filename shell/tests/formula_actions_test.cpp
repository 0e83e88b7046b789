/*
 * Tests queued commands: a queue call stores a command with its parameter record, and
 * RunDeferredActions later runs the handlers set for it. One recording handler stands in for the
 * commands and logs the record, source and operand of its do phase, which the tests then compare.
 * The fake text and target services supply what a queued path or shape refers to and note when it
 * is given back. The logs are shared by the whole program, so SetUp clears them before a test
 * queues anything.
 */
#include "shell/actions/formula_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tests/shell_fakes.h"

namespace {

// Holds one entry per do-phase run, in the order of the runs. A run without a parameter leaves an
// empty entry, so it still counts.
std::vector<std::vector<BYTE>> g_records;
std::vector<WORD> g_sources;
std::vector<ObjectHandle> g_operands;
WORD g_answer = 0;

// The record's first WORD gives its size in bytes, and that many are copied. The handler therefore
// fits only commands whose records start with their own size. It returns g_answer, which lets a
// test make the command fail.
WORD Handler(ActionContext* ctx, void* parameter) {
    if (ctx->phase != kPhaseDo) return 0;
    g_sources.push_back(ctx->source);
    g_operands.push_back(ctx->operand);
    if (parameter) {
        WORD size;
        std::memcpy(&size, parameter, 2);
        const BYTE* b = static_cast<const BYTE*>(parameter);
        g_records.emplace_back(b, b + size);
    } else {
        g_records.emplace_back();
    }
    return g_answer;
}

std::vector<DWORD> g_deletedTexts;
// Block 77 alone has a text; another number reads as an empty string. lstrcpynA cuts the text to
// size - 1 characters and ends it with a null.
int ReadText(DWORD block, char* buffer, int size) {
    std::string text = block == 77 ? "C:\\plans\\site.pxd" : "";
    lstrcpynA(buffer, text.c_str(), size);
    return lstrlenA(buffer);
}
void DeleteText(DWORD block) { g_deletedTexts.push_back(block); }
const QueuedTextServices kTexts = {&ReadText, &DeleteText};

const CommandProperties kPage = {kLevelNone, sizeof(PageParameterRecord), {0, 0, 0, 0, 0}, 0};
// The 70 bytes declared here differ from the record that QueueGoToPage builds, which is what the
// size check must notice.
const CommandProperties kPageWrongSize = {kLevelNone, 70, {0, 0, 0, 0, 0}, 0};
const CommandProperties kOpen = {kLevelNone, sizeof(OpenFileParameterRecord), {0, 0, 0, 0, 0}, 0};
const CommandProperties kBare = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};

class FormulaActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        CreateActionQueue();
        RegisterQueuedTextServices(&kTexts);
        g_records.clear();
        g_sources.clear();
        g_deletedTexts.clear();
        g_answer = 0;
        g_operands.clear();
        for (WORD id : {kCmdOpenTextWindow, kCmdOpenFile, kCmdGoToPage, WORD(1150), kCmdOpenGroupWindow,
                        kCmdOpenSheetWindow})
            SetCommandHandler(id, &Handler);
        SetCommandPropertyRecord(kCmdGoToPage, &kPage);
        SetCommandPropertyRecord(kCmdOpenFile, &kOpen);
        SetCommandPropertyRecord(1150, &kBare);
        // Static, because the table is handed the address and the record is needed after SetUp
        // returns. Its 4 bytes are the size WORD and one WORD of data.
        static const CommandProperties textWindow = {kLevelNone, 4, {0, 0, 0, 0, 0}, 0};
        SetCommandPropertyRecord(kCmdOpenTextWindow, &textWindow);
    }
    void TearDown() override {
        RegisterQueuedTextServices(nullptr);
        fakes::RemoveShellFakes();
    }
};

TEST_F(FormulaActionsTest, QueuedCommandsRunLaterWithTheirRecords) {
    // The flag 0x10001 needs more than 16 bits: cut to a WORD it would arrive as 1.
    ASSERT_EQ(QueueGoToPage(3, 0x10001), 0);
    ASSERT_EQ(QueueOpenTextWindow(9), 0);
    ASSERT_EQ(QueueDoCommand(1150), 0);
    EXPECT_TRUE(g_records.empty());
    RunDeferredActions();
    ASSERT_EQ(g_records.size(), 3u);
    PageParameterRecord page;
    ASSERT_EQ(g_records[0].size(), sizeof(page));
    std::memcpy(&page, g_records[0].data(), sizeof(page));
    EXPECT_EQ(page.one, 1);
    EXPECT_EQ(page.objectKind, 21);
    EXPECT_EQ(page.pageIndex, 3);
    EXPECT_EQ(DWORD{page.flag}, 0x10001u);
    // Two little-endian WORDs: the size 4, then the argument 9.
    EXPECT_EQ(g_records[1], (std::vector<BYTE>{4, 0, 9, 0}));
    EXPECT_TRUE(g_records[2].empty());
    EXPECT_EQ(g_sources, (std::vector<WORD>{kSourceInternal, kSourceInternal, kSourceInternal}));
    EXPECT_TRUE(fakes::S().alerts.empty());
}

TEST_F(FormulaActionsTest, ARecordOfAnotherSizeThanDeclaredIsRefused) {
    SetCommandPropertyRecord(kCmdGoToPage, &kPageWrongSize);
    // 25200 is 25000 plus the error 200, just as 26502 in the failed open below is 25000 plus
    // 1502.
    fakes::S().strings[25200] = "The parameters do not fit.";
    QueueGoToPage(1, 0);
    RunDeferredActions();
    EXPECT_TRUE(g_records.empty());
    ASSERT_EQ(fakes::S().alerts.size(), 1u);
    // rfind from position 0 matches at the start of the string or not at all, so this is a test
    // for a prefix.
    EXPECT_EQ(fakes::S().alerts[0].rfind("An error (200) occurred during the action", 0), 0u);
}

TEST_F(FormulaActionsTest, AFailedOpenShowsThePathAndThePreparedText) {
    fakes::S().strings[26502] = "Cannot find %s.";
    g_answer = 1502;
    ASSERT_EQ(QueueOpenFile(77), 0);
    RunDeferredActions();
    ASSERT_EQ(g_records.size(), 1u);
    ASSERT_EQ(g_records[0].size(), 588u);
    // The path starts at offset 2, directly behind the size WORD.
    EXPECT_STREQ(reinterpret_cast<const char*>(g_records[0].data() + 2), "C:\\plans\\site.pxd");
    ASSERT_EQ(fakes::S().alerts.size(), 1u);
    EXPECT_EQ(fakes::S().alerts[0],
              "PLEXA is unable to open the file C:\\plans\\site.pxd.\nCannot find C:\\plans\\site.pxd.");
    // The queued text is deleted exactly once, even though the command failed.
    EXPECT_EQ(g_deletedTexts, std::vector<DWORD>{77});
}

// Targets name sheet 5 of page 2 of a document; others name nothing.
FakeDocument g_document{1};
ObjectHandle g_page = 0, g_selection = 0;
int g_releasedSelections = 0;
// A refused target returns 2101 and leaves both output handles as they were.
WORD SelectTarget(const ObjectTarget* t, ObjectHandle* object, ObjectHandle* selection) {
    if (t->sheet != 5 || t->kind != 3 || t->index != 2) return 2101;
    *object = g_page;
    *selection = g_selection;
    return 0;
}
// Counts a release only when it brings back the very pair that SelectTarget gave out.
void ReleaseTarget(ObjectHandle object, ObjectHandle selection) {
    if (object == g_page && selection == g_selection) ++g_releasedSelections;
}
const FormulaActionServices kTargets = {&SelectTarget, &ReleaseTarget, nullptr, nullptr, nullptr};

TEST_F(FormulaActionsTest, TargetCommandsRunOnASelectionOfTheShape) {
    RegisterFormulaActionServices(&kTargets);
    g_releasedSelections = 0;
    g_page = fakes::NewObject(&g_document, 21, 2);
    g_selection = fakes::NewObject(&g_document, 263, 0, true);
    static const CommandProperties kOnShapes = {kLevelOperand, kParamNone, {0, 0, 0, 0, 0}, kPropNoUndo};
    SetCommandPropertyRecord(kCmdOpenGroupWindow, &kOnShapes);
    SetCommandPropertyRecord(kCmdOpenSheetWindow, &kOnShapes);
    const ObjectTarget shape{0x101, 3, 2, 5};
    ASSERT_EQ(QueueOpenTargetWindow(shape, kCmdOpenGroupWindow), 0);
    ASSERT_EQ(QueueOpenTargetWindow(shape, kCmdOpenSheetWindow), 0);
    VerbTarget verb{shape, "Edit"};
    ASSERT_EQ(QueueOleVerb(verb), 0);
    VerbTarget none{shape, ""};
    ASSERT_EQ(QueueOleVerb(none), 0);
    // Sheet 6 is refused by SelectTarget, yet queueing still answers 0. Five commands are queued
    // and four reach the handler.
    ASSERT_EQ(QueueOpenTargetWindow(ObjectTarget{0x101, 3, 2, 6}, kCmdOpenGroupWindow), 0);  // no such shape
    RunDeferredActions();
    ASSERT_EQ(g_records.size(), 4u);
    EXPECT_EQ(g_operands, (std::vector<ObjectHandle>(4, g_selection)));
    EXPECT_TRUE(g_records[0].empty());
    EXPECT_TRUE(g_records[1].empty());
    // The verb's record is 90 bytes: the size in the first WORD, zeros up to offset 9, the text
    // from offset 10 and zeros to the end.
    std::vector<BYTE> expected(90, 0);
    expected[0] = 90;
    std::memcpy(&expected[10], "Edit", 4);
    EXPECT_EQ(g_records[2], expected);
    EXPECT_TRUE(g_records[3].empty());  // an empty verb runs the command without operand
    // One release for each of the four runs; the refused target had no selection to give back.
    EXPECT_EQ(g_releasedSelections, 4);
    RegisterFormulaActionServices(nullptr);
}

}  // namespace
