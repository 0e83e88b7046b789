/*
 * Finds help files by name and splits references to them. Lookups use only the folders in
 * rsvd_appcb.HelpPath and only the last part of a given name, so a folder written in a reference
 * has no effect.
 */
#include "shell/help/help_reference.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/folder_lists.h"
#include "platform/kernel/strings.h"

void SplitHelpReference(const char* text, char* file, int fileSize, char* keyword, int keywordSize) {
    if (!text) text = "";
    const char* bang = std::strchr(text, '!');
    if (!bang) {
        if (fileSize > 0) lstrcpynA(file, text, fileSize);
        if (keywordSize > 0) keyword[0] = 0;
        return;
    }
    // Counts the terminator as lstrcpynA does: in "A.HLP!key" the mark is at 5, n is 6, and five
    // characters plus the NUL are copied.
    const int n = static_cast<int>(bang - text) + 1;
    if (fileSize > 0) lstrcpynA(file, text, n < fileSize ? n : fileSize);
    if (keywordSize > 0) lstrcpynA(keyword, bang + 1, keywordSize);
}

void DescribeHelpFolders(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    char program[MAX_PATH];
    GetProgramFolder(program, MAX_PATH);
    const char* cursor = rsvd_appcb.HelpPath;
    int used = 0;
    while (cursor && *cursor) {
        char folder[MAX_PATH];
        cursor = NextPathFromList(cursor, program, "", folder, sizeof folder);
        if (!folder[0]) break;
        const int n = static_cast<int>(std::strlen(folder));
        const int gap = used ? 2 : 0;
        // A folder that does not fit whole, with its separator and NUL, ends the list rather than
        // being cut.
        if (used + gap + n + 1 > size) break;
        if (gap) std::memcpy(buffer + used, "; ", 2);
        std::memcpy(buffer + used + gap, folder, static_cast<size_t>(n) + 1);
        used += gap + n;
    }
    if (!used) lstrcpynA(buffer, "(none)", size);
}

bool FindHelpFileOnHelpPath(const char* name, char* buffer, int size) {
    if (size > 0) buffer[0] = 0;
    if (!name || size <= 0) return false;
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
    // A name ending in a separator, such as "C:\HELP\", leaves an empty part and is refused here.
    if (!part[0] || std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) return false;
    if (!rsvd_appcb.HelpPath || !rsvd_appcb.HelpPath[0]) return false;
    if (!FindFileOnFolderList(rsvd_appcb.HelpPath, nullptr, part, buffer, size)) {
        buffer[0] = 0;
        return false;
    }
    return true;
}
