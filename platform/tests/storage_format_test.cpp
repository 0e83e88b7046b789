// The format, user type and convert flag a storage keeps beside its object.
#include "platform/com/storage_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/format_etc.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/user/messages/message_queue.h"

namespace {

// Fixture that gives each test a new, empty compound file kept in global memory, so nothing
// touches the disk.
class StorageFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ILockBytes* bytes = nullptr;
        ASSERT_EQ(CreateILockBytesOnHGlobal(0, TRUE, &bytes), S_OK);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               &storage),
                  S_OK);
        // The storage holds its own reference to the byte array, so the block, created with TRUE
        // for delete on release, lives until TearDown drops the storage.
        bytes->Release();
    }
    void TearDown() override { storage->Release(); }
    // Plants raw bytes under a stream name, replacing what was there, so a test can hand the
    // readers contents that the writers would not produce.
    void Overwrite(LPCOLESTR name, const std::vector<BYTE>& bytes) {
        IStream* s = nullptr;
        ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
        ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
        s->Release();
    }
    IStorage* storage = nullptr;
};

TEST_F(StorageFormatTest, FormatAndUserTypeReadBackByName) {
    WORD format = 9;
    LPOLESTR type = nullptr;
    // Nothing has been written yet, so there is no stream to read the format from.
    EXPECT_EQ(ReadFmtUserTypeStg(storage, &format, &type), STG_E_FILENOTFOUND);

    const WORD shapes = static_cast<WORD>(RegisterClipboardFormatA("PLEXA 4.0 Shapes"));
    char name[8];
    // The buffer of eight holds seven characters and the terminator, so the name stops after
    // "PLEXA 4".
    EXPECT_EQ(GetClipboardFormatNameA(shapes, name, sizeof name), 7);  // cut to the buffer
    EXPECT_STREQ(name, "PLEXA 4");
    EXPECT_EQ(GetClipboardFormatNameA(0xFFF0, name, sizeof name), 0);

    // Covers a registered format, a predefined one, and none at all with a null user type; each
    // round overwrites the record of the one before.
    for (const auto& [f, userType] : {std::pair<WORD, LPCOLESTR>{shapes, u"PLEXA 4 Drawing"},
                                      {CF_METAFILEPICT, u"Picture"}, {0, nullptr}}) {
        ASSERT_EQ(WriteFmtUserTypeStg(storage, f, userType), S_OK);
        ASSERT_EQ(ReadFmtUserTypeStg(storage, &format, &type), S_OK);
        EXPECT_EQ(format, f);
        // A string cannot be built from a null pointer, so null stands for empty on both sides and
        // the two compare equal.
        EXPECT_EQ(std::u16string(type ? type : u""), std::u16string(userType ? userType : u""));
        CoTaskMemFree(type);
    }
}

TEST_F(StorageFormatTest, DamagedContentsHandOutNothing) {
    auto dword = [](std::vector<BYTE>& v, DWORD d) {
        v.insert(v.end(), reinterpret_cast<BYTE*>(&d), reinterpret_cast<BYTE*>(&d) + 4);
    };
    // In each case the first DWORD is the layout and the second the user type's length; bad[0]
    // claims 50 but ends right after that length.
    std::vector<std::vector<BYTE>> bad(5);
    dword(bad[0], 1);
    dword(bad[0], 50);  // a user type longer than the stream
    dword(bad[1], 1);
    dword(bad[1], 0);
    dword(bad[1], 0xFFFFFFFEu);
    dword(bad[1], 0x7FFFFFFF);  // a format name beyond the cap
    dword(bad[2], 2);  // another layout
    dword(bad[3], 1);
    dword(bad[3], 0);  // the format missing
    dword(bad[4], 1);
    // One past the cap, with no characters behind it.
    dword(bad[4], kStgMaxUserTypeChars + 1);
    for (const auto& bytes : bad) {
        Overwrite(u"\1CompObj", bytes);
        WORD format = 9;
        // Starting from 9 and a pointer that is not null shows that a failed read clears both
        // outputs.
        LPOLESTR type = reinterpret_cast<LPOLESTR>(1);
        EXPECT_EQ(ReadFmtUserTypeStg(storage, &format, &type), STG_E_DOCFILECORRUPT);
        EXPECT_EQ(format, 0);
        EXPECT_EQ(type, nullptr);
    }
}

TEST_F(StorageFormatTest, ConvertFlagSetAndCleared) {
    EXPECT_EQ(GetConvertStg(storage), S_FALSE);
    ASSERT_EQ(SetConvertStg(storage, TRUE), S_OK);
    EXPECT_EQ(GetConvertStg(storage), S_OK);
    ASSERT_EQ(SetConvertStg(storage, FALSE), S_OK);
    EXPECT_EQ(GetConvertStg(storage), S_FALSE);
    // A stream of only two bytes reads as a clear flag, not as an error.
    Overwrite(u"\1Ole", {1, 2});
    EXPECT_EQ(GetConvertStg(storage), S_FALSE);
}

}  // namespace
