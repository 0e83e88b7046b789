// Feeds one input to the reader of messages between running copies.
#include "platform/fuzz/ipc_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ipc_input::Run(data, size)) FuzzFault();
    return 0;
}
