// Builds icon file images for the tests and the fuzz seeds: one entry per
// size, 4 bits a pixel with a 16-colour table, the mask rows bottom-up with a
// recognisable pattern (row r of the mask, counted from the top, holds r+1).
#pragma once

#include <cstring>
#include <vector>

#include "platform/types.h"

inline std::vector<BYTE> MakeIconImage(std::initializer_list<int> sizes) {
    std::vector<BYTE> out(6 + 16 * sizes.size(), 0);
    out[2] = 1;
    out[4] = static_cast<BYTE>(sizes.size());
    int i = 0;
    for (int size : sizes) {
        size_t colourRow = (size * 4 + 31) / 32 * 4;
        size_t maskRow = (size + 31) / 32 * 4;
        size_t bytes = 40 + 64 + colourRow * size + maskRow * size;
        BYTE* e = out.data() + 6 + 16 * i;
        e[0] = static_cast<BYTE>(size);
        e[1] = static_cast<BYTE>(size);
        DWORD b = static_cast<DWORD>(bytes), o = static_cast<DWORD>(out.size());
        std::memcpy(e + 8, &b, 4);
        std::memcpy(e + 12, &o, 4);
        std::vector<BYTE> img(bytes, 0);
        DWORD h40 = 40, w = size, h = size * 2;
        WORD planes = 1, bits = 4;
        std::memcpy(img.data(), &h40, 4);
        std::memcpy(img.data() + 4, &w, 4);
        std::memcpy(img.data() + 8, &h, 4);
        std::memcpy(img.data() + 12, &planes, 2);
        std::memcpy(img.data() + 14, &bits, 2);
        for (size_t p = 0; p < colourRow * size; ++p) img[40 + 64 + p] = static_cast<BYTE>(size);
        BYTE* mask = img.data() + 40 + 64 + colourRow * size;
        for (int r = 0; r < size; ++r)
            for (size_t k = 0; k < maskRow; ++k) mask[(size - 1 - r) * maskRow + k] = static_cast<BYTE>(r + 1 + 16 * k);
        out.insert(out.end(), img.begin(), img.end());
        ++i;
    }
    return out;
}
