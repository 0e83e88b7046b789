// The store stream of a saved compound file, for the tests that compare
// saves byte for byte.
#pragma once

#include <string>
#include <vector>

#include "core/text/text_helpers.h"
#include "document/store_target.h"
#include "platform/com/storage.h"

namespace doc_test {

// The bytes of the store stream of a compound file, empty when none.
inline std::vector<BYTE> DocumentStreamBytes(const std::string& path) {
    BSTR wide = AnsiToBstr(path.c_str());
    IStorage* stg = nullptr;
    std::vector<BYTE> bytes;
    if (StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &stg) == S_OK) {
        IStream* s = nullptr;
        if (stg->OpenStream(kDocumentStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) == S_OK) {
            BYTE chunk[4096];
            ULONG got = 0;
            while (s->Read(chunk, sizeof chunk, &got) == S_OK && got) bytes.insert(bytes.end(), chunk, chunk + got);
            s->Release();
        }
        stg->Release();
    }
    FreeBstr(wide);
    return bytes;
}

}  // namespace doc_test
