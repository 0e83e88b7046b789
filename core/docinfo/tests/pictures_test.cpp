/*
 * Checks icon images, metafile pictures and the document information stream against a fake
 * graphics interface, so no real device is needed. The code under test calls the registered
 * function table, whose entries record masks, sizes and rectangles in the global g, and the tests
 * then read g. The fixture resets g and registers the table before a test and unregisters it
 * afterwards. Icon images are built in memory, except the damaged ones, which are read from data
 * files.
 */
#include "core/docinfo/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

using Bytes = std::vector<BYTE>;

// A fake of the graphics device interface: metafiles are their bits.
struct FakeGdi {
    std::map<HMETAFILE, Bytes> metafiles;
    // Handles start at 1 because 0 stands for failure.
    HMETAFILE next = 1;
    Bytes lastMask;
    int lastSize = 0;
    int icons = 0;
    RECT lastRect{};
};
FakeGdi g;

// Entries are matched to the table's members by position, so their order matters.
const PictureGdiServices kFake = {
    [](UINT size, const BYTE* bits) -> HMETAFILE {
        g.metafiles[g.next] = Bytes(bits, bits + size);
        return g.next++;
    },
    [](HMETAFILE mf, UINT size, void* bits) -> UINT {
        auto it = g.metafiles.find(mf);
        if (it == g.metafiles.end()) return 0;
        // Size 0 asks for the length needed, as with GetMetaFileBitsEx; a buffer that is too small
        // gets 0 and no bytes.
        if (size == 0) return static_cast<UINT>(it->second.size());
        if (size < it->second.size()) return 0;
        std::memcpy(bits, it->second.data(), it->second.size());
        return static_cast<UINT>(it->second.size());
    },
    [](HMETAFILE mf) -> BOOL { return g.metafiles.erase(mf) ? TRUE : FALSE; },
    [](HDC, const RECT* r, const MetafilePictRecord*, HBRUSH) { g.lastRect = *r; },
    [](const BYTE* header, const BYTE*, const BYTE* mask, int size) -> HICON {
        g.lastSize = size;
        // Mask rows are expected in whole 16-bit words: size 16 gives 2 bytes a row and 32 in all,
        // size 32 gives 4 and 128.
        g.lastMask.assign(mask, mask + (size + 15) / 16 * 2 * size);
        // An icon file stores twice the height, for colour and mask together, so a 32-pixel image
        // holds 64 and must arrive here halved. Comparing the low byte is enough for the sizes
        // used.
        EXPECT_EQ(header[8], size);  // the header's height is the icon's
        return static_cast<HICON>(++g.icons);
    },
};

class Pictures : public testing::Test {
protected:
    void SetUp() override {
        g = FakeGdi{};
        RegisterPictureGdiServices(&kFake);
    }
    void TearDown() override { RegisterPictureGdiServices(nullptr); }
};

// A file that cannot be opened gives an empty vector, so callers must check for that.
Bytes ReadFixture(const char* name) {
    std::ifstream f(std::string(PLEXA_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

TEST_F(Pictures, IconOfTheAskedSizeOnly) {
    Bytes only32 = MakeIconImage({32});
    CIconImage image;
    ASSERT_TRUE(image.LoadIconImageFromMemory(only32.data(), static_cast<DWORD>(only32.size())));
    // Sizes 16 and 24 are absent and must give 0 rather than a scaled icon; size 0 accepts what
    // the image has.
    EXPECT_EQ(image.MakeIconFromImage(16), 0u);
    EXPECT_EQ(image.MakeIconFromImage(24), 0u);
    EXPECT_NE(image.MakeIconFromImage(32), 0u);
    EXPECT_EQ(g.lastSize, 32);
    EXPECT_NE(image.MakeIconFromImage(0), 0u);
}

TEST_F(Pictures, SixteenPixelMaskIsTurnedTopDownAndPacked) {
    // The 32-pixel image comes first, so taking the first entry would fail the request for 16.
    Bytes both = MakeIconImage({32, 16});
    CIconImage image;
    image.LoadIconImageFromMemory(both.data(), static_cast<DWORD>(both.size()));
    ASSERT_NE(image.MakeIconFromImage(16), 0u);
    ASSERT_EQ(g.lastSize, 16);
    // Rows of 2 bytes, top row first: row r holds r + 1 and then r + 17.
    ASSERT_EQ(g.lastMask.size(), 32u);
    // The file pads mask rows to 4 bytes and stores the bottom row first. For the top row it holds
    // 1, 17, 33, 49, of which 1 and 17 remain.
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(g.lastMask[2 * r], r + 1);
        EXPECT_EQ(g.lastMask[2 * r + 1], r + 17);
    }
    ASSERT_NE(image.MakeIconFromImage(32), 0u);
    ASSERT_EQ(g.lastMask.size(), 32u * 4u);
    // Last byte of the bottom row: row 31, byte 3, holds 31 + 1 + 16 * 3 = 80. Rows of 32 pixels
    // have no padding to drop.
    EXPECT_EQ(g.lastMask[4 * 31 + 3], 32 + 48);
}

TEST_F(Pictures, DamagedIconImagesGiveNull) {
    for (const char* name : {"icon_count.ico", "icon_offset.ico", "icon_bitmap_size.ico", "icon_header_size.ico"}) {
        SCOPED_TRACE(name);
        Bytes bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty());
        CIconImage image;
        // Loading accepts the damaged bytes; the damage has to be caught when an icon is made.
        ASSERT_TRUE(image.LoadIconImageFromMemory(bytes.data(), static_cast<DWORD>(bytes.size())));
        EXPECT_EQ(image.MakeIconFromImage(0), 0u);
        EXPECT_EQ(image.MakeIconFromImage(16), 0u);
    }
    // The fake was not reached, so the images were refused before icon creation.
    EXPECT_EQ(g.icons, 0);
}

TEST_F(Pictures, MetafileValueRoundTrip) {
    const BYTE bits[] = {1, 0, 9, 0, 0, 3, 0x11, 0x22, 0x33};
    // The second field, 28, counts what follows it: 16 bytes up to the bits, then 9 bits bytes and
    // 3 of padding. The whole value is 36 bytes.
    Bytes value = {71, 0, 0, 0, 28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 8, 0, 0x10, 0x27, 0xE8, 0x03, 0, 0};
    value.insert(value.end(), bits, bits + sizeof bits);
    value.insert(value.end(), 3, 0);  // padding to 4
    CMetafilePicture picture;
    ASSERT_TRUE(picture.LoadFromValue(value.data()));
    EXPECT_EQ(picture.MappingMode(), 8);
    EXPECT_EQ(picture.XExtent(), 10000);
    EXPECT_EQ(picture.YExtent(), 1000);
    // The padding became part of the bits: 12 bytes, length 12 + 16.
    const BYTE* out = picture.Serialize();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(0, std::memcmp(out, value.data(), value.size()));

    HGLOBAL copy = picture.CopyOut();
    ASSERT_NE(copy, 0u);
    auto* record = static_cast<MetafilePictRecord*>(GlobalLock(copy));
    EXPECT_EQ(record->mm, 8);
    // The copy needs a metafile of its own, hence two in the fake, so that freeing one picture
    // leaves the other usable.
    EXPECT_NE(record->hMF, picture.Metafile());
    EXPECT_EQ(g.metafiles.size(), 2u);
    GlobalUnlock(copy);
    CMetafilePicture other;
    ASSERT_TRUE(other.TakePicture(copy));

    RECT r{0, 0, 200, 200};
    picture.DrawMetafilePicture(1, &r, true, 0);
    // The extents are 10000 by 1000, so a width of 200 allows a height of 20, centred from (200 -
    // 20) / 2 = 90 to 110.
    EXPECT_EQ(g.lastRect.top, 90);
    EXPECT_EQ(g.lastRect.bottom, 110);
    EXPECT_EQ(g.lastRect.left, 0);

    value[8] = 0;  // not a Windows clipboard tag
    CMetafilePicture bad;
    EXPECT_FALSE(bad.LoadFromValue(value.data()));
}

TEST_F(Pictures, DocInfoStreamKeepsTheIconOnAStorage) {
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage), S_OK);
    Bytes icons = MakeIconImage({16});
    Bytes blob = {65, 0, 0, 0};
    DWORD n = static_cast<DWORD>(icons.size());
    blob.insert(blob.end(), reinterpret_cast<BYTE*>(&n), reinterpret_cast<BYTE*>(&n) + 4);
    blob.insert(blob.end(), icons.begin(), icons.end());
    {
        // The inner block destroys the writer before another object opens the same storage, so the
        // icon below must come from the saved stream.
        CDocInfoStream info(storage, true);
        ASSERT_TRUE(info.HasSet());
        ASSERT_EQ(info.SetDocInfoValue(kDocInfoIcon, blob.data()), S_OK);
        ASSERT_EQ(info.SaveDocInfoStream(), S_OK);
    }
    CDocInfoStream again(storage, false);
    ASSERT_TRUE(again.HasSet());
    EXPECT_NE(again.GetDocInfoIcon(16), 0u);
    // The image holds size 16 alone, and no picture value was set, so both lookups come back
    // empty.
    EXPECT_EQ(again.GetDocInfoIcon(32), 0u);
    EXPECT_EQ(again.GetDocInfoValue(kDocInfoPicture), nullptr);

    IStorage* target = nullptr;
    StgCreateDocfile(nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &target);
    EXPECT_EQ(CopyDocInfoStream(&again, target), S_OK);
    CDocInfoStream copied(target, false);
    EXPECT_NE(copied.GetDocInfoIcon(16), 0u);
    target->Release();
    storage->Release();

    // Without a storage the object still has a set, but saving has nowhere to go.
    CDocInfoStream none(nullptr, false);
    EXPECT_TRUE(none.HasSet());
    EXPECT_EQ(none.SaveDocInfoStream(), E_UNEXPECTED);
}

}  // namespace
