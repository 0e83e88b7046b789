/*
 * Turns a ';'-separated folder list into usable paths one entry at a time: a pattern is cut to its
 * folder, a relative entry is put under the base folder, the result is made absolute, and it is
 * kept only if that directory exists. The caller holds the cursor and passes it back, so no state
 * lives between calls. An empty buffer after a call means the list gave nothing more. The file
 * search runs on this walk and tests each folder for the file.
 */
#include "core/files/folder_lists.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/file_services.h"
#include "core/text/path_helpers.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/strings.h"

void GetProgramFolder(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(rsvd_appcb.ProgramInstance, path, MAX_PATH);
    char* cut = n ? FindLastCharDbcs(path, '\\') : nullptr;
    // The folder keeps its backslash and needs a zero byte: for "c:\prog\x.exe" the cut is at 7,
    // so 9 bytes are needed.
    if (!cut || static_cast<int>(cut - path) + 2 > size) {
        lstrcpynA(buffer, "\\", size);
        return;
    }
    cut[1] = 0;
    CharLowerA(path);
    lstrcpynA(buffer, path, size);
}

void CutPatternEntry(std::string* entry) {
    size_t star = entry->find('*');
    if (star == std::string::npos) return;
    entry->resize(star);
    size_t slash = entry->find_last_of("\\/");
    entry->resize(slash == std::string::npos ? 0 : slash + 1);
}

const char* NextPathFromList(const char* cursor, const char* baseFolder, const char* filePart, char* buffer,
                             int size) {
    if (!buffer || size <= 0) return cursor;
    buffer[0] = 0;
    if (!cursor) return cursor;
    if (!filePart) filePart = "";
    if (!baseFolder) baseFolder = "";
    while (*cursor) {
        const char* end = FindCharDbcs(cursor, ';');
        if (!end) end = cursor + std::strlen(cursor);
        std::string entry(cursor, static_cast<size_t>(end - cursor));
        // The cursor moves on before the entry is checked, so a skipped entry is not read again.
        cursor = *end ? end + 1 : end;
        if (static_cast<int>(entry.size()) >= size) continue;
        CutPatternEntry(&entry);
        if (!(IsPathSeparator(entry.c_str()[0]) || HasRootPart(entry.c_str()))) {
            // Joined without a separator, so the base folder must end in one: "c:\prog\" and "sub"
            // give "c:\prog\sub".
            entry = baseFolder + entry;
            if (static_cast<int>(entry.size()) >= size) continue;
        }
        char path[MAX_PATH] = {};
        if (entry.size() >= MAX_PATH) continue;
        std::memcpy(path, entry.c_str(), entry.size() + 1);
        if (GetFullPath(path, path, MAX_PATH) != kErrNone || !IsDirectory(path)) continue;
        size_t length = std::strlen(path);
        bool slash = length && IsPathSeparator(path[length - 1]);
        size_t total = length + (slash ? 0 : 1) + std::strlen(filePart);
        if (static_cast<int>(total) >= size) continue;
        // Lower-cased before the file part is added, which therefore keeps its own case.
        CharLowerA(path);
        std::memcpy(buffer, path, length);
        if (!slash) buffer[length++] = '\\';
        std::strcpy(buffer + length, filePart);
        return cursor;
    }
    return cursor;
}

char* FindFileOnFolderList(const char* list, const char* baseFolder, const char* fileName, char* buffer, int size) {
    char program[MAX_PATH];
    if (!baseFolder) {
        GetProgramFolder(program, MAX_PATH);
        baseFolder = program;
    }
    const char* cursor = list;
    while (cursor && *cursor) {
        cursor = NextPathFromList(cursor, baseFolder, "", buffer, size);
        if (!buffer[0]) break;
        if (SetFileNamePart(buffer, size, fileName) != kErrNone) continue;
        if (FileExists(buffer) == kErrNone) return buffer;
    }
    // The buffer may still hold the last path tried.
    if (buffer && size > 0) buffer[0] = 0;
    return nullptr;
}
