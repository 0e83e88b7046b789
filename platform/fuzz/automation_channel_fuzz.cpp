// Feeds one input to the reader and the server of the Automation channel.
#include "platform/fuzz/automation_channel_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!automation_channel_input::Run(data, size)) FuzzFault();
    return 0;
}
