// The drag loop of this process's drop targets, driven by scripted input:
// which target hears what, in which order, and what the drag answers.
#include "platform/com/drag_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/system.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"

namespace {

std::vector<std::string> g_log;

class Target : public IDropTarget {
public:
    Target(const char* name, DWORD wants) : name_(name), wants_(wants) {}
    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override { return Say("enter", keys, effect); }
    STDMETHODIMP DragOver(DWORD keys, POINTL, DWORD* effect) override { return Say("over", keys, effect); }
    STDMETHODIMP DragLeave() override {
        g_log.push_back(name_ + " leave");
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject*, DWORD keys, POINTL, DWORD* effect) override { return Say("drop", keys, effect); }
    ULONG refs = 0;

private:
    HRESULT Say(const char* what, DWORD keys, DWORD* effect) {
        g_log.push_back(name_ + " " + what + ((keys & MK_CONTROL) ? " ctrl" : ""));
        *effect &= (keys & MK_CONTROL) ? DROPEFFECT_COPY : wants_;
        return S_OK;
    }
    std::string name_;
    DWORD wants_;
};

class Source : public IDropSource {
public:
    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    STDMETHODIMP GiveFeedback(DWORD effect) override {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> feedback;
};

// The loop never asks the data object anything itself.
class Data : public DataObjectBase {
public:
    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
};

class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DragDropTest";
        RegisterClassA(&wc);
        left = CreateWindowExA(0, "DragDropTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0, 0, 0, nullptr);
        right = CreateWindowExA(0, "DragDropTest", "", WS_POPUP | WS_VISIBLE, 400, 100, 200, 200, 0, 0, 0, nullptr);
        child = CreateWindowExA(0, "DragDropTest", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, right, 0, 0, nullptr);
        g_log.clear();
    }
    void TearDown() override {
        RevokeDragDrop(left);
        RevokeDragDrop(right);
        DestroyWindow(left);
        DestroyWindow(right);
        UnregisterClassA("DragDropTest", 0);
        Drain();
    }
    static void Drain() {
        MSG m{};
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // The press and the first move the drag starts from, retrieved as the
    // program's tracking would: the drag starts at the move's point.
    void Press(int x, int y) {
        InjectMouseButton(MouseButton::Left, true, x, y);
        Drain();
        InjectMouseMove(x + 1, y);
        MSG m{};
        PeekMessageA(&m, 0, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    }
    HWND left = 0, right = 0, child = 0;
    Source source;
    Data data;
};

TEST_F(DragDropTest, TheTargetsUnderThePointerHearTheDragAndTheLastOneTheDrop) {
    Target a("a", DROPEFFECT_MOVE), b("b", DROPEFFECT_MOVE | DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(left, &a), S_OK);
    ASSERT_EQ(RegisterDragDrop(right, &b), S_OK);
    EXPECT_EQ(RegisterDragDrop(right, &b), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(a.refs, 1u);
    Press(150, 150);
    InjectMouseMove(160, 150);
    InjectMouseMove(420, 120);  // over the child of the right window: its parent's target
    InjectMouseMove(450, 150);
    InjectKey(VK_CONTROL, 0x1D, true, false, 0);  // Ctrl alone asks again
    InjectMouseButton(MouseButton::Left, false, 450, 150);
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    InjectKey(VK_CONTROL, 0x1D, false, false, 0);
    // The release is a move to its point before the drop.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a enter", "a over", "a leave", "b enter", "b over", "b over ctrl",
                                               "b over ctrl", "b drop ctrl"}));
    EXPECT_EQ(source.feedback.back(), DROPEFFECT_COPY);
    EXPECT_EQ(a.refs, 1u);  // the loop's own references are given back
    EXPECT_EQ(b.refs, 1u);
    EXPECT_EQ(RevokeDragDrop(left), S_OK);
    EXPECT_EQ(a.refs, 0u);
    EXPECT_EQ(RevokeDragDrop(left), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RevokeDragDrop(right), S_OK);
}

TEST_F(DragDropTest, EscapeOrAReleaseWhereNothingIsWantedCancels) {
    Target a("a", DROPEFFECT_NONE), b("b", DROPEFFECT_MOVE);
    ASSERT_EQ(RegisterDragDrop(left, &a), S_OK);
    ASSERT_EQ(RegisterDragDrop(right, &b), S_OK);
    struct Row {
        int x, toX;
        bool escape;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {150, 155, false, {"a enter", "a over", "a over", "a leave"}},  // a wants nothing
        {450, 455, true, {"b enter", "b over", "b leave"}},             // Escape over b
        {450, 350, false, {"b enter", "b leave"}},                      // released over no target
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        g_log.clear();
        Press(r.x, 150);
        SetCapture(WindowFromPoint(POINT{r.x, 150}));  // as the program's mouse tracking holds it
        InjectMouseMove(r.toX, 150);
        if (r.escape) InjectKey(VK_ESCAPE, 0x01, true, false, 0);
        InjectMouseButton(MouseButton::Left, false, r.toX, 150);
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_CANCEL);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        EXPECT_EQ(g_log, r.log);
        if (r.escape) InjectKey(VK_ESCAPE, 0x01, false, false, 0);
        Drain();
        ReleaseCapture();
    }
    EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_MOVE, nullptr), E_INVALIDARG);
    RevokeDragDrop(left);
    RevokeDragDrop(right);
}

// A pointer standing still is asked about again at the poll interval; the
// target here ends the drag after the third time.
TEST_F(DragDropTest, APointerStandingStillIsAskedAgainAtTheInterval) {
    struct Still : Target {
        Still() : Target("b", DROPEFFECT_MOVE) {}
        STDMETHODIMP DragOver(DWORD keys, POINTL p, DWORD* effect) override {
            times.push_back(GetTickCount());
            if (times.size() == 3) InjectMouseButton(MouseButton::Left, false, p.x, p.y);
            return Target::DragOver(keys, p, effect);
        }
        std::vector<DWORD> times;
    } b;
    ASSERT_EQ(RegisterDragDrop(right, &b), S_OK);
    Press(450, 150);
    DWORD effect = 99;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    ASSERT_GE(b.times.size(), 3u);
    // At the interval, not at every pass of the loop; the tick count and the
    // timer round apart by a millisecond or so, hence the slack.
    EXPECT_GE(b.times[1] - b.times[0], kDragPollInterval / 2);
    EXPECT_GE(b.times[2] - b.times[1], kDragPollInterval / 2);
    EXPECT_EQ(CountTimers(), 0u) << "the loop's timer goes with it";
    RevokeDragDrop(right);
}

}  // namespace
