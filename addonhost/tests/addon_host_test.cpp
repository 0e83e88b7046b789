// The add-on host with copies of the test add-on library and a test program
// in add-on folders of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "addonhost/addon_automation.h"
#include "addonhost/addon_host_module.h"
#include "addonhost/addon_manager.h"
#include "addonhost/addon_running.h"
#include "addonhost/addon_sessions.h"
#include "addonhost/answer_tables.h"
#include "addonhost/automation_module.h"
#include "addonhost/id_pool.h"
#include "addonhost/tests/test_addon_control.h"
#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"
#include "automation/road/request_context.h"
#include "platform/kernel/handles.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/typed_handles.h"
#include "platform/kernel/paths.h"
#include "platform/com/com_init.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {
// Drives the add-on host with real shared libraries and shell scripts placed in a folder of each
// test's own, to which the fixture points the control block's add-on paths. A library's control
// record is both script and log: a test sets the answers it should give and a callback it should
// make, lets the host load and run it, then reads the recorded messages and answers. The record
// must be filled before the host first loads the library, as registration happens then. Most tests
// use a fake services table that counts boxes; the automation tests install the real one and
// unregister it at the end.
int g_boxes = 0;           // boxes the host would have shown
WORD g_alertAnswer = 1;    // what the fake AlertResponse answers

// Entries go by position: the tenth answers an alert and counts it, the rest are null. A member
// added before it in the struct would shift it, so this table and the other one below must follow
// the struct's order.
const AddonAutomationServices kAutomation = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    [] {
        ++g_boxes;
        return g_alertAnswer;
    },
    nullptr,
};

// The string is returned by value, so a c_str() taken from the call itself lasts just to the end
// of that full expression.
std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

// Programs run on their own, so the file is polled for up to 500 times 10 ms, about five seconds.
// If it does not come, the result is an empty string and the comparison fails instead of the test
// hanging.
std::string ReadWhenThere(const fs::path& p) {
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Count(const TestAddonControl* c, WORD message) {
    int n = 0;
    for (int i = 0; i < c->logCount; ++i) n += c->log[i].message == message;
    return n;
}

class AddonHost : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the running test keeps one test's add-ons out of another's
        // folder scan.
        folder_ = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder_ / "add-ons" / "startup");
        addons_ = Win(folder_ / "add-ons");
        startup_ = Win(folder_ / "add-ons" / "startup");
        savedAddons_ = rsvd_appcb.AddonsPath;
        savedStartUp_ = rsvd_appcb.StartUpPath;
        // The control block gets pointers into the fixture's own strings, so those must not be
        // changed or destroyed before TearDown puts the saved pointers back.
        rsvd_appcb.AddonsPath = addons_.data();
        rsvd_appcb.StartUpPath = startup_.data();
        // This number comes back in two places: the instance of the host info record and the
        // "/plexa=7" argument that programs receive.
        rsvd_appcb.ProgramInstance = 7;
        g_boxes = 0;
        g_alertAnswer = 1;
        RegisterAddonAutomationServices(&kAutomation);
    }
    void TearDown() override {
        // The manager goes first, while the libraries are still held open and the paths still
        // point at the test's folders; only then are the fixture's own handles and strings let go.
        ShutDownAddonManager();
        for (HMODULE h : libraries_) FreeLibrary(h);
        rsvd_appcb.AddonsPath = savedAddons_;
        rsvd_appcb.StartUpPath = savedStartUp_;
        RegisterAddonAutomationServices(nullptr);
        DestroyAutomationSession();  // the request layer's preparation makes one
    }
    // A copy of the test library in the add-on folder, held open so that its
    // control record can be set before the host loads it.
    TestAddonControl* Library(const std::string& name, std::vector<AddonRecord> records = {{1, 0, 0xFFFF, 0, "One"}}) {
        fs::path p = folder_ / "add-ons" / name;
        // A separate file for each name gives each library a control record of its own, so two
        // libraries in one test are scripted and counted apart.
        fs::copy_file(PLEXA_TEST_ADDON, p, fs::copy_options::overwrite_existing);
        HMODULE h = LoadLibraryA(p.c_str());
        EXPECT_NE(h, 0u);
        libraries_.push_back(h);
        // GetProcAddress returns a general function pointer; going through void (*)() is the form
        // of cast that GCC's -Wcast-function-type accepts.
        auto fn = reinterpret_cast<TestAddonControlFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(h, "TestAddonControlRecord")));
        TestAddonControl* c = fn();
        // This replaces the library's list as a whole. The names in the records are passed on as
        // pointers, so a name that is not a literal must live until the library has registered it.
        c->recordCount = static_cast<int>(records.size());
        for (size_t i = 0; i < records.size(); ++i) c->records[i] = records[i];
        return c;
    }
    WORD Find(const char* name) { return FindAddonByName(name); }
    // A program that writes its folder and arguments beside itself.
    fs::path Program(const std::string& name) {
        fs::path p = folder_ / "add-ons" / name;
        // The output is written to ".tmp" and then renamed, so ".out" appears complete, and a
        // reader that waits for the file to exist cannot see half of it.
        std::ofstream(p) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n";
        // The execute permission counts: a file with a program's extension but without it is left
        // out of the add-on list, as a test below checks.
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }

    fs::path folder_;
    std::string addons_, startup_;
    char* savedAddons_ = nullptr;
    char* savedStartUp_ = nullptr;
    std::vector<HMODULE> libraries_;
};

TEST(AddonIdPool, TakesFromTheTopAndTheBottomInTurnAndReusesReleasedIds) {
    AddonIdPool pool;
    // The top starts at 65534 and not at 65535, which is 0xFFFF, the value the tests below read as
    // "no session".
    EXPECT_EQ(pool.Allocate(), 65534);
    EXPECT_EQ(pool.Allocate(), 0);
    EXPECT_EQ(pool.Allocate(), 65533);
    // Returning 0 does not make it the very next id: the top gives 65532 first, and 0 goes out on
    // the call after, ahead of a new id 1.
    pool.Release(0);
    EXPECT_EQ(pool.Allocate(), 65532);
    EXPECT_EQ(pool.Allocate(), 0);
    // An id from the middle is held and given out next.
    EXPECT_EQ(pool.Allocate(), 65531);
    pool.Release(65533);
    EXPECT_EQ(pool.Allocate(), 65533);
}

// The two translations are not inverses: status 3126 goes out as 0x1000, and 0x1000 comes back as
// error 1110. Code that needs the exact status must not send it through both.
TEST(AddonAnswers, TranslateBothWays) {
    struct {
        WORD answer, error;
    } answers[] = {{0, 0}, {0x33E6, 13}, {0x5000, 3150}, {0x5001, 3153}, {0x300B, 3137}, {0x4123, 3125},
                   {0x2345, 3124}, {0x1000, 1110}, {0x7000, 1110}};
    for (auto a : answers) EXPECT_EQ(AddonAnswerToError(a.answer), a.error) << a.answer;
    struct {
        WORD status, answer;
    } statuses[] = {{0, 0}, {3154, 0x2006}, {3158, 0x3003}, {3127, 0x2001}, {3133, 0x3009}, {3126, 0x1000}, {42, 0x1000}};
    // The last entry, 42, has no answer of its own and falls to the general 0x1000.
    for (auto s : statuses) EXPECT_EQ(HostAnswerOfStatus(s.status), s.answer) << s.status;
    struct {
        WORD version, error;
    } versions[] = {{0x0201, 0}, {0x0202, 0}, {0x0203, 0}, {0x0200, 3129}, {0x0204, 3129}, {0x0300, 3129}, {0x0103, 3130}};
    // The high byte must be 2 and the low byte 1 to 3. An older high byte, as in 0x0103, gives
    // 3130; other versions outside the range give 3129.
    for (auto v : versions) EXPECT_EQ(CheckAddonVersion(v.version), v.error) << v.version;
}

// Three outcomes are told apart: a version that fits is kept and enumerated, a version that does
// not fit is sent an unload message at once, and 0x4000, which reports a failed load, gets neither
// message.
TEST_F(AddonHost, ALibraryIsLoadedEnumeratedAndListedOrRefusedAndUnloaded) {
    struct Case {
        WORD loadAnswer;
        bool kept;
        int unloads;
    } cases[] = {{0x0201, true, 0}, {0x0202, true, 0}, {0x0203, true, 0}, {0x0200, false, 1},
                 {0x0204, false, 1}, {0x0300, false, 1}, {0x0103, false, 1}, {0x4000, false, 0}};
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case means a new copy with an empty log, and a file the host has not
        // met before.
        std::string name = "V" + std::to_string(n++) + ".PXL";
        TestAddonControl* ctl = Library(name);
        ctl->loadAnswer = c.loadAnswer;
        bool loaded = false;
        ASSERT_EQ(SetUpAddonManager(0), 0);
        // The call itself returns 0 for a refused library too; just the loaded flag tells whether
        // it was kept.
        EXPECT_EQ(EnumerateAddonFile(0, Win(folder_ / "add-ons" / name).c_str(), nullptr, "PlexaLibMain", &loaded), 0);
        EXPECT_EQ(loaded, c.kept) << c.loadAnswer;
        // While it is loading, the library's version query is answered 0x2006, the answer that
        // status 3154 translates to; from its enumeration on it gets a real version.
        EXPECT_EQ(ctl->versionDuringLoad, 0x2006);
        EXPECT_EQ(Count(ctl, ADDON_MSG_ENUMERATE), c.kept ? 1 : 0);
        EXPECT_EQ(Count(ctl, ADDON_MSG_UNLOAD), c.unloads) << c.loadAnswer;
        if (c.kept) {
            EXPECT_EQ(ctl->versionDuringEnumerate, 0x3001);
        }
        // The fixture still holds its own handle, so the control record stays readable after the
        // host has unloaded the library. For a kept library this is its first and single unload
        // message.
        ShutDownAddonManager();
        if (c.kept) {
            EXPECT_EQ(Count(ctl, ADDON_MSG_UNLOAD), 1);
        }
    }
}

TEST_F(AddonHost, RegistrationRefusesRepeatedNumbersAndLongNames) {
    // Declared before the library so that the pointer in the third record is still good when the
    // manager registers it.
    std::string longName(101, 'x');
    TestAddonControl* ctl = Library("A.PXL", {{1, 0, 0xFFFF, 0, "One"}, {1, 0, 0xFFFF, 0, "Two"},
                                              {2, 0, 0xFFFF, 0, longName.c_str()}, {0, 0, 0xFFFF, 0, "Zero"},
                                              {3, 0, 0xFFFF, 0, "One"}, {4, 0, 0xFFFF, 0, nullptr}, {5, 0, 0xFFFF, 0, nullptr}});
    // The library tries its seven records in order and a refusal does not end the list. Number 1
    // is refused the second time although its name is new, and "One" is refused the second time
    // although its number, 3, is new.
    ASSERT_EQ(SetUpAddonManager(2), 0);
    EXPECT_EQ(ctl->registerAnswers[0], 0);
    EXPECT_EQ(ctl->registerAnswers[1], 0x300B);  // 3137
    EXPECT_EQ(ctl->registerAnswers[2], 0x3007);  // 3135
    EXPECT_EQ(ctl->registerAnswers[3], 0x3008);  // 3136
    EXPECT_EQ(ctl->registerAnswers[4], 0x300C);  // 3138
    EXPECT_EQ(ctl->registerAnswers[5], 0);
    EXPECT_EQ(ctl->registerAnswers[6], 0);       // two nameless add-ons do not clash
}

TEST_F(AddonHost, ProgramsComeFirstAndSharedNamesCarryTheirLibrary) {
    TestAddonControl* a = Library("A.PXL", {{1, 0, 0xFFFF, 0, "Same"}});
    TestAddonControl* b = Library("B.PXL32", {{1, 0, 0xFFFF, 0, "Same"}, {2, kAddonFlagHidden, 0xFFFF, 0, "Hidden"}});
    Program("RECORD.EXE");
    std::ofstream(folder_ / "add-ons" / "notes.exe") << "not a program";  // not executable
    std::vector<std::string> names;
    // No set-up call comes before this: asking for the first add-on with 2 brings the manager up
    // and scans the folders by itself.
    for (WORD i = GetFirstAddon(2, false, true, true); i != InvalidAddonIndex; i = GetNextAddon(i, false, true, true)) {
        char name[64];
        GetAddonName(i, name, sizeof name);
        names.push_back(name);
        EXPECT_EQ(GetAddonNameLength(i), static_cast<int>(std::strlen(name)));
    }
    // The hidden add-on and the file without execute permission are absent. Both libraries
    // register plain "Same"; the host adds the file name in brackets because the names meet.
    EXPECT_EQ(names, (std::vector<std::string>{"RECORD.EXE", "Same (A.PXL)", "Same (B.PXL32)"}));
    // Each library was loaded once, the .pxl32 one by its own pass only.
    EXPECT_EQ(Count(a, ADDON_MSG_LOAD), 1);
    EXPECT_EQ(Count(b, ADDON_MSG_LOAD), 1);
    // A short buffer takes what fits.
    char cut[6];
    // Six bytes hold five characters and the terminator, and the result is the number of
    // characters copied, not the length of the full name.
    EXPECT_EQ(GetAddonName(Find("Same (A.PXL)"), cut, sizeof cut), 5);
    EXPECT_STREQ(cut, "Same ");
    // Found by name without case, the program also without its extension;
    // hidden add-ons are found too.
    EXPECT_EQ(GetAddonEntryKind(Find("record")), 2);
    EXPECT_EQ(GetAddonEntryKind(Find("same (b.pxl32)")), 1);
    EXPECT_NE(Find("Hidden"), InvalidAddonIndex);
    // Once both carry a suffix the bare name finds nothing, not the first of the two, so a caller
    // has to use the listed name.
    EXPECT_EQ(Find("Same"), InvalidAddonIndex);
    // After one is unregistered the other keeps its suffix.
    WORD number = 1;
    b->runAnswer = 0;
    // The add-on removes its own entry from inside its run, so the host must finish a run whose
    // entry has gone. The record is just the add-on's number, 1.
    b->runCallback = HOSTCB_UNREGISTER_ADDON;
    b->runCallbackRecord = &number;
    WORD session;
    RunAddon(Find("Same (B.PXL32)"), kAddonRun, nullptr, 0, &session);
    EXPECT_EQ(b->runCallbackAnswer, 0);
    // The lookup uses the full name in both lines: the remaining add-on is not renamed to plain
    // "Same", so an index or name taken before the removal still finds it.
    EXPECT_EQ(Find("Same (B.PXL32)"), InvalidAddonIndex);
    EXPECT_NE(Find("Same (A.PXL)"), InvalidAddonIndex);
    EXPECT_EQ(g_boxes, 0);
}

TEST_F(AddonHost, TheCallbackAnswersByLevelSessionAndCode) {
    TestAddonControl* ctl = Library("A.PXL", {{1, kAddonFlagFullLevel, 0xFFFF, 0, "One"}});
    ASSERT_EQ(SetUpAddonManager(2), 0);
    // Keeping the session lets the test call the host's callback after the run has returned; a
    // session that ended with its run would answer 0x2001.
    ctl->runAnswer = ADDON_ANS_KEEP_SESSION;
    WORD session = 0xFFFF;
    RunAddon(Find("One"), kAddonRun, nullptr, 0, &session);
    ASSERT_NE(session, 0xFFFF);
    EXPECT_EQ(ctl->versionDuringRun, 0x3002);
    // The two records differ in their third value alone: 0xFFFF makes the context check answer
    // 0x3003, while 0 lets it pass with 0.
    AddonRecord always{1, 0, 0xFFFF, 0, nullptr}, never{1, 0, 0, 0, nullptr};
    BYTE property[15] = {};
    DWORD value = 0;
    struct Case {
        WORD code;
        WORD session;
        void* record;
        WORD answer;
    } cases[] = {
        {HOSTCB_GET_VERSION, session, nullptr, 0x3002},
        {0x3000, session, nullptr, 0x2000},
        {0x6000, session, nullptr, 0x2000},
        {HOSTCB_GET_VERSION, static_cast<WORD>(session ^ 0x5555), nullptr, 0x2001},
        {0x5014, session, nullptr, 0x3009},
        {0x5009, session, &value, 0x3018},
        {HOSTCB_MESSAGE_BOX, session, nullptr, 0x3009},
        {HOSTCB_CHECK_CONTEXT, session, &always, 0x3003},
        {HOSTCB_CHECK_CONTEXT, session, &never, 0},
        {HOSTCB_PROPERTY_REQUEST, session, property, 0x300D},  // no request layer: unknown command
        {HOSTCB_SET_SESSION_VALUE, session, reinterpret_cast<void*>(uintptr_t{0x1234}), 0},
        {HOSTCB_GET_SESSION_VALUE, session, &value, 0},
    };
    // The cases run in order on one open session, and the order counts: the value 0x1234 is stored
    // by the last case but one and read back by the last. The id changed with 0x5555 always
    // differs from the open one, so it stands for a session that does not exist.
    for (const Case& c : cases) EXPECT_EQ(ctl->callback(c.code, c.session, c.record), c.answer) << std::hex << c.code;
    EXPECT_EQ(value, 0x1234u);
    HostInfo info{};
    EXPECT_EQ(ctl->callback(HOSTCB_GET_HOST_INFO, session, &info), 0);
    EXPECT_EQ(info.instance, 7u);
    EXPECT_EQ(info.one, 1u);
    WORD status = 0;
    EXPECT_EQ(GetSessionLastStatus(session, &status), 0);
    // Registering while the session is being closed is below the level it needs.
    AddonRecord late{9, 0, 0xFFFF, 0, "Late"};
    // The library makes this call while it handles the close message, so the answer is recorded
    // during the close below.
    ctl->closeCallback = HOSTCB_REGISTER_ADDON;
    ctl->closeCallbackRecord = &late;
    EXPECT_EQ(CloseAddonSession(session), 0);
    EXPECT_EQ(ctl->closeCallbackAnswer, 0x1000);
    EXPECT_EQ(ctl->callback(HOSTCB_GET_VERSION, session, nullptr), 0x2001);
    // Without the manager nothing is answered but 0x0C36.
    ShutDownAddonManager();
    // The callback pointer stays callable after the shutdown, so a library that kept it gets an
    // answer here and not a jump into nothing.
    EXPECT_EQ(ctl->callback(HOSTCB_GET_VERSION, session, nullptr), 0x0C36);
}

TEST_F(AddonHost, RunsOnlyWhatMayRunAndKeepsSessionsTheLibraryHolds) {
    // "Asks" has the mask 0 and is asked by a query message before it runs; "About" carries the
    // flag without which an about call is neither enabled nor passed on.
    TestAddonControl* ctl = Library("A.PXL", {{1, 0, 0, 0, "Asks"}, {2, kAddonFlagAbout, 0xFFFF, 0, "About"}});
    ASSERT_EQ(SetUpAddonManager(2), 0);
    WORD asks = Find("Asks"), about = Find("About");
    WORD session;
    // The query says no: nothing runs, nothing is shown.
    ctl->queryAnswer = 0;
    RunAddon(asks, kAddonRun, "x", 0, &session);
    // The query was sent once and its answer of 0 was enough: no run message followed.
    EXPECT_EQ(Count(ctl, ADDON_MSG_QUERY), 1);
    EXPECT_EQ(Count(ctl, ADDON_MSG_RUN), 0);
    EXPECT_FALSE(IsAddonEnabled(asks, kAddonAbout));
    RunAddon(asks, kAddonAbout, nullptr, 0, &session);
    EXPECT_EQ(Count(ctl, ADDON_MSG_ABOUT), 0);
    EXPECT_TRUE(IsAddonEnabled(about, kAddonAbout));
    RunAddon(about, kAddonAbout, nullptr, 0, &session);
    EXPECT_EQ(Count(ctl, ADDON_MSG_ABOUT), 1);
    EXPECT_EQ(g_boxes, 0);

    // A kept session lives until the library says it is done; its id returns.
    ctl->queryAnswer = ADDON_ANS_YES;
    ctl->runAnswer = ADDON_ANS_KEEP_SESSION;
    RunAddon(asks, kAddonRun, "/event=1", 99, &session);
    ASSERT_NE(session, 0xFFFF);
    EXPECT_STREQ(ctl->lastArguments, "/event=1");
    EXPECT_EQ(ctl->lastCaller, 99u);
    // The library ends its own session here, from outside a run, and the id is unknown to the next
    // call.
    EXPECT_EQ(ctl->callback(HOSTCB_SESSION_DONE, session, nullptr), 0);
    EXPECT_EQ(ctl->callback(HOSTCB_GET_VERSION, session, nullptr), 0x2001);
    WORD again;
    RunAddon(asks, kAddonRun, nullptr, 0, &again);
    // The freed id is the next one given out, so an id kept after its session ended may later name
    // another session.
    EXPECT_EQ(again, session);
    EXPECT_EQ(CloseAddonSession(again), 0);

    // Done during its run, then kept: the host closes the session, no box.
    ctl->doneDuringRun = true;
    // Earlier sessions in this test may have added close messages, so the check compares with the
    // count before this run.
    int closes = Count(ctl, ADDON_MSG_CLOSE);
    RunAddon(asks, kAddonRun, nullptr, 0, &session);
    // The library still answers that it wants to keep the session, but it has already said it is
    // done. The caller gets 0xFFFF and has nothing to close.
    EXPECT_EQ(session, 0xFFFF);
    EXPECT_EQ(Count(ctl, ADDON_MSG_CLOSE), closes + 1);
    EXPECT_EQ(g_boxes, 0);

    // A failure is shown once; a cancel is not.
    ctl->doneDuringRun = false;
    ctl->runAnswer = ADDON_ANS_CANCELLED;
    RunAddon(asks, kAddonRun, nullptr, 0, &session);
    EXPECT_EQ(g_boxes, 0);
    ctl->runAnswer = ADDON_ERR_FAILED;
    RunAddon(asks, kAddonRun, nullptr, 0, &session);
    // The count was still 0 after the cancelled run, so this single box belongs to the failed one.
    EXPECT_EQ(g_boxes, 1);
}

TEST_F(AddonHost, AMessageBoxAnswersTheAlertResponseWithoutShowing) {
    TestAddonControl* ctl = Library("A.PXL");
    ASSERT_EQ(SetUpAddonManager(2), 0);
    // The request is filled in place: the host writes the answer into its result, so it has to
    // outlive the run that passes it on.
    MessageBoxRequest box{0, "Hello", 0, nullptr, 0};
    ctl->runCallback = HOSTCB_MESSAGE_BOX;
    ctl->runCallbackRecord = &box;
    g_alertAnswer = 7;
    WORD session;
    RunAddon(Find("One"), kAddonRun, nullptr, 0, &session);
    EXPECT_EQ(ctl->runCallbackAnswer, 0);
    // The value is the fake alert answer set above, 7, carried unchanged into the library's
    // record.
    EXPECT_EQ(box.result, 7u);
}

TEST_F(AddonHost, AProgramStartsInItsFolderWithItsArgumentsAndOnlyFromTheAddOnFolders) {
    fs::path program = Program("RECORD.EXE");
    ASSERT_EQ(SetUpAddonManager(2), 0);
    // The program must start in its own folder without moving the host there, so the working
    // folder is compared before and after.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    WORD session;
    // The argument text holds a blank, a semicolon and a command substitution, and it has to
    // arrive as one argument, letter for letter. A start by way of a shell would split and expand
    // it.
    RunAddon(Find("RECORD.EXE"), kAddonRun, "two words; $(none)", 0, &session);
    // The instance switch comes first, then the caller's text. The expected folder is made
    // canonical because the temporary root may itself be reached through a link.
    EXPECT_EQ(ReadWhenThere(program.string() + ".out"),
              fs::canonical(folder_ / "add-ons").string() + "\n[/plexa=7]\n[two words; $(none)]\n");
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(cwd, after);
    // The old output is removed so that a new file after this point could only come from another
    // start.
    fs::remove(program.string() + ".out");

    // 120 bytes of arguments do not fit beside the switch.
    RunAddon(Find("RECORD.EXE"), kAddonRun, std::string(120, 'a').c_str(), 0, &session);
    // By path: inside the add-on folders it starts, outside nothing starts.
    fs::create_directories(folder_ / "outside");
    fs::copy_file(program, folder_ / "outside" / "OTHER.EXE");
    EXPECT_EQ(RunAddonByName(Win(folder_ / "outside" / "OTHER.EXE").c_str(), kAddonRun, nullptr, 0, &session),
              kErrAddonNoModule);
    // Set to true beforehand so that the check below proves that the refusal clears it.
    bool loaded = true;
    EXPECT_EQ(LoadAddonLibrary(Win(folder_ / "outside" / "OTHER.EXE").c_str(), 0, &loaded), kErrAddonNoModule);
    EXPECT_FALSE(loaded);
    // A program started by mistake would need a moment to write its file, so the test waits before
    // it looks for one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(program.string() + ".out"));
    EXPECT_FALSE(fs::exists(folder_ / "outside" / "OTHER.EXE.out"));
}

TEST_F(AddonHost, LibrariesAndProgramsLoadOnlyFromInsideTheAddOnFoldersOnceTheirNamesAreResolved) {
    fs::create_directories(folder_ / "outside");
    TestAddonControl* evil = Library("EVIL.PXL", {{1, 0, 0xFFFF, 0, "Evil"}});
    // The library is already open when its file is moved, so the control record stays readable and
    // shows whether the host ever reached the moved file.
    fs::rename(folder_ / "add-ons" / "EVIL.PXL", folder_ / "outside" / "EVIL.PXL");
    fs::create_symlink(folder_ / "outside" / "EVIL.PXL", folder_ / "add-ons" / "LINK.PXL");
    fs::path program = Program("OUT.EXE");
    fs::rename(program, folder_ / "outside" / "OUT.EXE");
    fs::create_symlink(folder_ / "outside" / "OUT.EXE", folder_ / "add-ons" / "OUTLINK.EXE");
    Library("GOOD.PXL", {{1, 0, 0xFFFF, 0, "Good"}});
    Library("OTHER.PXL", {{1, 0, 0xFFFF, 0, "Other"}});
    // The counterpart to the links that lead out: this one lies in the start-up folder but
    // resolves to a file within the add-on folder, so it must load.
    fs::create_symlink(folder_ / "add-ons" / "OTHER.PXL", folder_ / "add-ons" / "startup" / "ALIAS.PXL");
    // The names cover relative paths with "..", links, and full paths, because checking the text
    // of a path alone would let the links through. The folder test has to be made on the resolved
    // path.
    struct Case {
        std::string name;
        WORD answer;
        bool loaded;
    } cases[] = {
        {"..\\outside\\EVIL.PXL", kErrAddonNoModule, false},
        {"startup\\..\\..\\outside\\EVIL.PXL", kErrAddonNoModule, false},
        {"LINK.PXL", kErrAddonNoModule, false},
        {Win(folder_ / "outside" / "EVIL.PXL"), kErrAddonNoModule, false},
        {Win(folder_ / "add-ons" / "LINK.PXL"), kErrAddonNoModule, false},
        {"..\\outside\\OUT.EXE", kErrAddonNoModule, false},
        {"OUTLINK.EXE", kErrAddonNoModule, false},
        {"GOOD.PXL", 0, true},
        {"startup\\ALIAS.PXL", 0, true},  // a link that stays inside
    };
    // The scan of the folders passes the links out by.
    ASSERT_EQ(SetUpAddonManager(2), 0);
    EXPECT_EQ(Find("Evil"), InvalidAddonIndex);
    EXPECT_EQ(Find("OUTLINK.EXE"), InvalidAddonIndex);
    EXPECT_NE(Find("Good"), InvalidAddonIndex);
    // The manager is started afresh so that the second half loads by name and does not find
    // libraries the scan already knew.
    ShutDownAddonManager();

    ASSERT_EQ(SetUpAddonManager(0), 0);
    for (const Case& c : cases) {
        // Preset to the opposite of the expected value, so a call that leaves the flag unwritten
        // fails the case.
        bool loaded = !c.loaded;
        EXPECT_EQ(LoadAddonLibrary(c.name.c_str(), 0, &loaded), c.answer) << c.name;
        EXPECT_EQ(loaded, c.loaded) << c.name;
    }
    // The log belongs to the file that was moved outside; no enumeration in it means that neither
    // the scan nor a named load got as far as registering its add-on.
    EXPECT_EQ(Count(evil, ADDON_MSG_ENUMERATE), 0);
    EXPECT_EQ(Find("Evil"), InvalidAddonIndex);
    EXPECT_EQ(Find("OUTLINK.EXE"), InvalidAddonIndex);
    EXPECT_NE(Find("Good"), InvalidAddonIndex);

}

TEST_F(AddonHost, AnAddOnOnTheSupportLibraryListsItsResourceAddOnsAndAsksForBoxes) {
    fs::copy_file(PLEXA_SUPPORT_ADDON, folder_ / "add-ons" / "SUPPORT.PXL");
    std::vector<std::string> names;
    for (WORD i = GetFirstAddon(2, false, true, true); i != InvalidAddonIndex; i = GetNextAddon(i, false, true, true)) {
        char name[64];
        GetAddonName(i, name, sizeof name);
        names.push_back(name);
    }
    // The list is not sorted by name: "Two" stands before "One".
    EXPECT_EQ(names, (std::vector<std::string>{"Supported Two", "Supported One"}));
    // Its run asks the host for a box; the alert answer 7 makes it a cancel.
    g_alertAnswer = 7;
    WORD session;
    RunAddon(Find("Supported One"), kAddonRun, nullptr, 0, &session);
    // One box in all: the run's own. A failed run would have brought a second from the host, but a
    // cancel is not reported.
    EXPECT_EQ(g_boxes, 1);
    // Its about box, without a dialog of its own, is the host's box.
    RunAddon(Find("Supported Two"), kAddonAbout, nullptr, 0, &session);
    EXPECT_EQ(g_boxes, 2);
}

// The manager's module: the folders scanned again when the settings change,
// the sessions' contexts told of a window going away.
std::vector<std::pair<DWORD, DWORD>> g_contextMessages;
// Each context is 0x100 plus its session id, so a recorded message shows which session it was
// meant for. The eleventh entry records context and data and drops the message number.
const AddonAutomationServices kContexts = {
    [](WORD session) -> DWORD { return 0x100u + session; }, [](DWORD) {}, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
    [](DWORD context, DWORD message, DWORD data) { g_contextMessages.push_back({context, data}); },
};

TEST_F(AddonHost, TheModuleRescansOnNewSettingsAndTellsSessionsOfWindowsGoing) {
    TestAddonControl* ctl = Library("A.PXL");
    ASSERT_EQ(SetUpAddonManager(2), 0);
    Program("LATER.EXE");
    EXPECT_EQ(Find("LATER.EXE"), InvalidAddonIndex);  // scanned once already
    // The node belongs to the test, which walks it directly without a running application and
    // frees it at the end.
    HandlerNode* node = CreateAddonHostModule(0);
    MessageRecord record{0, kMsgSettingsChanged, nullptr};
    WalkHandlerChain(node, &record, nullptr);
    EXPECT_NE(Find("LATER.EXE"), InvalidAddonIndex);
    EXPECT_EQ(Count(ctl, ADDON_MSG_LOAD), 1);  // files known are not loaded again

    // The services are exchanged before the session starts, so that its context is made by the
    // function above.
    RegisterAddonAutomationServices(&kContexts);
    ctl->runAnswer = ADDON_ANS_KEEP_SESSION;
    WORD session;
    RunAddon(Find("One"), kAddonRun, nullptr, 0, &session);
    ASSERT_EQ(ctl->callback(HOSTCB_GET_VERSION, session, nullptr), 0x3001);  // makes its context
    // Messages recorded up to here are dropped, so the count below covers the window message
    // alone.
    g_contextMessages.clear();
    // The window goes down the chain as a pointer to its handle and reaches the context as the
    // handle's value.
    DWORD window = 0x4242;
    record.id = kMsgWindowGoing;
    WalkHandlerChain(node, &record, &window);
    ASSERT_EQ(g_contextMessages.size(), 1u);
    EXPECT_EQ(g_contextMessages[0], (std::pair<DWORD, DWORD>{0x100u + session, 0x4242u}));
    FreeHandlerNode(node);
}

// The built-in library: one nameless add-on whose run keeps its session and
// stores the caller's object in it.
int g_builtinLoads = 0;
// Stands in for a library's main function within the test program. The host calls it with a
// request record, through which it registers its add-on and stores its value, as a loaded library
// would through the callback.
WORD BuiltinEntry(WORD message, WORD, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    switch (message) {
        case ADDON_MSG_LOAD:
            ++g_builtinLoads;
            return kAddonHostVersion;
        case ADDON_MSG_ENUMERATE: {
            AddonRecord r{1, kAddonFlagFullLevel | kAddonFlagHidden, 0xFFFF, 0, nullptr};
            // The answer to the registration is returned as the enumeration's own, so a refused
            // add-on is reported to the host as a failed enumeration.
            return request->callback(HOSTCB_REGISTER_ADDON, request->sessionId, &r);
        }
        // The caller's value goes into the session before the run returns, so whoever receives the
        // session id can read it back at once.
        case ADDON_MSG_RUN:
            request->callback(HOSTCB_SET_SESSION_VALUE, request->sessionId,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(request->callerValue)));
            return ADDON_ANS_KEEP_SESSION;
        default:
            return 0;
    }
}

TEST_F(AddonHost, TheBuiltInLibraryGivesEachCallerAKeptSessionOfItsOwn) {
    g_builtinLoads = 0;
    const HMODULE self = GetModuleHandleA(nullptr);
    WORD first = 0xFFFF, second = 0xFFFF;
    EXPECT_EQ(RunBuiltinAddon(self, &BuiltinEntry, 1, false, nullptr, 0x1111, &first), 0);
    EXPECT_EQ(RunBuiltinAddon(self, &BuiltinEntry, 1, false, nullptr, 0x2222, &second), 0);
    ASSERT_NE(first, 0xFFFF);
    ASSERT_NE(second, 0xFFFF);
    EXPECT_NE(first, second);
    // The second run finds the module and entry already known: it makes a new session but sends no
    // second load message.
    EXPECT_EQ(g_builtinLoads, 1);  // made known once
    DWORD value = 0;
    EXPECT_EQ(HostCallback(HOSTCB_GET_SESSION_VALUE, second, &value), 0);
    // Read from the second session, the value is the second caller's; with a shared session the
    // first caller would lose its 0x1111.
    EXPECT_EQ(value, 0x2222u);
    EXPECT_EQ(HostCallback(HOSTCB_GET_VERSION, first, nullptr), 0x3002);
    // The module is known but it registered number 1 alone, so number 2 is refused as
    // unregistered.
    EXPECT_EQ(RunBuiltinAddon(self, &BuiltinEntry, 2, false, nullptr, 0, &first), kErrAddonUnregistered);
    // Nameless, it is never listed.
    EXPECT_EQ(GetFirstAddon(0, false, false, true), InvalidAddonIndex);
}

TEST_F(AddonHost, CommandsBindToAddOnsInCommandOrder) {
    Library("A.PXL", {{1, 0, 0xFFFF, 0, "One"}, {2, 0, 0xFFFF, 0, "Two"}});
    ASSERT_EQ(SetUpAddonManager(2), 0);
    WORD one = Find("One"), two = Find("Two");
    // The commands are bound out of order on purpose, 1203 before 1201, so that the lookups below
    // show that the table does not depend on the order of binding.
    for (WORD command : {1203, 1201, 1202}) EXPECT_EQ(SetAddonCommand(command, one, false), 0);
    // Binding a command again replaces its add-on: 1202 moves from "One" to "Two", and 1201 and
    // 1203 keep theirs.
    EXPECT_EQ(SetAddonCommand(1202, two, false), 0);
    EXPECT_EQ(GetAddonOfCommand(1201), one);
    EXPECT_EQ(GetAddonOfCommand(1202), two);
    EXPECT_EQ(GetAddonOfCommand(1203), one);
    EXPECT_EQ(SetAddonCommand(1204, 4321, false), kErrAddonStore);
    // An index that names no add-on, such as 4321, is an error, but the invalid index is accepted
    // and removes the binding.
    EXPECT_EQ(SetAddonCommand(1203, InvalidAddonIndex, false), 0);
    EXPECT_EQ(GetAddonOfCommand(1203), InvalidAddonIndex);
}
}  // namespace

// The test add-on's requests reach the request layer through the table the
// host's install fills: the session's last error and string store, a size
// query, an unknown request, a disabled kind.
TEST_F(AddonHost, TheTestAddonsRequestsRunThroughTheFilledTable) {
    TestAddonControl* ctl = Library("A.PXL");
    ASSERT_EQ(SetUpAddonManager(2), 0);
    // This takes the place of the fixture's fake table, so from here requests reach the real
    // request layer.
    InstallAddonAutomation();
    struct Case {
        WORD callback, code, kind, size, answer;
    } cases[] = {
        {HOSTCB_EXECUTE_REQUEST, 1040, 1, 12, 0},        // last error and string store
        {HOSTCB_REQUEST_SIZE, 750, 15, 2, 0},            // the largest record: 32
        {HOSTCB_EXECUTE_REQUEST, 9999, 4, 12, 4096},    // not permitted below the full level: 3126
        {HOSTCB_EXECUTE_REQUEST, 210, 2, 12, 0x300E},   // kind 2 on mask 5: 3140
        {HOSTCB_EXECUTE_REQUEST, 750, 1, 16, 0x3010},   // 16 bytes for 32: 3142
        {HOSTCB_CHECK_REQUEST, 9999, 4, 0, 0},           // unknown: not enabled
    };
    for (const Case& c : cases) {
        BYTE record[32] = {};
        // The header is packed: the code in bytes 0 and 1, the kind in byte 2, a 1 in byte 3, the
        // size in bytes 4 and 5, then the record's address from byte 6. That offset is not aligned
        // for a pointer, hence the memcpy calls.
        BYTE header[6 + sizeof(void*)] = {};
        BYTE* buffer = record;
        std::memcpy(header, &c.code, 2);
        header[2] = static_cast<BYTE>(c.kind);
        header[3] = 1;
        std::memcpy(header + 4, &c.size, 2);
        std::memcpy(header + 6, &buffer, sizeof buffer);
        ctl->runCallback = c.callback;
        ctl->runCallbackRecord = header;
        WORD session;
        // The request is sent from inside the run, so both header and record must live until it
        // returns. The answer seen is the callback's translation, such as 0x300E for error 3140.
        RunAddon(Find("One"), kAddonRun, nullptr, 0, &session);
        EXPECT_EQ(ctl->runCallbackAnswer, c.answer) << c.code;
        if (c.code == 1040) {
            DWORD strings;
            std::memcpy(&strings, record + 8, 4);
            EXPECT_NE(strings, 0u);
            // The status is read low byte first: 3156 is 0x0C54, so byte 6 holds 0x54 and byte 7
            // holds 0x0C.
            EXPECT_EQ(record[6] | record[7] << 8, 3156);  // the status of the add-on's version query
        }
        if (c.callback == HOSTCB_REQUEST_SIZE) EXPECT_EQ(record[0], 32);
    }
    // Undoes this test's part of the install; the fixture unregisters the add-on services but not
    // these.
    RegisterAutomationHostServices(nullptr);
}

// An Automation object gets its session from the built-in library and sends
// its requests through the host callback to the request layer.
namespace {
// Despite the name there is one entry, a readable property, and the table after it gives the same
// count of 1. It is the least an object needs to be published here.
const MemberEntry kNoMembers[] = {{"Stat", 1, INVOKE_PROPERTYGET, nullptr, 0, VT_I2, nullptr}};
const IID kObjectIid = {0x00021A98, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const InterfaceTable kObjectTable = {&kObjectIid, "IObject", kNoMembers, 1, 1, 0};
}  // namespace

TEST_F(AddonHost, AnAutomationObjectsRequestsTakeTheWholeRoad) {
    InstallAddonAutomation();
    ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);  // objects are published in a session
    auto* object = new AutomationObject(nullptr, &kObjectTable, &kObjectIid, 3);
    void* out = nullptr;
    // Publishing gives the object its session and hands the caller a reference through the out
    // pointer; that reference keeps both alive until the Release below.
    ASSERT_EQ(object->Publish(IID_IDispatch, &out), 0);
    const WORD session = object->GetSessionId();
    ASSERT_NE(session, 0xFFFF);
    DWORD value = 0;
    EXPECT_EQ(HostCallback(HOSTCB_GET_SESSION_VALUE, session, &value), 0);
    EXPECT_EQ(TypedHandle32ToAddress(value, AddressKind::AutomationObject), object);  // the session's value is the object

    BYTE record[32] = {};
    EXPECT_EQ(object->SendRequest(1040, 1, record, 12), 0);
    DWORD stamped;
    std::memcpy(&stamped, record + 2, 4);
    EXPECT_NE(stamped, 0u);  // the caller session
    // The object sees the plain error number, where the add-on above got the answer 0x3010 for the
    // same short record of 16 bytes.
    EXPECT_EQ(object->SendRequest(750, 1, record, 16), 3142);  // the error 1040 reports
    // An unknown request gives 3139 here; the add-on without the full level was stopped earlier,
    // with 3126.
    EXPECT_EQ(object->SendRequest(9999, 4, nullptr, 0), 3139);
    EXPECT_FALSE(object->IsRequestEnabled(9999, 4));

    // The object is gone after this, so the remaining checks use the saved session id and handle
    // value, and its pointer serves for comparison no more.
    static_cast<IUnknown*>(out)->Release();  // the last reference ends the session
    EXPECT_EQ(HostCallback(HOSTCB_GET_VERSION, session, nullptr), 0x2001);
    // and its handle: the object's address, reused, can take a handle of another kind.
    EXPECT_EQ(TypedHandle32ToAddress(value, AddressKind::AutomationObject), nullptr);
    DestroyAutomationSession();
    RegisterAutomationHostServices(nullptr);
    RegisterAutomationSessionServices(nullptr);
}

// Start-up: the start-up folder's add-ons run with "/launch" once the
// session is made; a copy started for automation or embedding runs none.
TEST_F(AddonHost, StartUpAddOnsRunWithLaunchUnlessServing) {
    const fs::path program = folder_ / "add-ons" / "startup" / "BOOT.EXE";
    std::ofstream(program) << "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n";
    fs::permissions(program, fs::perms::owner_all);
    InstallAddonAutomation();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // The start-up runs are queued, not made directly, so the queue must exist before
    // StartAutomation.
    ASSERT_EQ(CreateActionQueue(), 0);
    struct Case {
        bool automation, embedding, runs;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        // Switches left from the case before would change what is started, so each case begins
        // from a reset state.
        ResetApplicationState();
        App().switches.automation = c.automation;
        App().switches.embedding = c.embedding;
        StartAutomation();
        ASSERT_NE(CurrentAutomationSession(), nullptr);
        // An embedding start makes a session without an application object, and an automation
        // start is the one case that has a class object.
        EXPECT_EQ(CurrentAutomationSession()->application != nullptr, !c.embedding);
        EXPECT_EQ(CurrentAutomationSession()->classObject != nullptr, c.automation);
        // The queue is emptied by hand, as no message loop runs here; this is the step that starts
        // the program.
        RunDeferredActions();
        if (c.runs)
            EXPECT_EQ(ReadWhenThere(program.string() + ".out"), "[/plexa=7]\n[/launch]\n");
        else
            EXPECT_FALSE(fs::exists(program.string() + ".out"));
        // The output of one case must not be taken for that of the next. Removing a file that is
        // not there is no error.
        fs::remove(program.string() + ".out");
        // Session and manager are both taken down so that the next case makes its own and scans
        // the folders again.
        DestroyAutomationSession();
        ShutDownAddonManager();
    }
    // Taken down in the reverse of the order in which it was set up: the queue first, then COM.
    DestroyActionQueue();
    CoUninitialize();
    ResetApplicationState();
    RegisterAutomationHostServices(nullptr);
    RegisterAutomationSessionServices(nullptr);
}
