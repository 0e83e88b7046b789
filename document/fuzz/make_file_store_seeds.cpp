// Writes small valid document files for the file-store fuzz target: the
// file form of a little document in versions 2 and 4.
#include <cstdio>
#include <string>
#include <vector>

#include "document/fuzz/file_store_fuzz_setup.h"
#include "document/fuzz/fuzz_store.h"
#include "document/fuzz/store_seed.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store_target.h"

namespace {

BlockRef* Add(BlockRef* parent, WORD type, DWORD size, WORD index = kNoIndex) {
    return AddSeedBlock(parent, type, size, index, 7);
}

void Release(BlockRef* r) { ReleaseBlock(&r, nullptr, 0); }

// The stream of the document a store wrote, as a plain file.
void WriteSeed(const std::string& dir, const char* name, DWORD version) {
    std::string path = FileStoreFuzzFolder() + "/" + name;
    BlockRef* store = nullptr;
    if (CreateFileStore(nullptr, path.c_str(), &store)) return;
    SetSaveVersion(store, version);
    BlockRef* doc = Add(store, kDocumentRootType, 0);
    Release(Add(doc, 55, 40));
    BlockRef* list = Add(doc, kPageListType, 0);
    for (WORD p = 0; p < 2; ++p) {
        BlockRef* page = Add(list, kPageType, 0, p);
        BlockRef* sheet = Add(page, 70, 0, 0);
        BlockRef* shape = Add(sheet, 72, 0, 0);
        Release(Add(shape, 130, 40, 0));
        Release(shape);
        Release(sheet);
        Release(page);
    }
    Release(list);
    Release(doc);
    WriteStoreSeed(store, path, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    WriteSeed(argv[1], "store_v4.pxd", kFileVersion4);
    WriteSeed(argv[1], "store_v2.pxd", kFileVersion2);
    return 0;
}
