/*
 * Fills the formula character table and the comparison names once at start-up and empties them
 * again at shutdown. The names sit in 5-byte slots, universal ones in the first 30 bytes and local
 * ones in the last 30, so a lookup is plain arithmetic on the token. A zero first byte marks a
 * table as not yet loaded, which lets a repeated load fetch just what is still empty.
 */
#include "formula/vocabulary.h"

#include <cstring>

#include "core/errors.h"
#include "platform/kernel/resources.h"
#include "text/number_settings.h"
#include "text/unit_table.h"

namespace {

constexpr SHORT kLine = 23500;

// The local forms of the comparison names are built in.
constexpr char kLocalComparisonNames[30] = {'_', 'L', 'T', '_', 0, '_', 'L', 'E', '_', 0,
                                            '_', 'E', 'Q', '_', 0, '_', 'G', 'T', '_', 0,
                                            '_', 'G', 'E', '_', 0, '_', 'N', 'E', '_', 0};

}  // namespace

char FormulaCharTable[32];
char ComparisonNameTable[60];

const FormulaKeyword FormulaKeywordTable[4] = {{228, 1}, {229, 0}, {230, 1}, {231, 0}};

const char* ComparisonName(BYTE token, bool local) {
    if (token < 21 || token > 26) return nullptr;
    // Token 23 with local set gives 30 + 2 * 5 = 40, the slot of "_EQ_".
    return &ComparisonNameTable[(local ? 30 : 0) + (token - 21) * 5];
}

WORD LoadRcData(WORD id, LPCSTR type, void* buffer, DWORD capacity) {
    HRSRC r = FindResourceA(0, MAKEINTRESOURCEA(id), type);
    HGLOBAL h = r ? LoadResource(0, r) : 0;
    const void* p = h ? LockResource(h) : nullptr;
    if (!p) return ReportError(kErrVocabularyResource, nullptr, kLine + __LINE__);
    DWORD n = SizeofResource(0, r);
    // A shorter resource leaves the rest of the buffer as it was.
    if (n > capacity) n = capacity;
    std::memcpy(buffer, p, n);
    return 0;
}

WORD LoadFormulaVocabulary() {
    LoadUnitTable();
    std::memcpy(ComparisonNameTable + 30, kLocalComparisonNames, sizeof kLocalComparisonNames);
    if (FormulaCharTable[0] == 0) {
        WORD err = LoadRcData(kResFormulaChars, RT_RCDATA, FormulaCharTable, sizeof FormulaCharTable);
        if (err) return err;
    }
    SetFormulaCharTable(FormulaCharTable);
    if (ComparisonNameTable[0] == 0) {
        // The limit of 30 keeps the resource out of the local half, which is already filled.
        WORD err = LoadRcData(kResComparisonNames, RT_RCDATA, ComparisonNameTable, 30);
        if (err) return err;
    }
    return 0;
}

void UnloadFormulaVocabulary() {
    ClearUnitTable();
    // The registered pointer is withdrawn before the table behind it is zeroed.
    SetFormulaCharTable(nullptr);
    std::memset(FormulaCharTable, 0, sizeof FormulaCharTable);
    std::memset(ComparisonNameTable, 0, sizeof ComparisonNameTable);
}
