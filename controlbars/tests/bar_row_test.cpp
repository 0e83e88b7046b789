// Row layout: items fit by priority, one priority value left out at a time;
// slack and stretch shared; adjacent items share a pixel column; the bytes
// are read only within the block.
#include "controlbars/bar_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/memory.h"

namespace {

BarItemDescription Desc(SHORT kind, WORD id, SHORT priority, WORD spacing = 0, WORD sizes = 0, WORD glyph = 0) {
    BarItemDescription d{};
    d.kind = kind;
    d.itemId = id;
    d.priority = priority;
    d.spacing = spacing;
    d.sizes = sizes;
    d.glyph = glyph;
    d.command = static_cast<WORD>(1000 + id);
    return d;
}

std::vector<BYTE> Bytes(std::vector<BarItemDescription> items, bool end = true) {
    if (end) items.push_back(BarItemDescription{});
    std::vector<BYTE> out(items.size() * sizeof(BarItemDescription));
    std::memcpy(out.data(), items.data(), out.size());
    return out;
}

struct Laid {
    WORD id;
    LONG left, right;
    DWORD state;
};

std::vector<Laid> Lay(const std::vector<BYTE>& bytes, int width, int look = 1) {
    RowLayoutInputs in;
    in.left = 0;
    in.right = width;
    in.look = look;
    in.buttonWidth = 24;
    in.averageCharWidth = 6;
    in.measureText = [](void*, SHORT, WORD id, char* text, int room) {
        std::strncpy(text, id == 7 ? "Go" : "", room);
        return id == 7 ? 20 : 0;
    };
    HGLOBAL chain = LayOutBarRow(bytes.data(), bytes.size(), in);
    std::vector<Laid> out;
    EXPECT_NE(chain, 0u);
    if (!chain) return out;
    for (BarItem* i = FirstChainItem(GlobalLock(chain)); i && i->kind; i = NextInChain(i))
        out.push_back({i->itemId, i->left, i->right, i->state});
    GlobalUnlock(chain);
    FreeBarChain(chain, nullptr, nullptr);
    return out;
}

std::vector<WORD> Ids(const std::vector<Laid>& items) {
    std::vector<WORD> ids;
    for (const Laid& l : items) ids.push_back(l.id);
    return ids;
}

TEST(BarRow, ANarrowRowLeavesOutTheHighestPriorityValuesOneValueAtATime) {
    // Buttons take 23 pixels each.
    const auto row = Bytes({Desc(2, 1, 0), Desc(2, 2, 5), Desc(2, 3, 9), Desc(2, 4, 5), Desc(2, 5, 32767),
                            Desc(2, 6, -3)});
    struct Case {
        int width;
        std::vector<WORD> ids;
    } cases[] = {
        {6 * 23, {1, 2, 3, 4, 5, 6}},  // wide enough: 32767 kept too
        {5 * 23, {1, 2, 3, 4, 6}},
        {4 * 23, {1, 2, 4, 6}},
        {3 * 23, {1, 6}},              // both of priority 5 go together
        {10, {1, 6}},                  // priority 0 and below stay however narrow
    };
    for (const Case& c : cases) EXPECT_EQ(Ids(Lay(row, c.width)), c.ids) << c.width;
}

TEST(BarRow, AdjacentItemsShareAPixelColumnAndSpacingAndSlackMoveThem) {
    const auto tight = Lay(Bytes({Desc(2, 1, 0), Desc(2, 2, 0), Desc(1024, 3, 0, 0, 0x0202, 5)}), 200);
    ASSERT_EQ(tight.size(), 3u);
    EXPECT_EQ(tight[0].left, 0);
    EXPECT_EQ(tight[0].right, 22);  // a button's room is its width less 1, right inclusive
    EXPECT_EQ(tight[1].left, 22);
    EXPECT_EQ(tight[2].left, 44);
    EXPECT_EQ(tight[2].right, 44 + 11);  // a swatch is a character width less
    EXPECT_EQ(ItemColourIndex(tight[2].state), 5);

    // Slack before the last button takes what is left of the row.
    const auto slack = Lay(Bytes({Desc(2, 1, 0, kSpaceAfter), Desc(2, 2, 0, kSpaceBeforeSlack)}), 100);
    ASSERT_EQ(slack.size(), 2u);
    EXPECT_EQ(slack[1].left, 22 + 7 + 7 + (100 - 2 * 23 - 14));
    EXPECT_EQ(slack[1].right, slack[1].left + 22);
}

TEST(BarRow, StretchIsSharedUpToEachItemsOwnExtraAndTheRestGoesToSlack) {
    // A combo of 10 to 20 characters and a pane of 5 to 6: 60 + 30 fixed, 66 extra.
    const auto row = Bytes({Desc(128, 1, 0, 0, 0x0A14), Desc(4096, 2, 0, 0, 0x0506, kPaneFramed),
                            Desc(2, 3, 0, kSpaceBeforeSlack)});
    const auto laid = Lay(row, 300);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_EQ(laid[0].right - laid[0].left, 60 + 60);  // took all it may: half of 187 is more
    EXPECT_EQ(laid[1].right - laid[1].left, 30 + 6);
    EXPECT_TRUE(laid[1].state & kItemFramed);
    EXPECT_EQ(laid[2].right, 300 - 1);  // the slack took the rest

    // Too narrow for even the fixed widths: no stretch.
    const auto narrow = Lay(row, 50);
    EXPECT_EQ(narrow[0].right - narrow[0].left, 60);
}

TEST(BarRow, SubButtonsGoWithTheirPaletteButtonAndTextsAreCopied) {
    const auto laid = Lay(Bytes({Desc(2, 1, 0), Desc(4, 2, 0), Desc(8, 3, 0), Desc(9, 4, 0), Desc(32, 5, 0, 0, 0, 7),
                                 Desc(16384, 6, 0)}),
                          400);
    ASSERT_EQ(laid.size(), 6u);
    EXPECT_EQ(laid[2].left, laid[1].left);
    EXPECT_EQ(laid[3].right, laid[1].right);
    EXPECT_EQ(laid[4].left, laid[1].right);          // sub-buttons take no room
    EXPECT_EQ(laid[4].right - laid[4].left, 20 + 30);  // text width plus 30
    EXPECT_TRUE(laid[4].state & kItemFramed);
    EXPECT_TRUE(laid[5].state & kItemHidden);
}

// Descriptions from files: within the block only, unknown kinds passed over.
TEST(BarRow, TheBlockIsReadOnlyWithinItsSize) {
    auto row = Bytes({Desc(2, 1, 0), Desc(77, 2, 0), Desc(2, 3, 0)}, false);
    EXPECT_EQ(Ids(Lay(row, 400)), (std::vector<WORD>{1, 3}));  // no end record: the block's end ends it
    row.resize(row.size() - 1);                                  // the last record cut short
    EXPECT_EQ(Ids(Lay(row, 400)), (std::vector<WORD>{1}));
    EXPECT_TRUE(Lay({}, 400).empty());
}

}  // namespace
