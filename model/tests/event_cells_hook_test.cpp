// The engine's event cells filling the shape model's hook: a flush of
// transform notices runs EventXFMod with the standing of the command that
// flushes.
#include "formula/compile/compiler.h"
#include "formula/events/action_functions.h"
#include "formula/events/event_cells.h"
#include "formula/functions/builtin_functions.h"
#include "model/tests/model_fixture.h"
#include "shell/commands/command_table.h"

namespace {

using namespace model_test;

class EventCellsHookTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        RegisterBuiltinFunctions();
        RegisterActionFunctions();
        services = later.services;
        services.FireSheetEvents = &FireStoreSheetEvents;
        RegisterSheetModelServices(&services);
    }
    void TearDown() override {
        FreeQueuedTexts();
        ModelTest::TearDown();
    }
    SheetModelServices services;
};

BlockRef* g_store = nullptr;
WORD MoveShape(ActionContext*, void*) {
    ChangeAddress transform{1, 1, 0};
    NotifyChangeAt(kChangeCell, g_store, kSheetShape, 3, &transform, 0);
    FlushAllChanges();
    return 0;
}

TEST_F(EventCellsHookTest, TransformNoticesRunEventXFModInTheCommandsStanding) {
    MakeSheet(store, 3);
    AddRow(store, 3, kEventSection, kEventsRow, 132);
    BYTE f[64];
    WORD a, b;
    ASSERT_EQ(CompileFormula("DOCMD(1016)", f, sizeof f, store, 3, &a, &b), 0);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    ASSERT_EQ(SetCellFormula(&c, kEventSection, kEventsRow, kCellEventXFMod, f, nullptr), 0);
    g_store = store;
    SetCommandHandler(1150, &MoveShape);
    for (WORD source : {kSourceInternal, kSourceMenu}) {
        ActionContext ctx{};
        ctx.source = source;
        ASSERT_EQ(CallCommandHandler(&ctx, 1150, kPhaseDo, nullptr), 0);
    }
    SetCommandHandler(1150, nullptr);
    // The deferred action's flush queued nothing; the menu command's queued Exit.
    ASSERT_EQ(CountQueueEntries(), 1u);
    EXPECT_EQ(LiveQueueEntry(0)->params, (std::vector<BYTE>{0xF8, 0x03}));
}

}  // namespace
