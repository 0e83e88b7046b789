// Version-1 storages read within their streams: the image and item name
// handed out whole, or nothing for damaged lengths.
#include "ole/version1_storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/storage.h"
#include "platform/tests/memory_storage.h"
#include "platform/kernel/memory.h"

namespace {

// Takes the length apart from the bytes, so a test can write a prefix that disagrees with what
// follows: Counted(6, "IMAGE") is nine bytes that claim ten.
std::vector<BYTE> Counted(DWORD length, const std::string& bytes) {
    std::vector<BYTE> v(4);
    std::memcpy(v.data(), &length, 4);
    v.insert(v.end(), bytes.begin(), bytes.end());
    return v;
}

class Version1StorageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(storage = NewMemoryStorage(), nullptr); }
    void TearDown() override {
        storage->Release();
        // Reads that fail on purpose report errors, which would otherwise stay in the trace for
        // the next test.
        ClearErrorTrace();
    }
    void Put(LPCOLESTR name, const std::vector<BYTE>& bytes) { PutStream(storage, name, bytes); }
    IStorage* storage = nullptr;
};

TEST_F(Version1StorageTest, ImageAndItemNameReadWhole) {
    Put(kVersion1NativeStream, Counted(5, "IMAGE"));
    Version1Contents c;
    ASSERT_EQ(ReadVersion1Storage(storage, &c), 0);  // without an item stream
    ASSERT_NE(c.image, 0u);
    ASSERT_EQ(GlobalSize(c.image), 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(c.image), "IMAGE", 5), 0);
    GlobalUnlock(c.image);
    GlobalFree(c.image);
    EXPECT_FALSE(c.hasItemName);

    // The 16 bytes are 15 characters and a stored zero; the name compared below must come back
    // without that zero. The earlier image is freed already, since the read overwrites c without
    // freeing what it held.
    Put(kVersion1ItemStream, Counted(16, std::string("+Page 3|Sheet 0\0", 16)));
    ASSERT_EQ(ReadVersion1Storage(storage, &c), 0);
    EXPECT_TRUE(c.hasItemName);
    EXPECT_EQ(c.itemName, u"+Page 3|Sheet 0");
    GlobalFree(c.image);
}

TEST_F(Version1StorageTest, DamagedLengthsHandOutNothing) {
    struct Case {
        const char16_t* stream;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {kVersion1NativeStream, Counted(6, "IMAGE")},                // beyond the stream
        {kVersion1NativeStream, Counted(0xFFFFFFFFu, "IMAGE")},      // beyond everything
        {kVersion1NativeStream, {1, 2}},                             // no whole length
        {kVersion1ItemStream, Counted(kVersion1ItemNameCap + 1, std::string(kVersion1ItemNameCap + 1, 'x'))},
        {kVersion1ItemStream, Counted(9, "Drawing")},
    };
    // Both streams are put back sound first, so each round has one damaged stream and a failure
    // can be traced to it. In the item cases the image has been read by then and must still not be
    // handed out.
    for (const Case& c : cases) {
        Put(kVersion1NativeStream, Counted(5, "IMAGE"));
        Put(kVersion1ItemStream, Counted(4, "Page"));
        Put(c.stream, c.bytes);
        Version1Contents got;
        // A stale name shows that a failed read clears the contents instead of leaving them as
        // they were.
        got.itemName = u"left";
        EXPECT_EQ(ReadVersion1Storage(storage, &got), kErrVersion1Damaged);
        EXPECT_EQ(got.image, 0u);
        EXPECT_TRUE(got.itemName.empty());
    }
    ASSERT_EQ(storage->DestroyElement(kVersion1NativeStream), S_OK);
    Version1Contents got;
    EXPECT_NE(ReadVersion1Storage(storage, &got), 0) << "no image stream";
    EXPECT_EQ(got.image, 0u);
}

}  // namespace
