/*
 * Registers the debug command, takes its handler back out of the command table, and calls it
 * directly to check that it returns 0 without dialog services.
 */
#include "formula/debugdlg/debug_command.h"

#include <gtest/gtest.h>

#include "formula/debugdlg/sheet_debug_dialog.h"

namespace {

TEST(SheetDebugCommand, RegisteredAndDoingNothingWithoutADialogLayer) {
    RegisterSheetDebugCommand();
    EXPECT_TRUE(IsCommandRegistered(kCmdSheetDebug));
    EXPECT_EQ(SetCommandHandler(kCmdSheetDebug, nullptr), &SheetDebugHandler);
    ActionContext context{};
    context.phase = kPhaseDo;
    EXPECT_EQ(SheetDebugHandler(&context, nullptr), 0);
}

}  // namespace
