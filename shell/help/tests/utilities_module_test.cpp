// The utilities module's steps: the palette built with the help messages,
// a palette failure stopping the start-up, and the palette deleted last.
#include <gtest/gtest.h>

#include <string>

#include "shell/actions/handler_chain.h"
#include "shell/help/help_mode.h"
#include "shell/help/utilities_module.h"
#include "shell/internal_messages.h"

namespace {

std::string g_calls;
WORD g_buildError = 0;

WORD BuildPalette() {
    g_calls += "build ";
    return g_buildError;
}
void DeletePalette() { g_calls += "delete "; }
const ProgramPaletteServices kPalette = {BuildPalette, DeletePalette};

// The module after the utilities module in the chain.
WORD NextModule(HandlerNode*, MessageRecord* record, void*) {
    g_calls += "next" + std::to_string(record->id) + " ";
    return 0;
}
const MessageMapEntry kNextMap[] = {MapNode(kMsgStartupFormats, kMsgShutdownLast, &NextModule), MapEnd()};

WORD Step(HandlerNode* chain, DWORD id) {
    MessageRecord record{};
    record.id = id;
    return WalkHandlerChain(chain, &record, nullptr);
}

}  // namespace

TEST(UtilitiesModule, BuildsThePaletteWithTheHelpMessagesAndDeletesItLast) {
    RegisterProgramPaletteServices(&kPalette);
    HandlerNode* chain = CreateUtilitiesModule(0);
    ASSERT_NE(chain, nullptr);
    HandlerNode* next = CreateHandlerNode(sizeof(HandlerNode), kNextMap);
    chain->next = next;

    // A palette that cannot be built stops the step: later modules never see it.
    g_buildError = 2;
    EXPECT_EQ(Step(chain, kMsgStartupFormats), 2);
    EXPECT_EQ(g_calls, "build ");
    EXPECT_NE(ProgramHelpMessage(), 0u) << "the help messages come first";

    g_calls.clear();
    g_buildError = 0;
    EXPECT_EQ(Step(chain, kMsgStartupFormats), 0);
    EXPECT_EQ(g_calls, "build next2008 ");

    g_calls.clear();
    EXPECT_EQ(Step(chain, kMsgShutdownHelp), 0);
    EXPECT_EQ(Step(chain, kMsgShutdownLast), 0);
    EXPECT_EQ(g_calls, "next2013 delete next2018 ");

    // Without the palette's layer the steps run on.
    RegisterProgramPaletteServices(nullptr);
    g_calls.clear();
    EXPECT_EQ(Step(chain, kMsgStartupFormats), 0);
    EXPECT_EQ(Step(chain, kMsgShutdownLast), 0);
    EXPECT_EQ(g_calls, "next2008 next2018 ");
    RemoveHelpHook();
    FreeHandlerChain(chain);
}
