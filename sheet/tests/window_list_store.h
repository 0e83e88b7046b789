// A store with a document root (type 21) and an empty window list under it.
#pragma once

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "sheet/stencil_records.h"

// The caller owns both references and releases the list before the root. An ASSERT here ends this
// function only, so callers check HasFatalFailure before using them.
inline void StartWindowListStore(BlockRef** root, BlockRef** list) {
    CreateErrorTrace();
    ASSERT_EQ(StartObjectStore(), 0);
    // A window record is 122 fixed bytes followed by path characters of one byte each.
    static const TypeDescriptor kTypes[] = {
        {21, 56, 4, kKindContainer, 0, nullptr, nullptr},
        {kWindowArrayType, 0, 4, kKindArray, 0, nullptr, nullptr},
        {kWindowListType, 20, 64, kKindPackedList, 0, nullptr, nullptr},
        {kWindowRecordType, 122, 1, kKindArray, 0, nullptr, nullptr},
    };
    ASSERT_EQ(RegisterBlockTypes(kTypes, 4), 0);
    ASSERT_EQ(CreateBlock(nullptr, root, 21, kNoId, kNoIndex), 0);
    ASSERT_EQ(CreateBlock(*root, list, kWindowListType, kNoId, kNoIndex), 0);
}
