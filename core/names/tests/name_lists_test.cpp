// Name lists under blocks, their undo entries, the cell-reference lookups and
// the resolution of sheet names.
#include "core/names/name_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/names/tests/names_fixture.h"

namespace {

using names_test::g_argument;
using names_test::g_argumentCode;
using names_test::NamesTest;

// Tests work on two blocks under the document root: styles, which owns the name lists, and log,
// which receives the undo entries. Passing log to a call records its changes; passing nullptr
// makes them without undo.
class NameListsTest : public NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        ASSERT_EQ(CreateBlock(docRoot, &styles, names_test::kStyleStore, 5, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(docRoot, &log, names_test::kUndoLogType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        // The registration is not tied to a document, so it is withdrawn here, even after a failed
        // test, to keep it from reaching the next one.
        RegisterSheetNameServices(nullptr);
        ReleaseBlock(&log, nullptr, 0);
        ReleaseBlock(&styles, nullptr, 0);
        NamesTest::TearDown();
    }
    // Reads the raw list block: a WORD count, then entries of 4 bytes. An owner without a list
    // gives an empty vector and leaves *type unset.
    std::vector<NameListEntry> Entries(BlockRef* owner, WORD* type = nullptr) {
        NameListRef list;
        std::vector<NameListEntry> out;
        if (OpenNameList(owner, kNoId, &list, 0, false, nullptr)) return out;
        WORD count;
        std::memcpy(&count, list.list->address, 2);
        for (WORD i = 0; i < count; ++i) {
            NameListEntry e;
            // Entry i starts at 2 + 4 * i, so entry 2 is at byte 10. The entries are copied out
            // because the block is closed before they are used.
            std::memcpy(&e, list.list->address + 2 + 4 * i, 4);
            out.push_back(e);
        }
        if (type) *type = list.list->type;
        CloseNameList(&list);
        return out;
    }
    // Gives the operation codes in log order, oldest first. Each code is the WORD that follows the
    // kUndoEntryRefSize bytes at the start of an entry.
    std::vector<WORD> LoggedOperations() {
        std::vector<WORD> ops;
        BlockRef* e = nullptr;
        for (WORD s = OpenBlockStep(log, &e, 0, kStepFirst); s == 0; s = StepBlockRef(e, kStepNext)) {
            WORD op;
            std::memcpy(&op, e->address + kUndoEntryRefSize, 2);
            ops.push_back(op);
        }
        // An empty log never sets e, so there may be nothing to release.
        if (e) ReleaseBlock(&e, nullptr, 0);
        return ops;
    }
    BlockRef* styles = nullptr;
    BlockRef* log = nullptr;
};

TEST_F(NameListsTest, AddingAndRemovingNamesKeepsTheListSortedByValue) {
    NameId cost = Define("Cost");
    NameId price = Define("Price");
    NameId tax = Define("Tax");
    // The values arrive as 9, 2, 5 and must be stored as 2, 5, 9.
    ASSERT_EQ(AddNameToList(styles, cost, 9, log), 0);
    ASSERT_EQ(AddNameToList(styles, price, 2, log), 0);
    ASSERT_EQ(AddNameToList(styles, tax, 5, log), 0);
    std::vector<NameListEntry> e = Entries(styles);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].value, 2);
    EXPECT_EQ(e[1].value, 5);
    EXPECT_EQ(e[2].value, 9);
    EXPECT_EQ(e[2].name, cost);
    EXPECT_EQ(GetNameUseCount(doc(), cost), 1);
    // Three adds log four operations, because the first one also has to create the list block.
    EXPECT_EQ(LoggedOperations(), (std::vector<WORD>{kNameOpCreate, kNameOpAdd, kNameOpAdd, kNameOpAdd}));

    // The same name twice: 1303 with the name, nothing counted or logged.
    EXPECT_EQ(AddNameToList(styles, cost, 11, log), kErrNameInUse);
    EXPECT_EQ(g_argumentCode, kErrNameInUse);
    EXPECT_EQ(g_argument, "Cost");
    EXPECT_EQ(GetNameUseCount(doc(), cost), 1);
    EXPECT_EQ(LoggedOperations().size(), 4u);
    // MakeNameId(1, 3) is 8192 + 3 = 8195, above kLastUserNameId, so it is a built-in name. Adding
    // and removing it are refused with different errors.
    EXPECT_EQ(AddNameToList(styles, MakeNameId(1, 3), 3, log), kErrNameReserved);
    EXPECT_EQ(RemoveNameFromList(styles, MakeNameId(1, 3), 3, log), kErrNameNotRenamable);
    EXPECT_EQ(g_argument, "Normal");
    EXPECT_EQ(AddNameToList(nullptr, cost, 1, log), kErrNameNoOwner);
    // kNoName is accepted and does nothing: the count after the removal below is 3 - 1 = 2.
    EXPECT_EQ(AddNameToList(styles, kNoName, 4, log), 0);

    ASSERT_EQ(RemoveNameFromList(styles, tax, 5, log), 0);
    EXPECT_EQ(Entries(styles).size(), 2u);
    EXPECT_EQ(GetNameUseCount(doc(), tax), 0);
    EXPECT_EQ(CountSectionNames(styles, kNoId), 2);

    // Undo replays the log backwards: the list itself disappears.
    ASSERT_EQ(names_test::FakeUndoToMark(log, 0, styles, 0), 0);
    BlockRef* list = nullptr;
    EXPECT_EQ(OpenBlockByType(styles, &list, kNameListType, 0), 1);
    EXPECT_EQ(GetNameUseCount(doc(), cost), 0);
    EXPECT_EQ(GetNameUseCount(doc(), price), 0);
}

TEST_F(NameListsTest, AnOldListIsSortedAndRetyped) {
    BlockRef* old = nullptr;
    ASSERT_EQ(CreateBlock(styles, &old, kOldNameListType, kNoId, kNoIndex), 0);
    // Deliberately out of order. The ids have no defined names behind them; only the pairing of id
    // and value is checked.
    const NameListEntry entries[] = {{MakeNameId(0, 0), 5}, {MakeNameId(0, 1), 1}, {MakeNameId(0, 2), 3}};
    ASSERT_EQ(WriteElements(old, entries, 0, 3), 0);
    ReleaseBlock(&old, nullptr, 0);
    NameListRef list;
    // Opening is what converts the old list: it sorts the entries by value and changes the block
    // type. The log is passed so that this can be undone too.
    ASSERT_EQ(OpenNameList(styles, kNoId, &list, 0, false, log), 0);
    CloseNameList(&list);
    WORD type = 0;
    std::vector<NameListEntry> e = Entries(styles, &type);
    EXPECT_EQ(type, kNameListType);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].value, 1);
    EXPECT_EQ(e[1].value, 3);
    EXPECT_EQ(e[2].value, 5);
    // Id 0 had value 5 and was first; it must move to the end together with its value.
    EXPECT_EQ(e[2].name, MakeNameId(0, 0));
    EXPECT_EQ(LoggedOperations(), (std::vector<WORD>{kNameOpRetype}));
    ASSERT_EQ(names_test::FakeUndoToMark(log, 0, styles, 0), 0);
    EXPECT_EQ(OpenBlockByType(styles, &old, kOldNameListType, 0), 0);
    ReleaseBlock(&old, nullptr, 0);
}

TEST_F(NameListsTest, ValuesDefaultsAndWalks) {
    NameId a = Define("First");
    NameId b = Define("Second");
    NameId c = Define("Third");
    ASSERT_EQ(AddNameToList(styles, a, 10, nullptr), 0);
    ASSERT_EQ(AddNameToList(styles, b, 20, nullptr), 0);
    ASSERT_EQ(AddNameToList(styles, c, 30, nullptr), 0);

    // Has the layout of DefaultNameRecord: value, ownerId, ownerType.
    WORD record[3];
    EXPECT_EQ(GetNameListValue(styles, b, kNoId, record), 0);
    EXPECT_EQ(record[0], 20);
    EXPECT_EQ(record[1], 0xFFFF);
    // A built-in id is answered from the default name table, so record[2] is the owner type kept
    // there.
    EXPECT_EQ(GetNameListValue(styles, MakeNameId(1, 3), kNoId, record), 0);  // Normal
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[2], 26);
    // Loose is defined in the document but is not in this list, which gives 1 and a value of
    // 0xFFFF.
    EXPECT_EQ(GetNameListValue(styles, Define("Loose"), kNoId, record), 1);
    EXPECT_EQ(record[0], 0xFFFF);
    EXPECT_EQ(GetNameListValue(styles, a, kNoId, nullptr), kErrNameNoOwner);

    EXPECT_EQ(NameIdOfValue(styles, 20, kNoId), b);
    // No entry of the list has the value 3, so the default names are searched next. Value 4 is in
    // neither place.
    EXPECT_EQ(NameIdOfValue(styles, 3, kNoId), MakeNameId(1, 3));  // the default name "Normal"
    EXPECT_EQ(NameIdOfValue(styles, 4, kNoId), kNoName);
    EXPECT_EQ(FindNameIdByValue(styles, 3), kNoName);  // no defaults here
    EXPECT_EQ(ValueOfNameId(styles, c), 30);
    EXPECT_EQ(ValueOfNameId(styles, MakeNameId(0, 9)), 0xFFFF);

    // Mode 1 takes entry n counted from 0, or the last one for kAtEnd; modes 4 and 7 take the
    // first and the last. Modes 5 and 6 step n entries forward or back from id: c is at index 2,
    // so two back is index 0, a, while two back from b at index 1 falls off the list and gives 1.
    struct Case {
        NameId id;
        WORD n;
        WORD mode;
        ErrorCode result;
        NameId outId;
        WORD value;
        WORD index;
    } cases[] = {
        {kNoName, 1, 1, 0, b, 20, 1},     {kNoName, kAtEnd, 1, 0, c, 30, 2}, {kNoName, 3, 1, 1, kNoName, 0xFFFF, 0xFFFF},
        {kNoName, 0, 4, 0, a, 10, 0},     {kNoName, 0, 7, 0, c, 30, 2},      {a, 2, 5, 0, c, 30, 2},
        {c, 1, 5, 1, kNoName, 0xFFFF, 0xFFFF}, {c, 2, 6, 0, a, 10, 0},  {b, 2, 6, 1, kNoName, 0xFFFF, 0xFFFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + "/" + std::to_string(k.n));
        // Left unset on purpose: a walk that fails must still write all three results.
        NameId id;
        WORD value, index;
        EXPECT_EQ(WalkNameList(styles, k.id, k.n, k.mode, &id, &value, &index), k.result);
        EXPECT_EQ(id, k.outId);
        EXPECT_EQ(value, k.value);
        EXPECT_EQ(index, k.index);
    }

    char buffer[32];
    int index = -1;
    std::vector<std::string> names;
    // index is both position and end mark: it starts at -1 and becomes negative again when no name
    // is left.
    for (NextListName(styles, kNoId, &index, buffer, sizeof buffer); index >= 0;
         NextListName(styles, kNoId, &index, buffer, sizeof buffer)) {
        names.push_back(buffer);
    }
    // NextListName gives each name with a '!' after it.
    EXPECT_EQ(names, (std::vector<std::string>{"First!", "Second!", "Third!"}));
    EXPECT_EQ(IsNameInList(styles, "second", kNoId), 1);
    EXPECT_EQ(IsNameInList(styles, "Loose", kNoId), 0);
}

TEST_F(NameListsTest, SheetsOfAGroupKeepTheirNamesUnderTheGroup) {
    // Sheet 13 is a member of sheet 17: its name lies in the list under 17.
    BlockRef* group = nullptr;
    BlockRef* member = nullptr;
    ASSERT_EQ(CreateBlock(styles, &group, store_test::kSheet, 17, kNoIndex), 0);
    ASSERT_EQ(CreateBlock(styles, &member, store_test::kSheet, 13, kNoIndex), 0);
    WORD parent = 17, none = 0xFFFF;
    // The WORD at byte 2 of a sheet holds the id of its group, 0xFFFF when it has none. It must be
    // set before the list is opened, since it decides which block owns the list.
    std::memcpy(member->address + 2, &parent, 2);
    std::memcpy(group->address + 2, &none, 2);
    NameListRef list;
    // No list exists yet, so with true the call must create one, and under sheet 17 although it
    // was asked for 13.
    ASSERT_EQ(OpenNameList(styles, 13, &list, 0, true, nullptr), 0);
    EXPECT_EQ(list.list->parent->id, 17);
    CloseNameList(&list);
    NameId id = Define("Door");
    ASSERT_EQ(AddNameToList(group, id, 13, nullptr), 0);
    EXPECT_EQ(NameIdOfValue(styles, 13, 13), id);
    EXPECT_EQ(NameIdOfValue(styles, 13, 17), kNoName);  // the group's own name lies under the store
    NameId removed = kNoName;
    // Given only the member's block, the call must find the group's list and the entry with value
    // 13 by itself.
    ASSERT_EQ(RemoveNameOfEntry(member, &removed), 0);
    EXPECT_EQ(removed, id);
    EXPECT_EQ(NameIdOfValue(styles, 13, 13), kNoName);
    ReleaseBlock(&member, nullptr, 0);
    ReleaseBlock(&group, nullptr, 0);
}

// A rename keeps the id, so lists that hold it need no change.
TEST_F(NameListsTest, RenameIsUndoneToTheOldText) {
    NameId id = Define("Before");
    ASSERT_EQ(RenameUserName(doc(), id, "After", log), 0);
    EXPECT_EQ(Text(id), "After");
    EXPECT_EQ(LoggedOperations(), (std::vector<WORD>{kNameOpRename}));
    ASSERT_EQ(names_test::FakeUndoToMark(log, 0, docRoot, 0), 0);
    EXPECT_EQ(Text(id), "Before");
    NameId found;
    // The lookup by text has to follow the undo as well, not just the stored text.
    EXPECT_EQ(FindUserName(doc(), "before", &found), 0);
    EXPECT_EQ(FindUserName(doc(), "after", &found), 1);
    NameId fresh = kNoName;
    ASSERT_EQ(DefineUserName(doc(), "Fresh", &fresh, log), 0);
    // Undo consumed the rename entry, so the new definition is alone in the log.
    EXPECT_EQ(LoggedOperations(), (std::vector<WORD>{kNameOpDefine}));
}

TEST_F(NameListsTest, CellReferencesAndNames) {
    BlockRef* sheet = nullptr;
    ASSERT_EQ(CreateBlock(styles, &sheet, store_test::kSheet, 1, kNoIndex), 0);
    // The texts are matched without regard to case. A cell name gives an id of table 3, whose last
    // index is 118 of 119 names; a point name such as BegPt gives an id of table 4.
    struct Case {
        const char* text;
        ErrorCode result;
        NameCellRef ref;
        NameId id;
    } cases[] = {
        {"PinX", 0, {1, 1, 0}, MakeNameId(3, 0)},
        {"beginarrow", 0, {2, 1, 5}, MakeNameId(3, 45)},
        {"LayerMember", 0, {6, 1, 0}, MakeNameId(3, 118)},
        {"BegPt", 0, {4, 1, 0}, MakeNameId(4, 2)},
        {"Nothing", 1, {0xFFFF, 0xFF, 0xFF}, kNoName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Unset on purpose, so the miss case proves that the reference is filled with all ones.
        NameCellRef ref;
        NameId id;
        EXPECT_EQ(FindCellRefByName(sheet, c.text, &ref, &id), c.result);
        EXPECT_EQ(std::memcmp(&ref, &c.ref, sizeof ref), 0);
        EXPECT_EQ(id, c.id);
    }
    NameCellRef arrow{2, 1, 5};
    char buffer[32];
    NameId id;
    EXPECT_EQ(GetCellRefName(sheet, &arrow, 0, buffer, sizeof buffer, &id), 0);
    EXPECT_STREQ(buffer, "BeginArrow");
    NameCellRef unnamed{2, 1, 9};
    EXPECT_EQ(NameIdOfCellRef(sheet, &unnamed), kNoName);
    // A named row of the User section, through the sheet's own list.
    NameId cost = Define("Cost");
    // In a sheet's own list the value of an entry is its row in the User section, so value 4 comes
    // back as row 4.
    ASSERT_EQ(AddNameToList(sheet, cost, 4, nullptr), 0);
    NameCellRef row;
    EXPECT_EQ(GetCellRefOfNameId(sheet, cost, &row), 0);
    EXPECT_EQ(row.row, 4);
    EXPECT_EQ(row.section, kUserSection);
    EXPECT_EQ(NameIdOfCellRef(sheet, &row), cost);
    ReleaseBlock(&sheet, nullptr, 0);
}

// Sheet naming as the sheets subsystem gives it: "Sheet.<id>" defaults.
WORD FakeParseDefault(BlockRef*, const char* text) {
    unsigned id;
    char tail;
    return std::sscanf(text, "Sheet.%u%c", &id, &tail) == 1 ? static_cast<WORD>(id) : 0xFFFF;
}
// Gives the number after the last dot, 4 for "box.4"; without a dot, or with nothing after it,
// 0xFFFF.
WORD FakeSuffix(const char* text) {
    const char* dot = std::strrchr(text, '.');
    return dot && dot[1] ? static_cast<WORD>(std::atoi(dot + 1)) : 0xFFFF;
}
// Names any id "Box.<id>" without looking whether such a sheet exists.
ErrorCode FakeSheetName(BlockRef*, WORD id, WORD, char* buffer, int size, int, int) {
    std::snprintf(buffer, static_cast<size_t>(size), "Box.%u", id);
    return 0;
}
const SheetNameServices kSheetNames = {FakeParseDefault, FakeSuffix, FakeSheetName};

// With the services registered, "Sheet.9" reads as a default name: the result is 1 but the value
// is 9. "box.4" has the suffix 4, and sheet 4 is called "Box.4", so it matches. "Circle.4" has the
// same suffix but another name, giving 0 with value 0xFFFF; a caller must therefore test the value
// as well as the result.
TEST_F(NameListsTest, ResolveName) {
    NameId door = Define("Door");
    ASSERT_EQ(AddNameToList(styles, door, 12, nullptr), 0);
    Define("Unlisted");
    struct Case {
        bool sheetNames;
        const char* text;
        ErrorCode result;
        NameId id;
        WORD value;
    } cases[] = {
        {false, "door", 0, door, 12},
        {false, "Normal", 0, MakeNameId(1, 3), 3},
        {false, "Unlisted", 1, kNoName, 0xFFFF},
        {false, "Sheet.9", 1, kNoName, 0xFFFF},  // nothing to read default names with
        {true, "Sheet.9", 1, kNoName, 9},
        {true, "box.4", 0, kNoName, 4},
        {true, "Circle.4", 0, kNoName, 0xFFFF},
        {true, "Plain", 1, kNoName, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RegisterSheetNameServices(c.sheetNames ? &kSheetNames : nullptr);
        // Start values that no case expects, so an output left unwritten on a miss is noticed.
        NameId id = 0x1234;
        WORD value = 0x4321;
        EXPECT_EQ(ResolveName(styles, c.text, kNoId, &id, &value), c.result);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
