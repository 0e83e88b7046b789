// The program's window classes: kinds by class name, records bound on the
// first message and freed at destruction, the accessors, views in MDI child
// frames with the active view and its menus, mouse activation and context
// help by kind.
#include "shell/windows/program_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/block_ref.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/shell_services.h"

namespace {

TEST(WindowKinds, ComeFromTheClassLetter) {
    const struct {
        const char* name;
        WORD kind;
    } kCases[] = {
        {"PLEXAA", 1}, {"PLEXAB", 2}, {"PLEXAC", 3}, {"PLEXAD", 4},  {"PLEXAG", 7},  {"PLEXAO", 15},
        {"PLEXAP", 16}, {"PLEXAQ", 16}, {"PLEXAR", 16}, {"PLEXAS", 16}, {"PLEXAT", 7}, {"PLEXAU", 4},
        {"PLEXAV", 0}, {"PLEXAAA", 0}, {"PLEXA", 0},  {"plexaa", 0},  {"PLEXBA", 0}, {nullptr, 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(WindowKindOfClassName(c.name), c.kind) << (c.name ? c.name : "null");
}

// What the fakes of the menu sets and the events saw.
struct Seen {
    std::vector<std::pair<WORD, HWND>> builds;  // set, view
    std::vector<HMENU> menus;  // as built
    std::vector<std::pair<DWORD, WORD>> changes;  // 2042: view, state
    std::vector<std::pair<HWND, DWORD>> events;
    LONG version = 1;
    int beeps = 0;
    bool modal = false;
} g_seen;

// A bar of File and Window, the window list second.
HMENU BuildMenu(WORD set, HWND view, int* windowMenu, LONG* version) {
    g_seen.builds.push_back({set, view});
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), "&File");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), "&Window");
    g_seen.menus.push_back(bar);
    *windowMenu = 1;
    *version = g_seen.version;
    return bar;
}
LONG MenuVersion(WORD) { return g_seen.version; }
void FireEvent(HWND view, DWORD code, WORD) { g_seen.events.push_back({view, code}); }
void BeepFake() { ++g_seen.beeps; }
bool ModalFake() { return g_seen.modal; }

WORD OnActiveViewChanged(HandlerNode*, MessageRecord*, void* parameter) {
    const BYTE* p = static_cast<const BYTE*>(parameter);
    DWORD view;
    WORD state;
    std::memcpy(&view, p, 4);
    std::memcpy(&state, p + 4, 2);
    g_seen.changes.push_back({view, state});
    return 0;
}
const MessageMapEntry kApplicationMap[] = {MapNode(2042, 2042, &OnActiveViewChanged), MapEnd()};

const MenuSetServices kMenuSets = {&BuildMenu, nullptr, &MenuVersion, nullptr, nullptr};
const WindowEventServices kEvents = {&FireEvent};
ShellUiServices g_ui{};

class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        ResetProgramWindows();
        InitCommandTable();
        g_seen = {};
        InstallProgramWindowServices();
        RegisterMenuSetServices(&kMenuSets);
        RegisterWindowEventServices(&kEvents);
        g_ui = {};
        g_ui.Beep = &BeepFake;
        g_ui.IsModalDialogRunning = &ModalFake;
        RegisterShellUiServices(&g_ui);
        app_ = CreateHandlerNode(sizeof(HandlerNode), kApplicationMap);
        SetHandlerChain(kApplicationChain, app_);
        ASSERT_TRUE(RegisterFrameClasses(0));
        ASSERT_EQ(RegisterProgramWindowClasses(), 0);
        rsvd_appcb.FrameState = 2;
        const DWORD saved[4] = {0, 0, 808, 608};
        std::memcpy(rsvd_appcb.FramePosition, saved, sizeof saved);
        rsvd_appcb.TileStencilWindowWidth = 172;
        frame_ = CreateFrameWindow(0);
        ASSERT_NE(frame_, 0u);
        // The frame's own menu comes from set 1.
        ASSERT_EQ(g_seen.builds.size(), 1u);
        EXPECT_EQ(g_seen.builds[0].first, kMenuSetFrame);
        EXPECT_EQ(GetMenu(frame_), App().frameMenu);
        g_seen.builds.clear();
        g_seen.menus.clear();
        App().applicationActive = true;
    }
    void TearDown() override {
        DestroyFrameWindow();
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {}
        UnregisterProgramWindowClasses();
        UnregisterFrameClasses(0);
        SetHandlerChain(kApplicationChain, nullptr);
        FreeHandlerChain(app_);
        RegisterMenuSetServices(nullptr);
        RegisterWindowEventServices(nullptr);
        RegisterShellUiServices(nullptr);
        RegisterWindowRecordServices(nullptr);
        ResetProgramWindows();
        ResetApplicationState();
    }
    HWND NewView(WORD viewType) {
        HWND view = 0;
        EXPECT_EQ(CreateMdiChildOfKind(nullptr, nullptr, viewType, false, &view), 0);
        return view;
    }
    HWND frame_ = 0;
    HandlerNode* app_ = nullptr;
};

TEST_F(ProgramWindows, AChildIsBoundOnItsFirstMessageAndFreedAtDestruction) {
    int object = 7;
    HWND pane = CreateDrawingPaneWindowH(frame_, nullptr, &object);
    ASSERT_NE(pane, 0u);
    EXPECT_EQ(PendingWindowRecord(), nullptr);
    ProgramWindowRecord* record = GetWindowRecord(pane);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, kWindowKindPaneH);
    EXPECT_EQ(GetWindowKind(pane), kWindowKindPaneH);
    EXPECT_EQ(GetWindowObject(pane), &object);
    EXPECT_EQ(GetHandlerChain(pane), record->chain);
    EXPECT_EQ(CountHandlerNodes(pane), 1);
    // Messages go through the chain: the generic map answers the cursor.
    EXPECT_EQ(SendMessageA(pane, WM_SETCURSOR, pane, 1), TRUE);
    DestroyWindow(pane);
    EXPECT_EQ(GetWindowRecord(pane), nullptr);
    // The frame has its record; a window of another class, or none, has
    // none; -1 is the application's.
    ASSERT_NE(GetWindowRecord(frame_), nullptr);
    EXPECT_EQ(GetWindowRecord(frame_)->kind, kWindowKindFrame);
    EXPECT_EQ(&GetWindowRecord(frame_)->frame, FrameRecordOf(frame_));
    EXPECT_EQ(GetWindowRecord(App().mdiClientWindow), nullptr);
    EXPECT_EQ(GetWindowRecord(0), nullptr);
    EXPECT_NE(GetWindowRecord(kApplicationChain), nullptr);
}

TEST_F(ProgramWindows, ControlBarsTakeTheFramesSlotsUntilTheyGo) {
    HWND top = CreateTopControlBarWindow(nullptr, nullptr, 30);
    HWND bottom = CreateBottomControlBarWindow(nullptr, nullptr, 20);
    ASSERT_NE(top, 0u);
    ASSERT_NE(bottom, 0u);
    EXPECT_EQ(GetWindowKind(top), kWindowKindTopBar);
    EXPECT_EQ(GetWindowKind(bottom), kWindowKindBottomBar);
    EXPECT_EQ(FrameRecordOf(frame_)->topBar, top);
    EXPECT_EQ(FrameRecordOf(frame_)->bottomBar, bottom);
    // Shown, the bars take their rows and the MDI client the rest.
    ResizeControlBarWindow(top, 40);
    ShowWindow(bottom, SW_SHOW);
    LayoutFrame(frame_);
    RECT frameClient{}, client{};
    GetClientRect(frame_, &frameClient);
    GetWindowRect(App().mdiClientWindow, &client);
    MapWindowPoints(0, frame_, reinterpret_cast<POINT*>(&client), 2);  // in the frame's client area
    EXPECT_EQ(client.top, 40);
    EXPECT_EQ(client.bottom, frameClient.bottom - 20);
    DestroyWindow(top);
    EXPECT_EQ(FrameRecordOf(frame_)->topBar, 0u);
    GetWindowRect(App().mdiClientWindow, &client);
    MapWindowPoints(0, frame_, reinterpret_cast<POINT*>(&client), 2);  // in the frame's client area
    EXPECT_EQ(client.top, 0);  // laid out again
    DestroyWindow(bottom);
    EXPECT_EQ(FrameRecordOf(frame_)->bottomBar, 0u);
}

TEST_F(ProgramWindows, ARefusedWindowDiscardsItsPendingRecord) {
    ASSERT_EQ(PrepareWindowRecord(nullptr, nullptr, kWindowKindPaneI, nullptr), 0);
    ASSERT_NE(PendingWindowRecord(), nullptr);
    DiscardPendingWindowBinding();
    EXPECT_EQ(PendingWindowRecord(), nullptr);
    // A creator whose window cannot be made leaves nothing pending.
    EXPECT_EQ(CreateProgramChildWindow(frame_, 0, 0, 0, 0, nullptr, nullptr, WS_CHILD, 0, 9, "NoSuchClass"), 0u);
    EXPECT_EQ(PendingWindowRecord(), nullptr);
}

// Counts the references a handler node holds.
struct CountedObject : IUnknown {
    ULONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

TEST_F(ProgramWindows, ARefusedWindowTakesTheCallersNode) {
    CountedObject object;
    const MessageMapEntry map[] = {MapEnd()};
    HandlerNode* node = CreateObjectHandlerNode(sizeof(HandlerNode), &object, map);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(CreateProgramChildWindow(frame_, 0, 0, 0, 0, node, nullptr, WS_CHILD, 0, 9, "NoSuchClass"), 0u);
    EXPECT_EQ(object.refs, 1u);  // the node was freed with the pending chain
}

TEST_F(ProgramWindows, AViewWithoutItsFrameIsDestroyed) {
    ASSERT_TRUE(UnregisterClassA("PLEXAS", rsvd_appcb.ProgramInstance));
    HWND view = 1;
    EXPECT_EQ(CreateMdiChildOfKind(nullptr, nullptr, 1, false, &view), kErrOutOfMemory);
    EXPECT_EQ(view, 0u);
    EXPECT_EQ(OpenViewCount(), 0);
    EXPECT_EQ(ActiveView(), 0u);
    EXPECT_EQ(FirstMdiChild(), 0u);
    EXPECT_EQ(PendingWindowRecord(), nullptr);
}

TEST_F(ProgramWindows, AnotherThreadsWindowHasNoRecordWhileTheFrameExists) {
    // Made on its own thread while no frame is up, then a frame comes.
    DestroyFrameWindow();
    HWND other = 0;
    std::thread([&] { other = CreatePopupTipWindow(0, 0, 0, 10, 10, nullptr, nullptr, 0); }).join();
    ASSERT_NE(other, 0u);
    EXPECT_NE(GetWindowRecord(other), nullptr);
    frame_ = CreateFrameWindow(0);
    ASSERT_NE(frame_, 0u);
    EXPECT_EQ(GetWindowRecord(other), nullptr);
    EXPECT_EQ(GetWindowObject(other), nullptr);
    EXPECT_EQ(GetHandlerChain(other), nullptr);
    DestroyFrameWindow();
    EXPECT_NE(GetWindowRecord(other), nullptr);
    std::thread([&] { DestroyWindow(other); }).join();
}

TEST_F(ProgramWindows, ViewsLiveInMdiChildFramesOfTheirKind) {
    const struct {
        WORD viewType;
        WORD kind;
        const char* frameClass;
    } kCases[] = {{1, 7, "PLEXAS"}, {2, 4, "PLEXAP"}, {3, 5, "PLEXAQ"}, {4, 6, "PLEXAR"}};
    for (const auto& c : kCases) {
        HWND view = NewView(c.viewType);
        ASSERT_NE(view, 0u);
        EXPECT_EQ(GetWindowKind(view), c.kind);
        HWND frame = GetParent(view);
        char name[8] = {};
        GetClassNameA(frame, name, sizeof name);
        EXPECT_STREQ(name, c.frameClass);
        EXPECT_EQ(GetParent(frame), App().mdiClientWindow);
        EXPECT_EQ(GetMdiFrameOfView(view), frame);
        EXPECT_EQ(GetViewOfWindow(frame), view);
        EXPECT_TRUE(IsMdiDocumentWindow(view));
        EXPECT_TRUE(IsMdiFrameWindow(frame));
        EXPECT_FALSE(IsDetachedViewWindow(view));
        EXPECT_EQ(GetWindowHelpContext(frame), GetWindowHelpContext(view));
        // The frame's object leads its chain and has made its border manager.
        HandlerNode* first = GetHandlerChain(frame);
        ASSERT_TRUE(first && first->object);
        VMDIChildWindow* object = nullptr;
        ASSERT_EQ(first->object->QueryInterface(IID_VMDIChildWindow, reinterpret_cast<void**>(&object)), S_OK);
        HWND held = 0;
        EXPECT_EQ(object->GetWindow(&held), S_OK);
        EXPECT_EQ(held, frame);
        object->Release();
        EXPECT_NE(GetBorderManagerOfWindow(frame), nullptr);
    }
    EXPECT_EQ(OpenViewCount(), 4);
    HWND none = 0;
    EXPECT_EQ(CreateMdiChildOfKind(nullptr, nullptr, 5, false, &none), kErrNoContext);
    EXPECT_EQ(none, 0u);
}

TEST_F(ProgramWindows, TheActiveViewFollowsActivationAndItsMenusFollowIt) {
    // A new view is the active one, with the menus of its set.
    HWND first = NewView(1);
    EXPECT_EQ(ActiveView(), first);
    EXPECT_EQ(App().menuSet, kMenuSetDrawing);
    HWND second = NewView(3);
    EXPECT_EQ(ActiveView(), second);
    EXPECT_EQ(App().menuSet, kMenuSetFormgrid);
    g_seen.changes.clear();
    g_seen.events.clear();
    ASSERT_EQ(ActivateViewWindow(first), 0);
    EXPECT_EQ(ActiveView(), first);
    // The one that lost it was told before the new one; one event.
    const std::vector<std::pair<DWORD, WORD>> kChanges = {{second, 0}, {first, 1}};
    EXPECT_EQ(g_seen.changes, kChanges);
    const std::vector<std::pair<HWND, DWORD>> kEventsSeen = {{first, 0x1080}};
    EXPECT_EQ(g_seen.events, kEventsSeen);
    ASSERT_EQ(ActivateViewWindow(second), 0);
    ASSERT_EQ(g_seen.builds.size(), 4u);
    // The frame shows the newest menu; those before are destroyed.
    EXPECT_EQ(GetMenu(frame_), g_seen.menus[3]);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsMenu(g_seen.menus[i])) << i;
    EXPECT_TRUE(IsMenu(App().frameMenu));
    // Same set, same versions: no rebuild; a newer version rebuilds.
    EXPECT_EQ(SwitchMenuAndAccelerators(kMenuSetFormgrid, true, second), 0);
    EXPECT_EQ(g_seen.builds.size(), 4u);
    g_seen.version = 2;
    EXPECT_EQ(SwitchMenuAndAccelerators(kMenuSetFormgrid, true, second), 0);
    EXPECT_EQ(g_seen.builds.size(), 5u);
    // Set 100 keeps what is there.
    EXPECT_EQ(SwitchMenuAndAccelerators(kMenuSetKeep, true, second), 0);
    EXPECT_EQ(App().menuSet, kMenuSetFormgrid);
    EXPECT_EQ(ActivateViewWindow(frame_), kErrNotAView);
}

TEST_F(ProgramWindows, ClosingTheLastViewBringsBackTheFramesMenus) {
    App().frameMenu = CreateMenu();
    HWND view = NewView(1);
    ActivateViewWindow(view);
    EXPECT_EQ(DestroyProgramWindow(view, false), 0);
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(OpenViewCount(), 0);
    EXPECT_EQ(ActiveView(), 0u);
    EXPECT_EQ(App().menuSet, kMenuSetFrameOwn);
    EXPECT_EQ(GetMenu(frame_), App().frameMenu);
    EXPECT_FALSE(IsMenu(g_seen.menus[0]));
    ASSERT_FALSE(g_seen.changes.empty());
    EXPECT_EQ(g_seen.changes.back(), (std::pair<DWORD, WORD>{view, 2}));
    EXPECT_EQ(FirstMdiChild(), 0u);
}

TEST_F(ProgramWindows, TheWindowListActivatesTheListedView) {
    RegisterWindowCommands();
    HWND first = NewView(1);
    HWND second = NewView(3);
    ASSERT_EQ(ActiveView(), second);
    ASSERT_EQ(RunCommand(frame_, kFirstMdiChildId, nullptr), 0);
    EXPECT_EQ(ActiveView(), first);
    ASSERT_EQ(RunCommand(frame_, kFirstMdiChildId + 1, nullptr), 0);
    EXPECT_EQ(ActiveView(), second);
    // Destroying the active view hands the activation on.
    DestroyProgramWindow(second, false);
    EXPECT_EQ(ActiveView(), first);
    EXPECT_EQ(OpenViewCount(), 1);
}

TEST_F(ProgramWindows, MouseActivationOfViews) {
    HWND drawing = NewView(1);
    HWND stencil = NewView(2);
    ActivateViewWindow(drawing);
    // A stencil clicked while a dialog runs beeps and eats the click.
    g_seen.modal = true;
    EXPECT_EQ(OnViewMouseActivate(stencil, 1), kMaNoActivateAndEat);
    EXPECT_EQ(g_seen.beeps, 1);
    g_seen.modal = false;
    // Its client area and scroll bars do not activate it.
    EXPECT_EQ(OnViewMouseActivate(stencil, 7), kMaNoActivate);
    // The program comes back with the click eaten.
    App().applicationActive = false;
    EXPECT_EQ(OnViewMouseActivate(drawing, 1), kMaActivateAndEat);
    App().applicationActive = true;
    // The active view: default processing.
    EXPECT_EQ(OnViewMouseActivate(drawing, 1), 0);
    // Another view is activated; a border keeps the click, the rest is eaten.
    HWND other = NewView(3);
    ActivateViewWindow(drawing);
    EXPECT_EQ(OnViewMouseActivate(other, 12), kMaNoActivate);
    EXPECT_EQ(ActiveView(), other);
    ActivateViewWindow(drawing);
    EXPECT_EQ(OnViewMouseActivate(other, 1), kMaNoActivateAndEat);
    EXPECT_EQ(ActiveView(), other);
}

TEST_F(ProgramWindows, HelpHitTestAnswersTheContextOfTheKind) {
    HWND drawing = NewView(1);
    HelpHitTestRecord record{};
    EXPECT_EQ(RouteWindowMessage(drawing, kMsgHelpHitTest, 0, reinterpret_cast<LPARAM>(&record)), 1);
    EXPECT_EQ(record.answer, kHelpAnswerContext);
    EXPECT_EQ(record.helpContext, 1298u);
    // The text editing window has its own; a tip window none.
    HWND edit = CreateTextEditWindow(drawing, nullptr, nullptr);
    HelpHitTestRecord editRecord{};
    EXPECT_TRUE(AnswerHelpHitTest(edit, &editRecord));
    EXPECT_EQ(editRecord.helpContext, 1307u);
    HWND tip = CreatePopupTipWindow(frame_, 0, 0, 10, 10, nullptr, nullptr, 0);
    HelpHitTestRecord tipRecord{};
    EXPECT_FALSE(AnswerHelpHitTest(tip, &tipRecord));
    EXPECT_EQ(tipRecord.answer, 0u);
    DestroyWindow(tip);
    // The frame answers only on its caption.
    HelpHitTestRecord frameRecord{};
    RECT place{};
    GetWindowRect(frame_, &place);
    frameRecord.x = place.left + 100;
    frameRecord.y = place.top + 300;
    EXPECT_EQ(RouteWindowMessage(frame_, kMsgHelpHitTest, 0, reinterpret_cast<LPARAM>(&frameRecord)), 0);
    EXPECT_EQ(frameRecord.answer, 0u);
}

ErrorCode CreateByType(DocumentRecord*, WORD viewType, bool placed, WORD, WORD, WORD, HWND* out) {
    return CreateMdiChildOfKind(nullptr, nullptr, viewType, placed, out);
}
const ViewWindowServices kViewCreators = {&CreateByType, nullptr, nullptr, nullptr};

TEST_F(ProgramWindows, OpenedViewsAreShownActivatedAndAnnounced) {
    RegisterViewWindowServices(&kViewCreators);
    HWND drawing = 0, formgrid = 0;
    // No active view: a drawing opens maximised.
    ASSERT_EQ(OpenViewWindow(nullptr, kViewTypeDrawing, false, 21, 1, 0, nullptr, kShowNormal, &drawing), 0);
    EXPECT_TRUE(IsZoomed(GetParent(drawing)));
    EXPECT_EQ(ActiveView(), drawing);
    // The active drawing is maximised, yet a Formgrid window opens normal.
    ASSERT_EQ(OpenViewWindow(nullptr, kViewTypeFormgrid, false, 21, 1, 0, nullptr, 0, &formgrid), 0);
    EXPECT_FALSE(IsZoomed(GetParent(formgrid)));
    EXPECT_TRUE(GetWindowLongA(GetParent(formgrid), GWL_STYLE) & WS_VISIBLE);  // shown (the frame is not)
    EXPECT_EQ(ActiveView(), formgrid);
    int opened = 0;
    for (const auto& e : g_seen.events) opened += e.second == kWindowEventOpened;
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(IsShownDrawingView(drawing));
    EXPECT_FALSE(IsShownDrawingView(formgrid));
    ShowWindow(GetParent(drawing), SW_SHOWMINIMIZED);
    EXPECT_FALSE(IsShownDrawingView(drawing));
    RegisterViewWindowServices(nullptr);
    HWND none = 0;
    EXPECT_EQ(OpenViewWindow(nullptr, kViewTypeDrawing, false, 21, 1, 0, nullptr, 0, &none), 0);
    EXPECT_EQ(none, 0u);  // nothing makes views: no window
}

WORD Unavailable(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe)
        *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
    return 0;
}

TEST_F(ProgramWindows, UnavailableCommandsLeaveTheDrawingsMenus) {
    // File: Print (1292) after a separator, and Send (1245); 1292 and 1245 unregistered.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, 0, 1001, "&New");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, 0, 1292, "&Print");
    AppendMenuA(file, 0, 1245, "Sen&d");
    AppendMenuA(file, 0, 1016, "E&xit");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
    static const CommandTableRecord kOne[] = {{1016, &Unavailable}};
    RegisterCommandTable(kOne, 1);
    RemoveUnavailableMenuItems(bar, kMenuSetDrawing);
    ASSERT_EQ(GetMenuItemCount(file), 2);
    EXPECT_EQ(GetMenuItemID(file, 0), 1001u);
    EXPECT_EQ(GetMenuItemID(file, 1), 1016u);
    // Another set keeps them; a missing sub-menu is passed over.
    HMENU other = CreateMenu();
    RemoveUnavailableMenuItems(other, kMenuSetDrawing);
    EXPECT_EQ(GetMenuItemCount(other), 0);
    DestroyMenu(bar);
    DestroyMenu(other);
}

TEST_F(ProgramWindows, ExitClosesEveryViewAndEndsTheLoop) {
    RegisterWindowCommands();
    static const CommandTableRecord kCloseAll[] = {{1284, &Unavailable}};
    RegisterCommandTable(kCloseAll, 1);
    HWND a = NewView(1), b = NewView(3), c = NewView(1);
    ASSERT_EQ(RunCommand(frame_, kCmdExit, nullptr), 0);
    EXPECT_FALSE(IsWindow(a) || IsWindow(b) || IsWindow(c));
    EXPECT_EQ(OpenViewCount(), 0);
    EXPECT_EQ(FirstMdiChild(), 0u);
    MSG m{};
    EXPECT_TRUE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ProgramWindows, InPlaceModeTakesOnlyAViewPlacedElsewhere) {
    HWND drawing = NewView(1);
    EXPECT_EQ(EnterInPlaceMode(drawing), -1);  // in the MDI client
    HWND placed = 0;
    ASSERT_EQ(CreateMdiChildOfKind(nullptr, nullptr, 1, true, &placed), 0);
    EXPECT_TRUE(IsDetachedViewWindow(placed));
    ASSERT_EQ(EnterInPlaceMode(placed), 0);
    EXPECT_TRUE(IsInPlaceMode());
    EXPECT_EQ(ActiveView(), placed);
    EXPECT_EQ(App().menuSet, kMenuSetFrame);  // in place the frame's set, whatever the view's
    EXPECT_EQ(EnterInPlaceMode(placed), -1);  // already on
    EXPECT_EQ(LeaveInPlaceMode(drawing), -1);
    ASSERT_EQ(LeaveInPlaceMode(placed), 0);
    EXPECT_FALSE(IsInPlaceMode());
    EXPECT_EQ(ActiveView(), drawing);  // the first MDI child is active again
    DestroyProgramWindow(placed, false);
}

std::vector<int> g_siblings;
int g_setNumber = -1;
bool TitleOf(HWND, WindowTitleParts* parts) {
    parts->base = "plan.pxd";
    parts->object = "Page-1";
    parts->brackets = true;
    return true;
}
void Siblings(HWND, std::vector<int>* numbers) { *numbers = g_siblings; }
void SetNumber(HWND, int number) { g_setNumber = number; }

TEST_F(ProgramWindows, AViewsTitleGoesOnItsFrameWithItsNumber) {
    HWND view = NewView(1);
    const ViewWindowServices kTitles = {nullptr, &TitleOf, &Siblings, &SetNumber};
    RegisterViewWindowServices(&kTitles);
    g_siblings = {0};  // a first window shows the same page
    SendMessageA(view, kMsgViewTitleChanged, 0, 0);
    char title[100] = {};
    GetWindowTextA(GetParent(view), title, sizeof title);
    EXPECT_STREQ(title, "{plan.pxd:Page-1 - 2}");
    EXPECT_EQ(g_setNumber, 1);
    // The first one closed, a new one takes no number.
    g_siblings = {1};
    UpdateWindowTitle(view, true);
    GetWindowTextA(GetParent(view), title, sizeof title);
    EXPECT_STREQ(title, "{plan.pxd:Page-1}");
    RegisterViewWindowServices(nullptr);
}

int g_titles = 0;
ShownObject g_shown;
bool CountedTitle(HWND, WindowTitleParts* parts) {
    ++g_titles;
    parts->base = "plan.pxd";
    return true;
}
bool Shown(HWND, ShownObject* out) {
    *out = g_shown;
    return true;
}

// A rename's change notice (2125: the renamed object's sheet type and id,
// its kind and id) makes the title again only where the view shows it; the
// workspace's view of a window reads the same record.
TEST_F(ProgramWindows, ARenameRefreshesTheTitleOfTheViewShowingItAndTheWindowInfoReadsTheRecord) {
    HWND view = NewView(3);  // a Formgrid window
    const ViewWindowServices kViews = {nullptr, &CountedTitle, nullptr, nullptr, &Shown};
    RegisterViewWindowServices(&kViews);
    const struct {
        ShownObject shown;
        WORD notice[4];  // sheet type, sheet id, kind, id
        bool refreshed;
    } kCases[] = {
        {{nullptr, 21, 5, 0xFFFF}, {0, 0, 21, 5}, true},     // its page
        {{nullptr, 21, 5, 0xFFFF}, {0, 0, 21, 6}, false},    // another page
        {{nullptr, 30, 2, 0xFFFF}, {0, 0, 30, 2}, true},     // its master
        {{nullptr, 21, 2, 0xFFFF}, {0, 0, 30, 2}, false},    // a master of the page's id
        {{nullptr, 21, 5, 9}, {21, 5, 72, 9}, true},         // its shape
        {{nullptr, 21, 5, 9}, {21, 5, 72, 8}, false},        // another shape of the page
        {{nullptr, 21, 5, 9}, {21, 6, 72, 9}, false},        // that id on another page
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.notice[3] + 100 * c.notice[2]);
        g_shown = c.shown;
        g_titles = 0;
        BYTE notice[52] = {};
        const DWORD code = kMsgViewNameChanged;
        std::memcpy(notice + 2, &code, 4);
        std::memcpy(notice + 6, c.notice, sizeof c.notice);
        SendObjectMessage(view, kMsgViewNameChanged, notice);
        EXPECT_EQ(g_titles, c.refreshed ? 1 : 0);
    }
    const HWND frame = GetParent(view);
    MoveWindow(frame, 10, 20, 300, 200, TRUE);
    g_shown = ShownObject{nullptr, 21, 5, 9};
    ViewWindowInfo info;
    ASSERT_EQ(GetViewWindowInfo(view, &info), 0);
    EXPECT_EQ(info.viewType, kViewTypeFormgrid);
    EXPECT_EQ(info.sheetType, 21);
    EXPECT_EQ(info.sheetId, 5);
    EXPECT_EQ(info.shapeId, 9);
    EXPECT_EQ(info.rect.left, 10);
    EXPECT_EQ(info.rect.top, 20);
    EXPECT_EQ(info.rect.right, 310);
    EXPECT_EQ(info.showState, kShowNormal);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    GetViewWindowInfo(view, &info);
    EXPECT_EQ(info.showState, kShowMaximised);
    RegisterViewWindowServices(nullptr);
}

std::vector<DWORD> g_notices;
WORD RecordNotice(HandlerNode* node, MessageRecord* record, void* parameter) {
    g_notices.push_back(record->id);
    return PassToNextHandler(node, record, parameter);
}
const MessageMapEntry kNoticeMap[] = {MapNode(2097, 2200, &RecordNotice), MapEnd()};

TEST_F(ProgramWindows, ABatchOfChangeNoticesReachesTheViewOneByOne) {
    HWND view = NewView(1);
    ASSERT_NE(PushHandlerNode(view, CreateHandlerNode(sizeof(HandlerNode), kNoticeMap)), nullptr);
    // Two notices, and a count that claims a third the block does not hold.
    BYTE bytes[6 + 2 * 52] = {};
    const WORD count = 3;
    const DWORD saved = 2115, repaint = 2100;
    std::memcpy(bytes, &count, 2);
    std::memcpy(bytes + 6 + 2, &saved, 4);
    std::memcpy(bytes + 6 + 52 + 2, &repaint, 4);
    BlockRef batch{};
    batch.address = bytes;
    batch.size = sizeof bytes;
    g_notices.clear();
    SendObjectMessage(view, 2097, &batch);
    EXPECT_EQ(g_notices, (std::vector<DWORD>{2097, 2098, 2115, 2100, 2099}));
}

TEST(InPlaceColours, ButtonFaceIsLightenedHalfwayOnRichDisplays) {
    EXPECT_EQ(ButtonFaceFor(0x00C0C0C0, 24, false), 0x00DFDFDFu);
    EXPECT_EQ(ButtonFaceFor(0x00C0C0C0, 24, true), 0x00DFDFDFu);
    EXPECT_EQ(ButtonFaceFor(0x00C0C0C0, 8, true), 0x00C0C0C0u);
    EXPECT_EQ(ButtonFaceFor(0x00C0C0C0, 8, false), 0x00DFDFDFu);
    EXPECT_EQ(ButtonFaceFor(0x00C0C0C0, 4, false), 0x00C0C0C0u);
}

}  // namespace
