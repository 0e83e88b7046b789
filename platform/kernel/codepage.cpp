/*
 * Converts text between code pages, UTF-16 and UTF-8. The Windows-style calls pass their page
 * argument through ResolvePage, which turns symbolic pages into the current ones and gives 0 for
 * an unsupported page. They then decode or encode character by character and collect the output in
 * a Sink, which can measure as well as write. AnsiToUtf8 and Utf8ToAnsi use the active page
 * directly, put a substitute for what does not convert and return whether the result is exact. The
 * active pages sit in two atomics that threads share.
 */
#include "platform/kernel/codepage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/kernel/codepage_iconv.h"
#include "platform/kernel/last_error.h"

namespace {

// 0x80-0x9F of 1252; 0xA0-0xFF are the Latin-1 characters of the same value.
// The five bytes the page leaves undefined map to the C1 controls of the same
// value, so that every byte survives a round trip.
constexpr WCHAR k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// 0x80-0xFF of 437; 0x00-0x7F are ASCII (controls stay controls).
constexpr WCHAR k437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Base letter + combining accent -> precomposed letter, for the letters the
// pages above can hold. Sorted by (base, accent).
struct Composition {
    WCHAR base;
    WCHAR accent;
    WCHAR composed;
};
// The order by base matters: Compose stops at the first larger base, so an entry out of place
// could be missed.
constexpr Composition kCompositions[] = {
    {0x0041, 0x0300, 0x00C0}, {0x0041, 0x0301, 0x00C1}, {0x0041, 0x0302, 0x00C2}, {0x0041, 0x0303, 0x00C3},
    {0x0041, 0x0308, 0x00C4}, {0x0041, 0x030A, 0x00C5}, {0x0043, 0x0327, 0x00C7}, {0x0045, 0x0300, 0x00C8},
    {0x0045, 0x0301, 0x00C9}, {0x0045, 0x0302, 0x00CA}, {0x0045, 0x0308, 0x00CB}, {0x0049, 0x0300, 0x00CC},
    {0x0049, 0x0301, 0x00CD}, {0x0049, 0x0302, 0x00CE}, {0x0049, 0x0308, 0x00CF}, {0x004E, 0x0303, 0x00D1},
    {0x004F, 0x0300, 0x00D2}, {0x004F, 0x0301, 0x00D3}, {0x004F, 0x0302, 0x00D4}, {0x004F, 0x0303, 0x00D5},
    {0x004F, 0x0308, 0x00D6}, {0x0053, 0x030C, 0x0160}, {0x0055, 0x0300, 0x00D9}, {0x0055, 0x0301, 0x00DA},
    {0x0055, 0x0302, 0x00DB}, {0x0055, 0x0308, 0x00DC}, {0x0059, 0x0301, 0x00DD}, {0x0059, 0x0308, 0x0178},
    {0x005A, 0x030C, 0x017D}, {0x0061, 0x0300, 0x00E0}, {0x0061, 0x0301, 0x00E1}, {0x0061, 0x0302, 0x00E2},
    {0x0061, 0x0303, 0x00E3}, {0x0061, 0x0308, 0x00E4}, {0x0061, 0x030A, 0x00E5}, {0x0063, 0x0327, 0x00E7},
    {0x0065, 0x0300, 0x00E8}, {0x0065, 0x0301, 0x00E9}, {0x0065, 0x0302, 0x00EA}, {0x0065, 0x0308, 0x00EB},
    {0x0069, 0x0300, 0x00EC}, {0x0069, 0x0301, 0x00ED}, {0x0069, 0x0302, 0x00EE}, {0x0069, 0x0308, 0x00EF},
    {0x006E, 0x0303, 0x00F1}, {0x006F, 0x0300, 0x00F2}, {0x006F, 0x0301, 0x00F3}, {0x006F, 0x0302, 0x00F4},
    {0x006F, 0x0303, 0x00F5}, {0x006F, 0x0308, 0x00F6}, {0x0073, 0x030C, 0x0161}, {0x0075, 0x0300, 0x00F9},
    {0x0075, 0x0301, 0x00FA}, {0x0075, 0x0302, 0x00FB}, {0x0075, 0x0308, 0x00FC}, {0x0079, 0x0301, 0x00FD},
    {0x0079, 0x0308, 0x00FF}, {0x007A, 0x030C, 0x017E},
};

constexpr WCHAR kReplacement = 0xFFFD;

std::atomic<UINT> g_acp{1252};
std::atomic<UINT> g_oemcp{437};

// The concrete page a code-page argument names; 0 when not supported.
UINT ResolvePage(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return g_acp.load();
    case CP_OEMCP:
        return g_oemcp.load();
    case 1252:
    case 437:
    case 932:
    case CP_UTF8:
        return codePage;
    default:
        return IsIconvPage(codePage) ? codePage : 0;
    }
}

// The two ranges leave a gap because 0xA1 to 0xDF are single-byte half-width katakana.
bool IsLead932(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// A trail byte may have an ASCII value such as 0x5C, so a byte cannot be judged without knowing
// what stands before it.
bool IsTrail932(BYTE c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Reverse table of a single-byte page's upper half: (character, byte) sorted.
struct ReverseEntry {
    WCHAR ch;
    BYTE byte;
};
using ReverseTable = std::array<ReverseEntry, 128>;

// Only the first count entries are filled and sorted; the rest stay zero, so FindReverse must be
// given the same count. For page 1252 the first pair is {0x20AC, 0x80}, which sorting moves behind
// smaller characters such as 0x0081.
ReverseTable BuildReverse(const WCHAR* high, size_t count, BYTE first) {
    ReverseTable t{};
    for (size_t i = 0; i < count; ++i) t[i] = {high[i], static_cast<BYTE>(first + i)};
    std::sort(t.begin(), t.begin() + count, [](const ReverseEntry& a, const ReverseEntry& b) { return a.ch < b.ch; });
    return t;
}

bool FindReverse(const ReverseTable& t, size_t count, WCHAR ch, BYTE* out) {
    auto end = t.begin() + count;
    auto it = std::lower_bound(t.begin(), end, ch, [](const ReverseEntry& e, WCHAR c) { return e.ch < c; });
    // lower_bound gives the first entry not below ch, which may be a neighbour, so equality is
    // still to be tested.
    if (it == end || it->ch != ch) return false;
    *out = it->byte;
    return true;
}

// One character of a single-byte or double-byte page; false when it has no
// form in the page.
bool EncodeChar(UINT page, WCHAR ch, BYTE* out) {
    if (ch < 0x80) {
        *out = static_cast<BYTE>(ch);
        return true;
    }
    switch (page) {
    case 1252: {
        // These characters equal their bytes, so the reverse table needs only the 32 entries for
        // 0x80 to 0x9F.
        if (ch >= 0xA0 && ch <= 0xFF) {
            *out = static_cast<BYTE>(ch);
            return true;
        }
        // Built on the first call that gets here and kept; C++ runs this initialiser once even
        // when threads arrive together.
        static const ReverseTable t = BuildReverse(k1252High, 32, 0x80);
        return FindReverse(t, 32, ch, out);
    }
    case 437: {
        static const ReverseTable t = BuildReverse(k437High, 128, 0x80);
        return FindReverse(t, 128, ch, out);
    }
    case 932:
        // Half-width katakana run in step with their bytes: U+FF61 gives 0xA1, and U+FF9F gives
        // 0xA1 + 0x3E = 0xDF.
        if (ch >= 0xFF61 && ch <= 0xFF9F) {
            *out = static_cast<BYTE>(0xA1 + (ch - 0xFF61));
            return true;
        }
        if (ch == 0x0080) {
            *out = 0x80;
            return true;
        }
        // Takes back the private-use values that DecodeChar gives to bytes 0xA0 and 0xFD to 0xFF:
        // U+F8F2 becomes 0xFE again.
        if (ch >= 0xF8F0 && ch <= 0xF8F3) {
            *out = ch == 0xF8F0 ? 0xA0 : static_cast<BYTE>(0xFD + (ch - 0xF8F1));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Decodes one character of a non-UTF-8 page at s[0..n). Sets *used to the bytes
// consumed; returns false for an invalid sequence (the result is then U+FFFD).
bool DecodeChar(UINT page, const BYTE* s, size_t n, size_t* used, WCHAR* out) {
    // s[0] is read without a test, so n must be at least 1. The callers' loops advance by *used,
    // hence the step of one byte even for a bad one.
    BYTE b = s[0];
    *used = 1;
    if (b < 0x80) {
        *out = b;
        return true;
    }
    switch (page) {
    case 1252:
        *out = b >= 0xA0 ? b : k1252High[b - 0x80];
        return true;
    case 437:
        *out = k437High[b - 0x80];
        return true;
    case 932:
        // A lead byte at the end of the input or before an invalid trail byte is consumed alone,
        // so the byte after it is decoded afresh.
        if (IsLead932(b)) {
            if (n >= 2 && IsTrail932(s[1])) {
                // A valid double-byte character; no table for it here.
                *used = 2;
                *out = kReplacement;
                return true;
            }
            *out = kReplacement;
            return false;
        }
        // With lead bytes ruled out, only 0x80, 0xA0, 0xA1 to 0xDF and 0xFD to 0xFF are left, so
        // the last branch sees just the final three: 0xFE gives U+F8F2.
        if (b >= 0xA1 && b <= 0xDF) *out = static_cast<WCHAR>(0xFF61 + (b - 0xA1));
        else if (b == 0x80) *out = 0x0080;
        else if (b == 0xA0) *out = 0xF8F0;
        else *out = static_cast<WCHAR>(0xF8F1 + (b - 0xFD));
        return true;
    default:
        return IconvDecodeChar(page, s, n, used, out);
    }
}

// Decodes one UTF-8 sequence into a code point; false (one byte consumed) when
// malformed: overlong forms, surrogates, values above U+10FFFF and truncated
// sequences are all invalid.
bool DecodeUtf8(const BYTE* s, size_t n, size_t* used, char32_t* out) {
    BYTE b = s[0];
    *used = 1;
    if (b < 0x80) {
        *out = b;
        return true;
    }
    size_t len;
    char32_t cp;
    char32_t min;
    // The first byte tells the length and holds the top bits; min is the smallest value that needs
    // that length. For E2 82 AC, len is 3 and cp starts at 2, then grows to 0x82 and 0x20AC.
    if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        *out = kReplacement;
        return false;
    }
    if (n < len) {
        *out = kReplacement;
        return false;
    }
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            *out = kReplacement;
            return false;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // C0 80 arrives here as 0, below its min of 0x80, and is refused as overlong; ED A0 80 gives
    // the surrogate 0xD800. *used is still 1, so the continuation bytes are looked at again one by
    // one, each as an error of its own.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        *out = kReplacement;
        return false;
    }
    *used = len;
    *out = cp;
    return true;
}

// Picks the shortest form by range: 0xE9 becomes C3 A9. Nothing is checked here, so a lone
// surrogate would be encoded as it stands; WideCharToMultiByte replaces those first.
void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Output that counts always and writes only while there is room.
template <typename T>
struct Sink {
    T* out;
    int cap;  // 0: only count
    int count = 0;
    bool overflow = false;
    void Put(T c) {
        if (cap > 0) {
            if (count < cap) out[count] = c;
            else overflow = true;
        }
        ++count;
    }
    // A run of ASCII bytes, each its own character.
    void PutAscii(const BYTE* s, size_t n) {
        if (cap > 0) {
            // With cap 10 and count 8, a run of 5 writes 2 characters, sets overflow and still
            // brings count to 13.
            const size_t room = count < cap ? static_cast<size_t>(cap - count) : 0;
            const size_t k = n < room ? n : room;
            for (size_t i = 0; i < k; ++i) out[count + static_cast<int>(i)] = static_cast<T>(s[i]);
            if (k < n) overflow = true;
        }
        count += static_cast<int>(n);
    }
};

// Returns the result of a conversion through its sink, Windows style.
template <typename T>
int Finish(const Sink<T>& sink) {
    // With cap 0 overflow stays false, so the count comes back as the size needed. With too small
    // a buffer the result is 0, though the part that fitted has been written.
    if (sink.overflow) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return sink.count;
}

bool IsCombiningMark(WCHAR c) { return c >= 0x0300 && c <= 0x036F; }

bool Compose(WCHAR base, WCHAR accent, WCHAR* out) {
    for (const Composition& c : kCompositions) {
        if (c.base == base && c.accent == accent) {
            *out = c.composed;
            return true;
        }
        if (c.base > base) break;
    }
    return false;
}

}  // namespace

UINT GetACP() { return g_acp.load(); }
UINT GetOEMCP() { return g_oemcp.load(); }

BOOL IsValidCodePage(UINT codePage) {
    return codePage == 1252 || codePage == 437 || codePage == 932 || codePage == CP_UTF8 || IsIconvPage(codePage);
}

UINT SetActiveCodePageForTesting(UINT codePage) {
    // The OEM page follows the active one. Other pages, even valid ones such as UTF-8, return 0
    // and change nothing, so g_acp holds one of the three pages EncodeChar knows, on which
    // Utf8ToAnsi relies.
    UINT oem;
    switch (codePage) {
    case 1252: oem = 437; break;
    case 437: oem = 437; break;
    case 932: oem = 932; break;
    default: return 0;
    }
    UINT old = g_acp.exchange(codePage);
    g_oemcp.store(oem);
    return old;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
    UINT page = ResolvePage(codePage);
    if (page == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return (page == 932 && IsLead932(c)) || IsIconvLeadByte(page, c);
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideSize) {
    UINT page = ResolvePage(codePage);
    // A length of -1 means text ended by a NUL, while 0 is an error and not an empty conversion. A
    // wideSize of 0 only asks for the length, and wide may then be null.
    if (page == 0 || !multiByte || multiByteLength == 0 || multiByteLength < -1 || wideSize < 0 ||
        (wideSize > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (page == CP_UTF8 ? (flags & ~MB_ERR_INVALID_CHARS) != 0
                        : (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    const BYTE* s = reinterpret_cast<const BYTE*>(multiByte);
    // With -1 the NUL belongs to the input and is converted and counted, so "abc" gives 4. With an
    // explicit length no NUL is added.
    size_t n = multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteLength);

    Sink<WCHAR> sink{wide, wideSize};
    size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {  // ASCII is itself in every page
            // In page 932 a trail byte with an ASCII value does not start such a run, because
            // DecodeChar consumes it together with its lead byte.
            size_t j = i;
            while (j < n && s[j] < 0x80) ++j;
            sink.PutAscii(s + i, j - i);
            i = j;
            continue;
        }
        size_t used;
        bool ok;
        if (page == CP_UTF8) {
            char32_t cp;
            ok = DecodeUtf8(s + i, n - i, &used, &cp);
            // Characters above U+FFFF need two units. U+1F600 less 0x10000 is 0xF600: the upper
            // bits 0x3D give 0xD83D and the low ten bits 0x200 give 0xDE00.
            if (ok && cp >= 0x10000) {
                cp -= 0x10000;
                sink.Put(static_cast<WCHAR>(0xD800 + (cp >> 10)));
                sink.Put(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF)));
            } else if (ok || !strict) {
                sink.Put(static_cast<WCHAR>(cp));
            }
        } else {
            WCHAR ch;
            ok = DecodeChar(page, s + i, n - i, &used, &ch);
            if (ok || !strict) sink.Put(ch);
        }
        // Strict mode gives up at the first bad sequence; what came before it may already be in
        // the buffer.
        if (!ok && strict) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        i += used;
    }
    return Finish(sink);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteSize, LPCSTR defaultChar, LPBOOL usedDefault) {
    UINT page = ResolvePage(codePage);
    if (page == 0 || !wide || wideLength == 0 || wideLength < -1 || multiByteSize < 0 ||
        (multiByteSize > 0 && !multiByte) || (page == CP_UTF8 && (defaultChar || usedDefault))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    constexpr DWORD kAllowed = WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_ERR_INVALID_CHARS |
                               WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
    if (page == CP_UTF8 ? (flags & ~WC_ERR_INVALID_CHARS) != 0 : (flags & ~kAllowed) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = 0;
    if (wideLength == -1) {
        while (wide[n]) ++n;
        ++n;
    } else {
        n = static_cast<size_t>(wideLength);
    }

    Sink<char> sink{multiByte, multiByteSize};
    if (page == CP_UTF8) {
        const bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
        std::string bytes;
        for (size_t i = 0; i < n; ++i) {
            char32_t cp = wide[i];
            // i + 1 < n is tested before wide[i + 1] is read, so a high surrogate at the very end
            // counts as unpaired and goes to the next branch.
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
                ++i;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                if (strict) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                cp = kReplacement;
            }
            bytes.clear();
            AppendUtf8(cp, &bytes);
            for (char c : bytes) sink.Put(c);
        }
        return Finish(sink);
    }

    const char fallback = defaultChar ? defaultChar[0] : '?';
    bool defaulted = false;
    for (size_t i = 0; i < n; ++i) {
        WCHAR ch = wide[i];
        if (flags & WC_COMPOSITECHECK) {
            WCHAR composed;
            // "e" followed by U+0301 becomes U+00E9 and the accent is skipped. A mark that
            // combines with nothing is encoded by itself, unless WC_DISCARDNS drops it.
            if (i + 1 < n && IsCombiningMark(wide[i + 1]) && Compose(ch, wide[i + 1], &composed)) {
                ch = composed;
                ++i;
            } else if (IsCombiningMark(ch) && (flags & WC_DISCARDNS)) {
                continue;
            }
        }
        BYTE b;
        if (IsIconvPage(page)) {
            BYTE two[2];
            int count = IconvEncodeChar(page, ch, two);
            for (int k = 0; k < count; ++k) sink.Put(static_cast<char>(two[k]));
            // With a count of 0 nothing was put, and control goes on to the default character just
            // as when EncodeChar fails.
            if (count) continue;
        } else if (EncodeChar(page, ch, &b)) {
            sink.Put(static_cast<char>(b));
            continue;
        }
        // A surrogate pair is one character and gets one default character.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) ++i;
        sink.Put(fallback);
        defaulted = true;
    }
    int result = Finish(sink);
    // Written only when the result is not 0, so a caller must not read it after a failed call.
    if (usedDefault && result) *usedDefault = defaulted ? TRUE : FALSE;
    return result;
}

bool AnsiToUtf8(std::string_view ansi, std::string* out) {
    out->clear();
    out->reserve(ansi.size());
    // Read once, so a change of the active page halfway through cannot mix two pages in one
    // result.
    UINT page = g_acp.load();
    const BYTE* s = reinterpret_cast<const BYTE*>(ansi.data());
    bool exact = true;
    size_t i = 0;
    while (i < ansi.size()) {
        size_t used;
        WCHAR ch;
        // A valid double-byte character of page 932 decodes to the replacement character and still
        // returns true, so ch is tested as well.
        if (!DecodeChar(page, s + i, ansi.size() - i, &used, &ch) || ch == kReplacement) exact = false;
        AppendUtf8(ch, out);
        i += used;
    }
    return exact;
}

bool Utf8ToAnsi(std::string_view utf8, std::string* out) {
    out->clear();
    out->reserve(utf8.size());
    UINT page = g_acp.load();
    const BYTE* s = reinterpret_cast<const BYTE*>(utf8.data());
    bool exact = true;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t used;
        char32_t cp;
        BYTE b;
        // cp is compared with 0x10000 before the cast, which would cut U+10041 down to "A". A
        // well-formed character that the page lacks costs one "?" whatever its length, since used
        // spans it; malformed input gives one for each byte stepped over.
        if (DecodeUtf8(s + i, utf8.size() - i, &used, &cp) && cp < 0x10000 &&
            EncodeChar(page, static_cast<WCHAR>(cp), &b)) {
            out->push_back(static_cast<char>(b));
        } else {
            out->push_back('?');
            exact = false;
        }
        i += used;
    }
    return exact;
}
