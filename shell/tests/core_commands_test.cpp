/*
 * Registers the core commands, checks which handler serves the status bar command, then expects
 * that handler, with StatusBarWindow 0, to put 2 in byte 6 of the state.
 */
#include "shell/commands/core_commands.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "sheet/status_bar.h"

namespace {

TEST(CoreCommands, RegisteredAndAnsweringTheEnableQuery) {
    RegisterCoreCommands();
    EXPECT_TRUE(IsCommandRegistered(kCmdViewStatusBar));
    EXPECT_EQ(SetCommandHandler(kCmdViewStatusBar, nullptr), &ViewStatusBarHandler);

    ActionContext context{};
    context.phase = kPhaseEnable;
    BYTE state[8] = {};
    rsvd_appcb.StatusBarWindow = 0;
    EXPECT_EQ(ViewStatusBarHandler(&context, state), 0);
    EXPECT_EQ(state[6], 2);
}

}  // namespace
