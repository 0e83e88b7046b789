// The small vocabulary tables that the compiler and the formula writer share:
// the formula character table (RCDATA 140), the comparison names (RCDATA 141
// and their built-in local forms) and the TRUE and FALSE keywords. They are
// loaded from the executable's resources at the engine's start-up, together
// with the unit-name table.
#pragma once

#include "platform/types.h"

constexpr WORD kResFormulaChars = 140;
constexpr WORD kResComparisonNames = 141;
constexpr WORD kErrVocabularyResource = 3303;  // a vocabulary resource cannot be found, loaded or locked

extern char FormulaCharTable[32];
// 12 names of 5 bytes: the six universal names of tokens 21 to 26, then
// their local forms.
extern char ComparisonNameTable[60];

struct FormulaKeyword {
    DWORD stringId;
    BYTE value;
};
// "TRUE", "FALSE" (strings 228, 229) and their local forms (230, 231).
extern const FormulaKeyword FormulaKeywordTable[4];

// The comparison name of token 21 to 26 (universal or local), or null.
const char* ComparisonName(BYTE token, bool local);

// Copies the smaller of the resource's size and the capacity into the
// buffer; 3303 (reported) when the executable's resource cannot be found,
// loaded or locked.
WORD LoadRcData(WORD id, LPCSTR type, void* buffer, DWORD capacity);

// The start-up load: the unit-name table (none when missing), then the
// character table and the comparison names when still empty. Returns 0 or
// 3303. The character table is handed to the value formatter.
// LoadStringA(0, id, buffer, size) through a cache of the executable's
// strings, which are fixed while it runs.
int LoadCachedString(UINT id, char* buffer, int size);

WORD LoadFormulaVocabulary();
// Forgets the unit-name table and clears the tables.
void UnloadFormulaVocabulary();
