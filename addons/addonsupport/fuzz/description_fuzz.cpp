// Arbitrary bytes read as an add-on description resource: a description is
// taken only when its name ends within the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "addons/addonsupport/addon_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AddonRecord record{};
    if (ReadAddonDescription(data, static_cast<DWORD>(size), &record)) {
        const char* name = record.name;
        if (name != reinterpret_cast<const char*>(data) + 10) std::abort();
        if (std::strlen(name) + 11 > size) std::abort();
    }
    return 0;
}
