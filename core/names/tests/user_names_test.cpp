// User names of a document: the rules for new and renamed names, free
// records, use counts, renumbering and the index kept beside the table.
#include "core/names/user_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/names/tests/names_fixture.h"
#include "platform/kernel/codepage.h"

namespace {

using names_test::g_argument;
using names_test::g_argumentCode;
using names_test::NamesTest;

using UserNamesTest = NamesTest;

WORD RecordCount(DocumentRecord* d) {
    BlockRef* table = nullptr;
    if (OpenUserNameTable(d, &table, false)) return 0;
    WORD n = static_cast<WORD>(CountBlockElements(table));
    ReleaseBlock(&table, nullptr, 0);
    return n;
}

WORD Hint(DocumentRecord* d) {
    BlockRef* table = nullptr;
    if (OpenUserNameTable(d, &table, false)) return 0;
    WORD h;
    std::memcpy(&h, table->address, 2);
    ReleaseBlock(&table, nullptr, 0);
    return h;
}

// Writes a record's text behind the rules' back (as an old file could hold it).
void ForceText(DocumentRecord* d, WORD record, const char* text) {
    BlockRef* table = nullptr;
    ASSERT_EQ(OpenUserNameTable(d, &table, true), 0);
    BlockRef* r = nullptr;
    while (CountBlockElements(table) <= record) {
        ASSERT_EQ(CreateBlock(table, &r, kUserNameRecordType, kNoId, kNoIndex), 0);
        ReleaseBlock(&r, nullptr, 0);
    }
    ASSERT_EQ(OpenBlockByIndex(table, &r, record, 0), 0);
    ASSERT_EQ(SetElementCount(r, std::strlen(text) + 1), 0);
    std::memcpy(r->address + 2, text, std::strlen(text) + 1);
    ReleaseBlock(&r, nullptr, 0);
    ReleaseBlock(&table, nullptr, 0);
}

void DropIndex(BlockRef* docRoot) {
    BlockRef* index = nullptr;
    if (OpenBlockByType(docRoot, &index, kNameIndexType, 0) == 0) {
        DeleteBlock(index);
        ReleaseBlock(&index, nullptr, 0);
    }
}

TEST_F(UserNamesTest, DefiningFindsExistingNamesInAnyCase) {
    NameId a = Define("Cost");
    NameId b = Define("Price");
    EXPECT_EQ(a, MakeNameId(0, 0));
    EXPECT_EQ(b, MakeNameId(0, 1));
    EXPECT_EQ(Define("COST"), a);
    EXPECT_EQ(Define("price"), b);
    EXPECT_EQ(RecordCount(doc()), 2);
    EXPECT_EQ(Text(a), "Cost");
    NameId found = 0x4444;
    EXPECT_EQ(FindUserName(doc(), "cOsT", &found), 0);
    EXPECT_EQ(found, a);
    found = 0x4444;
    EXPECT_EQ(FindUserName(doc(), "Costs", &found), 1);
    EXPECT_EQ(found, 0x4444);  // left as it was
    // The any-table search ends with the user names; built-in names come first.
    EXPECT_EQ(FindAnyName(doc(), "cost", &found), 0);
    EXPECT_EQ(found, a);
    NameId none = 0;
    EXPECT_EQ(DefineUserName(doc(), "", &none, nullptr), 0);
    EXPECT_EQ(none, kNoName);
}

TEST_F(UserNamesTest, NewNameRulesAndTheirErrors) {
    std::string name31(31, 'n'), name32(32, 'n');
    struct Case {
        std::string text;
        ErrorCode result;
    } cases[] = {
        {name31, 0},
        {name32, kErrNameInvalid},
        {"Normal", kErrNameReserved},
        {"thepage", kErrNameReserved},
        {"No Style", kErrNameReserved},
        {"Sheet.5", kErrNameReserved},
        {"master", kErrNameReserved},
        {"Sheets", 0},
        {"Sum", 0},  // a function name is no default name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_argumentCode = 0;
        g_argument.clear();
        NameId id = 0;
        EXPECT_EQ(DefineUserName(doc(), c.text.c_str(), &id, nullptr), c.result);
        if (c.result) {
            EXPECT_EQ(id, kNoName);
            EXPECT_EQ(g_argumentCode, c.result);
            EXPECT_EQ(g_argument, c.text);  // the message shows the name
            EXPECT_EQ(LastReported(), c.result);
        } else {
            EXPECT_TRUE(IsUserNameId(id));
        }
    }
    EXPECT_EQ(RecordCount(doc()), 3);
}

TEST_F(UserNamesTest, RenameRules) {
    NameId a = Define("Alpha");
    NameId b = Define("Beta");
    struct Case {
        NameId id;
        const char* text;
        ErrorCode result;
    } cases[] = {
        {a, "", kErrNameInvalid},
        {a, "0123456789012345678901234567890123", kErrNameInvalid},
        {MakeNameId(3, 0), "Other", kErrNameReserved},
        {a, "Page.2", kErrNameReserved},
        {a, "NORMAL", kErrNameReserved},
        {a, "beta", kErrNameExists},
        {kNoName, "Anything", 0},
        {a, "ALPHA", 0},  // a change of case only
        {b, "Gamma", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_argumentCode = 0;
        EXPECT_EQ(RenameUserName(doc(), c.id, c.text, nullptr), c.result);
        if (c.result) {
            EXPECT_EQ(g_argumentCode, c.result);
        }
    }
    EXPECT_EQ(Text(a), "ALPHA");
    EXPECT_EQ(Text(b), "Gamma");
    NameId found;
    EXPECT_EQ(FindUserName(doc(), "beta", &found), 1);
    EXPECT_EQ(FindUserName(doc(), "gamma", &found), 0);
    EXPECT_EQ(found, b);
    EXPECT_EQ(FindUserName(doc(), "alpha", &found), 0);
    EXPECT_EQ(found, a);
}

TEST_F(UserNamesTest, UseCountsPurgeAndFreeRecordReuse) {
    NameId a = Define("A1");
    NameId b = Define("B1");
    NameId c = Define("C1");
    EXPECT_EQ(Hint(doc()), kNoFreeRecord);
    ASSERT_EQ(SetAllNameUseCounts(doc(), 0), 0);
    AdjustNameUseCount(doc(), b, 2);
    AdjustNameUseCount(doc(), b, -1);
    AdjustNameUseCount(doc(), c, -5);  // never below 0
    EXPECT_EQ(GetNameUseCount(doc(), b), 1);
    EXPECT_EQ(GetNameUseCount(doc(), c), 0);
    ASSERT_EQ(PurgeUnusedUserNames(doc()), 0);
    EXPECT_EQ(Text(a), "");
    EXPECT_EQ(Text(b), "B1");
    EXPECT_EQ(Text(c), "");
    EXPECT_EQ(Hint(doc()), 0);
    NameId found;
    EXPECT_EQ(FindUserName(doc(), "A1", &found), 1);
    // Emptied records are taken again before the table grows.
    EXPECT_EQ(Define("D1"), a);
    EXPECT_EQ(Hint(doc()), 2);
    EXPECT_EQ(Define("E1"), c);
    EXPECT_EQ(Hint(doc()), kNoFreeRecord);
    EXPECT_EQ(Define("F1"), MakeNameId(0, 3));
    EXPECT_EQ(FindUserName(doc(), "e1", &found), 0);
    EXPECT_EQ(found, c);
    EXPECT_EQ(SetAllNameUseCounts(nullptr, 1), 1);
    EXPECT_EQ(PurgeUnusedUserNames(nullptr), 1);
}

TEST_F(UserNamesTest, NumberUserNamesRenamesCollisions) {
    Define("Keep");
    ForceText(doc(), 1, "Sheet.3");
    ForceText(doc(), 2, "Width");
    ForceText(doc(), 3, "Renamed.1");  // takes the first choice of record 1
    DropIndex(docRoot);
    ASSERT_EQ(NumberUserNames(doc(), 0), 0);
    EXPECT_EQ(Text(MakeNameId(0, 1)), "Renamed.5000");
    EXPECT_EQ(Text(MakeNameId(0, 2)), "Width");  // no reserved object name
    ASSERT_EQ(NumberUserNames(doc(), 0x30000), 0);
    EXPECT_EQ(Text(MakeNameId(0, 2)), "Renamed.2");  // a built-in cell name
    EXPECT_EQ(Text(MakeNameId(0, 0)), "Keep");
    NameId found;
    EXPECT_EQ(FindUserName(doc(), "renamed.5000", &found), 0);
    EXPECT_EQ(found, MakeNameId(0, 1));
    EXPECT_EQ(FindUserName(doc(), "Sheet.3", &found), 1);
}

TEST_F(UserNamesTest, IndexIsRebuiltWhenMissingOrOutOfOrderAfterALanguageChange) {
    const char* names[] = {"Delta", "alpha", "Charlie", "bravo", "Echo"};
    for (const char* n : names) Define(n);
    BlockRef* index = nullptr;
    ASSERT_EQ(OpenBlockByType(docRoot, &index, kNameIndexType, 0), 0);
    NameIndexHeader h = ReadNameIndexHeader(index);
    // Built under another language but still in order: kept, language updated.
    h.language = 0x0407;
    WriteNameIndexHeader(index, h);
    ReleaseBlock(&index, nullptr, 0);
    NameId found;
    EXPECT_EQ(FindUserName(doc(), "CHARLIE", &found), 0);
    EXPECT_EQ(found, MakeNameId(0, 2));
    ASSERT_EQ(OpenBlockByType(docRoot, &index, kNameIndexType, 0), 0);
    EXPECT_EQ(ReadNameIndexHeader(index).language, 0x0409);
    // Out of order (as another upper-case mapping would leave it): rebuilt.
    h = ReadNameIndexHeader(index);
    NameIndexNode node;
    ASSERT_TRUE(ReadNameIndexNode(index, h.root, &node));
    std::swap(node.keys[0], node.keys[4]);
    std::memcpy(index->address + sizeof(NameIndexHeader) + h.root * sizeof(NameIndexNode), &node, sizeof node);
    h.language = 0x0407;
    WriteNameIndexHeader(index, h);
    ReleaseBlock(&index, nullptr, 0);
    for (WORD i = 0; i < 5; ++i) {
        EXPECT_EQ(FindUserName(doc(), names[i], &found), 0) << names[i];
        EXPECT_EQ(found, MakeNameId(0, i));
    }
    ASSERT_EQ(OpenBlockByType(docRoot, &index, kNameIndexType, 0), 0);
    EXPECT_EQ(ReadNameIndexHeader(index).language, 0x0409);
    ReleaseBlock(&index, nullptr, 0);
    // A missing index is made again from the records.
    DropIndex(docRoot);
    EXPECT_EQ(FindUserName(doc(), "echo", &found), 0);
    EXPECT_EQ(found, MakeNameId(0, 4));
}

TEST_F(UserNamesTest, DoubleByteNamesCompareTrailBytesExactly) {
    UINT previous = SetActiveCodePageForTesting(932);
    NameId lower = Define("\x82" "ax");
    NameId upper = Define("\x82" "Ax");  // differs only in a trail byte: another name
    EXPECT_NE(lower, upper);
    EXPECT_EQ(Define("\x82" "aX"), lower);  // the single-byte x folds
    char buffer[4];
    NameId wide = Define("ab\x82\xA0");
    EXPECT_EQ(GetNameText(doc(), wide, 0, buffer, 4), kErrTextCut);
    EXPECT_STREQ(buffer, "ab");  // never half a character
    SetActiveCodePageForTesting(previous);
}

TEST_F(UserNamesTest, NoDocumentRootMeansNoUserNames) {
    DocumentRecord empty{nullptr};
    NameId id = 0;
    EXPECT_EQ(FindUserName(&empty, "Cost", &id), 1);
    EXPECT_EQ(DefineUserName(&empty, "Cost", &id, nullptr), kErrNoDocumentRoot);
    BlockRef* table = nullptr;
    EXPECT_EQ(OpenUserNameTable(&empty, &table, true), kErrNoDocumentRoot);
    EXPECT_EQ(FindAnyName(&empty, "PinX", &id), 0);  // built-in names still found
}

}  // namespace
