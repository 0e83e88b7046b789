// Mutexes, named ones shared between the processes of this user: a named
// mutex is a lock on a file of that name in the per-user folder of the
// channel between copies (private to the user, never a link), so copies of
// the program starting together can take turns. The lock goes with the
// process, so a copy that dies releases what it held. An unnamed mutex is
// this process's alone. A mutex is held by one handle at a time; its holder
// may take it again and releases it as often.
#pragma once

#include "platform/types.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD ERROR_NOT_OWNER = 288;

// A name holds letters, digits, ".", "_" and "-" only (else
// ERROR_INVALID_NAME). With initialOwner the handle takes the mutex when it
// is free. ERROR_ALREADY_EXISTS when the name's file was there before.
// Closed with CloseHandle, which releases it.
HANDLE CreateMutexA(LPVOID attributes, BOOL initialOwner, LPCSTR name);
// For a mutex handle: WAIT_OBJECT_0 once it holds the mutex, WAIT_TIMEOUT
// when milliseconds passed first, WAIT_FAILED for another handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// FALSE with ERROR_NOT_OWNER when the handle does not hold it.
BOOL ReleaseMutex(HANDLE mutex);
