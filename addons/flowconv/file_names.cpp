/*
 * Path-string helpers that work on the characters alone, except for the existence check, which
 * asks the file system.
 */
#include "addons/flowconv/file_names.h"

#include <cstring>

#include "platform/kernel/files.h"

bool ConverterFileExists(const char* path) {
    return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

std::string ConverterFileExtension(const char* path) {
    if (!path) return {};
    const char* dot = std::strrchr(path, '.');
    const char* back = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    const char* separator = back > slash ? back : slash;
    // "C:\v1.2\chart" has its last dot before the last backslash and "chart." has nothing after
    // its dot, so both give an empty string.
    if (!dot || (separator && dot < separator) || !dot[1]) return {};
    return dot + 1;
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos;
}
