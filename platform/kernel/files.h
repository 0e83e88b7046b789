// Files with Windows semantics over POSIX: dispositions, access and share
// modes, attributes, moves, copies, directories and searches, with the Windows
// error numbers in GetLastError. Paths are Windows paths (see paths.h).
//
// Share modes hold within the process (open files are tracked per inode) and
// across processes: each open holds shared open-file-description locks on
// bytes near the top of the offset range, one byte per access it has and one
// per sharing it denies, and a new open tests the opposite bytes. Those locks
// are advisory and never touch the file's data.
#pragma once

#include "platform/kernel/handles.h"
#include "platform/types.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;  // overlapped I/O is not offered: the pointer must be null
using LPOVERLAPPED = OVERLAPPED*;

// Access
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD DELETE = 0x00010000;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;

// Sharing
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

// Dispositions
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes and flags
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;         // refused
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;      // a hint, accepted
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;    // a hint, accepted
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;    // refused
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// Seek origins
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// MoveFileEx
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004;  // refused with ERROR_NOT_SUPPORTED
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

// CREATE_NEW fails with ERROR_FILE_EXISTS (80) when the file exists;
// OPEN_EXISTING and TRUNCATE_EXISTING with ERROR_FILE_NOT_FOUND (2), or
// ERROR_PATH_NOT_FOUND (3) when its folder is missing. CREATE_ALWAYS and
// OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS (183) as
// the last error, 0 otherwise. Write access to, or truncation of, a read-only
// file and any open of a folder give ERROR_ACCESS_DENIED (5); a conflicting
// share mode gives ERROR_SHARING_VIOLATION (32) and leaves the file as it was.
// FILE_ATTRIBUTE_READONLY on a file that is created makes it read-only (the
// new handle may still write). Returns INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
// With distanceHigh null the distance is a signed 32-bit value and the new
// position must fit in 32 bits. A position before the start gives
// ERROR_NEGATIVE_SEEK. The last error is 0 on success, so that a low part of
// 0xFFFFFFFF can be told from a failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod);
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
// Creation time is the host's birth time where it keeps one, else the
// modification time; SetFileTime cannot change it and ignores it.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

// Closes a handle of any kind that has registered its closer; file handles are
// closed here. A find handle must be closed with FindClose.
BOOL CloseHandle(HANDLE handle);
using CloseHandleFn = BOOL (*)(HANDLE);
void RegisterCloseHandler(HandleKind kind, CloseHandleFn closer);

// A read-only file cannot be deleted (ERROR_ACCESS_DENIED); a file open
// without FILE_SHARE_DELETE can be neither deleted nor moved
// (ERROR_SHARING_VIOLATION).
BOOL DeleteFileA(LPCSTR fileName);
// MoveFileA moves files across file systems by copying (MOVEFILE_COPY_ALLOWED).
// With MOVEFILE_REPLACE_EXISTING the move is one atomic rename(2); without it
// an existing target gives ERROR_ALREADY_EXISTS. A failed move leaves both
// files as they were. A move onto a name that differs from the source's only
// in case renames the file to that case.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
// Copies contents, permission bits (so read-only stays read-only) and times.
// The copy is written beside the target and renamed over it when complete, so
// a failed copy leaves an existing target whole. failIfExists gives
// ERROR_FILE_EXISTS for an existing target.
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);

// Read-only is the owner's write bit; dot-names are hidden; a file without
// other attributes is FILE_ATTRIBUTE_NORMAL. Only FILE_ATTRIBUTE_READONLY can
// be set or cleared; the other bits are accepted and have no host form.
DWORD GetFileAttributesA(LPCSTR fileName);
BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes);

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);  // ERROR_ALREADY_EXISTS when it exists
BOOL RemoveDirectoryA(LPCSTR pathName);                                   // ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[260];          // a name, not a path: NAME_MAX bytes and the NUL fit
    CHAR cAlternateFileName[14];  // always empty: the host has no short names
};
static_assert(sizeof(WIN32_FIND_DATAA) == 320);
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == 44);
static_assert(offsetof(WIN32_FIND_DATAA, cAlternateFileName) == 304);
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// '*' and '?' in the last component match without case ("*.*" matches every
// name, "name.*" also matches "name"); "." and ".." are listed first outside a
// drive's root; the rest come in name order. No match gives
// ERROR_FILE_NOT_FOUND, a missing folder ERROR_PATH_NOT_FOUND, the end of the
// list ERROR_NO_MORE_FILES.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE findFile);

// One byte of the advisory open-file-description locks of a host file or
// folder (an open descriptor), at any offset; they never touch the data.
// Takes a shared lock on the byte (hold) or lets go of it; false when the
// file system does not lock.
bool LockHostByte(int fd, int64_t offset, bool hold);
// 1 when another open holds a lock on the byte, 0 when none does, -1 when
// the file system cannot tell.
int HostByteHeld(int fd, int64_t offset);
