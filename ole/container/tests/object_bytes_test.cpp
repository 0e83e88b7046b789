// The byte array under an object's storage: pages made, read, cut and split
// from the one-piece form, its data found under the shape or its master
// shape, and a compound file built on it that reads back.
#include "ole/container/object_bytes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "ole/container/tests/container_fixture.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"

namespace {

using namespace container_test;

ULARGE_INTEGER At(ULONGLONG v) {
    ULARGE_INTEGER u;
    u.QuadPart = v;
    return u;
}

// The i * 7 term repeats every 256 bytes, since 7 * 256 is 0 in a byte, so i >> 8 is added to tell
// the runs apart. Bytes 8192 apart then differ by 32, and a page read back in another page's place
// fails the comparison.
std::vector<BYTE> Pattern(size_t n, BYTE seed) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(seed + i * 7 + (i >> 8));
    return v;
}

class ObjectBytesTest : public ContainerTest {
protected:
    // Reads the header straight from the open data block, so it may be called only while Data() is
    // a paged block. The tests call it afresh after each write or resize instead of keeping the
    // reference.
    const PagedDataHeader& Header(BytesOwner& o) {
        return *reinterpret_cast<const PagedDataHeader*>(o.bytes.Data()->address);
    }
};

TEST_F(ObjectBytesTest, ReadsWritesAndSizesAcrossPages) {
    BytesOwner o(document, kPartPage, kShape);
    bool fromMaster = true;
    // Asks for data to be made where the shape has none. fromMaster starts as true so that the
    // check below proves the call wrote false.
    ASSERT_EQ(OpenObjectBytes(&o.bytes, true, true, &fromMaster), 0);
    EXPECT_FALSE(fromMaster);
    EXPECT_EQ(o.bytes.AccessMode(), 0x1012u);
    BYTE buf[20000];
    ULONG n = 99;
    // Offset 0 is already at the size of an empty array, and a read that starts at the size is
    // refused, not answered with zero bytes. The count is still set to 0, from 99.
    EXPECT_EQ(o.bytes.ReadAt(At(0), buf, 10, &n), STG_E_ACCESSDENIED);  // empty: nothing to read
    EXPECT_EQ(n, 0u);

    // A write across the first page's end, then one far beyond the last page.
    const auto a = Pattern(100, 1);
    // Page 0 ends at 8192, so 42 of the bytes go into it and 58 into page 1. The size becomes 8150
    // + 100 = 8250.
    ASSERT_EQ(o.bytes.WriteAt(At(8150), a.data(), 100, &n), S_OK);
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(Header(o).size, 8250u);
    EXPECT_EQ(Header(o).pageCount, 2);
    EXPECT_EQ(Header(o).pageSize, 8192);
    const auto b = Pattern(10, 9);
    ASSERT_EQ(o.bytes.WriteAt(At(5 * 8192 + 3), b.data(), 10, &n), S_OK);
    // The write ends at 40973, and 40973 / 8192 + 1 gives 6 pages: pages 2 to 4 are made although
    // nothing was written to them.
    EXPECT_EQ(Header(o).pageCount, 6);
    EXPECT_EQ(Header(o).size, 5u * 8192 + 13);

    ASSERT_EQ(o.bytes.ReadAt(At(8150), buf, 100, &n), S_OK);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + 100), a);
    // At the size: refused; running past the end: cut at the end.
    EXPECT_EQ(o.bytes.ReadAt(At(5 * 8192 + 13), buf, 1, &n), STG_E_ACCESSDENIED);
    // Asks for 500 bytes with 10 left before the size; the call succeeds and the count tells the
    // cut.
    ASSERT_EQ(o.bytes.ReadAt(At(5 * 8192 + 3), buf, 500, &n), S_OK);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + 10), b);
    // Offset 20000 lies in page 2, which covers 16384 to 24575 and was only made to fill the gap.
    ASSERT_EQ(o.bytes.ReadAt(At(20000), buf, 8, &n), S_OK);  // pages made between are zero
    EXPECT_EQ(std::vector<BYTE>(buf, buf + 8), std::vector<BYTE>(8, 0));

    // SetSize smaller deletes the pages past the new last one; the same page
    // count changes only the size; larger makes pages again.
    ASSERT_EQ(o.bytes.SetSize(At(8200)), S_OK);
    // 8200 / 8192 + 1 = 2, so pages 2 to 5 go. The child count is checked as well as the header,
    // because the two are stored apart and must agree.
    EXPECT_EQ(Header(o).pageCount, 2);
    EXPECT_EQ(CountChildBlocksOf(o.bytes.Data()), 2);
    ASSERT_EQ(o.bytes.SetSize(At(9000)), S_OK);
    EXPECT_EQ(Header(o).size, 9000u);
    EXPECT_EQ(Header(o).pageCount, 2);
    // Bytes 8150 to 8199 lie below the smallest size set, 8200, so the first 50 bytes of the early
    // write must have outlived both changes, in page 0 and in page 1.
    ASSERT_EQ(o.bytes.ReadAt(At(8150), buf, 50, &n), S_OK);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + 50), std::vector<BYTE>(a.begin(), a.begin() + 50));
    // 24577 / 8192 + 1 = 4 pages.
    ASSERT_EQ(o.bytes.SetSize(At(3 * 8192 + 1)), S_OK);
    EXPECT_EQ(Header(o).pageCount, 4);
    EXPECT_EQ(CountChildBlocksOf(o.bytes.Data()), 4);
}

TEST_F(ObjectBytesTest, RefusesWhatDoesNotFitThirtyTwoBits) {
    BytesOwner o(document, kPartPage, kShape);
    ASSERT_EQ(OpenObjectBytes(&o.bytes, true, true, nullptr), 0);
    BYTE buf[16] = {};
    ULONG n = 7;
    // 4 GiB is not offset 0, and an end past 4 GiB does not wrap.
    EXPECT_EQ(o.bytes.WriteAt(At(0x100000000ull), buf, 16, &n), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(n, 0u);
    // The end would be 0xFFFFFFF8 + 16 = 0x100000008, which is 8 when cut to 32 bits and would
    // pass for a small write.
    EXPECT_EQ(o.bytes.WriteAt(At(0xFFFFFFF8ull), buf, 16, &n), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(o.bytes.ReadAt(At(0x100000000ull), buf, 16, &n), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(o.bytes.SetSize(At(0x100000000ull)), STG_E_INVALIDPARAMETER);
    // The refusals came before any change: the array still has no size and no pages.
    EXPECT_EQ(Header(o).size, 0u);
    EXPECT_EQ(Header(o).pageCount, 0);
    EXPECT_EQ(o.bytes.ReadAt(At(0), nullptr, 16, &n), E_INVALIDARG);
    EXPECT_EQ(o.bytes.WriteAt(At(0), nullptr, 16, &n), E_INVALIDARG);
}

// Without data every access is refused: nothing is taken for written.
TEST_F(ObjectBytesTest, WithoutDataEveryAccessIsRefused) {
    // OpenObjectBytes is left out on purpose, so Data() is null in every call below.
    BytesOwner o(document, kPartPage, kShape);
    BYTE buf[4] = {1, 2, 3, 4};
    ULONG n = 7;
    EXPECT_EQ(o.bytes.WriteAt(At(0), buf, 4, &n), STG_E_ACCESSDENIED);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(o.bytes.ReadAt(At(0), buf, 4, &n), STG_E_ACCESSDENIED);
    EXPECT_EQ(o.bytes.SetSize(At(100)), STG_E_ACCESSDENIED);
    STATSTG st;
    // The fill shows whether a refused Stat wrote to the caller's structure; the type must still
    // hold it afterwards.
    std::memset(&st, 0xCD, sizeof st);
    EXPECT_EQ(o.bytes.Stat(&st, STATFLAG_DEFAULT), STG_E_ACCESSDENIED);
    EXPECT_EQ(st.type, 0xCDCDCDCDu);
}

TEST_F(ObjectBytesTest, StatNamesTheItemUnlessAskedNot) {
    BytesOwner o(document, kPartPage, kShape);
    ASSERT_EQ(OpenObjectBytes(&o.bytes, true, true, nullptr), 0);
    BYTE buf[300] = {};
    // The count of bytes written is optional, so null is passed for it.
    ASSERT_EQ(o.bytes.WriteAt(At(0), buf, 300, nullptr), S_OK);
    STATSTG st{};
    ASSERT_EQ(o.bytes.Stat(&st, STATFLAG_DEFAULT), S_OK);
    ASSERT_NE(st.pwcsName, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(st.pwcsName)), u"PLEXA-21-0-57");
    // The name is allocated for the caller, who frees it with the COM task allocator.
    CoTaskMemFree(st.pwcsName);
    EXPECT_EQ(st.type, STGTY_LOCKBYTES);
    EXPECT_EQ(st.cbSize.QuadPart, 300u);
    EXPECT_EQ(st.grfMode, 0x1012u);
    // st still holds the pointer freed above, so the null found after this call must have been
    // written by Stat.
    ASSERT_EQ(o.bytes.Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.pwcsName, nullptr);
}

TEST_F(ObjectBytesTest, SplitsTheOnePieceForm) {
    // Exactly 16,384 bytes make three pages, the last unused.
    const auto bytes = Pattern(16384, 3);
    // The page count is size / 8192 + 1, also at an exact multiple: 16384 / 8192 + 1 = 3, with
    // pages 0 and 1 full.
    PutOnePiece(kPartPage, kShape, bytes);
    BytesOwner o(document, kPartPage, kShape);
    ASSERT_EQ(OpenObjectBytes(&o.bytes, false, true, nullptr), 0);
    EXPECT_EQ(o.bytes.AccessMode(), 0x12u);
    EXPECT_EQ(o.bytes.Data()->type, kPagedDataType);
    EXPECT_EQ(Header(o).size, 16384u);
    EXPECT_EQ(Header(o).pageCount, 3);
    EXPECT_EQ(CountChildBlocksOf(o.bytes.Data()), 3);
    // The split replaces the old block: a one-piece block left beside the paged one would give the
    // shape two sets of data.
    EXPECT_EQ(CountChildren(kPartPage, kShape, kOnePieceDataType), 0);
    std::vector<BYTE> back(16384);
    ULONG n = 0;
    ASSERT_EQ(o.bytes.ReadAt(At(0), back.data(), 20000, &n), S_OK);
    EXPECT_EQ(n, 16384u);
    EXPECT_EQ(back, bytes);
}

TEST_F(ObjectBytesTest, AnInstanceUsesItsMastersData) {
    // The instance's sheet record names master 0 and shape 5 there, and this puts the only data
    // under that shape.
    PutOnePiece(kPartMaster, kMasterShape, Pattern(100, 5));
    BytesOwner o(document, kPartPage, kInstance);
    bool fromMaster = false;
    ASSERT_EQ(OpenObjectBytes(&o.bytes, false, false, &fromMaster), 0);
    EXPECT_TRUE(fromMaster);
    EXPECT_EQ(o.bytes.Data()->type, kOnePieceDataType);  // no conversion asked
    // Opening through the master rewrites the owner's ids, so they now name the place where the
    // data is, not the instance that was asked for. The group 3 is the parent that the fixture
    // writes into each shape's record.
    EXPECT_EQ(o.ids.sheetType, kPartMaster);
    EXPECT_EQ(o.ids.shapeId, kMasterShape);
    EXPECT_EQ(o.ids.groupId, 3);
    EXPECT_NE(o.ids.sheetRef, nullptr);
    // Closing drops the block and the sheet reference together. The owner's destructor closes once
    // more, so a second close must be harmless.
    CloseObjectBytes(&o.bytes);
    EXPECT_EQ(o.ids.sheetRef, nullptr);
    EXPECT_EQ(o.bytes.Data(), nullptr);

    // A shape with no data of its own and no master: nothing stays open.
    BytesOwner none(document, kPartPage, kShape);
    // fromMaster is still true from the first part, so the check that follows proves a failed open
    // resets it.
    EXPECT_NE(OpenObjectBytes(&none.bytes, false, true, &fromMaster), 0);
    EXPECT_FALSE(fromMaster);
    EXPECT_EQ(none.bytes.Data(), nullptr);
    EXPECT_EQ(none.bytes.Shape(), nullptr);
    EXPECT_EQ(none.ids.sheetRef, nullptr);
}

TEST_F(ObjectBytesTest, AStorageOnTheBlocksReadsBack) {
    BytesOwner o(document, kPartPage, kShape);
    ASSERT_EQ(OpenObjectBytes(&o.bytes, true, true, nullptr), 0);
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(&o.bytes, kCreateAccessMode, 0, &stg), S_OK);
    IStream* s = nullptr;
    ASSERT_EQ(stg->CreateStream(u"Contents", kCreateAccessMode, 0, 0, &s), S_OK);
    const auto big = Pattern(30000, 11);
    ASSERT_EQ(s->Write(big.data(), static_cast<ULONG>(big.size()), nullptr), S_OK);
    // The stream goes first, then the storage is committed and released, and only then are the
    // bytes closed, because both write through the byte array.
    s->Release();
    ASSERT_EQ(stg->Commit(STGC_OVERWRITE), S_OK);
    stg->Release();
    CloseObjectBytes(&o.bytes);

    // The second argument is false, so this opens the data written above and makes none.
    ASSERT_EQ(OpenObjectBytes(&o.bytes, false, true, nullptr), 0);
    ASSERT_EQ(StgOpenStorageOnILockBytes(&o.bytes, nullptr, kOpenAccessMode, nullptr, 0, &stg), S_OK);
    ASSERT_EQ(stg->OpenStream(u"Contents", nullptr, kOpenAccessMode, 0, &s), S_OK);
    // Longer than the 30000 bytes written, so a stream that came back too long would show in the
    // comparison.
    std::vector<BYTE> back(40000);
    ULONG n = 0;
    ASSERT_EQ(s->Read(back.data(), 40000, &n), S_OK);
    back.resize(n);
    EXPECT_EQ(back, big);
    s->Release();
    stg->Release();
    // The owner starts at one reference and its Release deletes nothing, so the count can be read
    // after the storage is gone.
    EXPECT_EQ(o.refs, 1u) << "the storage gave back every reference it took";
}

}  // namespace

namespace {

using namespace container_test;

// A stored paged block whose header and pages disagree is damaged data:
// nothing of it opens, so the compound-file code never reads or grows past it.
using ObjectBytesDamaged = ContainerTest;

TEST_F(ObjectBytesDamaged, PagedBlocksWhoseHeaderAndPagesDisagreeDoNotOpen) {
    // size, count and pageSize go into the header as given; pages and lastPageBytes say what is
    // really stored under it. Each case after the first breaks one agreement between the two.
    struct Case {
        const char* what;
        DWORD size;
        WORD count, pageSize;
        int pages;
        DWORD lastPageBytes;
    } cases[] = {
        {"sound", 9000, 2, 8192, 2, 8192},
        {"more pages counted than there are", 3072, 256, 32, 1, 8192},
        {"a page short of its bytes", 9000, 2, 8192, 2, 100},
        {"a page missing", 9000, 2, 8192, 1, 8192},
        {"another page size", 9000, 2, 4096, 2, 8192},
    };
    for (const Case& c : cases) {
        BlockRef* s = OpenShape(kPartPage, kShape);
        BlockRef* paged = NewChild(s, kPagedDataType);
        PagedDataHeader h{c.size, c.count, c.pageSize};
        std::memcpy(paged->address, &h, sizeof h);
        for (int p = 0; p < c.pages; ++p) {
            BlockRef* page = NewChild(paged, kDataPageType, static_cast<WORD>(p));
            // In the sound case the last page is also a full 8192 bytes, though only 9000 - 8192 =
            // 808 of them are in use: a page is stored whole.
            ResizeBlock(page, p == c.pages - 1 ? c.lastPageBytes : kDataPageBytes);
            Release(page);
        }
        Release(paged);
        Close(s);
        BytesOwner o(document, kPartPage, kShape);
        const ErrorCode e = OpenObjectBytes(&o.bytes, false, true, nullptr);
        // The expected result hangs on this text, so renaming the first case would make the test
        // expect it to fail.
        if (std::string(c.what) == "sound") {
            EXPECT_EQ(e, 0);
        } else {
            EXPECT_EQ(e, kErrBadDisk) << c.what;
            EXPECT_EQ(o.bytes.Data(), nullptr) << c.what;
            EXPECT_EQ(o.ids.sheetRef, nullptr) << c.what;
        }
        // The bytes are closed before the block is deleted below, as a sound case still has it
        // open.
        CloseObjectBytes(&o.bytes);
        BlockRef* shape = OpenShape(kPartPage, kShape);
        BlockRef* old = nullptr;
        ASSERT_EQ(OpenBlockByType(shape, &old, kPagedDataType, 0), 0);
        // The shape is shared by all cases; a block left here would be found by the next one in
        // place of its own.
        DeleteBlock(old);
        Release(old);
        Close(shape);
        ClearErrorTrace();
    }
}

}  // namespace
