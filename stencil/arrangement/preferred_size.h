// The size a stencil window's host should take so that it shows whole cells:
// the answer to message 2215.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr UINT kMsgPreferredSize = 2215;

// Rules for one side: 0 keep, 1 fit the content for the other side, 2
// default, 3 minimum (one cell), 4 maximum, 5 whole cells down, 6 up, 7 the
// nearest.
#pragma pack(push, 1)
struct PreferredSizeRecord {
    WORD ruleX;
    WORD ruleY;
    LONG proposedWidth;
    LONG proposedHeight;
    LONG width;  // out, preset to the proposal
    LONG height;
};
#pragma pack(pop)
static_assert(sizeof(PreferredSizeRecord) == 20);
static_assert(offsetof(PreferredSizeRecord, width) == 12);

// masters: the number of masters shown (0 without a window).
void StencilPreferredSize(int masters, WORD mode, PreferredSizeRecord* record);
