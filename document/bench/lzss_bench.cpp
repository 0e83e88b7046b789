// LZSS throughput on 16 MB of drawing-like records and of random bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "document/lzss.h"

namespace {

constexpr size_t kSize = 16u << 20;

std::vector<BYTE> DrawingLike() {
    std::mt19937 rng(4);
    std::vector<BYTE> b;
    b.reserve(kSize + 64);
    double x = 1.0, y = 2.5;
    uint16_t id = 1;
    while (b.size() < kSize) {
        BYTE rec[64] = {};
        x += (rng() % 8) * 0.125;
        y += (rng() % 3 == 0) ? 0.25 : 0.0;
        double w = 1.0 + (rng() % 4);
        std::memcpy(rec, &x, 8);
        std::memcpy(rec + 8, &y, 8);
        std::memcpy(rec + 16, &w, 8);
        std::memcpy(rec + 24, &id, 2);
        rec[26] = static_cast<BYTE>(rng() % 5);
        rec[28] = 0x82;
        rec[32 + rng() % 8] = static_cast<BYTE>(rng());
        ++id;
        b.insert(b.end(), rec, rec + 64);
    }
    b.resize(kSize);
    return b;
}

std::vector<BYTE> RandomData() {
    std::mt19937 rng(7);
    std::vector<BYTE> b(kSize);
    for (auto& x : b) x = static_cast<BYTE>(rng());
    return b;
}

void Encode(benchmark::State& state, const std::vector<BYTE>& data) {
    size_t packed = 0;
    for (auto _ : state) {
        LzssBuffer out;
        LzssCompress(data.data(), static_cast<DWORD>(data.size()), &out);
        packed = out.size;
        LzssFreeBuffer(&out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(data.size());
}

void Decode(benchmark::State& state, const std::vector<BYTE>& data) {
    LzssBuffer packed;
    LzssCompress(data.data(), static_cast<DWORD>(data.size()), &packed);
    std::vector<BYTE> out(data.size());
    for (auto _ : state) {
        DWORD got = 0;
        LzssExpand(packed.data, packed.size, out.data(), static_cast<DWORD>(out.size()), &got);
        benchmark::DoNotOptimize(out.data());
    }
    if (std::memcmp(out.data(), data.data(), data.size()) != 0) state.SkipWithError("round trip differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    LzssFreeBuffer(&packed);
}

void BM_EncodeDrawing(benchmark::State& s) { static auto d = DrawingLike(); Encode(s, d); }
void BM_DecodeDrawing(benchmark::State& s) { static auto d = DrawingLike(); Decode(s, d); }
void BM_EncodeRandom(benchmark::State& s) { static auto d = RandomData(); Encode(s, d); }
void BM_DecodeRandom(benchmark::State& s) { static auto d = RandomData(); Decode(s, d); }

BENCHMARK(BM_EncodeDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRandom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
