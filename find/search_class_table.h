// Which store blocks a find or spelling run walks, and which hold a text
// of their own: the document root, pages, the master and page lists,
// masters and the shape sheets; the shape sheets' texts are CVSearchSheet
// objects.
#pragma once

#include <array>

#include "platform/types.h"
#include "platform/com/unknown.h"

struct SearchClassEntry {
    DWORD include;    // 1: the walk enters or visits blocks of the type
    DWORD textClass;  // 0: a container without text; 1: a shape's text
};

constexpr WORD kSearchClassTypes = 203;
extern const std::array<SearchClassEntry, kSearchClassTypes> SearchClassTable;

// Types from 203 up have no entry and are neither included nor texts.
bool IsSearchIncluded(WORD blockType);
// The class identifier of the type's text objects, or null for a container.
const CLSID* SearchTextClass(WORD blockType);
// A selection block (types 262 to 268): its items of type 264 name shapes.
constexpr bool IsSelectionBlockType(WORD type) { return type >= 262 && type <= 268; }
