// A shape's text: the master's shown until the first edit makes an own copy,
// ranges replaced with undo (long removals included), and a replacement
// that fails leaving the text and the undo log as they were.
#include "model/shapes/shape_text.h"

#include "model/structure/model_undo.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

class ShapeTextTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        m = NewSheet(master);
        SetText(master, m, "master text");
        shape = Instance(m);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
    }
    WORD m = 0, shape = 0;
};

TEST_F(ShapeTextTest, AnInstanceShowsTheMastersTextUntilItsFirstEditWhoseUndoShowsItAgain) {
    DWORD source = 0;
    EXPECT_EQ(TextOf(store, shape, &source), "master text");
    EXPECT_EQ(source, kTextFromMaster);
    UndoLog log;
    const BYTE x[] = {'X'};
    ASSERT_EQ(ReplaceTextRange(&c, 0, 6, x, 1, &log), 0);
    EXPECT_EQ(TextOf(store, shape, &source), "X text");
    EXPECT_EQ(source, kTextOwn);
    EXPECT_EQ(TextOf(master, m), "master text");
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(TextOf(store, shape, &source), "master text");
    EXPECT_EQ(source, kTextFromMaster);
}

TEST_F(ShapeTextTest, RangesAreClampedAndTheirUndoPutsBackEveryByte) {
    SetText(store, shape, "abcdef");
    // A removal longer than one undo entry holds.
    const std::string longText(3000, 'q');
    for (auto [position, length, bytes, result] : {
             std::tuple<WORD, WORD, std::string, std::string>{2, 2, "XYZ", "abXYZef"},
             {kTextEnd, kTextEnd, "!", "abcdef!"},
             {0, kTextEnd, "", ""},
             {4, 100, longText, "abcd" + longText},
         }) {
        UndoLog log;
        SetText(store, shape, "abcdef");
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(ReplaceTextRange(&c, position, length, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<WORD>(bytes.size()), &log), 0);
        EXPECT_EQ(TextOf(store, shape), result);
        // A long text removed again, across several entries.
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(ReplaceTextRange(&c, 0, kTextEnd, nullptr, 0, &log), 0);
        EXPECT_EQ(TextOf(store, shape), "");
        ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
        EXPECT_EQ(TextOf(store, shape), "abcdef") << result.size();
    }
}

TEST_F(ShapeTextTest, AReplacementThatFailsLeavesTextAndLogAlone) {
    const std::string big(65000, 'b');
    SetText(store, shape, big);
    UndoLog log;
    const std::string more(1000, 'm');
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    EXPECT_NE(ReplaceTextRange(&c, 10, 0, reinterpret_cast<const BYTE*>(more.data()), 1000, &log), 0);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(TextOf(store, shape), big);
    // On a shape without an own text the copy made for the edit goes again.
    WORD other = Instance(m);
    ASSERT_EQ(SeekSheet(&c, other), 0);
    std::string huge(65534, 'h');
    EXPECT_NE(ReplaceTextRange(&c, 0, 0, reinterpret_cast<const BYTE*>(huge.data()), 65534, &log), 0);
    DWORD source = 0;
    EXPECT_EQ(TextOf(store, other, &source), "master text");
    EXPECT_EQ(source, kTextFromMaster);
    EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace model_test
