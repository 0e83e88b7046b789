/*
 * Checks that a named mutex has one holder at a time, first between two handles in one process and
 * then between a parent and a forked child. The holder is the handle, so a second handle to the
 * same name has to wait even on the thread that already owns the mutex. In the forked test a pipe
 * tells the parent when the child holds the mutex.
 */
#include "platform/ipc/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"

namespace {

TEST(NamedMutex, OneHolderAtATimeWhoMayTakeItAgain) {
    HANDLE a = CreateMutexA(nullptr, TRUE, "PlexaTestMutex");
    ASSERT_NE(a, 0u);
    HANDLE b = CreateMutexA(nullptr, FALSE, "PlexaTestMutex");
    ASSERT_NE(b, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(b, 30), WAIT_TIMEOUT);
    // Refused because b never got the mutex, although the thread calling owns it through a.
    EXPECT_FALSE(ReleaseMutex(b));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    // The holder takes it again and must release it as often.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    // The hold count is 2, one from creating with TRUE and one from the wait. This release leaves
    // 1, so b still times out, and the next leaves 0.
    EXPECT_TRUE(ReleaseMutex(a));
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(a));
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    // Closing the holder's handle lets the mutex go.
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(a));
    // A closed handle fails at once and is not reported as a timeout.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_FAILED);
}

TEST(NamedMutex, NamesThatCouldLeaveTheFolderAreRefused) {
    for (const char* bad : {"", "../x", "a/b", ".hidden", "a b"}) {
        EXPECT_EQ(CreateMutexA(nullptr, FALSE, bad), 0u) << bad;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << bad;
    }
    HANDLE own = CreateMutexA(nullptr, TRUE, nullptr);  // unnamed: this process's alone
    ASSERT_NE(own, 0u);
    EXPECT_TRUE(ReleaseMutex(own));
    EXPECT_TRUE(CloseHandle(own));
}

TEST(NamedMutex, CopiesTakeTurns) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        HANDLE m = CreateMutexA(nullptr, TRUE, "PlexaTestTurns");
        char c = m && WaitForSingleObject(m, 0) == WAIT_OBJECT_0 ? 1 : 0;
        [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
        // The child keeps the mutex for 300 ms after reporting. The parent's 20 ms wait should end
        // within that time, and its 3000 ms wait outlasts it.
        usleep(300 * 1000);
        _exit(0);  // a copy that ends lets go of what it held
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);
    HANDLE m = CreateMutexA(nullptr, FALSE, "PlexaTestTurns");
    ASSERT_NE(m, 0u);
    EXPECT_EQ(WaitForSingleObject(m, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(m, 3000), WAIT_OBJECT_0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
