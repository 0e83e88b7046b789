// A frame with the program's window classes, a fake set of bar rows, the
// executable's resources and a command that records what it was given: the
// ground of the bar window tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "controlbars/bar_refresh.h"
#include "controlbars/bar_services.h"
#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"

namespace bar_test {

// Arguments left out stay zero, so a test names just the parts of the description it relies on.
inline BarItemDescription Item(SHORT kind, WORD id, WORD command, WORD glyph = 0, WORD sizes = 0, WORD spacing = 0) {
    BarItemDescription d{};
    d.kind = kind;
    d.itemId = id;
    d.command = command;
    d.glyph = glyph;
    d.sizes = sizes;
    d.spacing = spacing;
    return d;
}

// One call of a recorded command; record stays empty when the command came without a parameter.
struct Run {
    WORD command;
    std::vector<BYTE> record;
};

// What the fake row set hands out and what the recording command and the beep leave behind. A test
// fills topRows or bottomRows before the bar is created or refreshed, and raises stamp when it
// replaces the rows of a bar already shown.
struct State {
    std::vector<std::vector<BarItemDescription>> topRows, bottomRows;
    WORD stamp = 1;
    std::map<int, HGLOBAL> blocks;
    std::vector<Run> runs;
    int beeps = 0;
};
// The function's one static instance is shared by every source file of the program that includes
// this header, so SetUp and TearDown both reset it.
inline State& S() {
    static State s;
    return s;
}

// Builds the memory block for a row and keeps its handle under key. Asking again for the same key
// frees the earlier block, so a handle is good only until the next request for that row or
// TearDown.
inline HGLOBAL Block(const std::vector<BarItemDescription>& row, int key) {
    auto& blocks = S().blocks;
    if (blocks.count(key)) GlobalFree(blocks[key]);
    // One description more than the row holds: three items give four, and the zeroed memory leaves
    // the last one blank. An empty row still gets a valid block.
    const size_t bytes = (row.size() + 1) * sizeof(BarItemDescription);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    std::memcpy(GlobalLock(h), row.data(), row.size() * sizeof(BarItemDescription));
    GlobalUnlock(h);
    blocks[key] = h;
    return h;
}

inline int TopCount(WORD) { return static_cast<int>(S().topRows.size()); }
inline HGLOBAL TopRow(WORD, int row, WORD* stamp) {
    *stamp = S().stamp;
    // Top rows use their own index as key and bottom rows 10 plus theirs, so bottom row 0 is key
    // 10; a set of more than ten top rows would share keys with the bottom ones.
    return row < static_cast<int>(S().topRows.size()) ? Block(S().topRows[row], row) : 0;
}
inline int BottomCount(WORD) { return static_cast<int>(S().bottomRows.size()); }
inline HGLOBAL BottomRow(WORD, int row, WORD* stamp) {
    *stamp = S().stamp;
    return row < static_cast<int>(S().bottomRows.size()) ? Block(S().bottomRows[row], 10 + row) : 0;
}
inline const BarSetServices kSets = {&TopCount, &TopRow, &BottomCount, &BottomRow, nullptr,
                                     nullptr,   nullptr, nullptr,      nullptr,    nullptr};

inline WORD Recorder(ActionContext* context, void* parameter) {
    // Other phases pass without a trace, so runs counts executions alone.
    if (context->phase != kPhaseDo) return 0;
    Run run{context->commandId, {}};
    if (parameter) {
        WORD size = 0;
        // The parameter's first two bytes give its whole length, themselves included; a combo box
        // record says 80 and 80 bytes are copied. The copy lets tests read it after the sender's
        // record is gone.
        std::memcpy(&size, parameter, 2);
        run.record.assign(static_cast<BYTE*>(parameter), static_cast<BYTE*>(parameter) + size);
    }
    S().runs.push_back(run);
    return 0;
}
inline const CommandProperties kAnyRecord = {kLevelNone, kParamAnySize, {0, 0, 0, 0, 0}, kPropRecorded};
inline const CommandProperties kNoRecord = {kLevelNone, kParamNone, {0, 0, 0, 0, 0}, kPropRecorded};

inline void BeepFake() { ++S().beeps; }

class BarTest : public ::testing::Test {
protected:
    void SetUp() override {
        S() = State{};
        InstallStandardControls();
        ResetApplicationState();
        ResetProgramWindows();
        InitCommandTable();
        InstallProgramWindowServices();
        ui_ = {};
        ui_.Beep = &BeepFake;
        // Registered by address: tests set further entries in ui_ later, such as the help filter.
        RegisterShellUiServices(&ui_);
        ASSERT_TRUE(RegisterFrameClasses(0));
        ASSERT_EQ(RegisterProgramWindowClasses(), 0);
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        rsvd_appcb.PlatformKind = 'n';
        rsvd_appcb.ToolbarStyle = 1;
        rsvd_appcb.ToolbarColorButtons = 1;
        rsvd_appcb.ToolbarLargeButtons = 0;
        rsvd_appcb.FrameState = 2;
        const DWORD saved[4] = {0, 0, 808, 608};
        std::memcpy(rsvd_appcb.FramePosition, saved, sizeof saved);
        frame_ = CreateFrameWindow(0);
        ASSERT_NE(frame_, 0u);
        ShowWindow(frame_, SW_SHOWNA);
        App().applicationActive = true;
        RegisterBarSetServices(&kSets);
        CreateActionQueue();
        // Only these commands reach the recorder; a test that expects a run from another id must
        // add it here. 1100 is the one that takes no parameter.
        for (WORD id : {1100, 1101, 1102, 1103, 1310, 1311, 1312})
            SetCommandHandler(id, &Recorder), SetCommandPropertyRecord(id, id == 1100 ? &kNoRecord : &kAnyRecord);
    }
    void TearDown() override {
        ShowControlBar(0);
        DestroyFrameWindow();
        MSG m;
        // Leftover messages are removed without being dispatched, so none reaches the next test.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        }
        DestroyActionQueue();
        EnableBarRefresh(false);
        RegisterBarSetServices(nullptr);
        UnregisterProgramWindowClasses();
        UnregisterFrameClasses(0);
        RegisterShellUiServices(nullptr);
        RegisterWindowRecordServices(nullptr);
        ResetProgramWindows();
        ResetApplicationState();
        // The blocks are freed after the bar and frame are gone, and before the reset, which would
        // drop the handles without freeing them.
        for (auto& [k, h] : S().blocks) GlobalFree(h);
        S() = State{};
    }
    // The top bar in the current look with its rows from the fake set.
    ControlBar* ShowTop() {
        EXPECT_EQ(ShowControlBar(1), 0);
        ControlBar* b = ControlBarOf(TopBarWindow());
        if (b) RefreshControlBars(0);
        return b;
    }
    // A press or release of a button at (x, y) of the bar.
    static void Mouse(HWND bar, DWORD message, int x, int y, DWORD button = 0) {
        MouseTrackState t{};
        t.x = x;
        t.y = y;
        t.button = button;
        SendObjectMessage(bar, message, &t);
    }
    // Centre of the item of the id (its row from the bar's rows).
    static POINT Centre(ControlBar* b, WORD id) {
        int row = -1;
        BarItem* i = FindBarItemById(b, kMaskAllItems, id, &row);
        EXPECT_NE(i, nullptr) << id;
        if (!i) return POINT{};
        // An item from 10 to 30 in a row from 4 to 26 gives (20, 15). A missing id has already
        // failed the test and gives (0, 0).
        return POINT{(i->left + i->right) / 2, (b->rowTops[row] + b->rowBottoms[row]) / 2};
    }
    static DWORD StateOf(ControlBar* b, WORD id) {
        BarItem* i = FindBarItemById(b, kMaskAllItems, id, nullptr);
        // A missing item reads as all bits set, so a test for a clear bit fails on it while a test
        // for a set bit passes.
        return i ? i->state : 0xFFFFFFFFu;
    }
    ShellUiServices ui_{};
    HWND frame_ = 0;
};

}  // namespace bar_test
