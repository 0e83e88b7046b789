// The recent-file list and the File menu's recent files (1012 to 1015):
// each item shows its entry, relative to the drawings folder, and opens it.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdRecentFile1 = 1012, kCmdRecentFile4 = 1015;
constexpr int kRecentFileCount = 4;

// The list's entry n (0 to 3, the most recent first); "" when empty.
const char* GetRecentFileName(int n);
// The path first in the list, the others moved down (an entry of the same
// file, in whatever form it was named, leaves its place). Entries are kept
// one way: the file's host path with its names in their own case.
ErrorCode UpdateRecentFileList(const char* path);
std::string RecentFileForm(const char* path);

// The text after the item's number for an entry: the path without the
// drawings folder it lies in, lower-cased (Windows 95 cases it by its own
// rules).
std::string RecentFileItemText(const char* entry, const char* folder);
WORD OpenRecentFileCommand(ActionContext* context, void* parameter);
