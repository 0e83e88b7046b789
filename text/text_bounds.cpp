/*
 * Cuts text to a byte budget without splitting a double-byte character. CopyTextBounded and the
 * BoundedText appends all take their cut from FitTextBytes.
 */
#include "text/text_bounds.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/text/text_helpers.h"

size_t FitTextBytes(const char* text, size_t length, size_t room) {
    if (length <= room) return length;
    size_t n = 0;
    while (n < room) {
        // With room 3 and two single bytes followed by a double-byte character, n stops at 2,
        // since taking the pair would reach 4.
        size_t step = IsLeadByte(static_cast<BYTE>(text[n])) && n + 1 < length ? 2 : 1;
        if (n + step > room) break;
        n += step;
    }
    return n;
}

size_t CopyTextBounded(char* out, size_t size, const char* text, size_t length) {
    if (!size) return 0;
    size_t n = FitTextBytes(text, length, size - 1);
    std::memmove(out, text, n);
    out[n] = 0;
    return n;
}

void BoundedText::Append(const char* text, size_t length) {
    if (full || !length) return;
    size_t room = static_cast<size_t>(limit - at);
    size_t n = FitTextBytes(text, length, room);
    std::memcpy(at, text, n);
    at += n;
    *at = 0;
    // Later appends are ignored even if they would fit, so a short text cannot land behind one cut
    // here.
    if (n < length) full = true;
}

void BoundedText::Append(const char* text) { Append(text, std::strlen(text)); }

void BoundedText::Format(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) Append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}
