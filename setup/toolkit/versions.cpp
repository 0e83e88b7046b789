/*
 * Picks numbers out of dotted version texts, compares two such texts through those numbers, and
 * builds a text of the same form from a file's fixed version data.
 */
#include "setup/toolkit/versions.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kernel/version_info.h"

long LGetVersionNthField(const std::string& version, int n) {
    if (n < 1 || n > 4) return 0;
    size_t at = 0;
    for (int i = 1; i < n; ++i) {
        at = version.find('.', at);
        if (at == std::string::npos) return 0;
        ++at;
    }
    long value = 0;
    while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at]))) {
        // Tested before the step, so the largest result is 1000000009, which fits a 32-bit long.
        if (value > 100000000) return 0;  // beyond any version field
        value = value * 10 + (version[at++] - '0');
    }
    return value;
}

int CompareVersions(const std::string& a, const std::string& b) {
    for (int n = 1; n <= 4; ++n) {
        const long x = LGetVersionNthField(a, n), y = LGetVersionNthField(b, n);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string FileVersionText(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    void* value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return {};
    VS_FIXEDFILEINFO fixed;
    // The copy reads the block without relying on its alignment; the length test above covers its
    // size.
    std::memcpy(&fixed, value, sizeof fixed);
    if (fixed.dwSignature != kVersionSignature) return {};
    char text[48];
    // Each half of a 32-bit word is one field: 0x00050001 gives 5.1.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(fixed.dwFileVersionMS >> 16),
                  static_cast<unsigned>(fixed.dwFileVersionMS & 0xFFFF),
                  static_cast<unsigned>(fixed.dwFileVersionLS >> 16),
                  static_cast<unsigned>(fixed.dwFileVersionLS & 0xFFFF));
    return text;
}
