/*
 * Exercises the Win32 file calls on a host folder that stands for drive C:, from opening and
 * sharing to moves, copies, attributes and searches. Tests prepare and inspect files on the host
 * side with Put, Get and Host, and act on them through Win paths and Open, so that a call's effect
 * is checked apart from its own answer. Many checks clear the last error first and compare it
 * right after the call. One table of share-mode cases serves two tests, one with both opens in
 * this process and one with a forked child making one of them, where pipes fix the order.
 */
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/tests/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD R = GENERIC_READ;
constexpr DWORD W = GENERIC_WRITE;
constexpr DWORD RW = GENERIC_READ | GENERIC_WRITE;
// The share flags state what an open lets other opens do, not what it may do itself.
constexpr DWORD SR = FILE_SHARE_READ;
constexpr DWORD SW = FILE_SHARE_WRITE;
constexpr DWORD SD = FILE_SHARE_DELETE;

// Each test works in a fresh folder under TMPDIR, mapped as drive C:.
class FilesTest : public DriveCFolderTest {
public:
    fs::path Host(const std::string& rel) const { return root_ / rel; }
    // Forward slashes in rel stay as they are, so "nofolder/f2" is passed on as "C:\nofolder/f2"
    // with both separators.
    static std::string Win(const std::string& rel) { return "C:\\" + rel; }
    // Missing parent folders are made first. The stream is a temporary that closes at the end of
    // its statement, so the text is written out before Put returns.
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories(Host(rel).parent_path());
        std::ofstream(Host(rel), std::ios::binary) << text;
    }
    // An absent file gives "<missing>" and an empty one "", so a table can tell a file that was
    // never created from one that was truncated.
    std::string Get(const std::string& rel) const {
        std::ifstream in(Host(rel), std::ios::binary);
        if (!in) return "<missing>";
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The caller owns the returned handle. Leaving attrs at 0 selects FILE_ATTRIBUTE_NORMAL.
    HANDLE Open(const std::string& rel, DWORD access, DWORD share, DWORD disp = OPEN_EXISTING, DWORD attrs = 0) {
        return CreateFileA(Win(rel).c_str(), access, share, nullptr, disp, attrs ? attrs : FILE_ATTRIBUTE_NORMAL, 0);
    }
};

TEST_F(FilesTest, DispositionsAndTheirErrors) {
    // NoFolder means that even the parent folder is absent, which must give ERROR_PATH_NOT_FOUND
    // instead of ERROR_FILE_NOT_FOUND.
    enum State { Exists, Missing, NoFolder };
    struct Case {
        // Valid dispositions run from 1 (CREATE_NEW) to 5 (TRUNCATE_EXISTING); the rows with 0 and
        // 6 lie just outside.
        DWORD disp;
        State state;
        bool opens;
        // Expected even when the open succeeds: CREATE_ALWAYS and OPEN_ALWAYS report
        // ERROR_ALREADY_EXISTS along with a valid handle if the file was there.
        DWORD error;
        const char* content;  // afterwards
    } cases[] = {
        {CREATE_NEW, Exists, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, Missing, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, NoFolder, false, ERROR_PATH_NOT_FOUND, "<missing>"},
        {CREATE_ALWAYS, Exists, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, Missing, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, NoFolder, false, ERROR_PATH_NOT_FOUND, "<missing>"},
        {OPEN_EXISTING, Exists, true, ERROR_SUCCESS, "old"},
        {OPEN_EXISTING, Missing, false, ERROR_FILE_NOT_FOUND, "<missing>"},
        {OPEN_EXISTING, NoFolder, false, ERROR_PATH_NOT_FOUND, "<missing>"},
        {OPEN_ALWAYS, Exists, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, Missing, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, Exists, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, Missing, false, ERROR_FILE_NOT_FOUND, "<missing>"},
        {0, Exists, false, ERROR_INVALID_PARAMETER, "old"},
        {6, Exists, false, ERROR_INVALID_PARAMETER, "old"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The case number in the name gives each row its own file, so no row sees what an earlier
        // one left.
        std::string rel = c.state == NoFolder ? "nofolder/f" + std::to_string(i) : "f" + std::to_string(i);
        if (c.state == Exists) Put(rel, "old");
        // A start value that no row expects. Rows with ERROR_SUCCESS thus prove that the open
        // resets the error; starting from 0 would hide a missing reset.
        SetLastError(0xDEAD);
        HANDLE h = Open(rel, RW, 0, c.disp);
        SCOPED_TRACE(testing::Message() << "case " << i << " disposition " << c.disp);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        // Checked for refused opens too: CREATE_NEW on an existing file must leave "old", and a
        // failed open must not create anything.
        EXPECT_EQ(Get(rel), c.content);
        ++i;
    }

    // Truncation needs write access.
    Put("t", "old");
    SetLastError(0);
    // The file exists and nobody holds it, so the missing write access is the only ground for
    // refusal.
    EXPECT_EQ(Open("t", R, SR, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Folders cannot be opened as files.
    fs::create_directories(Host("dir"));
    SetLastError(0);
    EXPECT_EQ(Open("dir", R, SR), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, ReadOnlyFiles) {
    // A read-only file created with the attribute can still be written through
    // the handle that made it.
    HANDLE h = Open("ro.txt", RW, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "keep", 4, &n, nullptr));
    CloseHandle(h);
    // Exact equality: no other attribute bit may be reported beside read-only.
    EXPECT_EQ(GetFileAttributesA(Win("ro.txt").c_str()), FILE_ATTRIBUTE_READONLY);

    // Write access, truncation and deletion are refused even to root.
    struct Case {
        // Each row asks for write access under another disposition. The creating handle is closed
        // by now, so a refusal cannot stem from sharing.
        DWORD access;
        DWORD disp;
    } refused[] = {{W, OPEN_EXISTING}, {RW, OPEN_ALWAYS}, {W, CREATE_ALWAYS}, {W, TRUNCATE_EXISTING}};
    // The host lets root write to files without write bits, so for root the refusal cannot be left
    // to a failing host open.
    for (const Case& c : refused) {
        SetLastError(0);
        EXPECT_EQ(Open("ro.txt", c.access, SR | SW, c.disp), INVALID_HANDLE_VALUE) << c.disp;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.disp;
    }
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(Win("ro.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // CREATE_ALWAYS and TRUNCATE_EXISTING were among the refused opens, so the read-only check has
    // to come before any truncation.
    EXPECT_EQ(Get("ro.txt"), "keep");
    h = Open("ro.txt", R, SR);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    // Clearing the attribute is enough to make the same deletion succeed.
    ASSERT_TRUE(SetFileAttributesA(Win("ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA(Win("ro.txt").c_str()));
}

// Two opens of one file, in order. The first must succeed; conflict tells whether the second fails
// with ERROR_SHARING_VIOLATION while the first is held.
struct ShareCase {
    // Sharing is checked both ways: each open's access must be covered by the other's share flags.
    // With {W, SR, R, SR | SW} the second reads, which the first shares, and the first writes,
    // which the second shares, so both succeed.
    DWORD access1, share1, access2, share2;
    bool conflict;
};
// Both share-mode tests run every row. The second open of a row must also work alone, since the
// test within the process repeats it once the first is closed.
const ShareCase kShareCases[] = {
    {R, SR, R, SR, false},
    {R, SR, W, SR | SW, true},       // the first does not share writing
    {RW, SR | SW, R, SR, true},      // the second does not share the first's writing
    {R, 0, R, SR | SW | SD, true},   // exclusive
    {W, SR, R, SR | SW, false},
    {W, SW, W, SW, false},
    {RW, SR | SW, RW, SR | SW, false},
    {R, SR | SW, RW, SR, false},     // the second may deny writing: nobody writes
    {RW, SR | SW, RW, SR, true},
    {0, 0, RW, 0, false},            // an open without data access takes no part
    {RW, 0, 0, 0, false},
    {DELETE, SR | SW, R, SR | SW, true},   // the second does not share deleting
    {DELETE, SR | SW | SD, R, SR | SW | SD, false},
};

TEST_F(FilesTest, ShareModeConflictsWithinTheProcess) {
    Put("s.txt", "content");
    int i = 0;
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(testing::Message() << "case " << i++);
        HANDLE first = Open("s.txt", c.access1, c.share1);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // Cleared so that the error belongs to the second open. That open uses OPEN_ALWAYS in rows
        // with write access and OPEN_EXISTING in the others.
        SetLastError(0);
        // A conflicting CREATE_ALWAYS must not truncate the file either.
        HANDLE second = Open("s.txt", c.access2, c.share2, (c.access2 & W) ? OPEN_ALWAYS : OPEN_EXISTING);
        EXPECT_EQ(second == INVALID_HANDLE_VALUE, c.conflict);
        if (c.conflict) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        }
        // Both handles must be gone before the open is repeated. In the row {0, 0, RW, 0} a
        // leftover second handle, which shares nothing, would clash with its own repetition.
        if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
        CloseHandle(first);
        // Once the first is closed the second open works.
        second = Open("s.txt", c.access2, c.share2);
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        CloseHandle(second);
    }
    // Truncating opens that conflict leave the contents.
    HANDLE h = Open("s.txt", R, SR);
    // h shares reading only, so both write opens clash with it. The share check has to come before
    // truncation, or "content" would be lost although the opens fail.
    EXPECT_EQ(Open("s.txt", W, SR | SW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("s.txt", W, SR | SW, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(Get("s.txt"), "content");
}

// Runs first in one process and second in another, both ways round; the
// child is forked before anything is open so that only the locks can tell.
DWORD OpenInChild(const std::string& win, DWORD access, DWORD share, int go, int result) {
    // Two bytes on go steer the child: the first starts its open, the second ends it. In between
    // it reports its error code on result, or 0 for success. It never returns to the test body.
    char byte;
    // Blocks until the parent writes. The exit codes 100 to 102 tell which pipe step failed.
    if (read(go, &byte, 1) != 1) _exit(100);
    HANDLE h = CreateFileA(win.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    DWORD err = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (write(result, &err, sizeof err) != sizeof err) _exit(101);
    if (read(go, &byte, 1) != 1) _exit(102);  // hold the file until told
    // Leaves without running the test program's exit handlers or the fixture's cleanup, which
    // belong to the parent. The end of the process also lets go of the file.
    _exit(0);
}

TEST_F(FilesTest, ShareModeConflictsAcrossProcesses) {
    Put("x.txt", "content");
    const std::string win = Win("x.txt");
    int i = 0;
    for (const ShareCase& c : kShareCases) {
        // Each row runs twice, so that a lock set by either process has to be seen by the other.
        for (int childFirst = 0; childFirst < 2; ++childFirst) {
            SCOPED_TRACE(testing::Message() << "case " << i << (childFirst ? " child first" : " parent first"));
            // go carries the parent's signals to the child, and result carries the child's error
            // code back. Each round has its own pair.
            int go[2], result[2];
            ASSERT_EQ(pipe(go), 0);
            ASSERT_EQ(pipe(result), 0);
            // access1 and share1 belong to whichever process opens first, not to a fixed one.
            DWORD childAccess = childFirst ? c.access1 : c.access2;
            DWORD childShare = childFirst ? c.share1 : c.share2;
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) OpenInChild(win, childAccess, childShare, go[0], result[1]);
            DWORD childErr = 0;
            HANDLE mine = INVALID_HANDLE_VALUE;
            if (childFirst) {
                // The read after this waits for the child's report, so the child's open is
                // finished before the parent tries its own.
                ASSERT_EQ(write(go[1], "g", 1), 1);
                ASSERT_EQ(read(result[0], &childErr, sizeof childErr), static_cast<ssize_t>(sizeof childErr));
                // The first open of a row meets no other and must succeed.
                EXPECT_EQ(childErr, 0u);
                mine = CreateFileA(win.c_str(), c.access2, c.share2, nullptr, OPEN_EXISTING, 0, 0);
                EXPECT_EQ(mine == INVALID_HANDLE_VALUE, c.conflict);
                if (c.conflict) {
                    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
                }
            } else {
                // The parent opens before it sends the starting byte, so the child's open is sure
                // to come second.
                mine = CreateFileA(win.c_str(), c.access1, c.share1, nullptr, OPEN_EXISTING, 0, 0);
                EXPECT_NE(mine, INVALID_HANDLE_VALUE);
                ASSERT_EQ(write(go[1], "g", 1), 1);
                ASSERT_EQ(read(result[0], &childErr, sizeof childErr), static_cast<ssize_t>(sizeof childErr));
                EXPECT_EQ(childErr, c.conflict ? ERROR_SHARING_VIOLATION : 0u);
            }
            // Sent only once the second open's outcome is known; an earlier exit of the child
            // would drop its hold and hide a conflict.
            ASSERT_EQ(write(go[1], "g", 1), 1);
            int status = 0;
            waitpid(pid, &status, 0);
            // A failed pipe step in the child shows up here as a nonzero exit status.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // Must happen before the next round forks, or the new child would inherit the open
            // file and later rows would meet a leftover share mode.
            if (mine != INVALID_HANDLE_VALUE) CloseHandle(mine);
            for (int fd : {go[0], go[1], result[0], result[1]}) close(fd);
        }
        ++i;
    }
}

TEST_F(FilesTest, DeleteAndMoveRespectShareDeleteAcrossProcesses) {
    Put("held.txt", "held");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Shares reading and writing but not deleting. Both deleting and renaming the file need SD
        // from those who have it open.
        HANDLE h = CreateFileA(Win("held.txt").c_str(), R, SR | SW, nullptr, OPEN_EXISTING, 0, 0);
        char b = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
        if (write(ready[1], &b, 1) != 1) _exit(1);
        if (read(go[0], &b, 1) != 1) _exit(2);
        _exit(0);
    }
    char b = 0;
    // Waits until the child has the file open; without this the deletion could run first and
    // succeed.
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    ASSERT_EQ(b, 'y');
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(Win("held.txt").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA(Win("held.txt").c_str(), Win("moved.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Lets the child exit. After waitpid returns its hold is gone, so the same deletion that was
    // refused now works.
    ASSERT_EQ(write(go[1], "g", 1), 1);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(DeleteFileA(Win("held.txt").c_str()));
    for (int fd : {go[0], go[1], ready[0], ready[1]}) close(fd);
}

// A byte locked through one open of a file or a folder is held for every
// other open until it is let go or that open closes; other bytes stay free.
TEST_F(FilesTest, HostByteLocksOfFilesAndFolders) {
    Put("dir/file.txt", "x");
    // Far past the end of the one-byte file: a lock does not need the byte to exist. kAt + 1 still
    // fits in int64_t.
    constexpr int64_t kAt = 0x7FFFFFFF00000000LL + 7;
    for (const char* rel : {"dir", "dir/file.txt"}) {
        SCOPED_TRACE(rel);
        const std::string host = Host(rel).string();
        // Two separate opens rather than a duplicated descriptor, since the lock belongs to the
        // open. The host opens folders for reading only, so locking has to work through read-only
        // descriptors.
        int a = open(host.c_str(), O_RDONLY | O_CLOEXEC), b = open(host.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        // true takes the lock and false lets it go. HostByteHeld answers 1 if another open holds
        // the byte and 0 if none does.
        ASSERT_TRUE(LockHostByte(a, kAt, true));
        EXPECT_EQ(HostByteHeld(b, kAt), 1);
        EXPECT_EQ(HostByteHeld(b, kAt + 1), 0);
        EXPECT_EQ(HostByteHeld(a, kAt), 0) << "an open does not see its own lock";
        ASSERT_TRUE(LockHostByte(a, kAt, false));
        EXPECT_EQ(HostByteHeld(b, kAt), 0);
        // Taken again so that the close alone has to release it.
        ASSERT_TRUE(LockHostByte(a, kAt, true));
        close(a);
        EXPECT_EQ(HostByteHeld(b, kAt), 0);
        close(b);
    }
}

TEST_F(FilesTest, DeleteWhileOpenInTheProcess) {
    Put("a.txt", "a");
    HANDLE h = Open("a.txt", R, SR | SW);
    SetLastError(0);
    // The name differs in case from the one opened, so the share check must recognise both as the
    // same file.
    EXPECT_FALSE(DeleteFileA(Win("A.TXT").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    h = Open("a.txt", R, SR | SW | SD);
    // With SD shared, the deletion succeeds while h is still open. That the name is gone is
    // checked after the close.
    EXPECT_TRUE(DeleteFileA(Win("A.TXT").c_str()));
    CloseHandle(h);
    EXPECT_FALSE(fs::exists(Host("a.txt")));

    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {{"C:\\a.txt", ERROR_FILE_NOT_FOUND}, {"C:\\none\\a.txt", ERROR_PATH_NOT_FOUND}};
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(DeleteFileA(c.path));
        EXPECT_EQ(GetLastError(), c.error);
    }
    fs::create_directories(Host("d"));
    SetLastError(0);
    // DeleteFileA does not remove folders, not even an empty one.
    EXPECT_FALSE(DeleteFileA(Win("d").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The steps share one handle and carry its position along, so their order matters: each expected
// offset follows from the step before it.
TEST_F(FilesTest, ReadWriteSeekTruncate) {
    HANDLE h = Open("rw.bin", RW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);

    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    char buf[16] = {};
    // Reads at offsets 4 to 6 and leaves the position at 7.
    ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "456");
    // The size is 10, so 3 back from the end is 7; the next move goes 2 back from there to 5.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 5u);

    // Before the start: refused, position unchanged.
    SetLastError(0);
    // 5 - 6 would be -1.
    EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // A move by 0 from the current position changes nothing and returns where the handle stands.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);

    // Reading at the end succeeds with 0 bytes.
    SetFilePointer(h, 0, nullptr, FILE_END);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u);

    // Beyond 4 GB with the high part (a sparse file).
    LONG high = 1;
    // The position becomes 1 * 2^32 + 16. SetEndOfFile then extends the file to it, which
    // GetFileSize reports as high part 1 and low part 16.
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 16u);
    EXPECT_EQ(sizeHigh, 1u);
    high = -2;  // back 2^32 + 6 bytes from the end, as one 64-bit distance
    // With a high part given, -6 counts as the unsigned low half. The size 2^32 + 16 less 2^32 + 6
    // leaves 10, so the high part comes back as 0.
    EXPECT_EQ(SetFilePointer(h, -6, &high, FILE_END), 10u);
    EXPECT_EQ(high, 0);
    SetLastError(0);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);  // needs the high part
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Truncate to 3.
    SetFilePointer(h, 3, nullptr, FILE_BEGIN);
    // Cuts the file at the current position, which is why the seek to 3 comes first.
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 3u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Get("rw.bin"), "012");

    // Access is enforced per handle.
    h = Open("rw.bin", R, SR);
    SetLastError(0);
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Changing the size and flushing need write access just as WriteFile does.
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_FALSE(FlushFileBuffers(h));
    CloseHandle(h);
    h = Open("rw.bin", W, SR);
    SetLastError(0);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(h));

    // Stale handles.
    SetLastError(0);
    // Nothing was opened since h was closed, so its old value cannot have been given to another
    // file.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(0));
}

TEST_F(FilesTest, FileTimes) {
    HANDLE h = Open("t.txt", RW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // 2001-02-03 04:05:06.7 UTC
    ULONGLONG v = 126253347067000000ull;
    // A FILETIME is one 64-bit count of 100 ns units split into halves. This value has 7000000
    // units beyond a whole second, so storing whole seconds only would fail the comparison.
    FILETIME when{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
    // A null pointer leaves that time alone, so only the last write time is set.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    FILETIME c{}, a{}, w{};
    ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
    EXPECT_EQ(w.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(w.dwHighDateTime, when.dwHighDateTime);
    // The exact access and creation times are not known here. A high half of 0 would mean a time
    // within about seven minutes of the start of 1601.
    EXPECT_NE(a.dwHighDateTime, 0u);
    EXPECT_NE(c.dwHighDateTime, 0u);
    CloseHandle(h);
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA(Win("t.txt").c_str(), &fd);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    // Read by name after the handle is closed, so the time must have been stored with the file.
    EXPECT_EQ(fd.ftLastWriteTime.dwLowDateTime, when.dwLowDateTime);
    FindClose(f);
}

TEST_F(FilesTest, FailedMovesLeaveBothFiles) {
    struct Case {
        const char* what;
        DWORD flags;
        DWORD error;
        // Takes the test as an argument because the lambdas capture no this and Open is a member.
        std::function<void(FilesTest*)> setup;
        std::function<void()> cleanup;
    };
    // Passes the handle from a row's setup to its cleanup. The lambdas hold it by reference, so it
    // must be declared before the table and outlive it.
    HANDLE held = INVALID_HANDLE_VALUE;
    const Case cases[] = {
        {"target exists", 0, ERROR_ALREADY_EXISTS, [](FilesTest*) {}, [] {}},
        {"target read-only", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED,
         [](FilesTest* t) { SetFileAttributesA(Win("dst.txt").c_str(), FILE_ATTRIBUTE_READONLY); },
         [] { SetFileAttributesA(Win("dst.txt").c_str(), FILE_ATTRIBUTE_NORMAL); }},
        {"target open without share delete", MOVEFILE_REPLACE_EXISTING, ERROR_SHARING_VIOLATION,
         [&held](FilesTest* t) { held = t->Open("dst.txt", R, SR | SW); }, [&held] { CloseHandle(held); }},
        {"source open without share delete", MOVEFILE_REPLACE_EXISTING, ERROR_SHARING_VIOLATION,
         [&held](FilesTest* t) { held = t->Open("src.txt", R, SR | SW); }, [&held] { CloseHandle(held); }},
    };
    for (const Case& c : cases) {
        // Both files are written afresh for each row, so that a wrong move in one cannot mislead
        // the next.
        Put("src.txt", "source");
        Put("dst.txt", "target");
        c.setup(this);
        SetLastError(0);
        EXPECT_FALSE(MoveFileExA(Win("src.txt").c_str(), Win("dst.txt").c_str(), c.flags)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // Runs after the error is read, since its own calls may change it, and before the next
        // Put, which an ordinary user could not do on a read-only target.
        c.cleanup();
        EXPECT_EQ(Get("src.txt"), "source") << c.what;
        EXPECT_EQ(Get("dst.txt"), "target") << c.what;
    }
    // A missing source or target folder.
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA(Win("absent.txt").c_str(), Win("dst.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA(Win("src.txt").c_str(), Win("nofolder\\dst.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Get("src.txt"), "source");
    EXPECT_EQ(Get("dst.txt"), "target");
}

TEST_F(FilesTest, MovesThatWork) {
    Put("src.txt", "source");
    Put("dst.txt", "target");
    HANDLE h = Open("dst.txt", R, SR | SW | SD);  // open, but sharing deletion
    // The source is named in another case than on disk and must still be found.
    ASSERT_TRUE(MoveFileExA(Win("SRC.TXT").c_str(), Win("dst.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    CloseHandle(h);
    EXPECT_EQ(Get("dst.txt"), "source");
    EXPECT_FALSE(fs::exists(Host("src.txt")));

    // MoveFileA takes no flags and so does not replace; it works because new.txt does not exist
    // yet.
    ASSERT_TRUE(MoveFileA(Win("dst.txt").c_str(), Win("new.txt").c_str()));
    EXPECT_EQ(Get("new.txt"), "source");

    // A change of case only renames.
    ASSERT_TRUE(MoveFileA(Win("new.txt").c_str(), Win("New.TXT").c_str()));
    // Lists the folder to see the exact spelling on disk and to show that the old name did not
    // stay beside the new one.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"New.TXT"});

    // Folders move too.
    Put("d1/inner.txt", "in");
    ASSERT_TRUE(MoveFileA(Win("d1").c_str(), Win("d2").c_str()));
    EXPECT_EQ(Get("d2/inner.txt"), "in");
}

TEST_F(FilesTest, CopyFile) {
    Put("src.txt", "source");
    Put("dst.txt", "target");
    SetLastError(0);
    // TRUE forbids overwriting. The error is ERROR_FILE_EXISTS, whereas a move onto an existing
    // target gives ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CopyFileA(Win("src.txt").c_str(), Win("dst.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(Get("dst.txt"), "target");

    HANDLE h = Open("dst.txt", R, SR | SW);  // someone reads the target
    SetLastError(0);
    // The open handle shares reading and writing but not deleting, and the copy must still be
    // refused with the old target intact.
    EXPECT_FALSE(CopyFileA(Win("src.txt").c_str(), Win("dst.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    EXPECT_EQ(Get("dst.txt"), "target");

    ASSERT_TRUE(CopyFileA(Win("src.txt").c_str(), Win("dst.txt").c_str(), FALSE));
    EXPECT_EQ(Get("dst.txt"), "source");
    EXPECT_EQ(Get("src.txt"), "source");

    // Read-only and the modification time go with the copy.
    SetFileAttributesA(Win("src.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(CopyFileA(Win("src.txt").c_str(), Win("copy.txt").c_str(), TRUE));
    EXPECT_EQ(GetFileAttributesA(Win("copy.txt").c_str()), FILE_ATTRIBUTE_READONLY);
    // Compared on the host at its full precision, so a rounded time would fail.
    EXPECT_EQ(fs::last_write_time(Host("copy.txt")), fs::last_write_time(Host("src.txt")));

    SetLastError(0);
    EXPECT_FALSE(CopyFileA(Win("absent.txt").c_str(), Win("x.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Nothing is left behind by the copies.
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(root_)) {
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with ".~".
        EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << e.path();
        ++count;
    }
    // src.txt, dst.txt and copy.txt; the failed copy must not have created x.txt.
    EXPECT_EQ(count, 3u);
}

TEST_F(FilesTest, Attributes) {
    Put("plain.txt", "x");
    Put(".hidden", "x");
    fs::create_directories(Host("Folder"));
    struct Case {
        const char* path;
        DWORD attrs;
        // Checked only when nonzero, that is, in the rows that expect INVALID_FILE_ATTRIBUTES. The
        // row for .hidden shows that a leading dot is reported as the hidden attribute.
        DWORD error;
    } cases[] = {
        {"C:\\plain.txt", FILE_ATTRIBUTE_NORMAL, 0},
        {"C:\\PLAIN.TXT", FILE_ATTRIBUTE_NORMAL, 0},
        {"C:\\.hidden", FILE_ATTRIBUTE_HIDDEN, 0},
        {"C:\\folder", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"C:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"C:\\absent", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"C:\\absent\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"C:\\bad|name", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(c.path), c.attrs) << c.path;
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
    }
    // Read-only is the write bits.
    ASSERT_TRUE(SetFileAttributesA("C:\\plain.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // Owner, group and others must all have lost the write bit.
    EXPECT_EQ(fs::status(Host("plain.txt")).permissions() & fs::perms::all & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    // FILE_ATTRIBUTE_ARCHIVE was passed as well but is not reported back.
    EXPECT_EQ(GetFileAttributesA("C:\\plain.txt"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributesA("C:\\plain.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_NE(fs::status(Host("plain.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(GetFileAttributesA("C:\\plain.txt"), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FilesTest, Directories) {
    ASSERT_TRUE(CreateDirectoryA("C:\\New", nullptr));
    EXPECT_TRUE(fs::is_directory(Host("New")));
    struct Case {
        // Stored as functions so that the calls run in the loop, after file.txt and full/x have
        // been created.
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {[] { return CreateDirectoryA("C:\\new", nullptr); }, ERROR_ALREADY_EXISTS},
        {[] { return CreateDirectoryA("C:\\a\\b", nullptr); }, ERROR_PATH_NOT_FOUND},
        {[] { return RemoveDirectoryA("C:\\absent"); }, ERROR_FILE_NOT_FOUND},
        {[] { return RemoveDirectoryA("C:\\file.txt"); }, ERROR_DIRECTORY},
        {[] { return RemoveDirectoryA("C:\\full"); }, ERROR_DIR_NOT_EMPTY},
    };
    Put("file.txt", "x");
    Put("full/x", "x");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetLastError(0);
        EXPECT_FALSE(cases[i].call()) << i;
        EXPECT_EQ(GetLastError(), cases[i].error) << i;
    }
    EXPECT_TRUE(RemoveDirectoryA("C:\\NEW"));
    EXPECT_FALSE(fs::exists(Host("New")));
}

TEST_F(FilesTest, FindFirstFilePatterns) {
    for (const char* name : {"Plan.PXD", "plan2.pxd", "notes.txt", "README", "a.b.c", "caf\xC3\xA9.txt"})
        Put(std::string("dir/") + name, "12345");
    fs::create_directories(Host("dir/Sub"));
    struct Case {
        const char* pattern;
        // In the order expected from the search: "." and ".." first, then by name without regard
        // to case. Plan.PXD precedes plan2.pxd because '.' sorts before '2'.
        std::vector<std::string> names;
    } cases[] = {
        {"*", {".", "..", "a.b.c", "caf\xC3\xA9.txt", "notes.txt", "Plan.PXD", "plan2.pxd", "README", "Sub"}},
        {"*.*", {".", "..", "a.b.c", "caf\xC3\xA9.txt", "notes.txt", "Plan.PXD", "plan2.pxd", "README", "Sub"}},
        {"*.pxd", {"Plan.PXD", "plan2.pxd"}},
        {"PLAN?.PXD", {"plan2.pxd"}},
        {"plan.pxd", {"Plan.PXD"}},
        {"readme.*", {"README"}},
        {"*.c", {"a.b.c"}},
        {"??????", {"README"}},
        {"CAF\xC3\xA9.*", {"caf\xC3\xA9.txt"}},
        {"*s*", {"notes.txt", "Sub"}},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(("C:\\DIR\\" + std::string(c.pattern)).c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.pattern;
        std::vector<std::string> got;
        // FindFirstFileA has already filled in the first entry, so it is stored before the next
        // one is asked for.
        do got.push_back(fd.cFileName);
        while (FindNextFileA(h, &fd));
        // Tells the normal end of the list from a failure, and is read before FindClose can change
        // it.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        EXPECT_EQ(got, c.names) << c.pattern;
    }

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA("C:\\dir\\notes.txt", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The length of "12345", the content given to each file above.
    EXPECT_EQ(fd.nFileSizeLow, 5u);
    EXPECT_EQ(fd.nFileSizeHigh, 0u);
    EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_STREQ(fd.cAlternateFileName, "");
    EXPECT_NE(fd.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_TRUE(FindClose(h));
    SetLastError(0);
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Without a wildcard the folder itself is found, not its contents.
    h = FindFirstFileA("C:\\dir\\sub", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);

    struct Fail {
        // Wildcards are valid in the last part only: "C:\di*\*" is an invalid name even though dir
        // would match "di*".
        const char* pattern;
        DWORD error;
    } fails[] = {
        {"C:\\dir\\x*", ERROR_FILE_NOT_FOUND},
        {"C:\\absent\\*", ERROR_PATH_NOT_FOUND},
        {"C:\\di*\\*", ERROR_INVALID_NAME},
        {"C:\\dir\\a|b", ERROR_INVALID_NAME},
    };
    for (const Fail& f : fails) {
        SetLastError(0);
        EXPECT_EQ(FindFirstFileA(f.pattern, &fd), INVALID_HANDLE_VALUE) << f.pattern;
        EXPECT_EQ(GetLastError(), f.error) << f.pattern;
    }
    // A drive's root has no "." and "..".
    h = FindFirstFileA("C:\\*", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, "dir");
    FindClose(h);
}

}  // namespace
