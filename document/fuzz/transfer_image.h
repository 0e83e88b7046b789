// The store the transfer-image fuzz target and its seed maker read into: the
// fuzz store's types with the transfer header and stamp as the documents
// register them.
#pragma once

#include "document/documents/document_block_types.h"
#include "document/fuzz/fuzz_store.h"
#include "document/transfer_blocks.h"

inline BlockRef* TransferFuzzRoot() {
    static BlockRef* root = [] {
        BlockRef* r = FuzzStoreRoot();
        const TypeDescriptor* list = DocumentBlockTypeList();
        TypeDescriptor mine[3] = {};
        int n = 0;
        for (DWORD i = 0; i < kDocumentBlockTypeCount && n < 2; ++i)
            if (list[i].typeCode == kBlockTransferHeader || list[i].typeCode == kBlockTransferStamp) mine[n++] = list[i];
        mine[n].typeCode = kEndOfTypeList;
        RegisterBlockTypes(mine, 3);
        return r;
    }();
    return root;
}
