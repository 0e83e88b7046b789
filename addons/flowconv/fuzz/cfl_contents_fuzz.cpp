// Arbitrary bytes as the Contents stream of a sound compound file, read,
// pre-processed and converted against a recording drawing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addons/flowconv/fuzz/cfl_run.h"
#include "addons/flowconv/tests/cfl_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/cfl_contents_fuzz_" + std::to_string(getpid()) + ".cfl";
    if (!cfl_writer::WriteCompoundFile(path, std::vector<BYTE>(data, data + size))) return 0;
    RunCflFileForFuzz(path, size);
    return 0;
}
