// The classes of the bytes of the active code page that the scans of names
// in formula text test: one table lookup in place of the letter, lead-byte
// and punctuation tests of each byte.
#pragma once

#include "core/names/name_tables.h"
#include "platform/types.h"

constexpr BYTE kNameByteLead = 1;         // a lead byte
constexpr BYTE kNameByteIdent = 2;        // a letter, a digit or '_'
constexpr BYTE kNameByteWord = 4;         // a letter, a digit, '_' or '.'
constexpr BYTE kNameByteStart = 8;        // a letter, a lead byte or '_'
constexpr BYTE kNameByteSheet = 16;       // a letter, a digit or one of "?~@#_$. "
constexpr BYTE kNameByteSheetStart = 32;  // a letter, a lead byte or one of "?~@#_"

// The classes for the byte table of a code page (as RefreshCodePageBytes
// gives it), built again when the page is another than last time: the
// classes of the 256 bytes, then the same again with 0 for the lead bytes.
constexpr int kNameClassesSize = 512;
const BYTE* NameByteClassesOf(const CodePageBytes& bytes);

// The end of the run of name bytes from p: lead bytes with their trail byte
// (a lead byte before the text's end ends the run) and bytes of the class.
inline const char* ScanNameBytes(const BYTE* classes, const char* p, BYTE cls) {
    const BYTE* single = classes + 256;
    while (single[static_cast<BYTE>(*p)] & cls) ++p;  // the usual bytes first
    for (;;) {
        BYTE k = classes[static_cast<BYTE>(*p)];  // the end is of no class
        if ((k & kNameByteLead) && p[1])
            p += 2;
        else if (k & cls)
            ++p;
        else
            return p;
    }
}
