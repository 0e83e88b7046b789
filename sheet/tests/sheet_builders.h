#pragma once
// Building sheets for tests: a sheet block with a new sheet record, its
// sections and rows. Blocks that stay open are pushed on held, which the
// fixture releases in reverse order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "sheet/section_map.h"
#include "sheet/sheet_record.h"
#include "sheet/tests/sheet_blocks.h"

inline BlockRef* MakeTestSheet(BlockRef* store, std::vector<BlockRef*>& held, WORD id, WORD type) {
    BlockRef* s = nullptr;
    EXPECT_EQ(sheet_builder::MakeSheet(store, id, type, &s), 0);
    held.push_back(s);
    return s;
}

// A section of the sheet (geometry sections at their position).
inline BlockRef* AddTestSection(BlockRef* sheet, std::vector<BlockRef*>& held, BYTE section) {
    WORD position, entry;
    WORD type = GetSectionBlockType(section, &position, &entry);
    BlockRef* s = nullptr;
    EXPECT_EQ(CreateBlock(sheet, &s, type, kNoId, position), 0);
    held.push_back(s);
    return s;
}

// A row at the end of a positioned or single-row section.
inline void AddTestRow(BlockRef* section, WORD rowType) {
    BlockRef* r = nullptr;
    ASSERT_EQ(CreateBlock(section, &r, rowType, kNoId, kAtEnd), 0);
    ReleaseBlock(&r, nullptr, 0);
}
