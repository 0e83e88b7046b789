#include "find/search_class_table.h"

#include "find/text_objects.h"

namespace {

constexpr std::array<SearchClassEntry, kSearchClassTypes> MakeTable() {
    std::array<SearchClassEntry, kSearchClassTypes> t{};
    for (WORD type : {20, 21, 29, 30, 39}) t[type] = {1, 0};
    for (WORD type = 70; type <= 78; ++type) t[type] = {1, 1};
    return t;
}

}  // namespace

const std::array<SearchClassEntry, kSearchClassTypes> SearchClassTable = MakeTable();

bool IsSearchIncluded(WORD blockType) { return blockType < kSearchClassTypes && SearchClassTable[blockType].include; }

const CLSID* SearchTextClass(WORD blockType) {
    if (blockType >= kSearchClassTypes || SearchClassTable[blockType].textClass != 1) return nullptr;
    // Through the class's record, which keeps the class in the program.
    return CVSearchSheet::ClassInfo()->classId;
}
