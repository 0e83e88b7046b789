// The channel between running copies: the message reader, the private
// folder, and a served exchange with a second process (forked), with the
// peer's user id and the record lengths checked at the seams.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ipc/instance_channel.h"
#include "tests/support/test_env.h"

namespace {

std::vector<BYTE> Wire(DWORD id, DWORD wParam, const std::string& text, int lengthDelta = 0) {
    std::vector<BYTE> out(10 + text.size());
    for (int i = 0; i < 4; ++i) out[i] = BYTE(id >> (8 * i)), out[4 + i] = BYTE(wParam >> (8 * i));
    const int length = static_cast<int>(text.size()) + lengthDelta;
    out[8] = BYTE(length), out[9] = BYTE(length >> 8);
    std::memcpy(out.data() + 10, text.data(), text.size());
    return out;
}

TEST(IpcMessage, ReadsOnlyWholeRecordsOfTheProtocol) {
    const std::string path = "/home/ann/site.pxd";
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool reads;
    } cases[] = {
        {"a hand-off", Wire(2223, 0, path), true},
        {"each protocol id", Wire(2218, 5, path), true},
        {"an answer without text", Wire(2204, 1, ""), true},
        {"a 255-byte name", Wire(2223, 0, "/" + std::string(255, 'a')), true},
        {"the longest path", Wire(2223, 0, std::string(kIpcMaxText, 'a')), true},
        {"a byte more", Wire(2223, 0, std::string(kIpcMaxText + 1, 'a')), false},
        {"a length beyond the bytes", Wire(2223, 0, path, 1), false},
        {"a length short of the bytes", Wire(2223, 0, path, -1), false},
        {"an id outside the protocol", Wire(2203, 0, path), false},
        {"a command id", Wire(1010, 0, ""), false},
        {"a NUL in the text", Wire(2223, 0, std::string("/a\0b", 4)), false},
        {"a short header", std::vector<BYTE>(9, 0), false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        IpcMessage m;
        EXPECT_EQ(ReadIpcMessage(c.bytes.data(), c.bytes.size(), &m) == 0, c.reads) << c.what;
    }
    IpcMessage m;
    auto bytes = Wire(2218, 0x12345678, path);
    ASSERT_EQ(ReadIpcMessage(bytes.data(), bytes.size(), &m), 0);
    EXPECT_EQ(m.wParam, 0x12345678u);
    EXPECT_STREQ(m.text, path.c_str());
    BYTE out[kIpcMaxMessage];
    EXPECT_EQ(WriteIpcMessage(2223, 0, std::string(kIpcMaxText, 'a').c_str(), out), kIpcMaxMessage);
    EXPECT_EQ(WriteIpcMessage(2223, 0, std::string(kIpcMaxText + 1, 'a').c_str(), out), 0u);
    EXPECT_EQ(WriteIpcMessage(1010, 0, "", out), 0u);
}

class IpcChannel : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = TestRootDir() + "/run-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(runtime_);
        if (const char* was = std::getenv("XDG_RUNTIME_DIR")) saved_ = was;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        IpcCloseServer();
        SetPeerUidSource(nullptr);
        if (saved_.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    }
    std::string folder() const { return runtime_ + "/plexa-" + std::to_string(getuid()) + "-" + IpcDisplayTag(); }
    std::string runtime_, saved_;
};

TEST_F(IpcChannel, FolderIsMadePrivateAndRefusedOtherwise) {
    std::string got;
    ASSERT_EQ(GetIpcFolder(&got), 0);
    EXPECT_EQ(got, folder());
    struct stat st {};
    ASSERT_EQ(stat(got.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(IsPrivateIpcFolder(got.c_str(), getuid() + 1));  // another user's folder

    chmod(got.c_str(), 0755);
    EXPECT_EQ(GetIpcFolder(&got), kErrIpcChannel);
    std::filesystem::remove(folder());

    // A link in its place, even to a private folder of ours.
    const std::string target = runtime_ + "/elsewhere";
    mkdir(target.c_str(), 0700);
    ASSERT_EQ(symlink(target.c_str(), folder().c_str()), 0);
    EXPECT_EQ(GetIpcFolder(&got), kErrIpcChannel);
    EXPECT_EQ(IpcOpenServer(1), kErrIpcChannel);

    if (getuid() == 0) {  // another user's folder, where we can make one
        std::filesystem::remove(folder());
        mkdir(folder().c_str(), 0700);
        ASSERT_EQ(chown(folder().c_str(), 65534, 65534), 0);
        EXPECT_EQ(GetIpcFolder(&got), kErrIpcChannel);
    }
}

// The folder's name carries the user and the display; the screen number
// of one display makes no other folder.
TEST_F(IpcChannel, EachDisplayHasAFolderOfItsOwn) {
    const char* wasDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = wasDisplay ? wasDisplay : "";
    const struct Case {
        const char* display;
        const char* tag;
    } cases[] = {{":0", "_0"}, {":0.1", "_0"}, {"host:10.0", "host_10"}, {"", "none"}, {"a/../b:1", "a_.._b_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        setenv("DISPLAY", c.display, 1);
        EXPECT_EQ(IpcDisplayTag(), c.tag);
        std::string got;
        ASSERT_EQ(GetIpcFolder(&got), 0);
        EXPECT_EQ(got, runtime_ + "/plexa-" + std::to_string(getuid()) + "-" + c.tag);
    }
    // Without XDG_RUNTIME_DIR, in the temporary folder, with the user and display all the same.
    unsetenv("XDG_RUNTIME_DIR");
    const char* wasTmp = std::getenv("TMPDIR");
    const std::string savedTmp = wasTmp ? wasTmp : "";
    setenv("TMPDIR", runtime_.c_str(), 1);
    setenv("DISPLAY", ":7", 1);
    std::string got;
    ASSERT_EQ(GetIpcFolder(&got), 0);
    EXPECT_EQ(got, runtime_ + "/plexa-" + std::to_string(getuid()) + "-_7");
    if (savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", savedTmp.c_str(), 1);
    if (savedDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", savedDisplay.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
}

// A second process that serves n messages on socket id, answering each
// with its wParam + 1 and exiting with the count it served.
pid_t ServeInChild(DWORD id, int n, PeerUidSource peer = nullptr) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        SetPeerUidSource(peer);
        char ok = IpcOpenServer(id) == 0 ? 1 : 0;
        [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
        int served = 0;
        for (int i = 0; i < n; ++i)
            if (IpcServeOnce([](const IpcMessage& m, void*) -> DWORD { return m.wParam + 1; }, nullptr, 5000) == 0)
                ++served;
        IpcCloseServer();
        _exit(served);
    }
    close(ready[1]);
    char ok = 0;
    [[maybe_unused]] ssize_t r = read(ready[0], &ok, 1);
    close(ready[0]);
    return ok ? pid : -1;
}

int ExitOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(IpcChannel, AnotherCopyAnswersAndDeadSocketsGo) {
    // A dead copy's socket: bound, never listening.
    std::string f;
    ASSERT_EQ(GetIpcFolder(&f), 0);
    const std::string dead = f + "/999999.sock";
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, dead.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    pid_t child = ServeInChild(42, 1);
    ASSERT_GT(child, 0);
    ASSERT_EQ(IpcOpenServer(7), 0);  // our own socket is never sent to
    struct Seen {
        DWORD copy = 0, answer = 0;
    } seen;
    int n = IpcSendToCopies(kIpcFileHandOff, 4, "/tmp/plan.pxd",
                            [](DWORD copy, DWORD answer, void* c) {
                                *static_cast<Seen*>(c) = {copy, answer};
                                return true;
                            },
                            &seen);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(seen.copy, 42u);
    EXPECT_EQ(seen.answer, 5u);
    EXPECT_EQ(ExitOf(child), 1);
    EXPECT_FALSE(std::filesystem::exists(dead));
}

TEST_F(IpcChannel, ACopyThatDoesNotAnswerIsNotWaitedForLong) {
    // Copies that take the connection and never answer (busy, or hung): the
    // sender goes on after its 2 s for all of them together.
    std::string f;
    ASSERT_EQ(GetIpcFolder(&f), 0);
    std::vector<int> silent;
    for (const char* name : {"/999997.sock", "/999998.sock", "/999999.sock"}) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, (f + name).c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(listen(fd, 1), 0);
        silent.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(IpcSendToCopies(kIpcFileQuery, 0, "/tmp/plan.pxd", nullptr, nullptr), 0);
    // A bound on the wait, well above its 2 s (not a measure of speed).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (int fd : silent) close(fd);
}

TEST_F(IpcChannel, APeerOfAnotherUserIsNotServed) {
    // The serving copy sees every peer as another user.
    pid_t child = ServeInChild(43, 1, [](int, uid_t* uid) {
        *uid = getuid() + 1;
        return true;
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(IpcSendToCopies(kIpcFileQuery, 0, "/tmp/plan.pxd", nullptr, nullptr), 0);
    EXPECT_EQ(ExitOf(child), 0);

    // And a copy that finds the server run by another user sends nothing.
    child = ServeInChild(44, 2);
    ASSERT_GT(child, 0);
    SetPeerUidSource([](int, uid_t* uid) {
        *uid = getuid() + 1;
        return true;
    });
    EXPECT_EQ(IpcSendToCopies(kIpcFileQuery, 0, "/tmp/plan.pxd", nullptr, nullptr), 0);
    SetPeerUidSource(nullptr);
    // The child closed that connection unserved; a message it can serve now.
    EXPECT_EQ(IpcSendToCopies(kIpcFileQuery, 0, "/tmp/plan.pxd", nullptr, nullptr), 1);
    EXPECT_EQ(ExitOf(child), 1);
}

TEST_F(IpcChannel, OverlongRecordsAreClosedUnanswered) {
    pid_t child = ServeInChild(45, 1);
    ASSERT_GT(child, 0);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, (folder() + "/45.sock").c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    auto bytes = Wire(2223, 0, std::string(kIpcMaxText, 'a'));
    bytes.push_back('b');  // a byte past the longest message, the length field still the longest
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    shutdown(fd, SHUT_WR);
    char reply[4];
    EXPECT_EQ(read(fd, reply, sizeof reply), 0);
    close(fd);
    EXPECT_EQ(ExitOf(child), 0);
}

}  // namespace
