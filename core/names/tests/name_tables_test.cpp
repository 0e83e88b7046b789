// The built-in name tables loaded from the executable's resources, the
// case-free comparison and the single-list resources.
#include "core/names/name_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "platform/kernel/codepage.h"

namespace {

class NameTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppControlBlock();
        ASSERT_EQ(LoadNameTables(), 0);
    }
    void TearDown() override {
        FreeNameTables();
        rsvd_appcb.SectionNameMap = nullptr;
        rsvd_appcb.IntlListSep = 0;
        RegisterFunctionRecords(nullptr);
    }
};

// A replacement list in the settings reader's form: keys, "", then values.
char* ReplacementList(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // The settings reader's form: key\0value\0 pairs ended by an empty key.
    std::string bytes;
    for (const auto& p : pairs) bytes += p.first + '\0' + p.second + '\0';
    bytes += '\0';
    char* block = static_cast<char*>(MemAllocCounted(bytes.size(), nullptr));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

struct CodePageScope {
    explicit CodePageScope(UINT page) : previous(SetActiveCodePageForTesting(page)) {}
    ~CodePageScope() { SetActiveCodePageForTesting(previous); }
    UINT previous;
};

TEST_F(NameTablesTest, TablesHoldTheirCounts) {
    EXPECT_EQ(NameTableCount(kDefaultNameTable), 5);
    EXPECT_EQ(NameTableCount(kFunctionNameTable), 131);
    EXPECT_EQ(NameTableCount(kCellNameTable), 119);
    EXPECT_EQ(NameTableCount(kPointNameTable), 4);
    EXPECT_EQ(NameTableCount(0), 0);
    EXPECT_EQ(NameTableCount(5), 0);
}

TEST_F(NameTablesTest, LookupsAcrossTables) {
    struct Case {
        const char* text;
        ErrorCode (*find)(DocumentRecord*, const char*, NameId*);
        ErrorCode result;
        NameId id;
    } cases[] = {
        {"sum", FindFunctionName, 0, MakeNameId(2, 8)},
        {"Sum", FindFunctionName, 0, MakeNameId(2, 8)},
        {"SUM", FindFunctionName, 0, MakeNameId(2, 8)},
        {"_add", FindFunctionName, 0, MakeNameId(2, 1)},
        {"_divv", FindFunctionName, 0, MakeNameId(2, 4)},  // through the local text
        {"DOCMD", FindAnyName, 0, MakeNameId(2, 130)},
        {"pinx", FindCellOrPointName, 0, MakeNameId(3, 0)},
        {"LayerMember", FindAnyName, 0, MakeNameId(3, 118)},
        {"LockSelect", FindCellOrPointName, 0, MakeNameId(3, 70)},
        {"PinLocPt", FindCellOrPointName, 0, MakeNameId(4, 1)},
        {"endpt", FindAnyName, 0, MakeNameId(4, 3)},
        {"normal", FindNameId, 0, MakeNameId(1, 3)},
        {"ThePage", FindAnyName, 0, MakeNameId(1, 4)},
        {"Sum", FindNameId, 1, kNoName},        // not a default name, no document
        {"PinX", FindFunctionName, 1, kNoName},
        {"PinXs", FindCellOrPointName, 1, kNoName},
        {"", FindAnyName, 1, kNoName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NameId id = 0x1234;
        EXPECT_EQ(c.find(nullptr, c.text, &id), c.result);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(NameTablesTest, CaseFreeComparisonOver31Bytes) {
    std::string base(40, 'x');
    std::string late = base, at31 = base;
    late[31] = 'y';   // byte 32 differs: outside the compared bytes
    at31[30] = 'y';   // byte 31 differs
    struct Case {
        UINT codePage;
        std::string a, b;
        int n;
        int equal;
        int order;
    } cases[] = {
        {1252, "PinX", "pInx", 31, 1, 0},
        {1252, "PinX", "PinY", 31, 0, -1},
        {1252, "b", "A", 31, 0, 1},
        {1252, "Pin", "PinX", 31, 0, -1},
        {1252, base, late, 31, 1, 0},
        {1252, base, at31, 31, 0, -1},
        {1252, "abc", "abd", 2, 1, 0},
        {1252, "abc", "xyz", 0, 1, 0},
        {1252, "\xE9t\xE9", "\xC9T\xC9", 31, 1, 0},  // accented letters of 1252 fold
        {1252, "\x82" "a", "\x82" "A", 31, 1, 0},    // no lead bytes in 1252
        {932, "\x82" "a", "\x82" "A", 31, 0, 1},     // a trail byte compares exactly
        {932, "\x82" "a" "b", "\x82" "a" "B", 31, 1, 0},
        {932, "a\x82" "a", "A\x82" "a", 31, 1, 0},
        {932, "\x82\xA0", "\x82\xA1", 31, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b + " cp " + std::to_string(c.codePage));
        CodePageScope scope(c.codePage);
        EXPECT_EQ(CompareTextNoCase(c.a.c_str(), c.b.c_str(), c.n), c.equal);
        EXPECT_EQ(CompareTextOrder(c.a.c_str(), c.b.c_str(), c.n), c.order);
    }
}

TEST_F(NameTablesTest, NameTextsAndRecords) {
    char buffer[32];
    EXPECT_EQ(GetNameText(nullptr, MakeNameId(2, 4), 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "_DIV");
    EXPECT_EQ(GetNameText(nullptr, MakeNameId(2, 4), 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "_DivV");
    EXPECT_EQ(GetNameText(nullptr, MakeNameId(3, 2), 0, buffer, 4), kErrTextCut);
    EXPECT_STREQ(buffer, "Wid");
    EXPECT_EQ(GetNameText(nullptr, MakeNameId(4, 9), 0, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");

    CellNameRecord cell;
    EXPECT_EQ(GetBuiltinNameRecord(MakeNameId(3, 45), &cell, sizeof cell), 0);  // BeginArrow
    EXPECT_EQ(cell.row, 2);
    EXPECT_EQ(cell.section, 1);
    EXPECT_EQ(cell.cell, 5);
    EXPECT_EQ(GetBuiltinNameRecord(MakeNameId(3, 45), &cell, 3), kErrTextCut);
    EXPECT_EQ(GetBuiltinNameRecord(MakeNameId(3, 119), &cell, sizeof cell), 1);
    PointNameRecord point;
    EXPECT_EQ(GetBuiltinNameRecord(MakeNameId(4, 3), &point, sizeof point), 0);  // EndPt
    EXPECT_EQ(point.xRow, 4);
    EXPECT_EQ(point.xCell, 2);
    EXPECT_EQ(point.yCell, 3);
    DefaultNameRecord style;
    EXPECT_EQ(GetBuiltinNameRecord(MakeNameId(1, 4), &style, sizeof style), 0);
    EXPECT_EQ(style.ownerId, 0xFFFF);
    EXPECT_EQ(style.ownerType, 21);

    // Function records come from the formula engine once it registers them.
    BYTE record[kFunctionRecordSize];
    EXPECT_EQ(GetFunctionRecordByName(MakeNameId(2, 8), record), kErrNameNoOwner);
    std::vector<BYTE> table(131 * kFunctionRecordSize);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<BYTE>(i / kFunctionRecordSize);
    RegisterFunctionRecords(table.data());
    EXPECT_EQ(GetFunctionRecordByName(MakeNameId(2, 8), record), 0);
    EXPECT_EQ(record[0], 8);
    EXPECT_EQ(record[21], 8);
    EXPECT_EQ(GetFunctionRecordByName(MakeNameId(0, 8), record), 1);
    EXPECT_EQ(record[0], 0);
}

TEST_F(NameTablesTest, CellNameReplacementRenamesTheUniversalText) {
    rsvd_appcb.CellNameMap = ReplacementList({{"PinX", "PosX"}, {"Width", ""}, {"pinY", "PositionVertical"}});
    ASSERT_EQ(LoadNameTables(), 0);
    EXPECT_EQ(rsvd_appcb.CellNameMap, nullptr);  // the list served its one load
    NameId id = kNoName;
    EXPECT_EQ(FindCellOrPointName(nullptr, "posx", &id), 0);
    EXPECT_EQ(id, MakeNameId(3, 0));
    EXPECT_EQ(FindCellOrPointName(nullptr, "PinX", &id), 0);  // still the local text
    EXPECT_EQ(id, MakeNameId(3, 0));
    char buffer[32];
    GetNameText(nullptr, MakeNameId(3, 0), 0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "PosX");
    GetNameText(nullptr, MakeNameId(3, 1), 0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "PositionVertical");
    GetNameText(nullptr, MakeNameId(3, 2), 0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Width");  // an empty value changes nothing
    GetNameText(nullptr, MakeNameId(3, 3), 0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Height");
}

// Lookups after each (re)load, with names that are all ASCII and with one
// that is not: duplicates resolve to the first text in lookup order, only 31
// bytes count, and a reload without the list brings the old names back.
TEST_F(NameTablesTest, LookupsFollowEachLoadOfTheTable) {
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde_tail";  // cut to 32 bytes by the load
    for (bool ascii : {true, false}) {
        SCOPED_TRACE(ascii ? "ascii names" : "a name outside ascii");
        std::vector<std::pair<std::string, std::string>> pairs = {{"Width", longName}, {"PinY", "Width"}};
        if (!ascii) pairs.push_back({"Height", "Pos\xC9"});
        rsvd_appcb.CellNameMap = ReplacementList(pairs);
        ASSERT_EQ(LoadNameTables(), 0);
        struct Case {
            const char* text;
            ErrorCode result;
            NameId id;
        } cases[] = {
            {"WIDTH", 0, MakeNameId(3, 1)},  // index 1's first text comes before index 2's second text
            {"piny", 0, MakeNameId(3, 1)},   // the second texts keep the old name
            {"abcdefghijklmnopqrstuvwxyzABCDE_other", 0, MakeNameId(3, 2)},
            {"abcdefghijklmnopqrstuvwxyzABCD", 1, kNoName},
            {"PinX", 0, MakeNameId(3, 0)},
            {"BegPt", 0, MakeNameId(4, 2)},
            {"Pin\xD8", 1, kNoName},
            {"Height", 0, MakeNameId(3, 3)},  // the local text
        };
        for (const Case& c : cases) {
            NameId id = 0;
            EXPECT_EQ(FindCellOrPointName(nullptr, c.text, &id), c.result) << c.text;
            EXPECT_EQ(id, c.id) << c.text;
        }
        NameId id = 0;
        EXPECT_EQ(FindCellOrPointName(nullptr, "pos\xE9", &id), ascii ? 1 : 0);
        EXPECT_EQ(id, ascii ? kNoName : MakeNameId(3, 3));
        {
            CodePageScope page(932);  // no case pairs above ASCII there
            EXPECT_EQ(FindCellOrPointName(nullptr, "pos\xE9", &id), 1);
            EXPECT_EQ(FindCellOrPointName(nullptr, ascii ? "pos\xE9" : "pos\xC9", &id), ascii ? 1 : 0);
        }
        ASSERT_EQ(LoadNameTables(), 0);
        EXPECT_EQ(FindCellOrPointName(nullptr, "width", &id), 0);
        EXPECT_EQ(id, MakeNameId(3, 2));
        EXPECT_EQ(FindCellOrPointName(nullptr, "abcdefghijklmnopqrstuvwxyzABCDE", &id), 1);
    }
}

TEST_F(NameTablesTest, LoadFailuresLeaveTheSlotEmpty) {
    EXPECT_EQ(LoadNameTable(kCellNameTable, 900, 901, nullptr), kErrNameTableCount);
    EXPECT_EQ(NameTableCount(kCellNameTable), 0);
    EXPECT_EQ(LoadNameTable(kDefaultNameTable, 30990, 30991, nullptr), kErrNameTableResource);
    EXPECT_EQ(NameTableCount(kDefaultNameTable), 0);
    NameId id;
    EXPECT_EQ(FindCellOrPointName(nullptr, "PinX", &id), 1);
    EXPECT_EQ(FindCellOrPointName(nullptr, "PinPt", &id), 0);  // other tables stay
}

TEST_F(NameTablesTest, SingleListResources) {
    int matched = -1;
    struct Case {
        const char* text;
        WORD index;
        int matched;
    } cases[] = {
        {"Geometry1.X1", 1, 8}, {"Sect", 0, 4}, {"connections.X1", 7, 11},
        {"Char.Size[2]", 3, 4}, {"Xyz", 0xFFFF, 0}, {"", 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindNameInResourceTable(kResSectionNames, c.text, &matched), c.index);
        EXPECT_EQ(matched, c.matched);
    }
    // The section replacements apply at each use; the longest prefix wins.
    rsvd_appcb.SectionNameMap = ReplacementList({{"User", "UserDefined"}});
    EXPECT_EQ(FindNameInResourceTable(kResSectionNames, "UserDefined.Cost", &matched), 12);
    EXPECT_EQ(matched, 11);
    char buffer[16];
    EXPECT_EQ(GetResourceTableName(kResSectionNames, 12, buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "UserDefined");
    EXPECT_EQ(GetResourceTableName(kResSectionNames, 26, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "User");  // the local half is untouched
    MemFreeCounted(rsvd_appcb.SectionNameMap);
    rsvd_appcb.SectionNameMap = nullptr;

    EXPECT_EQ(GetResourceTableName(kResSectionNames, 15, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Geom");
    EXPECT_EQ(GetResourceTableName(kResSectionNames, 28, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetResourceTableName(999, 0, buffer, sizeof buffer), 0);
}

TEST_F(NameTablesTest, ReservedObjectNamesAndTrailingDigits) {
    struct Reserved {
        const char* text;
        int reserved;
    } reserved[] = {
        {"Sheet.5", 1}, {"sheet7", 1}, {"Master", 1}, {"Sheets", 0},   {"Bkgnd Page.3", 1},
        {"Page.", 1},   {"Pages", 0},  {"MyPage", 0}, {"", 0},         {"style12", 1},
    };
    for (const Reserved& c : reserved) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsReservedObjectName(c.text), c.reserved);
    }
    EXPECT_EQ(IsReservedObjectName(nullptr), 0);
    struct Digits {
        const char* text;
        int length;
    } digits[] = {{"Sheet.12", 5}, {"Sheet.", 5}, {"Row_3", 5}, {"Name", 4}, {"123", 3}, {"", 0}, {".7", 0}};
    for (const Digits& c : digits) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindTrailingDigits(c.text), c.length);
    }
}

TEST_F(NameTablesTest, FunctionAndCellNameWalks) {
    rsvd_appcb.IntlListSep = ';';
    HGLOBAL help = 0;
    ASSERT_EQ(LoadFunctionArgHelp(&help), 0);
    ASSERT_NE(help, 0u);
    char buffer[64];
    int index = -1;
    NextFunctionName(help, &index, buffer, sizeof buffer);
    EXPECT_EQ(index, 8);
    EXPECT_STREQ(buffer, "SUM(number1; number2; ...)");
    NextFunctionName(help, &index, buffer, 6);  // no room for the help
    EXPECT_EQ(index, 9);
    EXPECT_STREQ(buffer, "MAX");
    int walked = 2;
    while (true) {
        NextFunctionName(help, &index, buffer, sizeof buffer);
        if (index < 0) break;
        ++walked;
        EXPECT_NE(buffer[0], '_') << buffer;
    }
    int expected = 0;
    for (WORD i = 0; i < 131; ++i) {
        GetNameText(nullptr, MakeNameId(2, i), 0, buffer, sizeof buffer);
        if (buffer[0] != '_') ++expected;
    }
    EXPECT_EQ(walked, expected);
    ReleaseResource(&help);
    EXPECT_EQ(help, 0u);

    index = -1;
    NextCellName(&index, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "PinX");
    int cells = 1;
    for (NextCellName(&index, buffer, sizeof buffer); index >= 0; NextCellName(&index, buffer, sizeof buffer)) {
        EXPECT_NE(buffer[0], '_');
        ++cells;
    }
    EXPECT_EQ(cells, 119 - 6);  // four lock spares, _TheSpare4 and _UpdateNotes
}

}  // namespace
