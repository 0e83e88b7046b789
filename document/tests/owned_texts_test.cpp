/*
 * Tests the text blocks kept under an owner, the clearing of stored property texts and the
 * resizing of pages, including undo and rollback. The code under test reaches the shell and the
 * sheets through two tables of function pointers, which the fixture fills with fakes. Most fakes
 * add a short string to a shared log, and the tests compare that list with the calls expected, in
 * order. The log pointer has to be set before a fake runs, and the tables are unregistered before
 * the fixture that holds them goes away.
 */
#include "document/documents/owned_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/docinfo/summary_info.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/codepage.h"

using namespace doc_test;

namespace {

// Shows up as the number 37 in the expected log strings.
constexpr WORD kDescription = 37;

// A fake undo log: what was appended, deleted and rolled back.
struct FakeLog {
    // The value Mark hands out, so a rollback to it is logged as "undo to 5".
    int mark = 5;
    std::vector<std::string> calls;
    ErrorCode appendError = 0;
    ErrorCode cellError = 0;
    // The default matches none of the cells the tests expect to be written, so WriteCell succeeds
    // until a test picks a cell.
    WORD failCell = 0xFFFF;
};
// The fakes are plain functions without access to the fixture, so they find the current test's log
// here.
FakeLog* g_log = nullptr;

int Mark(void*) { return g_log->mark; }
// Reads two words whatever count says, so an entry must come with at least two. The call is logged
// even when appendError makes it fail.
ErrorCode Append(void*, WORD kind, BlockRef* object, const WORD* words, int count) {
    g_log->calls.push_back("entry" + std::to_string(kind) + " type" + std::to_string(object->type) + " " +
                           std::to_string(words[0]) + "," + std::to_string(words[1]));
    return g_log->appendError;
}
ErrorCode UndoTo(void*, int mark) {
    g_log->calls.push_back("undo to " + std::to_string(mark));
    return 0;
}
// Logs the type while the block still exists, then really deletes it, so counts of an owner's
// children stay true.
ErrorCode DeleteWithUndo(BlockRef** block, void*) {
    g_log->calls.push_back("kept " + std::to_string((*block)->type));
    return DeleteBlock(*block);
}
// The answer is fixed at 8.5 by 11 and does not follow earlier writes, so every resize is compared
// with that same size.
ErrorCode ReadSize(BlockRef*, PageSizeCells* out) {
    *out = PageSizeCells{8.5, 11, 1, 1, 0, 1};
    return 0;
}
// Values are cut to whole numbers in the log, so 8.5 would read as 8. A failing write is logged
// before its error is returned.
ErrorCode WriteCell(BlockRef*, WORD cell, double value, void*) {
    g_log->calls.push_back("cell" + std::to_string(cell) + "=" + std::to_string(static_cast<int>(value)));
    return cell == g_log->failCell ? g_log->cellError : 0;
}
ErrorCode Shift(BlockRef*, double dx, double dy, void*) {
    g_log->calls.push_back("shift " + std::to_string(static_cast<int>(dx)) + "," + std::to_string(static_cast<int>(dy)));
    return 0;
}
void Notify(WORD code, BlockRef*, WORD, WORD, DWORD) { g_log->calls.push_back("notice" + std::to_string(code)); }

class OwnedTextsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_log = &log;
        shell.GetUndoMark = Mark;
        shell.AppendUndoObjectRef = Append;
        shell.UndoToMark = UndoTo;
        shell.DeleteBlockWithUndo = DeleteWithUndo;
        // The table is registered by address, so a test can clear one of its members later and the
        // code under test meets the missing function.
        RegisterDocumentShellServices(&shell);
        sheets.ReadPageSize = ReadSize;
        sheets.WritePageCell = WriteCell;
        sheets.ShiftPageShapes = Shift;
        sheets.NotifyChange = Notify;
        RegisterDocumentSheetServices(&sheets);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        root = BuildDocument(store, 1, 1);
        ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
        ASSERT_EQ(OpenBlockByIndex(list, &page, 0, 0), 0);
        ASSERT_EQ(OpenBlockById(page, &sheet, 0, 0), 0);
    }
    void TearDown() override {
        // Releases run from the sheet up to the store, the reverse of the order in which SetUp
        // opened them.
        ReleaseAll(sheet, page, list, root, store);
        // The tables are members of this fixture, so they must not stay registered after the test
        // object is destroyed.
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        g_log = nullptr;
        DocumentTest::TearDown();
    }
    std::string Read(BlockRef* owner, WORD type, DWORD size) {
        // The buffer starts out full of 'x', so an empty or shortened result proves that
        // ReadListString wrote the closing zero itself.
        std::vector<char> buffer(size, 'x');
        EXPECT_EQ(ReadListString(owner, type, buffer.data(), size), 0);
        return buffer.data();
    }
    int Children(BlockRef* owner, WORD type) {
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(owner, type, &plain, &ordered, &total);
        return static_cast<int>(total);
    }
    FakeLog log;
    DocumentShellServices shell{};
    DocumentSheetServices sheets{};
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    BlockRef* list = nullptr;
    BlockRef* page = nullptr;
    BlockRef* sheet = nullptr;
    // A pointer that is not null asks for undo and nullptr for none; the fakes ignore its value.
    void* undoLog = &log;
};

TEST_F(OwnedTextsTest, ReadingCutsAtTheBufferWithoutSplittingACharacter) {
    const std::string ten = "abcdefghij";
    ASSERT_EQ(WriteListString(root, kDescription, ten.c_str(), nullptr), 0);
    EXPECT_EQ(Read(root, kDescription, 11), ten) << "size - 1 bytes fit whole";
    EXPECT_EQ(Read(root, kDescription, 10), "abcdefghi") << "a text of the buffer's size loses a byte";
    EXPECT_EQ(Read(root, kDescription, 1), "");
    EXPECT_EQ(Read(root, 58, 8), "") << "no text of the type";
    EXPECT_EQ(Read(nullptr, kDescription, 8), "");
    EXPECT_EQ(Read(root, 0xFFFF, 8), "");

    // In a double-byte code page a lead byte at the cut goes with its trail byte.
    UINT savedPage = SetActiveCodePageForTesting(932);
    DWORD savedMode = rsvd_appcb.IsMultiByteAware;
    rsvd_appcb.IsMultiByteAware = 1;
    const std::string dbcs = "abcdefgh\x82\xA0";  // a double-byte character at bytes 8 and 9
    ASSERT_EQ(WriteListString(root, kDescription, dbcs.c_str(), nullptr), 0);
    // A buffer of 10 leaves room for 9 bytes, which would end on the lead byte at index 8. That
    // byte goes too, and 8 are left.
    EXPECT_EQ(Read(root, kDescription, 10), "abcdefgh") << "cut by two bytes";
    EXPECT_EQ(Read(root, kDescription, 11), dbcs);
    // Both settings outlive this test, so they are put back for the tests that follow.
    rsvd_appcb.IsMultiByteAware = savedMode;
    SetActiveCodePageForTesting(savedPage);
}

TEST_F(OwnedTextsTest, AStoredTextWithoutItsZeroIsReadWithinTheBlock) {
    BlockRef* text = NewChild(root, kDescription);
    // Stores three bytes and no closing zero, so the reader has to stop at the block's size.
    ASSERT_EQ(InsertElements(text, "abc", 0, 3), 0);
    Release(text);
    EXPECT_EQ(Read(root, kDescription, 16), "abc");
}

TEST_F(OwnedTextsTest, WritingReplacesRemovesAndLogsTheUndoEntry) {
    ASSERT_EQ(WriteListString(sheet, kDescription, "first", undoLog), 0);
    ASSERT_EQ(WriteListString(sheet, kDescription, "second", undoLog), 0);
    EXPECT_EQ(Read(sheet, kDescription, 32), "second");
    EXPECT_EQ(Children(sheet, kDescription), 1);
    // A sheet's entry names its parent and the sheet's id; other owners 0xFFFF.
    const std::vector<std::string> expected = {"entry364 type21 37,0", "kept 37", "entry364 type21 37,0"};
    // The old text is deleted through the shell before the entry for the new one is written. The
    // sheet has id 0, hence "37,0", and type 21 is its parent page.
    EXPECT_EQ(log.calls, expected);

    log.calls.clear();
    ASSERT_EQ(WriteListString(root, kDescription, "doc", undoLog), 0);
    // The root is named directly, and 65535 is 0xFFFF, the mark for an owner that is not a sheet.
    EXPECT_EQ(log.calls, std::vector<std::string>{"entry364 type20 37,65535"});

    log.calls.clear();
    ASSERT_EQ(WriteListString(sheet, kDescription, "", undoLog), 0);
    EXPECT_EQ(Children(sheet, kDescription), 0) << "an empty text leaves no block";
    EXPECT_EQ(log.calls, std::vector<std::string>{"kept 37"});
    // A missing owner or a type of 0xFFFF counts as nothing to do and returns 0, not an error.
    EXPECT_EQ(WriteListString(nullptr, kDescription, "x", undoLog), 0);
    EXPECT_EQ(WriteListString(sheet, 0xFFFF, "x", undoLog), 0);
}

// A document made from a template keeps none of the template's property
// texts; a root without an info block has none to lose.
TEST_F(OwnedTextsTest, TheStoredPropertyTextsOfTheRootGo) {
    EXPECT_EQ(ClearStoredPropertyTexts(root), 0);
    BlockRef* info = NewChild(root, kDocInfoBlockType);
    for (WORD field : {kInfoTitleField, kInfoAuthorField, kInfoCommentsField})
        ASSERT_EQ(WriteListString(info, field, "kept", nullptr), 0);
    ASSERT_EQ(WriteListString(info, kDescription, "other", nullptr), 0);
    EXPECT_EQ(ClearStoredPropertyTexts(root), 0);
    // Walks the whole range of property fields, which includes types never written here; it relies
    // on their numbers being consecutive.
    for (WORD field = kInfoTitleField; field <= kInfoCommentsField; ++field)
        EXPECT_EQ(Children(info, field), 0) << field;
    EXPECT_EQ(Read(info, kDescription, 16), "other") << "texts of other types stay";
    Release(info);
}

TEST_F(OwnedTextsTest, AFailedUndoEntryRemovesTheNewTextAndRollsBack) {
    log.appendError = 2;
    // The text is created first and its undo entry fails afterwards, so the call has to delete the
    // new block, roll back to the mark and pass the entry's error on.
    EXPECT_EQ(WriteListString(root, kDescription, "new", undoLog), 2);
    EXPECT_EQ(Children(root, kDescription), 0);
    EXPECT_EQ(log.calls.back(), "undo to 5");

    // Removing with undo needs the shell's undo: without it nothing succeeds silently.
    log = FakeLog{};
    ASSERT_EQ(WriteListString(root, kDescription, "kept", nullptr), 0);
    shell.DeleteBlockWithUndo = nullptr;
    EXPECT_EQ(WriteListString(root, kDescription, "other", undoLog), kErrNoSuchOperation);
    // Replacing starts with deleting the old text. As that step cannot be done, the old text must
    // stay as it was.
    EXPECT_EQ(Read(root, kDescription, 16), "kept");
    ClearErrorTrace();
}

TEST_F(OwnedTextsTest, ResizingAPage) {
    struct Case {
        PageSizeRecord size;
        std::vector<std::string> calls;
    };
    // The current size is 8.5 by 11. Cell 6 is written first, then cell 0 or 1 just where the
    // width or height differs, and the notice comes last. An offset of 2 shifts the shapes by -2.
    // A negative height does nothing and still returns 0.
    const Case cases[] = {
        {{0, 8.5, 11, 0, 0}, {"cell6=3", "notice2118"}},
        {{0, 11, 11, 0, 0}, {"cell6=3", "cell0=11", "notice2118"}},
        {{0, 8.5, 17, 2, 0}, {"cell6=3", "cell1=17", "shift -2,0", "notice2118"}},
        {{0, 8.5, -1, 2, 0}, {}},
    };
    for (const Case& c : cases) {
        log.calls.clear();
        EXPECT_EQ(ResizePage(page, undoLog, &c.size), 0);
        EXPECT_EQ(log.calls, c.calls) << c.size.width << " x " << c.size.height;
    }
    log.calls.clear();
    log.failCell = 1;
    log.cellError = 2;
    const PageSizeRecord taller{0, 8.5, 14, 0, 0};
    EXPECT_EQ(ResizePage(page, undoLog, &taller), 2);
    // Height 14 differs from 11, so cell 1 is written and fails. The rollback follows at once and
    // no notice is sent.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"cell6=3", "cell1=14", "undo to 0"}));
    sheets.WritePageCell = nullptr;
    EXPECT_EQ(ResizePage(page, undoLog, &taller), kErrNoSuchOperation);
    ClearErrorTrace();
}

TEST_F(OwnedTextsTest, ResizingAServedDocumentFlagsItsSizeChange) {
    struct Record : DocumentRecord {};
    auto* doc = new Record;
    BlockRef* attached = nullptr;
    // Opens a separate reference for the record, apart from the fixture's own root, which TearDown
    // releases.
    ASSERT_EQ(OpenBlockStep(store, &attached, 0, kStepFirst), 0);
    ASSERT_EQ(doc->AttachStore(attached, false), 0);
    doc->oleServer = 1;
    // Starts from 0, so a 1 found later can come just from ResizePage.
    doc->root->address[kRootSizeChanged] = 0;
    const PageSizeRecord same{0, 8.5, 11, 0, 0};
    ASSERT_EQ(ResizePage(page, undoLog, &same), 0);
    EXPECT_EQ(doc->root->address[kRootSizeChanged], 0) << "no size changed";
    // A width of 9 against the fixed 8.5 is a real change, which must set the flag in the served
    // document's root.
    const PageSizeRecord wider{0, 9, 11, 0, 0};
    ASSERT_EQ(ResizePage(page, undoLog, &wider), 0);
    EXPECT_EQ(doc->root->address[kRootSizeChanged], 1);
    doc->Release();
}

}  // namespace
