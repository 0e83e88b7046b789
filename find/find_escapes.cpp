/*
 * Turns typed caret escapes into the characters they stand for in one left-to-right pass, looking
 * up each letter in a small table.
 */
#include "find/find_escapes.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"

const FindEscape FindEscapeTable[5] = {
    {9971, 't', 9},   // "&Tab Character"
    {9973, 'r', 10},  // "Manual &Return"
    {9975, '-', 31},  // "Optional &Hyphen"
    {9977, '?', 11},  // "&Any Character"
    {9979, '^', 94},  // "&Caret Character"
};

int ExpandFindEscapes(const char* typed, char* out, DWORD size) {
    if (!out || !size) return 0;
    DWORD n = 0;
    for (const char* p = typed; p && *p && n + 1 < size;) {
        const BYTE b = static_cast<BYTE>(*p);
        if (IsDBCSLeadByte(b) && p[1]) {
            // A pair is not split: with room for one byte and the NUL, the text ends before it.
            if (n + 2 >= size) break;
            out[n++] = p[0];
            out[n++] = p[1];
            p += 2;
            continue;
        }
        if (b != '^') {
            out[n++] = *p++;
            continue;
        }
        if (!p[1]) break;  // a caret at the end
        const BYTE next = LowerCase1252(static_cast<BYTE>(p[1]));
        char c = p[1];
        // Without a match c keeps the case typed: ^T gives 9, ^X gives X.
        for (const FindEscape& e : FindEscapeTable)
            if (static_cast<BYTE>(e.typed) == next) c = static_cast<char>(e.character);
        out[n++] = c;
        p += 2;
    }
    out[n] = 0;
    return 0;
}
