// The store that the fuzz target and its seed maker read into: the module
// started, block types of every storage kind registered, one container root.
#pragma once

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/file_layer.h"

inline BlockRef* FuzzStoreRoot() {
    static BlockRef* root = [] {
        CreateErrorTrace();
        StartObjectStore();
        static const TypeDescriptor kTypes[] = {
            {20, 120, 0, 3, 0, nullptr, nullptr},   {21, 56, 4, 3, 0, nullptr, nullptr},
            {29, 20, 4, 4, 2, nullptr, nullptr},    {70, 20, 0, 4, 3, nullptr, nullptr},
            {23, 4, 64, 7, 0, nullptr, nullptr},    {277, 28, 1000, 2, 0, nullptr, nullptr},
            {45, 0, 1, 9, 1, nullptr, nullptr},     {12, 0, 0, 10, 9, nullptr, nullptr},
            {13, 0, 0, 11, 9, nullptr, nullptr},    {280, 0, 0, 3, 4, nullptr, nullptr},
            {410, 8, 4, 8, 0, nullptr, nullptr},    {411, 0, 1, 8, 0, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kTypes, 100);
        InstallFileLayer();
        BlockRef* r = nullptr;
        CreateBlock(nullptr, &r, 21, kNoId, kNoIndex);
        return r;
    }();
    return root;
}

// A new child of the type for a seed, its bytes (size of them) a simple
// pattern; null when it cannot be made.
inline BlockRef* AddSeedBlock(BlockRef* parent, WORD type, DWORD size, WORD index = kNoIndex, BYTE step = 3) {
    BlockRef* c = nullptr;
    CreateBlock(parent, &c, type, kNoId, index);
    if (c && size && ResizeBlock(c, size) == 0)
        for (DWORD i = 0; i < size; ++i) c->address[i] = static_cast<BYTE>(i * step);
    return c;
}
