/*
 * Keeps a single class table for the code page last asked for and rebuilds it in place when
 * another comes, so a pointer handed out earlier then shows the new page's classes.
 */
#include "formula/values/name_byte_classes.h"

#include <cstring>

namespace {

struct NameByteTable {
    bool built = false;
    UINT codePage = 0;
    BYTE of[kNameClassesSize];
};
NameByteTable g_table;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

[[gnu::noinline]] void BuildNameByteClasses(const CodePageBytes& bytes) {
    for (int i = 0; i < 256; ++i) {
        bool letter = (bytes.bits[i] & kByteLetter) != 0;
        bool lead = (bytes.bits[i] & kByteLead) != 0;
        // strchr also matches the terminating NUL, so without the test of i byte 0 would get the
        // sheet classes and scans would run past the text's end.
        bool sheetMark = i != 0 && std::strchr("?~@#_", i);
        BYTE k = 0;
        if (lead) k |= kNameByteLead;
        if (letter || IsDigit(i) || i == '_') k |= kNameByteIdent;
        if (letter || IsDigit(i) || i == '_' || i == '.') k |= kNameByteWord;
        if (letter || lead || i == '_') k |= kNameByteStart;
        if (letter || IsDigit(i) || sheetMark || i == '$' || i == '.' || i == ' ') k |= kNameByteSheet;
        if (letter || lead || sheetMark) k |= kNameByteSheetStart;
        g_table.of[i] = k;
        g_table.of[256 + i] = lead ? 0 : k;
    }
    g_table.codePage = bytes.codePage;
    g_table.built = true;
}

}  // namespace

const BYTE* NameByteClassesOf(const CodePageBytes& bytes) {
    if (!g_table.built || g_table.codePage != bytes.codePage) BuildNameByteClasses(bytes);
    return g_table.of;
}
