// File services: the system's file functions with the program's error
// convention. A system failure n becomes error 1500 + n and is reported where
// it happens; a full disk, and a write that completes short, are 101.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr HANDLE kNoFile = 0xFFFFFFFFu;  // a file handle variable that holds no file

// Access mode words.
constexpr WORD kFileRead = 0;
constexpr WORD kFileWrite = 1;
constexpr WORD kFileReadWrite = 2;
constexpr WORD kFileReadWriteAlt = 18;
// Attribute words.
constexpr WORD kFileAttrReadOnly = 1;
constexpr WORD kFileAttrNormal = 0;

// NetFlags bits.
constexpr WORD kNetFlagUsedAttribute = 0x01;
constexpr WORD kNetFlagTestByAttribute = 0x02;
constexpr WORD kNetFlagKeep = 0x04;

constexpr int kPathBufferBytes = MAX_PATH;  // a path buffer holds any path the host takes

ErrorCode CreateNewFile(HANDLE* file, const char* path, WORD mode, WORD attributes);
ErrorCode OpenExistingFile(HANDLE* file, const char* path, WORD mode);
ErrorCode CloseFile(HANDLE* file);
ErrorCode ReadFileExact(HANDLE file, void* buffer, DWORD count);
ErrorCode ReadFileBytes(HANDLE file, void* buffer, DWORD count, DWORD* countRead);
ErrorCode WriteFileBytes(HANDLE file, const void* buffer, DWORD count);
ErrorCode SeekFile(HANDLE file, LONG distance, WORD origin);
DWORD GetOpenFileSize(HANDLE file);
ErrorCode TruncateFileAt(HANDLE file, DWORD position);
ErrorCode RenameFile(const char* oldPath, const char* newPath);
ErrorCode DeleteFileChecked(const char* path);
ErrorCode DeleteFileQuiet(const char* path);
ErrorCode SetFileAttrs(const char* path, WORD attributes);
ErrorCode GetFileAttrs(const char* path, WORD* readOnly);
ErrorCode FileExists(const char* path);
bool IsDirectory(const char* path);
int FileAccessTest(const char* path, int mode);
ErrorCode CheckFileAccess(const char* path, int mode);
ErrorCode CheckFileWritable(const char* path);
ErrorCode IsFileReadOnly(const char* path, WORD* readOnly);
// path is a buffer of MAX_PATH bytes; it is made absolute in place.
ErrorCode TestFileCreatable(char* path);
// Size, modification and creation times (seconds since 1970); -1 in each when
// the file cannot be examined.
ErrorCode GetFileStat(const char* path, LONG* size, LONG* modified, LONG* changed);
UINT GetPathDriveType(const char* path);
ErrorCode MakePathAbsolute(char* path);
ErrorCode CopyFullPath(char* out, const char* path);
ErrorCode GetFullPath(char* out, const char* path, int size);
ErrorCode ChangeToDriveOf(const char* path);
// One library-wide search; out holds MAX_PATH bytes and is empty when nothing
// (more) matches or a search is already open.
ErrorCode FindFirstFileName(const char* pattern, char* name);
ErrorCode FindNextFileName(char* name);
// The size and times of the name the search gave last, as GetFileStat gives
// them (read from the folder's listing, without opening the file).
void GetFoundFileStat(LONG* size, LONG* modified, LONG* changed);
void EndFileSearch();
// Makes a new temporary file and gives its path (out holds MAX_PATH bytes).
// The file is created exclusively, never through a link, and left empty, so
// that the name stays the caller's.
ErrorCode MakeTempFileName(const char* folder, const char* prefix, char* out);
char* AllocPathBuffer();
void FreePathBuffer(char* buffer);
void MakeDisplayFileName(char* path);
