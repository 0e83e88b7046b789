// The Spelling and Spelling Options dialogs over fake search and spelling
// hosts: a clean scope, the period rules, Change All, the dictionaries
// offered for Add, a scope changed in Options, and the check of the files
// chosen as user dictionaries.
#include "dialogs/find/spelling_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/find/tests/spelling_host_fake.h"
#include "dialogs/find/user_dictionary_check.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/actions/action_context.h"
#include "tests/support/test_env.h"

namespace {

using namespace find_dialog_test;
namespace fs = std::filesystem;

void Click(HWND dialog, int id) {
    // Sent to the dialog itself, so the call returns after the command has been handled, including
    // any dialog it opened and closed meanwhile.
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                 static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
std::string Text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
// Gives the items in the order of the list, so a test can check the order too. CB_GETLBTEXT takes
// no buffer size, so items must stay below 256 bytes.
std::vector<std::string> ComboItems(HWND dialog, int id) {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = {};
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// The dialogs are given paths with backslashes, while std::filesystem may write them with slashes.
// Only the separators change.
std::string Win(const fs::path& p) {
    std::string s = p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Both hosts are needed: the walk over the texts and the replacing come from the search fake, the
// verdicts, suggestions and dictionaries from the spelling fake. Both are static objects, so SetUp
// starts them afresh for each test.
class SpellingTest : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Fake() = FakeSearch{};
        Spelling() = FakeSpelling{};
        RegisterTextSearchHostServices(&kFakeHost);
        RegisterSpellingHostServices(&kFakeSpellingHost);
        // The longest word a user dictionary may hold; the file check at the end relies on 50
        // passing and 51 failing.
        rsvd_appcb.MaxSpellerWordLength = 50;
        // A folder named after the test, so that the files of one test are not seen by another.
        dir = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test may have made a file read-only, which can keep it from being deleted on some
        // systems. The owner's rights are added back before the folder is removed.
        for (const auto& e : fs::recursive_directory_iterator(dir)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
        RegisterSpellingHostServices(nullptr);
        RegisterTextSearchHostServices(nullptr);
        DialogTest::TearDown();
    }
    WORD Run() {
        ActionContext c{};
        c.commandId = kSpellingLayout;
        c.phase = 1;
        c.source = kSourceMenu;
        return SpellingCommand(&c, nullptr);
    }
    fs::path Write(const char* name, const std::string& bytes) {
        // Binary mode keeps "\r\n" and NUL bytes as given. The stream is a temporary, so the file
        // is closed and complete before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(SpellingTest, ACleanScopeIsCompleteAtOnceAndAPeriodThatMakesTheWordRightPassesIt) {
    Fake().texts = {"etc. and more"};
    Spelling().wrong = {"etc"};
    // "etc" is wrong, but its suggestion "etc." is the word plus the period that follows it in the
    // text. The word is passed, nothing else is wrong, and the completion message comes at once.
    Spelling().suggestions["etc"] = {"etc.", "etch"};
    bool opened = false;
    Queue("Spelling", [&](HWND d) { opened = d != 0; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), 0);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("The spelling check of the page is complete."), std::string::npos) << shown;
    EXPECT_EQ(Spelling().spellers, 1);
}

TEST_F(SpellingTest, TheFilesAreMissing) {
    const struct {
        ErrorCode load, create;
        // Both failures show the same message, but only the failed load is returned as the
        // command's result; when the speller cannot be created the command still returns 0.
        WORD result;
    } cases[] = {{14, 0, 14}, {0, 2851, 0}};
    for (const auto& k : cases) {
        // Both results are set on each turn, so the 14 of the first case does not hide the second.
        Spelling().loadResult = k.load;
        Spelling().createResult = k.create;
        Fake().texts = {"teh"};
        Queue("Spelling", [](HWND d) {
            if (d) Click(d, IDCANCEL);
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(), k.result);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("unable to find the spelling dictionary"), std::string::npos) << shown;
    }
}

// The first "teh" is shown, the second is passed after Ignore All, and "dgo" of the next text
// comes up. The change box starts with the first suggestion, "the".
TEST_F(SpellingTest, AFlaggedWordShowsItsSuggestionsAndIgnoreAllPassesItsOthers) {
    Fake().texts = {"teh cat teh", "a dgo"};
    Spelling().wrong = {"teh", "dgo"};
    Spelling().suggestions["teh"] = {"the", "ten"};
    std::vector<std::string> seen;
    std::string change;
    bool listEnabled = true;
    Queue("Spelling", [&](HWND d) {
        seen.push_back(Text(d, 10));
        change = Text(d, 12);
        Click(d, 3);  // Ignore All: the second "teh" is passed
        seen.push_back(Text(d, 10));
        listEnabled = Enabled(d, 14);
        Click(d, 4);  // Change: the word itself, as there is no suggestion
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"teh", "dgo"}));
    EXPECT_EQ(change, "the");
    EXPECT_FALSE(listEnabled) << "No Suggestions";
    // Change does not add its word to the ignored ones, so "dgo" is absent.
    EXPECT_EQ(Spelling().ignored, (std::set<std::string>{"teh"}));
}

TEST_F(SpellingTest, ChangeAllOfAWordWithItsPeriodChangesOnlyThoseFollowedByOne) {
    Fake().texts = {"ect. ect ect."};
    Spelling().wrong = {"ect"};
    // The suggestion ends in a period and the text has one behind "ect", so the span grows to
    // "ect." and the replacement does not leave "etc..". Change All then looks for "ect." with its
    // period: the first and third are changed, the bare "ect" in the middle stays.
    Spelling().suggestions["ect"] = {"etc."};
    std::string word;
    Queue("Spelling", [&](HWND d) {
        word = Text(d, 10);
        Click(d, 5);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(word, "ect.") << "the range took the period";
    EXPECT_EQ(Fake().texts, (std::vector<std::string>{"etc. ect etc."}));
}

TEST_F(SpellingTest, OnlyWritableDictionariesAreOfferedForAdd) {
    const fs::path mine = Write("mine.dic", "word\n"), locked = Write("locked.dic", "word\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Four cases: a writable file, a read-only one, one whose folder does not exist, and one that
    // does not exist yet in a folder that does. The first and the last are offered, as a new file
    // can still be made there.
    Spelling().options.dictionaries = {{0, Win(mine)}, {1, Win(locked)}, {2, Win(dir / "gone" / "x.dic")}, {3, Win(dir / "new.dic")}};
    Fake().texts = {"teh"};
    Spelling().wrong = {"teh"};
    std::vector<std::string> offered;
    Queue("Spelling", [&](HWND d) {
        offered = ComboItems(d, 16);
        Click(d, 6);  // Add to the first offered
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"new.dic", "mine.dic"})) << "the last usable first";
    ASSERT_EQ(Spelling().added.size(), 1u);
    // The word goes to dictionary id 3, that of new.dic, and not to 0, its position in the combo
    // box.
    EXPECT_EQ(Spelling().added[0], (std::pair<WORD, std::string>{3, "teh"}));

    // With a read-only dictionary as the sole entry there is nothing to add to, so Add is
    // disabled.
    Spelling().options.dictionaries = {{1, Win(locked)}};
    bool add = true;
    Queue("Spelling", [&](HWND d) {
        add = Enabled(d, 6);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(add);
}

TEST_F(SpellingTest, AScopeChangedInOptionsRestartsTheCheck) {
    Fake().texts = {"teh dgo"};
    Spelling().wrong = {"teh", "dgo"};
    std::vector<std::string> seen;
    Queue("Spelling", [&](HWND d) {
        Click(d, 1);  // Ignore: on to "dgo"
        seen.push_back(Text(d, 10));
        // Queued from inside the first script, before the click on 32 that opens Options. That
        // click returns once Options is closed, so the text read after it is already that of the
        // restarted check.
        Queue("Spelling Options", [](HWND o) {
            Click(o, 22);  // all pages
            Click(o, IDOK);
        });
        Click(d, 32);
        seen.push_back(Text(d, 10));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"dgo", "teh"})) << "from the start of the new scope";
    // Copied to a local first: EXPECT_EQ takes its arguments by reference, and words starts at
    // offset 6 of a packed struct, where a DWORD is not aligned.
    const DWORD allPages = Spelling().options.data.words[1];
    EXPECT_EQ(allPages, 1u);
    EXPECT_EQ(Fake().begun, 2);
    EXPECT_EQ(Spelling().spellers, 1) << "the speller stays";
}

TEST_F(SpellingTest, SpellingOptionsEditACopyThatOkKeeps) {
    Spelling().options.dictionaries = {{0, "C:\\Dicts\\zeta.dic"}, {4, "C:\\Dicts\\alpha.dic"}};
    rsvd_appcb.SpellAPI = 0;
    // The cancelled pass must come first. It leaves the dictionaries and words untouched, so the
    // second pass finds the same start; after OK the list would be empty.
    for (const bool ok : {false, true}) {
        std::vector<std::string> listed;
        bool engineBox = true, remove = false;
        UINT numbers = 0;
        Queue("Spelling Options", [&](HWND o) {
            for (LRESULT i = 0, n = SendDlgItemMessageA(o, 10, LB_GETCOUNT, 0, 0); i < n; ++i) {
                char text[64] = {};
                SendDlgItemMessageA(o, 10, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                listed.push_back(text);
            }
            engineBox = Enabled(o, 23);
            numbers = IsDlgButtonChecked(o, 24);
            for (int i = 0; i < 2; ++i) {  // the selected one each time
                // The list is sorted, so index 0 is alpha.dic and then, once that is removed,
                // zeta.dic. Removing an entry leaves none selected, hence the selection before
                // each click.
                SendDlgItemMessageA(o, 10, LB_SETCURSEL, 0, 0);
                Click(o, 5);
            }
            Click(o, 5);  // nothing selected: nothing removed
            remove = Enabled(o, 5);
            Click(o, 24);
            Click(o, 22);
            Click(o, ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(RunSpellingOptionsDialog(owner), ok ? 1 : 0);
        EXPECT_EQ(listed, (std::vector<std::string>{"alpha.dic", "zeta.dic"})) << "file names, sorted";
        EXPECT_FALSE(engineBox) << "no shared engine is registered";
        EXPECT_EQ(numbers, static_cast<UINT>(BST_CHECKED));
        EXPECT_FALSE(remove) << "the list is empty";
        const DWORD ignoreNumbers = Spelling().options.data.words[kIgnoreNumbersWord];
        const DWORD allPages = Spelling().options.data.words[1];
        EXPECT_EQ(ignoreNumbers, ok ? 0u : 1u);
        EXPECT_EQ(allPages, ok ? 1u : 0u);
        // After Cancel both dictionaries are still there, although the script removed them from
        // the copy; after OK they are gone.
        EXPECT_EQ(Spelling().options.dictionaries.empty(), ok);
        if (!ok) continue;
        EXPECT_EQ(Spelling().located, 0) << "the engine kind stayed";
    }
}

TEST_F(SpellingTest, UserDictionaryFilesAreChecked) {
    // One word exactly at the limit set in SetUp and one a single character over it.
    const std::string fifty(50, 'a'), fiftyOne(51, 'a');
    const struct {
        const char* name;
        std::string bytes;
        int valid;
    } cases[] = {
        {"fifty.dic", "ok\n" + fifty + "\n", 1},
        {"long.dic", "ok\n" + fiftyOne + "\n", 0},
        {"comment.dic", "#" + fiftyOne + "\nok\n", 1},
        {"after.dic", "ok #" + fiftyOne + "\n", 1},
        {"nul.dic", std::string("ok\n\0", 4) + fiftyOne, 1},
        {"crlf.dic", "ok\r\n" + fifty + "\r\n", 0},
    };
    for (const auto& k : cases) {
        char path[MAX_PATH];
        // The path goes into a writable buffer of full size because the check may append an
        // extension to it in place.
        snprintf(path, sizeof path, "%s", Win(Write(k.name, k.bytes)).c_str());
        EXPECT_EQ(CheckUserDictionaryFile(path, sizeof path), k.valid) << k.name;
    }
    char missing[MAX_PATH];
    snprintf(missing, sizeof missing, "%s", Win(dir / "words").c_str());
    // A file that does not exist passes the check. A name without an extension gets ".DIC", while
    // "words.txt" keeps its own.
    EXPECT_EQ(CheckUserDictionaryFile(missing, sizeof missing), 1);
    EXPECT_EQ(std::string(missing), Win(dir / "words.DIC")) << "the extension appended";
    char named[MAX_PATH];
    snprintf(named, sizeof named, "%s", Win(dir / "words.txt").c_str());
    EXPECT_EQ(CheckUserDictionaryFile(named, sizeof named), 1);
    EXPECT_EQ(std::string(named), Win(dir / "words.txt"));
}

}  // namespace
