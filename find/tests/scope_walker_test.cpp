/*
 * Tests the walk over the shapes of a page that hold text: the walker alone, the text container
 * with its enumerator, and the start of a search run. The fixture registers a shape service that
 * yields object references, so each text handed out can be traced back to a shape id, and the
 * tests compare those ids. A walker needs its list built before it is turned or walked, and a
 * finished walk starts again only after a reset.
 */
#include "find/scope_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "find/text_objects.h"
#include "textedit/tests/text_edit_fixture.h"

namespace {

// Puts the container's block id and the shape id into the reference, which is how a test later
// learns which shape a text came from.
ErrorCode RefOfShape(BlockRef* container, WORD shape, ObjectRef* out) {
    *out = ObjectRef{1, 3, container->id, 0xFFFF, shape, 0};
    return 0;
}
// The initializer goes by position, so the function has to stay in the last listed slot. The null
// entries before it mean these tests rely on the object reference alone.
const ShapeTextRangeServices kRefsOnly = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, &RefOfShape};

class ScopeWalkerTest : public textedit_test::TextEditTest {
protected:
    void SetUp() override {
        TextEditTest::SetUp();
        RegisterShapeTextRanges(&kRefsOnly);
    }
    // The service table is registered globally, so it is taken out again before the base fixture
    // goes down and the next test starts without it.
    void TearDown() override {
        RegisterShapeTextRanges(nullptr);
        TextEditTest::TearDown();
    }
    // The shapes the walk hands out, in order.
    std::vector<WORD> Walk(ScopeWalker& walker) {
        std::vector<WORD> out;
        IUnknown* object = nullptr;
        // Runs the walk to its end, so a second call on the same walker needs Reset first. Each
        // round ends with two releases: one for the interface from QueryInterface, one for the
        // object from Next.
        while (walker.Next(&object) == 0) {
            ISheetText* text = nullptr;
            // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a
            // function that returns a value.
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
    // Sorting takes the walk order out of the check. The expected {a, b} is written in creation
    // order, so the comparison relies on later shapes getting higher ids.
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
    // The order comes from a plain walk, so the check below doesn't assume that shapes are visited
    // in the order they were made.
    const std::vector<WORD> order = Walk(plain);
    ASSERT_EQ(order.size(), 4u);

    ScopeWalker walker(store, false);
    ASSERT_EQ(walker.BuildWalkList(), 0);
    // With the order s0 s1 s2 s3 and a start at s2, the walk becomes s2 s3 s0 s1 s2: five stops
    // for four shapes, the start shape coming round again at the end.
    ASSERT_EQ(walker.RotateWalkToStart(order[2]), 0);
    const std::vector<WORD> turned = Walk(walker);
    ASSERT_EQ(store->type, 21);  // the fixture's store is a page
    EXPECT_EQ(turned, (std::vector<WORD>{order[2], order[3], order[0], order[1], order[2]}));
}

TEST_F(ScopeWalkerTest, ASelectionWalksTheShapesItNamesAndTheirMembers) {
    const WORD a = TextShape("alpha");
    TextShape("not selected");
    const WORD bare = Shape();
    const WORD b = TextShape("beta");
    const WORD group = Shape();
    const WORD member = TextShape("member");
    // The member isn't selected itself and enters the walk only through its group. The bare shape
    // is selected but has no text, so it is missing from the result.
    ASSERT_EQ(AddSheetToGroup(store, group, member, kAtEnd, nullptr), 0);
    for (WORD s : {b, bare, a, group}) Select(s);
    // The walker gets the selection instead of the page, and still has to report the page as its
    // container.
    ScopeWalker walker(sel, false);
    EXPECT_EQ(walker.Container(), store) << "walked in the selection's page";
    ASSERT_EQ(walker.BuildWalkList(), 0);
    std::vector<WORD> seen = Walk(walker);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<WORD>{a, b, member}));
}

}  // namespace

#include "core/component/class_table.h"
#include "find/text_container.h"

namespace {

TEST_F(ScopeWalkerTest, ContainerEnumeratesTextsFromTheSelectedShape) {
    std::vector<WORD> shapes;
    for (const char* t : {"one", "two", "three"}) shapes.push_back(TextShape(t));
    Shape();  // without text
    ITextContainer* container = nullptr;
    ASSERT_EQ(CreateRegisteredObject(*CVTextContainer::ClassInfo()->classId, nullptr, IID_ITextContainer,
                                     reinterpret_cast<void**>(&container)),
              S_OK);
    Select(shapes[1]);
    // Starting from -1 shows that Init really writes the span: the zeros checked below can't be
    // left over from here.
    TextSpan start{-1, -1};
    ASSERT_EQ(container->Init(store, nullptr, sel, &start), S_OK);
    EXPECT_EQ(start.first, 0);  // no range was selected in the text
    EXPECT_EQ(start.end, 0);
    ITextEnumSource* source = nullptr;
    ASSERT_EQ(container->QueryInterface(IID_ITextEnumSource, reinterpret_cast<void**>(&source)), S_OK);
    IEnumText* texts = nullptr;
    ASSERT_EQ(source->GetEnumerator(&texts), S_OK);

    IText* got[8] = {};
    DWORD fetched = 0;
    // A request for zero texts is an invalid argument, not an empty success.
    EXPECT_EQ(texts->Next(0, got, &fetched), E_INVALIDARG);
    ASSERT_EQ(texts->Next(2, got, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    ISheetText* first = nullptr;
    ASSERT_EQ(got[0]->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&first)), S_OK);
    SheetTextReference ref{};
    first->GetReference(&ref);
    EXPECT_EQ(ref.object.shapeId, shapes[1]);  // the selected shape first
    first->Release();
    for (DWORD i = 0; i < fetched; ++i) got[i]->Release();
    // Two more: the rest of the page and the selected shape again; then none.
    ASSERT_EQ(texts->Next(8, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    for (DWORD i = 0; i < fetched; ++i) got[i]->Release();
    // At the end there is nothing to skip. After Reset four can be skipped: three shapes with text
    // plus the selected one again, the shape without text not counting.
    EXPECT_EQ(texts->Skip(1), E_FAIL);
    ASSERT_EQ(texts->Reset(), S_OK);
    EXPECT_EQ(texts->Skip(4), S_OK);
    IEnumText* clone = nullptr;
    EXPECT_EQ(texts->Clone(&clone), E_NOTIMPL);
    texts->Release();
    source->Release();
    container->Release();
}

}  // namespace

#include "find/text_search.h"

namespace {

TEST_F(ScopeWalkerTest, BeginningARunTakesTheSelectedShapesText) {
    SearchSettings settings = kDefaultSearchSettings;
    SearchState state;
    EXPECT_EQ(BeginTextSearchInScope(store, sel, &state, &settings), 1);  // no text on the page
    // The state is ended after the failed start too, before it is used for another one.
    EndTextSearch(&state);

    TextShape("one");
    const WORD two = TextShape("two");
    Select(two);
    ASSERT_EQ(BeginTextSearchInScope(store, sel, &state, &settings), 0);
    ASSERT_NE(state.start, nullptr);
    // A run begins on the text it will later come back to, so both pointers name the same text and
    // passedStart is still 0.
    EXPECT_EQ(state.start, state.current);
    ISheetText* sheet = nullptr;
    ASSERT_EQ(state.current->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sheet)), S_OK);
    SheetTextReference ref{};
    sheet->GetReference(&ref);
    EXPECT_EQ(ref.object.shapeId, two);
    sheet->Release();
    EXPECT_EQ(state.passedStart, 0u);
    EXPECT_EQ(EndTextSearch(&state), 0);
    EXPECT_EQ(state.container, nullptr);
    // Ending the run cleared the container, so a further find reports that instead of searching.
    EXPECT_EQ(FindNextText("x", &state, &settings), kSearchNoContainer);
}

}  // namespace
