// Feeds one input as the operand of Move Objects, Move Object and Size
// Object as an add-on or an Automation request hands it over: a record that
// is not its exact length with a known mask and finite numbers is refused
// before anything is read from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/tools/pointer/move_size_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    if (IsMoveObjectsRecordSound(copy.data(), copy.size())) {
        MoveObjectsRecord r;
        std::memcpy(&r, copy.data(), sizeof r);
        ActionContext context{};
        context.commandId = kCmdMoveObjects;
        context.phase = kPhaseDo;  // no selection: the record is only checked
        MoveObjectsCommand(&context, &r);
    }
    // The handler reads the length word, so the operand holds at least one.
    copy.resize(std::max<size_t>(copy.size(), 2));
    for (WORD id : {kCmdMoveObjectOneD, kCmdMoveObjectTwoD, kCmdSizeObjectOneD, kCmdSizeObjectTwoD}) {
        const WORD length = static_cast<WORD>(copy[0] | copy[1] << 8);
        if (length > copy.size()) continue;  // a caller's operand is as long as its length word
        ActionContext context{};
        context.commandId = id;
        context.phase = kPhaseDo;
        MoveSizeObjectCommand(&context, copy.data());
    }
    return 0;
}
