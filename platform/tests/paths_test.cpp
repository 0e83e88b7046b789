/*
 * Tests how Windows paths are formed, mapped to host paths and back, and looked up without regard
 * to case. Each test has C: on its own temporary folder, while Z: stands for the host's root, so a
 * file in that folder can be named through either drive. Forming a path and finding a file are
 * separate steps: full paths keep wildcards and the spelling given, while the mapping to the host
 * refuses wildcards and takes on the case found on disk. Drive mappings, the current folder, the
 * tick source and the last error are shared by the whole process, so the tests set and restore
 * them with care.
 */
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/system.h"
#include "platform/tests/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the test's TMPDIR, with C: mapped to it for the test;
// the current folder and the tick source are put back afterwards.
class PathsTest : public DriveCFolderTest {
protected:
    void SetUp() override {
        DriveCFolderTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before going on.
        if (HasFatalFailure()) return;
        char cwd[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
        oldCwd_ = cwd;
    }
    void TearDown() override {
        // The current folder is put back before the base class takes its own setup down.
        SetCurrentDirectoryA(oldCwd_.c_str());
        SetTickCountSource(nullptr);
        DriveCFolderTest::TearDown();
    }
    // Creates the parent folders as needed and overwrites a file that is already there.
    void Touch(const fs::path& p, const std::string& text = "x") {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // The test folder in Windows form on Z:, without trailing backslash.
    std::string ZRoot() const { return "Z:" + WinSeparators(root_.string()); }
    static std::string WinSeparators(std::string s) {
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }

    std::string oldCwd_;
};

TEST_F(PathsTest, FullPathsInWindowsForm) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    fs::create_directories(root_ / "work");
    // Relative cases start from C:\work. "C:sub\f.txt", with no backslash after the colon, starts
    // there too, while "D:" alone gives that drive's root.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Z:\\a\\b\\..\\c", "Z:\\a\\c"},
        {"/home/ann/plan.pxd", "Z:\\home\\ann\\plan.pxd"},  // a Linux path is on the default drive
        {"c:/x/./y/", "C:\\x\\y\\"},
        {"plan.pxd", "C:\\work\\plan.pxd"},
        {"..\\..\\..\\up.txt", "C:\\up.txt"},  // ".." stops at the root
        {"C:sub\\f.txt", "C:\\work\\sub\\f.txt"},
        {"D:", "D:\\"},
        {"\\\\srv\\pub\\a\\..\\b.txt", "\\\\srv\\pub\\b.txt"},
        {"Z:\\dir\\*.pxd", "Z:\\dir\\*.pxd"},
    };
    for (const Case& c : cases) {
        char buf[MAX_PATH];
        LPSTR part = nullptr;
        DWORD n = GetFullPathNameA(c.in, sizeof buf, buf, &part);
        ASSERT_EQ(n, std::strlen(c.out)) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
        // The part pointer must point just past the last backslash. A result that ends in one,
        // such as C:\x\y\, has no file part, and the pointer is null.
        const char* slash = std::strrchr(c.out, '\\');
        if (slash[1]) {
            EXPECT_STREQ(part, slash + 1) << c.in;
        } else {
            EXPECT_EQ(part, nullptr) << c.in;
        }
    }
    // Too small a buffer gives the size needed, NUL included.
    char small[4];
    // Z:\abc\def has 10 characters, so 11 are needed.
    EXPECT_EQ(GetFullPathNameA("Z:\\abc\\def", sizeof small, small, nullptr), 11u);
}

TEST_F(PathsTest, DoubleByteTrailBytesAreNotSeparators) {
    // The destructor puts the old code page back even when an ASSERT leaves the test early.
    struct Restore {
        UINT page;
        ~Restore() { SetActiveCodePageForTesting(page); }
    } restore{SetActiveCodePageForTesting(932)};
    // 0x95 0x5C is one character whose trail byte is the backslash's value.
    char buf[MAX_PATH];
    LPSTR part = nullptr;
    // Lengths count bytes: 3 for C:\, 2 for the double-byte character, 1 for the backslash and 5
    // for a.txt make 11.
    ASSERT_EQ(GetFullPathNameA("C:\\\x95\x5C\\a.txt", sizeof buf, buf, &part), 11u);
    EXPECT_STREQ(buf, "C:\\\x95\x5C\\a.txt");
    EXPECT_STREQ(part, "a.txt");
    // The path ends in the byte 0x5C, yet it is no folder path: the file part is the two-byte name
    // and not null.
    ASSERT_EQ(GetFullPathNameA("C:\\dir\\\x95\x5C", sizeof buf, buf, &part), 9u);
    EXPECT_STREQ(part, "\x95\x5C");
}

TEST_F(PathsTest, DriveTableMapsBothWays) {
    Touch(root_ / "Plans" / "q3.pxd");
    std::string host;
    ASSERT_EQ(WinPathToHost("C:\\Plans\\q3.pxd", &host), ERROR_SUCCESS);
    EXPECT_EQ(host, (root_ / "Plans" / "q3.pxd").string());
    ASSERT_EQ(WinPathToHost("Z:\\", &host), ERROR_SUCCESS);
    EXPECT_EQ(host, "/");
    ASSERT_EQ(WinPathToHost("/home/ann/plan.pxd", &host), ERROR_SUCCESS);
    EXPECT_EQ(host, "/home/ann/plan.pxd");
    // A drive letter without a mapping and a network path fail with different errors.
    EXPECT_EQ(WinPathToHost("Q:\\plan.pxd", &host), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WinPathToHost("\\\\srv\\pub\\plan.pxd", &host), ERROR_BAD_NETPATH);

    // Host to Windows: the longest drive root wins, Z: takes the rest.
    std::string win;
    // The file lies below the roots of both C: and Z:, and C: must win because its root is longer.
    ASSERT_EQ(HostPathToWin((root_ / "Plans" / "q3.pxd").c_str(), &win), ERROR_SUCCESS);
    EXPECT_EQ(win, "C:\\Plans\\q3.pxd");
    // A drive's own root folder gets the closing backslash, giving "C:\" and not "C:".
    ASSERT_EQ(HostPathToWin(root_.c_str(), &win), ERROR_SUCCESS);
    EXPECT_EQ(win, "C:\\");
    ASSERT_EQ(HostPathToWin("/home/ann/plan.pxd", &win), ERROR_SUCCESS);
    EXPECT_EQ(win, "Z:\\home\\ann\\plan.pxd");
    // Names keep their UTF-8 bytes, whatever the characters.
    ASSERT_EQ(HostPathToWin("/home/ann/caf\xC3\xA9.pxd", &win), ERROR_SUCCESS);
    EXPECT_EQ(win, "Z:\\home\\ann\\caf\xC3\xA9.pxd");
    ASSERT_EQ(HostPathToWin("/home/ann/\xE4\xB8\xAD.pxd", &win), ERROR_SUCCESS);
    EXPECT_EQ(win, "Z:\\home\\ann\\\xE4\xB8\xAD.pxd");

    // Removing C: leaves its files to Z:.
    ASSERT_TRUE(SetDriveMapping('C', nullptr));
    ASSERT_EQ(HostPathToWin((root_ / "x").c_str(), &win), ERROR_SUCCESS);
    EXPECT_EQ(win, ZRoot() + "\\x");
    // A mapping needs an absolute host folder and a letter for the drive.
    EXPECT_FALSE(SetDriveMapping('C', "relative/dir"));
    EXPECT_FALSE(SetDriveMapping('1', "/tmp"));
}

TEST_F(PathsTest, LookupWithoutCase) {
    Touch(root_ / "Plans" / "Q3 Report.PXD");
    Touch(root_ / "Caf\xC3\xA9" / "menu.txt");
    Touch(root_ / "twins" / "a.txt");
    // Differs from the file above only by case, so this test needs a host file system that tells
    // the two apart.
    Touch(root_ / "twins" / "A.TXT");
    struct Case {
        const char* win;
        fs::path host;
    } cases[] = {
        {"C:\\plans\\q3 report.pxd", root_ / "Plans" / "Q3 Report.PXD"},
        {"C:\\PLANS\\Q3 REPORT.pxd", root_ / "Plans" / "Q3 Report.PXD"},
        {"C:\\plans\\new.pxd", root_ / "Plans" / "new.pxd"},          // missing: kept as written
        {"C:\\nowhere\\Plans\\x", root_ / "nowhere" / "Plans" / "x"},  // below a missing folder too
        {"C:\\CAF\xC3\x89\\MENU.TXT", root_ / "Caf\xC3\xA9" / "menu.txt"},  // letters beyond ASCII fold
        {"C:\\twins\\a.txt", root_ / "twins" / "a.txt"},                // the exact name wins
        {"C:\\twins\\a.TXT", root_ / "twins" / "A.TXT"},                // else the first in byte order
    };
    // C:\twins\a.TXT matches neither twin exactly. A.TXT is taken because A (0x41) sorts before a
    // (0x61).
    for (const Case& c : cases) {
        std::string host;
        ASSERT_EQ(WinPathToHost(c.win, &host), ERROR_SUCCESS) << c.win;
        EXPECT_EQ(host, c.host.string()) << c.win;
    }
}

TEST_F(PathsTest, OverLongAndInvalidNames) {
    std::string host;
    // MAX_PATH is 260 and counts the NUL. 3 + 257 = 260 characters is one too many, and after the
    // pop_back 259 just fit.
    std::string longName = "C:\\" + std::string(MAX_PATH - 3, 'a');  // exactly MAX_PATH characters
    EXPECT_EQ(WinPathToHost(longName.c_str(), &host), ERROR_FILENAME_EXCED_RANGE);
    longName.pop_back();
    EXPECT_EQ(WinPathToHost(longName.c_str(), &host), ERROR_SUCCESS);
    // A relative name whose full path is too long (in nested folders).
    std::string deep;
    while (deep.size() < MAX_PATH - 250) deep += "\\" + std::string(200, 'd');
    // MAX_PATH - 250 is 10, so the loop runs once and the cut leaves a backslash and nine letters.
    deep.resize(MAX_PATH - 250);
    // A cut that ended on a backslash would leave an empty last name, so a letter replaces it.
    if (deep.back() == '\\') deep.back() = 'e';
    std::string hostDeep = deep;
    for (char& c : hostDeep) c = c == '\\' ? '/' : c;
    fs::create_directories(root_.string() + hostDeep);
    ASSERT_TRUE(SetCurrentDirectoryA(("C:" + deep).c_str()));
    // The current folder C: plus 10 characters makes 12. With a backslash and 200 letters that is
    // 213, which fits; with 250 letters it is 263, which does not.
    EXPECT_EQ(WinPathToHost(std::string(200, 'f').c_str(), &host), ERROR_SUCCESS);
    EXPECT_EQ(WinPathToHost(std::string(250, 'f').c_str(), &host), ERROR_FILENAME_EXCED_RANGE);
    char buf[MAX_PATH];
    // Cleared first, so the error read below must come from the call.
    SetLastError(0);
    EXPECT_EQ(GetFullPathNameA(std::string(250, 'f').c_str(), sizeof buf, buf, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);

    // Wildcards are refused here although GetFullPathNameA keeps them, because a host path has to
    // name one file. A colon is allowed only after the drive letter, and a bad character counts in
    // a folder name too.
    for (const char* bad : {"C:\\a<b", "C:\\a>b", "C:\\a:b", "C:\\a\"b", "C:\\a|b", "C:\\a?b", "C:\\a*b",
                            "C:\\dir\x01\\x", "C:\\dir*\\x"}) {
        EXPECT_EQ(WinPathToHost(bad, &host), ERROR_INVALID_NAME) << bad;
    }
    // An empty path counts as not found, while a network prefix with nothing after it is an
    // invalid name.
    EXPECT_EQ(WinPathToHost("", &host), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WinPathToHost("\\\\", &host), ERROR_INVALID_NAME);
}

TEST_F(PathsTest, CurrentDirectory) {
    fs::create_directories(root_ / "Docs");
    Touch(root_ / "file.txt");
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\docs\\"));
    char buf[MAX_PATH];
    // The drive letter is made a capital and the closing backslash dropped, but "docs" stays as
    // given although the folder on disk is Docs.
    ASSERT_EQ(GetCurrentDirectoryA(sizeof buf, buf), 7u);
    EXPECT_STREQ(buf, "C:\\docs");
    // Success returns the length without the NUL, 7; a buffer that is too small returns 8.
    EXPECT_EQ(GetCurrentDirectoryA(3, buf), 8u);  // size needed with the NUL

    std::string host;
    ASSERT_EQ(WinPathToHost("Plan.pxd", &host), ERROR_SUCCESS);
    // The folder takes its case from disk, while the missing file keeps the case it was asked for
    // with.
    EXPECT_EQ(host, (root_ / "Docs" / "Plan.pxd").string());

    // If only the last folder is missing the error is file not found, and if one before it is
    // missing it is path not found. A file in the folder's place gives ERROR_DIRECTORY.
    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {
        {"C:\\missing", ERROR_FILE_NOT_FOUND},
        {"C:\\missing\\deeper", ERROR_PATH_NOT_FOUND},
        {"C:\\file.txt", ERROR_DIRECTORY},
        {"Q:\\", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(SetCurrentDirectoryA(c.path)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    GetCurrentDirectoryA(sizeof buf, buf);
    EXPECT_STREQ(buf, "C:\\docs");  // failures change nothing
}

TEST_F(PathsTest, ShortAndLongNamesAreTheNameGiven) {
    Touch(root_ / "A Long File Name.pxd");
    char buf[MAX_PATH];
    const char* name = "C:\\a long file name.pxd";
    // The answer is the name as typed, in lower case, and not the spelling on disk.
    ASSERT_EQ(GetShortPathNameA(name, buf, sizeof buf), std::strlen(name));
    EXPECT_STREQ(buf, name);
    ASSERT_EQ(GetLongPathNameA(name, buf, sizeof buf), std::strlen(name));
    EXPECT_STREQ(buf, name);
    EXPECT_EQ(GetShortPathNameA(name, buf, 5), std::strlen(name) + 1);
    SetLastError(0);
    // The file still has to exist, even though its name would come back unchanged.
    EXPECT_EQ(GetShortPathNameA("C:\\absent.pxd", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(PathsTest, DriveTypesAndFreeSpace) {
    // "\" and null mean the current drive, and the backslash after "C:" may be left out. A folder
    // such as Z:\tmp is not a root and gives DRIVE_NO_ROOT_DIR, even if it exists.
    struct Case {
        const char* root;
        UINT type;
    } cases[] = {
        {"Z:\\", DRIVE_FIXED},        {"c:\\", DRIVE_FIXED},       {"C:", DRIVE_FIXED},
        {"\\", DRIVE_FIXED},          {nullptr, DRIVE_FIXED},      {"Q:\\", DRIVE_NO_ROOT_DIR},
        {"Z:\\tmp", DRIVE_NO_ROOT_DIR}, {"\\\\srv\\pub\\", DRIVE_NO_ROOT_DIR},
    };
    // Streaming a null char pointer is not allowed, so the message names it instead.
    for (const Case& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << (c.root ? c.root : "null");

    DWORD spc = 0, bps = 0, freeC = 0, totalC = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeC, &totalC));
    EXPECT_EQ(bps, 512u);
    EXPECT_GT(spc, 0u);
    EXPECT_GT(totalC, 0u);
    EXPECT_LE(freeC, totalC);
    // Callers multiply these three numbers in 32 bits, so the total must stay below 2 GiB however
    // large the disk is. The check multiplies in 64 bits so that it cannot wrap itself.
    EXPECT_LT(static_cast<unsigned long long>(totalC) * spc * bps, 0x80000000ull);  // 32-bit products stay positive
    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &spc, &bps, &freeC, &totalC));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(PathsTest, SearchPath) {
    Touch(root_ / "one" / "a.txt");
    Touch(root_ / "two" / "a.txt");
    Touch(root_ / "two" / "Stencil.VSS");
    char buf[MAX_PATH];
    LPSTR part = nullptr;
    // The result joins the folder as listed and the name as asked for, so A.TXT is reported even
    // though the file on disk is a.txt.
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
        const char* found;  // null: not found
    } cases[] = {
        {"C:\\one;C:\\two", "a.txt", nullptr, "C:\\one\\a.txt"},       // first folder wins
        {"C:\\missing;C:\\two", "A.TXT", nullptr, "C:\\two\\A.TXT"},   // found without case
        {"C:\\one;C:\\two", "stencil", ".vss", "C:\\two\\stencil.vss"},  // extension added
        {"C:\\one;C:\\two", "stencil.x", ".vss", nullptr},               // but not to a name with one
        {"C:\\one", "C:\\two\\a.txt", nullptr, "C:\\two\\a.txt"},        // a full name is only checked
        {"C:\\one", "b.txt", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        // For "stencil" with ".vss" the name has no extension, so stencil.vss is tried in each
        // folder in turn. "stencil.x" has one already and is searched for as it is.
        DWORD n = SearchPathA(c.path, c.name, c.ext, sizeof buf, buf, &part);
        if (!c.found) {
            EXPECT_EQ(n, 0u) << c.name;
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << c.name;
            continue;
        }
        ASSERT_EQ(n, std::strlen(c.found)) << c.name;
        EXPECT_STREQ(buf, c.found);
        // The part pointer must point into buf, just past the last backslash.
        EXPECT_STREQ(part, std::strrchr(c.found, '\\') + 1);
    }
    // With no path the current directory is searched.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\two"));
    EXPECT_GT(SearchPathA(nullptr, "stencil.vss", nullptr, sizeof buf, buf, nullptr), 0u);
}

TEST_F(PathsTest, TempPathIsTmpdirInWindowsForm) {
    std::string expected;
    // The expected value goes through the same host mapping, so it holds whichever drive covers
    // TMPDIR.
    ASSERT_EQ(HostPathToWin(std::getenv("TMPDIR"), &expected), ERROR_SUCCESS);
    expected += '\\';
    char buf[MAX_PATH];
    ASSERT_EQ(GetTempPathA(sizeof buf, buf), expected.size());
    EXPECT_EQ(std::string(buf), expected);
    // The size asked for includes the NUL, so it is one more than the length returned on success.
    EXPECT_EQ(GetTempPathA(2, buf), expected.size() + 1);
}

// Makes the names predictable. The number comes from the low half, 0x0042, and is written in hex
// without leading zeros: "PX0" and 42 give PX042.TMP.
ULONGLONG FixedTicks() { return 0x12340042; }

TEST_F(PathsTest, TempFileNamesAreCreatedExclusively) {
    SetTickCountSource(FixedTicks);
    // The first two numbers from the tick count are taken: one by a name in
    // another case, one by a dangling link that must not be followed.
    Touch(root_ / "px042.tmp");
    fs::path victim = root_ / "victim";
    // The link's target does not exist, so a test for existence that follows links would call the
    // name 0x43 free.
    fs::create_symlink(victim, root_ / "PX043.TMP");

    char name[MAX_PATH];
    UINT n = GetTempFileNameA("C:\\", "PX0", 0, name);
    ASSERT_EQ(n, 0x44u);
    EXPECT_STREQ(name, "C:\\PX044.TMP");
    // Creating a file through the link would have made its target.
    EXPECT_FALSE(fs::exists(victim));
    struct stat st;
    // lstat looks at the entry itself, so a link under this name would not pass as a regular file.
    ASSERT_EQ(lstat((root_ / "PX044.TMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Only the owner may read or write the new file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The same tick again: the file just made is skipped too.
    ASSERT_EQ(GetTempFileNameA("C:", "PX0", 0, name), 0x45u);
    EXPECT_STREQ(name, "C:\\PX045.TMP");

    // A given number only forms the name.
    ASSERT_EQ(GetTempFileNameA("C:\\sub", "ABCDEF", 0xBEEF, name), 0xBEEFu);
    EXPECT_STREQ(name, "C:\\sub\\ABCBEEF.TMP");
}

TEST_F(PathsTest, TempFileNameErrors) {
    char name[MAX_PATH];
    SetLastError(0);
    // With the number 0 the file must be created, so here the folder has to exist.
    EXPECT_EQ(GetTempFileNameA("C:\\missing", "PX0", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    // A folder whose temporary names would pass the longest path.
    std::string deep;
    while (deep.size() < MAX_PATH - 12) deep += "\\" + std::string(200, 'd');
    // The loop runs twice, to 402 characters, and the cut leaves 248. With "C:" that is 250, and a
    // backslash with a name of up to 11 characters would make 262, past the 259 that fit.
    deep.resize(MAX_PATH - 12);
    if (deep.back() == '\\') deep.back() = 'e';
    SetLastError(0);
    // This folder does not exist either, but the error is about the length, so the length is
    // checked before the folder is looked for.
    EXPECT_EQ(GetTempFileNameA(("C:" + deep).c_str(), "PX0", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
