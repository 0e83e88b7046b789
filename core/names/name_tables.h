// Name identifiers and the built-in name tables.
//
// A NameId is a u16: bits 15-13 the table, bits 12-0 the index in it. Table 0
// holds the document's user names; tables 1 to 4 are the built-in vocabulary
// (default names, formula functions, cell names, point names), loaded at
// start-up from pairs of raw data resources of the executable: the universal
// texts from the even resource, the local texts from the odd one. Every name
// comparison is case-free over at most 31 bytes, with the trail byte of a
// double-byte character compared exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;  // an open document (documents subsystem)

using NameId = WORD;

constexpr NameId kNoName = 0xFFFF;
constexpr WORD kLastUserNameId = 8191;  // ids above are built-in (reserved) names
constexpr int kNameCompareLength = 31;
constexpr int kMaxNameLength = 31;      // bytes of a name without its NUL

// Tables.
constexpr WORD kUserNameTable = 0;
constexpr WORD kDefaultNameTable = 1;
constexpr WORD kFunctionNameTable = 2;
constexpr WORD kCellNameTable = 3;
constexpr WORD kPointNameTable = 4;
constexpr WORD kNameTableSlots = 8;
constexpr WORD kEndOfTableList = 8;

// Raw data resources.
constexpr WORD kResDefaultNames = 900;     // and 901
constexpr WORD kResFunctionNames = 902;    // and 903
constexpr WORD kResCellNames = 904;        // and 905
constexpr WORD kResPointNames = 906;       // and 907
constexpr WORD kResObjectKindNames = 142;  // single list: universal texts, then local
constexpr WORD kResSectionNames = 143;     // single list
constexpr WORD kResFunctionArgHelp = 915;  // one text per function
constexpr BYTE kNameListEnd = 4;           // the byte that ends a resource name list

// Errors of the name tables.
constexpr ErrorCode kErrNameNoOwner = 3300;       // missing owner, output or record pointer
constexpr ErrorCode kErrNoDocumentRoot = 3302;    // the document has no root block
constexpr ErrorCode kErrArgHelpNotFound = 3303;
constexpr ErrorCode kErrArgHelpNotLoaded = 3304;
constexpr ErrorCode kErrArgHelpNotLocked = 3305;
constexpr ErrorCode kErrNameTableCount = 3307;    // the two lists differ, or differ from the expected count
constexpr ErrorCode kErrNameTableResource = 3308; // a resource of the pair is missing or cannot be loaded

constexpr NameId MakeNameId(WORD table, WORD index) { return static_cast<NameId>((table << 13) | (index & 0x1FFF)); }
inline void SplitNameId(NameId id, WORD* table, WORD* index) {
    *table = static_cast<WORD>(id >> 13);
    *index = static_cast<WORD>(id & 0x1FFF);
}
constexpr bool IsUserNameId(NameId id) { return id <= kLastUserNameId; }

// Records of the built-in tables, as the tables keep them.
#pragma pack(push, 1)
struct DefaultNameRecord {
    WORD value;
    WORD ownerId;    // 0xFFFF: any owner
    WORD ownerType;  // block type code of the owner
};
struct CellNameRecord {
    WORD row;
    BYTE section;
    BYTE cell;
};
struct PointNameRecord {
    WORD xRow;
    BYTE section;
    BYTE xCell;
    WORD yRow;
    BYTE yCell;
};
#pragma pack(pop)
static_assert(sizeof(DefaultNameRecord) == 6);
static_assert(sizeof(CellNameRecord) == 4);
static_assert(sizeof(PointNameRecord) == 7);
static_assert(offsetof(PointNameRecord, yRow) == 4);

constexpr WORD kDefaultNameCount = 5;
constexpr WORD kFunctionNameCount = 131;
constexpr WORD kCellNameCount = 119;
constexpr WORD kPointNameCount = 4;
constexpr WORD kFunctionRecordSize = 22;

extern const DefaultNameRecord DefaultNameTable[kDefaultNameCount];
extern const CellNameRecord CellNameTable[kCellNameCount];
extern const PointNameRecord PointNameTable[kPointNameCount];

// The formula engine hands its function table (131 records of 22 bytes) here
// at start-up; until then table 2 has names but no records.
void RegisterFunctionRecords(const void* records);

// Loading. LoadNameTables clears the eight slots and loads tables 1 to 4 (the
// [PlexaCellNames] replacement list of the control block applied to the cell
// names, then freed); on a failure every slot is freed and the error returned.
ErrorCode LoadNameTables();
void FreeNameTables();
// A replacement list: keys as NUL-terminated texts, an empty text, then the
// values in the same order. Errors 3308, 3307, 2.
ErrorCode LoadNameTable(WORD slot, WORD firstId, WORD secondId, const char* replacements);
// The number of names loaded in a slot (0 when empty).
WORD NameTableCount(WORD slot);

// Lookups of a text in a list of tables (a u16 list ended by 8): 0 and the
// id when found; 1 and 0xFFFF when not; other errors of the user-name search
// stop the walk.
ErrorCode FindNameInTables(DocumentRecord* document, const char* text, NameId* out, const WORD* tables);
ErrorCode FindAnyName(DocumentRecord* document, const char* text, NameId* out);          // 1, 2, 3, 4, 0
ErrorCode FindNameId(DocumentRecord* document, const char* text, NameId* out);           // 1, 0
ErrorCode FindCellOrPointName(DocumentRecord* document, const char* text, NameId* out);  // 3, 4
ErrorCode FindFunctionName(DocumentRecord* document, const char* text, NameId* out);     // 2

// The key of a name of ASCII bytes as the built-in tables' indexes take it:
// the name with a-z upper-cased, NUL-padded to kNameKeySize bytes. A text
// with another byte has no key (and matches no name of an indexed table).
constexpr int kNameKeySize = kNameCompareLength + 1;
inline uint32_t HashNameKey(const char* key) {
    uint64_t h = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < kNameKeySize; i += 8) {
        uint64_t w;
        std::memcpy(&w, key + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    }
    return static_cast<uint32_t>(h >> 32);
}
// FindCellOrPointName of the name whose key (and its hash) is given.
ErrorCode FindCellOrPointNameByKey(const char* key, uint32_t hash, NameId* out);

// Copies the first (variant 0) or second (variant 1) text of a built-in name,
// or the text of a user name. A text that does not fit is cut at a character
// boundary and 3301 returned; an index past the table gives 1 and "".
ErrorCode GetNameText(DocumentRecord* document, NameId id, int variant, char* buffer, int size);
// Copies a built-in table record: 3301 when size is below the record size, 1
// when the index is past the count, 3300 when the table has no records.
ErrorCode GetBuiltinNameRecord(NameId id, void* buffer, int size);
// The 22-byte table record of a reserved id (all zero for a user id, with 1).
ErrorCode GetFunctionRecordByName(NameId id, void* record);

// The byte classes and upper-case forms of the active code page, taken from
// the locale functions once per page. RefreshCodePageBytes rebuilds the table
// when the page has changed since the last call and returns it.
constexpr BYTE kByteLetter = 1;  // IsCharAlphaA
constexpr BYTE kByteLead = 2;    // IsDBCSLeadByte
struct CodePageBytes {
    UINT codePage;
    BYTE bits[256];
    BYTE upper[256];  // CharUpperA of the single byte
};
const CodePageBytes& RefreshCodePageBytes();

// 1 when a and b are equal over n bytes without regard to case, else 0.
int CompareTextNoCase(const char* a, const char* b, int n);
// -1 when a sorts first, 1 when b does, 0 when equal over n bytes.
int CompareTextOrder(const char* a, const char* b, int n);

// Single-list resources (142, 143 through the section-name replacements, 915).
// The index of the longest text that is a case-free prefix of text, or 0xFFFF;
// *matched receives its length (0 when none).
WORD FindNameInResourceTable(WORD resourceId, const char* text, int* matched);
// Copies text number index (counting both halves), cut to size - 1 bytes;
// returns its length, 0 past the list or without the resource.
int GetResourceTableName(WORD resourceId, WORD index, char* buffer, int size);
// 1 when a text of list 142 is a prefix of text followed by '.', a digit or the end.
int IsReservedObjectName(const char* text);
// The length of the text without a final '.' and decimal digits.
int FindTrailingDigits(const char* text);

// The argument help of the formula functions, with ',' replaced by the list
// separator: an owned copy of resource 915. Errors 3303, 3304, 3305, 2.
ErrorCode LoadFunctionArgHelp(HGLOBAL* out);
void ReleaseResource(HGLOBAL* handle);
// The next function after *index whose universal name does not begin with '_':
// its name, then its argument help when the buffer has room. *index becomes
// -1 when none is left. Start with *index = -1.
void NextFunctionName(HGLOBAL help, int* index, char* buffer, int size);
void NextCellName(int* index, char* buffer, int size);
