// Feeds one input to the compound-file reader and writer (storage_input.h);
// a check that does not hold is a fault, as a crash is.
#include "platform/fuzz/storage_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!storage_input::Run(data, size).held) FuzzFault();
    return 0;
}
