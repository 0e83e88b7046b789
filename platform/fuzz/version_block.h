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

}  // namespace version_block
