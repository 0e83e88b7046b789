// Arbitrary bytes as the argument text of a document linking run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "addons/doclnk/addon_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AddonArgs args;
    ParseAddonArgs(&args, text.c_str());
    std::string name;
    GetDocNameArg(args, &name);
    return 0;
}
