// The frame window: its placement, the record bound on its first message,
// its MDI client, and the close and end-of-session messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/document_open.h"
#include "shell/documents/dropped_files.h"
#include "shell/documents/open_file_request.h"
#include "shell/shell_services.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"
#include "shell/actions/handler_chain.h"

namespace {

// At least 100 pixels of the rectangle must stay on the screen in both directions, and only the
// position is changed. A top of -190 with height 200 would end at 10, so it becomes -100 and ends
// at 100. At the far side the limits are 1024 - 100 = 924 and 768 - 100 = 668.
TEST(FramePlacement, ASavedRectangleIsPulledBackOnScreen) {
    struct Case {
        int left, top, width, height;
        int wantLeft, wantTop;
    } cases[] = {
        {10, 20, 300, 200, 10, 20},         // on screen
        {-250, 20, 300, 200, -200, 20},     // left + width below 100
        {-150, 20, 300, 200, -150, 20},     // enough of it shows
        {10, -190, 300, 200, 10, -100},
        {1000, 700, 300, 200, 924, 668},    // past the right and bottom
    };
    for (const Case& c : cases) {
        int left = c.left, top = c.top;
        PullOnScreen(1024, 768, &left, &top, c.width, c.height);
        EXPECT_EQ(left, c.wantLeft) << c.left << "," << c.top;
        EXPECT_EQ(top, c.wantTop) << c.left << "," << c.top;
    }
}

// Runs the real frame code on fresh application state. The saved placement has to be in the
// control block before a test calls CreateFrameWindow, which takes the position and the state from
// there.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        InitCommandTable();
        RegisterWindowCommands();
        ASSERT_TRUE(RegisterFrameClasses(0));
        rsvd_appcb.FrameState = 2;
        // Left, top, width and height, copied as raw DWORDs; the first test finds the 40 and the
        // 640 again in the window rectangle.
        const DWORD saved[4] = {40, 30, 640, 480};
        std::memcpy(rsvd_appcb.FramePosition, saved, sizeof saved);
    }
    // The frame goes before its classes, since a class cannot be unregistered while a window of it
    // exists. The queue is then emptied, because a WM_QUIT left by an Exit test would otherwise be
    // met by the next test.
    void TearDown() override {
        DestroyFrameWindow();
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {}
        UnregisterFrameClasses(0);
        InitCommandTable();
        ResetApplicationState();
    }
};

TEST_F(Frame, IsBoundOnItsFirstMessageAndHoldsTheMdiClient) {
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(App().frameWindow, frame);
    ASSERT_NE(FrameRecordOf(frame), nullptr);
    EXPECT_FALSE(FrameRecordOf(frame)->maximisedAtCreation);
    RECT r{};
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right - r.left, 640);
    HWND mdi = App().mdiClientWindow;
    ASSERT_NE(mdi, 0u);
    EXPECT_EQ(GetParent(mdi), frame);
    EXPECT_EQ(GetWindowLongA(mdi, GWL_ID), kMdiClientId);
    RECT client{}, frameClient{};
    GetClientRect(mdi, &client);
    GetClientRect(frame, &frameClient);
    EXPECT_EQ(client.right, frameClient.right);  // the MDI client takes the frame's client area

    // With FrameState 2 the frame shows at its saved size; the next test sets 4 and gets a
    // maximised one.
    ShowFrameWindow(1);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_FALSE(IsZoomed(frame));
}

TEST_F(Frame, FrameState4MaximisesIt) {
    rsvd_appcb.FrameState = 4;
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    // The record already holds the flag before the frame is shown, and the zoomed state is checked
    // after ShowFrameWindow.
    EXPECT_TRUE(FrameRecordOf(frame)->maximisedAtCreation);
    ShowFrameWindow(1);
    EXPECT_TRUE(IsZoomed(frame));
}

TEST_F(Frame, CloseRunsExitAndEndsTheLoop) {
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    // Without a Close All Files command the session cannot end; in place it can.
    EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 0);
    // The fixture merely serves as a non-null session pointer. It is cleared again so that
    // WM_CLOSE below meets an ordinary session.
    App().inPlaceSession = this;
    EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 1);
    App().inPlaceSession = nullptr;

    // Exit ends the loop; the frame itself goes at shut-down.
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame));
    MSG m{};
    // No filter is given, so the first message found has to be WM_QUIT, with nothing else waiting.
    // PM_REMOVE takes it out of the queue.
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

// Help mode lasts for one command: the first Exit is stored as the help context and switches the
// mode off, and the same command sent again runs.
TEST_F(Frame, AMenuCommandInHelpModeShowsHelpInsteadOfRunning) {
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    App().helpMode = 1;
    SendMessageA(frame, WM_COMMAND, kCmdExit, 0);
    EXPECT_TRUE(IsWindow(frame));  // Exit did not run
    EXPECT_EQ(App().helpMode, 0);
    EXPECT_EQ(App().helpContext, kCmdExit);
    MSG m{};
    // Exit posts WM_QUIT and leaves the frame standing, so the empty queue is the evidence that it
    // did not run. PM_NOREMOVE only looks; TearDown clears the message that the second Exit posts.
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    SendMessageA(frame, WM_COMMAND, kCmdExit, 0);
    EXPECT_TRUE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

int g_realized = 0, g_rebuilt = 0, g_colourNotes = 0;
bool g_coloursChange = false;
// The first function counts a realization and reports whether colours changed, as the test has set
// it. The second counts rebuilds of the palette.
const FramePaletteServices kPalette = {[](HWND) {
                                           ++g_realized;
                                           return g_coloursChange;
                                       },
                                       [] { ++g_rebuilt; }};
// Passes everything on to DefWindowProcA after counting, so creation and destruction of the test
// windows run as usual.
LRESULT NoteColours(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kMsgColoursChanged) ++g_colourNotes;
    return DefWindowProcA(h, m, w, l);
}

TEST_F(Frame, ColourAndPaletteMessagesReachTheProgramPaletteAndTheWindowTree) {
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &NoteColours;
    wc.lpszClassName = "ColourNotes";
    RegisterClassA(&wc);
    // Neither this window nor its child has WS_VISIBLE, so the count of 2 below also shows that
    // hidden windows are told.
    HWND child = CreateWindowExA(0, "ColourNotes", nullptr, WS_CHILD, 0, 0, 10, 10, App().mdiClientWindow, 0, 0, nullptr);
    CreateWindowExA(0, "ColourNotes", nullptr, WS_CHILD, 0, 0, 5, 5, child, 0, 0, nullptr);
    g_realized = g_rebuilt = g_colourNotes = 0;

    // Nothing registered: the messages pass on.
    SendMessageA(frame, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(g_colourNotes, 2);  // depth first, the grandchild too
    SendMessageA(frame, WM_QUERYNEWPALETTE, 0, 0);

    RegisterFramePaletteServices(&kPalette);
    SendMessageA(frame, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(g_rebuilt, 1);
    g_coloursChange = true;
    SendMessageA(frame, WM_QUERYNEWPALETTE, 0, 0);
    SendMessageA(frame, WM_PALETTECHANGED, frame, 0);
    SendMessageA(frame, WM_PALETTECHANGED, 0, 0);
    // The sum since the counters were set to zero. The messages sent before the registration had
    // no service to reach.
    EXPECT_EQ(g_realized, 3);
    RegisterFramePaletteServices(nullptr);
    SendMessageA(frame, WM_FONTCHANGE, 0, 0);  // no documents: nothing to match

    // A click into the client area of an inactive program activates it and is eaten.
    App().applicationActive = false;
    // The low word of lParam is the hit-test code, here 1 for the client area. The answer 2 is
    // MA_ACTIVATEANDEAT: the window is activated and the click is discarded.
    EXPECT_EQ(SendMessageA(frame, WM_MOUSEACTIVATE, frame, 1), 2);
    App().applicationActive = true;
    EXPECT_NE(SendMessageA(frame, WM_MOUSEACTIVATE, frame, 1), 2);
    // The ColourNotes windows lie below the frame and go with it, which has to happen before their
    // class can be unregistered. TearDown calls DestroyFrameWindow again, so that call must accept
    // that there is no frame.
    DestroyFrameWindow();
    UnregisterClassA("ColourNotes", 0);
}

int g_activations = 0;
// Passing the message on keeps the other nodes of the chain informed; the count does not use it
// up.
WORD CountActivation(HandlerNode* node, MessageRecord* record, void* parameter) {
    ++g_activations;
    return PassToNextHandler(node, record, parameter);
}
const MessageMapEntry kActivationMap[] = {MapNode(kMsgApplicationActivated, kMsgApplicationActivated, &CountActivation),
                                          MapEnd()};

TEST_F(Frame, ActivationIsToldToTheModulesAndProtectionBeeps) {
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    PushHandlerNode(kApplicationChain, CreateHandlerNode(sizeof(HandlerNode), kActivationMap));
    g_activations = 0;
    SendMessageA(frame, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(App().applicationActive);
    EXPECT_EQ(g_activations, 1);
    SendMessageA(frame, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(App().applicationActive);
    // Started for embedding and hidden: activation is not announced.
    App().switches.embedding = true;
    SendMessageA(frame, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(g_activations, 1);
    // The message frees the nodes but leaves the window's chain pointer in place, so the pointer
    // must be cleared right after it.
    SendObjectMessage(kApplicationChain, kMsgDestroyChain, nullptr);
    SetHandlerChain(kApplicationChain, nullptr);

    // This fixture registers no UI services, so the beep is recognised by the text it leaves on
    // stderr.
    testing::internal::CaptureStderr();
    SendMessageA(frame, kMsgLockedShapesWarning, 0, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// Automation hears of the frame's activation flag only when it changes.
std::vector<WORD> g_applicationEvents;
const WindowEventServices kApplicationEvents = {nullptr, [](WORD code) { g_applicationEvents.push_back(code); }};

TEST_F(Frame, AChangeOfActivationIsAnApplicationEvent) {
    HWND frame = CreateFrameWindow(0);
    ASSERT_NE(frame, 0u);
    RegisterWindowEventServices(&kApplicationEvents);
    g_applicationEvents.clear();
    App().applicationActive = false;
    // From the inactive state, 1, 1, 0, 0, 1 changes the flag at the first, third and fifth
    // message, which gives three events from five messages.
    for (WPARAM active : {1, 1, 0, 0, 1}) SendMessageA(frame, WM_ACTIVATEAPP, active, 0);
    EXPECT_EQ(g_applicationEvents, (std::vector<WORD>{kApplicationEventActivated, kApplicationEventDeactivated,
                                                      kApplicationEventActivated}));
    RegisterWindowEventServices(nullptr);
}

// Dropped files: what the open and insert commands were asked, and beeps.
std::vector<std::string> g_opened, g_inserted;
int g_beeps = 0;
// Answers the describe phase, in which the parameter points to a CommandProperties to be filled
// in. The command thus declares its own record size. True tells the handler that the call is dealt
// with.
bool Described(ActionContext* context, void* parameter, WORD size) {
    if (context->phase != kPhaseDescribe) return false;
    *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, size, {}, kPropNoUndo};
    return true;
}
// The parameter's type depends on the phase, so Described must be asked before it is read as
// FileCommandParams.
WORD FakeOpen(ActionContext* context, void* parameter) {
    if (Described(context, parameter, sizeof(FileCommandParams))) return 0;
    if (context->phase == kPhaseDo) g_opened.push_back(static_cast<const FileCommandParams*>(parameter)->path);
    return 0;
}
// The wide file name is narrowed character by character, which is exact for plain ASCII paths. A
// wrong size or option adds a suffix to the name, so the comparison in the test fails and shows
// why.
WORD FakeInsert(ActionContext* context, void* parameter) {
    if (Described(context, parameter, sizeof(InsertObjectRecord)) || context->phase != kPhaseDo) return 0;
    const auto* r = static_cast<const InsertObjectRecord*>(parameter);
    std::string name;
    for (const WCHAR* w = r->fileName; *w; ++w) name += static_cast<char>(*w);
    g_inserted.push_back(name + (r->size == 562 && r->option == kInsertFromFile ? "" : " (bad record)"));
    return 0;
}
// Gives 1 for a name that ends in .pxd with at least one character before it: "a.pxd" gives 1,
// "plan.png" gives 0. Case matters.
WORD KindByName(const char* name) {
    const std::string n = name;
    return n.size() > 4 && n.compare(n.size() - 4, 4, ".pxd") == 0 ? 1 : 0;
}
const DocumentOpenServices kOpen = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &KindByName};
HWND g_view = 0;
WORD KindOfWindow(HWND w) { return w == g_view ? 7 : 0; }

class Drop : public Frame {
protected:
    // The command table is initialised in Frame::SetUp, so the fake handlers go in after it. The
    // services are registered by the address of fixture members, so TearDown has to withdraw them
    // before the fixture is gone.
    void SetUp() override {
        Frame::SetUp();
        g_opened.clear();
        g_inserted.clear();
        g_beeps = 0;
        RegisterDocumentOpenServices(&kOpen);
        SetCommandHandler(kCmdOpenFile, &FakeOpen);
        SetCommandHandler(kCmdInsertObject, &FakeInsert);
        ui.Beep = [] { ++g_beeps; };
        RegisterShellUiServices(&ui);
        windows.GetWindowKind = &KindOfWindow;
        RegisterWindowRecordServices(&windows);
        // The process id in the name keeps test programs running at the same time out of each
        // other's directory, which TearDown deletes whole.
        dir = std::filesystem::temp_directory_path() / ("plexa_drop_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        for (const char* n : {"a.pxd", "b.pxd", "plan.png"}) std::ofstream(dir / n) << "x";
        frame = CreateFrameWindow(0);
        ShowWindow(frame, SW_SHOWNA);  // views count only on a frame that shows
    }
    void TearDown() override {
        RegisterWindowRecordServices(nullptr);
        RegisterShellUiServices(nullptr);
        RegisterDocumentOpenServices(nullptr);
        std::filesystem::remove_all(dir);
        Frame::TearDown();
    }
    // Drops the named files of the test directory at a point of the frame, then dispatches the
    // waiting WM_DROPFILES messages, so the commands have run when it returns.
    void DropOn(POINT at, std::vector<std::string> names) {
        std::vector<std::string> paths;
        std::vector<const char*> list;
        for (auto& n : names) paths.push_back((dir / n).string());
        // A second loop, because adding to paths can move its strings; pointers taken while it
        // still grew could dangle.
        for (auto& p : paths) list.push_back(p.c_str());
        ASSERT_TRUE(DropFilesOnWindow(frame, CreateDropHandle(at, list.data(), UINT(list.size()))));
        MSG m{};
        while (PeekMessageA(&m, frame, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) DispatchMessageA(&m);
    }
    std::string Path(const char* n) { return (dir / n).string(); }
    ShellUiServices ui{};
    WindowRecordServices windows{};
    std::filesystem::path dir;
    HWND frame = 0;
};

TEST_F(Drop, DocumentsOpenLastFirstAndTheFirstOtherFileEndsTheDrop) {
    ASSERT_NE(frame, 0u);
    DropOn(POINT{5, 5}, {"a.pxd", "b.pxd"});
    EXPECT_EQ(g_opened, (std::vector<std::string>{Path("b.pxd"), Path("a.pxd")}));
    // A picture outside a drawing view: a beep, and what was dropped before it stays shut.
    g_opened.clear();
    // Handled from the back: b.pxd opens, plan.png is no document and beeps, and a.pxd is not
    // reached.
    DropOn(POINT{5, 5}, {"a.pxd", "plan.png", "b.pxd"});
    EXPECT_EQ(g_opened, std::vector<std::string>{Path("b.pxd")});
    EXPECT_EQ(g_beeps, 1);
    EXPECT_TRUE(g_inserted.empty());
}

TEST_F(Drop, AFileDroppedOnADrawingViewIsInsertedAsAnObject) {
    ASSERT_NE(frame, 0u);
    // The view is known by its handle alone, through KindOfWindow, so an existing window class
    // will do. It covers x 100 to 299 and y 50 to 149: the point 150, 80 falls inside, 20, 20
    // outside.
    g_view = CreateWindowExA(0, kMdiClientClassName, "", WS_CHILD | WS_VISIBLE, 100, 50, 200, 100,
                             App().mdiClientWindow, 0, 0, nullptr);
    DropOn(POINT{150, 80}, {"plan.png"});
    EXPECT_EQ(g_inserted, std::vector<std::string>{Path("plan.png")});
    EXPECT_EQ(g_beeps, 0);
    DropOn(POINT{20, 20}, {"plan.png"});  // beside the view
    EXPECT_EQ(g_beeps, 1);
    DestroyWindow(g_view);
    // Cleared so that a later window that happens to get the same handle is not taken for the
    // drawing view.
    g_view = 0;
}

}  // namespace
