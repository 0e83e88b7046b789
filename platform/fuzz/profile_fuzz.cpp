// Feeds one input to the profile reader and writer as a file's bytes
// (profile_input.h); a check that does not hold is a fault, as a crash is.
#include "platform/fuzz/profile_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzFolder() + "/fuzz.ini";
    if (!profile_input::Run(data, size, path)) FuzzFault();
    return 0;
}
