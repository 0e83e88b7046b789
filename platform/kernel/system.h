// Time, version, error mode, user and computer names and the environment.
#pragma once

#include "platform/types.h"

// Milliseconds since an arbitrary start, from the monotonic clock. The 32-bit
// form wraps after 49.7 days as it always did.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Replaces the clock behind both tick counts (a controllable clock for the
// headless backend and tests); null restores the monotonic clock.
void SetTickCountSource(ULONGLONG (*source)());

void Sleep(DWORD milliseconds);

// The ids of the calling thread and process (the system's own).
DWORD GetCurrentThreadId();
// The size of the thread's queue of posted messages: the queue grows as it
// needs, so every size from 1 to 120 messages is held; other sizes fail.
BOOL SetMessageQueue(int size);
DWORD GetCurrentProcessId();

// Wall-clock time. A FILETIME counts 100 ns intervals since 1 January 1601 UTC;
// the local forms use the time zone's current offset, as the period's system did.
void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTimeAsFileTime(FILETIME* ft);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);  // ERROR_INVALID_PARAMETER for an impossible date
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
BOOL FileTimeToLocalFileTime(const FILETIME* ft, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* ft);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);  // -1, 0 or 1

// Error mode: which system error boxes the process has turned off.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);  // returns the previous mode

// Version: this platform answers as Windows NT 4.0, build 1381.
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;  // set by the caller to sizeof(OSVERSIONINFOA)
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

DWORD GetVersion();  // major in the low byte, minor in the next, build in the high word (bit 31 clear: NT)
BOOL GetVersionExA(OSVERSIONINFOA* info);
// The layer reports Windows NT 4.0; tests of the branches for Windows 95 set
// VER_PLATFORM_WIN32_WINDOWS (and VER_PLATFORM_WIN32_NT back).
void SetReportedPlatform(DWORD platformId);

// Names. GetUserNameA's size counts the NUL both ways; GetComputerNameA's
// answer excludes it. A buffer too small fails (ERROR_INSUFFICIENT_BUFFER,
// ERROR_BUFFER_OVERFLOW) and *size gets the size needed, NUL included.
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD UNLEN = 256;
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// Environment. Names compare without case. Get returns the length without the
// NUL, or the size needed with the NUL when the buffer is too small, or 0 with
// ERROR_ENVVAR_NOT_FOUND. Set with a null value deletes the variable.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

// Debugging: whether a debugger (a tracer) is attached to the process, and a
// breakpoint trap that stops in it.
BOOL IsDebuggerPresent();
void DebugBreak();
