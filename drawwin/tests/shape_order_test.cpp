#include "drawwin/view/shape_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawwin/tests/view_fixture.h"
#include "drawwin/view/paste_format.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/zoom.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "shell/commands/command_table.h"

namespace {

using view_test::ViewTest;

// The drag record is packed: its rectangle is read out whole.
PageRect PictureBox(const DragInfo& info) {
    PageRect r;
    std::memcpy(&r, &info.pictureBox, sizeof r);
    return r;
}

class OrderTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RegisterSelectionBlockTypes();
        ASSERT_EQ(CreateRenderCache(cache), 0);
        LoadRenderCacheIntoContext(&view->render, cache);
        ASSERT_EQ(CreateSelection(app, &selection, store, page_test::kPage), 0);
        view->selectionRef = selection;
    }
    void TearDown() override {
        view->selectionRef = nullptr;
        DeleteSelection(&selection);
        ClearContextRenderCache(&view->render);
        DestroyRenderCache(cache);
        ViewTest::TearDown();
    }
    void Shape(WORD id, ExtentRect extent, WORD kind = kSheetShape) {
        AddShape(id, kind, page_test::kPage);
        shapes[id] = {extent};
    }
    void Cache() {
        ClearContextRenderCache(&view->render);
        LoadRenderCacheIntoContext(&view->render, cache);
        ASSERT_EQ(UpdateRenderCache(&view->render, store, page_test::kPage), 0);
    }
    // Selects the shape; the item's kind code and lock bits as given.
    void Select(WORD id, WORD kindCode = 5, WORD lockBits = 0) {
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(selection, id, &item), 0);
        auto* header = reinterpret_cast<SelectionItem*>(item->address);
        header->kindCode = kindCode;
        header->lockBits = lockBits;
        ReleaseSelectionItem(&item);
    }
    std::vector<WORD> Order() {
        std::vector<WORD> out;
        ShapeWalkRecord w{};
        w.direction = kWalkForward;
        w.filterContext = &out;
        w.shape = [](SheetCursor*, WORD shape, ShapeWalkRecord* r) -> ErrorCode {
            static_cast<std::vector<WORD>*>(r->filterContext)->push_back(shape);
            return 0;
        };
        EXPECT_EQ(WalkSheetShapes(store, page_test::kPage, 0, &w), 0);
        return out;
    }
    WORD Run(WORD command) {
        ActionContext c{};
        c.commandId = command;
        c.phase = kPhaseDo;
        c.commandWindow = window;
        c.operand = AddressToHandle32(selection);
        return ReorderCommand(&c, nullptr);
    }

    static constexpr WORD kOneDRowType = 157;  // the 1-D endpoints: BeginX .. EndY
    DWORD cache[kCacheSlots] = {};
    BlockRef* selection = nullptr;
};

TEST_F(OrderTest, TheStackingCases) {
    Shape(1, {0, 1, 0, 1});
    Shape(2, {0.5, 1.5, 0.5, 1.5});
    Shape(3, {5, 6, 5, 6});    // far from the others
    Shape(4, {0.2, 1.2, 0.2, 1.2});
    Cache();
    // Nothing above overlaps shape 3: it stays.
    Select(3);
    ASSERT_EQ(Run(kCmdBringForward), 0);
    EXPECT_EQ(Order(), (std::vector<WORD>{1, 2, 3, 4}));
    // 1 and 2 overlap each other and 4 above both: both pass 4, keeping their order.
    ClearSelectionLevel(selection);
    Select(1);
    Select(2);
    ASSERT_EQ(Run(kCmdBringForward), 0);
    EXPECT_EQ(Order(), (std::vector<WORD>{3, 4, 1, 2}));
    // Sent to the back together, they keep their order there.
    ASSERT_EQ(Run(kCmdSendToBack), 0);
    EXPECT_EQ(Order(), (std::vector<WORD>{1, 2, 3, 4}));
    ASSERT_EQ(Run(kCmdBringToFront), 0);
    EXPECT_EQ(Order(), (std::vector<WORD>{3, 4, 1, 2}));
    ASSERT_EQ(Run(kCmdSendBackward), 0);  // both below 4, which they overlap
    EXPECT_EQ(Order(), (std::vector<WORD>{3, 1, 2, 4}));
}

TEST_F(OrderTest, WalkFromTheTopStops) {
    for (WORD id = 1; id <= 3; ++id) Shape(id, {0, 1, 0, 1});
    std::vector<WORD> seen;
    ShapeWalkRecord w{};
    w.direction = kWalkBackward;
    w.filterContext = &seen;
    w.shape = [](SheetCursor*, WORD shape, ShapeWalkRecord* r) -> ErrorCode {
        static_cast<std::vector<WORD>*>(r->filterContext)->push_back(shape);
        r->stop = shape == 2;
        return 0;
    };
    ASSERT_EQ(WalkSheetShapes(store, page_test::kPage, 0, &w), 0);
    EXPECT_EQ(seen, (std::vector<WORD>{3, 2}));
    // One shape visited by its id, the cursor in its parent.
    seen.clear();
    w.stop = 0;
    ASSERT_EQ(VisitOneShape(store, 1, 0, &w), 0);
    EXPECT_EQ(seen, (std::vector<WORD>{1}));
}

TEST_F(OrderTest, DragInfoKinds) {
    ASSERT_EQ(ChangeViewZoom(view, 1.0, false, nullptr, 1), 0);
    Shape(1, {1, 3, 1, 2});
    Shape(2, {4, 4, -DBL_MAX, DBL_MAX}, kSheetGuide);
    Shape(3, {0, 1, 0, 1});
    Cache();
    const POINT press = {100, 100};
    DragInfo info;
    // A single guide of kind 2 moves only across: the x lock holds.
    Select(2, 2);
    ASSERT_EQ(BuildSelectionDragInfo(view, &press, &info), 0);
    EXPECT_EQ(+info.baseXLock, 1u);
    EXPECT_EQ(+info.baseYLock, 0u);
    EXPECT_EQ(+info.shapeKind, kDragKindOther);
    EXPECT_GT(PictureBox(info).top, -DBL_MAX);  // unbounded sides bounded
    EXPECT_LT(PictureBox(info).top, DBL_MAX);
    // A shape locked against moving both ways is left out.
    ClearSelectionLevel(selection);
    Select(3, 5, 4 | 8);
    ASSERT_EQ(BuildSelectionDragInfo(view, &press, &info), 0);
    EXPECT_EQ(+info.shapeKind, 0);
    EXPECT_EQ(+info.baseXLock, 1u);
    // One 2-D shape, then two items.
    ClearSelectionLevel(selection);
    Select(1, 5);
    ASSERT_EQ(BuildSelectionDragInfo(view, &press, &info), 0);
    EXPECT_EQ(+info.shapeKind, kDragKindTwoD);
    EXPECT_EQ(PictureBox(info).left, 1);
    EXPECT_EQ(PictureBox(info).top, 2);
    EXPECT_EQ(+info.baseXLock, 0u);
    Select(3, 5);
    ASSERT_EQ(BuildSelectionDragInfo(view, &press, &info), 0);
    EXPECT_EQ(+info.shapeKind, kDragKindSeveral);
    EXPECT_EQ(PictureBox(info).left, 0);
    PagePoint p;
    WindowToPage(view, &press, &p);
    EXPECT_EQ(+info.pressX, p.x);
    EXPECT_EQ(+info.sourceScale, 1.0);
    // A single connector: kind 1, with its ends.
    Shape(4, {1, 5, 2, 6});
    {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, 4), 0);
        ASSERT_EQ(SeekSection(&c, 1), 0);
        AddRow(c.sectionRef, kOneDRowType);
        ReleaseSheetCursor(&c);
        const double ends[4] = {1, 2, 5, 6};
        WriteCells(4, 4, ends, 4);
    }
    Cache();
    ClearSelectionLevel(selection);
    Select(4, 4);
    ASSERT_EQ(BuildSelectionDragInfo(view, &press, &info), 0);
    EXPECT_EQ(+info.shapeKind, kDragKindOneD);
    EXPECT_EQ(+info.lineBeginX, 1);
    EXPECT_EQ(+info.lineBeginY, 2);
    EXPECT_EQ(+info.lineEndX, 5);
    EXPECT_EQ(+info.lineEndY, 6);
    // A connector whose ends are locked stays out.
    ClearSelectionLevel(selection);
    Select(4, 4, 64);
    ASSERT_EQ(BuildSelectionDragInfo(view, &press, &info), 0);
    EXPECT_EQ(+info.shapeKind, 0);
    view->selectionRef = nullptr;
    EXPECT_EQ(BuildSelectionDragInfo(view, &press, &info), 8307);
}

// The formatting commands as Paste Format calls them: which ran, with what.
struct Call {
    WORD command;
    WORD styleFlags[3];
};
std::vector<Call> g_calls;
WORD RecordCall(ActionContext* context, void* parameter) {
    Call c = {context->commandId, {}};
    if (context->commandId == 1322)
        for (int i = 0; i < 3; ++i) std::memcpy(&c.styleFlags[i], static_cast<BYTE*>(parameter) + 4 + 4 * i, 2);
    g_calls.push_back(c);
    return 0;
}

TEST_F(OrderTest, PasteFormatOfALine) {
    const WORD commands[] = {1322, 1324, 1325, 1326, 1327, 1328, 1329};
    for (WORD id : commands) SetCommandHandler(id, RecordCall);
    std::vector<BYTE> record(kPasteFormatSize, 0);
    const WORD size = kPasteFormatSize;
    std::memcpy(record.data(), &size, 2);
    const DWORD flags[4] = {1, 0, 0, 1};  // style, character, fill, line
    std::memcpy(record.data() + 2, flags, sizeof flags);
    BYTE* style = record.data() + 18;
    style[0] = 19;
    for (int i = 0; i < 3; ++i) {
        const WORD apply = 0x200;
        std::memcpy(style + 4 + 4 * i, &apply, 2);
    }
    ActionContext c{};
    c.commandId = kCmdPasteFormat;
    c.phase = kPhaseDo;
    c.commandWindow = window;
    g_calls.clear();
    ASSERT_EQ(PasteFormatCommand(&c, record.data()), 0);
    std::vector<WORD> ran;
    for (const Call& call : g_calls) ran.push_back(call.command);
    EXPECT_EQ(ran, (std::vector<WORD>{1322, 1324, 1327, 1328, 1329}));  // no fill, no character
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls[0].styleFlags[0], 0x200);  // the line style
    EXPECT_EQ(g_calls[0].styleFlags[1], 0);      // neither the fill style
    EXPECT_EQ(g_calls[0].styleFlags[2], 0);      // nor the text style
    WORD kept;
    std::memcpy(&kept, style + 8, 2);
    EXPECT_EQ(kept, 0x200);  // the record is put back after the call
    // A part whose size runs past its slot is refused.
    const WORD tooLong = 200;
    std::memcpy(record.data() + 18 + 19, &tooLong, 2);
    EXPECT_EQ(PasteFormatCommand(&c, record.data()), 8308);
    for (WORD id : commands) SetCommandHandler(id, nullptr);
}

TEST_F(OrderTest, SheetBoundsTakeGuidesOnlyWhenAsked) {
    TransformRow row = MakeTransformRow(2, 3, 1, 0.5, 0);
    row.Width.value = 2;
    row.Height.value = 1;
    AddShape(1, kSheetShape, page_test::kPage, row);
    AddGuide(2, page_test::kPage, 7, 0, 1024);  // a vertical guide at x = 7
    PageRect extents, box;
    ASSERT_EQ(GetSheetShapesBounds(store, page_test::kPage, false, &extents, &box), 0);
    EXPECT_EQ(extents.left, 1);
    EXPECT_EQ(extents.right, 3);
    EXPECT_EQ(extents.bottom, 2.5);
    EXPECT_EQ(extents.top, 3.5);
    EXPECT_EQ(box.left, 1);
    ASSERT_EQ(GetSheetShapesBounds(store, page_test::kPage, true, &extents, nullptr), 0);
    EXPECT_EQ(extents.right, 7);  // the guide's line; its unbounded side adds nothing
    EXPECT_EQ(extents.top, 3.5);
}

TEST_F(OrderTest, AGuideInvalidatesAStripAcrossTheWindow) {
    ASSERT_EQ(ChangeViewZoom(view, 1.0, false, nullptr, 1), 0);
    AddGuide(1, page_test::kPage, 4, 0, 1024);  // a vertical guide at x = 4
    Shape(2, {1, 2, 1, 2});
    Shape(3, {2, 3, 2, 3});  // touches shape 2 at a corner
    Cache();
    RECT r, client;
    GetClientRect(window, &client);
    ASSERT_EQ(GetShapeWindowRect(view, 1, kMemberGuide, &r, true), 0);
    EXPECT_LE(r.top, client.top);
    EXPECT_GE(r.bottom, client.bottom);
    EXPECT_EQ(r.right - r.left, 3);  // one pixel left, two right of the line
    EXPECT_TRUE(ExtentsOverlap(view, 2, kMemberShape, 3, kMemberShape));
    EXPECT_FALSE(ExtentsOverlap(view, 1, kMemberGuide, 2, kMemberShape));
    EXPECT_FALSE(ExtentsOverlap(view, 2, kMemberShape, 9, kMemberShape));  // no cached rectangle
    // A shape the cache does not hold invalidates nothing and is no error.
    view->invalidCount = 0;
    EXPECT_EQ(InvalidateShape(view, 9, kMemberShape, 2, false, true), 0);
    EXPECT_EQ(view->invalidCount, 0);
    EXPECT_EQ(InvalidateShape(view, 1, kMemberGuide, 2, false, true), 0);
    EXPECT_EQ(view->invalidCount, 1);
}

}  // namespace
