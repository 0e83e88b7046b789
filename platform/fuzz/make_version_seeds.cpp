// Writes a version resource in the layer's form: the fixed part, one string
// table and the translation.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;
void Pad(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}
Bytes Node(const std::string& key, const Bytes& value, const std::vector<Bytes>& children) {
    Bytes b(4);
    b.insert(b.end(), key.begin(), key.end());
    b.push_back(0);
    Pad(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& c : children) {
        Pad(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    b[0] = static_cast<uint8_t>(b.size());
    b[1] = static_cast<uint8_t>(b.size() >> 8);
    b[2] = static_cast<uint8_t>(value.size());
    return b;
}
}  // namespace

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
