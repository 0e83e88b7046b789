// Feeds arbitrary bytes to the LZSS decoder: whole, and again with the input
// handed over in pieces and the output taken in reads of sizes the input's
// first bytes choose, which must give the same bytes. What was decoded is
// compressed and expanded again, which must give it back; so must the input
// itself (each up to 8 KB, which keeps a run quick). A difference aborts, as
// a sanitizer report does.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/lzss.h"

namespace {

using Bytes = std::vector<BYTE>;

// Each flag byte leads at most eight codes of 18 bytes.
constexpr size_t kMostPerByte = 18;
constexpr size_t kMostRoundTrip = 8192;

struct Pieces {
    const BYTE* data;
    size_t size;
    size_t at;
    DWORD piece;
};

WORD Refill(void* ctx, const BYTE** p, DWORD* n) {
    auto* s = static_cast<Pieces*>(ctx);
    size_t left = s->size - s->at;
    *n = static_cast<DWORD>(left < s->piece ? left : s->piece);
    *p = s->data + s->at;
    s->at += *n;
    return 0;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

Bytes ExpandWhole(const BYTE* data, size_t size) {
    Bytes out(size * kMostPerByte + 1);
    DWORD got = 0;
    WORD rc = LzssExpand(data, static_cast<DWORD>(size), out.data(), static_cast<DWORD>(out.size()), &got);
    Check(rc == 1 && got < out.size());  // the input always ends first
    out.resize(got);
    return out;
}

Bytes ExpandInPieces(const BYTE* data, size_t size, DWORD piece, const BYTE* reads, size_t readCount) {
    LzssDecoderState st;
    LzssInitDecoder(&st);
    Pieces src{data, size, 0, piece};
    LzssInput in{nullptr, nullptr, Refill, &src};
    Bytes out;
    BYTE chunk[256];
    for (size_t k = 0;; ++k) {
        DWORD want = readCount ? reads[k % readCount] : 1;
        DWORD got = 0;
        WORD rc = LzssDecode(&st, &in, chunk, want, &got);
        Check(got <= want);
        out.insert(out.end(), chunk, chunk + got);
        if (rc == 1) break;
        Check(rc == 0 && got == want);
        Check(out.size() <= size * kMostPerByte);
    }
    return out;
}

void RoundTrip(const BYTE* data, size_t size) {
    Bytes plain(data, data + (size < kMostRoundTrip ? size : kMostRoundTrip));
    LzssBuffer packed{};
    Check(LzssCompress(plain.data(), static_cast<DWORD>(plain.size()), &packed) == 0);
    Bytes back = ExpandWhole(packed.data, packed.size);
    LzssFreeBuffer(&packed);
    Check(back == plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes whole = ExpandWhole(data, size);
    // The first byte gives the input piece size, the next four the read sizes.
    if (size >= 1) {
        DWORD piece = data[0] % 37 + 1;
        BYTE reads[4];
        size_t n = size - 1 < 4 ? size - 1 : 4;
        for (size_t i = 0; i < n; ++i) reads[i] = static_cast<BYTE>(data[1 + i] % 200 + 1);
        Check(ExpandInPieces(data, size, piece, reads, n) == whole);
    }
    RoundTrip(whole.data(), whole.size());
    RoundTrip(data, size);
    return 0;
}
