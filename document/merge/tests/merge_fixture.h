// Shared set-up of the merge tests: the store with the merge module's block
// types and the undo log's storage type, and a parent container standing in
// for an undo log's storage.
#pragma once

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/merge/translation_tables.h"
#include "model/structure/sheet_structure.h"

namespace merge_test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppControlBlock();
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        ASSERT_EQ(RegisterBlockTypes(MergeBlockTypeList(), kMergeBlockTypeCount), 0);
        static const TypeDescriptor kStorage[] = {{kUndoStorageType, 0, 0, kKindContainer, 0, nullptr, nullptr},
                                                  {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr}};
        RegisterBlockTypes(kStorage, 1);
        ASSERT_EQ(CreateBlock(nullptr, &parent, kUndoStorageType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        if (parent) {
            DeleteBlock(parent);
            ReleaseBlock(&parent, nullptr, 0);
        }
        StopObjectStore();
    }
    BlockRef* parent = nullptr;
};

}  // namespace merge_test
