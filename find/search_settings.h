// The fixed part of the search settings that the Find, Replace and
// Spelling dialogs share: nine words (scope, match case, whole words,
// match width).
#pragma once

#include "platform/types.h"

struct SearchSettings {
    DWORD selectionOnly;  // 0
    DWORD allPages;       // 1
    DWORD singleScope;    // 2: 0 while all pages are searched; masters' texts are then passed over
    DWORD kept3, kept4;   // 3, 4: kept, not used by the search
    DWORD matchCase;      // 5
    DWORD wholeWords;     // 6
    DWORD kept7;          // 7
    DWORD matchWidth;     // 8: full-width and half-width forms differ
};
static_assert(sizeof(SearchSettings) == 36);

constexpr SearchSettings kDefaultSearchSettings = {0, 0, 1, 0, 0, 0, 0, 0, 0};
