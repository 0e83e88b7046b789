/*
 * Runs the file functions on real files: the tests prepare and inspect them mostly through the
 * host's own calls and pass the Windows form of the same path to the functions. Each test of the
 * fixture works in a folder named after it, so listings and file counts see only its own files.
 * The error trace is created in the setup and cleared just before a call whose reports are
 * counted. Handles must be closed and searches ended along the way, since an open reader blocks
 * writing and only one search can be open at a time.
 */
#include "core/files/file_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

class FileServices : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestRootDir() + "/files_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        CreateErrorTrace();
    }
    // The Windows form of a file in the test's folder.
    std::string Win(const std::string& name) const {
        std::string w;
        HostPathToWin((dir_ + "/" + name).c_str(), &w);
        return w;
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string dir_;
};

// Windows errors 2, 3 and 5 (no such file, no such path, access denied) become 1502, 1503 and 1505
// under the 1500 + n rule.
TEST_F(FileServices, ErrorNumbersBecomeFileErrors) {
    Write("ro.txt", "x");
    std::string ro = Win("ro.txt");
    ASSERT_EQ(SetFileAttrs(ro.c_str(), kFileAttrReadOnly), kErrNone);
    struct Case {
        std::string path;
        WORD mode;
        ErrorCode expected;
    } cases[] = {
        {Win("missing.txt"), kFileRead, kErrFileNotFound},
        {Win("nofolder/missing.txt"), kFileRead, kErrPathNotFound},
        {ro, kFileWrite, kErrAccessDenied},
        {ro, kFileRead, kErrNone},
    };
    for (const Case& c : cases) {
        // Starts as 0 so that kNoFile after a failure shows that the call stored it.
        HANDLE h = 0;
        ClearErrorTrace();
        EXPECT_EQ(OpenExistingFile(&h, c.path.c_str(), c.mode), c.expected) << c.path;
        if (c.expected) {
            EXPECT_EQ(h, kNoFile);
            ASSERT_EQ(ErrorTraceCount(), 1);  // reported where it happened
            EXPECT_EQ(ErrorTraceEntryAt(0)->code, c.expected);
        }
        // Also runs after a failed open, so closing must accept kNoFile.
        CloseFile(&h);
        EXPECT_EQ(h, kNoFile);
    }
    // The check gives its own code here, where opening the same file for writing gave access
    // denied.
    EXPECT_EQ(CheckFileWritable(ro.c_str()), kErrReadOnly);
    WORD flag = 0;
    EXPECT_EQ(IsFileReadOnly(ro.c_str(), &flag), kErrNone);
    EXPECT_EQ(flag, 1);
    // 6 has the bits 2 and 4: on this file 2 fails and 4 passes, so 6 fails too, while 0 asks for
    // neither and passes.
    EXPECT_EQ(CheckFileAccess(ro.c_str(), 6), kErrReadOnly);
    EXPECT_EQ(CheckFileAccess(ro.c_str(), 0), kErrNone);
    EXPECT_EQ(FileAccessTest(ro.c_str(), 2), -1);
    EXPECT_EQ(FileAccessTest(ro.c_str(), 4), 0);
    EXPECT_EQ(CheckFileWritable(Win("missing.txt").c_str()), kErrFileNotFound);
    EXPECT_EQ(FileExists(Win("missing.txt").c_str()), kErrFileNotFound);
    WORD readOnly = 0;
    ASSERT_EQ(GetFileAttrs(ro.c_str(), &readOnly), kErrNone);
    EXPECT_EQ(readOnly, 1);
    SetFileAttrs(ro.c_str(), kFileAttrNormal);
}

TEST_F(FileServices, FileInUseIsNotWritable) {
    Write("busy.txt", "data");
    std::string busy = Win("busy.txt");
    EXPECT_EQ(CheckFileWritable(busy.c_str()), kErrNone);
    HANDLE reader = 0;
    ASSERT_EQ(OpenExistingFile(&reader, busy.c_str(), kFileRead), kErrNone);  // shares reading only
    EXPECT_EQ(CheckFileWritable(busy.c_str()), kErrReadOnly);
    WORD flag = 0;
    // The flag tells whether the file can be written now, not just its attribute: it is 1 here
    // with no read-only attribute set.
    EXPECT_EQ(IsFileReadOnly(busy.c_str(), &flag), kErrNone);
    EXPECT_EQ(flag, 1);
    CloseFile(&reader);
    EXPECT_EQ(CheckFileWritable(busy.c_str()), kErrNone);
}

TEST_F(FileServices, ReadWriteSeekTruncate) {
    std::string path = Win("data.bin");
    HANDLE h = 0;
    ASSERT_EQ(CreateNewFile(&h, path.c_str(), kFileReadWrite, kFileAttrNormal), kErrNone);
    ASSERT_EQ(WriteFileBytes(h, "abcdefgh", 8), kErrNone);
    EXPECT_EQ(GetOpenFileSize(h), 8u);
    ASSERT_EQ(TruncateFileAt(h, 5), kErrNone);
    EXPECT_EQ(GetOpenFileSize(h), 5u);
    char buf[8] = {};
    ASSERT_EQ(ReadFileExact(h, buf, 5), kErrNone);  // truncation seeks back to 0
    EXPECT_EQ(std::string(buf, 5), "abcde");
    ClearErrorTrace();
    // An exact read that gets fewer bytes than asked is an error, while ReadFileBytes below
    // returns the short count without one.
    EXPECT_EQ(ReadFileExact(h, buf, 1), kErrNoElement);  // end of file
    EXPECT_EQ(ErrorTraceCount(), 1);
    // Origin 2 counts from the end: 5 - 2 gives position 3, which leaves "de", so 2 of the 8 bytes
    // asked for arrive.
    ASSERT_EQ(SeekFile(h, -2, 2), kErrNone);
    DWORD got = 0;
    ASSERT_EQ(ReadFileBytes(h, buf, 8, &got), kErrNone);
    EXPECT_EQ(got, 2u);
    // Origin 0 counts from the start, so this would land before the file.
    EXPECT_NE(SeekFile(h, -10, 0), kErrNone);
    CloseFile(&h);

    LONG size = 0, modified = 0, changed = 0;
    ASSERT_EQ(GetFileStat(path.c_str(), &size, &modified, &changed), kErrNone);
    EXPECT_EQ(size, 5);
    EXPECT_GT(modified, 0);
    // The values left from the call above must be overwritten with -1 on failure.
    EXPECT_NE(GetFileStat(Win("none").c_str(), &size, &modified, &changed), kErrNone);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(modified, -1);

    std::string moved = Win("moved.bin");
    Write("moved.bin", "old");
    ASSERT_EQ(RenameFile(path.c_str(), moved.c_str()), kErrNone);  // replaces the target
    EXPECT_EQ(fs::file_size(dir_ + "/moved.bin"), 5u);
    ASSERT_EQ(DeleteFileChecked(moved.c_str()), kErrNone);
    ClearErrorTrace();
    EXPECT_EQ(DeleteFileQuiet(moved.c_str()), kErrFileNotFound);
    EXPECT_EQ(ErrorTraceCount(), 2);  // reported once more under its own call site
}

TEST_F(FileServices, TempFileNamesAreCreatedExclusively) {
    std::string folder = Win("");
    char first[MAX_PATH], second[MAX_PATH];
    ASSERT_EQ(MakeTempFileName(folder.c_str(), "PX0", first), kErrNone);
    ASSERT_EQ(MakeTempFileName(folder.c_str(), "PX0", second), kErrNone);
    EXPECT_STRNE(first, second);  // the first name is taken: it exists
    EXPECT_EQ(FileExists(first), kErrNone);
    std::string name = std::strrchr(first, '\\') + 1;
    // The name is "~" with the prefix, four more characters and ".TMP": 4 + 4 + 4 = 12.
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.substr(0, 4), "~PX0");
    EXPECT_EQ(name.substr(8), ".TMP");

    // A folder named by a file in it: the file's folder is used.
    Write("doc.pxd", "x");
    char third[MAX_PATH];
    ASSERT_EQ(MakeTempFileName(Win("doc.pxd").c_str(), "ABC", third), kErrNone);
    EXPECT_EQ(std::string(third).rfind(folder, 0), 0u);

    // Without a folder: the system's temporary folder.
    char fourth[MAX_PATH];
    ASSERT_EQ(MakeTempFileName(nullptr, "PX1", fourth), kErrNone);
    EXPECT_EQ(FileExists(fourth), kErrNone);
    // This one lies outside the test's folder, so it is removed here.
    DeleteFileChecked(fourth);

    // A missing folder gives an error and makes nothing.
    ClearErrorTrace();
    EXPECT_NE(MakeTempFileName(Win("nofolder/x").c_str(), "PX0", fourth), kErrNone);
    EXPECT_EQ(ErrorTraceCount(), 1);
}

TEST_F(FileServices, TempFileIsNeverMadeThroughALink) {
    // Links under every name that the next tick counts can form: each is
    // skipped, none is followed, and the target stays untouched.
    std::string target = dir_ + "/target.txt";
    Write("target.txt", "keep");
    fs::create_directories(dir_ + "/links");
    std::string folder;
    HostPathToWin((dir_ + "/links").c_str(), &folder);
    char made[MAX_PATH];
    // A real call supplies a name that the function forms; its file is then replaced by a link to
    // the target.
    ASSERT_EQ(MakeTempFileName(folder.c_str(), "LNK", made), kErrNone);
    std::string madeHost;
    WinPathToHost(made, &madeHost);
    DeleteFileChecked(made);
    fs::create_symlink(target, madeHost);  // a link under a name just formed
    for (int i = 0; i < 3; ++i) {
        char next[MAX_PATH];
        ASSERT_EQ(MakeTempFileName(folder.c_str(), "LNK", next), kErrNone);
        EXPECT_STRNE(next, made);
        EXPECT_FALSE(fs::is_symlink(std::string(next)));
    }
    std::ifstream in(target);
    std::string content;
    in >> content;
    // Had a call created its empty file through the link, this text could have been lost; the link
    // itself must remain too.
    EXPECT_EQ(content, "keep");
    EXPECT_TRUE(fs::is_symlink(madeHost));
}

TEST_F(FileServices, CreatableTestLeavesNothingBehind) {
    char path[MAX_PATH];
    // Copied into a full-size buffer because the function rewrites the path in place.
    std::strcpy(path, Win("new.pxd").c_str());
    EXPECT_EQ(TestFileCreatable(path), kErrNone);
    EXPECT_FALSE(fs::exists(dir_ + "/new.pxd"));
    Write("old.pxd", "x");
    std::strcpy(path, Win("old.pxd").c_str());
    EXPECT_EQ(TestFileCreatable(path), kErrNone);
    // The one entry is old.pxd: testing a file that exists must neither delete it nor add another.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);

    fs::create_directories(dir_ + "/locked");
    // Without write permission on the folder, an ordinary user can make no file in it.
    chmod((dir_ + "/locked").c_str(), 0555);
    std::strcpy(path, Win("locked/new.pxd").c_str());
    ErrorCode e = TestFileCreatable(path);
    // Restored before the skip below can leave the test, so that the folder does not stay locked.
    chmod((dir_ + "/locked").c_str(), 0755);
    if (geteuid() == 0 && e == kErrNone) GTEST_SKIP() << "the superuser may write any folder";
    EXPECT_EQ(e, kErrAccessDenied);
    EXPECT_TRUE(fs::is_empty(dir_ + "/locked"));
}

TEST_F(FileServices, FullPaths) {
    char out[MAX_PATH];
    ASSERT_EQ(GetFullPath(out, "C:\\a\\plan.pxd", MAX_PATH), kErrNone);
    EXPECT_STREQ(out, "C:\\a\\plan.pxd");  // complete paths are taken as they are
    ASSERT_EQ(GetFullPath(out, "/home/ann/plan.pxd", MAX_PATH), kErrNone);
    EXPECT_STREQ(out, "Z:\\home\\ann\\plan.pxd");  // a Linux path keeps its folders
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    ASSERT_EQ(GetFullPath(out, "sub\\plan.pxd", MAX_PATH), kErrNone);
    // A current directory such as "C:\" already ends in a backslash and gets no second one.
    std::string expected = std::string(cwd) + (cwd[std::strlen(cwd) - 1] == '\\' ? "" : "\\") + "sub\\plan.pxd";
    EXPECT_STREQ(out, expected.c_str());
    // The path needs 14 bytes with its zero byte, so a size of 5 is refused.
    EXPECT_EQ(GetFullPath(out, "C:\\a\\plan.pxd", 5), kErrBadArgument);
    char buffer[MAX_PATH] = "x\\..\\y.txt";
    ASSERT_EQ(MakePathAbsolute(buffer), kErrNone);
    EXPECT_EQ(std::string(buffer).find(".."), std::string::npos);
    EXPECT_EQ(GetPathDriveType("C:\\a"), 3u);
}

TEST_F(FileServices, OneSearchAtATime) {
    Write("a.pxd", "");
    Write("b.pxd", "");
    Write("c.txt", "");
    std::string pattern = Win("*.pxd");
    char name[MAX_PATH];
    ASSERT_EQ(FindFirstFileName(pattern.c_str(), name), kErrNone);
    EXPECT_STREQ(name, "a.pxd");
    char other[MAX_PATH];
    // The refused search empties its own output and leaves the first one running, which then goes
    // on to b.pxd.
    EXPECT_EQ(FindFirstFileName(pattern.c_str(), other), kErrNoElement);  // already open
    EXPECT_STREQ(other, "");
    ASSERT_EQ(FindNextFileName(name), kErrNone);
    EXPECT_STREQ(name, "b.pxd");
    EXPECT_EQ(FindNextFileName(name), kErrNoElement);
    EXPECT_STREQ(name, "");
    // Ended even though it ran out, before another search is started.
    EndFileSearch();
    EXPECT_EQ(FindFirstFileName(Win("*.none").c_str(), name), kErrNoElement);
    EndFileSearch();
}

// The search gives each name's size and times as opening the file does.
TEST_F(FileServices, ASearchGivesTheFoundFilesStamp) {
    Write("Plan.pxd", "twelve bytes");
    char name[MAX_PATH];
    ASSERT_EQ(FindFirstFileName(Win("*.pxd").c_str(), name), kErrNone);
    LONG size = 0, modified = 0, changed = 0;
    GetFoundFileStat(&size, &modified, &changed);
    // The values have to be fetched before the search ends; afterwards they are -1, as checked
    // below.
    EndFileSearch();
    LONG openedSize = 0, openedModified = 0, openedChanged = 0;
    ASSERT_EQ(GetFileStat(Win("Plan.pxd").c_str(), &openedSize, &openedModified, &openedChanged), kErrNone);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(size, openedSize);
    EXPECT_EQ(modified, openedModified);
    EXPECT_EQ(changed, openedChanged);
    GetFoundFileStat(&size, &modified, &changed);  // no search open
    EXPECT_EQ(size, -1);
    EXPECT_EQ(modified, -1);
}

TEST(PathBuffer, ZeroedAndFreed) {
    char* b = AllocPathBuffer();
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < kPathBufferBytes; ++i) ASSERT_EQ(b[i], 0);
    FreePathBuffer(b);
    // A null buffer is accepted, so a caller can free without a check.
    FreePathBuffer(nullptr);
}

}  // namespace
