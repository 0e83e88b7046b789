// The dialogs of the install flow, headless: a script on the setup frame
// presses their buttons, types into their fields and picks list entries
// while each dialog runs, and the walk goes through the normal table as the
// step machine goes, up to the first step that installs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/kernel/network_drives.h"
#include "platform/user/system/win_help.h"
#include <algorithm>
#include "setup/setupmain/command_line.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/setup_dialogs.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/setup_steps.h"
#include "setup/setupmain/step_tables.h"
#include "setup/setupmain/tests/dialog_script.h"
#include "setup/tests/test_files.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

namespace {

using setup_test::Write;
using namespace dialog_script;

// Writes the quoted key and the name as fields 0 and 1 and the size as field 15: the loop's 13
// commas leave fields 2 to 14 empty and the last comma opens the size. One comma more or less
// would put the size into another field.
std::string InfLine(const std::string& key, const std::string& name, int size) {
    std::string line = "\"" + key + "\", " + name;
    for (int f = 2; f < 15; ++f) line += ",";
    return line + ", " + std::to_string(size) + "\n";
}

// Gives each test a source folder with an information file, a prefix to install into and a frame
// window for the script. A test that needs other switches calls Begin again; one that needs
// several fresh runs calls TearDown and SetUp itself between them.
class SetupDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        source = setup_test::Scratch("dialogs-source");
        prefix = setup_test::Scratch("dialogs-prefix") + "/Plexa";
        // Several tests count on these lines: the two picture filters share the item letter b, and
        // "_f_" has no item letter and is not offered in the item list. A change here moves the
        // indexes, counts and sizes they expect.
        Write(source + "/setup.inf",
              "[plexa]\n" + InfLine("a_v_00+ Plexa", "plexa32", 200000) +
                  "[filters]\n" + InfLine("a_f_00+ Text filter", "text.flt", 3000) +
                  InfLine("b_f_00  Picture filter", "pic.flt", 5000) +
                  InfLine("b_f_00  Picture filter, large images", "picl.flt", 7000) +
                  InfLine("_f_", "common.flt", 1000) + "[template]\n" +
                  InfLine("a_t_00+ Basic templates", "basic.pxt", 4000));
        // The frame has to be open before Begin, which stores it in the run.
        frame = OpenFrame();
        Begin({});
    }
    // A run with the switches given before the prefix.
    void Begin(std::vector<std::string> switches) {
        // The reset comes first and the frame is stored last, so a new run takes its own switches
        // but keeps the fixture's window.
        ResetSetupRun();
        // The program's path goes in front, as in argv: {"/a"} becomes source/setupmain, "/a",
        // "/p", prefix.
        switches.insert(switches.begin(), source + "/setupmain");
        switches.push_back("/p");
        switches.push_back(prefix);
        ParseSetupCommandLine(switches);
        ASSERT_EQ(CheckWindowsVersion(), 0);
        SelectPlatformFiles();
        ::Run().frame = frame;
    }
    void TearDown() override {
        CloseFrame(frame);
        CleanupSetup();
    }
    // The walk of the step machine from its start, through the dialogs, up
    // to the first step that installs (or the end); the steps it ran.
    std::vector<int> Walk(std::vector<Action> script) {
        // The script must be waiting before the first step runs, because RunStep gives its result
        // only after the dialog has been closed, and nobody else presses a button.
        StartScript(frame, script);
        StepStart start;
        InitSetupFrame(&start);
        DirectoryOrigin() = 2;
        const uint8_t* table = GetStepTable(start.table);
        std::vector<int> steps;
        // Steps 6, 7 and 14 install, so reaching one ends the loop before RunStep can touch the
        // prefix.
        for (int step = start.step; step != kStepEnd && step != 6 && step != 7 && step != 14;) {
            steps.push_back(step);
            int result = RunStep(step);
            // A negative or too large result counts as 2, which keeps the index inside the step's
            // own row. From step 2, for example, column 2 leads to step 10.
            if (result < 0 || result >= kStepResults) result = 2;
            step = table[step * kStepResults + result];
            // The installing step is noted although it does not run, so a list ending in 6, 7 or
            // 14 means that the choices led to an install. A walk ended by the table adds nothing:
            // leaving the custom options gives just {2, 3}.
            if (step == 6 || step == 7 || step == 14) steps.push_back(step);
        }
        ExpectScriptDone();
        return steps;
    }
    // Compares with the whole text of the string, wherever it stands in the log, so a test can
    // name a message by its number and need not repeat its wording.
    bool Said(UINT id) { return SetupMessageLog().find(SetupString(id)) != std::string::npos; }

    HWND frame = 0;
    std::string source, prefix;
};

// Dialog 257 belongs to step 2, 258 to step 3, 259 to step 4 and 111 to step 22. The script's
// order can so be read off the expected steps: Custom, the item list and back, the directory
// dialog twice, then Continue to step 14.
TEST_F(SetupDialogs, CustomWithAnItemListAndTheDirectoryDialog) {
    const std::string other = setup_test::Scratch("dialogs-other") + "/Apps";
    std::string shownFilters, required;
    const std::vector<int> steps = Walk({
        {257, [](HWND d) { Press(d, 5); }},  // Custom
        {258, [](HWND d) { Press(d, 3); }},  // the filters' items
        {259,
         [&](HWND d) {
             for (int i = 0; i < 3; ++i) {
                 char t[100] = {};
                 SendDlgItemMessageA(d, 10, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
                 shownFilters += std::string(t) + ";";
             }
             // The text filter and one of the two picture filters: both
             // picture filters share their item letter, so neither stays.
             Choose(d, {0, 1});
             // The label is read before OK, since the controls are gone once the dialog has
             // closed.
             required = Text(d, 49);
             Press(d, 1);
         }},
        {258, [](HWND d) { Press(d, 7); }},  // Change Directory
        {111, [](HWND d) { Press(d, 0); }},  // Cancel comes back to the custom options
        {258, [](HWND d) { Press(d, 7); }},
        {111,
         [&](HWND d) {
             // The spaces around the name and the slash at the end must not reach the stored
             // folder, which is compared with the plain path below.
             Type(d, 1001, "  " + other + " / ");
             SetFocus(GetDlgItem(d, 1002));  // leaving the field moves the folders below it
             Press(d, 1);
         }},
        {258, [](HWND d) { Press(d, 1); }},  // Continue
    });
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 4, 3, 22, 3, 22, 3, 14}));
    EXPECT_EQ(shownFilters, "Text filter;Picture filter;Picture filter, large images;");
    // The text filter has 3000 bytes. With the first picture filter's 5000 counted too the label
    // would be above 7 K, so this shows that the dropped item is not in the sum.
    EXPECT_EQ(required, "3 K");
    EXPECT_EQ(::Run().kind, SK_CUSTOM);
    EXPECT_EQ(Group(2).selected, 1);
    // The list keeps one entry for each of the four lines of [filters], in their order. An item
    // not taken is emptied, not erased, so the indexes still match the section.
    const std::vector<std::string>& filters = ItemList(2);
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0], "a_f_00+ Text filter");
    EXPECT_TRUE(filters[1].empty() && filters[2].empty());
    EXPECT_EQ(filters[3], "_f_") << "a key without an entry is kept";
    EXPECT_EQ(Folder(SetupFolder::Install), other);
    // rfind with position 0 is a test for the start of the string: the templates folder must have
    // moved along below the new install folder.
    EXPECT_EQ(Folder(SetupFolder::Templates).rfind(other + "/", 0), 0u) << Folder(SetupFolder::Templates);
    EXPECT_NE(SetupMessageLog().find("Setup will install files to " + other + "."), std::string::npos)
        << "Continue asks to install into the new D";
}

// A choice begun under Custom and then backed out of must not keep the run custom: after Complete
// the kind is SK_ALL and the walk ends at step 6, not at 14.
TEST_F(SetupDialogs, BackToTheInstallTypeThenEveryGroup) {
    const std::vector<int> steps = Walk({
        {257, [](HWND d) { Press(d, 5); }},
        {258,
         [](HWND d) {
             Press(d, 19);  // templates off
             EXPECT_EQ(Group(3).selected, 0);
             Press(d, 2);   // Back
         }},
        {257, [](HWND d) { Press(d, 8); }},
        {111, [](HWND d) { Press(d, 0); }},  // Cancel comes back to the install type
        {257, [](HWND d) { Press(d, 3); }},  // Complete
    });
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 2, 22, 2, 6}));
    EXPECT_EQ(::Run().kind, SK_ALL);
    EXPECT_FALSE(Said(306));
}

// The item list and the group's box must agree in both directions: an empty list confirmed with OK
// clears the box, and opening the list of a cleared group must not switch it on again by itself.
TEST_F(SetupDialogs, DeselectingEveryItemDeselectsTheGroup) {
    const std::vector<int> steps = Walk({
        {257, [](HWND d) { Press(d, 5); }},
        {258, [](HWND d) { Press(d, 3); }},
        {259, [](HWND d) { Press(d, 18); Press(d, 1); }},  // None, OK
        {258,
         [](HWND d) {
             EXPECT_EQ(IsDlgButtonChecked(d, 18), 0u) << "the filters' box follows the list";
             Press(d, 3);
         }},
        {259,
         [](HWND d) {
             // A group not chosen offers all its items again; Cancel keeps it off.
             EXPECT_EQ(SendDlgItemMessageA(d, 10, LB_GETSELCOUNT, 0, 0), 3);
             // Clearing the list and leaving with Cancel changes nothing, so the group stays off
             // because it was off before, not because of this second None.
             Press(d, 18);
             Press(d, 2);
         }},
        {258, [](HWND d) { Press(d, 1); }},
    });
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 4, 3, 4, 3, 14}));
    EXPECT_EQ(Group(2).selected, 0);
}

TEST_F(SetupDialogs, ExitFromEachDialog) {
    struct Case {
        const char* name;
        std::vector<Action> script;
        std::vector<int> steps;
        // Whether message 306 is expected. In these cases it comes with step 10, while the custom
        // options' exit goes straight to the end of the table and leaves it out.
        bool notComplete;
    };
    const Case cases[] = {
        {"custom options", {{257, [](HWND d) { Press(d, 5); }}, {258, [](HWND d) { Press(d, 6); }}}, {2, 3}, false},
        {"install type", {{257, [](HWND d) { Press(d, 2); }}}, {2, 10}, true},
        {"directory options",
         {{257, [](HWND d) { Press(d, 8); }}, {111, [](HWND d) { Press(d, 2); }}}, {2, 22, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass closes the frame that the framework's SetUp opened, and the last pass
        // leaves its own open for the framework's TearDown, so every frame is closed once.
        TearDown();
        SetUp();
        EXPECT_EQ(Walk(c.script), c.steps);
        EXPECT_TRUE(Said(100)) << "the exit question was asked";
        EXPECT_EQ(Said(306), c.notComplete);
    }
}

// The expected steps are the same for every case, because a refused folder keeps the directory
// dialog open and the table sees one result from step 22 either way. The difference shows in the
// message and in the folder kept at the end.
TEST_F(SetupDialogs, TypedFoldersAreChecked) {
    const std::string existing = setup_test::Scratch("dialogs-existing");
    // An executable of the program's name is what makes this folder count as an existing copy.
    Write(existing + "/plexa32", "#!/bin/sh\n", 0755);
    struct Case {
        std::string typed;
        UINT message;  // the message the folder is refused with, or asked about
        bool stays;
    };
    const std::vector<Case> cases = {
        {"relative/folder", 109, true},
        {"", 109, true},
        {"/proc/plexa-setup/Plexa", 745, true},  // nothing can be made below it
        {existing, 102, false},                  // an existing copy: OK reinstalls there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        std::vector<Action> script = {
            {257, [](HWND d) { Press(d, 8); }},
            {111, [&](HWND d) { Type(d, 1001, c.typed); Press(d, 1); }},
        };
        // A refused folder leaves dialog 111 on the screen, so the script needs a second action
        // there to cancel it. For an accepted folder that action would never be used.
        if (c.stays) script.push_back({111, [](HWND d) { Press(d, 0); }});
        script.push_back({257, [](HWND d) { Press(d, 4); }});
        EXPECT_EQ(Walk(script), (std::vector<int>{2, 22, 2, 7}));
        EXPECT_TRUE(Said(c.message)) << SetupMessageLog();
        // After a refusal and Cancel the prefix from the command line must still stand; nothing of
        // the refused text may be kept.
        EXPECT_EQ(Folder(SetupFolder::Install), c.stays ? prefix : existing);
    }
}

// A folder on another machine's file system (the layer's mount table names
// it so) is asked about as the place of a shared install; the headless
// answer, No, keeps a normal install there. A local folder is not asked about.
TEST_F(SetupDialogs, AFolderOnANetworkMountIsAskedAbout) {
    const std::string shared = setup_test::Scratch("dialogs-nfs"), local = setup_test::Scratch("dialogs-local");
    // The mount table gets the path with its links resolved. realpath allocates the result, so it
    // is freed once the table has been written.
    char* real = realpath(shared.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string table = setup_test::Scratch("dialogs-mounts") + "/mounts";
    // Both rows cover the shared folder, so the deeper mount has to win over "/": shared/Plexa
    // belongs to the nfs4 row, while local/Plexa matches just the ext4 root.
    Write(table, "/dev/sda1 / ext4 rw 0 0\nserver:/export " + std::string(real) + " nfs4 rw 0 0\n");
    std::free(real);
    SetMountTableForTest(table.c_str());
    for (const std::string& folder : {shared, local}) {
        SCOPED_TRACE(folder);
        TearDown();
        SetUp();
        const std::string typed = folder + "/Plexa";
        EXPECT_EQ(Walk({
                      {257, [](HWND d) { Press(d, 8); }},
                      {111, [&](HWND d) { Type(d, 1001, typed); Press(d, 1); }},
                      {257, [](HWND d) { Press(d, 4); }},
                  }),
                  (std::vector<int>{2, 22, 2, 7}));
        EXPECT_EQ(Said(115), folder == shared) << SetupMessageLog();
        EXPECT_EQ(Folder(SetupFolder::Install), typed);
        // Holds for both folders: the local one is not asked about, and for the shared one the
        // answer No leaves the mode alone.
        EXPECT_FALSE(IsMode("NETWORK"));
    }
    // Takes the test's table out of use, so that later tests do not look up their folders in it.
    SetMountTableForTest(nullptr);
}

// The install type's three buttons are pictures of bitmap 112: each shows
// its cell's lines (navy, found nowhere else in the dialog's colours).
TEST_F(SetupDialogs, TheInstallTypeButtonsArePictures) {
    std::vector<int> navyIn;
    Walk({{257,
           [&](HWND d) {
               // Painting is forced for the dialog and then for its buttons, as pixels read before
               // the pending paints would not show the pictures yet.
               UpdateWindow(d);
               for (int id = 3; id <= 5; ++id) UpdateWindow(GetDlgItem(d, id));
               WindowPixels p;
               ASSERT_TRUE(GetWindowPixels(d, &p));
               RECT window{};
               GetWindowRect(d, &window);
               for (int id = 3; id <= 5; ++id) {
                   RECT r{};
                   GetWindowRect(GetDlgItem(d, id), &r);
                   // GetWindowRect gives screen coordinates, but the pixels start at the dialog's
                   // own corner, so the button's rectangle is moved by the dialog's position.
                   OffsetRect(&r, -window.left, -window.top);
                   EXPECT_GE(r.right - r.left, 60) << "the picture's cell is stretched into a button about its size";
                   int navy = 0;
                   // The rectangle is cut to the picture's width and height so that a button
                   // reaching past the edge cannot index outside the pixels. The stride counts
                   // pixels here, not bytes.
                   for (int y = std::max(0L, static_cast<long>(r.top)); y < std::min<long>(r.bottom, p.height); ++y)
                       for (int x = std::max(0L, static_cast<long>(r.left)); x < std::min<long>(r.right, p.width); ++x)
                           navy += p.pixels[y * p.stride + x] == 0x000080;
                   // A button without navy is noted with a minus sign, so a failure names it: {3,
                   // -4, 5} would mean that button 4 has no picture.
                   navyIn.push_back(navy > 0 ? id : -id);
               }
               Press(d, 2);
           }}});
    EXPECT_EQ(navyIn, (std::vector<int>{3, 4, 5}));
}

// With a setup help file beside setup, "/a" opens it at 1200 and each
// dialog's Help button at the button's own number; without one the buttons
// stay hidden.
std::vector<std::string> g_helpUrls;
TEST_F(SetupDialogs, HelpButtonsOpenTheSetupHelp) {
    // Takes the place of the viewer and collects the address from arguments[1], so no program is
    // started.
    SetHelpViewerStarter([](const char* const* arguments) {
        g_helpUrls.push_back(arguments[1]);
        return true;
    });
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        g_helpUrls.clear();
        if (present)
            Write(source + "/SETUP.HLP", "help");
        else
            unlink((source + "/SETUP.HLP").c_str());
        // The run is started again after the help file has been put there or taken away, so that
        // the whole run sees the state its pass is about.
        Begin({"/a"});
        bool shown = false;
        Walk({{257, [&](HWND d) {
                   shown = IsWindowVisible(GetDlgItem(d, 1107)) && IsWindowEnabled(GetDlgItem(d, 1107));
                   // The Help button does not close the dialog, so button 2 still has to be
                   // pressed to end the walk.
                   if (shown) Press(d, 1107);
                   Press(d, 2);
               }}});
        EXPECT_EQ(shown, present);
        const std::string url = "file://" + source + "/SETUP.HLP#";
        // The order counts: 1200 is opened by the switch before the button adds 1107. Without the
        // file not even the switch may open anything.
        const std::vector<std::string> expected =
            present ? std::vector<std::string>{url + "1200", url + "1107"} : std::vector<std::string>{};
        EXPECT_EQ(g_helpUrls, expected);
    }
    SetHelpViewerStarter(nullptr);
}

// With "/n" the walk begins at step 1, dialog 256, and the folder typed there is fixed for the
// rest of the run: the later dialogs hide or disable what would change it.
TEST_F(SetupDialogs, ANetworkSetupStartsWithTheWelcome) {
    const std::string typed = setup_test::Scratch("dialogs-shared");
    Begin({"/n"});
    bool changeHidden = false, foldersLocked = false;
    const std::vector<int> steps = Walk({
        {256,
         [&](HWND d) {
             EXPECT_EQ(Text(d, 101), prefix) << "the welcome offers D";
             // The spaces around each name go away, so typed + " /  Plexa  " must be stored as
             // typed + "/Plexa".
             Type(d, 101, "  " + typed + " /  Plexa  ");
             Press(d, 512);
         }},
        {257,
         [&](HWND d) {
             changeHidden = !IsWindowVisible(GetDlgItem(d, 8));
             Press(d, 5);
         }},
        {258, [](HWND d) { Press(d, 7); }},
        {111,
         [&](HWND d) {
             foldersLocked = !IsWindowEnabled(GetDlgItem(d, 1001)) && !IsWindowEnabled(GetDlgItem(d, 1005));
             Press(d, 0);
         }},
        {258, [](HWND d) { Press(d, 6); }},
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 22, 3}));
    EXPECT_EQ(Folder(SetupFolder::Install), typed + "/Plexa");
    EXPECT_TRUE(changeHidden) << "a shared install keeps its folders";
    EXPECT_TRUE(foldersLocked);

    // A fresh run for the other way out: leaving the welcome itself goes through step 10, which
    // brings message 306.
    TearDown();
    SetUp();
    Begin({"/n"});
    EXPECT_EQ(Walk({{256, [](HWND d) { Press(d, 2); }}}), (std::vector<int>{1, 10}));
    EXPECT_TRUE(Said(306));
}

TEST(SetupTypedPaths, SpacesAroundNamesAndRootsMoved) {
    // Spaces at the edges of each name are dropped but those inside it stay, as in "a b". Text of
    // spaces alone becomes empty, and a closing backslash is kept.
    const std::pair<const char*, const char*> typed[] = {
        {"  C:\\ Apps \\ Draw  ", "C:\\Apps\\Draw"},
        {" /home/ a b / c ", "/home/a b/c"},
        {"   ", ""},
        {"C:\\My Apps\\", "C:\\My Apps\\"},
    };
    for (const auto& [in, out] : typed) EXPECT_EQ(NormaliseTypedPath(in), out) << in;
    struct Move {
        const char *from, *path, *to, *moved;
    };
    // A folder moves only if it is the old root or lies below it as a whole name: C:\APPSX merely
    // begins like C:\APPS and stays. The drive path c:\apps matches in spite of its case, and a
    // root moved onto itself changes nothing.
    const Move moves[] = {
        {"C:\\APPS", "C:\\APPS\\TEMPLATE", "D:\\TOOLS", "D:\\TOOLS\\TEMPLATE"},
        {"C:\\APPS", "C:\\APPSX\\TEMPLATE", "D:\\TOOLS", "C:\\APPSX\\TEMPLATE"},
        {"C:\\APPS", "c:\\apps", "D:\\TOOLS", "D:\\TOOLS"},
        {"/opt/Plexa", "/opt/Plexa/template", "/srv/Plexa", "/srv/Plexa/template"},
        {"/opt/Plexa", "/opt/Plexa/template", "/opt/Plexa", "/opt/Plexa/template"},
        {"/opt/Plexa", "/usr/share/template", "/srv/Plexa", "/usr/share/template"},
    };
    for (const Move& m : moves) EXPECT_EQ(RebaseFolder(m.from, m.path, m.to), m.moved) << m.path;
}

}  // namespace
