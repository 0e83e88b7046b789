/*
 * Folds a copy of the source text, then either reports its length or copies it to the caller's
 * buffer. Half-width folding can shorten the text, so the size needed is known only after the
 * mapping has run. With no flags set the text is copied unchanged.
 */
#include "platform/kernel/lcmap.h"

#include <cstring>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/locale.h"

namespace {

// The full-width forms of code page 932 (second byte after 0x81 or 0x82)
// and the ASCII characters they stand for.
struct WidePair {
    BYTE lead, trail;
    char ascii;
};
constexpr WidePair k932Punctuation[] = {
    {0x81, 0x40, ' '}, {0x81, 0x43, ','}, {0x81, 0x44, '.'}, {0x81, 0x46, ':'}, {0x81, 0x47, ';'},
    {0x81, 0x48, '?'}, {0x81, 0x49, '!'}, {0x81, 0x4D, '`'}, {0x81, 0x4F, '^'}, {0x81, 0x51, '_'},
    {0x81, 0x5E, '/'}, {0x81, 0x5F, '\\'}, {0x81, 0x60, '~'}, {0x81, 0x62, '|'}, {0x81, 0x69, '('},
    {0x81, 0x6A, ')'}, {0x81, 0x6D, '['}, {0x81, 0x6E, ']'}, {0x81, 0x6F, '{'}, {0x81, 0x70, '}'},
    {0x81, 0x7B, '+'}, {0x81, 0x7C, '-'}, {0x81, 0x81, '='}, {0x81, 0x83, '<'}, {0x81, 0x84, '>'},
    {0x81, 0x8F, '\\'}, {0x81, 0x90, '$'}, {0x81, 0x93, '%'}, {0x81, 0x94, '#'}, {0x81, 0x95, '&'},
    {0x81, 0x96, '*'}, {0x81, 0x97, '@'}, {0x81, 0x65, '\''}, {0x81, 0x67, '"'},
};

// The ASCII character of a full-width form of code page 932, or 0.
char HalfWidth932(BYTE lead, BYTE trail) {
    if (lead == 0x82) {
        // Digits and letters lie in three runs, each in ASCII order, so the offset into the run
        // gives the character: 0x82 0x60 is 'A', 0x82 0x81 is 'a'.
        if (trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + (trail - 0x4F));
        if (trail >= 0x60 && trail <= 0x79) return static_cast<char>('A' + (trail - 0x60));
        if (trail >= 0x81 && trail <= 0x9A) return static_cast<char>('a' + (trail - 0x81));
        return 0;
    }
    for (const WidePair& p : k932Punctuation)
        if (p.lead == lead && p.trail == trail) return p.ascii;
    return 0;
}

// Full-width forms become their ASCII counterparts; other characters stay.
// The identity in a single-byte code page.
void ToHalfWidth(std::vector<char>& text) {
    if (GetACP() != 932) return;
    std::vector<char> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const BYTE b = static_cast<BYTE>(text[i]);
        // A lead byte at the very end has no trail byte and is copied alone below.
        if (IsDBCSLeadByte(b) && i + 1 < text.size()) {
            if (char a = HalfWidth932(b, static_cast<BYTE>(text[i + 1]))) {
                out.push_back(a);
            } else {
                out.push_back(text[i]);
                out.push_back(text[i + 1]);
            }
            // Steps over the trail byte, which could otherwise be read as a character or a lead
            // byte of its own.
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    text.swap(out);
}

}  // namespace

int LCMapStringA(LCID, DWORD flags, LPCSTR src, int srcLength, LPSTR dest, int destSize) {
    if (flags & ~(LCMAP_LOWERCASE | LCMAP_HALFWIDTH)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!src || srcLength == 0 || srcLength < -1 || destSize < 0 || (destSize > 0 && !dest)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the NUL is mapped and counted too; with an explicit length dest gets a NUL only if
    // the source range holds one.
    const size_t length = srcLength == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength);
    std::vector<char> text(src, src + length);
    // Width goes first: 0x82 0x60 becomes 'A' and then 'a'. In the other order the lower-casing
    // would skip the double-byte character and 'A' would remain.
    if (flags & LCMAP_HALFWIDTH) ToHalfWidth(text);
    if (flags & LCMAP_LOWERCASE) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    const int needed = static_cast<int>(text.size());
    if (destSize == 0) return needed;
    // Nothing is written to dest when it is too small, not even a part.
    if (destSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, text.data(), text.size());
    return needed;
}
