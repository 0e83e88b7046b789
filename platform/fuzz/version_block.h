// Version resources in the layer's form, built for the seeds and the tests:
// {u16 length with the children, u16 value length, key and NUL, padding to
// 4 bytes, value, padding to 4 bytes, children}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace version_block {

using Bytes = std::vector<uint8_t>;

inline void Pad(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}

inline Bytes Node(const std::string& key, const Bytes& value, const std::vector<Bytes>& children) {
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

// A 64-bit little-endian ELF image of three sections (none, the section
// names, and one PROGBITS section of the given name holding the bytes), as
// the linker lays out the one a module file keeps its version in.
inline Bytes ElfImage(const std::string& sectionName, const Bytes& bytes) {
    auto put = [](Bytes& b, size_t at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    Bytes b(64);
    b[0] = 0x7f, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1, b[6] = 1;
    const size_t data = b.size();
    b.insert(b.end(), bytes.begin(), bytes.end());
    const size_t names = b.size();
    const std::string table = std::string("\0.shstrtab\0", 11) + sectionName + '\0';
    b.insert(b.end(), table.begin(), table.end());
    while (b.size() % 8) b.push_back(0);
    const size_t headers = b.size();
    b.resize(headers + 3 * 64);
    auto section = [&](int i, uint32_t name, uint32_t type, size_t offset, size_t size) {
        const size_t at = headers + 64 * static_cast<size_t>(i);
        put(b, at, name, 4), put(b, at + 4, type, 4), put(b, at + 24, offset, 8), put(b, at + 32, size, 8);
    };
    section(1, 1, 3, names, table.size());
    section(2, 11, 1, data, bytes.size());
    put(b, 0x28, headers, 8), put(b, 0x3A, 64, 2), put(b, 0x3C, 3, 2), put(b, 0x3E, 1, 2);
    return b;
}

}  // namespace version_block
