// Reads one input as a request an add-on hands in (see request_input.h).
#include <cstddef>
#include <cstdint>

#include "automation/fuzz/request_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunRequestInput(data, size);
    return 0;
}
