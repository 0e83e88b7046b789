// Text helpers of the setup programs that know about double-byte characters
// of the active code page. The three with C names are exported under those
// names for the custom user-interface library.
#pragma once

extern "C" {
// 1 when the first n bytes of a and b are equal without regard to case (a
// shared terminating zero ends the comparison early), else 0.
int __fstrnisame(const char* a, const char* b, int n);
// The first (last) place of the character in the text, comparing only the
// first byte of each character; null when it does not occur.
char* __mbcsstrchr(const char* text, int character);
char* __mbcsstrrchr(const char* text, int character);
}
