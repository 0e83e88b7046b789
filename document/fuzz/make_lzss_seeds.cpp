// Writes small valid inputs for the LZSS fuzz target into a folder: the
// encoder's output for texts, repeats and bytes like those of drawings.
#include <cstdio>
#include <string>
#include <vector>

#include "document/lzss.h"

namespace {

void SavePacked(const std::string& path, const std::vector<BYTE>& plain) {
    LzssBuffer packed{};
    if (LzssCompress(plain.data(), static_cast<DWORD>(plain.size()), &packed)) return;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(packed.data, 1, packed.size, f);
        std::fclose(f);
    }
    LzssFreeBuffer(&packed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    std::string text = "Width*0.5+Sheet.5!Height IF(PinX>0,1,0) the quick brown fox jumps over the lazy dog ";
    SavePacked(dir + "/text.lz", std::vector<BYTE>(text.begin(), text.end()));
    SavePacked(dir + "/zeros.lz", std::vector<BYTE>(300, 0));
    std::vector<BYTE> runs;
    for (int i = 0; i < 600; ++i) runs.push_back(static_cast<BYTE>((i / 7) % 5 == 0 ? i : i % 11));
    SavePacked(dir + "/runs.lz", runs);
    // Records of doubles and words, as rows of cells look.
    std::vector<BYTE> rows;
    for (int r = 0; r < 24; ++r) {
        double v = r * 0.25;
        const BYTE* p = reinterpret_cast<const BYTE*>(&v);
        rows.insert(rows.end(), p, p + 8);
        rows.insert(rows.end(), {0x20, 0x00, static_cast<BYTE>(r), 0x41});
    }
    SavePacked(dir + "/rows.lz", rows);
    return 0;
}
