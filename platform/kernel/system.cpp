#include "platform/kernel/system.h"

#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <time.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/last_error.h"

extern char** environ;

// ---------------------------------------------------------------------------
// Ticks

namespace {

std::atomic<ULONGLONG (*)()> g_tickSource{nullptr};

ULONGLONG MonotonicMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

}  // namespace

ULONGLONG GetTickCount64() {
    ULONGLONG (*source)() = g_tickSource.load();
    return source ? source() : MonotonicMilliseconds();
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void SetTickCountSource(ULONGLONG (*source)()) { g_tickSource.store(source); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

BOOL SetMessageQueue(int size) { return size >= 1 && size <= 120; }
namespace {

// The process id, asked of the system once: the window manager asks for it
// on every window look-up. A forked child asks again.
std::atomic<DWORD> g_processId{0};
void ForgetProcessId() { g_processId.store(0, std::memory_order_relaxed); }

}  // namespace

DWORD GetCurrentProcessId() {
    DWORD id = g_processId.load(std::memory_order_relaxed);
    if (id) return id;
    static const int forkHook = pthread_atfork(nullptr, nullptr, &ForgetProcessId);
    (void)forkHook;
    id = static_cast<DWORD>(getpid());
    g_processId.store(id, std::memory_order_relaxed);
    return id;
}

void Sleep(DWORD milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// ---------------------------------------------------------------------------
// Wall-clock time and file times

namespace {

constexpr ULONGLONG kTicksPerSecond = 10000000ull;
constexpr ULONGLONG kTicksPerDay = kTicksPerSecond * 86400ull;
// Days from 1601-01-01 to 1970-01-01.
constexpr LONGLONG kDays1601To1970 = 134774;
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}
static_assert(DaysFromCivil(1601, 1, 1) == -kDays1601To1970);

void CivilFromDays(LONGLONG z, LONGLONG* year, unsigned* month, unsigned* day) {
    z += 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<LONGLONG>(yoe) + era * 400 + (*month <= 2);
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
    static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

ULONGLONG ToTicks(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
FILETIME FromTicks(ULONGLONG t) {
    return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

// Now, as 100 ns ticks since 1601.
ULONGLONG NowTicks() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    LONGLONG secs = static_cast<LONGLONG>(ts.tv_sec) + kDays1601To1970 * 86400;
    return static_cast<ULONGLONG>(secs) * kTicksPerSecond + static_cast<ULONGLONG>(ts.tv_nsec) / 100u;
}

// The local zone's current offset from UTC, in seconds (east positive).
LONGLONG LocalOffsetSeconds() {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

void TicksToSystemTime(ULONGLONG t, SYSTEMTIME* st) {
    LONGLONG days = static_cast<LONGLONG>(t / kTicksPerDay);
    ULONGLONG rest = t % kTicksPerDay;
    LONGLONG year;
    unsigned month, day;
    CivilFromDays(days - kDays1601To1970, &year, &month, &day);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(day);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1 January 1601 was a Monday
    st->wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
    st->wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60) % 60);
    st->wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
    st->wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
}

bool ShiftTicks(ULONGLONG t, LONGLONG seconds, ULONGLONG* out) {
    LONGLONG delta = seconds * static_cast<LONGLONG>(kTicksPerSecond);
    if (delta < 0 && t < static_cast<ULONGLONG>(-delta)) return false;
    ULONGLONG r = t + static_cast<ULONGLONG>(delta);
    if (delta > 0 && (r < t || r > kMaxFileTime)) return false;
    *out = r;
    return true;
}

}  // namespace

void GetSystemTime(SYSTEMTIME* st) {
    if (st) TicksToSystemTime(NowTicks(), st);
}

void GetLocalTime(SYSTEMTIME* st) {
    if (!st) return;
    ULONGLONG t = NowTicks();
    ULONGLONG local = t;
    ShiftTicks(t, LocalOffsetSeconds(), &local);
    TicksToSystemTime(local, st);
}

void GetSystemTimeAsFileTime(FILETIME* ft) {
    if (ft) *ft = FromTicks(NowTicks());
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 ||
        st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
    ULONGLONG t = static_cast<ULONGLONG>(days) * kTicksPerDay +
                  (static_cast<ULONGLONG>(st->wHour) * 3600 + st->wMinute * 60u + st->wSecond) * kTicksPerSecond +
                  static_cast<ULONGLONG>(st->wMilliseconds) * 10000u;
    *ft = FromTicks(t);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    if (!ft || !st || ToTicks(*ft) > kMaxFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TicksToSystemTime(ToTicks(*ft), st);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, FILETIME* local) {
    ULONGLONG r;
    if (!ft || !local || !ShiftTicks(ToTicks(*ft), LocalOffsetSeconds(), &r)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *local = FromTicks(r);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* ft) {
    ULONGLONG r;
    if (!ft || !local || !ShiftTicks(ToTicks(*local), -LocalOffsetSeconds(), &r)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *ft = FromTicks(r);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    ULONGLONG x = ToTicks(*a), y = ToTicks(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Error mode and version

namespace {
std::atomic<UINT> g_errorMode{0};
constexpr DWORD kMajor = 4, kMinor = 0;
std::atomic<DWORD> g_platform{VER_PLATFORM_WIN32_NT};
DWORD Build() { return g_platform == VER_PLATFORM_WIN32_NT ? 1381 : 950; }
}  // namespace

UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }

void SetReportedPlatform(DWORD platformId) {
    g_platform = platformId == VER_PLATFORM_WIN32_WINDOWS ? VER_PLATFORM_WIN32_WINDOWS : VER_PLATFORM_WIN32_NT;
}

// Windows 95 sets bit 31 and leaves the build out of the word.
DWORD GetVersion() {
    if (g_platform == VER_PLATFORM_WIN32_WINDOWS) return 0xC0000000u | kMajor | (kMinor << 8);
    return kMajor | (kMinor << 8) | (Build() << 16);
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = kMajor;
    info->dwMinorVersion = kMinor;
    info->dwBuildNumber = Build();
    info->dwPlatformId = g_platform;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

// ---------------------------------------------------------------------------
// User and computer names

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    char pwbuf[4096];
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, pwbuf, sizeof pwbuf, &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    if (name.empty()) {
        const char* env = getenv("USER");
        name = env && *env ? env : "user";
    }
    if (name.size() > UNLEN) name.resize(UNLEN);
    DWORD need = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < need) {
        *size = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), need);
    *size = need;
    return TRUE;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::strcpy(host, "localhost");
    // The period's computer names: the host's first label, upper case, at most 15 characters.
    std::string name;
    for (const char* p = host; *p && *p != '.' && name.size() < MAX_COMPUTERNAME_LENGTH; ++p)
        name += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    DWORD need = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < need) {
        *size = need;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), need);
    *size = need - 1;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Environment

namespace {

std::mutex g_envMutex;

bool SameNameNoCase(const char* entry, const char* name, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        unsigned char a = static_cast<unsigned char>(entry[i]), b = static_cast<unsigned char>(name[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
        if (a != b) return false;
    }
    return entry[len] == '=';
}

// The name as the environment spells it (exact match first, then without case); empty when absent.
std::string FindName(const char* name) {
    if (getenv(name)) return name;
    size_t len = std::strlen(name);
    for (char** e = environ; e && *e; ++e)
        if (SameNameNoCase(*e, name, len)) return std::string(*e, len);
    return std::string();
}

bool ValidName(LPCSTR name) { return name && *name && !std::strchr(name, '='); }

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!ValidName(name)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_envMutex);
    std::string actual = FindName(name);
    const char* value = actual.empty() ? nullptr : getenv(actual.c_str());
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t len = std::strlen(value);
    if (len >= 0xFFFFFFFFu) len = 0xFFFFFFFEu;
    if (!buffer || size <= len) return static_cast<DWORD>(len + 1);
    std::memcpy(buffer, value, len);
    buffer[len] = '\0';
    return static_cast<DWORD>(len);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_envMutex);
    std::string actual = FindName(name);
    if (actual.empty()) actual = name;
    if (!value) {
        unsetenv(actual.c_str());
        return TRUE;
    }
    if (setenv(actual.c_str(), value, 1) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL IsDebuggerPresent() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return FALSE;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "TracerPid:", 10) == 0) tracer = std::strtol(line + 10, nullptr, 10);
    std::fclose(f);
    return tracer != 0 ? TRUE : FALSE;
}

void DebugBreak() { raise(SIGTRAP); }
