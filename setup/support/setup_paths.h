// Path and folder helpers of the setup programs. Paths are in the layer's
// Windows grammar ('\' and '/' both separate; a Linux path is a path on the
// default drive).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The first part, one separator unless it already ends with one ('/' for a
// host path, else '\'), then the second part without a leading separator.
std::string JoinPath(const std::string& first, const std::string& second);
// The path without its trailing separators ("/" and "C:\" keep theirs).
std::string TrimTrailingSeparators(const std::string& path);
void CopyPathTrimmed(char* out, const char* path);
// The part before the last separator (empty when there is none).
std::string PathFolder(const std::string& path);
// The part after the last separator.
std::string PathFileName(const std::string& path);

// 1 when the file or folder exists (trailing separators removed first).
int PathExists(const char* path);
// 1 when the empty folder was removed.
int RemoveFolder(const char* path);
// Creates (or empties) the file; 1 on success.
int CreateMarkerFile(const char* path);
// 1 when a new file can be created in the folder (it is made exclusively
// and removed again).
int CanCreateFileIn(const std::string& folder);

struct SetupFileStatus {
    int64_t size = 0;
    time_t modified = 0;
    time_t accessed = 0;
    time_t created = 0;
    unsigned mode = 0;
    bool folder = false;
};
// 1 and the status when the path exists.
int GetFileStatus(const char* path, SetupFileStatus* status);

// The path with each existing part spelt as the file system stores it; a
// path that does not exist is copied as it stands. 0 only for a missing
// argument.
int GetLongPathForm(const char* path, char* out, size_t size);

struct SetupFindRecord {
    unsigned attributes = 0;  // 0 for a plain file, 0x10 for a folder
    time_t created = -1, accessed = -1, written = -1;
    uint32_t size = 0;
    std::string name;
};
using FolderEntryCallback = int (*)(const std::string& fullPath, const SetupFindRecord& entry, void* user);
// Calls the callback for every entry but "." and ".." until it returns
// non-zero; returns that value, or 0.
int ForEachFolderEntry(const char* folder, FolderEntryCallback callback, void* user);

// Reads the whole file and hands it, ended by a zero byte and with 1,024
// spare bytes behind it, to the callback; the file is closed first. 1 when the
// callback was called.
using FileTextCallback = void (*)(const char* path, char* text, size_t length, void* user);
int ProcessFileText(const char* path, FileTextCallback callback, void* user);

// Replaces the host file's bytes through a temporary created exclusively
// beside it and renamed over it, so the old file stays whole on failure.
bool ReplaceFileContents(const std::string& hostPath, const std::string& bytes, unsigned mode);
