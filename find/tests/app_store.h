// The application store the spelling options and search settings live in,
// for the tests that make them: the object store started with the text
// module's types and a root of its own.
#pragma once

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "textlayout/text_layout_blocks.h"

namespace find_test {

class AppStore {
public:
    AppStore() {
        CreateErrorTrace();
        EXPECT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kRoot[] = {{kRootType, 0, 0, kKindContainer, 0, "application store", nullptr}};
        RegisterBlockTypes(kRoot, 1);
        EXPECT_EQ(RegisterTextBlockTypes(), 0);
        EXPECT_EQ(CreateBlock(nullptr, &root_, kRootType, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(root_);
    }
    ~AppStore() {
        SetApplicationStoreRoot(nullptr);
        DeleteBlock(root_);
        ReleaseBlock(&root_, nullptr, 0);
        StopObjectStore();
    }
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

private:
    static constexpr WORD kRootType = 279;
    BlockRef* root_ = nullptr;
};

}  // namespace find_test
