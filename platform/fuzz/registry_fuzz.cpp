// Feeds one input to the registry file's reader and writer as the file's
// bytes (registry_input.h); a check that does not hold is a fault, as a
// crash is.
#include "platform/fuzz/registry_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The settings folder, where the registry file lives, is the process's own.
    setenv("PLEXA_WINDIR", FuzzFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!registry_input::Run(data, size)) FuzzFault();
    return 0;
}
