// Reads one input as the bytes of a shape's stored text reach the search
// (fields, no NUL, anything): its characters and their bytes, the starts of
// words at every position for find and for spelling, its plain form, and
// its shown positions with fields of the length their bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "automation/text/text_ranges.h"
#include "automation/text/text_units.h"
#include "find/plain_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LONG n = CountTextChars(text);
    WORD last = 0;
    for (LONG i = 0; i <= n + 1; ++i) {
        const WORD b = ByteOfTextChar(text, i);
        if (b < last || b > size) std::abort();
        last = b;
        if (i <= n && TextCharOfByte(text, b) != i) std::abort();
        for (WORD unit : {kUnitFindWordCode, kUnitSpellWordCode})
            for (bool next : {false, true}) {
                const LONG start = TextUnitStart(text, i, unit, next);
                if (start < 0 || start > n) std::abort();
            }
    }
    // The list of units answers every position as the unit starts do.
    const TextChars chars(text);
    std::vector<LONG> bounds(2 * static_cast<size_t>(n) + 2);
    for (WORD unit : {kUnitFindWordCode, kUnitSpellWordCode}) {
        const LONG count = chars.Units(unit, bounds.data(), n);
        if (count < 0 || count > n) std::abort();
        LONG u = 0;
        for (LONG p = 0; p <= n; ++p) {
            while (u < count && bounds[2 * u + 1] <= p) ++u;
            const LONG start = chars.UnitStart(p, unit, false);
            if (start != (u < count ? bounds[2 * u] : n) ||
                chars.UnitStart(start, unit, true) != (u < count ? bounds[2 * u + 1] : n))
                std::abort();
        }
    }
    // Shown positions: a field shows as many characters as its code byte says.
    ShownText shown;
    if (shown.Walk(text, [](const BYTE* f) { return std::string(f[2] % 12, 'x'); }) == 0) {
        const LONG end = shown.ShownCount();
        for (LONG a = 0; a <= end; a += 1 + end / 64)
            for (LONG b : {a, a + 1, end}) {
                LONG first = a, last = b, storedFirst = -1, storedLast = -1, check = -1;
                shown.MapShown(&first, &last, &storedFirst, &storedLast);
                if (first > last || last > end || storedFirst > storedLast || storedLast > shown.StoredCount())
                    std::abort();
                if (shown.StoredToShown(storedFirst, &check) || check != first) std::abort();
                if (shown.StoredToShown(storedLast, &check) || check != last) std::abort();
                if (static_cast<LONG>(shown.VisibleText(storedFirst, storedLast).size()) != last - first) std::abort();
                for (WORD unit : {kUnitField, kUnitWord, kUnitSentence})
                    for (bool forward : {false, true})
                        if (shown.Move(a, unit, forward, &check) == 0 && (check < 0 || check > end)) std::abort();
            }
    }
    std::vector<char> plain(size + 1);
    DWORD length = 0;
    if (ConvertStoredToPlainText(text.data(), static_cast<DWORD>(size), 116, plain.data(),
                                 static_cast<DWORD>(plain.size()), &length) == 0 &&
        (length > size || plain[length] != 0))
        std::abort();
    return 0;
}
