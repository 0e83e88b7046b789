/*
 * Fills the formula character and comparison name tables from the executable's resources and
 * serves its string resources through a small cache. LoadFormulaVocabulary must succeed before the
 * tables are used, and UnloadFormulaVocabulary zeroes them, which also marks them as not loaded.
 * The string cache is independent of both and fills on demand.
 */
#include "formula/values/vocabulary.h"

#include <cstring>

#include "core/base/errors.h"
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
// Two halves of 30 bytes, each with six names of four characters and a terminator: the first half
// comes from the resource, the second holds the local forms.
char ComparisonNameTable[60];

const FormulaKeyword FormulaKeywordTable[4] = {{228, 1}, {229, 0}, {230, 1}, {231, 0}};

// Token 23 with local set gives offset 30 + 2 * 5 = 40, the text _EQ_. The pointer leads into the
// shared table, so its text is gone after an unload.
const char* ComparisonName(BYTE token, bool local) {
    if (token < 21 || token > 26) return nullptr;
    return &ComparisonNameTable[(local ? 30 : 0) + (token - 21) * 5];
}

WORD LoadRcData(WORD id, LPCSTR type, void* buffer, DWORD capacity) {
    HRSRC r = FindResourceA(0, MAKEINTRESOURCEA(id), type);
    HGLOBAL h = r ? LoadResource(0, r) : 0;
    const void* p = h ? LockResource(h) : nullptr;
    if (!p) return ReportError(kErrVocabularyResource, nullptr, kLine + __LINE__);
    DWORD n = SizeofResource(0, r);
    // A longer resource is cut to the buffer; a shorter one leaves the rest of the buffer as it
    // was.
    if (n > capacity) n = capacity;
    std::memcpy(buffer, p, n);
    return 0;
}

WORD LoadFormulaVocabulary() {
    LoadUnitTable();
    std::memcpy(ComparisonNameTable + 30, kLocalComparisonNames, sizeof kLocalComparisonNames);
    // A first byte of 0 means not loaded yet. A repeated call therefore skips what is present, and
    // a call after a failure tries again only what is missing.
    if (FormulaCharTable[0] == 0) {
        WORD err = LoadRcData(kResFormulaChars, RT_RCDATA, FormulaCharTable, sizeof FormulaCharTable);
        if (err) return err;
    }
    SetFormulaCharTable(FormulaCharTable);
    if (ComparisonNameTable[0] == 0) {
        WORD err = LoadRcData(kResComparisonNames, RT_RCDATA, ComparisonNameTable, 30);
        if (err) return err;
    }
    return 0;
}

void UnloadFormulaVocabulary() {
    ClearUnitTable();
    // The text code lets go of the table before its bytes are cleared.
    SetFormulaCharTable(nullptr);
    std::memset(FormulaCharTable, 0, sizeof FormulaCharTable);
    std::memset(ComparisonNameTable, 0, sizeof ComparisonNameTable);
}

namespace {

// String resources of the executable by number, kept after their first
// load: the executable's resources are fixed while it runs. A text too long
// for the cache is read again each time.
constexpr int kCachedTextSize = 256;
struct CachedText {
    // Tells an unused slot from a cached id 0. A missing string is cached too, with length 0, so
    // it is not looked up again.
    bool filled;
    UINT id;
    int length;  // LoadStringA's result: 0 when the string is missing
    char text[kCachedTextSize];
};
// Each id has one possible slot, its remainder by 64. Ids 25000 and 25064 both fall on slot 40 and
// replace each other.
CachedText g_cachedTexts[64];

}  // namespace

int LoadCachedString(UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    CachedText& c = g_cachedTexts[id % (sizeof g_cachedTexts / sizeof g_cachedTexts[0])];
    if (!c.filled || c.id != id) {
        c.length = LoadStringA(0, id, c.text, kCachedTextSize);
        if (c.length < 0) c.length = 0;
        c.id = id;
        c.filled = true;
    }
    // A cached length of 255 means the text may have been cut off, so it is read again, but only
    // when the caller's buffer could hold more than the cache.
    if (c.length >= kCachedTextSize - 1 && size > kCachedTextSize) return LoadStringA(0, id, buffer, size);
    // Leaves room for the terminator: 12 characters into a buffer of 10 copy 9 and return 9.
    int n = c.length < size - 1 ? c.length : size - 1;
    std::memcpy(buffer, c.text, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}
