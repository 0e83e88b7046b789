/*
 * Drives the undo log from packing object references up to whole units that span documents. The
 * fixture installs the shell fakes and one handler that writes down what it is called for, so a
 * roll-back can be compared with an expected list of strings. Tests append entries, roll back to a
 * mark and then check the order, the object used and the size left. Others check who owns a log
 * when units are copied, detached or freed. Logs belong to documents, so they are dropped before
 * the fakes are removed.
 */
#include "shell/actions/undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "shell/tests/shell_fakes.h"

namespace {

// Entries noted as "kind@object:payload", in the order the handler was called.
std::vector<std::string> g_undone;

// Undoes one entry: notes its kind, the object it stands on and its payload byte.
WORD NoteEntry(UndoLog* log, ObjectCursorPair* pair, void* argument) {
    WORD size = 0;
    BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    g_undone.push_back(std::to_string(CurrentUndoEntryKind(log)) + "@" + std::to_string(pair->object) + ":" +
                       std::to_string(size > 4 ? bytes[4] : 0));
    // The argument given to UndoToMark() must reach the handler unchanged; the fixture's
    // `argument` holds 7.
    EXPECT_EQ(*static_cast<int*>(argument), 7);
    return 0;
}

// Returns a code that the test can recognise when UndoToMark() passes it on.
WORD FailEntry(UndoLog*, ObjectCursorPair*, void*) { return 1306; }

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        g_undone.clear();
        // The handlers are set again for each test, so one that installs FailEntry() does not
        // affect the next. Kind 327 is then left without a handler on purpose.
        for (WORD k = kFirstUndoEntryKind; k <= kLastUndoEntryKind; ++k) SetUndoEntryHandler(k, &NoteEntry);
        SetUndoEntryHandler(327, nullptr);
        page = fakes::NewObject(&doc, kObjectKindPage, 5);
        shape = fakes::NewObject(&doc, 72, 0);
    }
    void TearDown() override {
        DropDocumentUndoLogs(&doc);
        DropDocumentUndoLogs(&doc2);
        DropDocumentUndoLogs(&doc3);
        fakes::RemoveShellFakes();
        // RemoveShellFakes() leaves the state in place, so this still sees the cursors opened
        // during the test.
        EXPECT_EQ(fakes::S().openCursors, 0);
    }
    // Writes a five-byte entry. An object of 0 ties it to no object, and it is then undone on the
    // one passed to UndoToMark().
    void Append(UndoLog* log, WORD kind, ObjectHandle object, BYTE payload) {
        ASSERT_EQ(AppendUndoObjectRef(log, kind, object, 5), 0);
        // The new entry is the current one after appending, and byte 4 is its last.
        CurrentUndoEntryBytes(log)[4] = payload;
    }
    FakeDocument doc{1}, doc2{2}, doc3{3};
    ObjectHandle page = 0, shape = 0;
    int argument = 7;
};

// The top two bits of a packed reference choose its form and the lower 14 carry a number: 0x4000 +
// 5 is index 5 of kind 21, 0x8000 + 5 index 5 of kind 30. Other kinds go under 0xC000 with the
// kind itself in place of an index, so 4 packs to 0xC004 and its index comes back as -1.
TEST(ObjectRefs, PackAndUnpack) {
    EXPECT_EQ(EncodeObjectRef(21, 5), 0x4005);
    EXPECT_EQ(EncodeObjectRef(30, 5), 0x8005);
    EXPECT_EQ(EncodeObjectRef(4, 5), 0xC004);
    EXPECT_EQ(EncodeObjectRef(21, 0x4000), 0xFFFF);  // page indexes stay below 0x4000
    struct Case {
        WORD packed;
        WORD kind;
        int index;
    };
    // 0x0004 has neither top bit set and names no kind. 0xFFFF is the value for no reference,
    // although its top bits match the 0xC000 form.
    const Case cases[] = {{0x4005, 21, 5}, {0x8005, 30, 5}, {0xC004, 4, -1}, {0x0004, 0xFFFF, -1}, {0xFFFF, 0xFFFF, -1}};
    for (const Case& c : cases) {
        WORD kind;
        int index;
        DecodeObjectRef(c.packed, &kind, &index);
        EXPECT_EQ(kind, c.kind) << c.packed;
        EXPECT_EQ(index, c.index) << c.packed;
    }
}

TEST_F(UndoTest, MarksCountEntriesAndRollBackUndoesBackwardsAndCuts) {
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    EXPECT_EQ(GetUndoMark(nullptr), -1);
    EXPECT_EQ(GetUndoMark(unit), 0);
    Append(unit, 340, 0, 1);
    Append(unit, 341, 0, 2);
    // A mark is the number of entries at that moment, so rolling back to 2 keeps the first two.
    int mark = GetUndoMark(unit);
    EXPECT_EQ(mark, 2);
    Append(unit, 342, 0, 3);
    Append(unit, 327, 0, 4);  // a kind without a handler is passed over
    Append(unit, 343, page, 5);
    EXPECT_EQ(GetUndoLogSize(unit), 5u);

    ASSERT_EQ(UndoToMark(unit, mark, shape, &argument), 0);
    std::string s = std::to_string(shape), p = std::to_string(page);
    // The page entry runs on the page opened from its packed reference, the others on the shape.
    EXPECT_EQ(g_undone, (std::vector<std::string>{"343@" + p + ":5", "342@" + s + ":3"}));
    // All three later entries are cut, including the one of kind 327 that no handler saw.
    EXPECT_EQ(GetUndoLogSize(unit), 2u);

    g_undone.clear();
    ASSERT_EQ(UndoToMark(unit, 0, shape, &argument), 0);  // a mark of an empty log undoes everything
    EXPECT_EQ(g_undone, (std::vector<std::string>{"341@" + s + ":2", "340@" + s + ":1"}));
    EXPECT_EQ(GetUndoLogSize(unit), 0u);
    EXPECT_EQ(GetUndoMark(unit), 0);

    // A handler's failure ends the roll-back and cuts nothing.
    Append(unit, 340, 0, 1);
    SetUndoEntryHandler(340, &FailEntry);
    EXPECT_EQ(UndoToMark(unit, 0, shape, &argument), 1306);
    EXPECT_EQ(GetUndoLogSize(unit), 1u);
    EXPECT_EQ(UndoToMark(unit, 0, 0, &argument), kErrNoObjectContext);
    // FreeUndoUnit() deletes only a unit marked in this way; otherwise it would live on after the
    // test.
    MarkUndoUnitUsed(unit);
    FreeUndoUnit(&unit);
    EXPECT_EQ(unit, nullptr);
}

TEST_F(UndoTest, EntriesOfADeletedObjectAreSkippedAndTheRollBackGoesOn) {
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ObjectHandle master = fakes::NewObject(&doc, kObjectKindMaster, 2);
    Append(unit, 340, 0, 1);
    Append(unit, 341, master, 2);
    Append(unit, 342, page, 3);
    Append(unit, 343, master, 4);
    // Flagged only after the appends, so the entries were made while the master was still live and
    // fail to open it during the roll-back.
    fakes::S().objects[master].deleted = true;
    ASSERT_EQ(UndoToMark(unit, 0, shape, &argument), 0);
    std::string s = std::to_string(shape), p = std::to_string(page);
    EXPECT_EQ(g_undone, (std::vector<std::string>{"342@" + p + ":3", "340@" + s + ":1"}));
    EXPECT_EQ(GetUndoLogSize(unit), 0u);
    MarkUndoUnitUsed(unit);
    FreeUndoUnit(&unit);
}

TEST_F(UndoTest, AUnitCoversAtMostTwoDocuments) {
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    UndoLog* a = nullptr;
    UndoLog* again = nullptr;
    UndoLog* b = nullptr;
    // Starts as a non-null dummy, so the null below proves that the failed call cleared it.
    UndoLog* c = reinterpret_cast<UndoLog*>(1);
    ASSERT_EQ(GetUndoLog(unit, shape, &a), 0);
    ASSERT_EQ(GetUndoLog(unit, page, &again), 0);  // the same document: the same log
    EXPECT_EQ(a, again);
    ASSERT_EQ(GetUndoLog(unit, fakes::NewObject(&doc2, 72, 1), &b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetUndoLog(unit, fakes::NewObject(&doc3, 72, 1), &c), kErrNoElement);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(unit->slots[0].document, &doc);
    EXPECT_EQ(unit->slots[1].document, &doc2);
    // The fakes hand out handles from 0x1000 upwards and never got this far, so no object stands
    // behind it.
    EXPECT_EQ(GetUndoLog(unit, 0x4321, &c), kErrNoUndoDocument);  // an object without a document

    // The page is enough to name the log, since it shares its document with the shape. Slot 0 is
    // emptied and slot 1 does not move up.
    EXPECT_EQ(DetachUndoLog(unit, page), 0);
    EXPECT_EQ(unit->slots[0].document, nullptr);
    EXPECT_EQ(CountDocumentUndoLogs(&doc), 0u);
    MarkUndoUnitUsed(unit);
    FreeUndoUnit(&unit);
    EXPECT_EQ(CountDocumentUndoLogs(&doc2), 0u);  // deleted with the unit
}

TEST_F(UndoTest, ABorrowingUnitNeverDeletesTheLogsOfItsSource) {
    UndoUnit* source = nullptr;
    ASSERT_EQ(CreateUndoUnit(&source), 0);
    UndoUnit* copy = nullptr;
    // The copy records the index of the log but not its pointer, which is looked up by
    // GetUndoLog() when needed.
    ASSERT_EQ(CopyUndoUnit(&copy, source, shape), 0);
    EXPECT_EQ(CountDocumentUndoLogs(&doc), 1u);  // the source was given its log first
    EXPECT_EQ(copy->borrowed, 1u);
    EXPECT_EQ(copy->slots[0].logIndex, source->slots[0].logIndex);
    EXPECT_EQ(copy->slots[0].log, nullptr);
    UndoLog* log = nullptr;
    ASSERT_EQ(GetUndoLog(copy, shape, &log), 0);
    ASSERT_EQ(GetUndoLog(source, shape, &source->slots[0].log), 0);
    EXPECT_EQ(log, source->slots[0].log);
    MarkUndoUnitUsed(copy);
    FreeUndoUnit(&copy);
    EXPECT_EQ(CountDocumentUndoLogs(&doc), 1u);

    // Without the delete flag the unit and its logs stay for their action record.
    UndoUnit* kept = source;
    FreeUndoUnit(&source);
    EXPECT_EQ(CountDocumentUndoLogs(&doc), 1u);
    EXPECT_TRUE(IsUndoUnit(kept));
    DeleteUndoUnit(kept);
    EXPECT_EQ(CountDocumentUndoLogs(&doc), 0u);
}

TEST_F(UndoTest, AppendChecksKindAndSizeAndSeeksByMode) {
    // A log on its own, outside any unit, which is why the unit checks at the end must refuse it.
    UndoLog log;
    EXPECT_EQ(AppendUndoEntry(&log, 323), kErrBadArgument);
    EXPECT_EQ(AppendUndoEntry(&log, 366), kErrBadArgument);
    EXPECT_EQ(AppendUndoEntry(&log, 340, 1001), kErrBadArgument);
    EXPECT_EQ(AppendUndoEntry(&log, 340, 3), kErrBadArgument);
    ASSERT_EQ(AppendUndoEntry(&log, 340, 1000), 0);
    ASSERT_EQ(AppendUndoEntry(&log, 341), 0);
    ASSERT_EQ(AppendUndoEntry(&log, 342), 0);
    EXPECT_EQ(GetUndoLogTop(&log), 2);
    // Mode 4 goes to the first entry, 5 one forward and 6 one back. The step back from the first
    // fails and leaves the position alone, so the next step forward reaches 341. Mode 1 takes an
    // index, and 3 lies past the last of three entries.
    EXPECT_EQ(SeekUndoEntry(&log, 0, 4), 0);
    EXPECT_EQ(CurrentUndoEntryKind(&log), 340);
    EXPECT_EQ(SeekUndoEntry(&log, 0, 6), kErrNoElement);
    EXPECT_EQ(SeekUndoEntry(&log, 0, 5), 0);
    EXPECT_EQ(CurrentUndoEntryKind(&log), 341);
    EXPECT_EQ(SeekUndoEntry(&log, 3, 1), kErrNoElement);
    // Drops from the end: two of three go, leaving entry 0 as the top.
    EXPECT_EQ(DropUndoEntries(&log, 2), 0);
    EXPECT_EQ(GetUndoLogSize(&log), 1u);
    EXPECT_EQ(GetUndoLogTop(&log), 0);
    EXPECT_EQ(ClearUndoLog(&log), 0);
    EXPECT_EQ(GetUndoMark(&log), 0);
    EXPECT_FALSE(IsUndoUnit(&log));
    EXPECT_EQ(MarkUndoUnitUsed(reinterpret_cast<UndoUnit*>(&log)), kErrNotUndoUnit);
}

}  // namespace
