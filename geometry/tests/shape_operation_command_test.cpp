// The shape-operation commands on a selection: the shapes taken in, the
// progress dialog and its cancel, the new shapes, the deletion of the shapes
// taken in, and the roll-back of everything after a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/store/block_walk.h"
#include "geometry/base/abort_pump.h"
#include "geometry/operations/shape_operation.h"
#include "geometry/operations/shape_operation_command.h"
#include "geometry/shapes/model_frame_setters.h"
#include "geometry/tests/path_fixture.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "model/structure/model_undo.h"
#include "model/shapes/selection_blocks.h"
#include "model/services/sheet_model_start.h"

namespace path_test {
namespace {

constexpr WORD kOther = 6;
constexpr WORD kEmpty = 7;

// The shapes' geometry as it stands, in page coordinates (their own here).
ErrorCode PageContext(BlockRef*, WORD, WORD, IGeomContext** out) {
    *out = NewGeomContext(1e-6);
    return *out ? 0 : 1;
}
const ShapeOperationServices kContexts = {PageContext};

// The dialog: what it was shown, and a cancel at the n-th pump.
struct Dialog {
    std::vector<std::string> shown;
    int pumps = 0;
    int cancelAt = 0;
    bool open = false;
};
Dialog* g_dialog = nullptr;
const AbortDialogServices kDialog = {
    [](const char* caption, const char*) -> ErrorCode {
        g_dialog->shown.push_back(std::string("caption:") + caption);
        g_dialog->open = true;
        return 0;
    },
    [](const char* text) { g_dialog->shown.push_back(text); },
    nullptr,
    []() -> int { return ++g_dialog->pumps == g_dialog->cancelAt ? 1 : 0; },
    []() { g_dialog->open = false; },
};

class ShapeOperationCommandTest : public PathTest {
protected:
    void SetUp() override {
        PathTest::SetUp();
        UseShapeModel();
        RegisterGeometryRowWriters(ShapeModelRowWriters());
        RegisterShapeOperationServices(&kContexts);
        g_dialog = &dialog;
        RegisterAbortDialog(&kDialog);

        // Shape 5: the unit square; shape 6 the same moved by (0.5, 0.5);
        // shape 7 with Width and Height 0.
        Square(0, true);
        MakeShapeWithSquare(kOther, 0.5);
        MakeSheet(store, kEmpty);
        AddRow(store, kEmpty, kSectionSingleRows, 1, 155);
        WriteCells(kEmpty, kSectionSingleRows, 1, {0.5, 0.5, 0, 0, 0, 0, 0});
        // Each shape's look is a line of its own, which a new shape copies.
        FormatLine(kShape, kWeight, 0);
        FormatLine(kOther, 2 * kWeight, 0);
        ASSERT_EQ(CreateSelection(nullptr, &selection, store, kPage), 0);
        // Nothing holds the shapes open, so that they can be deleted.
        for (BlockRef*& ref : held) ReleaseBlock(&ref, nullptr, 0);
        held.clear();
        shapeSheet = nullptr;
        ReleaseSheetCursor(&c);
        InitSheetCursor(&c, store, 0);
        action.source = kSourceAutomation;
        action.commandId = kCmdUnion;
        action.phase = kPhaseDo;
    }
    void TearDown() override {
        if (selection) EXPECT_EQ(DeleteSelection(&selection), 0);
        RegisterAbortDialog(nullptr);
        RegisterShapeOperationServices(nullptr);
        g_dialog = nullptr;
        PathTest::TearDown();
    }
    void MakeShapeWithSquare(WORD sheet, double at) {
        MakeSheet(store, sheet);
        AddRow(store, sheet, kSectionSingleRows, 1, 155);
        WriteCells(sheet, kSectionSingleRows, 1, {0.5, 0.5, 1, 1, 0.5, 0.5, 0});
        Section(0, 0, sheet);
        const double pts[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        for (WORD i = 0; i < 5; ++i)
            Row(0, static_cast<WORD>(i + 1), i ? kRowLineTo : kRowStart, {pts[i][0] + at, pts[i][1] + at}, sheet);
    }
    void Select(WORD sheet, DWORD flags) {
        SelectionItem item{kSheetShape, sheet, 5, 0xFFFF, 0, flags};
        BlockRef* added = nullptr;
        ASSERT_EQ(AddSelectionItem(selection, kSelectionItemType, &item, sizeof item, &added), 0);
        reinterpret_cast<SelectionItem*>(added->address)->flags = flags;  // as the test says, primary or not
        ReleaseSelectionItem(&added);
    }
    // The flags of the selection's items, in order.
    std::vector<DWORD> ItemFlags() {
        std::vector<DWORD> out;
        BlockRef* walk = nullptr;
        while (WalkBlockTree(selection, &walk, kWalkFirstChild) == 0)
            if (const SelectionItem* i = SelectionItemOf(walk)) out.push_back(DWORD{i->flags});
        WalkBlockTree(selection, &walk, kWalkRelease);
        return out;
    }
    ErrorCode Run() { return RunShapeOperation(selection, &action); }
    // The sheets made since the list was taken.
    std::vector<WORD> MadeSince(const std::vector<WORD>& before) {
        std::vector<WORD> made;
        for (WORD s : Sheets())
            if (std::find(before.begin(), before.end(), s) == before.end()) made.push_back(s);
        return made;
    }

    // The weight of the shape's own line.
    double Weight(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        double w = -1;
        if (SeekSheetCell(&t, sheet, kSectionSingleRows, 2, 0) == 0) std::memcpy(&w, t.rowRef->address + 1, sizeof w);
        ReleaseSheetCursor(&t);
        return w;
    }
    static constexpr double kWeight = 0.02;

    Dialog dialog;
    BlockRef* selection = nullptr;
};

TEST_F(ShapeOperationCommandTest, UnionMakesOneShapeAndDeletesTheShapesTakenIn) {
    Select(kShape, kItemPrimary);
    Select(kOther, 0);
    Select(kEmpty, 0);
    const std::vector<WORD> before = Sheets();
    ASSERT_EQ(Run(), 0);
    const std::vector<WORD> made = MadeSince(before);
    ASSERT_EQ(made.size(), 1u);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    EXPECT_EQ(SeekSheetCell(&t, made[0], kFirstGeometrySection, 1, kNoCell), 0);  // its outline's rows
    ReleaseSheetCursor(&t);
    EXPECT_NEAR(Weight(made[0]), kWeight, 1e-12);  // the primary shape's look
    // Every shape taken in is deleted, the empty one too, which gave nothing.
    EXPECT_FALSE(Exists(kShape));
    EXPECT_FALSE(Exists(kOther));
    EXPECT_FALSE(Exists(kEmpty));
    EXPECT_EQ(ItemFlags(), (std::vector<DWORD>{kItemPrimary | kItemTakenIn, kItemTakenIn, kItemTakenIn}));
    // An Automation request shows no dialog.
    EXPECT_TRUE(dialog.shown.empty());

    // Undo takes the deletions back.
    action.phase = kPhaseUndo;
    EXPECT_EQ(ShapeOperationCommand(&action, nullptr), 0);
    EXPECT_TRUE(Exists(kShape));
    EXPECT_TRUE(Exists(kOther));
}

TEST_F(ShapeOperationCommandTest, GroupedItemsAreLeftOutAndTheirMarkCleared) {
    Select(kShape, kItemPrimary);
    Select(kOther, kItemInside | kItemTakenIn);
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(Exists(kShape));
    EXPECT_TRUE(Exists(kOther));
    EXPECT_EQ(ItemFlags(), (std::vector<DWORD>{kItemPrimary | kItemTakenIn, kItemInside}));
}

TEST_F(ShapeOperationCommandTest, WithoutAPrimaryShapeNothingChanges) {
    Select(kShape, 0);
    Select(kOther, 0);
    const std::vector<WORD> before = Sheets();
    EXPECT_EQ(Run(), kErrGeomArgument);
    EXPECT_EQ(Sheets(), before);
    EXPECT_EQ(UndoEntries(), 0u);

    // Trim needs none: each piece is formatted like its own shape.
    action.commandId = kCmdTrim;
    EXPECT_EQ(Run(), 0);
    const std::vector<WORD> pieces = MadeSince(before);
    EXPECT_FALSE(pieces.empty());
    std::vector<double> weights;
    for (WORD p : pieces) weights.push_back(Weight(p));
    EXPECT_NE(std::find(weights.begin(), weights.end(), kWeight), weights.end());
    EXPECT_NE(std::find(weights.begin(), weights.end(), 2 * kWeight), weights.end());
    EXPECT_FALSE(Exists(kShape));
}

TEST_F(ShapeOperationCommandTest, AUserSeesTheProgressAndCanCancel) {
    action.source = kSourceMenu;
    Select(kShape, kItemPrimary);
    Select(kOther, 0);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"caption:Operation", "Processing Shape 1", "Processing Shape 2",
                                                      "Assembling"}));
    EXPECT_FALSE(dialog.open);
}

TEST_F(ShapeOperationCommandTest, ACancelWhileTakingShapesInChangesNothing) {
    action.source = kSourceMenu;
    Select(kShape, kItemPrimary);
    Select(kOther, 0);
    const std::vector<WORD> before = Sheets();
    for (int at : {2, 3}) {
        SCOPED_TRACE(at);
        dialog = Dialog{};
        dialog.cancelAt = at;  // between the shapes, then before assembling
        EXPECT_EQ(Run(), kErrCancel);
        EXPECT_EQ(Sheets(), before);
        EXPECT_EQ(UndoEntries(), 0u);
        EXPECT_TRUE(Exists(kShape));
        EXPECT_TRUE(Exists(kOther));
        EXPECT_FALSE(dialog.open);
    }
}

TEST_F(ShapeOperationCommandTest, AFailureWhileMakingTheNewShapesRollsBack) {
    Select(kShape, kItemPrimary);
    Select(kOther, 0);
    // The shape model's copy fails only where the store cannot take a row:
    // the one slot is narrowed to fail, to show what a failure leaves.
    shapeModel.CopyShapeFormat = [](BlockRef*, WORD, WORD, int, UndoLog*) -> ErrorCode { return 0xFFFF; };
    const std::vector<WORD> before = Sheets();
    EXPECT_EQ(Run(), 0xFFFF);
    // The shape made before the failure went with the command's entries.
    EXPECT_EQ(Sheets(), before);
    EXPECT_EQ(UndoEntries(), 0u);
    EXPECT_TRUE(Exists(kShape));
    EXPECT_TRUE(Exists(kOther));
}

TEST_F(ShapeOperationCommandTest, WithoutARendererNoShapeIsTakenIn) {
    RegisterShapeOperationServices(nullptr);
    Select(kShape, kItemPrimary);
    const std::vector<WORD> before = Sheets();
    EXPECT_EQ(Run(), kErrGeomUnsupported);
    EXPECT_EQ(Sheets(), before);
    // And no selection at all is no work.
    EXPECT_EQ(RunShapeOperation(nullptr, &action), 0);
}

}  // namespace
}  // namespace path_test
