// Texts written into fixed buffers: whatever does not fit is cut on a
// character boundary, so a double-byte character is never split and the
// buffer always ends with its NUL.
#pragma once

#include <cstddef>

// The number of bytes of text[0, length) that fit in `room` bytes without
// splitting a character.
size_t FitTextBytes(const char* text, size_t length, size_t room);

// Copies up to length bytes of text into out (size counts the NUL), cut on a
// character boundary; returns the bytes copied. Nothing happens for size 0.
size_t CopyTextBounded(char* out, size_t size, const char* text, size_t length);

// An output position inside a buffer of known size: appends stop at the last
// whole character that fits before the NUL.
struct BoundedText {
    char* at;
    char* limit;  // the place of the NUL when the buffer is full
    bool full = false;

    BoundedText(char* out, size_t size) : at(out), limit(out + (size ? size - 1 : 0)) {
        if (size) *at = 0;
        else full = true;
    }
    void Append(const char* text, size_t length);
    void Append(const char* text);
    void Append(char c) { Append(&c, 1); }
    // printf-style, through a local buffer.
    void Format(const char* format, ...);
};
