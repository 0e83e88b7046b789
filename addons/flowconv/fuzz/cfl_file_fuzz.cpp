// Arbitrary bytes as a .cfl file: the compound file opened, its Contents
// read, pre-processed and converted against a recording drawing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "addons/flowconv/fuzz/cfl_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/cfl_file_fuzz_" + std::to_string(getpid()) + ".cfl";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    RunCflFileForFuzz(path, size);
    return 0;
}
