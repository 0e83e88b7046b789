// Writes a version resource in the layer's form: the fixed part, one string
// table and the translation.
#include <fstream>
#include <string>

#include "platform/fuzz/version_block.h"

using version_block::Bytes;
using version_block::Node;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Bytes fixed(52, 0);
    fixed[0] = 0xBD, fixed[1] = 0x04, fixed[2] = 0xEF, fixed[3] = 0xFE;
    fixed[18] = 5;  // product version 5.0
    const Bytes block = Node("VS_VERSION_INFO", fixed,
                             {Node("StringFileInfo", {}, {Node("040904E4", {}, {Node("ProductVersion", {'5', '.', '0', 0}, {})})}),
                              Node("VarFileInfo", {}, {Node("Translation", {0x09, 0x04, 0xE4, 0x04}, {})})});
    std::ofstream(std::string(argv[1]) + "/program", std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    return 0;
}
