// The OLE 1 stream over a one-piece block: reads within the block only,
// writes that grow it, and blocks of other kinds refused.
#include "ole/container/ole1_stream_adapter.h"

#include <gtest/gtest.h>

#include "ole/container/tests/container_fixture.h"

namespace {

using namespace container_test;

class Ole1StreamAdapterTest : public ContainerTest {};

TEST_F(Ole1StreamAdapterTest, GetStaysWithinTheBlockAndPutGrowsIt) {
    PutOnePiece(kPartPage, kShape, {1, 2, 3, 4, 5, 6});
    BlockRef* shape = OpenShape(kPartPage, kShape);
    BlockRef* block = nullptr;
    ASSERT_EQ(OpenBlockByType(shape, &block, kOnePieceDataType, 0), 0);
    OLESTREAM* s = nullptr;
    ASSERT_EQ(CreateOle1Stream(block, &s), 0);
    BYTE buf[8] = {};
    EXPECT_EQ(s->lpstbl->Get(s, buf, 4), 4u);
    EXPECT_EQ(s->lpstbl->Get(s, buf, 3), 0u) << "two bytes are left";
    EXPECT_EQ(s->lpstbl->Get(s, buf, 0xFFFFFFFFu), 0u) << "a count that would wrap";
    EXPECT_EQ(s->lpstbl->Get(s, buf, 2), 2u);
    EXPECT_EQ(buf[1], 6);
    const BYTE more[3] = {7, 8, 9};
    EXPECT_EQ(s->lpstbl->Put(s, more, 3), 3u);
    EXPECT_EQ(block->size, 9u);
    EXPECT_EQ(block->address[8], 9);
    EXPECT_EQ(s->lpstbl->Put(s, more, 0xFFFFFFFFu), 0u);
    FreeOle1Stream(s);
    Release(block);

    // A page block keeps no stream.
    BlockRef* paged = NewChild(shape, kPagedDataType);
    s = reinterpret_cast<OLESTREAM*>(1);
    EXPECT_EQ(CreateOle1Stream(paged, &s), kErrNotStreamSource);
    EXPECT_EQ(s, nullptr);
    Release(paged);
    Close(shape);
}

}  // namespace
