#include "find/scope_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "find/text_objects.h"
#include "textedit/tests/text_edit_fixture.h"

namespace {

ErrorCode RefOfShape(BlockRef* container, WORD shape, ObjectRef* out) {
    *out = ObjectRef{1, 3, container->id, 0xFFFF, shape, 0};
    return 0;
}
const ShapeTextRangeServices kRefsOnly = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, &RefOfShape};

class ScopeWalkerTest : public textedit_test::TextEditTest {
protected:
    void SetUp() override {
        TextEditTest::SetUp();
        RegisterShapeTextRanges(&kRefsOnly);
    }
    void TearDown() override {
        RegisterShapeTextRanges(nullptr);
        TextEditTest::TearDown();
    }
    // The shapes the walk hands out, in order.
    std::vector<WORD> Walk(ScopeWalker& walker) {
        std::vector<WORD> out;
        IUnknown* object = nullptr;
        while (walker.Next(&object) == 0) {
            ISheetText* text = nullptr;
            EXPECT_EQ(object->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&text)), S_OK);
            SheetTextReference ref{};
            text->GetReference(&ref);
            out.push_back(ref.object.shapeId);
            text->Release();
            object->Release();
        }
        return out;
    }
};

TEST_F(ScopeWalkerTest, VisitsEveryShapeWithTextOnce) {
    const WORD a = TextShape("alpha");
    const WORD none = Shape();
    const WORD b = TextShape("beta");
    ScopeWalker walker(store, false);
    ASSERT_EQ(walker.BuildWalkList(), 0);
    std::vector<WORD> seen = Walk(walker);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<WORD>{a, b}));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), none), 0);

    walker.Reset();  // the same walk again
    EXPECT_EQ(Walk(walker).size(), 2u);
}

TEST_F(ScopeWalkerTest, StartShapeFirstAndLastOnAPage) {
    std::vector<WORD> shapes;
    for (const char* t : {"one", "two", "three", "four"}) shapes.push_back(TextShape(t));
    ScopeWalker plain(store, false);
    ASSERT_EQ(plain.BuildWalkList(), 0);
    const std::vector<WORD> order = Walk(plain);
    ASSERT_EQ(order.size(), 4u);

    ScopeWalker walker(store, false);
    ASSERT_EQ(walker.BuildWalkList(), 0);
    ASSERT_EQ(walker.RotateWalkToStart(order[2]), 0);
    const std::vector<WORD> turned = Walk(walker);
    ASSERT_EQ(store->type, 21);  // the fixture's store is a page
    EXPECT_EQ(turned, (std::vector<WORD>{order[2], order[3], order[0], order[1], order[2]}));
}

}  // namespace
