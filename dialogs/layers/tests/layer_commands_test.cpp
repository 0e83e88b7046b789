// The layer commands on a page of the shape model: Layer (1447) puts the
// selected shapes on exactly the chosen layers, a group's members too with
// or without their own; Add, Delete and Modify Layer change one layer by
// name or index, with undo.
#include "dialogs/layers/layer_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/store/string_block.h"
#include "dialogs/layers/layer_dialogs.h"
#include "model/shapes/layers.h"
#include "model/tests/selection_command_fixture.h"

namespace {

class LayerCommands : public model_test::SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        // The helpers keep strings under AppStoreOwner, so the root is set once the base fixture
        // has made the store, and cleared before that fixture is torn down.
        SetApplicationStoreRoot(store);
    }
    void TearDown() override {
        SetApplicationStoreRoot(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // All calls share one context, so an undo run later reaches what the earlier commands logged.
    WORD Run(WORD (*command)(ActionContext*, void*), WORD phase, void* record) {
        context.phase = phase;
        return command(&context, record);
    }
    std::string LayersOf(WORD shape) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        WORD count = 0;
        BlockRef* names = nullptr;
        bool empty = false;
        GetShapeLayerNames(&c, &count, AppStoreOwner(), &names, &empty);
        std::string s;
        // A shape on no layer may leave names null; that reads as an empty string here.
        if (names) {
            s = reinterpret_cast<const char*>(GetBlockPayload(names));
            ReleaseStringBlock(&names, true);
        }
        ReleaseSheetCursor(&c);
        return s;
    }
    bool HasLayer(const char* name) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        WORD row = 0xFFFF;
        // The lookup runs only after a successful seek; a failure of either reads as not found.
        const bool found = SeekSheet(&c, page) == 0 && FindLayerByName(&c, name, true, &row) == 0;
        ReleaseSheetCursor(&c);
        return found;
    }
    WORD Pooled(const char* text) {
        BlockRef* b = nullptr;
        EXPECT_NE(NewString(&b, AppStoreOwner(), text), nullptr);
        const WORD id = GetBlockId(b);
        // Released with false, unlike in LayersOf: the string has to outlive this call, because
        // the caller puts its id in a record.
        ReleaseStringBlock(&b, false);
        return id;
    }
};

TEST_F(LayerCommands, LayerPutsTheSelectionOnExactlyTheChosenLayers) {
    const WORD a = Shape(), b = Shape();
    Select(a), Select(b);
    // The last field is the preserve value that the group test varies; 0 does not keep members'
    // own layers.
    LayerAssignParams record{8, Pooled("Walls;Doors"), 0};
    ASSERT_EQ(Run(AssignLayersCommand, kPhaseDo, &record), 0);
    EXPECT_TRUE(HasLayer("Walls"));
    EXPECT_TRUE(HasLayer("Doors"));
    EXPECT_EQ(LayersOf(a), "Walls;Doors");
    EXPECT_EQ(LayersOf(b), "Walls;Doors");
    // Phase 7 reads the first shape's layers.
    LayerAssignParams read{};
    ASSERT_EQ(Run(AssignLayersCommand, kPhaseOperand, &read), 0);
    // The operand phase hands back the names as a pooled string's id; 65535 would mean none.
    ASSERT_NE(read.names, 0xFFFF);
    // No layer chosen: the shapes leave every layer.
    LayerAssignParams none{8, Pooled(""), 0};
    ASSERT_EQ(Run(AssignLayersCommand, kPhaseDo, &none), 0);
    EXPECT_EQ(LayersOf(a), "");
    EXPECT_TRUE(HasLayer("Walls")) << "the layers stay on the page";
}

TEST_F(LayerCommands, AGroupsMembersKeepTheirOwnLayersOnlyWhenAsked) {
    const struct {
        DWORD preserve;
        // The member starts on Own. With preserve 1 Walls is added to it, giving Own;Walls; with 0
        // Walls replaces it.
        const char* member;
    } cases[] = {{1, "Own;Walls"}, {0, "Walls"}};
    for (const auto& c : cases) {
        // Each case builds a new group and member, so memberships set by the first case cannot
        // pass for results of the second.
        const WORD group = NewSheet(store, kSheetGroup);
        ASSERT_EQ(AddSheetToGroup(store, page, group, kAtEnd, nullptr), 0);
        const WORD member = NewSheet(store);
        ASSERT_EQ(AddSheetToGroup(store, group, member, kAtEnd, nullptr), 0);
        ASSERT_EQ(ChangeLayerMembershipOfSheet(store, member, "Own", nullptr), 0);
        // The first case's group is still selected in the second round; without clearing and
        // recounting, the command would work on both.
        ASSERT_EQ(ClearSelectionLevel(sel), 0);
        ASSERT_EQ(RecountSelection(sel), 0);
        Select(group);
        LayerAssignParams record{8, Pooled("Walls"), c.preserve};
        ASSERT_EQ(Run(AssignLayersCommand, kPhaseDo, &record), 0);
        EXPECT_EQ(LayersOf(group), "Walls");
        EXPECT_EQ(LayersOf(member), c.member) << c.preserve;
    }
}

TEST_F(LayerCommands, AddDeleteAndModifyOneLayerWithUndo) {
    AddLayerParams add{34, {}};
    std::strcpy(add.names, "Pipes;Wires");
    ASSERT_EQ(Run(AddLayerCommand, kPhaseDo, &add), 0);
    EXPECT_TRUE(HasLayer("Pipes"));
    EXPECT_TRUE(HasLayer("Wires"));

    ModifyLayerParams modify{};
    modify.size = sizeof modify;
    // Pipes was added first, so it is index 0. The operand phase fills the record with the layer's
    // present values, so that only the name and lock differ when it is written back.
    modify.index = 0;
    ASSERT_EQ(Run(ModifyLayerCommand, kPhaseOperand, &modify), 0);
    EXPECT_STREQ(modify.name, "Pipes");
    std::strcpy(modify.name, "Ducts");
    modify.lock = 1;
    ASSERT_EQ(Run(ModifyLayerCommand, kPhaseDo, &modify), 0);
    EXPECT_TRUE(HasLayer("Ducts"));
    EXPECT_FALSE(HasLayer("Pipes"));

    DeleteLayerParams remove{38, {}, 1};
    // The layer is called Wires; the lower-case spelling must still find it.
    std::strcpy(remove.name, "wires");  // found without case
    ASSERT_EQ(Run(DeleteLayerCommand, kPhaseDo, &remove), 0);
    EXPECT_FALSE(HasLayer("Wires"));

    // One undo takes back the whole chain, not just the add: the rename and the deletion were
    // logged in the same context. Pipes does not return under its old name either, since its
    // creation is undone too.
    ASSERT_EQ(Run(AddLayerCommand, kPhaseUndo, &add), 0);
    EXPECT_FALSE(HasLayer("Ducts"));
    EXPECT_FALSE(HasLayer("Pipes"));

    // A short record is refused.
    AddLayerParams shortRecord{20, {}};
    // The size 20 is below the 34 used above, and the command must report an error instead of
    // reading names past the record's end. The error is expected, so its trace is then cleared.
    EXPECT_NE(Run(AddLayerCommand, kPhaseDo, &shortRecord), 0);
    ClearErrorTrace();
}

}  // namespace
