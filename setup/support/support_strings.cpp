/*
 * Compares and searches text by whole characters of the active code page. CharNextA sets the step,
 * so the second byte of a double-byte character is not mistaken for a character of its own.
 */
#include "setup/support/support_strings.h"

#include <cstdint>

#include "platform/kernel/locale.h"

namespace {

// CharUpperA takes a value that fits in 16 bits as one character instead of a pointer and hands
// the folded character back the same way, hence the casts.
unsigned char UpperByte(unsigned char c) {
    return static_cast<unsigned char>(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{c}))));
}

}  // namespace

extern "C" int __fstrnisame(const char* a, const char* b, int n) {
    while (n > 0) {
        const unsigned char ca = static_cast<unsigned char>(*a);
        const unsigned char cb = static_cast<unsigned char>(*b);
        if (UpperByte(ca) != UpperByte(cb)) return 0;
        if (ca == 0) return 1;
        // The text a alone sets the width of the character; b is walked in step with it. The end
        // is taken before a moves.
        const char* next = CharNextA(a);
        --n;
        ++a;
        ++b;
        // The trail bytes of a double-byte character compare exactly.
        while (a < next) {
            if (n == 0) return 1;
            if (*a != *b) return 0;
            if (*a == 0) return 1;
            --n;
            ++a;
            ++b;
        }
    }
    return 1;
}

extern "C" char* __mbcsstrchr(const char* text, int character) {
    if (!text) return nullptr;
    const char wanted = static_cast<char>(character);
    for (const char* p = text; *p; p = CharNextA(p))
        if (*p == wanted) return const_cast<char*>(p);
    return nullptr;
}

extern "C" char* __mbcsstrrchr(const char* text, int character) {
    if (!text) return nullptr;
    const char wanted = static_cast<char>(character);
    const char* found = nullptr;
    for (const char* p = text; *p; p = CharNextA(p))
        if (*p == wanted) found = p;
    return const_cast<char*>(found);
}
