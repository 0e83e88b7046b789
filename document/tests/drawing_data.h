#pragma once
// Sample data shaped like drawing blocks: 64-byte records of doubles and
// small integers that change a little from record to record. Shared by the
// tests and the benchmarks of the compressor and the file format.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

inline std::vector<uint8_t> DrawingLikeData(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b;
    b.reserve(n + 64);
    double x = 1.0, y = 2.5;
    uint16_t id = 1;
    while (b.size() < n) {
        uint8_t rec[64] = {};
        x += (rng() % 8) * 0.125;
        y += (rng() % 3 == 0) ? 0.25 : 0.0;
        double w = 1.0 + (rng() % 4);
        std::memcpy(rec, &x, 8);
        std::memcpy(rec + 8, &y, 8);
        std::memcpy(rec + 16, &w, 8);
        std::memcpy(rec + 24, &id, 2);
        rec[26] = static_cast<uint8_t>(rng() % 5);
        rec[28] = 0x82;
        rec[32 + rng() % 8] = static_cast<uint8_t>(rng());
        ++id;
        b.insert(b.end(), rec, rec + 64);
    }
    b.resize(n);
    return b;
}
