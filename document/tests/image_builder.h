// Builds memory images and frame streams byte by byte for the format tests
// and the fuzz seeds.
#pragma once

#include <cstring>
#include <vector>

#include "document/block_frames.h"
#include "document/file_header.h"
#include "document/lzss.h"
#include "platform/kernel/memory.h"

namespace image_test {

using Bytes = std::vector<BYTE>;

inline void Append(Bytes& b, const void* p, size_t n) {
    const BYTE* q = static_cast<const BYTE*>(p);
    b.insert(b.end(), q, q + n);
}

inline void AppendFrame(Bytes& b, WORD type, WORD slot, BYTE depth, BYTE flags, WORD entries, DWORD length) {
    BlockFrame f{type, slot, depth, flags, entries, length};
    Append(b, &f, sizeof f);
}

// A container's frame data: its fixed part (zeros) and directory header.
inline void AppendContainerData(Bytes& b, DWORD fixed, WORD order, WORD entries, const std::vector<WORD>& list = {}) {
    b.insert(b.end(), fixed, 0);
    ContainerHeader h{0, 0, order, entries};
    Append(b, &h, sizeof h);
    for (WORD w : list) Append(b, &w, 2);
}

// A whole image: header and the stream, compressed for versions above 2.
inline Bytes MakeImage(const Bytes& stream, DWORD version = kFileVersion2) {
    FileHeader h;
    InitFileHeader(&h, version, true);
    Bytes body = stream;
    if (version > kFileVersion2) {
        LzssBuffer out{};
        LzssCompress(stream.data(), static_cast<DWORD>(stream.size()), &out);
        body.assign(out.data, out.data + out.size);
        LzssFreeBuffer(&out);
    }
    h.totalLength = static_cast<DWORD>(kImageHeaderBytes + body.size());
    Bytes img;
    Append(img, &h, kImageHeaderBytes);
    Append(img, body.data(), body.size());
    return img;
}

inline HGLOBAL ToGlobal(const Bytes& b) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, b.size() ? b.size() : 1);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    if (!b.empty()) std::memcpy(p, b.data(), b.size());
    GlobalUnlock(h);
    return h;
}

inline Bytes FromGlobal(HGLOBAL h) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    Bytes b(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return b;
}

}  // namespace image_test
