// Windows paths over the host file system.
//
// Paths keep Windows grammar: '\' and '/' both separate, and a drive letter
// maps to a host folder through the drive table. Z: is the host root "/" and
// the default drive; C: is the program's root (by default the folder of the
// running executable). A path that begins with one separator and no drive is
// on Z:, so a Linux path such as /home/ann/plan.pxd is a valid path. Each
// component that does not exist as written is looked up without case. Names
// are UTF-8, as the host has them, on both sides of the layer (the program's
// own texts keep the active code page). UNC paths
// (\\server\share) are understood by GetFullPathNameA but name no host file:
// they are refused with ERROR_BAD_NETPATH. A path of MAX_PATH characters or
// more is refused with ERROR_FILENAME_EXCED_RANGE; '<', '>', ':', '"', '|',
// '?', '*' and control characters in a name give ERROR_INVALID_NAME.
//
// The current directory is kept here, per drive, as Windows paths; it is not
// the host process's working directory, which starts it.
#pragma once

#include <string>

#include "platform/types.h"

// --- Drive table -----------------------------------------------------------

// Maps a drive letter to a host folder (an absolute path); null or "" removes
// the mapping. False for a letter outside A-Z or a relative host path.
bool SetDriveMapping(char letter, const char* hostRoot);
// The host folder of a drive, "" when the drive is not mapped.
std::string DriveMapping(char letter);
// Sets the program's root (drive C:).
bool SetProgramRoot(const char* hostDir);

// --- Conversions -------------------------------------------------------------

// The full Windows form of a path (drive, current directory, "." and ".."
// resolved, separators made '\'), without touching the file system. Wildcards
// pass through. ERROR_SUCCESS, ERROR_FILENAME_EXCED_RANGE, ERROR_INVALID_NAME
// (a UNC path without server) or ERROR_PATH_NOT_FOUND (an empty path).
DWORD WinFullPath(LPCSTR path, std::string* full);

// The host path (UTF-8) of a Windows path, with components that do not exist
// as written matched without case; components that do not exist at all are
// kept as written. Returns ERROR_SUCCESS or the Windows error for the path.
DWORD WinPathToHost(LPCSTR winPath, std::string* hostPath);

// The same with the last name kept exactly as written (its folders are still
// matched without case): the name of a file to be made, which must not
// stand for another file whose name differs only in case.
DWORD WinPathToHostExact(LPCSTR winPath, std::string* hostPath);

// The Windows form of a host path (relative ones are taken from the host's
// working directory), on the drive whose root is the longest match, e.g.
// /home/ann/plan.pxd -> Z:\home\ann\plan.pxd; names keep their bytes.
// Always fills winPath and returns ERROR_SUCCESS.
DWORD HostPathToWin(const char* hostPath, std::string* winPath);

// The Windows form of a path on the default drive Z: (Z:\ and the host
// path), which every process reads alike whatever its other drives map to:
// for paths kept where other processes read them, such as the registry. A
// UNC path is kept as it is.
DWORD WinPathOnDefaultDrive(LPCSTR winPath, std::string* out);

// Paths as the user reads and writes them. What a user types in a control
// is text of the active code page; the path it names is UTF-8, with a
// leading "~" (alone or before a separator) standing for the home folder.
std::string TypedPath(const std::string& typed);
// A path as a control shows it: an absolute one in its host form
// (Z:\tmp\plan.pxd as /tmp/plan.pxd), its names in the active code page
// (a character it lacks as '?'). A relative path or a bare name keeps its
// form.
std::string ShownPath(const std::string& path);

// The Windows error number for an errno value of a file operation.
DWORD WinErrorFromErrno(int err);

// The error for a host path that was not found: ERROR_FILE_NOT_FOUND when its
// folder exists, else ERROR_PATH_NOT_FOUND.
DWORD MissingPathError(const std::string& hostPath);

// --- Windows interfaces ------------------------------------------------------
// Functions that fill a buffer return the length copied without the NUL, or,
// when the buffer is too small, the size needed including the NUL (nothing is
// copied); 0 on failure with the last error set.

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

// There are no 8.3 names on the host: the short name of an existing file is
// its long name, and the long name is the path as given. Both fail with
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when the file does not exist.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);
DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD bufferLength);

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
// DRIVE_FIXED for the root of a mapped drive ("X:\", "X:" or null for the
// current drive), DRIVE_REMOTE when its folder lies on a network mount
// (network_drives.h), DRIVE_NO_ROOT_DIR for anything else.
UINT GetDriveTypeA(LPCSTR rootPath);

// Free and total space of the file system holding the folder, from statvfs,
// as 512-byte sectors in 4096-byte clusters. The cluster counts are capped so
// that clusters x bytes per cluster stays below 2 GB, which 32-bit callers
// multiply without overflow.
BOOL GetDiskFreeSpaceA(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD freeClusters, LPDWORD totalClusters);

// Looks fileName up in the ';'-separated folders of path, or with a null path
// in the program's folder, the current directory, the Windows folder and the
// folders of the host's PATH. extension (with its dot) is added when the name
// has none. A name with a drive or a leading separator is only checked.
DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer,
                  LPSTR* filePart);

// $TMPDIR (when absolute) or /tmp, in Windows form with a trailing backslash.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

// pathName\PPPuuuu.TMP with the first 3 characters of the prefix and the
// number in hexadecimal. With unique 0 numbers are tried from the tick count's
// low 16 bits until a new file is created (exclusively, mode 0600, never through a
// link); otherwise the name is only formed, without looking at the folder.
// Returns the number used, 0 on failure (ERROR_DIRECTORY when the folder of a
// name to create does not exist). tempFileName must hold MAX_PATH bytes.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);
