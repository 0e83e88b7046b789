/*
 * Tests the add-on support library against a fake host and a fake entry object instead of the
 * running program. FakeHost notes its calls in g_calls and answers from globals, which the tests
 * set beforehand and then compare with what came in. The Support fixture installs that callback
 * before a test and closes the sessions after it, since the library's tables outlive a test. The
 * application test swaps in kEntry in the same way and takes it out at the end.
 */
#include "addons/addonsupport/addon_support.h"
#include "addons/addonsupport/app_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/kernel/modules.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

namespace {
// One call as the host saw it; number is the add-on's number for HOSTCB_REGISTER_ADDON and 0 for
// other codes, whose records have another type.
struct Call {
    WORD code;
    WORD session;
    WORD number;
};
std::vector<Call> g_calls;
WORD g_registerAnswerFor2 = 0;
HWND g_frame = 0;

WORD FakeHost(WORD code, WORD session, void* record) {
    WORD number = code == HOSTCB_REGISTER_ADDON ? static_cast<AddonRecord*>(record)->number : 0;
    g_calls.push_back({code, session, number});
    if (code == HOSTCB_REGISTER_ADDON && number == 2) return g_registerAnswerFor2;
    if (code == HOSTCB_GET_HOST_INFO) {
        HostInfo info{7, static_cast<DWORD>(g_frame), 0, 1};
        std::memcpy(record, &info, sizeof info);
    }
    if (code == HOSTCB_MESSAGE_BOX) static_cast<MessageBoxRequest*>(record)->result = 6;
    return 0;
}

WORD OtherHost(WORD, WORD, void*) { return 0; }

AddonRequest Request(WORD session) { return AddonRequest{7, &FakeHost, session, 0, nullptr}; }

class Support : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_registerAnswerFor2 = 0;
        // The callback is cleared first because a load keeps the one already set, as the first
        // test below shows.
        SetHostCallback(nullptr);
        DefaultLibAnswer(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&FakeHost), 0);
    }
    void TearDown() override {
        // Covers the ids that the tests open, 0 to 29; closing an id that is not open does
        // nothing.
        for (WORD s = 0; s < 40; ++s) CloseSessionWindows(s);
    }
};

TEST_F(Support, DefaultAnswersKeepTheFirstCallback) {
    // SetUp has already loaded FakeHost, so this is a second load with the same callback; the next
    // line offers another one and gets a different answer.
    EXPECT_EQ(DefaultLibAnswer(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&FakeHost), 0), 0x0203);
    EXPECT_EQ(DefaultLibAnswer(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&OtherHost), 0), 0x4000);
    EXPECT_EQ(GetHostCallback(), &FakeHost);
    AddonRequest r = Request(5);
    EXPECT_EQ(DispatchLibMessage(ADDON_MSG_QUERY, 1, &r, 0), ADDON_ANS_YES);
    EXPECT_EQ(DispatchLibMessage(ADDON_MSG_OPTIONS, 1, &r, 0), 0);
    EXPECT_EQ(DispatchLibMessage(0x3006, 1, &r, 0), ADDON_ERR_NOT_HANDLED);
}

TEST_F(Support, ResourceAddOnsRegisterFromTheHighestIdDownAndStopAtARefusal) {
    HMODULE self = GetModuleHandleA(nullptr);
    AddonRequest r = Request(5);
    EXPECT_EQ(DispatchLibMessage(ADDON_MSG_ENUMERATE, 0, &r, self), 0);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].number, 3);
    EXPECT_EQ(g_calls[1].number, 2);
    EXPECT_EQ(g_calls[2].number, 1);
    g_calls.clear();
    // With number 2 refused, number 3 has been registered and number 1 is not tried, which leaves
    // two calls and the refusal as the result.
    g_registerAnswerFor2 = 0x300B;
    EXPECT_EQ(RegisterResourceAddons(5, self), 0x300B);
    EXPECT_EQ(g_calls.size(), 2u);
    // A library without descriptions has nothing to register.
    EXPECT_EQ(RegisterResourceAddons(5, static_cast<HMODULE>(0xDEAD)), ADDON_ERR_FAILED);
}

TEST_F(Support, AnAboutBoxWithoutItsDialogIsTheHostsBox) {
    AddonRequest r = Request(6);
    EXPECT_EQ(DispatchLibMessage(ADDON_MSG_ABOUT, 1, &r, GetModuleHandleA(nullptr)), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].code, HOSTCB_MESSAGE_BOX);
    EXPECT_EQ(LibSessionCount(), 0);
    // 6 is the button FakeHost writes into the request, so this shows the result travelling back
    // to the caller.
    EXPECT_EQ(HostMessageBox(6, 0, "Caption", 0x30, 0, "Text"), 6);
}

// The cases cover in turn plain centring, the right edge, the top left corner and the bottom edge.
// In the last, y is 50 + 700 = 750, and 750 + 100 passes 768, so it becomes 668.
TEST(SupportDialogs, DialogsAreCentredOverTheirParentWithinTheScreen) {
    struct Case {
        RECT parent;
        int width, height;
        LONG x, y;
    } cases[] = {
        {{100, 50, 500, 350}, 201, 100, 200, 150},
        {{900, 0, 1300, 200}, 300, 100, 720, 50},  // past the screen's right edge
        {{-400, -300, -100, -100}, 100, 100, 0, 0},
        {{0, 700, 200, 900}, 100, 100, 48, 668},
    };
    for (const Case& c : cases) {
        POINT at = CentredDialogPosition(c.parent, c.width, c.height, 1024, 768);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

TEST_F(Support, TheLastModelessWindowOfASessionEndsItOnce) {
    AddonRequest r = Request(8);
    ASSERT_EQ(OpenLibSession(&r), 0);
    // Made-up handles do here, because the functions called only look them up in the tables and do
    // not use them as windows.
    HWND a = static_cast<HWND>(0x101), b = static_cast<HWND>(0x102);
    ASSERT_EQ(AddSessionWindow(a, 8, 0), 0);
    ASSERT_EQ(AddSessionDialog(b, 8, 0, 0), 0);
    EXPECT_EQ(AddSessionWindow(a, 8, 0), ADDON_ERR_FAILED);
    EXPECT_EQ(CloseLibSession(8), b);  // a window is still open
    EXPECT_EQ(FindSessionWindow(8), b);
    EXPECT_EQ(FindNextSessionWindow(8, b), a);
    EXPECT_EQ(FindSessionDialog(8), b);
    // b is still listed, so releasing a must not reach the host; releasing b empties the session,
    // which brings one HOSTCB_SESSION_DONE and drops the record.
    ReleaseSessionWindow(a);
    EXPECT_TRUE(g_calls.empty());
    ReleaseSessionWindow(b);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].code, HOSTCB_SESSION_DONE);
    EXPECT_EQ(FindSession(8), nullptr);
}

TEST_F(Support, TheTablesHoldThirtySessionsAndTwentyFiveWindows) {
    for (WORD s = 0; s < 30; ++s) {
        AddonRequest r = Request(s);
        ASSERT_EQ(OpenLibSession(&r), 0);
    }
    AddonRequest extra = Request(30);
    EXPECT_EQ(OpenLibSession(&extra), ADDON_ERR_FAILED);
    EXPECT_EQ(OpenLibSession(nullptr), ADDON_ERR_FAILED);
    // The limit of 25 counts the whole table, whichever session the windows belong to.
    for (int w = 0; w < 25; ++w) ASSERT_EQ(AddSessionWindow(static_cast<HWND>(0x200 + w), 1, 0), 0);
    EXPECT_EQ(AddSessionWindow(static_cast<HWND>(0x300), 1, 0), ADDON_ERR_FAILED);
    EXPECT_EQ(AddSessionWindow(static_cast<HWND>(0x301), 99, 0), ADDON_ERR_FAILED);  // no such session
}

TEST_F(Support, AProgressUpdateAfterCancelLeavesTheTexts) {
    InstallStandardControls();
    WNDCLASSA frame{};
    frame.lpfnWndProc = DefWindowProcA;
    frame.lpszClassName = "SupportFrame";
    RegisterClassA(&frame);
    g_frame = CreateWindowExA(0, "SupportFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 0, nullptr);
    ASSERT_NE(g_frame, 0u);
    AddonRequest r = Request(9);
    ASSERT_EQ(OpenLibSession(&r), 0);
    // FakeHost hands out g_frame as the host's frame, and that window is expected to stay disabled
    // until the dialog is closed.
    HWND dialog = OpenProgressDialog(9, GetModuleHandleA(nullptr), 301, 0, "one", "two");
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(IsWindowEnabled(g_frame));
    EXPECT_EQ(UpdateProgress(dialog, "three", nullptr, 0.5), 0);
    char text[32];
    GetDlgItemTextA(dialog, kProgressFirstLine, text, sizeof text);
    EXPECT_STREQ(text, "three");
    // Command 2 cancels; from then on UpdateProgress answers 1 and the first line keeps its old
    // text.
    SendMessageA(dialog, WM_COMMAND, 2, 0);
    EXPECT_EQ(UpdateProgress(dialog, "four", "five", 0.7), 1);
    GetDlgItemTextA(dialog, kProgressFirstLine, text, sizeof text);
    EXPECT_STREQ(text, "three");
    CloseProgressDialog(9, &dialog);
    EXPECT_EQ(dialog, 0u);
    EXPECT_TRUE(IsWindowEnabled(g_frame));
    DestroyWindow(g_frame);
    g_frame = 0;
}

TEST(SupportText, CopyFittingKeepsWholeCharactersAndMarksACut) {
    char buffer[16];
    int room = 10;
    WORD mark = 0;
    // Ten characters need eleven bytes with the terminator, so a room of 10 holds nine; the 1 that
    // remains is the terminator's byte.
    CopyFitting(buffer, "0123456789", &room, &mark);
    EXPECT_STREQ(buffer, "012345678");
    EXPECT_EQ(room, 1);
    EXPECT_EQ(mark, 0xFFFE);
    room = 10;
    mark = 0;
    CopyFitting(buffer, "abc", &room, &mark);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(room, 7);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(FindListItem("b", "a;b;c"), 1);
    EXPECT_EQ(FindListItem("b;", "a;b;c"), -1);
    int length = 0;
    EXPECT_STREQ(GetListItem(2, "a;bb;ccc", ';', &length), "ccc");
    EXPECT_EQ(GetListItem(3, "a;bb;ccc", ';', &length), nullptr);
    char blanks[] = "  two words  ";
    EXPECT_STREQ(TrimBlanks(blanks), "two words");
}

TEST(SupportText, OutsideTextBecomesOneStringLiteral) {
    struct Case {
        const char* text;
        const char* literal;
    } cases[] = {
        {"Sales", "\"Sales\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"a\")&SETF(\"x", "\"a\"\")&SETF(\"\"x\""},
    };
    for (const Case& c : cases) {
        std::string literal = FormulaStringLiteral(c.text);
        EXPECT_EQ(literal, c.literal) << c.text;
        EXPECT_TRUE(IsFormulaStringLiteral(literal)) << literal;
    }
    for (const char* notOne : {"", "\"", "abc", "\"a\"b\"", "\"a\" & \"b\"", "\"abc", "abc\""})
        EXPECT_FALSE(IsFormulaStringLiteral(notOne)) << notOne;
    EXPECT_TRUE(IsFormulaStringLiteral("\"\""));
}
}  // namespace

namespace {
// A fake entry object: it accepts the version unless told not to, and gives
// an Application object when attached to the running program or asked for a
// new one, as told.
struct FakeEntry {
    // FakeEntry is filled by position below, so the three flags must stay first and in this order.
    bool refuseVersion = false, running = true, fresh = true;
    int entries = 0, released = 0, appsReleased = 0;
    // Starts at a value that is neither 0 nor 1, so an expected 0 proves that a call came.
    DWORD lastAttach = 99;
} g_fake;
int g_app = 0;
// The slots follow the order of AppEntryServices: create the entry, check the version, get the
// application, release the entry, release the application.
const AppEntryServices kEntry = {
    [](void** e) -> LONG {
        ++g_fake.entries;
        *e = &g_fake;
        return 0;
    },
    [](void*, DWORD version) -> LONG { return g_fake.refuseVersion || version != kAppEntryVersion ? -1 : 0; },
    [](void*, DWORD attach, void** app) -> LONG {
        g_fake.lastAttach = attach;
        // attach picks which flag counts: running when attaching, fresh when not.
        if (attach ? !g_fake.running : !g_fake.fresh) return -2;
        *app = &g_app;
        return 0;
    },
    [](void*) { ++g_fake.released; },
    [](void*) { ++g_fake.appsReleased; },
};

TEST(SupportApplication, TheApplicationIsTheRunningProgramsElseANewOne) {
    SetAppEntryServices(nullptr);
    void* app = nullptr;
    EXPECT_EQ(GetApplication(&app), 6);  // no entry object to be had
    SetAppEntryServices(&kEntry);
    // Result 2 is the running program and 3 a new one; 4 is a refused version, 5 a running program
    // not found while a new one was not allowed, and 0 no object by the ways allowed.
    struct Case {
        bool refuse, running, fresh, allowRunning, allowNew;
        int result;
    } cases[] = {
        {false, true, true, true, true, 2},   {false, false, true, true, true, 3},
        {false, false, false, true, true, 0}, {false, false, true, true, false, 5},
        {false, true, true, false, false, 0}, {true, true, true, true, true, 4},
    };
    for (const Case& c : cases) {
        g_fake = FakeEntry{c.refuse, c.running, c.fresh};
        void* got = &g_app;  // the caller's object goes first
        EXPECT_EQ(GetApplicationObject(c.allowRunning, c.allowNew, &got), c.result);
        if (c.result == 2 || c.result == 3) {
            EXPECT_EQ(got, &g_app);
        }
        if (c.allowRunning || c.allowNew) {
            EXPECT_EQ(g_fake.released, g_fake.entries);  // the entry object lives for the call only
        }
    }
    g_fake = FakeEntry{};
    g_fake.running = false;
    EXPECT_EQ(GetApplication(&app), 1);
    // An attach of 0 shows that the object came from the request for a new program.
    EXPECT_EQ(g_fake.lastAttach, 0u);
    SetAppEntryServices(nullptr);
}
}  // namespace
