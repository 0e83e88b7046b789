// LZSS compression of block data in document files and memory images.
//
// The classic binary-tree LZSS: a 4096-byte ring that starts filled with
// zeros, an 18-byte look-ahead, matches of 3 to 18 bytes, codes in groups of
// eight behind a flag byte (a 1 bit is a literal). Both directions stream:
// the encoder takes its input in pieces of any size and gives the same bytes
// as for the input at once; the decoder delivers any number of bytes per call
// and resumes in the middle of a match.
#pragma once

#include "platform/types.h"

constexpr int kLzssRingSize = 4096;      // N
constexpr int kLzssLookAhead = 18;       // F
constexpr int kLzssThreshold = 2;        // longest match still sent as literals
constexpr int kLzssNoNode = kLzssRingSize;

// Where the encoder writes its code groups; returns 0 or an error code.
using LzssWriteFn = WORD (*)(void* ctx, const BYTE* data, DWORD count);
// Where the decoder takes more compressed bytes: sets *data and *count to the
// next piece (count 0 at the end of the input); returns 0 or an error code.
using LzssReadFn = WORD (*)(void* ctx, const BYTE** data, DWORD* count);

// The decoder's input: the unread part of the current piece and where the
// next piece comes from (refill may be null when all input is given at once).
struct LzssInput {
    const BYTE* cur;
    const BYTE* end;
    LzssReadFn refill;
    void* ctx;
};

struct LzssEncoderState {
    BYTE ring[kLzssRingSize + kLzssLookAhead - 1];  // the ring and its 17-byte mirror
    int32_t r;            // write position
    int32_t lookAhead;    // bytes in the look-ahead
    int32_t stepsLeft;    // ring steps still to advance for the last code
    int32_t codeLength;   // bytes in the code group, flag byte included
    BYTE code[17];        // flag byte and up to 16 code bytes
    BYTE mask;            // flag bit of the next code
    int32_t matchLength;
    int32_t matchPosition;
    uint32_t flags;       // kLzssEndOfInput, kLzssTreesBuilt
    int32_t s;            // position that leaves the trees on the next step
    int32_t hint;         // a node near the next string in its tree, or kLzssNoNode
    // The binary trees: a node per ring position, 4096 the "no node", and
    // 4097..4352 the roots of the trees of the 256 first bytes. A node's two
    // children sit side by side (0 left, 1 right) so the walk picks one by
    // index. Each tree's strings are also kept in order on a circular list
    // whose head is the tree's root (prev/next), and a node whose place a
    // later equal string took remembers that string (heir).
    using Link = uint16_t;
    struct Node {
        Link child[2];
        Link parent;
        Link prev;
        Link next;
        Link heir;
    } nodes[kLzssRingSize + 257];
};

constexpr uint32_t kLzssEndOfInput = 0x1;
constexpr uint32_t kLzssTreesBuilt = 0x2;

struct LzssDecoderState {
    BYTE ring[kLzssRingSize];
    int32_t r;            // write position
    int32_t matchLength;  // length of the match still being copied (0: none)
    int32_t matchPosition;
    int32_t matchCopied;  // bytes of that match already copied
    uint32_t flags;       // flag bits in the low byte, 0xFF00 marker bits above
};
static_assert(sizeof(LzssDecoderState) == 4116);

void LzssInitEncoder(LzssEncoderState* st);
// Feeds count bytes; writes every completed code group through write.
WORD LzssEncode(LzssEncoderState* st, const BYTE* data, DWORD count, LzssWriteFn write, void* ctx);
// Ends the input: runs the encoder until the look-ahead is empty and writes
// the last partial group if it holds a code.
WORD LzssFlushEncoder(LzssEncoderState* st, LzssWriteFn write, void* ctx);

void LzssInitDecoder(LzssDecoderState* st);
// Delivers up to count bytes into out, *produced telling how many. Returns 0
// when count bytes were delivered, 1 when the input ended first, else the
// error code of read.
WORD LzssDecode(LzssDecoderState* st, LzssInput* in, BYTE* out, DWORD count, DWORD* produced);

// Whole-buffer helpers over the streaming forms.
struct LzssBuffer {
    BYTE* data;
    DWORD size;
    DWORD capacity;
};
// Compresses src into a newly allocated buffer (free with LzssFreeBuffer).
WORD LzssCompress(const BYTE* src, DWORD size, LzssBuffer* out);
void LzssFreeBuffer(LzssBuffer* buf);
// Decompresses src until dst is full or src ends; *produced gets the count.
// Returns 0 when dst was filled, 1 when src ended first.
WORD LzssExpand(const BYTE* src, DWORD srcSize, BYTE* dst, DWORD dstSize, DWORD* produced);
