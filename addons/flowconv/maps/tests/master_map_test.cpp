// The master maps: the library's two tables as built from their data file,
// and lookups in a table of the same format handed to the map.
#include "addons/flowconv/maps/master_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

namespace {

// Loaded at the first use and kept for the whole run, since the maps and the raw reads share the
// handle.
HMODULE ConverterModule() {
    static HMODULE module = LoadLibraryA(PLEXA_CONVERTER_LIBRARY);
    return module;
}

// Builds one packed entry as Parse reads it, key low byte first. The zeros are added as single
// characters because appending a C string would drop them. Entry(0, "", "") gives six zero bytes,
// the end of a table.
std::string Entry(DWORD key, const char* stencil, const char* master) {
    std::string e;
    for (int i = 0; i < 4; ++i) e += static_cast<char>((key >> (8 * i)) & 0xFF);
    return e + stencil + '\0' + master + '\0';
}

// The raw resource: its keys in stored order, and whether it ends as a table must.
struct RawTable {
    // Kept in a vector because repeated keys and their order must stay visible; the map under test
    // would merge or lose them.
    std::vector<DWORD> keys;
    bool endsWithZeroKeyAndTwoZeros = false;
};
// Walks the resource without MasterMapTable, so the counts below do not rest on the parser they
// check. A missing resource gives no keys and a false flag, which fails the test.
RawTable ReadRaw(WORD id) {
    RawTable t;
    HRSRC found = FindResourceA(ConverterModule(), MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!found) return t;
    const auto* b = static_cast<const BYTE*>(LockResource(LoadResource(ConverterModule(), found)));
    const size_t size = SizeofResource(ConverterModule(), found);
    size_t at = 0;
    while (at + 4 <= size) {
        DWORD key;
        // The texts before a key have varying lengths, so the key may lie at an unaligned address
        // and is copied out.
        std::memcpy(&key, b + at, 4);
        at += 4;
        if (key == 0) {
            // The zero key must be followed by exactly two more zeros, the empty texts of the last
            // entry, with no byte after them.
            t.endsWithZeroKeyAndTwoZeros = at + 2 == size && b[at] == 0 && b[at + 1] == 0;
            break;
        }
        t.keys.push_back(key);
        at += std::strlen(reinterpret_cast<const char*>(b + at)) + 1;
        at += std::strlen(reinterpret_cast<const char*>(b + at)) + 1;
    }
    return t;
}

TEST(MasterMaps, LibraryTablesHaveTheirCountsOrderAndUniqueKeys) {
    const struct {
        WORD id;
        size_t count;
        bool ascending;
    } tables[] = {{kAbcMasterMapResource, 412, false}, {kCflMasterMapResource, 232, true}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.id);
        const RawTable raw = ReadRaw(t.id);
        EXPECT_EQ(raw.keys.size(), t.count);
        EXPECT_TRUE(raw.endsWithZeroKeyAndTwoZeros);
        // A set drops repeats, so an equal size proves that no key occurs twice.
        EXPECT_EQ(std::set<DWORD>(raw.keys.begin(), raw.keys.end()).size(), t.count);
        if (t.ascending) {
            // The strict comparison also rejects equal neighbours.
            for (size_t i = 1; i < raw.keys.size(); ++i) EXPECT_LT(raw.keys[i - 1], raw.keys[i]);
        }
        MasterMapTable map(ConverterModule(), t.id);
        // The parser must arrive at the same count as the raw walk, so no entry was skipped or
        // merged.
        EXPECT_EQ(map.EntryCount(), t.count);
    }
}

// Trailing spaces, inner quote marks and odd spellings must come back unchanged; trimming or
// correcting names in Parse would fail here. The stencils are expected with the ending that Lookup
// appends.
TEST(MasterMaps, NamesAreKeptByteForByte) {
    const struct {
        WORD id;
        DWORD key;
        const char* stencil;
        const char* master;
    } cases[] = {
        {137, 0xF47ECDBF, "flowcht2.pxs", "or "},
        {137, 0x62F37133, "tqm.pxs", "feedback arow"},
        {137, 0xE16835EB, "tqm.pxs", "trans- portation"},
        {137, 0x1CB6C83E, "clipart.pxs", "5.25\" disk"},
        {137, 0x931F166D, "basic.pxs", "octagon"},
        {136, 0xF83B1BFB, "flowcht2.pxs", "vertical p and "},
        {136, 0x787D15FC, "clipart.pxs", "5.25\" disk"},
        {136, 0xFD11DFE5, "tqm.pxs", "transportation"},
    };
    // One map of each table serves all the cases, so only the first lookup in each one parses.
    MasterMapTable abc(ConverterModule(), 136), cfl(ConverterModule(), 137);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        std::string stencil, master;
        EXPECT_TRUE((c.id == 136 ? abc : cfl).Lookup(c.key, &stencil, &master));
        EXPECT_EQ(stencil, c.stencil);
        EXPECT_EQ(master, c.master);
    }
}

TEST(MasterMaps, TheRectangleSignatureIsNotMapped) {
    const std::vector<WORD> rectangle = {0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    EXPECT_EQ(CflMasterKey(rectangle), 0xB97AD485u);
    MasterMapTable cfl(ConverterModule(), kCflMasterMapResource);
    // Filled beforehand, so the test shows that a miss clears both texts instead of leaving old
    // ones.
    std::string stencil = "x", master = "y";
    EXPECT_FALSE(cfl.Lookup(0xB97AD485u, &stencil, &master));
    EXPECT_EQ(stencil, "");
    EXPECT_EQ(master, "");
}

TEST(MasterMaps, KeysAreTheIsoCrcOfTheirBytes) {
    EXPECT_EQ(MasterMapCrc("123456789", 9), 0xCBF43926u);  // the CRC's check value
    // Words low byte first; the ABC names upper-cased in code page 1252 and joined.
    EXPECT_EQ(CflMasterKey({0x3231, 0x3433}), MasterMapCrc("1234", 4));
    EXPECT_EQ(AbcMasterKey("Box\xe9", "shape"), MasterMapCrc("BOX\xc9SHAPE", 9));
    // No bytes at all give CRC 0.
    EXPECT_EQ(AbcMasterKey("", ""), 0u);
}

// Key 5 occurs twice, and key 7 stands behind the zero key where Parse no longer reads.
TEST(MasterMaps, AHandedTableIsReadToItsZeroKeyAndLaterEqualKeysReplace) {
    const std::string table = Entry(5, "flowchrt", "process") + Entry(9, "basic", "or ") +
                              Entry(5, "network", "hub") + Entry(0, "", "") + Entry(7, "tqm", "issue");
    MasterMapTable map(table);
    std::string stencil, master;
    EXPECT_TRUE(map.Lookup(5, &stencil, &master));
    EXPECT_EQ(stencil + "|" + master, "network.pxs|hub");
    EXPECT_TRUE(map.Lookup(9, &stencil, &master));
    EXPECT_EQ(master, "or ");
    EXPECT_FALSE(map.Lookup(7, &stencil, &master));  // past the end of the table
    // Keys 5 and 9 are left; the second entry of key 5 replaced the first and did not add to the
    // count.
    EXPECT_EQ(map.EntryCount(), 2u);
    // A table cut inside an entry keeps the entries before it.
    MasterMapTable cut(table.substr(0, table.size() / 2));
    // The table has 71 bytes, so the half taken is 35: the 21 bytes of the first entry and the 14
    // of the second. Parse then ends for lack of bytes, without meeting a zero key.
    EXPECT_TRUE(cut.Lookup(9, &stencil, &master));
    // Resource id 0 means no table, so a key that the CorelFLOW table does contain is not found.
    EXPECT_FALSE(MasterMapTable(ConverterModule(), 0).Lookup(0x931F166D, &stencil, &master));
}

}  // namespace
