// Writes a module file image whose version section holds a version resource
// in the layer's form.
#include <fstream>
#include <string>

#include "platform/fuzz/version_block.h"

using version_block::Bytes;
using version_block::Node;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Bytes fixed(52, 0);
    fixed[0] = 0xBD, fixed[1] = 0x04, fixed[2] = 0xEF, fixed[3] = 0xFE;
    fixed[10] = 5;  // file version 5.0
    const Bytes image = version_block::ElfImage(".plexa_version", Node("VS_VERSION_INFO", fixed, {}));
    std::ofstream(std::string(argv[1]) + "/module", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return 0;
}
