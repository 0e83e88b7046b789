#include "drawwin/commands/format_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawwin/select/selection_list.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "platform/user/messages/message_queue.h"
#include "shell/commands/command_table.h"

namespace tool_test {
namespace {

// Paste Format's runs: the phase and the head of the record it was given.
struct PasteRun {
    WORD phase;
    PasteFormatHead head;
    BYTE styleOption;
};
std::vector<PasteRun> g_pastes;
WORD FakePasteFormat(ActionContext* context, void* parameter) {
    if ((context->phase == kPhaseDo || context->phase == kPhaseOperand) && parameter) {
        PasteRun r{context->phase, {}, 0};
        std::memcpy(&r.head, parameter, sizeof r.head);
        r.styleOption = static_cast<const BYTE*>(parameter)[sizeof(PasteFormatHead) + kStyleApplySize - 1];
        g_pastes.push_back(r);
    }
    return 0;
}
const CommandProperties kPasteProps = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};

// A view with shapes 1 to 3 on its page, Paste Format faked, and Format
// Painter run on it as the program runs it.
class PainterTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        for (WORD id = 1; id <= 3; ++id) Shape(id, {id * 1.0, id + 0.5, 1, 2});
        Cache();
        InitCommandTable();
        SetCommandHandler(kCmdPasteFormat, &FakePasteFormat);
        SetCommandPropertyRecord(kCmdPasteFormat, &kPasteProps);
        g_pastes.clear();
        objects = LiveObjectCount;
    }
    void TearDown() override {
        SetCommandHandler(kCmdPasteFormat, nullptr);
        ToolTest::TearDown();
    }
    WORD Painter(void* operand = nullptr, WORD phase = kPhaseDo) {
        ActionContext c{};
        c.commandId = kCmdFormatPainter;
        c.phase = phase;
        c.source = kSourceMenu;
        c.commandWindow = window;
        return FormatPainterCommand(&c, operand);
    }
    bool On() {
        HandlerNode* node = nullptr;
        IFmtTool* p = FindFormatPainter(window, &node);
        if (p) p->Release();
        return p && node == GetHandlerChain(window) && (view->toolMode & kToolFormatPainterBit);
    }
    // The end requests posted to the view (Format Painter as a command).
    int Ends() {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) n += m.wParam == kCmdFormatPainter;
        return n;
    }
    void Click(WORD hitKind = 0) {
        SendObjectMessage(window, 2072, nullptr);
        view->hitKind = hitKind;
        SendObjectMessage(window, 2070, nullptr);
    }
    LONG objects = 0;
};

TEST_F(PainterTest, OneShapeCapturesThenPaintsTheNextClickAndEndsOnce) {
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(Painter(), 0);
    EXPECT_TRUE(On());
    // The capture took every part; nothing was painted yet.
    ASSERT_EQ(g_pastes.size(), 1u);
    EXPECT_EQ(g_pastes[0].phase, kPhaseOperand);
    EXPECT_EQ(g_pastes[0].head.size, kPasteFormatSize);
    EXPECT_EQ(g_pastes[0].head.hasFill & g_pastes[0].head.hasLine & g_pastes[0].head.hasStyle, 1u);
    // Handles, rotation, crop, zoom and pan paint nothing; a release without
    // a press neither.
    for (WORD hit : {101, 102, 103, 104, 105, 121, 122}) Click(hit);
    SendObjectMessage(window, 2070, nullptr);
    EXPECT_EQ(g_pastes.size(), 1u);
    Click();
    ASSERT_EQ(g_pastes.size(), 2u);
    EXPECT_EQ(g_pastes[1].phase, kPhaseDo);
    EXPECT_EQ(g_pastes[1].styleOption, 1);
    // One shot: the end is posted once, however often it is asked for.
    Click();
    EXPECT_EQ(Ends(), 1);
    // The posted command switches it off: the node gone, the bit clear, the object freed.
    ASSERT_EQ(Painter(), 0);
    EXPECT_FALSE(On());
    EXPECT_EQ(view->toolMode & kToolFormatPainterBit, 0);
    EXPECT_EQ(LiveObjectCount, objects);
}

TEST_F(PainterTest, SeveralShapesArePaintedAtOnce) {
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(SelectShapeInView(view, 2, false), 0);
    ASSERT_EQ(Painter(), 0);
    ASSERT_EQ(g_pastes.size(), 2u);
    EXPECT_EQ(g_pastes[1].phase, kPhaseDo);
    EXPECT_EQ(Ends(), 1);
    ASSERT_EQ(Painter(), 0);
    EXPECT_EQ(LiveObjectCount, objects);
}

TEST_F(PainterTest, KeptOnForRepeatedUseAndDamagedOperands) {
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(Painter(), 0);
    BYTE keep[kPainterOperandSize] = {kPainterOperandSize, 0};
    keep[14] = 1;
    BYTE damaged[kPainterOperandSize] = {kPainterOperandSize - 1, 0};
    EXPECT_NE(Painter(damaged), 0);
    EXPECT_TRUE(On());
    ASSERT_EQ(Painter(keep), 0);
    EXPECT_TRUE(On());
    Click();
    Click();
    EXPECT_EQ(g_pastes.size(), 3u);
    EXPECT_EQ(Ends(), 0);
    ASSERT_EQ(Painter(), 0);
    EXPECT_FALSE(On());
    EXPECT_EQ(LiveObjectCount, objects);
}

TEST_F(PainterTest, AnotherToolOrAForeignChangeEndsIt) {
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(Painter(), 0);
    // A change notice the painter did not make: one end request.
    SendObjectMessage(window, 2100, nullptr);
    SendObjectMessage(window, 2101, nullptr);
    EXPECT_EQ(Ends(), 1);
    // The tool being replaced stops it at once.
    MessageRecord leaving{window, kMsgToolLeaving, &view->doc};
    WalkHandlerChain(GetHandlerChain(window), &leaving, nullptr);
    EXPECT_FALSE(On());
    EXPECT_EQ(LiveObjectCount, objects);
}

// A tool's drag start: its tracking node goes in front of the chain.
HandlerNode* g_tracker = nullptr;
WORD StartDrag(HandlerNode*, MessageRecord* record, void*) {
    g_tracker = CreateHandlerNode(sizeof(HandlerNode), kRecordMap);
    PushHandlerNode(record->target, g_tracker);
    return 0;
}
const MessageMapEntry kDragToolMap[] = {MapNode(2085, 2087, &StartDrag), MapEnd()};

TEST_F(PainterTest, ARubberBandPaintsWhatItSelectedWithThePainterStillFirst) {
    HandlerNode* tool = CreateHandlerNode(sizeof(HandlerNode), kDragToolMap);
    PushHandlerNode(window, tool);
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(Painter(), 0);
    SendObjectMessage(window, 2072, nullptr);
    SendObjectMessage(window, 2086, nullptr);
    ASSERT_NE(g_tracker, nullptr);
    EXPECT_TRUE(On()) << "the painter stays ahead of the tracking node";
    ASSERT_EQ(SelectShapeInView(view, 2, false), 0);
    SendObjectMessage(window, 2077, nullptr);
    ASSERT_EQ(g_pastes.size(), 2u);
    EXPECT_EQ(g_pastes[1].phase, kPhaseDo);
    ASSERT_EQ(Painter(), 0);
    EXPECT_EQ(LiveObjectCount, objects);
}

TEST_F(PainterTest, DisabledWithNothingToFormat) {
    PhaseStateRecord state{};
    ASSERT_EQ(Painter(&state, kPhaseEnable), 0);
    EXPECT_EQ(state.state, 0);
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(Painter(&state, kPhaseEnable), 0);
    EXPECT_EQ(state.state, kStateEnabled);
}

}  // namespace
}  // namespace tool_test
