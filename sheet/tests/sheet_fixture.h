// Shared set-up of the sheet tests: the object store with the sheet module's
// block types, a store root holding sheets, and helpers that build sheets,
// sections and rows directly in the store.
#pragma once

#include "sheet/tests/sheet_builders.h"
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/names/name_lists.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace sheet_test {

constexpr WORD kStoreType = 21;  // a container: the sheet store

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kStore[] = {{kStoreType, 56, 4, kKindContainer, 0, nullptr, nullptr}};
        ASSERT_EQ(RegisterBlockTypes(kStore, 1), 0);
        ASSERT_EQ(RegisterSheetBlockTypes(), 0);
        ASSERT_EQ(CreateBlock(nullptr, &store, kStoreType, kNoId, kNoIndex), 0);
        baseRefs = LiveRefs();
    }
    void TearDown() override {
        ReleaseHeld();
        EXPECT_EQ(LiveRefs(), baseRefs) << "a cursor or a test left references open";
        EXPECT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        StopObjectStore();
    }
    // Releases the references the helpers opened, children first.
    void ReleaseHeld() {
        for (auto it = held.rbegin(); it != held.rend(); ++it) EXPECT_EQ(ReleaseBlock(&*it, nullptr, 0), 0);
        held.clear();
    }
    static int LiveRefs() {
        int n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    }

    // A sheet block with a new sheet record.
    BlockRef* MakeSheet(WORD id, WORD type = kSheetShape) { return MakeTestSheet(store, held, id, type); }
    // A section of the sheet (geometry sections at their position).
    BlockRef* AddSection(BlockRef* sheet, BYTE section) { return AddTestSection(sheet, held, section); }
    // A row at the end of a positioned or single-row section.
    void AddRow(BlockRef* section, WORD rowType) { AddTestRow(section, rowType); }
    // A named row of a User or Prop section; returns its entry id.
    WORD AddNamedRow(BlockRef* section, NameId name, WORD rowType) {
        BlockRef* r = nullptr;
        EXPECT_EQ(CreateBlock(section, &r, rowType, kNoId, kNoIndex), 0);
        WORD id = r ? r->id : kNoId;
        ReleaseBlock(&r, nullptr, 0);
        EXPECT_EQ(AddNameToList(section, name, id, nullptr), 0);
        return id;
    }
    // A shape sheet with its transform row, a line row, a geometry section
    // with row 0 and four line rows, and a User section with two rows.
    void MakeShape(WORD id) {
        BlockRef* sheet = MakeSheet(id);
        BlockRef* single = AddSection(sheet, 1);
        AddRow(single, 155);
        AddRow(single, 133);
        BlockRef* geometry = AddSection(sheet, 10);
        AddRow(geometry, 137);
        for (int i = 0; i < 4; ++i) AddRow(geometry, 139);
        BlockRef* user = AddSection(sheet, kSectionUser);
        AddNamedRow(user, 7, 180);
        AddNamedRow(user, 3, 176);
        ReleaseHeld();
    }

    BlockRef* store = nullptr;
    std::vector<BlockRef*> held;
    int baseRefs = 0;
};

}  // namespace sheet_test
