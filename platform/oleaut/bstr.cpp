/*
 * Allocates, measures and frees counted strings whose pointer addresses the characters, not the
 * start of the heap block. The allocators all end in AllocBytes, which writes the length that
 * SysStringByteLen reads back, and SysFreeString steps back over the same prefix to reach the
 * block.
 */
#include "platform/oleaut/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

// Block: 4 bytes unused (for the 8-byte alignment of the characters), the
// 4-byte length, the bytes, then two NUL bytes (three when the length is odd,
// so that the terminator is a whole character).
constexpr size_t kPrefix = 8;
// Keeps prefix, bytes and terminator within 31 bits: 0x7FFFFFF0 + 8 + 3 is 0x7FFFFFFB.
constexpr UINT kMaxBytes = 0x7FFFFFF0u;

BSTR AllocBytes(const void* src, UINT bytes) {
    if (bytes > kMaxBytes) return nullptr;
    size_t total = kPrefix + bytes + 3;
    auto* block = static_cast<BYTE*>(std::malloc(total));
    if (!block) return nullptr;
    std::memset(block, 0, 4);
    std::memcpy(block + 4, &bytes, 4);
    if (src)
        std::memcpy(block + kPrefix, src, bytes);
    else
        std::memset(block + kPrefix, 0, bytes);
    std::memset(block + kPrefix + bytes, 0, 3);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

size_t TextLength(const OLECHAR* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    size_t n = TextLength(text);
    // Compared in characters, before the multiplication below could overflow or be cut to a UINT.
    if (n > kMaxBytes / sizeof(OLECHAR)) return nullptr;
    return AllocBytes(text, static_cast<UINT>(n * sizeof(OLECHAR)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT len) {
    if (len > kMaxBytes / sizeof(OLECHAR)) return nullptr;
    return AllocBytes(text, static_cast<UINT>(len * sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR text, UINT bytes) { return AllocBytes(text, bytes); }

INT SysReAllocString(BSTR* bstr, const OLECHAR* text) {
    if (!bstr) return FALSE;
    // The copy is made before the old string is freed, as text may lie inside it.
    BSTR fresh = text ? SysAllocString(text) : nullptr;
    if (text && !fresh) return FALSE;
    SysFreeString(*bstr);
    *bstr = fresh;
    return TRUE;
}

INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT len) {
    if (!bstr) return FALSE;
    BSTR fresh = SysAllocStringLen(text, len);
    if (!fresh) return FALSE;
    SysFreeString(*bstr);
    *bstr = fresh;
    return TRUE;
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    UINT bytes;
    std::memcpy(&bytes, reinterpret_cast<BYTE*>(bstr) - 4, 4);
    return bytes;
}

// An odd byte length rounds down: 5 bytes count as 2 characters.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

void SysFreeString(BSTR bstr) {
    // Only the block's start may go to free, so a pointer from another allocator must not come
    // here.
    if (bstr) std::free(reinterpret_cast<BYTE*>(bstr) - kPrefix);
}
