// The common dialogs' own layouts: dialog templates built in memory from a
// list of controls in dialog units, with the system's dialog font.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

struct LayoutItem {
    const char* className;
    DWORD style;  // added to WS_CHILD | WS_VISIBLE
    short x, y, cx, cy;
    int id;
    const char* text;
};

std::vector<BYTE> BuildOwnLayout(const char* title, short cx, short cy, const LayoutItem* items, size_t count);
