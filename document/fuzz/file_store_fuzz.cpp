// Opens each input as a file store, as a plain file and as the document
// stream of a compound file: binds every block, saves the store in place
// and closes it.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/text/text_helpers.h"
#include "document/fuzz/file_store_fuzz_setup.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store_target.h"
#include "platform/com/storage.h"

namespace {

// A store that fails to open ends the attempt here; one that opens is released whether or not its
// blocks load. The save runs only after every block has loaded, and its result is ignored, since a
// refused input is an ordinary outcome.
void OpenBindSave(IStorage* storage, const char* name) {
    BlockRef* store = nullptr;
    if (OpenFileAsStore(storage, name, &store, 0)) return;
    if (LoadAllStoreBlocks(store) == 0) WriteDocumentFile(storage, nullptr, store, kSaveInPlace, false);
    ReleaseBlock(&store, nullptr, 0);
}

void AsPlainFile(const uint8_t* data, size_t size, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so the store opened by name next sees the whole input.
    std::fclose(f);
    OpenBindSave(nullptr, path.c_str());
    std::remove(path.c_str());
}

void AsCompoundFile(const uint8_t* data, size_t size, const std::string& path) {
    BSTR wide = AnsiToBstr(path.c_str());
    IStorage* stg = nullptr;
    if (SUCCEEDED(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg))) {
        IStream* s = nullptr;
        if (SUCCEEDED(stg->CreateStream(kDocumentStreamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        &s))) {
            ULONG put = 0;
            s->Write(data, static_cast<ULONG>(size), &put);
            s->Release();
        }
        // The exclusive share mode would bar a second open, so stream and storage are both
        // released before the path is opened again. This also runs when the stream could not be
        // made, which leaves a compound file without it.
        stg->Release();
        OpenBindSave(nullptr, path.c_str());
    }
    FreeBstr(wide);
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = FileStoreFuzzFolder();
    ClearErrorTrace();
    AsPlainFile(data, size, folder + "/input.pxd");
    AsCompoundFile(data, size, folder + "/input.cmp");
    return 0;
}
