/*
 * Checks time, process, version, name and environment calls, partly against fixed tables and
 * partly against the running system. Two helpers turn a FILETIME into one 64-bit tick count and
 * back, so that the time tests can work on plain numbers. Several tests change state that the
 * whole process shares, such as the tick source, TZ and the error mode, and put it back at their
 * end. Where an error code is checked, the last error is set to 0 first, so that a code left from
 * earlier cannot pass.
 */
#include "platform/kernel/system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/last_error.h"

namespace {

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
ULONGLONG FileTicks(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME MakeFileTime(ULONGLONG t) { return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)}; }

TEST(Ticks, AdvanceAcrossSleepAndFollowAReplacedClock) {
    ULONGLONG a = GetTickCount64();
    Sleep(30);
    ULONGLONG b = GetTickCount64();
    EXPECT_GE(b - a, 30u);

    // Static, so that the lambda can read it without a capture. The value set next is 2^32 + 5,
    // whose low 32 bits are 5.
    static ULONGLONG fake = 0;
    fake = 0x100000005ull;
    SetTickCountSource([] { return fake; });
    EXPECT_EQ(GetTickCount64(), 0x100000005ull);
    EXPECT_EQ(GetTickCount(), 5u);  // the 32-bit count wraps
    fake += 1000;
    EXPECT_EQ(GetTickCount(), 1005u);
    SetTickCountSource(nullptr);
    EXPECT_GE(GetTickCount64(), b);
}

TEST(FileTime, SystemTimeConversionsBothWays) {
    struct Case {
        SYSTEMTIME st;  // year, month, weekday, day, hour, minute, second, ms
        ULONGLONG ticks;
    };
    // Ticks are 100 ns units since 1601-01-01, so 999 ms adds 9990000. Weekday 0 is Sunday.
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{1999, 12, 5, 31, 23, 59, 59, 999}, 125911583999990000ull},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},  // a leap day of a century year
        {{2038, 1, 2, 19, 3, 14, 8, 0}, 137919572480000000ull},      // past the 32-bit Unix range
    };
    for (const Case& c : cases) {
        FILETIME ft{};
        SYSTEMTIME in = c.st;
        // No row expects 6, so the weekday in back must have been worked out from the date.
        in.wDayOfWeek = 6;  // ignored on the way in
        ASSERT_TRUE(SystemTimeToFileTime(&in, &ft)) << c.st.wYear;
        EXPECT_EQ(FileTicks(ft), c.ticks) << c.st.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(std::memcmp(&back, &c.st, sizeof back), 0) << c.st.wYear << " weekday " << back.wDayOfWeek;
    }
}

TEST(FileTime, ImpossibleDatesAreRefused) {
    // Each row breaks one limit. The first is the day before the count starts in 1601; 2001 and
    // 1900 have no February 29, as 1900 divides by 100 but not by 400. The rest step just outside
    // a month, day or time range.
    const SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
        {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 0, 0, 1, 0, 0, 0, 0},  {2000, 4, 0, 31, 0, 0, 0, 0},
        {2000, 1, 0, 0, 0, 0, 0, 0},   {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 60, 0, 0},
        {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft{1, 1};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    FILETIME tooBig = MakeFileTime(0x8000000000000000ull);
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&tooBig, &st));
}

TEST(FileTime, LocalConversionsUseTheZoneOffset) {
    const char* old = getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer from getenv; later old only tells
    // whether TZ was set.
    std::string saved = old ? old : "";
    // EST5 names no summer time, so the offset is five hours west all year.
    setenv("TZ", "EST5", 1);
    tzset();
    const ULONGLONG epoch = 116444736000000000ull;
    const ULONGLONG fiveHours = 5ull * 3600 * 10000000;
    FILETIME utc = MakeFileTime(epoch), local{}, back{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(FileTicks(local), epoch - fiveHours);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(FileTicks(back), epoch);
    // Before 1601 in local time is out of range.
    FILETIME zero = MakeFileTime(0);
    EXPECT_FALSE(FileTimeToLocalFileTime(&zero, &local));

    SYSTEMTIME sys{}, loc{};
    GetSystemTime(&sys);
    GetLocalTime(&loc);
    FILETIME fs{}, fl{};
    ASSERT_TRUE(SystemTimeToFileTime(&sys, &fs));
    ASSERT_TRUE(SystemTimeToFileTime(&loc, &fl));
    LONGLONG diff = static_cast<LONGLONG>(FileTicks(fs) - FileTicks(fl));
    // The two clocks are read one after the other, so the difference may be off by up to five
    // seconds, in ticks.
    EXPECT_NEAR(static_cast<double>(diff), static_cast<double>(fiveHours), 5.0 * 10000000);
    EXPECT_GE(sys.wYear, 2020);

    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(FileTime, Compare) {
    struct Case {
        ULONGLONG a, b;
        LONG expected;
    };
    // The fourth row has the smaller low half but the larger high half, so the high half must
    // decide first. The last row would fail under a signed comparison.
    const Case cases[] = {
        {5, 5, 0}, {4, 5, -1}, {6, 5, 1}, {0x100000000ull, 0xFFFFFFFFull, 1}, {0xFFFFFFFFull, 0x100000000ull, -1},
        {0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, -1},
    };
    for (const Case& c : cases) {
        FILETIME a = MakeFileTime(c.a), b = MakeFileTime(c.b);
        EXPECT_EQ(CompareFileTime(&a, &b), c.expected) << c.a << " vs " << c.b;
    }
}

// The process id is the system's, also in a child forked after it was asked.
TEST(System, ProcessIdIsTheProcessOwnAlsoAfterAFork) {
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the remaining tests or exit handlers; the exit status
    // carries its verdict to the parent.
    if (child == 0) _exit(GetCurrentProcessId() == static_cast<DWORD>(getpid()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(System, ErrorModeReturnsThePrevious) {
    // Each call hands back the mode it replaces, so the third both checks the second and restores
    // the first value.
    UINT first = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(SetErrorMode(0), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(SetErrorMode(first), 0u);
}

TEST(System, VersionIsNt4) {
    DWORD v = GetVersion();
    // The major version is in the lowest byte, the minor in the next and the build in the high
    // word: 0x05650004. A clear top bit marks the NT family.
    EXPECT_EQ(LOBYTE(v), 4);
    EXPECT_EQ(HIBYTE(LOWORD(v)), 0);
    EXPECT_EQ(HIWORD(v), 1381);
    EXPECT_EQ(v & 0x80000000u, 0u);

    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 1381u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

    // The caller states the structure's size in this field; 100 does not match OSVERSIONINFOA and
    // is refused.
    info.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&info));
}

TEST(System, UserAndComputerNamesReportSizes) {
    DWORD size = 0;
    SetLastError(0);
    EXPECT_FALSE(GetUserNameA(nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(size, 1u);
    DWORD need = size;
    std::string buf(need, 'x');
    size = need - 1;
    EXPECT_FALSE(GetUserNameA(buf.data(), &size));
    EXPECT_EQ(size, need);
    size = need;
    ASSERT_TRUE(GetUserNameA(buf.data(), &size));
    EXPECT_EQ(size, need);  // NUL included
    EXPECT_EQ(std::strlen(buf.c_str()), need - 1);

    char name[MAX_COMPUTERNAME_LENGTH + 1];
    // On failure the size counts the NUL, as for the user name, but the error code differs, and on
    // success the NUL is left out.
    size = 1;
    SetLastError(0);
    EXPECT_FALSE(GetComputerNameA(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    need = size;
    EXPECT_GE(need, 2u);
    EXPECT_LE(need, MAX_COMPUTERNAME_LENGTH + 1);
    size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(size, need - 1);  // NUL excluded
    EXPECT_EQ(std::strlen(name), size);
    for (const char* p = name; *p; ++p) {
        EXPECT_FALSE(*p >= 'a' && *p <= 'z');
        EXPECT_NE(*p, '.');
    }
}

TEST(System, EnvironmentReturnConventions) {
    ASSERT_TRUE(SetEnvironmentVariableA("Plexa_Test_Var", "hello"));
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    struct Case {
        const char* name;
        DWORD size;
        DWORD expected;
        const char* text;  // null: buffer untouched
    };
    // "hello" needs 6 bytes: a fit returns 5, the length without the NUL, and a short buffer
    // returns 6. For this value a result above the size passed therefore means that nothing was
    // stored.
    const Case cases[] = {
        {"Plexa_Test_Var", 16, 5, "hello"},
        {"PLEXA_TEST_VAR", 6, 5, "hello"},  // without case; exactly big enough
        {"plexa_test_var", 5, 6, nullptr},  // too small: the size with the NUL
        {"plexa_test_var", 0, 6, nullptr},
    };
    for (const Case& c : cases) {
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(GetEnvironmentVariableA(c.name, buf, c.size), c.expected) << c.name << " " << c.size;
        if (c.text) {
            EXPECT_STREQ(buf, c.text);
        } else {
            EXPECT_EQ(buf[0], '#');
        }
    }
    // Setting under another case updates the same variable.
    ASSERT_TRUE(SetEnvironmentVariableA("PLEXA_TEST_VAR", "bye"));
    // getenv looks at case, so this shows that the first spelling stays and no second variable
    // appears.
    EXPECT_STREQ(getenv("Plexa_Test_Var"), "bye");
    EXPECT_EQ(getenv("PLEXA_TEST_VAR"), nullptr);
    // A null value deletes.
    ASSERT_TRUE(SetEnvironmentVariableA("plexa_test_var", nullptr));
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableA("Plexa_Test_Var", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    // Names with '=' or empty are refused.
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
    EXPECT_FALSE(SetEnvironmentVariableA("", "x"));
    EXPECT_EQ(GetEnvironmentVariableA("", buf, sizeof buf), 0u);
}

}  // namespace
