/*
 * Tests the one block of search settings under the application's store root, together with its
 * find and replace histories. The fixture registers the text block types and sets the root before
 * a test opens the settings, and closes the settings while the root is still set.
 */
#include "find/search_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "sheet/tests/sheet_fixture.h"
#include "textlayout/text_layout_blocks.h"

namespace {

class SearchSettingsTest : public sheet_test::SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_EQ(RegisterTextBlockTypes(), 0);
        SetApplicationStoreRoot(store);
    }
    void TearDown() override {
        CloseSearchSettings();
        SetApplicationStoreRoot(nullptr);
        SheetTest::TearDown();
    }
    static std::vector<std::string> History(WORD list) {
        std::vector<std::string> out;
        char text[64];
        // Reads by rising index until the first failure, then checks that the list's own count
        // agrees with what was read.
        for (DWORD i = 0; ReadSearchHistory(list, i, text, sizeof text) == 0; ++i) out.push_back(text);
        EXPECT_EQ(out.size(), SearchHistoryCount(list));
        return out;
    }
};

TEST_F(SearchSettingsTest, MadeOnceWithTheDefaultsAndFreedWhole) {
    EXPECT_EQ(CurrentSearchSettings(), nullptr);
    ASSERT_EQ(OpenSearchSettings(), 0);
    ASSERT_NE(CurrentSearchSettings(), nullptr);
    EXPECT_EQ(SearchSettingsBlock()->type, 299);
    EXPECT_EQ(CurrentSearchSettings()->singleScope, 1u);
    EXPECT_EQ(CurrentSearchSettings()->matchCase, 0u);
    CurrentSearchSettings()->matchCase = 1;
    ASSERT_EQ(AddSearchHistory(kFindHistory, "cat"), 0);
    EXPECT_EQ(OpenSearchSettings(), 0);  // kept as it is
    EXPECT_EQ(CurrentSearchSettings()->matchCase, 1u);
    EXPECT_EQ(History(kFindHistory), std::vector<std::string>{"cat"});
    // Taken while the settings are open and compared after they are closed: neither the block nor
    // the lookup for it may leave the root's reference count changed.
    const DWORD before = CountRefsToBlock(store);
    CloseSearchSettings();
    EXPECT_EQ(CurrentSearchSettings(), nullptr);
    EXPECT_EQ(SearchHistoryCount(kFindHistory), 0u);
    BlockRef* left = nullptr;
    EXPECT_NE(OpenBlockByType(store, &left, 299, 0), 0) << "the block is deleted";
    if (left) ReleaseBlock(&left, nullptr, 0);
    EXPECT_EQ(CountRefsToBlock(store), before);
}

TEST_F(SearchSettingsTest, AHistoryGainsATextOnlyWhenItDiffersFromTheLast) {
    ASSERT_EQ(OpenSearchSettings(), 0);
    const struct {
        const char* text;
        ErrorCode result;
    } steps[] = {{"cat", 0}, {"cat", 1}, {"dog", 0}, {"cat", 0}, {"", 0}, {"", 1}};
    for (const auto& s : steps) EXPECT_EQ(AddSearchHistory(kFindHistory, s.text), s.result) << s.text;
    EXPECT_EQ(History(kFindHistory), (std::vector<std::string>{"cat", "dog", "cat", ""}));
    EXPECT_TRUE(History(kReplaceHistory).empty()) << "the lists are apart";
    ASSERT_EQ(AddSearchHistory(kReplaceHistory, "a much longer replacement text"), 0);
    // Eight bytes hold seven characters and the terminator. The cut text still counts as a
    // successful read.
    char cut[8];
    ASSERT_EQ(ReadSearchHistory(kReplaceHistory, 0, cut, sizeof cut), 0);
    EXPECT_STREQ(cut, "a much ");
    EXPECT_EQ(ReadSearchHistory(kReplaceHistory, 1, cut, sizeof cut), 1);
}

}  // namespace
