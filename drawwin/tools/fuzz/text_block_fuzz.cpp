// Feeds one input as the operand of Modify Text Block as an add-on or an
// Automation request hands it over: a record that is not its exact 46 bytes
// with known flags and finite numbers is refused before anything is read
// from it, and an accepted one carries what the checks promised.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawwin/tools/text/text_block_change.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    TextBlockChange r{};
    if (ReadTextBlockChange(copy.data(), copy.size(), &r) == 0) {
        const bool angle = (r.flags & kTextBlockAngle) != 0;
        if (copy.size() != sizeof r || r.length != sizeof r || (r.flags & ~15) || !std::isfinite(r.width) ||
            !std::isfinite(r.height) || !std::isfinite(r.dx) || !std::isfinite(r.dy) ||
            (angle && !std::isfinite(r.angle)))
            __builtin_trap();
        if (angle) {
            const double a = TextAngleOnShape(r.angle, 0, r.flags & 1, r.flags & 2);
            if (!(a >= -3.1415926535898 && a <= 3.1415926535898)) __builtin_trap();
        }
    }
    // The handler reads the length word, so the operand holds at least one.
    copy.resize(std::max<size_t>(copy.size(), 2));
    const WORD length = static_cast<WORD>(copy[0] | copy[1] << 8);
    if (length > copy.size()) return 0;  // a caller's operand is as long as its length word
    ActionContext context{};
    context.commandId = kCmdModifyTextBlock;
    context.phase = kPhaseDo;  // no selection: the record is only checked
    ModifyTextBlockCommand(&context, copy.data());
    return 0;
}
