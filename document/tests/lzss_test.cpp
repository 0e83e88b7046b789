/*
 * Checks the LZSS encoder and decoder byte for byte. ReferenceEncoder is a self-contained tree
 * encoder whose output serves as the expected result, and the helpers run the tested code over
 * whole buffers or in small pieces. Inputs are generated from fixed seeds, so a failure repeats.
 * Equal bytes matter as well as a correct round trip, so choices such as which of two equally long
 * matches wins are part of what is tested.
 */
#include "document/lzss.h"
#include "document/tests/drawing_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The classic whole-buffer formulation of the same algorithm, written as
// plainly as possible; the streaming encoder must give identical bytes.
struct ReferenceEncoder {
    // N is the ring size, F the longest match and T the longest length not worth a match. A match
    // takes two bytes: 12 bits of position for 4096 places and 4 bits for lengths 3 to 18.
    static constexpr int N = 4096, F = 18, T = 2, NIL = N;
    // The F - 1 extra bytes repeat the start of the ring, so comparing 18 bytes from a position
    // near the end needs no wrapping.
    BYTE text[N + F - 1] = {};
    // Binary trees of the ring's strings, one per first byte, with their roots at rson[N + 1] to
    // rson[N + 256]. A dad of NIL means the position is in no tree. Slot NIL itself exists so that
    // links of absent children can be written without a test.
    int lson[N + 1], rson[N + 257], dad[N + 1];
    int matchPos = 0, matchLen = 0;

    // Adds the string at r to its tree and, on the way down, leaves the longest earlier match in
    // matchPos and matchLen.
    void Insert(int r) {
        // Starts as greater because a root has only a right child.
        int cmp = 1;
        BYTE* key = &text[r];
        int p = N + 1 + key[0];
        rson[r] = lson[r] = NIL;
        matchLen = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson[p] != NIL) p = rson[p];
                else { rson[p] = r; dad[r] = p; return; }
            } else {
                if (lson[p] != NIL) p = lson[p];
                else { lson[p] = r; dad[r] = p; return; }
            }
            int i;
            // Begins at 1, since every string in this tree has the same first byte.
            for (i = 1; i < F; i++)
                if ((cmp = key[i] - text[p + i]) != 0) break;
            // Strictly greater: of equally long matches the one met first on the way down wins,
            // and changing this changes the output bytes.
            if (i > matchLen) {
                matchPos = p;
                if ((matchLen = i) >= F) break;
            }
        }
        // All F bytes are equal, so r takes over the links of p. The newer position stays in the
        // ring longer, and the tree holds no duplicate.
        dad[r] = dad[p]; lson[r] = lson[p]; rson[r] = rson[p];
        dad[lson[p]] = r; dad[rson[p]] = r;
        if (rson[dad[p]] == p) rson[dad[p]] = r; else lson[dad[p]] = r;
        dad[p] = NIL;
    }
    void Delete(int p) {
        int q;
        // The position was never inserted or was replaced by an equal string.
        if (dad[p] == NIL) return;
        if (rson[p] == NIL) q = lson[p];
        else if (lson[p] == NIL) q = rson[p];
        else {
            // With two children the largest string of the left subtree takes the place of p, which
            // keeps the order. If the left child has no right child it is that string itself.
            q = lson[p];
            if (rson[q] != NIL) {
                do { q = rson[q]; } while (rson[q] != NIL);
                rson[dad[q]] = lson[q]; dad[lson[q]] = dad[q];
                lson[q] = lson[p]; dad[lson[p]] = q;
            }
            rson[q] = rson[p]; dad[rson[p]] = q;
        }
        // Joins the replacement to the parent of p; q may be NIL, and then only the spare slot is
        // written.
        dad[q] = dad[p];
        if (rson[dad[p]] == p) rson[dad[p]] = q; else lson[dad[p]] = q;
        dad[p] = NIL;
    }
    Bytes Encode(const Bytes& in) {
        Bytes out;
        size_t at = 0;
        auto get = [&]() -> int { return at < in.size() ? in[at++] : -1; };
        for (int i = N + 1; i <= N + 256; i++) rson[i] = NIL;
        for (int i = 0; i < N; i++) dad[i] = NIL;
        // One flag byte and up to eight units of at most two bytes make 17.
        BYTE code[17] = {0};
        // s is where the next input byte goes and r is the string being coded, 18 places behind s
        // around the ring: 4096 - 18 = 4078.
        int codePtr = 1, s = 0, r = N - F, len, c;
        BYTE mask = 1;
        for (len = 0; len < F && (c = get()) != -1; len++) text[r + len] = static_cast<BYTE>(c);
        if (len == 0) return out;
        // Enters the zeros in front of the data as possible matches. The order counts: for 18 zero
        // bytes each insertion replaces the last, so the match is found at r - 18 = 0xFDC, giving
        // dc ff.
        for (int i = 1; i <= F; i++) Insert(r - i);
        Insert(r);
        do {
            // Near the end of the input a match can run past the real data and is cut to what is
            // left.
            if (matchLen > len) matchLen = len;
            if (matchLen <= T) {
                matchLen = 1;
                // A set flag bit marks a literal and a clear one a match.
                code[0] |= mask;
                code[codePtr++] = text[r];
            } else {
                // Low eight bits of the position first, then its high four bits above length - 3:
                // position 0xFEE with length 3 becomes ee f0.
                code[codePtr++] = static_cast<BYTE>(matchPos);
                code[codePtr++] = static_cast<BYTE>(((matchPos >> 4) & 0xF0) | (matchLen - (T + 1)));
            }
            // After eight units the mask shifts out of the byte, and the group is written.
            if ((mask = static_cast<BYTE>(mask << 1)) == 0) {
                out.insert(out.end(), code, code + codePtr);
                code[0] = 0; codePtr = mask = 1;
            }
            // Saved because Insert below overwrites matchLen.
            int last = matchLen, i;
            for (i = 0; i < last && (c = get()) != -1; i++) {
                // The old string at s must leave its tree before its bytes are overwritten, or the
                // tree order would break.
                Delete(s);
                text[s] = static_cast<BYTE>(c);
                if (s < F - 1) text[s + N] = static_cast<BYTE>(c);
                s = (s + 1) & (N - 1); r = (r + 1) & (N - 1);
                Insert(r);
            }
            // The input has run out: the window still moves on for the rest of the match, but len
            // shrinks and nothing is inserted once it reaches 0.
            while (i++ < last) {
                Delete(s);
                s = (s + 1) & (N - 1); r = (r + 1) & (N - 1);
                if (--len) Insert(r);
            }
        } while (len > 0);
        // codePtr is 1 when no unit is waiting, so no lone flag byte is written.
        if (codePtr > 1) out.insert(out.end(), code, code + codePtr);
        return out;
    }
};

Bytes ReferenceEncode(const Bytes& in) {
    // Placed on the heap because its arrays take more than 50 KB.
    auto ref = std::make_unique<ReferenceEncoder>();
    return ref->Encode(in);
}

Bytes Compress(const Bytes& in) {
    LzssBuffer buf;
    EXPECT_EQ(LzssCompress(in.data(), static_cast<DWORD>(in.size()), &buf), 0);
    Bytes out(buf.data, buf.data + buf.size);
    LzssFreeBuffer(&buf);
    return out;
}

WORD Sink(void* ctx, const BYTE* data, DWORD count) {
    auto* out = static_cast<Bytes*>(ctx);
    out->insert(out->end(), data, data + count);
    return 0;
}

// Feeds the input in pieces of the given sizes (cycled).
Bytes CompressInPieces(const Bytes& in, const std::vector<DWORD>& pieces) {
    auto st = std::make_unique<LzssEncoderState>();
    LzssInitEncoder(st.get());
    Bytes out;
    size_t at = 0, k = 0;
    while (at < in.size()) {
        DWORD n = std::min<DWORD>(pieces[k++ % pieces.size()], static_cast<DWORD>(in.size() - at));
        EXPECT_EQ(LzssEncode(st.get(), in.data() + at, n, Sink, &out), 0);
        at += n;
    }
    // Without the flush, input the encoder still holds back would be missing from the output.
    EXPECT_EQ(LzssFlushEncoder(st.get(), Sink, &out), 0);
    return out;
}

Bytes Expand(const Bytes& packed, size_t expect) {
    // The 64 spare bytes let output that is too long show up as a wrong size instead of being cut
    // to the expected one.
    Bytes out(expect + 64);
    DWORD got = 0;
    LzssExpand(packed.data(), static_cast<DWORD>(packed.size()), out.data(), static_cast<DWORD>(out.size()), &got);
    out.resize(got);
    return out;
}

// Decodes with the compressed input handed over in pieces and the output
// taken in reads of varying sizes, so that matches straddle calls.
struct PieceSource {
    const Bytes* data;
    size_t at;
    DWORD piece;
};
// Lends a pointer into the packed data, so that vector must outlive the decoding. A count of 0
// reports the end.
WORD PieceRefill(void* ctx, const BYTE** p, DWORD* n) {
    auto* s = static_cast<PieceSource*>(ctx);
    DWORD left = static_cast<DWORD>(s->data->size() - s->at);
    *n = std::min(left, s->piece);
    *p = s->data->data() + s->at;
    s->at += *n;
    return 0;
}
Bytes ExpandInPieces(const Bytes& packed, DWORD inPiece, const std::vector<DWORD>& reads) {
    LzssDecoderState st;
    LzssInitDecoder(&st);
    PieceSource src{&packed, 0, inPiece};
    LzssInput in{nullptr, nullptr, PieceRefill, &src};
    Bytes out;
    for (size_t k = 0;; ++k) {
        DWORD want = reads[k % reads.size()];
        Bytes chunk(want);
        DWORD got = 0;
        WORD rc = LzssDecode(&st, &in, chunk.data(), want, &got);
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        // A result of 1 means the input ended before the read was filled; the bytes of that last
        // read are already appended. While the result is 0, each read must be full.
        if (rc == 1) break;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, want);
    }
    return out;
}

Bytes RandomBytes(size_t n, uint32_t seed) {
    // The standard fixes the sequence of mt19937, so a seed gives the same bytes everywhere.
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<BYTE>(rng());
    return b;
}

Bytes DrawingLike(size_t n, uint32_t seed) { return DrawingLikeData(n, seed); }

std::string Hex(const Bytes& b) {
    std::string s;
    char t[4];
    for (BYTE x : b) {
        std::snprintf(t, sizeof t, "%02x", x);
        s += t;
    }
    return s;
}

Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

}  // namespace

TEST(Lzss, EmptyInputGivesEmptyStreamAndDecoderReportsEnd) {
    EXPECT_TRUE(Compress({}).empty());
    BYTE out[4];
    // Starts at a wrong value to show that the decoder writes the count even for empty input.
    DWORD got = 7;
    EXPECT_EQ(LzssExpand(nullptr, 0, out, sizeof out, &got), 1);
    EXPECT_EQ(got, 0u);
}

TEST(Lzss, MatchesClassicFormulationOnVariedInputs) {
    struct Case {
        const char* name;
        Bytes data;
    };
    std::vector<Case> cases = {
        {"one byte", {0x41}},
        {"seventeen", Bytes(17, 0x55)},
        {"eighteen", Bytes(18, 0x55)},
        {"zeros 10000", Bytes(10000, 0)},
        {"text", Text("the rain in spain falls mainly on the plain; the rain in spain")},
        {"random 1", RandomBytes(1, 1)},
        {"random 5000", RandomBytes(5000, 2)},
        {"random 70000", RandomBytes(70000, 3)},
        {"drawing 200000", DrawingLike(200000, 4)},
    };
    // Runs of a byte with period 1 to 20, longer than the ring.
    for (int period = 1; period <= 20; period += 3) {
        Bytes b;
        for (int i = 0; i < 9000; ++i) b.push_back(static_cast<BYTE>('a' + i % period));
        cases.push_back({"period", b});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes ref = ReferenceEncode(c.data);
        Bytes got = Compress(c.data);
        ASSERT_EQ(got, ref);
        EXPECT_EQ(Expand(got, c.data.size()), c.data);
    }
}

// Inputs whose trees hold many strings sharing long prefixes, so the encoder
// finds most places from the previous string's neighbours: near-repeats that
// differ in one byte, runs that keep replacing equal strings, small
// alphabets, and long sorted stretches that defeat the short search.
TEST(Lzss, MatchesClassicFormulationOnNearRepeats) {
    struct Case {
        const char* name;
        Bytes data;
    };
    std::vector<Case> cases;
    for (int alphabet : {2, 3, 4}) {
        std::mt19937 rng(alphabet);
        Bytes b(60000);
        for (auto& x : b) x = static_cast<BYTE>(rng() % alphabet);
        cases.push_back({"small alphabet", b});
    }
    {
        // Records of 40 bytes, each a copy of the last with one byte changed.
        std::mt19937 rng(11);
        Bytes rec(40, 0);
        Bytes b;
        while (b.size() < 120000) {
            rec[rng() % rec.size()] = static_cast<BYTE>(rng() % 3);
            b.insert(b.end(), rec.begin(), rec.end());
        }
        cases.push_back({"near repeats", b});
    }
    {
        // Runs of random length of a few bytes, zeros most of all.
        std::mt19937 rng(5);
        Bytes b;
        while (b.size() < 150000) {
            // A run can have length 0, which adds nothing.
            const int run = static_cast<int>(rng() % 40);
            const BYTE c = rng() % 4 ? 0 : static_cast<BYTE>(rng());
            b.insert(b.end(), run, c);
        }
        cases.push_back({"runs", b});
    }
    {
        // A counter written big-endian: thousands of strings in order in one
        // tree, each new one next to the last.
        Bytes b;
        for (uint32_t i = 0; b.size() < 100000; ++i) {
            for (int k = 3; k >= 0; --k) b.push_back(static_cast<BYTE>(i >> (8 * k)));
        }
        cases.push_back({"counter", b});
    }
    cases.push_back({"drawing 1000000", DrawingLike(1000000, 3)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes ref = ReferenceEncode(c.data);
        ASSERT_EQ(Compress(c.data), ref);
        EXPECT_EQ(CompressInPieces(c.data, {1, 7, 4096, 18}), ref);
        EXPECT_EQ(Expand(ref, c.data.size()), c.data);
    }
}

TEST(Lzss, PiecesGiveTheSameBytesAsWholeInput) {
    Bytes data = DrawingLike(50000, 9);
    Bytes whole = Compress(data);
    // 17, 18 and 19 lie around the longest match, and 65536 hands over all 50000 bytes in one
    // call.
    for (auto pieces : std::vector<std::vector<DWORD>>{{1}, {2, 3}, {17}, {18}, {19, 1, 4096}, {65536}}) {
        EXPECT_EQ(CompressInPieces(data, pieces), whole);
    }
}

TEST(Lzss, DecoderResumesInTheMiddleOfMatches) {
    Bytes data = DrawingLike(30000, 5);
    data.insert(data.end(), 5000, 0x20);  // long overlapping runs
    Bytes packed = Compress(data);
    for (DWORD inPiece : {1u, 2u, 7u, 4096u}) {
        // 4095 and 4097 end reads on either side of the ring size, and 100000 is more than the
        // 35000 bytes there are, so one read meets the end.
        for (auto reads : std::vector<std::vector<DWORD>>{{1}, {5, 13, 17}, {18, 1}, {4095, 4097}, {100000}}) {
            EXPECT_EQ(ExpandInPieces(packed, inPiece, reads), data) << inPiece;
        }
    }
}

TEST(Lzss, GoldenEncoderOutputs) {
    // Frozen outputs of the encoder; any change to them breaks stored files.
    struct Case {
        Bytes in;
        const char* hex;
    };
    // In the fourth case flag 07 announces three literals, then ee f6 is a match at 0xFEE of
    // length 6 + 3 = 9, which makes the twelve characters.
    const Case cases[] = {
        {Text("A"), "0141"},
        {Text("AAAA"), "0141eef0"},
        {Bytes(18, 0), "00dcff"},
        {Text("abcabcabcabc"), "07616263eef6"},
        {Text("Plexa Plexa Plexa!"), "bf506c65786120eef821"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(Compress(c.in)), c.hex) << Hex(c.in);
}

TEST(Lzss, OverlappingMatchRepeatsTheLastByte) {
    // Literal 'x', then a match at the position just behind r of length 18.
    const BYTE packed[] = {0x01, 'x', 0xEE, 0xFF};
    BYTE out[32];
    DWORD got = 0;
    // Position 0xFEE is where the first literal is stored, and the length is 15 + 3 = 18. The
    // match therefore reads bytes it has just written, and 1 + 18 gives 19.
    EXPECT_EQ(LzssExpand(packed, sizeof packed, out, sizeof out, &got), 1);
    ASSERT_EQ(got, 19u);
    for (DWORD i = 0; i < got; ++i) EXPECT_EQ(out[i], 'x');
}

TEST(Lzss, TruncatedStreamEndsCleanly) {
    Bytes data = DrawingLike(20000, 7);
    Bytes packed = Compress(data);
    // A cut of 1 leaves only a flag byte; the others may fall between the two bytes of a match.
    for (size_t cut : {size_t(1), size_t(2), packed.size() / 2, packed.size() - 1}) {
        Bytes part(packed.begin(), packed.begin() + cut);
        Bytes out = Expand(part, data.size());
        // Must hold before the comparison, which reads as many bytes of data as out has.
        ASSERT_LE(out.size(), data.size());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
    }
}
