/*
 * Checks what surrounds line breaking: the character class tables, the layout blocks an entry
 * owns, the bounds of laid-out runs and the module's step dispatch. The block tests create
 * children in the fixture's store, release them, and reopen them by type to see what a call
 * changed. The last test registers module-wide services, so it has to take them away again.
 */
#include "textlayout/text_layout_blocks.h"

#include "textlayout/tests/layout_fixture.h"

using namespace layout_test;

namespace {

using BlocksTest = LayoutTest;

TEST(CharClasses, BothTables) {
    InitCharClasses();
    struct Case {
        BYTE c;
        BYTE ansi, other;
    } cases[] = {
        {0, 4 | 8 | 16 | 64, 4 | 8 | 16 | 64},
        {10, 4 | 8 | 16 | 64, 4 | 8 | 16 | 64},
        {14, 8 | 16 | 64, 8 | 16 | 64},
        {9, 16 | 64, 16 | 64},
        {13, 16 | 64, 16 | 64},
        {' ', 16 | 64, 16 | 64},
        {18, 128, 128},
        {27, 128, 128},
        {'a', 1, 0},
        {0xE9, 1, 0},
        {'A', 0, 0},
        {'7', 2, 0},
        {'-', 32 | 64, 0},
        {'\\', 32 | 64, 0},
        {31, 0, 0},
    };
    for (const Case& c : cases) {
        // Table 2 keeps the classes of blanks and line ends but has none for letters, digits or
        // the hyphen: 'a' is 1 in table 0 and 0 in table 2.
        EXPECT_EQ(CharClassesFor(0).classes[c.c], c.ansi) << int(c.c);
        EXPECT_EQ(CharClassesFor(2).classes[c.c], c.other) << int(c.c);
    }
}

TEST_F(BlocksTest, InvalidatingMarksTheLayoutAndDropsBothDeviceLayouts) {
    BlockRef* entry = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &entry, kShapeTextEntryType, kNoId, kNoIndex), 0);
    EXPECT_EQ(InvalidateTextLayout(entry), 0);  // nothing there: left alone
    for (WORD type : {kTextLayoutType, kDeviceLayoutType, kEditorDeviceLayoutType}) {
        BlockRef* b = nullptr;
        ASSERT_EQ(CreateBlock(entry, &b, type, kNoId, kNoIndex), 0);
        // Zeroed so that the 1 found in byte 2 further down can only come from the invalidation.
        std::memset(b->address, 0, 36);
        ReleaseBlock(&b, nullptr, 0);
    }
    ASSERT_EQ(InvalidateTextLayout(entry), 0);
    DWORD plain, ordered, total;
    ASSERT_EQ(CountChildBlocks(entry, kTextLayoutType, &plain, &ordered, &total), 0);
    EXPECT_EQ(total, 1u);
    BlockRef* l = nullptr;
    ASSERT_EQ(OpenBlockByType(entry, &l, kTextLayoutType, 0), 0);
    EXPECT_EQ(l->address[2], 1);
    ReleaseBlock(&l, nullptr, 0);
    for (WORD type : {kDeviceLayoutType, kEditorDeviceLayoutType}) {
        BlockRef* b = nullptr;
        // A return of 1 means there is no such child: device layouts are deleted, the text layout
        // is only marked.
        EXPECT_EQ(OpenBlockByType(entry, &b, type, 0), 1);
        if (b) ReleaseBlock(&b, nullptr, 0);
    }
    DeleteBlock(entry);
    ReleaseBlock(&entry, nullptr, 0);
}

TEST_F(BlocksTest, BoundsOfAllRuns) {
    ASSERT_EQ(Lay(Source("aa\nbbbb"), 2.0), 0);
    ASSERT_EQ(ComputeTextLayoutBounds(layout), 0);
    TextLayoutBlock h;
    std::memcpy(&h, layout->address, sizeof h);
    double l = h.left, r = h.right, t = h.top, b = h.bottom;
    EXPECT_DOUBLE_EQ(l, 0);
    EXPECT_DOUBLE_EQ(r, Px(40));
    EXPECT_NEAR(t, 0.15 - 0.75 * 0.2, 1e-12);
    EXPECT_NEAR(b, 0.35 - 0.15 + 0.2, 1e-12);
}

TEST(TextModule, StepsReachTheRegisteredServices) {
    // Static, so that lambdas without captures can count in them; the reset keeps repeated runs in
    // one process right.
    static int commands, freed, saved;
    commands = freed = saved = 0;
    EXPECT_EQ(TextModuleStartupStep(kStepCommandTables), 0);  // nothing registered: nothing to do
    EXPECT_EQ(TextModuleStartupStep(kStepShutDown), 0);
    static const TextModuleServices services = {
        [] { return ErrorCode(++commands ? 0 : 1); }, [] { ++freed; },
        [] { return ErrorCode(++saved ? 7 : 0); }};
    RegisterTextModuleServices(&services);
    EXPECT_EQ(TextModuleStartupStep(kStepCommandTables), 0);
    // Shutting down calls both remaining services and passes on the 7 from the saving one.
    EXPECT_EQ(TextModuleStartupStep(kStepShutDown), 7);
    EXPECT_EQ(TextModuleStartupStep(2005), 0);
    RegisterTextModuleServices(nullptr);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(saved, 1);
}

}  // namespace
