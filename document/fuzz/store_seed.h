// Seed makers of the fuzz targets that read document files: the bytes a
// store saves in place, written as a seed file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "document/file_record.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store_target.h"

// Saves the store at path in place, releases it, removes path and writes its
// bytes into dir/name.
inline void WriteStoreSeed(BlockRef* store, const std::string& path, const std::string& dir, const char* name) {
    WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false);
    StoreFileRecord& r = StoreFilesOf(store)->open;
    std::vector<BYTE> bytes(r.length);
    DWORD n = 0;
    SeekRaw(&r, 0);
    ReadRaw(&r, bytes.data(), r.length, &n);
    ReleaseBlock(&store, nullptr, 0);
    std::remove(path.c_str());
    if (FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, n, f);
        std::fclose(f);
    }
}
