#include "setup/toolkit/versions.h"

#include <cctype>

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
