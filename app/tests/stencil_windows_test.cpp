// The stencil window as the started program shows it (headless): the
// masters of a document open in a stencil window of an MDI child frame
// through the view opener, are placed and painted, are selected by a press,
// and Arrange Icons and the view modes run as commands on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "model/structure/sheet_names.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/document_windows.h"
#include "stencil/stencil_commands.h"
#include "stencil/stencil_window.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

class StencilWindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        const fs::path path = fs::path(TestRootDir()) /
                              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        ASSERT_EQ(InitInstance(("\"" + path.string() + "\"").c_str(), 1), 0);
        doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->masterList, nullptr);
        // Masters placed far apart and in no reading order.
        const WORD at[3][2] = {{300, 40}, {40, 50}, {40, 400}};
        for (int i = 0; i < 3; ++i) {
            BlockRef* m = nullptr;
            ASSERT_EQ(CreateBlock(doc->masterList, &m, kMasterType, kNoId, 0xFFFE), 0);
            InitMasterRecord(reinterpret_cast<MasterRecord*>(m->address), 2, kIconNormal, 0);
            reinterpret_cast<MasterRecord*>(m->address)->gridX = at[i][0];
            reinterpret_cast<MasterRecord*>(m->address)->gridY = at[i][1];
            ids[i] = m->id;
            const std::string name = "Master " + std::to_string(i);
            StoreSheetName(doc->masterList, m->id, name.c_str(), nullptr);
            ReleaseBlock(&m, nullptr, 0);
        }
        ClearErrorTrace();
    }
    void TearDown() override {
        if (doc && IsOpenDocument(doc)) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            EXPECT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
        }
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }
    WORD Position(WORD id, int axis) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(doc->masterList, &m, id, 0), 0);
        const MasterRecord* r = reinterpret_cast<const MasterRecord*>(m->address);
        const WORD v = axis ? r->gridY : r->gridX;
        ReleaseBlock(&m, nullptr, 0);
        return v;
    }
    DocumentRecord* doc = nullptr;
    WORD ids[3] = {};
};

TEST_F(StencilWindowProgram, TheMastersOpenInAStencilWindowThatSelectsAndArranges) {
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &view), 0);
    ASSERT_NE(view, 0u) << "no stencil window was made";
    StencilWindowRecord* w = GetStencilWindow(view);
    ASSERT_NE(w, nullptr);
    char cls[16] = {};
    GetClassNameA(view, cls, sizeof cls);
    EXPECT_STREQ(cls, "PLEXAD");
    EXPECT_NE(GetParent(view), 0u) << "in an MDI child frame";
    UpdateWindow(view);
    ASSERT_TRUE(w->layout.valid) << "the first paint placed the cells";
    ASSERT_TRUE(HasCell(&w->layout, ids[1]));

    // A press on a master selects it; the selection is the window's operand.
    RECT icon{};
    ASSERT_EQ(GetCellRect(&w->layout, ids[1], &icon), 0);
    TrackCopy t{};
    t.x = icon.left + 2 + w->layout.viewportX;
    t.y = icon.top + 2 + w->layout.viewportY;
    SendObjectMessage(view, kTrackFirstPress, &t);
    EXPECT_TRUE(IsMasterSelected(&w->selection, ids[1]));

    // Arrange Icons run on the window: reading order, first row first.
    ASSERT_EQ(RunCommand(view, kCmdArrangeIcons, nullptr), 0);
    EXPECT_EQ(Position(ids[1], 1), Position(ids[0], 1)) << "one row";
    EXPECT_LT(Position(ids[1], 0), Position(ids[0], 0));
    EXPECT_LT(Position(ids[0], 0), Position(ids[2], 0));
    // The view modes: the window's effective mode carries the check mark.
    ASSERT_EQ(RunCommand(view, kCmdViewNamesOnly, nullptr), 0);
    EXPECT_EQ(GetStencilViewMode(doc->masterList), kViewNamesOnly);
    EXPECT_EQ(EffectiveViewMode(w), kViewNamesOnly);
}

}  // namespace
