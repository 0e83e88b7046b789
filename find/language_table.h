// The languages the spelling check knows: for each, the Windows language it
// stands for, the code byte a character run carries, the names of its
// spelling library dictionary and of its lexicon for the other engine kind,
// and whether the text format dialog offers it.
#pragma once

#include "platform/types.h"

struct LanguageRecord {
    WORD primary;      // Windows primary language
    BYTE group;        // a multiple of 8: the code byte's upper five bits
    BYTE subLanguage;  // 0 to 7: the code byte's lower three bits
    WORD apiLanguage;  // the Common Speller API's identifier, 0xFFFF none
    DWORD nameId;      // string ids
    DWORD dictionaryId;
    DWORD lexiconId;
    DWORD offered;
};

constexpr int kLanguageCount = 45;
extern const LanguageRecord kLanguageTable[kLanguageCount];

constexpr DWORD kDefaultDictionaryId = 10000;  // "PXPL_IE.DAT"
constexpr DWORD kFirstLanguageNameId = 9800;   // "(Default)"

// The record of a language identifier (sub-language << 10 | primary): the
// first record of the primary language when its sub-language is 0 or the
// one asked for, else the following record of that sub-language, else the
// language's last record. 0, or 1 with the first record when the primary
// language is not in the table.
int FindLanguageRecord(DWORD language, const LanguageRecord** record);

// The lookups: each gives the first record's values and 1 when nothing fits.
int DictionaryOfLanguage(DWORD language, BYTE* code, DWORD* dictionaryId, DWORD* nameId);
int LexiconOfLanguage(DWORD language, WORD* apiLanguage, DWORD* lexiconId, DWORD* nameId);
// The record of a code byte: the first of its group when the sub-language
// fits, else a following one that fits, else the group's last; gives its
// sub-language << 10 | primary.
int LanguageOfCode(BYTE code, DWORD* language);
int LanguageByNameId(DWORD nameId, BYTE* code, DWORD* offered);
