// The set-up shared by the file-store fuzz target and its seed maker: the
// store's module with the document types and a few sheet types, the file
// layer, and a scratch folder for the files an input becomes.
#pragma once

#include <cstdlib>
#include <string>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/file_layer.h"

inline const std::string& FileStoreFuzzFolder() {
    static std::string folder = [] {
        CreateErrorTrace();
        StartObjectStore();
        RegisterDocumentBlockTypes();
        static const TypeDescriptor kSheets[] = {
            {70, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
            {72, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
            {130, 22, 1, kKindArray9, 1, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kSheets, 10);
        InstallFileLayer();
        // Memory-backed when it can be: every save syncs its files.
        char shm[] = "/dev/shm/plexa-store-fuzz-XXXXXX";
        if (mkdtemp(shm)) return std::string(shm);
        char tmp[] = "/tmp/plexa-store-fuzz-XXXXXX";
        return std::string(mkdtemp(tmp) ? tmp : "/tmp");
    }();
    return folder;
}
