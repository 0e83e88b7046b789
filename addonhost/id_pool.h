// The one pool of 16-bit ids from which modules, files, add-ons and sessions
// take theirs: from the top and the bottom in turn (65534, 0, 65533, 1, ...),
// with one released id held for reuse. 0xFFFF means none is left.
#pragma once

#include "platform/types.h"

class AddonIdPool {
public:
    WORD Allocate();
    void Release(WORD id);

private:
    WORD low_ = 0;
    WORD high_ = 65534;
    WORD recycled_ = 0xFFFF;
};
