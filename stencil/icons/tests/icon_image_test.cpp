/*
 * Checks the conversions between the editing, stored and packed forms of an icon and the byte
 * packing beneath them. Icon builds raw records whose header can disagree with the data,
 * ConvertIconImage writes its result into the fixture's target block, and Data and HeaderOf read
 * it back. Several tests pass target as both source and destination, so converting a block in
 * place is covered too.
 */
#include "stencil/icons/icon_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

using Bytes = std::vector<BYTE>;

// The header stores the height before the width, the reverse of the arguments. A dataSize of
// 0xFFFF means the real length; another value lets the header claim more or less than is there.
// The filler values are not zero, so the exact-copy test would notice a field that got lost.
Bytes Icon(WORD form, WORD w, WORD h, const Bytes& data, WORD dataSize = 0xFFFF) {
    IconHeader hd{form, h, w, 0x1234, WORD(dataSize == 0xFFFF ? data.size() : dataSize), {1, 2, 3, 4}};
    Bytes b(sizeof hd);
    std::memcpy(b.data(), &hd, sizeof hd);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

IconHeader HeaderOf(BlockRef* r) {
    IconHeader h;
    std::memcpy(&h, r->address, sizeof h);
    return h;
}

class IconImageTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        target = NewChild(root, 35);
    }
    void TearDown() override {
        Release(target);
        StencilTest::TearDown();
    }
    Bytes Data(BlockRef* r) { return Bytes(r->address + kIconHeaderBytes, r->address + r->size); }
    BlockRef* target = nullptr;
};

// For 32 x 32 pixels the editing form takes one byte each, 1024. The stored form takes a mask of
// one bit each, 128 bytes, and colours of four bits each, 512 bytes, together 640. The packed
// answer, 960, is one and a half times that.
TEST_F(IconImageTest, FormSizesAndStandardColours) {
    EXPECT_EQ(ScaleBySizeMode(kIconEditing, 32, 32), 1024u);
    EXPECT_EQ(ScaleBySizeMode(kIconStored, 32, 32), 640u);
    EXPECT_EQ(ScaleBySizeMode(kIconPacked, 32, 32), 960u);
    EXPECT_EQ(GetStandardColor(9), RGB(255, 0, 0));
    EXPECT_EQ(GetStandardColor(7), RGB(192, 192, 192));
    EXPECT_EQ(GetStandardColor(16), 0u);
    const LOGPALETTE* p = GetStandardPalette();
    EXPECT_EQ(p->palVersion, 0x300);
    EXPECT_EQ(p->palNumEntries, 16);
    PALETTEENTRY last;
    // The entries follow the 4 bytes of version and count and take 4 bytes each, so the last one,
    // number 15, starts at byte 64.
    std::memcpy(&last, reinterpret_cast<const BYTE*>(p) + 4 + 15 * 4, 4);
    EXPECT_EQ(last.peRed + last.peGreen + last.peBlue, 3 * 255);
    const RGBQUAD* t = GetStandardColorTable();
    EXPECT_EQ(t[12].rgbBlue, 255);
    EXPECT_EQ(t[12].rgbRed, 0);
}

// A run is a byte of 128 plus its length, then the value, and holds at most 127. The 640 zeros
// therefore become five runs of 127 (255, 0), which cover 635, and one of 5 (133, 0).
TEST_F(IconImageTest, ABlackOpaqueIconPacksToSixRuns) {
    Bytes stored = Icon(kIconStored, 32, 32, Bytes(640, 0));
    ASSERT_EQ(ConvertIconImage(target, kIconPacked, stored.data(), DWORD(stored.size())), 0);
    EXPECT_EQ(HeaderOf(target).dataSize, 12);
    EXPECT_EQ(Data(target), (Bytes{255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 133, 0}));
    ASSERT_EQ(ConvertIconImage(target, kIconEditing, target), 0);
    EXPECT_EQ(Data(target), Bytes(1024, 0));
}

TEST_F(IconImageTest, PackingMixesRunsAndLiteralGroups) {
    // Runs of two open no run inside a literal group; groups close at 124.
    Bytes in{1, 2, 2, 3, 4, 4, 4, 5};
    for (int i = 0; i < 130; ++i) in.push_back(BYTE(i));
    Bytes out(in.size() * 2);
    out.resize(PackIconBytes(in.data(), DWORD(in.size()), out.data()));
    Bytes back(in.size());
    ASSERT_TRUE(UnpackIconBytes(out.data(), DWORD(out.size()), back.data(), DWORD(back.size())));
    EXPECT_EQ(back, in);
    // The pair 2, 2 stays inside the literal group of four, while three 4s become a run, 128 + 3 =
    // 131. The next group holds the 5 and the values 0 to 122, which makes 124, and leaves seven
    // values over.
    EXPECT_EQ((Bytes(out.begin(), out.begin() + 9)), (Bytes{4, 1, 2, 2, 3, 131, 4, 124, 5}));
    EXPECT_EQ(out[7 + 125], 7);  // the seven after the group closed at 124
    Bytes two{7, 7};
    Bytes packed(4);
    // A pair with no literal group open does become a run, 128 + 2 = 130.
    EXPECT_EQ(PackIconBytes(two.data(), 2, packed.data()), 2u);
    EXPECT_EQ(packed[0], 130);
}

TEST_F(IconImageTest, EditingToStoredAndBackKeepsPixelsAndMasksTransparency) {
    Bytes pixels(8 * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(i % 17 == 16 ? 255 : i % 16);
    pixels[0] = 255;
    pixels[1] = 3;
    Bytes editing = Icon(kIconEditing, 8, 16, pixels);
    ASSERT_EQ(ConvertIconImage(target, kIconStored, editing.data(), DWORD(editing.size())), 0);
    const Bytes stored = Data(target);
    // The mask takes one byte for each of 16 rows and the colours four bytes for each, so 16 + 64
    // = 80.
    ASSERT_EQ(stored.size(), 80u);
    // The top row is last: its first pixel is masked (high bit), the second colour 3.
    EXPECT_EQ(stored[15] & 0xC0, 0x80);
    // The top row's colours are the last four bytes. The transparent pixel is stored as colour 15
    // under its mask bit, the next one as 3, which gives 0xF3.
    EXPECT_EQ(stored[16 + 60], 0xF3);
    ASSERT_EQ(ConvertIconImage(target, kIconPacked, target), 0);
    ASSERT_EQ(ConvertIconImage(target, kIconEditing, target), 0);
    EXPECT_EQ(Data(target), pixels);
    const IconHeader h = HeaderOf(target);
    EXPECT_EQ(h.width, 8);
    EXPECT_EQ(h.height, 16);
}

TEST_F(IconImageTest, TheSameFormCopiesTheRecordExactly) {
    Bytes stored = Icon(kIconStored, 8, 8, Bytes(40, 0x5A));
    ASSERT_EQ(ConvertIconImage(target, kIconStored, stored.data(), DWORD(stored.size())), 0);
    EXPECT_EQ(Bytes(target->address, target->address + target->size), stored);
}

// Icons from files are checked against their block before any byte is used.
TEST_F(IconImageTest, ADamagedIconIsRefused) {
    struct Case {
        Bytes icon;
        WORD form;
        ErrorCode want;
    };
    // An 8 x 8 icon needs 8 mask and 32 colour bytes, 40 in all, and most sizes here miss that on
    // purpose. In the packed cases 167 is a run of 39: followed by a run of 2 it reaches 41, alone
    // it stops one short.
    const Case cases[] = {
        {Icon(3, 8, 8, Bytes(40)), kIconStored, 0xFFFF},
        {Icon(kIconStored, 8, 8, Bytes(40)), 3, 0xFFFF},
        {Icon(kIconStored, 12, 8, Bytes(60)), kIconEditing, kErrDamagedIcon},      // width not a multiple of 8
        {Icon(kIconStored, 8, 0, Bytes()), kIconEditing, kErrDamagedIcon},          // no rows
        {Icon(kIconStored, 8, 8, Bytes(39)), kIconEditing, kErrDamagedIcon},        // short of its form
        {Icon(kIconStored, 8, 8, Bytes(40), 41), kIconEditing, kErrDamagedIcon},    // data past the block
        {Icon(kIconEditing, 512, 512, Bytes(16)), kIconStored, kErrDamagedIcon},    // larger than its size field
        {Icon(kIconPacked, 8, 8, Bytes{20, 1, 2}), kIconEditing, kErrDamagedIcon},  // literals past the data
        {Icon(kIconPacked, 8, 8, Bytes{167, 0, 130, 1}), kIconEditing, kErrDamagedIcon},  // a run past the image
        {Icon(kIconPacked, 8, 8, Bytes{167, 0}), kIconEditing, kErrDamagedIcon},          // ends early
        {Bytes(10), kIconEditing, kErrDamagedIcon},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertIconImage(target, c.form, c.icon.data(), DWORD(c.icon.size())), c.want);
        ClearErrorTrace();
    }
    // A run of 40, 128 + 40 = 168, fills the same image exactly and has to be accepted, which
    // shows that the refusals above come from the lengths.
    Bytes whole = Icon(kIconPacked, 8, 8, Bytes{168, 0});
    EXPECT_EQ(ConvertIconImage(target, kIconEditing, whole.data(), DWORD(whole.size())), 0);
}

}  // namespace
