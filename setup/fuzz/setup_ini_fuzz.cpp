// Arbitrary bytes read as the setup settings file: every value of every
// section expands without reading outside its buffers, and an expanded
// value is terminated within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "setup/support/expanded_values.h"

namespace {

int Check(const char*, const char* value, void*) {
    if (std::strlen(value) >= 512) std::abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char folder[] = "/tmp/setup-ini-fuzz-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        return std::string(folder) + "/SETUP.INI";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    char names[8192];
    const unsigned n = ReadSectionNames(names, sizeof names, path.c_str());
    for (const char* s = names; s < names + n && *s; s += std::strlen(s) + 1)
        ForEachExpandedKey(path.c_str(), s, Check, nullptr);
    return 0;
}
