// Shared by the stencil fuzz target and its seed maker: the file-store
// set-up of the documents, the grid settings at their defaults.
#pragma once

#include "core/base/app_control_block.h"
#include "document/fuzz/file_store_fuzz_setup.h"
#include "stencil/tests/grid_defaults.h"

inline const std::string& StencilFuzzFolder() {
    static const std::string& folder = [&]() -> const std::string& {
        const std::string& f = FileStoreFuzzFolder();
        SetStencilSettingDefaults();
        return f;
    }();
    return folder;
}
