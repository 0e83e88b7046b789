// Arbitrary bytes read as a dictionary list file: every name taken is a
// plain name of at most 64 characters, never a path.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "spelling/dictionary_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const std::string& name : ParseDictionaryList(reinterpret_cast<const char*>(data), size)) {
        if (name.empty() || name.size() > 64) std::abort();
        for (unsigned char c : name)
            if (!std::isalnum(c) && c != '_' && c != '-') std::abort();
    }
    return 0;
}
