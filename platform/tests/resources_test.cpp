// Resources compiled from data/test.rc into this test, found as callers find them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/tests/data/test_ids.h"

namespace {

// Goes through find, load, lock and size as a caller does and copies the bytes out. Module 0 is
// this test itself. An absent resource and an empty one both give an empty vector, so a test that
// must tell them apart makes the calls itself. The type comes first here, unlike in FindResourceA.
std::vector<BYTE> Data(LPCSTR type, LPCSTR name) {
    HRSRC r = FindResourceA(0, name, type);
    if (!r) return {};
    HGLOBAL g = LoadResource(0, r);
    const BYTE* p = static_cast<const BYTE*>(LockResource(g));
    DWORD n = SizeofResource(0, r);
    return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>{};
}

// Takes ints so that the tables can mix numbers and characters; each is cut to its low 8 bits.
std::vector<BYTE> Bytes(std::initializer_list<int> v) {
    std::vector<BYTE> out;
    for (int b : v) out.push_back(static_cast<BYTE>(b));
    return out;
}

TEST(Resources, RawDataByTypeAndId) {
    // An id may also be written as text: "#100" finds the same bytes as IDR_NUMBERS, and "#10" as
    // a type is RT_RCDATA. Names match in any case.
    struct Case {
        LPCSTR type;
        LPCSTR name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {RT_RCDATA, MAKEINTRESOURCEA(IDR_NUMBERS),
         Bytes({1, 0, 0xFF, 0xFF, 0xFE, 0xFF, 3, 0, 0, 0, 0x11, 0, 'a', 'b', 0x0A, 0xFF})},
        {RT_RCDATA, "#100", Bytes({1, 0, 0xFF, 0xFF, 0xFE, 0xFF, 3, 0, 0, 0, 0x11, 0, 'a', 'b', 0x0A, 0xFF})},
        {RT_RCDATA, MAKEINTRESOURCEA(102), Bytes({0, 1, 2, 0xFE, 0xFF})},  // from raw.bin
        {RT_RCDATA, "nameddata", Bytes({'n', 'a', 'm', 'e', 'd'})},
        {RT_RCDATA, "NamedData", Bytes({'n', 'a', 'm', 'e', 'd'})},
        {"#10", "NAMEDDATA", Bytes({'n', 'a', 'm', 'e', 'd'})},
        {MAKEINTRESOURCEA(IDT_UNITS), MAKEINTRESOURCEA(IDR_UNITS), Bytes({'i', 'n', 0, 1, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        // An integer id is carried in the pointer itself, so it must not be read as text when the
        // trace is built.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<ULONG_PTR>(c.name)) : c.name);
        EXPECT_EQ(Data(c.type, c.name), c.bytes);
    }
    // An empty resource is still found and has a handle; only its size is 0. FreeResource answers
    // FALSE for success.
    HRSRC empty = FindResourceA(0, MAKEINTRESOURCEA(103), RT_RCDATA);
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(SizeofResource(0, empty), 0u);
    EXPECT_EQ(FreeResource(LoadResource(0, empty)), FALSE);
}

TEST(Resources, BitmapIconAndCursorFromFiles) {
    std::vector<BYTE> bmp = Data(RT_BITMAP, MAKEINTRESOURCEA(IDB_TINY));
    ASSERT_EQ(bmp.size(), 70u - 14u);  // the file without its file header
    EXPECT_EQ(bmp[0], 40);             // the BITMAPINFOHEADER's size

    // A group is a small directory followed by one entry for each image. The parts are copied out
    // with memcpy because the entries need not lie at an address aligned for their fields.
    std::vector<BYTE> group = Data(RT_GROUP_ICON, MAKEINTRESOURCEA(200));
    ASSERT_EQ(group.size(), sizeof(GRPICONDIR) + 2 * sizeof(GRPICONDIRENTRY));
    GRPICONDIR dir;
    std::memcpy(&dir, group.data(), sizeof dir);
    EXPECT_EQ(dir.idType, 1);
    EXPECT_EQ(dir.idCount, 2);
    // Each image is a 40-byte header, 8 bytes for two colours, then the picture and its mask at
    // one bit a pixel. Rows are padded to 4 bytes, so 16 rows take 64 bytes and 32 rows take 128.
    struct Img {
        BYTE size;
        DWORD bytes;
    } imgs[] = {{16, 40 + 8 + 64 + 64}, {32, 40 + 8 + 128 + 128}};
    for (int i = 0; i < 2; ++i) {
        GRPICONDIRENTRY e;
        std::memcpy(&e, group.data() + sizeof dir + i * sizeof e, sizeof e);
        EXPECT_EQ(e.bWidth, imgs[i].size);
        EXPECT_EQ(e.bHeight, imgs[i].size);
        EXPECT_EQ(e.bColorCount, 2);
        EXPECT_EQ(e.wPlanes, 1);    // the file left them 0: taken from the image
        EXPECT_EQ(e.wBitCount, 1);
        EXPECT_EQ(e.dwBytesInRes, imgs[i].bytes);
        // The entry's nId leads to the image, which is a resource of its own, and both must agree
        // on the size.
        std::vector<BYTE> image = Data(RT_ICON, MAKEINTRESOURCEA(e.nId));
        EXPECT_EQ(image.size(), e.dwBytesInRes);
    }

    std::vector<BYTE> cgroup = Data(RT_GROUP_CURSOR, MAKEINTRESOURCEA(201));
    ASSERT_EQ(cgroup.size(), sizeof(GRPICONDIR) + sizeof(GRPCURSORDIRENTRY));
    std::memcpy(&dir, cgroup.data(), sizeof dir);
    EXPECT_EQ(dir.idType, 2);
    GRPCURSORDIRENTRY ce;
    std::memcpy(&ce, cgroup.data() + sizeof dir, sizeof ce);
    EXPECT_EQ(ce.wWidth, 32);
    // Twice the 32 rows, because the height covers the picture and the mask below it.
    EXPECT_EQ(ce.wHeight, 64);
    // The image takes 40 + 8 + 128 + 128 = 304 bytes, and the hot spot, two 16-bit numbers, stands
    // in front of it.
    EXPECT_EQ(ce.dwBytesInRes, 304u + 4u);
    std::vector<BYTE> cur = Data(RT_CURSOR, MAKEINTRESOURCEA(ce.nId));
    ASSERT_EQ(cur.size(), ce.dwBytesInRes);
    EXPECT_EQ(cur[0], 5);  // hot spot x, then y
    EXPECT_EQ(cur[2], 7);
    // The bitmap header follows the 4 bytes of the hot spot.
    EXPECT_EQ(cur[4], 40);
}

TEST(Resources, AbsentResourcesGiveTheirErrors) {
    // The error names the step at which the search stopped: module, type, name, then language. An
    // existing name under an absent type therefore gives the type's error.
    struct Case {
        HMODULE module;
        LPCSTR type;
        LPCSTR name;
        WORD language;
        DWORD error;
    } cases[] = {
        {0, RT_RCDATA, MAKEINTRESOURCEA(999), LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
        {0, RT_RCDATA, "NOSUCHNAME", LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
        {0, RT_RCDATA, "#99999", LANG_NEUTRAL, ERROR_RESOURCE_NAME_NOT_FOUND},
        {0, MAKEINTRESOURCEA(1019), MAKEINTRESOURCEA(IDR_UNITS), LANG_NEUTRAL, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {0, RT_MENU, MAKEINTRESOURCEA(1), LANG_NEUTRAL, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {0, RT_RCDATA, MAKEINTRESOURCEA(IDR_NUMBERS), MAKELANGID(0x07, 0x01), ERROR_RESOURCE_LANG_NOT_FOUND},
        {0x7FFFFFF0u, RT_RCDATA, MAKEINTRESOURCEA(IDR_NUMBERS), LANG_NEUTRAL, ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared so that an error left by the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(FindResourceExA(c.module, c.type, c.name, c.language), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The languages that take the compiled one.
    for (WORD lang : {LANG_NEUTRAL, MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), kResourceLanguage,
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)})
        EXPECT_NE(FindResourceExA(0, RT_RCDATA, MAKEINTRESOURCEA(IDR_NUMBERS), lang), 0u) << lang;

    // A number that no find returned is answered with zero or null by all three calls.
    EXPECT_EQ(LoadResource(0, 0x12345), 0u);
    EXPECT_EQ(LockResource(0x12345), nullptr);
    EXPECT_EQ(SizeofResource(0, 0x12345), 0u);
}

// A module with no resource table. The registration object is built before the tests run, so the
// module can be found by name.
const PlexaModuleRecord kNoResources = {"noresmod", nullptr, 0};
const PlexaModuleRegistration kNoResourcesReg(&kNoResources);

TEST(Resources, ModuleWithoutResources) {
    // Found in capitals and with ".DLL" added, though it was registered as "noresmod".
    HMODULE m = GetModuleHandleA("NORESMOD.DLL");
    ASSERT_NE(m, 0u);
    SetLastError(0);
    EXPECT_EQ(FindResourceA(m, MAKEINTRESOURCEA(1), RT_RCDATA), 0u);
    // A module with no resources at all has its own error, apart from that of a missing type.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
    char buf[8] = "x";
    // A failed load still empties the buffer, so the old "x" must be gone.
    EXPECT_EQ(LoadStringA(m, 1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

// The result counts the characters copied without the NUL: a buffer of 5 takes "Hell" and gives 4.
// With a size of 0 there is no place even for the NUL, and nothing is written.
TEST(Resources, LoadStringTruncatesAndCounts) {
    // Strings are stored in blocks of 16 ids. 4 lies in the block 0 to 15 and 16 in the block 16
    // to 31, which both exist, while the block 32 to 47 that would hold 33 does not. All of these
    // read as empty text.
    struct Case {
        UINT id;
        int size;
        int result;
        const char* text;  // null: buffer untouched
    } cases[] = {
        {IDS_HELLO, 64, 5, "Hello"},
        {IDS_HELLO, 6, 5, "Hello"},
        {IDS_HELLO, 5, 4, "Hell"},
        {IDS_HELLO, 2, 1, "H"},
        {IDS_HELLO, 1, 0, ""},
        {IDS_HELLO, 0, 0, nullptr},
        {2, 64, 19, "Caf\xE9 \xE9 \x97 \"quoted\" \x80"},
        {3, 64, 9, "tab\there\n"},
        {IDS_SECOND_BLOCK, 64, 12, "second block"},
        {18, 64, 11, "joined text"},
        {40000, 64, 4, "high"},
        {4, 64, 0, ""},      // absent, in a block that exists
        {16, 64, 0, ""},     // absent, first of a block that exists
        {33, 64, 0, ""},     // absent block
        {65535, 64, 0, ""},
        {0x10001, 64, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " size " + std::to_string(c.size));
        char buf[64];
        // Filled with a mark so that an untouched buffer can be told from one set to empty text.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(LoadStringA(0, c.id, buf, c.size), c.result);
        if (c.text)
            EXPECT_STREQ(buf, c.text);
        else
            EXPECT_EQ(buf[0], '#');
    }
    EXPECT_EQ(LoadStringA(0, IDS_HELLO, nullptr, 10), 0);
}

}  // namespace
