/*
 * Maps between Windows language identifiers, one-byte language codes and name ids by linear search
 * of one constant table. The identifier and code lookups share PickRecord, which chooses among
 * rows with the same key; the name lookup takes the first match. The order of the rows is
 * therefore part of the data: moving one can change which record a language gets. A failed lookup
 * still yields the first row, so callers get usable values along with a result of 1.
 */
#include "find/language_table.h"

// clang-format off
const LanguageRecord kLanguageTable[kLanguageCount] = {
    {0, 0, 0, 0xFFFF, 9800, 10000, 10050, 1},
    {2, 8, 0, 0xFFFF, 9802, 10002, 10052, 0},
    {4, 16, 1, 0xFFFF, 9803, 10003, 10053, 0},
    {4, 16, 2, 0xFFFF, 9803, 10003, 10053, 0},
    {4, 16, 3, 0xFFFF, 9803, 10003, 10053, 0},
    {4, 16, 4, 0xFFFF, 9803, 10003, 10053, 0},
    {26, 24, 0, 1050, 9807, 10007, 10057, 0},
    {5, 32, 0, 1029, 9808, 10008, 10058, 1},
    {6, 40, 0, 1030, 9809, 10009, 10059, 1},
    {19, 48, 1, 1043, 9810, 10010, 10060, 1},
    {19, 48, 2, 1043, 9810, 10010, 10060, 0},
    {9, 56, 1, 1033, 9811, 10011, 10061, 1},
    {9, 56, 2, 2057, 9812, 10012, 10062, 1},
    {9, 56, 3, 3081, 9814, 10014, 10064, 0},
    {9, 56, 5, 3081, 9813, 10013, 10063, 0},
    {9, 56, 6, 2057, 9812, 10012, 10062, 0},
    {11, 64, 0, 1035, 9815, 10015, 10065, 1},
    {12, 72, 1, 1036, 9816, 10016, 10066, 1},
    {12, 72, 2, 1036, 9816, 10016, 10066, 0},
    {12, 72, 3, 3084, 9817, 10017, 10067, 1},
    {12, 72, 4, 1036, 9816, 10016, 10066, 0},
    {7, 80, 1, 1031, 9818, 10018, 10068, 1},
    {7, 80, 2, 1031, 9819, 10019, 10069, 1},
    {7, 80, 3, 1031, 9820, 10020, 10070, 0},
    {8, 88, 0, 0xFFFF, 9821, 10021, 10071, 1},
    {14, 96, 0, 1038, 9822, 10022, 10072, 1},
    {15, 104, 0, 0xFFFF, 9823, 10023, 10073, 0},
    {16, 112, 0, 1040, 9824, 10024, 10074, 1},
    {16, 112, 2, 1040, 9825, 10025, 10075, 0},
    {17, 120, 0, 1041, 9826, 10026, 10076, 0},
    {18, 128, 0, 0xFFFF, 9827, 10027, 10077, 0},
    {20, 136, 1, 1044, 9828, 10028, 10078, 1},
    {20, 136, 2, 2068, 9829, 10029, 10079, 1},
    {21, 144, 0, 1045, 9830, 10030, 10080, 0},
    {22, 152, 2, 2070, 9831, 10031, 10081, 1},
    {22, 152, 1, 1046, 9832, 10032, 10082, 1},
    {24, 160, 0, 0xFFFF, 9833, 10033, 10083, 0},
    {25, 168, 0, 1049, 9834, 10034, 10084, 1},
    {27, 176, 0, 0xFFFF, 9835, 10035, 10085, 0},
    {36, 184, 0, 0xFFFF, 9836, 10036, 10086, 0},
    {10, 192, 1, 1034, 9837, 10037, 10087, 1},
    {10, 192, 2, 1034, 9838, 10038, 10088, 0},
    {10, 192, 1, 1034, 9837, 10037, 10087, 0},
    {29, 200, 0, 1053, 9839, 10039, 10089, 1},
    {31, 208, 0, 1055, 9840, 10040, 10090, 0},
};
// clang-format on

namespace {

// The record of a run of records sharing a key: the first when its
// sub-language fits (or is 0, with anyZero), else a following one that
// fits, else the last.
template <typename SameKey>
int PickRecord(SameKey same, BYTE subLanguage, bool anyZero) {
    int first = -1;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (same(kLanguageTable[i])) {
            first = i;
            break;
        }
    }
    if (first < 0) return -1;
    // anyZero matters where a row with sub-language 0 is followed by others of its key. Identifier
    // 2064 (primary 16, sub-language 2) stops at the first row for 16, name 9824, while code 114
    // (112 + 2) goes on to the second, name 9825.
    if ((anyZero && kLanguageTable[first].subLanguage == 0) || kLanguageTable[first].subLanguage == subLanguage) return first;
    int last = first;
    for (int i = first + 1; i < kLanguageCount; ++i) {
        if (!same(kLanguageTable[i])) continue;
        if (kLanguageTable[i].subLanguage == subLanguage) return i;
        last = i;
    }
    // Nothing fits, so the last row of the key serves. Identifier 3082 is primary 10, sub-language
    // 3, and gets the third row for 10, which repeats sub-language 1 but has offered set to 0.
    return last;
}

// Turns an index of -1 into row 0 and a result of 1, so the record pointer is not null.
const LanguageRecord* RecordOrFirst(int index, int* result) {
    *result = index < 0 ? 1 : 0;
    return &kLanguageTable[index < 0 ? 0 : index];
}

DWORD LanguageId(const LanguageRecord& r) { return static_cast<DWORD>(r.subLanguage) << 10 | r.primary; }

}  // namespace

int FindLanguageRecord(DWORD language, const LanguageRecord** record) {
    // The low ten bits are the primary language and the next six the sub-language; higher bits are
    // ignored. 2057 splits into 9 and 2.
    const WORD primary = language & 0x3FF;
    const BYTE sub = static_cast<BYTE>((language >> 10) & 0x3F);
    int result = 0;
    *record = RecordOrFirst(PickRecord([primary](const LanguageRecord& r) { return r.primary == primary; }, sub, true),
                            &result);
    return result;
}

int DictionaryOfLanguage(DWORD language, BYTE* code, DWORD* dictionaryId, DWORD* nameId) {
    const LanguageRecord* r = nullptr;
    int result = FindLanguageRecord(language, &r);
    // The sum is reversible because the group is a multiple of 8 and the sub-language is below 8:
    // 56 + 2 = 58. It describes the row chosen, not the request: primary 9 with sub-language 4
    // falls to the last row and gives 62.
    if (code) *code = static_cast<BYTE>(r->group + r->subLanguage);
    if (dictionaryId) *dictionaryId = r->dictionaryId;
    if (nameId) *nameId = r->nameId;
    return result;
}

int LexiconOfLanguage(DWORD language, WORD* apiLanguage, DWORD* lexiconId, DWORD* nameId) {
    const LanguageRecord* r = nullptr;
    int result = FindLanguageRecord(language, &r);
    // This can be 0xFFFF even when the result is 0, as for primary 8, so a caller must test the
    // value too.
    if (apiLanguage) *apiLanguage = r->apiLanguage;
    if (lexiconId) *lexiconId = r->lexiconId;
    if (nameId) *nameId = r->nameId;
    return result;
}

int LanguageOfCode(BYTE code, DWORD* language) {
    // Undoes the sum: 58 gives group 56 and sub-language 2.
    const BYTE group = code & 0xF8;
    int result = 0;
    const LanguageRecord* r =
        RecordOrFirst(PickRecord([group](const LanguageRecord& x) { return x.group == group; }, code & 7, false),
                     &result);
    if (language) *language = LanguageId(*r);
    return result;
}

int LanguageByNameId(DWORD nameId, BYTE* code, DWORD* offered) {
    int index = -1;
    // Rows can share a name, and the first one wins: 9812 gives code 58 with offered 1, not the
    // later row's 62 with 0.
    for (int i = 0; i < kLanguageCount && index < 0; ++i)
        if (kLanguageTable[i].nameId == nameId) index = i;
    int result = 0;
    const LanguageRecord* r = RecordOrFirst(index, &result);
    if (code) *code = static_cast<BYTE>(r->group + r->subLanguage);
    if (offered) *offered = r->offered;
    return result;
}
