// Feeds one input as the operand of Move Objects as an add-on or an
// Automation request hands it over: a record that is not its exact 18 bytes
// with finite distances is refused before anything is read from it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawwin/tools/move_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    const bool sound = IsMoveObjectsRecordSound(copy.data(), copy.size());
    if (sound) {
        MoveObjectsRecord r;
        std::memcpy(&r, copy.data(), sizeof r);
        ActionContext context{};
        context.commandId = kCmdMoveObjects;
        context.phase = kPhaseDo;  // no selection: the record is only checked
        MoveObjectsCommand(&context, &r);
    }
    return 0;
}
