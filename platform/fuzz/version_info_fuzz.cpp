// Feeds one version resource to the walker of its values: every value it
// answers lies inside the block, whatever the nodes' lengths say.
#include <cstring>
#include <vector>

#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copied resource holds at least its root's length.
    if (size < 2 || static_cast<size_t>(data[0] | (data[1] << 8)) > size) return 0;
    std::vector<BYTE> block(data, data + size);
    static const char* const kPaths[] = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\ProductVersion",
                                         "\\StringFileInfo", "\\A\\B\\C\\D", "\\\\x"};
    for (const char* path : kPaths) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(block.data(), path, &value, &length)) continue;
        const BYTE* p = static_cast<const BYTE*>(value);
        if (p < block.data() || p + length > block.data() + block.size()) FuzzFault();
    }
    return 0;
}
