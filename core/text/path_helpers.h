// Path helpers: string operations on Windows paths, stepping by whole
// characters so that a trail byte is never taken for a separator. Both '\'
// and '/' separate, so a Linux path is a path without root on the default
// drive.
//
// A path's parts: the root (C: or \\server\share, without the separator that
// follows), the folder (from the end of the root up to and including the last
// separator), the file-name part (after the last separator), the base name
// (the file-name part up to its first dot) and the extension (from the last
// dot, when at most 3 bytes follow it).
//
// Output buffers are zero-filled first; sizes are in bytes. 2107 answers a
// null path or buffer and 2101 a result that does not fit; both are reported.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr int kPathBufferSize = MAX_PATH;  // a path buffer holds any path the host takes

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

char* SkipUncRoot(const char* path);
char* HasRootPart(const char* path);
ErrorCode GetRootPart(char* out, int size, const char* path);
ErrorCode SetRootPart(char* path, int size, const char* root);
ErrorCode GetFolderPart(char* out, int size, const char* path);
ErrorCode SetFolderPart(char* path, int size, const char* folder);
int GetFolderPartLength(char* path);
char* FileNamePart(const char* path);
ErrorCode CopyFileNamePart(char* out, int size, const char* path);
ErrorCode SetFileNamePart(char* path, int size, const char* name);
ErrorCode GetBaseName(char* out, int size, const char* path);
char* FindExtension(const char* path);
ErrorCode GetExtensionPart(char* out, int size, const char* path);
ErrorCode ReplaceExtension(char* path, int size, const char* extension);
void StripTrailingBackslash(char* path);
ErrorCode CheckPathParts(const char* path);
// Each out buffer (may be null) holds kPathBufferSize bytes.
ErrorCode SplitPath(const char* path, char* root, char* folder, char* baseName, char* extension);
void NormalizePathCase(char* path, bool dropExtension, bool force);
void DisplayNameFromPath(char* path);
bool IsMixedCaseText(const char* text);
bool IsShortFileName(const char* name);
// which: 1 the Windows folder, 2 the system folder; ends with a backslash.
ErrorCode GetSystemFolder(int which, char* out, int size);
