// Writes the seeds of the icon clipboard fuzz target: blocks copied from a
// lifted 32 x 32 selection and a 64 x 64 one, each behind its size byte.
#include <cstdio>
#include <string>
#include <vector>

#include "stencil/icons/icon_editor_pixels.h"

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    int n = 0;
    for (WORD size : {32, 64}) {
        IconLayers l;
        InitIconLayers(&l, size, size, nullptr);
        LiftIconRectangle(&l, POINT{2, 2}, POINT{60, 40});
        std::vector<BYTE> block = EncodeIconClip(l);
        block.insert(block.begin(), BYTE(size == 32 ? 0 : 2));
        const std::string path = dir + "/clip" + std::to_string(++n);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(block.data(), 1, block.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
