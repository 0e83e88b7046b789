// Shared set-up of the formula tests: the object store with the string
// types and an application store root for string values, the value context
// stack started, and the vocabulary loaded.
#pragma once

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace formula_test {

class ValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {
            {21, 56, 4, 3, 0, nullptr, nullptr},   // a container for the root
            {kStringPoolType, 0, 0, 3, 1, nullptr, nullptr},
            {kStringType, 0, 1, 9, 1, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 10), 0);
        ASSERT_EQ(CreateBlock(nullptr, &root, 21, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(root);
        SetDefaultUnits(DefaultUnits{});
        SetNumberTextSettings(NumberTextSettings{});
        StartValueContextStack();
        ASSERT_EQ(LoadFormulaVocabulary(), 0);
    }
    void TearDown() override {
        UnloadFormulaVocabulary();
        StopValueContextStack();
        DeleteStringPool(root);
        SetApplicationStoreRoot(nullptr);
        EXPECT_EQ(ReleaseBlock(&root, nullptr, 0), 0);
        StopObjectStore();
    }
    // Live block references: every string value holds two (its string and
    // the pool), so a leaked or doubly freed string shows here.
    static int LiveRefs() {
        int n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    }
    BlockRef* root = nullptr;
};

}  // namespace formula_test
