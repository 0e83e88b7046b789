/*
 * Judges a dictionary file by its first block of bytes: the path is completed if needed, the block
 * read, and its lines measured against the speller's longest word.
 */
#include "dialogs/find/user_dictionary_check.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/files.h"
#include "platform/kernel/resources.h"

namespace {
constexpr UINT kDictionaryExtension = 9900;
}  // namespace

bool UserDictionaryBytesFit(const BYTE* bytes, size_t size, DWORD maxWord) {
    DWORD line = 0;
    bool comment = false;
    for (size_t i = 0; i < size && bytes[i]; ++i) {
        const BYTE c = bytes[i];
        if (c == '\n') {
            line = 0;
            comment = false;
            continue;
        }
        if (c == '#') comment = true;
        if (comment) continue;
        // The trail byte is skipped with its lead byte, so the pair counts once; a lead byte at
        // the very end or before a NUL counts alone.
        if (IsDBCSLeadByte(c) && i + 1 < size && bytes[i + 1]) ++i;
        if (++line > maxWord) return false;
    }
    return true;
}

int CheckUserDictionaryFile(char* path, DWORD size) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        const char* name = path;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/') name = p + 1;
        char extension[16] = {};
        LoadStringA(rsvd_appcb.ResourceModule, kDictionaryExtension, extension, sizeof extension);
        const size_t length = std::strlen(path);
        // Only the part after the last separator is searched for a dot. An 8-character path with a
        // 3-character extension needs 8 + 1 + 3 = 12 bytes and its NUL, so a size of 13 just
        // suffices.
        if (!std::strchr(name, '.') && length + 1 + std::strlen(extension) < size) {
            path[length] = '.';
            std::strcpy(path + length + 1, extension);
        }
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::vector<BYTE> head(kUserDictionaryScanBytes);
    DWORD read = 0;
    const bool ok = ReadFile(file, head.data(), kUserDictionaryScanBytes, &read, nullptr) != 0;
    CloseHandle(file);
    if (!ok) return 1;
    return UserDictionaryBytesFit(head.data(), read, rsvd_appcb.MaxSpellerWordLength) ? 1 : 0;
}
