// The drawing window module's command step gives the view's own commands
// their handlers: the program as started runs the zooms, Grid, the scroll
// command, the stacking order and Paste Format; the dialogs module's gives
// the view and Formgrid dialogs theirs, which the menus name.
#include <gtest/gtest.h>

#include "app/startup/program_modules.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"

namespace {

constexpr int kModuleDrawingWindow = 2, kModuleDialogs = 4;

void RunCommandStep(int module) {
    InitCommandTable();
    RegisterProgramModules();
    HandlerNode* node = GetModuleCreator(module)(0);
    ASSERT_NE(node, nullptr);
    MessageRecord record{0, kMsgStartupCommandTables, nullptr};
    WalkHandlerChain(node, &record, nullptr);
    FreeHandlerChain(node);
}

TEST(ViewCommands, TheModulesCommandStepRegistersThem) {
    RunCommandStep(kModuleDrawingWindow);
    for (WORD id : {1033, 1034, 1035, 1036, 1037, 1126, 1215, 1216, 1217, 1218, 1279, 1280, 1310, 1495, 1496, 1512,
                    1040, 1178, 1045, 1046, 1047, 1048, 1423})
        EXPECT_TRUE(IsCommandRegistered(id)) << id;
}

TEST(ViewCommands, TheDialogsCommandStepRegistersTheViewDialogs) {
    RunCommandStep(kModuleDialogs);
    for (WORD id : {1038, 1317, 1318, 1109, 1110, 1111, 1114, 1116, 1084, 1536, 1500, 1026, 1444, 1502, 1504, 1505, 1506})
        EXPECT_TRUE(IsCommandRegistered(id)) << id;
}

}  // namespace
