// LZSS throughput on 16 MB of drawing-like records and of random bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "document/lzss.h"
#include "document/tests/drawing_data.h"

namespace {

// 16u << 20 is 16,777,216 bytes, which fits a DWORD, so the size casts below lose nothing.
constexpr size_t kSize = 16u << 20;

std::vector<BYTE> DrawingLike() { return DrawingLikeData(kSize, 4); }

std::vector<BYTE> RandomData() {
    // The seed is fixed, so each run packs the same bytes and results stay comparable.
    std::mt19937 rng(7);
    std::vector<BYTE> b(kSize);
    for (auto& x : b) x = static_cast<BYTE>(rng());
    return b;
}

void Encode(benchmark::State& state, const std::vector<BYTE>& data) {
    size_t packed = 0;
    for (auto _ : state) {
        // The output buffer is set up and freed inside the timed loop, so that cost counts towards
        // encoding.
        LzssBuffer out;
        LzssCompress(data.data(), static_cast<DWORD>(data.size()), &out);
        packed = out.size;
        LzssFreeBuffer(&out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    // Packed size over input size: 4 MB from 16 MB would show as 0.25.
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(data.size());
}

void Decode(benchmark::State& state, const std::vector<BYTE>& data) {
    LzssBuffer packed;
    // Packing happens before the loop and stays out of the timing.
    LzssCompress(data.data(), static_cast<DWORD>(data.size()), &packed);
    std::vector<BYTE> out(data.size());
    for (auto _ : state) {
        DWORD got = 0;
        LzssExpand(packed.data, packed.size, out.data(), static_cast<DWORD>(out.size()), &got);
        benchmark::DoNotOptimize(out.data());
    }
    // The comparison runs once, after the timing, on what the last iteration left in the output.
    if (std::memcmp(out.data(), data.data(), data.size()) != 0) state.SkipWithError("round trip differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    LzssFreeBuffer(&packed);
}

// The static is filled on the first call only, so when the library calls again with another
// iteration count the data is ready.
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
