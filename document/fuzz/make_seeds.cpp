// Writes small valid inputs for the fuzz target into a folder: memory images
// of a little document in versions 2 and 4, and files whose root block is
// kept in stream form or raw.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/file_header.h"
#include "document/fuzz/fuzz_store.h"
#include "document/memory_image.h"
#include "platform/kernel/memory.h"

namespace {

BlockRef* Add(BlockRef* parent, WORD type, DWORD size, WORD index = kNoIndex) {
    return AddSeedBlock(parent, type, size, index);
}

using Bytes = std::vector<BYTE>;

void Save(const std::string& path, const Bytes& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

Bytes Image(BlockRef* ref, DWORD version) {
    HGLOBAL h = 0;
    Bytes b;
    if (SaveBlockToMemory(ref, &h, version)) return b;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    b.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return b;
}

// A file whose root entry names the block stored at 56.
Bytes File(WORD type, BYTE flags, const Bytes& stored, WORD layout) {
    FileHeader h;
    InitFileHeader(&h, kFileVersion4, false);
    h.layoutKind = layout;
    h.rootEntry = DirectoryEntry{type, flags, 0, 0, kFirstBlockOffset, static_cast<DWORD>(stored.size())};
    h.totalLength = static_cast<DWORD>(kFirstBlockOffset + stored.size());
    Bytes b(reinterpret_cast<BYTE*>(&h), reinterpret_cast<BYTE*>(&h) + sizeof h);
    b.insert(b.end(), stored.begin(), stored.end());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    BlockRef* root = FuzzStoreRoot();
    BlockRef* doc = Add(root, 20, 0);
    BlockRef* o = Add(doc, 29, 0);
    ReleaseBlock(&o, nullptr, 0);
    OpenBlockById(doc, &o, 0, 0);
    BlockRef* leaf = Add(o, 411, 30, 0);
    ReleaseBlock(&leaf, nullptr, 0);
    leaf = Add(o, 45, 5, 0);
    ReleaseBlock(&leaf, nullptr, 0);
    ReleaseBlock(&o, nullptr, 0);
    leaf = Add(doc, 12, 9);
    ReleaseBlock(&leaf, nullptr, 0);
    leaf = Add(doc, 23, 0);
    ReleaseBlock(&leaf, nullptr, 0);

    Bytes v4 = Image(doc, kFileVersion4), v2 = Image(doc, kFileVersion2);
    Save(dir + "/image_v4.img", v4);
    Save(dir + "/image_v2.img", v2);
    // The image's stream is a stream-form block: the same bytes after a file header.
    Save(dir + "/file_stream.pxd", File(20, kEntryStoredMark | kEntryFileMark, Bytes(v4.begin() + 36, v4.end()),
                                        kLayoutAll));
    Bytes raw(doc->address, doc->address + doc->size);
    Save(dir + "/file_raw.pxd", File(20, 0, raw, kLayoutFile));
    ReleaseBlock(&doc, nullptr, 0);
    return 0;
}
