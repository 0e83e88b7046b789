// A new compound file on global memory for a test to fill, and a stream of
// it written whole (made or replaced).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/storage.h"

inline IStorage* NewMemoryStorage() {
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    EXPECT_EQ(CreateILockBytesOnHGlobal(0, TRUE, &bytes), S_OK);
    if (!bytes) return nullptr;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
              S_OK);
    bytes->Release();
    return storage;
}

inline void PutStream(IStorage* storage, LPCOLESTR name, const std::vector<BYTE>& bytes) {
    IStream* s = nullptr;
    ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    s->Release();
}
