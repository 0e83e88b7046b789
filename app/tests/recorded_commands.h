// Tests of the started program: a command handler that records the
// commands it is given (id, window and the first Size bytes of the
// operand) in place of the real one.
#pragma once

#include <cstring>
#include <vector>

#include "shell/actions/action.h"

namespace started_drawing {

struct Ran {
    WORD id;
    HWND window;
    std::vector<BYTE> operand;
    // The operand's field at the offset (zero past its end).
    template <class T>
    T At(size_t offset) const {
        T v{};
        if (offset + sizeof v <= operand.size()) std::memcpy(&v, operand.data() + offset, sizeof v);
        return v;
    }
};
inline std::vector<Ran> g_ran;
template <WORD Id, size_t Size>
WORD Record(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo) {
        const BYTE* p = static_cast<const BYTE*>(parameter);
        g_ran.push_back({Id, context->commandWindow, p ? std::vector<BYTE>(p, p + Size) : std::vector<BYTE>{}});
    }
    return 0;
}

}  // namespace started_drawing
