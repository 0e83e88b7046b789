// The drop target driven as the drag loop drives it, over two recording
// windows: the order of the drag messages, the pause told once per resting
// place, the edge band's scrolling, a refused drop, data of another program,
// the cursor mailbox, the source's answers and the skip flag.
#include "ole/drop_target.h"
#include "platform/com/external_lock.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/tools/pointer/drop_effects.h"
#include "ole/drag_data_object.h"
#include "ole/shape_drag_drop.h"
#include "platform/com/drag_drop.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "shell/documents/transfer_formats.h"
#include "shell/tests/shell_fakes.h"
#include "shell/tracking/mouse_tracking.h"

namespace {

constexpr WORD kDrawingView = 7;
constexpr WORD kPause = 400;

struct Seen {
    HWND window;
    DWORD id;
};
std::vector<Seen> g_seen;
std::vector<std::pair<int, int>> g_scrolls;
WORD g_dropAnswer = 0;
DWORD g_asked[4] = {};
DragRecord g_made{};
int g_taken = 0;

WORD Record(HandlerNode*, MessageRecord* record, void* parameter) {
    if (record->id == kMsgGiveDragRecord) {
        struct Ask {
            DWORD values[4];
            DragRecord** out;
        };
        auto* ask = static_cast<Ask*>(parameter);
        std::copy(ask->values, ask->values + 4, g_asked);
        g_made = DragRecord{};
        g_made.track.size = sizeof g_made;
        *ask->out = &g_made;
        return 0;
    }
    if (record->id == kMsgTakeBackDragRecord) {
        ++g_taken;
        return 0;
    }
    g_seen.push_back({record->target, record->id});
    auto* drag = static_cast<DragRecord*>(parameter);
    if (record->id == kMsgDragEnter) drag->rejected = 0;
    if (record->id == kMsgDragOver) drag->dropEffect = WithDropEffect(drag->dropEffect, kDropMove);
    return record->id == kMsgDragDrop ? g_dropAnswer : 0;
}
const MessageMapEntry kRecordMap[] = {MapNode(kMsgDragEnter, kMsgTakeBackDragRecord, &Record), MapEnd()};

WORD ScrollBy(ActionContext* context, void* parameter) {
    if (context->phase != kPhaseDo) return 0;
    auto* r = static_cast<ScrollByRecord*>(parameter);
    g_scrolls.push_back({r->dx, r->dy});
    return 0;
}
const CommandProperties kScrollProps = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};

// Another program's data object: nothing but what it is asked for fails.
struct ForeignData final : DataObjectBase {
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IDataObject) return *out = nullptr, E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
};

using Ids = std::vector<DWORD>;

class DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        CreateActionQueue();
        InstallHeadlessClock(100000);
        saved = rsvd_appcb;
        rsvd_appcb.MousePauseTime = kPause;
        rsvd_appcb.DragScrollInset = 11;
        ASSERT_EQ(RegisterTransferFormats(), 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "DropTest";
        RegisterClassA(&wc);
        a = Make(100);
        b = Make(400);
        g_seen.clear();
        g_scrolls.clear();
        g_dropAnswer = 0;
        g_taken = 0;
        SetCommandHandler(kCmdScrollBy, &ScrollBy);
        SetCommandPropertyRecord(kCmdScrollBy, &kScrollProps);
        target = CreateViewDropTarget(a);
        ShapeDragRecord record{};
        record.head.kind = 100;
        record.head.source = a;
        record.tail.scale = 1;
        ShapeDragRequest request{};
        request.width = 1000, request.height = 500;
        request.dragKind = 100;
        data = MakeDragDataObject({a, nullptr, &request, &record, nullptr, 0});
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        target->Release();
        data->Release();
        DestroyWindow(a);
        DestroyWindow(b);
        UnregisterClassA("DropTest", 0);
        FreeTransferFormats();
        rsvd_appcb = saved;
        RemoveHeadlessClock();
        fakes::RemoveShellFakes();
    }
    HWND Make(int x) {
        HWND w = CreateWindowExA(0, "DropTest", "", WS_POPUP | WS_VISIBLE, x, 100, 200, 200, 0, 0, 0, nullptr);
        fakes::AddWindow(w, kDrawingView, nullptr);
        PushHandlerNode(w, CreateHandlerNode(sizeof(HandlerNode), kRecordMap));
        return w;
    }
    POINTL At(HWND w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        return {p.x, p.y};
    }
    DWORD Enter(IDataObject* d, HWND w, int x, int y) {
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target->DragEnter(d, MK_LBUTTON, At(w, x, y), &effect), S_OK);
        return effect;
    }
    DWORD Over(HWND w, int x, int y, DWORD after = 50) {
        AdvanceHeadlessClock(after);
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target->DragOver(MK_LBUTTON, At(w, x, y), &effect), S_OK);
        return effect;
    }
    Ids Of(HWND w) {
        Ids out;
        for (const Seen& s : g_seen)
            if (s.window == w) out.push_back(s.id);
        return out;
    }

    AppControlBlock saved{};
    HWND a = 0, b = 0;
    IDropTarget* target = nullptr;
    IDataObject* data = nullptr;
};

// Entering, moving, resting (told once until the point moves), moving on,
// resting again, going over to the other window and dropping there.
TEST_F(DropTargetTest, TheWindowsHearTheDragInItsOrderAndARestOncePerPlace) {
    Enter(data, a, 50, 50);
    EXPECT_EQ(Of(a), (Ids{kMsgDragEnter, kMsgDragShow}));
    EXPECT_EQ(Over(a, 60, 50), DROPEFFECT_MOVE);
    for (int i = 0; i < 12; ++i) Over(a, 60, 50);  // 600 ms still
    Over(a, 70, 50);
    for (int i = 0; i < 12; ++i) Over(a, 70, 50);
    Ids expected{kMsgDragEnter, kMsgDragShow, kMsgDragOver};
    const auto rest = [&] {
        for (int i = 0; i < 12; ++i) {
            expected.push_back(kMsgDragOver);
            if (i == 7) expected.push_back(kMsgDragRest);  // 400 ms after the point came to rest
        }
    };
    rest();
    expected.push_back(kMsgDragOver);
    rest();
    EXPECT_EQ(Of(a), expected);
    g_seen.clear();
    Over(b, 50, 50);
    EXPECT_EQ(Of(a), (Ids{kMsgDragLeave}));
    EXPECT_EQ(Of(b), (Ids{kMsgDragEnter, kMsgDragShow}));
    g_seen.clear();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, MK_LBUTTON, At(b, 50, 50), &effect), S_OK);
    EXPECT_EQ(Of(b), (Ids{kMsgDragOver, kMsgDragLeave, kMsgDragDrop}));
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
}

// Held within 11 pixels of the right edge the window scrolls by 32 every
// 150 ms, the first step one interval after the band was entered; a drag
// that entered the window inside the band scrolls only once it left it.
TEST_F(DropTargetTest, HoldingTheEdgeBandScrollsEveryIntervalOnceTheBandWasEntered) {
    RECT client{};
    GetClientRect(a, &client);
    const int edge = client.right - 5;
    Enter(data, a, edge, 50);
    for (int i = 0; i < 6; ++i) Over(a, edge, 50);
    EXPECT_TRUE(g_scrolls.empty()) << "entered inside the band: not armed";
    Over(a, 100, 50);
    Over(a, edge, 50);        // the band entered at t
    Over(a, edge, 50, 100);   // t + 100
    EXPECT_TRUE(g_scrolls.empty());
    Over(a, edge, 50, 50);    // t + 150
    ASSERT_EQ(g_scrolls.size(), 1u);
    EXPECT_EQ(g_scrolls[0], (std::pair<int, int>{32, 0}));
    Over(a, edge, 50, 100);
    EXPECT_EQ(g_scrolls.size(), 1u);
    Over(a, edge, 50, 50);
    EXPECT_EQ(g_scrolls.size(), 2u);
    Ids scrolled;
    for (DWORD id : Of(a))
        if (id == kMsgDragScrolled) scrolled.push_back(id);
    EXPECT_EQ(scrolled.size(), 2u) << "each step tells the window";
    target->DragLeave();
}

// A drop the window refuses after a move was chosen reports copy, so that
// the source keeps its shapes, and E_OUTOFMEMORY.
TEST_F(DropTargetTest, ARefusedMoveIsReportedAsACopyAndOutOfMemory) {
    Enter(data, b, 50, 50);
    EXPECT_EQ(Over(b, 60, 60), DROPEFFECT_MOVE);
    g_dropAnswer = 1;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, MK_LBUTTON, At(b, 60, 60), &effect), E_OUTOFMEMORY);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
}

// Data of another program without a descriptor: the target's window makes
// the record for an inch square grabbed at its middle, of kind 125, and
// takes it back when the drag leaves.
TEST_F(DropTargetTest, ForeignDataWithoutADescriptorGetsAnInchSquareRecord) {
    ForeignData foreign;
    Enter(&foreign, a, 50, 50);
    EXPECT_EQ((std::vector<DWORD>(g_asked, g_asked + 4)), (std::vector<DWORD>{2540, 2540, 1270, 1270}));
    EXPECT_EQ(g_made.kind, 125);
    EXPECT_EQ(Of(a), (Ids{kMsgDragEnter, kMsgDragShow}));
    EXPECT_EQ(g_taken, 0);
    target->DragLeave();
    EXPECT_EQ(g_taken, 1);
}

// A drawing view whose skip flag is set registers with success and no
// target; without the flag it gets one, and a second registration keeps it.
TEST_F(DropTargetTest, ASkippedViewRegistersWithoutATarget) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "PLEXAG";  // the class letter of a drawing view
    RegisterClassA(&wc);
    HWND view = CreateWindowExA(0, "PLEXAG", "", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
    SetDropTargetSkip(view, true);
    EXPECT_EQ(RegisterDropTarget(view), 0);
    EXPECT_EQ(DropTargetOfWindow(view), nullptr);
    SetDropTargetSkip(view, false);
    EXPECT_EQ(RegisterDropTarget(view), 0);
    IDropTarget* registered = DropTargetOfWindow(view);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(CoExternalLockCount(registered), 1u) << "held by a lock while registered";
    EXPECT_EQ(RegisterDropTarget(view), 0);
    EXPECT_EQ(DropTargetOfWindow(view), registered);
    EXPECT_EQ(RevokeDropTarget(view), 0);
    EXPECT_EQ(DropTargetOfWindow(view), nullptr);
    EXPECT_EQ(RegisterDropTarget(a), 0) << "another kind of window gets none";
    EXPECT_EQ(DropTargetOfWindow(a), nullptr);
    DestroyWindow(view);
    UnregisterClassA("PLEXAG", 0);
}

// The source goes on while a button is held, drops when none is, and stops
// at Escape; its cursor is the mailbox's, the default ones without.
TEST_F(DropTargetTest, TheSourceDropsOnReleaseCancelsOnEscapeAndShowsTheMailboxCursor) {
    IDropSource* source = CreateShapeDropSource(data);
    const struct {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    } cases[] = {{FALSE, MK_LBUTTON, S_OK}, {FALSE, MK_RBUTTON | MK_SHIFT, S_OK}, {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
                 {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL}, {TRUE, 0, DRAGDROP_S_CANCEL}};
    for (const auto& c : cases) EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer) << c.keys;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    OffersDragTrackInfo(data, kCursorDropCopy);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), S_OK);
    source->Release();
}

// The cursor a target chose reaches the source through the data object:
// copy with Ctrl, none over nothing, and nothing once the drag left.
TEST_F(DropTargetTest, TheChosenEffectsCursorIsInTheMailboxUntilTheDragLeaves) {
    EXPECT_EQ(ReadDragTrackInfo(data), 0);
    Enter(data, a, 50, 50);
    Over(a, 60, 60);
    EXPECT_EQ(ReadDragTrackInfo(data), kCursorDropMove);
    Over(a, 300, 600);  // over no window
    EXPECT_EQ(ReadDragTrackInfo(data), kCursorDropNone);
    target->DragLeave();
    EXPECT_EQ(ReadDragTrackInfo(data), 0);
}

// A drag record another copy hands over is read only whole, with its
// windows and object cleared.
TEST_F(DropTargetTest, AForeignDragRecordIsReadOnlyWholeWithoutItsHandles) {
    DragRecord sent{};
    sent.track.size = 200;
    sent.kind = 100;
    sent.source = a;
    sent.target = b;
    sent.dataObject = 0x1234;
    sent.track.window = a;
    DragRecord read{};
    const struct {
        size_t size;
        WORD length;
        bool whole;
    } cases[] = {{200, 200, true}, {256, 200, true}, {199, 200, false}, {200, 530, false}, {2, 200, false}};
    for (const auto& c : cases) {
        std::vector<BYTE> bytes(c.size, 0);
        sent.track.size = c.length;
        std::memcpy(bytes.data(), &sent, std::min(c.size, sizeof sent));
        EXPECT_EQ(ReadForeignDragRecord(bytes.data(), bytes.size(), &read), c.whole) << c.size << " " << c.length;
        if (!c.whole) continue;
        EXPECT_EQ(read.kind, 100);
        EXPECT_EQ(read.source, HWND{0});
        EXPECT_EQ(read.target, HWND{0});
        EXPECT_EQ(read.track.window, HWND{0});
        EXPECT_EQ(read.dataObject, 0u);
    }
}

}  // namespace
