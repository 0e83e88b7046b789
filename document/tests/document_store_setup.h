// The object store with the documents' block types and the file layer, as
// the documents' start-up leaves them, for the tests of the tables filled
// over documents.
#pragma once

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/file_layer.h"

inline void StartDocumentStore() {
    InitAppControlBlock();
    CreateErrorTrace();
    ASSERT_EQ(StartObjectStore(), 0);
    const ErrorCode e = RegisterDocumentBlockTypes();
    ASSERT_TRUE(e == 0 || e == kErrTypeRegisteredTwice) << e;
    InstallFileLayer();
}
