/*
 * Writes INI files as raw bytes, calls the profile functions on them, then compares both the
 * returned text and the bytes left in the file. The fixture gives each of its tests a folder of
 * its own, so they do not meet each other's files. The remaining tests work through the settings
 * folder, which is chosen by environment variables. Those variables belong to the whole process,
 * so the tests that change them save the old values first and put them back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "tests/support/test_env.h"

namespace {

// A file that cannot be opened reads as an empty string, just like an empty file, so a test for
// absence needs Exists instead.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates and rewrites the file in place. The stream closes on return, so the bytes are written
// out before the next profile call reads them.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A NUL-separated list from a buffer filled by the list forms.
std::vector<std::string> SplitList(const char* buf) {
    std::vector<std::string> items;
    // An empty item ends the walk, so the buffer must close with two NULs: k1\0K2\0\0 gives two
    // items, and a buffer that starts with NUL gives none.
    for (const char* p = buf; *p; p += strlen(p) + 1) items.emplace_back(p);
    return items;
}

class ProfileTest : public ::testing::Test {
protected:
    // The folder is named after the test without its suite. mkdir makes one level only, so the tmp
    // folder under TestRootDir() must already exist. The INI file is not created here, which lets
    // a test begin without one.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = TestRootDir() + "/tmp/" + info->name();
        mkdir(dir_.c_str(), 0700);
        path_ = dir_ + "/test.ini";
    }
    // The default "<def>" tells an absent key from one that is present but empty. Values of 256
    // bytes or more would arrive cut.
    std::string Get(const char* section, const char* key, const char* def = "<def>") {
        char buf[256];
        GetPrivateProfileStringA(section, key, def, buf, sizeof buf, path_.c_str());
        return buf;
    }
    std::string dir_;
    std::string path_;
};

// Both the write test and the read test use this text, the first comparing it byte for byte, so a
// change here has to be carried into both. It covers blanks around '=', a comment between keys, a
// ';' inside a value, an empty value and three forms of quoting.
const char kSample[] =
    "; settings of the sample\r\n"
    "[Colors]\r\n"
    "Page = 255 255 255\r\n"
    "\r\n"
    "; grid colours follow\r\n"
    "Grid=192 192 192\r\n"
    "\r\n"
    "[Paths]\r\n"
    "Stencils=stencils;template\r\n"
    "Empty=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Lone=\"\r\n";

TEST_F(ProfileTest, WritesKeepCommentsBlankLinesAndOrder) {
    WriteAll(path_, kSample);
    // Change a key, add one to an existing section and add a new section.
    ASSERT_TRUE(WritePrivateProfileStringA("colors", "GRID", "0 0 0", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Colors", "Shadow", "1 2 3", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "Key", "v", path_.c_str()));
    // Grid keeps the spelling of the file although the call said GRID. Shadow goes right after the
    // last key of [Colors], ahead of the blank line that parts it from [Paths], and the new
    // section is set off by a blank line at the end.
    EXPECT_EQ(ReadAll(path_),
              "; settings of the sample\r\n"
              "[Colors]\r\n"
              "Page = 255 255 255\r\n"
              "\r\n"
              "; grid colours follow\r\n"
              "Grid=0 0 0\r\n"
              "Shadow=1 2 3\r\n"
              "\r\n"
              "[Paths]\r\n"
              "Stencils=stencils;template\r\n"
              "Empty=\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Single='x'\r\n"
              "Lone=\"\r\n"
              "\r\n"
              "[New]\r\n"
              "Key=v\r\n");
    // Writing the value a key already has leaves the file as it is.
    std::string before = ReadAll(path_);
    // The stored line is "Page = 255 255 255", so its capital and its blanks have to survive a
    // call that spells the key "page".
    ASSERT_TRUE(WritePrivateProfileStringA("COLORS", "page", "255 255 255", path_.c_str()));
    EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(ProfileTest, LineEndsOfTheFileAreKept) {
    WriteAll(path_, "[a]\nx=1\n[b]\ny=2");  // LF only, last line unterminated
    // The unterminated "y=2" must be ended before z is added, or the two would run together as
    // "y=2z=3". The added line ends follow the file's LF, not the CRLF that a new file gets.
    ASSERT_TRUE(WritePrivateProfileStringA("b", "z", "3", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("a", "x", "9", path_.c_str()));
    EXPECT_EQ(ReadAll(path_), "[a]\nx=9\n[b]\ny=2\nz=3\n");
}

TEST_F(ProfileTest, ReadsValuesAsWritten) {
    WriteAll(path_, kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* want;
    } cases[] = {
        {"Colors", "Page", "d", "255 255 255"},   // blanks around '=' trimmed
        {"COLORS", "page", "d", "255 255 255"},   // names without case
        {"colors", "Missing", "d", "d"},          // absent: the default
        {"Paths", "Empty", "d", ""},              // present but empty: not the default
        {"Paths", "Quoted", "d", "  spaced  "},   // quotes stripped, inside kept
        {"Paths", "Single", "d", "x"},
        {"Paths", "Lone", "d", "\""},             // a lone quote is a value
        {"Nowhere", "Page", "dflt  ", "dflt"},    // default loses trailing blanks
        {"Nowhere", "Page", nullptr, ""},         // null default is empty
    };
    for (const Case& c : cases) {
        char buf[64];
        DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buf, sizeof buf, path_.c_str());
        EXPECT_STREQ(buf, c.want) << c.section << "/" << c.key;
        // The count leaves out the closing NUL, so it is 0 for an empty value as well as for a
        // null default.
        EXPECT_EQ(n, strlen(c.want)) << c.section << "/" << c.key;
    }
}

TEST_F(ProfileTest, DamagedLinesAreSkipped) {
    WriteAll(path_,
             "[Good]\n"
             "a=1\n"
             "no equals sign here\n"
             "[Broken header\n"
             "=nameless\n"
             "b=2\n"
             "\x01\xff garbage\n"
             "[Next]\n"
             "c=3\n");
    EXPECT_EQ(Get("Good", "a"), "1");
    EXPECT_EQ(Get("Good", "b"), "2");  // the broken header did not open a section
    EXPECT_EQ(Get("Next", "c"), "3");
    EXPECT_EQ(Get("Broken header", "b"), "<def>");
    char buf[128];
    // A null key asks for the names of the section's keys. Lines without '=' or without a name
    // before it do not appear in the list.
    DWORD n = GetPrivateProfileStringA("Good", nullptr, "", buf, sizeof buf, path_.c_str());
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"a", "b"}));
    // Each name counts with its own NUL, a\0b\0, while the NUL that closes the list is not
    // counted.
    EXPECT_EQ(n, 4u);
    // A write keeps the damaged lines where they were.
    ASSERT_TRUE(WritePrivateProfileStringA("Good", "a", "5", path_.c_str()));
    EXPECT_EQ(ReadAll(path_),
              "[Good]\n"
              "a=5\n"
              "no equals sign here\n"
              "[Broken header\n"
              "=nameless\n"
              "b=2\n"
              "\x01\xff garbage\n"
              "[Next]\n"
              "c=3\n");
}

// A NUL byte ends what its line says: no name or value holds one, so every
// listed name can be read, written and deleted, and the lists keep their
// shape. The bytes after it stay in the file.
TEST_F(ProfileTest, NulEndsWhatALineSays) {
    // The explicit length of 34 carries the embedded NULs into the string; without it the text
    // would stop at "[Sett".
    const std::string text("[Sett\0ings]\nk=1\n[Next]\nv=a\0b\nw\0=2\n", 34);
    WriteAll(path_, text);
    char buf[128];
    DWORD n = GetPrivateProfileSectionNamesA(buf, sizeof buf, path_.c_str());
    EXPECT_EQ(std::string(buf, n), std::string("Next\0", 5));  // "[Sett" is an unterminated header
    n = GetPrivateProfileSectionA("Next", buf, sizeof buf, path_.c_str());
    EXPECT_EQ(std::string(buf, n), std::string("v=a\0", 4));  // "w" has no '='
    EXPECT_EQ(Get("Next", "v"), "a");
    ASSERT_TRUE(WritePrivateProfileStringA("Next", "x", "3", path_.c_str()));
    // Offset 29 is where the "w" line starts: 12 bytes of broken header, 4 for k=1, 7 for [Next]
    // and 6 for the v line. The new key goes after v, the last line that counts as a key, so the
    // "w" line ends up below it.
    EXPECT_EQ(ReadAll(path_), text.substr(0, 29) + "x=3\n" + text.substr(29));
}

TEST_F(ProfileTest, ListsOfSectionsKeysAndLines) {
    WriteAll(path_,
             "top=ignored\n"  // before any section: belongs to none
             "[One]\nk1=a\nK2 = \"b\"\n"
             "[Two]\n"
             "[one]\nk1=dup\nk3=c\n");
    char buf[256];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, nullptr, buf, sizeof buf, path_.c_str());
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"One", "Two"}));
    // One\0Two\0 makes 8 bytes, and the NUL that closes the list sits uncounted at buf[8]. The
    // later [one] adds no name, because sections match without case and the first spelling stands.
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(buf[n], '\0');
    n = GetPrivateProfileSectionNamesA(buf, sizeof buf, path_.c_str());
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"One", "Two"}));

    GetPrivateProfileStringA("ONE", nullptr, nullptr, buf, sizeof buf, path_.c_str());
    // The keys of [One] and the later [one] come as one list, in which the second k1 is dropped.
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"k1", "K2", "k3"}));
    EXPECT_EQ(Get("one", "k1"), "a");  // the first occurrence wins

    n = GetPrivateProfileSectionA("One", buf, sizeof buf, path_.c_str());
    // Unlike the key list, the section form gives whole lines: the repeated k1 stays and quotes
    // are kept, but the blanks around '=' are gone.
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"k1=a", "K2=\"b\"", "k1=dup", "k3=c"}));
    // The entries take 5, 7, 7 and 5 bytes, each with its NUL.
    EXPECT_EQ(n, 24u);

    GetPrivateProfileStringA("Two", nullptr, nullptr, buf, sizeof buf, path_.c_str());
    // A section without keys still yields both NULs, so code that expects a double NUL at the end
    // of a list finds it.
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '\0');
}

// A cut value ends in one NUL and returns size - 1; a cut list ends in two and returns size - 2.
// The list key\0k2\0\0 needs 8 bytes: size 8 holds it whole and returns 7, while size 7 leaves
// key\0k\0\0 and returns 5. For a value the count alone does not prove a cut, since "abcdef" fits
// size 7 exactly and returns 6 too.
TEST_F(ProfileTest, TruncationReturnsAsWindows) {
    WriteAll(path_, "[S]\nkey=abcdef\nk2=gh\n[T]\n");
    struct Case {
        const char* key;  // null: the key list of [S]
        DWORD size;
        DWORD want;
        std::string bytes;  // the buffer's first `size` bytes
    } cases[] = {
        {"key", 7, 6, std::string("abcdef\0", 7)},
        {"key", 6, 5, std::string("abcde\0", 6)},  // cut: size - 1
        {"key", 2, 1, std::string("a\0", 2)},
        {"key", 1, 0, std::string("\0", 1)},
        {nullptr, 8, 7, std::string("key\0k2\0\0", 8)},
        {nullptr, 7, 5, std::string("key\0k\0\0", 7)},  // cut: size - 2
        {nullptr, 5, 3, std::string("key\0\0", 5)},
        {nullptr, 4, 2, std::string("ke\0\0", 4)},
        {nullptr, 2, 0, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        char buf[16];
        // The fill makes a write beyond the stated size visible: buf[c.size] must still be 'X'.
        // The buffer has to stay larger than the largest size in the table, which is 8.
        memset(buf, 'X', sizeof buf);
        DWORD n = GetPrivateProfileStringA("S", c.key, "", buf, c.size, path_.c_str());
        EXPECT_EQ(n, c.want) << (c.key ? c.key : "(list)") << " size " << c.size;
        EXPECT_EQ(std::string(buf, c.size), c.bytes) << (c.key ? c.key : "(list)") << " size " << c.size;
        EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer, size " << c.size;
    }
    char buf[16];
    memset(buf, 'X', sizeof buf);
    // The section form follows the list rule: of 9 bytes, 7 hold "key=abc" and 2 hold the closing
    // NULs.
    EXPECT_EQ(GetPrivateProfileSectionA("S", buf, 9, path_.c_str()), 7u);
    EXPECT_EQ(std::string(buf, 9), std::string("key=abc\0\0", 9));
}

TEST_F(ProfileTest, DeletingKeysAndSections) {
    WriteAll(path_, "[A]\nx=1\n; about y\ny=2\n\n[B]\nz=3\n[a]\nX=4\n");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "X", nullptr, path_.c_str()));
    // The key goes from both [A] and [a], because a copy left in the second section could make the
    // deleted key read as 4. The comment about y stays.
    EXPECT_EQ(ReadAll(path_), "[A]\n; about y\ny=2\n\n[B]\nz=3\n[a]\n");
    EXPECT_EQ(Get("A", "x"), "<def>");

    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, path_.c_str()));
    // Both spellings of the section go, along with the comment and the blank line inside the
    // first.
    EXPECT_EQ(ReadAll(path_), "[B]\nz=3\n");

    // Deleting what is not there succeeds and writes nothing.
    ASSERT_TRUE(WritePrivateProfileStringA("B", "nope", nullptr, path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Gone", nullptr, nullptr, path_.c_str()));
    EXPECT_EQ(ReadAll(path_), "[B]\nz=3\n");
    std::string absent = dir_ + "/absent.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, absent.c_str()));
    EXPECT_FALSE(Exists(absent));
}

TEST_F(ProfileTest, WriteSectionReplacesItsKeys) {
    WriteAll(path_, "[A]\n; keep me\nold=1\nother=2\n\n[B]\nb=1\n");
    // The literal's own closing NUL follows the written \0, and together they form the double NUL
    // that ends the list.
    const char lines[] = "new=1\0second = 2\0";
    ASSERT_TRUE(WritePrivateProfileSectionA("a", lines, path_.c_str()));
    // The new lines take the place of the old keys, between the kept comment and the kept blank
    // line. "second = 2" is stored with its blanks as given, and reading trims them.
    EXPECT_EQ(ReadAll(path_), "[A]\n; keep me\nnew=1\nsecond = 2\n\n[B]\nb=1\n");
    EXPECT_EQ(Get("A", "second"), "2");
    EXPECT_EQ(Get("A", "old"), "<def>");

    ASSERT_TRUE(WritePrivateProfileSectionA("C", "c=3\0", path_.c_str()));
    EXPECT_EQ(Get("C", "c"), "3");
    ASSERT_TRUE(WritePrivateProfileSectionA("A", nullptr, path_.c_str()));
    // A null list removes the section whole, including the comment that the replacement above had
    // kept. The blank line before [C] came with adding that section.
    EXPECT_EQ(ReadAll(path_), "[B]\nb=1\n\n[C]\nc=3\n");
}

// Reading stops at the first character that is not part of the number, so " 12abc" gives 12. Text
// without a leading number gives 0, while an empty value gives the default, as a missing key does.
// A negative number wraps into UINT.
TEST_F(ProfileTest, GetIntReadsTheLeadingNumber) {
    WriteAll(path_, "[N]\na=42\nb=-7\nc= 12abc\nd=abc\ne=\nf=\"5\"\n");
    struct Case {
        const char* key;
        UINT want;
    } cases[] = {
        {"a", 42}, {"b", static_cast<UINT>(-7)}, {"c", 12}, {"d", 0}, {"e", 99}, {"f", 5}, {"missing", 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileIntA("n", c.key, 99, path_.c_str()), c.want) << c.key;
    }
}

// Each refused text would read back as something else. The line break in the first value would add
// a section [Other], a key "a=b" holds the separator itself, a key starting with '[' or ';' looks
// like a header or a comment, and a ']' in a section name would close its header early.
TEST_F(ProfileTest, RefusesTextThatWouldChangeTheFilesStructure) {
    WriteAll(path_, "[A]\nk=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "1\n[Other]\nx=evil"},
        {"A", "k", "1\rx"},
        {"A", "a=b", "1"},
        {"A", "[B]", "1"},
        {"A", ";c", "1"},
        {"A", "", "1"},
        {"A]x", "k", "1"},
        {"A\nB", "k", "1"},
        {nullptr, "k", "1"},
    };
    for (const Case& c : cases) {
        // Clearing the error first shows that the code checked below was set by this call and not
        // left over from the previous case.
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, path_.c_str())) << c.key;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.key;
    }
    // List entries are held to the same rules: the first has a line break inside it, and the
    // second would read as a header.
    EXPECT_FALSE(WritePrivateProfileSectionA("A", "x=1\ny=2\0", path_.c_str()));
    EXPECT_FALSE(WritePrivateProfileSectionA("A", "[B]\0", path_.c_str()));
    EXPECT_EQ(ReadAll(path_), "[A]\nk=1\n");
}

TEST_F(ProfileTest, FailedWriteLeavesTheFileAndSetsTheError) {
    std::string missingDir = dir_ + "/no/such/dir/x.ini";
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", missingDir.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The target is a folder: nothing can replace it.
    std::string folder = dir_ + "/folder.ini";
    mkdir(folder.c_str(), 0700);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", folder.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // Root passes the permission checks, so this case makes sense only for other users. The folder
    // loses its write permission while the file stays writable, so the expected refusal means that
    // a write needs rights on the folder too.
    if (geteuid() != 0) {
        WriteAll(path_, "[S]\nk=old\n");
        chmod(dir_.c_str(), 0500);
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "new", path_.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        // EXPECT does not end the test, so the permissions come back even when a check above has
        // failed.
        chmod(dir_.c_str(), 0700);
        EXPECT_EQ(ReadAll(path_), "[S]\nk=old\n");
    }
}

TEST_F(ProfileTest, WritesLeaveNoTemporariesAndSeeOutsideChanges) {
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "1", path_.c_str()));
    EXPECT_EQ(ReadAll(path_), "[S]\r\nk=1\r\n");  // a new file takes CRLF line ends
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(WritePrivateProfileStringA("S", "k", std::to_string(i).c_str(), path_.c_str()));
    }
    int entries = 0;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) {
        // Everything but the two dot entries is counted. After six writes only test.ini may
        // remain, so a single leftover temporary would raise the count to 2.
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) ++entries;
    }
    closedir(d);
    EXPECT_EQ(entries, 1);

    EXPECT_EQ(Get("S", "k"), "4");
    // Rewritten in place by someone else, same size: the next read sees it.
    WriteAll(path_, "[S]\r\nk=7\r\n");
    EXPECT_EQ(Get("S", "k"), "7");
    // With the file gone, the read must give the default and not the 7 it returned a moment ago.
    unlink(path_.c_str());
    EXPECT_EQ(Get("S", "k"), "<def>");
}

TEST_F(ProfileTest, WindowsPathsGoThroughThePathMapping) {
    WriteAll(path_, "[S]\nk=v\n");
    // Drive Z: stands for the root of the host's file system, so /a/b/test.ini is asked for as
    // Z:\a\b\TEST.INI once the loop has turned the slashes.
    std::string win = "Z:" + dir_ + "/TEST.INI";
    for (char& c : win) {
        if (c == '/') c = '\\';
    }
    char buf[16];
    EXPECT_EQ(GetPrivateProfileStringA("s", "K", "", buf, sizeof buf, win.c_str()), 1u);
    EXPECT_STREQ(buf, "v");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "w", win.c_str()));
    EXPECT_EQ(ReadAll(path_), "[S]\nk=w\n");  // the existing file, found without case
}

TEST(ProfileWinIni, ProfileFormsUseWinIniInTheSettingsFolder) {
    std::string winIni = SettingsFolderHostPath() + "/WIN.INI";
    // The exact bytes compared below hold only for a new file, so a WIN.INI left from earlier has
    // to go first.
    unlink(winIni.c_str());
    ASSERT_TRUE(WriteProfileStringA("windows", "DragScrollInset", "11"));
    EXPECT_EQ(ReadAll(winIni), "[windows]\r\nDragScrollInset=11\r\n");
    EXPECT_EQ(GetProfileIntA("Windows", "dragscrollinset", 0), 11u);
    char buf[32];
    // The private form, given the bare name "win.ini", must reach the same file that
    // WriteProfileStringA has just written.
    EXPECT_EQ(GetPrivateProfileStringA("windows", "DragScrollInset", "", buf, sizeof buf, "win.ini"), 2u);
    EXPECT_STREQ(buf, "11");
    EXPECT_EQ(GetProfileStringA("windows", "absent", "def", buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "def");
    unlink(winIni.c_str());

    // A bare name is found in the settings folder without regard to case.
    std::string lower = SettingsFolderHostPath() + "/plexa.ini";
    WriteAll(lower, "[application]\nZoomMode=2\n");
    EXPECT_EQ(GetPrivateProfileIntA("application", "ZoomMode", 0, "PLEXA.INI"), 2u);
    ASSERT_TRUE(WritePrivateProfileStringA("application", "ZoomMode", "3", "Plexa.Ini"));
    // The value changes in plexa.ini itself, under a third spelling of the name, and its LF line
    // ends stay.
    EXPECT_EQ(ReadAll(lower), "[application]\nZoomMode=3\n");
    unlink(lower.c_str());
}

TEST(ProfileWinIni, SettingsFolderIsCreatedOnFirstWrite) {
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = getenv("PLEXA_WINDIR");
    std::string fresh = TestRootDir() + "/tmp/fresh/settings";
    setenv("PLEXA_WINDIR", fresh.c_str(), 1);
    EXPECT_EQ(SettingsFolderHostPath(), fresh);
    char buf[MAX_PATH];
    UINT n = GetWindowsDirectoryA(buf, sizeof buf);
    std::string winForm = "Z:" + fresh;
    for (char& c : winForm) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(std::string(buf), winForm);
    EXPECT_EQ(n, winForm.size());
    // On success the count leaves out the NUL, but the size needed includes it, hence n + 1. The
    // path built below reads the same buf, so this call must leave its text alone.
    EXPECT_EQ(GetWindowsDirectoryA(buf, 3), n + 1);  // too small: the size needed
    struct stat st;
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);  // made by asking for it
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A write names the folder in full, and it is gone: it is made again.
    std::string ini = std::string(buf) + "\\PLEXA.INI";
    // Both levels go, "fresh" and "settings", so the write has to make the two of them again. A
    // missing folder outside the settings folder is an error instead, as
    // FailedWriteLeavesTheFileAndSetsTheError shows.
    std::filesystem::remove_all(TestRootDir() + "/tmp/fresh");
    ASSERT_TRUE(WritePrivateProfileStringA("application", "ZoomMode", "1", ini.c_str()));
    EXPECT_TRUE(Exists(fresh + "/PLEXA.INI"));
    std::filesystem::remove_all(TestRootDir() + "/tmp/fresh");
    ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
    EXPECT_TRUE(Exists(fresh + "/WIN.INI"));
    setenv("PLEXA_WINDIR", saved.c_str(), 1);
}

TEST(SettingsFolder, ResolutionOrder) {
    std::string saved = getenv("PLEXA_WINDIR");
    const char* xdg = getenv("XDG_CONFIG_HOME");
    std::string savedXdg = xdg ? xdg : "";
    const char* home = getenv("HOME");
    std::string savedHome = home ? home : "";

    // PLEXA_WINDIR comes first and is used without adding a "plexa" level; only its trailing slash
    // is dropped.
    setenv("PLEXA_WINDIR", "/w/dir/", 1);
    EXPECT_EQ(SettingsFolderHostPath(), "/w/dir");
    unsetenv("PLEXA_WINDIR");
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    setenv("HOME", "/h/ann", 1);
    EXPECT_EQ(SettingsFolderHostPath(), "/x/config/plexa");
    // A relative XDG_CONFIG_HOME counts as not set, so the path falls back to .config under HOME,
    // the same result as with the variable removed.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(SettingsFolderHostPath(), "/h/ann/.config/plexa");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFolderHostPath(), "/h/ann/.config/plexa");

    setenv("PLEXA_WINDIR", saved.c_str(), 1);
    // The variable was removed above, so there is nothing to put back if it was not set at the
    // start. By now the old pointer serves only as that flag, and the text comes from the copy.
    if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
