#include "document/documents/master_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/memory_image.h"
#include "document/tests/image_builder.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

class MasterRecordTest : public StencilTest {
protected:
    void SetMatchByName(WORD id, WORD value) {
        BlockRef* m = nullptr;
        ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
        MasterRecordOf(m)->matchByName = value;
        Release(m);
    }
};

TEST_F(MasterRecordTest, TheRecordHasItsStoredLayout) {
    MasterRecord r;
    rsvd_appcb.NewMasterAlign = 3;
    rsvd_appcb.NewMasterIconSize = 4;
    rsvd_appcb.NewMasterAutoUpdate = 0;
    InitNewMasterRecord(&r);
    r.stampTime = 0x01020304;
    r.stampId = 7;
    r.shapeKind = 0x55;
    r.matchByName = 1;
    const BYTE golden[44] = {100, 0, 100, 0, 3, 0, 0, 0, 0, 0, 4, 3, 2, 1, 7, 0, 0xFF, 0xFF, 0, 0, 0, 0,
                             0,   0, 0,   0, 0, 0, 0, 0, 4, 0, 0x55, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&r, golden, sizeof golden), 0);
    for (WORD size : {0, 5, 0xFFFF}) {
        r.iconSize = size;
        EXPECT_EQ(EffectiveIconSize(&r), kIconNormal) << size;
    }
}

// A master stored by an earlier build with a 20-byte fixed part: grid
// position, alignment, stamp and source are kept, the rest are a new
// master's defaults, and the child after it is read in its slot.
TEST_F(MasterRecordTest, AMasterWithTheShortPartReadsWithDefaults) {
    using namespace image_test;
    image_test::Bytes stream;
    AppendFrame(stream, kMasterType, 0xFFFF, 0, 0, 2, 32);
    const BYTE part[20] = {10, 0, 20, 0, 1, 0, 0, 0, 0, 0, 4, 3, 2, 1, 5, 0, 0xFF, 0xFF, 1, 0};
    Append(stream, part, sizeof part);
    ContainerHeader h{0, 0, 0, 2};
    Append(stream, &h, sizeof h);
    AppendFrame(stream, 35, 1, 1, 0, 0, 3);
    const BYTE icon[3] = {7, 8, 9};
    Append(stream, icon, 3);
    HGLOBAL g = ToGlobal(MakeImage(stream));
    BlockRef* master = nullptr;
    ASSERT_EQ(OpenMemoryAsStore(root, &master, g, kNoId, kNoIndex), 0);
    GlobalFree(g);
    const MasterRecord* r = MasterRecordOf(master);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r, part, 20), 0);
    EXPECT_EQ(r->iconSize, 1);
    EXPECT_EQ(r->iconUpdate, 1);
    EXPECT_EQ(r->shapeKind, 0);
    BlockRef* child = nullptr;
    ASSERT_EQ(OpenBlockById(master, &child, 1, 0), 0);
    ASSERT_EQ(child->size, 3u);
    EXPECT_EQ(child->address[2], 9);
    Release(child);
    // Written again it has the full part.
    HGLOBAL again = 0;
    ASSERT_EQ(SaveBlockToMemory(master, &again, kFileVersion2), 0);
    Bytes img = FromGlobal(again);
    GlobalFree(again);
    BlockFrame f;
    std::memcpy(&f, img.data() + kImageHeaderBytes, sizeof f);
    EXPECT_EQ(f.dataLength, 56u);
    Release(master);
}

TEST_F(MasterRecordTest, StampsAreStrictlyIncreasingAndMatchAcrossLists) {
    std::vector<WORD> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(AddMaster());
    DWORD last = 0;
    for (WORD id : ids) {
        BlockRef* m = nullptr;
        ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
        ASSERT_EQ(StampMaster(m), 0);
        const DWORD time = MasterRecordOf(m)->stampTime;
        EXPECT_GT(time, last);
        last = time;
        EXPECT_EQ(WORD(MasterRecordOf(m)->stampId), id);
        Release(m);
    }
    // A second list with a copy of the third master's record and another name.
    BlockRef* other = NewChild(root, kMasterListType, 9);
    BlockRef* copy = NewChild(other, kMasterType, 40, 0xFFFE);
    *MasterRecordOf(copy) = Record(ids[2]);
    Names()[ids[1]] = "Box";
    WORD found = 0;
    EXPECT_EQ(FindMatchingMaster(list, copy, false, &found), 0);
    EXPECT_EQ(found, ids[2]);
    MasterRecordOf(copy)->stampTime += 1;
    EXPECT_EQ(FindMatchingMaster(list, copy, false, &found), 1);
    Names()[copy->id] = "Box";
    Names()[ids[1]] = "Box";
    SetMatchByName(ids[1], 1);
    EXPECT_EQ(FindMatchingMaster(list, copy, true, &found), 0);
    EXPECT_EQ(found, ids[1]);
    // Never stamped, the incoming master is no master of the list, even of
    // one never stamped either.
    const WORD unstamped = AddMaster();
    SetMatchByName(ids[1], 0);
    MasterRecordOf(copy)->stampId = unstamped;
    MasterRecordOf(copy)->stampTime = 0;
    EXPECT_EQ(DWORD{Record(unstamped).stampTime}, 0u);
    EXPECT_EQ(FindMatchingMaster(list, copy, false, &found), 1);
    Release(copy);
    Release(other);
}

}  // namespace

namespace {

// By name, a master whose own match-by-name field is 0 does not count and
// the stamps decide; of masters with equal stamps the first in list order.
TEST_F(MasterRecordTest, MatchingByNameNeedsTheFieldThenStampsDecide) {
    const WORD a = AddMaster(), b = AddMaster(), c = AddMaster();
    BlockRef* m = nullptr;
    ASSERT_EQ(OpenBlockById(list, &m, c, 0), 0);
    ASSERT_EQ(StampMaster(m), 0);
    Release(m);
    BlockRef* other = NewChild(root, kMasterListType, 9);
    BlockRef* incoming = NewChild(other, kMasterType, 40, 0xFFFE);
    *MasterRecordOf(incoming) = Record(c);
    for (WORD id : {b}) {
        ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
        *MasterRecordOf(m) = Record(c);  // b and c share one stamp
        Release(m);
    }
    Names()[incoming->id] = "Box";
    Names()[a] = "Box";
    WORD found = 0;
    EXPECT_EQ(FindMatchingMaster(list, incoming, true, &found), 0);
    EXPECT_EQ(found, b);
    SetMatchByName(a, 1);
    EXPECT_EQ(FindMatchingMaster(list, incoming, true, &found), 0);
    EXPECT_EQ(found, a);
    Release(incoming);
    Release(other);
}

}  // namespace
