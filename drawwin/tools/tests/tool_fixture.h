// A drawing view on the selection fixture's page whose window has a program
// window record with a handler chain: a recording node stands for the
// view's own, so that tools installed in front of it and the messages that
// pass them can be seen. The view's window is the active drawing window.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_window.h"
#include "model/services/shape_services.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_queue.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

// Of the program windows (their header and the renderer's both name kErrNoContext).
void SetActiveView(HWND window, bool activating);

namespace tool_test {

struct Seen {
    DWORD id;
    void* parameter;
};
inline std::vector<Seen> g_seen;

inline WORD RecordAll(HandlerNode*, MessageRecord* record, void* parameter) {
    g_seen.push_back({record->id, parameter});
    return 0;
}
inline const MessageMapEntry kRecordMap[] = {MapNode(1, 0xFFFF, &RecordAll), MapEnd()};

// The test window's chain, kept where the program keeps a window's record.
inline HandlerNode* g_chain = nullptr;
inline HandlerNode* Chain(HWND) { return g_chain; }
inline void SetChain(HWND, HandlerNode* head) { g_chain = head; }
inline bool HasRecord(HWND) { return true; }
inline WindowRecordServices MakeWindowRecords() {
    WindowRecordServices s{};
    s.GetHandlerChain = &Chain;
    s.SetHandlerChain = &SetChain;
    s.HasWindowRecord = &HasRecord;
    return s;
}
inline const WindowRecordServices kWindowRecords = MakeWindowRecords();

// Commands run, with a copy of their operands.
struct RunCommandSeen {
    WORD id;
    std::vector<BYTE> operand;
};
inline std::vector<RunCommandSeen> g_commands;

template <WORD Id, size_t Size>
WORD RecordCommand(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo) {
        const BYTE* p = static_cast<const BYTE*>(parameter);
        g_commands.push_back({Id, p ? std::vector<BYTE>(p, p + Size) : std::vector<BYTE>{}});
    }
    return 0;
}

inline const CommandProperties kRecordedProps = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};
// Runs the command into g_commands with a copy of Size bytes of its operand.
template <WORD Id, size_t Size>
void RecordCommandRuns() {
    SetCommandHandler(Id, &RecordCommand<Id, Size>);
    SetCommandPropertyRecord(Id, &kRecordedProps);
}

// Kind codes of selected items, as the drawing windows give them.
inline ShapeEditingServices MakeKindCodes() {
    ShapeEditingServices s{};
    s.GetShapeKindCode = [](SheetCursor* cursor) -> WORD {
        WORD code = 0;
        if (cursor) GetShapeKindCode(cursor, cursor->sheet, cursor->sheetType, &code);
        return code;
    };
    return s;
}
inline const ShapeEditingServices kKindCodes = MakeKindCodes();

class ToolTest : public select_test::SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        g_chain = nullptr;
        RegisterWindowRecordServices(&kWindowRecords);
        viewNode = CreateHandlerNode(sizeof(HandlerNode), kRecordMap);
        PushHandlerNode(window, viewNode);
        SetActiveView(window, true);
        CreateActionQueue();
        g_seen.clear();
        g_commands.clear();
    }
    void TearDown() override {
        DestroyActionQueue();
        SetActiveView(window, false);
        FreeHandlerChain(GetHandlerChain(window));
        g_chain = nullptr;
        RegisterWindowRecordServices(nullptr);
        SelectionTest::TearDown();
    }
    std::vector<DWORD> Ids() const {
        std::vector<DWORD> out;
        for (const Seen& s : g_seen) out.push_back(s.id);
        return out;
    }
    // A tool drag on the view from the record's press (its source and target
    // points) to the window point: entered, shown, moved once and left, as
    // the drag loop runs a tracker. The end message is the caller's.
    void RunTrackerDrag(DragRecord* head, POINT press, POINT to, WORD keys = 0) {
        head->source = head->target = window;
        head->sourceX = head->targetX = press.x;
        head->sourceY = head->targetY = press.y;
        head->sourceKeys = head->targetKeys = keys;
        MessageRecord r{window, kMsgDragEnter, nullptr};
        EXPECT_EQ(ViewDragEnter(nullptr, &r, head), 0);
        ClearErrorTrace();
        const WORD shown = SendObjectMessage(window, kMsgDragShow, head);
        char trace[256];
        FormatErrorTrace(trace, sizeof trace);
        EXPECT_EQ(shown, 0) << trace;
        head->targetX = to.x, head->targetY = to.y;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragOver, head), 0);
        if (onShown) onShown();
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, head), 0);
    }
    // Gives the shape a text transform row of plain numbers: TxtPinX,
    // TxtPinY, TxtWidth, TxtHeight, TxtLocPinX, TxtLocPinY, TxtAngle.
    void GiveTextTransform(WORD shape, const double (&cells)[7]) { SingleRowOfNumbers(shape, 156, 12, cells, 7); }
    std::function<void()> onShown;  // called before the drag leaves
    POINT Window(double x, double y) {
        PagePoint p{x, y};
        POINT w{};
        PageToWindow(view, &p, &w);
        return w;
    }

    HandlerNode* viewNode = nullptr;
};

}  // namespace tool_test
