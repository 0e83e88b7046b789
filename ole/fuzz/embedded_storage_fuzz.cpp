// Feeds an embedded drawing's storage as a container hands it over (a
// compound file, or its streams), and item names, to their readers; a
// check that does not hold is a fault, as a crash is.
#include "ole/fuzz/embedded_storage_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!embedded_storage_input::Run(data, size)) FuzzFault();
    return 0;
}
