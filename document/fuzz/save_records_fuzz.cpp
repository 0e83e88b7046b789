// Opens each input as a file store and runs what a save reads of a
// document's stored records: the usage pass over every sheet (the usage
// records of sheets not loaded are taken as stored), the font table, and
// the texts of the text pool.
#include <cstdio>
#include <cstring>
#include <string>

#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/fuzz/file_store_fuzz_setup.h"
#include "document/store/file_store.h"
#include "document/store/save_versions.h"

namespace {

DocumentRecord* g_only = nullptr;

const DocumentOleServices kOle = {
    nullptr, nullptr, nullptr, nullptr, nullptr,
    [](DocumentRecord* d) -> DocumentRecord* { return d ? nullptr : g_only; },
    [](DWORD, DocumentRecord** out) -> ErrorCode {
        *out = g_only = new DocumentRecord;
        return 0;
    },
};

void Exercise(const char* path) {
    BlockRef* store = nullptr;
    if (OpenFileAsStore(nullptr, path, &store, kOpenNoLoadAll)) return;
    BlockRef* root = nullptr;
    if (OpenBlockStep(store, &root, 0, kStepFirst) == 0 && root->type == kDocumentRootType) {
        DocumentRecord* doc = nullptr;
        if (CreateDocumentObject(&root, 0, 0, false, &doc) == 0) {
            PrepareSaveCopy(doc, nullptr, kFormatCurrent, nullptr);
            char text[64];
            for (WORD id = 0; id < 16; ++id) GetDocumentText(doc, id, text, sizeof text);
            WORD id = 0xFFFF;
            SetDocumentText(doc, "x.pxd", &id);
            doc->Release();
        }
    }
    if (root) ReleaseBlock(&root, nullptr, 0);
    g_only = nullptr;
    ReleaseBlock(&store, nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = FileStoreFuzzFolder();
    RegisterDocumentOleServices(&kOle);
    ClearErrorTrace();
    const std::string path = folder + "/save.pxd";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Exercise(path.c_str());
    std::remove(path.c_str());
    return 0;
}
