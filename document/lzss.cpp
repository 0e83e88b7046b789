#include "document/lzss.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int N = kLzssRingSize;
constexpr int F = kLzssLookAhead;
constexpr int NIL = kLzssNoNode;
// Steps along a tree's sorted list before a search from a hint gives up and
// walks down from the root instead.
constexpr int kScanLimit = 128;

inline uint64_t Load64(const BYTE* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Index of the first byte (1 to 17) at which the strings at a and b differ,
// or F when bytes 1 to 17 are all equal. Byte 0 is equal by construction.
inline int FirstDifference(const BYTE* a, const BYTE* b) {
    uint64_t x = Load64(a + 1) ^ Load64(b + 1);
    if (x) return 1 + (__builtin_ctzll(x) >> 3);
    x = Load64(a + 9) ^ Load64(b + 9);
    if (x) return 9 + (__builtin_ctzll(x) >> 3);
    return a[17] != b[17] ? 17 : F;
}

using Node = LzssEncoderState::Node;
using Link = LzssEncoderState::Link;

inline Link ToLink(int x) { return static_cast<Link>(x); }

// Takes the node p out of its tree and list and puts r, whose string equals
// p's, in its place.
inline void ReplaceNode(Node* t, int p, int r) {
    t[r] = t[p];
    t[t[p].child[0]].parent = ToLink(r);
    t[t[p].child[1]].parent = ToLink(r);
    Node& up = t[t[p].parent];
    up.child[up.child[1] == p] = ToLink(r);
    t[t[p].prev].next = ToLink(r);
    t[t[p].next].prev = ToLink(r);
    t[p].parent = NIL;
    t[p].heir = ToLink(r);
}

// Inserts the string at r into the tree of its first byte. When needMatch is
// set, leaves the longest match among the strings already there in
// matchLength/Position, taking the first node on the path from the root that
// has it (a later candidate wins only when strictly longer). A full match of F
// bytes takes the old node's place in the tree.
//
// The tree is the one the classic walk from the root builds, but the place of
// the new node is found on the tree's sorted list: the new string goes between
// its neighbours there, as a child of the one that has the free slot. The
// search starts at st->hint, a node whose string shares a long prefix with
// this one (the successor of the previous string's closest neighbour), so it
// takes a step or two; without a hint it walks down from the root.
void InsertNode(LzssEncoderState* st, int r, bool needMatch) {
    Node* const t = st->nodes;
    const BYTE* const ring = st->ring;
    const BYTE* const key = &ring[r];
    const int root = N + 1 + key[0];
    int h = st->hint;
    for (int k = 0; h != NIL && t[h].parent == NIL && k < 4; ++k) h = t[h].heir;
    int pred, succ;    // the neighbours on the list (the root when none)
    int lp = 0, ls = 0;  // bytes they share with the new string
    int p;
    int best = 0, bestNode = 0;  // the match on the walk from the root
    bool pathKnown = false;
    bool placed = false;
    if (h != NIL && t[h].parent != NIL && ring[h] == key[0]) {
        const int i = FirstDifference(key, &ring[h]);
        if (i >= F) {
            p = h;
            goto full;
        }
        if (key[i] > ring[h + i]) {
            pred = h;
            lp = i;
            for (int n = 0; n < kScanLimit; ++n) {
                const int x = t[pred].next;
                if (x > N) {
                    succ = x;
                    placed = true;
                    break;
                }
                const int j = FirstDifference(key, &ring[x]);
                if (j >= F) {
                    p = x;
                    goto full;
                }
                if (key[j] < ring[x + j]) {
                    succ = x;
                    ls = j;
                    placed = true;
                    break;
                }
                pred = x;
                lp = j;
            }
        } else {
            succ = h;
            ls = i;
            for (int n = 0; n < kScanLimit; ++n) {
                const int x = t[succ].prev;
                if (x > N) {
                    pred = x;
                    placed = true;
                    break;
                }
                const int j = FirstDifference(key, &ring[x]);
                if (j >= F) {
                    p = x;
                    goto full;
                }
                if (key[j] > ring[x + j]) {
                    pred = x;
                    lp = j;
                    placed = true;
                    break;
                }
                succ = x;
                ls = j;
            }
        }
    }
    if (!placed) {
        // The classic walk from the root, finding the match on the way; the
        // new node's parent is one neighbour, the list gives the other.
        p = root;
        int dir = 1;
        for (;;) {
            const int q = t[p].child[dir];
            if (q == NIL) break;
            p = q;
            const int i = FirstDifference(key, &ring[p]);
            if (i > best) {
                best = i;
                bestNode = p;
                if (i >= F) goto full;
            }
            dir = key[i] > ring[p + i];
        }
        if (dir) {
            pred = p;
            succ = t[p].next;
        } else {
            succ = p;
            pred = t[p].prev;
        }
        pathKnown = true;
    }
    {
        // One of the neighbours is the other's descendant and has the free
        // slot next to the new string; the root stands for "none" and holds
        // the tree in its right child.
        const int parent = t[pred].child[1] == NIL ? pred : succ;
        t[parent].child[parent == pred] = ToLink(r);
        t[r].child[0] = t[r].child[1] = NIL;
        t[r].parent = ToLink(parent);
        t[r].prev = ToLink(pred);
        t[r].next = ToLink(succ);
        t[r].heir = NIL;
        t[pred].next = ToLink(r);
        t[succ].prev = ToLink(r);
        if (!pathKnown) {
            best = lp >= ls ? lp : ls;
            bestNode = lp >= ls ? pred : succ;
        }
        st->hint = best >= 2 ? (bestNode + 1) & (N - 1) : NIL;
        if (needMatch && pathKnown) {
            st->matchLength = best;
            st->matchPosition = bestNode;
        } else if (needMatch) {
            // The path from the root, read upwards: the topmost node with
            // the longest match wins.
            int len = 0;
            int pos = 0;
            for (int x = parent; x < N; x = t[x].parent) {
                const int i = FirstDifference(key, &ring[x]);
                if (i >= len) {
                    len = i;
                    pos = x;
                }
            }
            st->matchLength = len;
            st->matchPosition = pos;
        }
        return;
    }
full:
    st->hint = (p + 1) & (N - 1);
    st->matchLength = F;
    st->matchPosition = p;
    ReplaceNode(t, p, r);
}

// Takes the node p out of its tree and list; a node with two children gives
// its place to its predecessor, the rightmost node of its left subtree.
void DeleteNode(LzssEncoderState* st, int p) {
    Node* const t = st->nodes;
    if (t[p].parent == NIL) return;
    const int before = t[p].prev;
    t[before].next = t[p].next;
    t[t[p].next].prev = ToLink(before);
    int q;
    if (t[p].child[1] == NIL) {
        q = t[p].child[0];
    } else if (t[p].child[0] == NIL) {
        q = t[p].child[1];
    } else {
        q = before;
        if (q != t[p].child[0]) {
            t[t[q].parent].child[1] = t[q].child[0];
            t[t[q].child[0]].parent = t[q].parent;
            t[q].child[0] = t[p].child[0];
            t[t[p].child[0]].parent = ToLink(q);
        }
        t[q].child[1] = t[p].child[1];
        t[t[p].child[1]].parent = ToLink(q);
    }
    t[q].parent = t[p].parent;
    Node& up = t[t[p].parent];
    up.child[up.child[1] == p] = ToLink(q);
    t[p].parent = NIL;
}

// Writes the code group and starts a new one.
WORD WriteGroup(LzssEncoderState* st, LzssWriteFn write, void* ctx) {
    WORD err = write(ctx, st->code, static_cast<DWORD>(st->codeLength));
    st->code[0] = 0;
    st->codeLength = 1;
    st->mask = 1;
    return err;
}

// Emits the code for the position r (a literal or the match found when r was
// inserted) and sets the number of ring steps it covers.
WORD EmitCode(LzssEncoderState* st, LzssWriteFn write, void* ctx) {
    if (st->matchLength > st->lookAhead) st->matchLength = st->lookAhead;
    if (st->matchLength <= kLzssThreshold) {
        st->matchLength = 1;
        st->code[0] |= st->mask;
        st->code[st->codeLength++] = st->ring[st->r];
    } else {
        st->code[st->codeLength++] = static_cast<BYTE>(st->matchPosition);
        st->code[st->codeLength++] =
            static_cast<BYTE>(((st->matchPosition >> 4) & 0xF0) | (st->matchLength - (kLzssThreshold + 1)));
    }
    st->stepsLeft = st->matchLength;
    st->mask = static_cast<BYTE>(st->mask << 1);
    return st->mask == 0 ? WriteGroup(st, write, ctx) : 0;
}

void BuildTrees(LzssEncoderState* st) {
    for (int i = 1; i <= F; ++i) InsertNode(st, st->r - i, false);
    InsertNode(st, st->r, true);
    st->flags |= kLzssTreesBuilt;
}

}  // namespace

void LzssInitEncoder(LzssEncoderState* st) {
    std::memset(st->ring, 0, sizeof st->ring);
    st->r = N - F;
    st->s = 0;
    st->lookAhead = 0;
    st->stepsLeft = 0;
    st->codeLength = 1;
    std::memset(st->code, 0, sizeof st->code);
    st->mask = 1;
    st->matchLength = 0;
    st->matchPosition = 0;
    st->flags = 0;
    st->hint = NIL;
    for (auto& node : st->nodes) node = {{NIL, NIL}, NIL, NIL, NIL, NIL};
    for (int c = N + 1; c <= N + 256; ++c) st->nodes[c].prev = st->nodes[c].next = ToLink(c);
}

WORD LzssEncode(LzssEncoderState* st, const BYTE* data, DWORD count, LzssWriteFn write, void* ctx) {
    DWORD i = 0;
    if (!(st->flags & kLzssTreesBuilt)) {
        while (st->lookAhead < F && i < count) st->ring[st->r + st->lookAhead++] = data[i++];
        if (st->lookAhead < F) return 0;  // wait for more input or the end
        BuildTrees(st);
        if (WORD err = EmitCode(st, write, ctx)) return err;
    }
    int s = st->s;
    int r = st->r;
    while (i < count) {
        BYTE c = data[i++];
        DeleteNode(st, s);
        st->ring[s] = c;
        if (s < F - 1) st->ring[s + N] = c;
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        st->r = r;
        InsertNode(st, r, st->stepsLeft == 1);
        if (--st->stepsLeft == 0) {
            if (WORD err = EmitCode(st, write, ctx)) {
                st->s = s;
                return err;
            }
        }
    }
    st->s = s;
    return 0;
}

WORD LzssFlushEncoder(LzssEncoderState* st, LzssWriteFn write, void* ctx) {
    st->flags |= kLzssEndOfInput;
    if (!(st->flags & kLzssTreesBuilt)) {
        if (st->lookAhead == 0) return 0;  // empty input: an empty stream
        BuildTrees(st);
        if (WORD err = EmitCode(st, write, ctx)) return err;
    }
    while (st->lookAhead > 0) {
        while (st->stepsLeft > 0) {
            DeleteNode(st, st->s);
            st->s = (st->s + 1) & (N - 1);
            st->r = (st->r + 1) & (N - 1);
            --st->stepsLeft;
            if (--st->lookAhead) InsertNode(st, st->r, st->stepsLeft == 0);
        }
        if (st->lookAhead > 0) {
            if (WORD err = EmitCode(st, write, ctx)) return err;
        }
    }
    return st->codeLength > 1 ? WriteGroup(st, write, ctx) : 0;
}

void LzssInitDecoder(LzssDecoderState* st) {
    std::memset(st->ring, 0, sizeof st->ring);
    st->r = N - F;
    st->matchLength = 0;
    st->matchPosition = 0;
    st->matchCopied = 0;
    st->flags = 0;
}

namespace {

// Next input byte, refilling from the source when the piece is used up.
// Returns 0 with the byte, 1 at the end of input, or the source's error.
inline WORD NextByte(LzssInput* in, BYTE* b) {
    while (in->cur == in->end) {
        if (!in->refill) return 1;
        const BYTE* p = nullptr;
        DWORD n = 0;
        if (WORD err = in->refill(in->ctx, &p, &n)) return err;
        if (n == 0) return 1;
        in->cur = p;
        in->end = p + n;
    }
    *b = *in->cur++;
    return 0;
}

}  // namespace

// The ring is brought up to date once per call: during the call a byte that
// lies within this call's output is taken from out, an older one from the
// ring, whose positions written by this call are not overwritten until the end.
WORD LzssDecode(LzssDecoderState* st, LzssInput* in, BYTE* out, DWORD count, DWORD* produced) {
    const int r0 = st->r;
    const BYTE* ring = st->ring;
    DWORD n = 0;
    WORD result = 0;

    auto fetch = [&](int64_t j) -> BYTE {
        return j >= 0 ? out[j] : ring[(r0 + j) & (N - 1)];
    };
    // Distance back from the next output byte to ring position pos (1 to N).
    auto distanceTo = [&](int pos) {
        const int d = ((r0 + static_cast<int>(n & (N - 1))) - pos) & (N - 1);
        return d ? d : N;
    };
    // Copies a whole match; out has room for F bytes at n. A copy of F bytes
    // may run past len: the bytes after it are overwritten later.
    auto copyWholeMatch = [&](int dist, int len) {
        const int64_t src = static_cast<int64_t>(n) - dist;
        if (src >= 0 && dist >= F) {
            std::memcpy(out + n, out + src, F);
        } else if (src >= 0) {
            for (int m = 0; m < len; ++m) out[n + m] = out[src + m];
        } else {
            for (int m = 0; m < len; ++m) out[n + m] = fetch(static_cast<int64_t>(n + m) - dist);
        }
        n += len;
    };

    // Finish a match left over from the previous call.
    if (st->matchLength > 0) {
        int dist = (r0 - (st->matchPosition + st->matchCopied)) & (N - 1);
        if (dist == 0) dist = N;
        while (st->matchCopied < st->matchLength && n < count) {
            out[n] = fetch(static_cast<int64_t>(n) - dist);
            ++n;
            ++st->matchCopied;
        }
        if (st->matchCopied == st->matchLength) st->matchLength = 0;
    }

    uint32_t flags = st->flags;
    while (n < count) {
        // A whole group at once while input and output have room for it:
        // a flag byte and eight codes of at most two bytes, at most 8 x 18
        // output bytes, no match carried over.
        if (((flags >> 1) & 0x100) == 0 && in->end - in->cur >= 17 && count - n >= 8 * F) {
            const BYTE* ip = in->cur;
            unsigned f = *ip++;
            for (int k = 0; k < 8; ++k, f >>= 1) {
                if (f & 1) {
                    out[n++] = *ip++;
                    continue;
                }
                const int pos = ip[0] | ((ip[1] & 0xF0) << 4);
                const int len = (ip[1] & 0x0F) + kLzssThreshold + 1;
                ip += 2;
                copyWholeMatch(distanceTo(pos), len);
            }
            in->cur = ip;
            flags = 0;
            continue;
        }
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            BYTE c;
            if (WORD err = NextByte(in, &c)) {
                result = err;
                flags <<= 1;  // the flag bit was not used
                break;
            }
            flags = c | 0xFF00u;
        }
        if (flags & 1) {
            BYTE c;
            if (in->cur != in->end) {
                c = *in->cur++;
            } else if (WORD err = NextByte(in, &c)) {
                result = err;
                break;
            }
            out[n++] = c;
            continue;
        }
        BYTE bi, bj;
        if (in->end - in->cur >= 2) {
            bi = in->cur[0];
            bj = in->cur[1];
            in->cur += 2;
        } else {
            WORD err = NextByte(in, &bi);
            if (!err) err = NextByte(in, &bj);
            if (err) {
                result = err;
                break;
            }
        }
        const int pos = bi | ((bj & 0xF0) << 4);
        const int len = (bj & 0x0F) + kLzssThreshold + 1;
        const int dist = distanceTo(pos);
        if (count - n >= static_cast<DWORD>(F)) {
            copyWholeMatch(dist, len);
            continue;
        }
        int k = 0;
        for (; k < len && n < count; ++k, ++n) out[n] = fetch(static_cast<int64_t>(n) - dist);
        if (k < len) {
            st->matchPosition = pos;
            st->matchLength = len;
            st->matchCopied = k;
        }
    }
    st->flags = flags;

    // Store this call's output in the ring: its last 4096 bytes at most.
    const DWORD keep = n < static_cast<DWORD>(N) ? n : static_cast<DWORD>(N);
    const BYTE* tail = out + (n - keep);
    int at = (r0 + static_cast<int>((n - keep) & (N - 1))) & (N - 1);
    DWORD first = static_cast<DWORD>(N - at) < keep ? static_cast<DWORD>(N - at) : keep;
    std::memcpy(st->ring + at, tail, first);
    std::memcpy(st->ring, tail + first, keep - first);
    st->r = (r0 + static_cast<int>(n & (N - 1))) & (N - 1);
    *produced = n;
    return result;
}

namespace {

WORD AppendToBuffer(void* ctx, const BYTE* data, DWORD count) {
    auto* buf = static_cast<LzssBuffer*>(ctx);
    if (buf->size + count > buf->capacity) {
        DWORD cap = buf->capacity ? buf->capacity : 256;
        while (cap < buf->size + count) cap *= 2;
        BYTE* p = static_cast<BYTE*>(std::realloc(buf->data, cap));
        if (!p) return 2;
        buf->data = p;
        buf->capacity = cap;
    }
    std::memcpy(buf->data + buf->size, data, count);
    buf->size += count;
    return 0;
}

}  // namespace

WORD LzssCompress(const BYTE* src, DWORD size, LzssBuffer* out) {
    *out = LzssBuffer{nullptr, 0, 0};
    auto* st = static_cast<LzssEncoderState*>(std::malloc(sizeof(LzssEncoderState)));
    if (!st) return 2;
    LzssInitEncoder(st);
    WORD err = LzssEncode(st, src, size, AppendToBuffer, out);
    if (!err) err = LzssFlushEncoder(st, AppendToBuffer, out);
    std::free(st);
    if (err) LzssFreeBuffer(out);
    return err;
}

void LzssFreeBuffer(LzssBuffer* buf) {
    std::free(buf->data);
    *buf = LzssBuffer{nullptr, 0, 0};
}

WORD LzssExpand(const BYTE* src, DWORD srcSize, BYTE* dst, DWORD dstSize, DWORD* produced) {
    LzssDecoderState st;
    LzssInitDecoder(&st);
    LzssInput in{src, src + srcSize, nullptr, nullptr};
    return LzssDecode(&st, &in, dst, dstSize, produced);
}
