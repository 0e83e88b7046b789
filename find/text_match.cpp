/*
 * Compares characters in the byte form of the active code page and slides a pattern over a text
 * with that comparison. MatchPattern calls CharsMatch per position, which brings both sides
 * through the same mapping.
 */
#include "find/text_match.h"

#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/kernel/lcmap.h"
#include "platform/kernel/locale.h"

namespace {

// The character in single-byte form, mapped as the settings ask: its length.
int Comparable(WCHAR c, const SearchSettings& settings, char out[4]) {
    char bytes[4] = {};
    // Room for two bytes: a single-byte character or a double-byte pair.
    int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, 2, nullptr, nullptr);
    if (n <= 0) return 0;
    DWORD flags = 0;
    if (!settings.matchCase) flags |= LCMAP_LOWERCASE;
    if (!settings.matchWidth && n == 2) flags |= LCMAP_HALFWIDTH;
    if (!flags) {
        std::memcpy(out, bytes, static_cast<size_t>(n));
        return n;
    }
    int m = LCMapStringA(GetUserDefaultLCID(), flags, bytes, n, out, 4);
    // If the mapping fails, the unmapped bytes are compared instead.
    if (m <= 0) {
        std::memcpy(out, bytes, static_cast<size_t>(n));
        return n;
    }
    return m;
}

}  // namespace

bool CharsMatch(WCHAR pattern, WCHAR text, const SearchSettings& settings) {
    if (pattern == kAnyCharacter) return true;
    char a[4], b[4];
    const int na = Comparable(pattern, settings, a);
    const int nb = Comparable(text, settings, b);
    return na > 0 && na == nb && std::memcmp(a, b, static_cast<size_t>(na)) == 0;
}

bool MatchPattern(const WCHAR* pattern, LONG patternLength, const WCHAR* text, LONG textLength,
                  const SearchSettings& settings, LONG* start, LONG* end) {
    *start = *end = 0;
    if (patternLength <= 0) return true;
    // For "ab" in "aab", start 0 fails at the second character and start 1 gives the span 1 to 3.
    // A pattern longer than the text never enters the loop.
    for (LONG at = 0; at + patternLength <= textLength; ++at) {
        LONG i = 0;
        while (i < patternLength && CharsMatch(pattern[i], text[at + i], settings)) ++i;
        if (i == patternLength) {
            *start = at;
            *end = at + patternLength;
            return true;
        }
    }
    return false;
}
