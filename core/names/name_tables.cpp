#include "core/names/name_tables.h"

#include <cstdint>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/names/user_names.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"

// The records of the built-in tables. The texts are in resources 900 to 907.
const DefaultNameRecord DefaultNameTable[kDefaultNameCount] = {
    {0, 5, 26}, {1, 5, 26}, {2, 5, 26}, {3, 5, 26}, {0, 0xFFFF, 21},
};

const CellNameRecord CellNameTable[kCellNameCount] = {
    // PinX .. ResizeMode
    {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, {1, 1, 7}, {1, 1, 8}, {1, 1, 9},
    // BeginX .. EndY
    {4, 1, 0}, {4, 1, 1}, {4, 1, 2}, {4, 1, 3},
    // LineWeight, LineColor, LinePattern, FillForegnd .. ShdwPattern
    {2, 1, 0}, {2, 1, 1}, {2, 1, 2}, {3, 1, 0}, {3, 1, 1}, {3, 1, 2}, {3, 1, 3}, {3, 1, 4}, {3, 1, 5},
    // AlignLeft .. AlignBottom
    {14, 1, 0}, {14, 1, 1}, {14, 1, 2}, {14, 1, 3}, {14, 1, 4}, {14, 1, 5},
    // TxtPinX .. TxtFlipY
    {12, 1, 0}, {12, 1, 1}, {12, 1, 2}, {12, 1, 3}, {12, 1, 4}, {12, 1, 5}, {12, 1, 6}, {12, 1, 7}, {12, 1, 8},
    // ImgOffsetX .. ImgHeight
    {9, 1, 0}, {9, 1, 1}, {9, 1, 2}, {9, 1, 3},
    // GuidePosX, GuidePosY, GuideFlags
    {7, 1, 0}, {7, 1, 1}, {7, 1, 2},
    // BeginArrow, EndArrow, ArrowSize, Rounding
    {2, 1, 5}, {2, 1, 6}, {2, 1, 4}, {2, 1, 3},
    // VerticalAlign, TopMargin, BottomMargin, LeftMargin, RightMargin, TextBkgnd
    {11, 1, 4}, {11, 1, 2}, {11, 1, 3}, {11, 1, 0}, {11, 1, 1}, {11, 1, 5},
    // LockWidth .. _LockSpare4
    {15, 1, 0}, {15, 1, 1}, {15, 1, 2}, {15, 1, 3}, {15, 1, 4}, {15, 1, 5}, {15, 1, 6}, {15, 1, 7}, {15, 1, 8},
    {15, 1, 9}, {15, 1, 10}, {15, 1, 11}, {15, 1, 12}, {15, 1, 13}, {15, 1, 14}, {15, 1, 15}, {15, 1, 16},
    {15, 1, 17}, {15, 1, 18}, {15, 1, 19},
    // TheData .. _TheSpare4
    {5, 1, 0}, {5, 1, 1}, {5, 1, 2}, {5, 1, 3}, {5, 1, 4}, {5, 1, 5},
    // DrawingScale, PageScale, PageWidth, PageHeight, ShdwOffsetX, ShdwOffsetY
    {10, 1, 5}, {10, 1, 4}, {10, 1, 0}, {10, 1, 1}, {10, 1, 2}, {10, 1, 3},
    // NoObjHandles .. HideText
    {17, 1, 0}, {17, 1, 1}, {17, 1, 2}, {17, 1, 3}, {17, 1, 4}, {17, 1, 5},
    // DrawingSizeType, DrawingScaleType, GridDensity, RulerDensity, _UpdateNotes
    {10, 1, 6}, {10, 1, 7}, {10, 1, 8}, {10, 1, 9}, {10, 1, 12},
    // LineCap
    {2, 1, 7},
    // DynFeedback, GlueType, WalkPreference, BegTrigger, EndTrigger
    {17, 1, 8}, {17, 1, 9}, {17, 1, 10}, {17, 1, 11}, {17, 1, 12},
    // XRulerDensity .. YGridOrigin
    {18, 1, 0}, {18, 1, 1}, {18, 1, 2}, {18, 1, 3}, {18, 1, 4}, {18, 1, 5}, {18, 1, 6}, {18, 1, 7}, {18, 1, 8},
    {18, 1, 9}, {18, 1, 10}, {18, 1, 11},
    // HelpTopic, Copyright, LayerMember
    {16, 1, 0}, {16, 1, 1}, {6, 1, 0},
};

const PointNameRecord PointNameTable[kPointNameCount] = {
    {1, 1, 0, 1, 1},  // PinPt
    {1, 1, 4, 1, 5},  // PinLocPt
    {4, 1, 0, 4, 1},  // BegPt
    {4, 1, 2, 4, 3},  // EndPt
};

namespace {

struct NameTable {
    HLOCAL memory;  // first texts, second texts, then the two pointer arrays
    const char** firstTexts;
    const char** secondTexts;
    const BYTE* records;
    WORD count;
    WORD expectedCount;
    WORD recordSize;
    bool indexed;  // g_indexes holds the slot's names
};

NameTable g_slots[kNameTableSlots];

// A hash of each loaded table's names, keyed by HashNameKey over the
// upper-cased first 31 bytes, kept only while every name of the table is
// plain ASCII: an ASCII byte is never a lead byte and upper-cases the same in
// every code page, and no other byte upper-cases to an ASCII one, so the key
// decides the case-free comparison exactly. Tables with other names are
// scanned.
constexpr size_t kIndexSlots = 1024;  // a power of two, under half full
constexpr WORD kIndexSecondText = 0x8000;
static_assert(kIndexSlots >= 4u * 131u);

struct NameIndex {
    WORD entries[kIndexSlots];  // 0: empty; else index + 1, kIndexSecondText for the second texts
};
NameIndex g_indexes[kNameTableSlots];

CodePageBytes g_codePageBytes;  // codePage 0 until the first refresh

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The key of the first 31 bytes of a text and its hash; false when one of
// the bytes is not ASCII.
bool MakeNameKey(const char* text, char* key, uint32_t* hash) {
    std::memset(key, 0, kNameKeySize);
    for (int i = 0; i < kNameCompareLength; ++i) {
        BYTE c = static_cast<BYTE>(text[i]);
        if (c == 0) break;
        if (c >= 0x80) return false;
        key[i] = AsciiUpper(static_cast<char>(c));
    }
    *hash = HashNameKey(key);
    return true;
}

// True when the ASCII name has the key.
bool NameHasKey(const char* name, const char* key) {
    for (int i = 0; i < kNameCompareLength; ++i) {
        char c = AsciiUpper(name[i]);
        if (c != key[i]) return false;
        if (c == 0) return true;
    }
    return true;
}

const char* IndexedText(const NameTable& slot, WORD entry) {
    WORD i = static_cast<WORD>((entry & ~kIndexSecondText) - 1);
    return (entry & kIndexSecondText) ? slot.secondTexts[i] : slot.firstTexts[i];
}

// The entry for key (0 when none), or the free place to put it in *free.
// Inlined: a lookup is a probe or two, less than the call.
[[gnu::always_inline]] inline WORD FindIndexEntry(const NameTable& slot, NameIndex& index, const char* key,
                                                  uint32_t hash, WORD** free) {
    for (uint32_t at = hash & (kIndexSlots - 1);; at = (at + 1) & (kIndexSlots - 1)) {
        WORD entry = index.entries[at];
        if (entry == 0) {
            if (free) *free = &index.entries[at];
            return 0;
        }
        if (NameHasKey(IndexedText(slot, entry), key)) return entry;
    }
}

// Indexes the names of a loaded slot in lookup order (every first text, then
// every second text), a later duplicate giving way to the earlier one.
void BuildNameIndex(WORD slotNumber) {
    NameTable& slot = g_slots[slotNumber];
    NameIndex& index = g_indexes[slotNumber];
    slot.indexed = false;
    std::memset(index.entries, 0, sizeof index.entries);
    if (2u * slot.count > kIndexSlots / 2) return;
    for (int pass = 0; pass < 2; ++pass) {
        const char** texts = pass ? slot.secondTexts : slot.firstTexts;
        for (WORD i = 0; i < slot.count; ++i) {
            char key[kNameKeySize];
            uint32_t hash;
            if (!MakeNameKey(texts[i], key, &hash)) {
                std::memset(index.entries, 0, sizeof index.entries);
                return;
            }
            WORD* free = nullptr;
            if (FindIndexEntry(slot, index, key, hash, &free)) continue;
            *free = static_cast<WORD>((i + 1) | (pass ? kIndexSecondText : 0));
        }
    }
    slot.indexed = true;
}
const void* g_functionRecords = nullptr;

struct SlotSpec {
    WORD firstId;
    WORD expectedCount;
    WORD recordSize;
};
constexpr SlotSpec kSlotSpecs[kNameTableSlots] = {
    {0, 0, 0},
    {kResDefaultNames, kDefaultNameCount, sizeof(DefaultNameRecord)},
    {kResFunctionNames, kFunctionNameCount, kFunctionRecordSize},
    {kResCellNames, kCellNameCount, sizeof(CellNameRecord)},
    {kResPointNames, kPointNameCount, sizeof(PointNameRecord)},
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
};

const BYTE* SlotRecords(WORD slot) {
    switch (slot) {
        case kDefaultNameTable: return reinterpret_cast<const BYTE*>(DefaultNameTable);
        case kFunctionNameTable: return static_cast<const BYTE*>(g_functionRecords);
        case kCellNameTable: return reinterpret_cast<const BYTE*>(CellNameTable);
        case kPointNameTable: return reinterpret_cast<const BYTE*>(PointNameTable);
        default: return nullptr;
    }
}


// A raw data resource of the executable, locked; its bytes within size.
struct ResourceBytes {
    const BYTE* data;
    DWORD size;
};

bool LoadExeRcData(WORD id, ResourceBytes* out) {
    out->data = nullptr;
    out->size = 0;
    HMODULE module = rsvd_appcb.ResourceModule;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return false;
    const BYTE* data = static_cast<const BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(module, found);
    if (!data && size) return false;
    out->data = data;
    out->size = size;
    return true;
}

// Walks a name list: texts ended by NUL, the list ended by byte 4 or by the
// end of the data (an unterminated last text is dropped). Returns the byte
// length of the texts (up to the end marker) and their count.
DWORD MeasureList(const BYTE* data, DWORD size, WORD* count) {
    DWORD pos = 0;
    DWORD n = 0;
    while (pos < size && data[pos] != kNameListEnd) {
        const void* nul = std::memchr(data + pos, 0, size - pos);
        if (!nul) break;
        pos = static_cast<DWORD>(static_cast<const BYTE*>(nul) - data) + 1;
        ++n;
    }
    *count = static_cast<WORD>(n > 0xFFFF ? 0xFFFF : n);
    return pos;
}

// Text number index of a list, or null past it.
const char* ListText(const BYTE* data, DWORD size, WORD index) {
    DWORD pos = 0;
    WORD i = 0;
    while (pos < size && data[pos] != kNameListEnd) {
        const void* nul = std::memchr(data + pos, 0, size - pos);
        if (!nul) return nullptr;
        if (i == index) return reinterpret_cast<const char*>(data + pos);
        pos = static_cast<DWORD>(static_cast<const BYTE*>(nul) - data) + 1;
        ++i;
    }
    return nullptr;
}

// A heap copy of a list with each (old, new) pair of the replacement list
// applied to the first text equal to old. The copy ends with the byte 4.
BYTE* ApplyNameReplacements(const BYTE* data, DWORD size, const char* replacements, DWORD* outSize) {
    WORD count = 0;
    DWORD used = MeasureList(data, size, &count);
    DWORD cap = used + 1;
    BYTE* copy = static_cast<BYTE*>(MemAllocCounted(cap, nullptr));
    if (!copy) return nullptr;
    std::memcpy(copy, data, used);
    copy[used] = kNameListEnd;
    DWORD length = used + 1;

    // The settings reader keeps key\0value\0 pairs ended by an empty key;
    // a key without a value renames nothing.
    for (const char* key = replacements, *next; *key; key = next) {
        const char* value = key + std::strlen(key) + 1;
        next = value + std::strlen(value) + 1;
        if (!*value) continue;
        // ReplaceNameText: the first text of the copy equal to the key.
        DWORD pos = 0;
        while (pos < length && copy[pos] != kNameListEnd) {
            DWORD textLength = static_cast<DWORD>(std::strlen(reinterpret_cast<char*>(copy + pos)));
            if (CompareTextNoCase(reinterpret_cast<char*>(copy + pos), key, kNameCompareLength)) {
                DWORD newLength = static_cast<DWORD>(std::strlen(value));
                if (newLength > 32) newLength = 32;
                DWORD newSize = length - textLength + newLength;
                if (newSize > cap) {
                    BYTE* grown = static_cast<BYTE*>(MemReallocCounted(copy, newSize));
                    if (!grown) {
                        MemFreeCounted(copy);
                        return nullptr;
                    }
                    copy = grown;
                    cap = newSize;
                }
                std::memmove(copy + pos + newLength, copy + pos + textLength, length - pos - textLength);
                std::memcpy(copy + pos, value, newLength);
                length = newSize;
                break;
            }
            pos += textLength + 1;
        }
    }
    *outSize = length;
    return copy;
}

// The section-name list applies to 143 at each use.
struct ListView {
    const BYTE* data;
    DWORD size;
    BYTE* owned;  // replacement copy to free, or null
};

bool OpenSingleList(WORD resourceId, ListView* view) {
    view->owned = nullptr;
    ResourceBytes r;
    if (!LoadExeRcData(resourceId, &r)) return false;
    view->data = r.data;
    view->size = r.size;
    if (resourceId == kResSectionNames && rsvd_appcb.SectionNameMap) {
        DWORD size = 0;
        BYTE* copy = ApplyNameReplacements(r.data, r.size, rsvd_appcb.SectionNameMap, &size);
        if (copy) {
            view->owned = copy;
            view->data = copy;
            view->size = size;
        }
    }
    return true;
}

void CloseSingleList(ListView* view) {
    if (view->owned) MemFreeCounted(view->owned);
    view->owned = nullptr;
}

void FreeSlot(NameTable* slot) {
    if (slot->memory) {
        LocalUnlock(slot->memory);
        LocalFree(slot->memory);
    }
    *slot = NameTable{};
}

// Copies text into buffer, cut at the last whole character that leaves room
// for the terminator. 3301 when cut.
ErrorCode CopyNameText(const char* text, char* buffer, int size) {
    if (!buffer || size <= 0) return kErrTextCut;
    int length = static_cast<int>(std::strlen(text));
    if (length < size) {
        std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
        return kErrNone;
    }
    int fit = 0;
    while (fit < length) {
        int step = (IsDBCSLeadByte(static_cast<BYTE>(text[fit])) && text[fit + 1]) ? 2 : 1;
        if (fit + step > size - 1) break;
        fit += step;
    }
    std::memcpy(buffer, text, static_cast<size_t>(fit));
    buffer[fit] = 0;
    return kErrTextCut;
}

}  // namespace

void RegisterFunctionRecords(const void* records) {
    g_functionRecords = records;
    if (g_slots[kFunctionNameTable].memory) g_slots[kFunctionNameTable].records = static_cast<const BYTE*>(records);
}

ErrorCode LoadNameTable(WORD slot, WORD firstId, WORD secondId, const char* replacements) {
    if (slot >= kNameTableSlots) return ReportError(kErrBadArgument, nullptr, 1);
    NameTable* table = &g_slots[slot];
    FreeSlot(table);
    ResourceBytes first, second;
    if (!LoadExeRcData(firstId, &first) || !LoadExeRcData(secondId, &second)) {
        return ReportError(kErrNameTableResource, nullptr, 2);
    }
    BYTE* copy = nullptr;
    if (replacements) {
        DWORD size = 0;
        copy = ApplyNameReplacements(first.data, first.size, replacements, &size);
        if (!copy) return ReportError(kErrOutOfMemory, nullptr, 3);
        first.data = copy;
        first.size = size;
    }
    WORD firstCount = 0, secondCount = 0;
    DWORD firstBytes = MeasureList(first.data, first.size, &firstCount);
    DWORD secondBytes = MeasureList(second.data, second.size, &secondCount);
    WORD expected = kSlotSpecs[slot].expectedCount;
    if (firstCount != secondCount || firstCount != expected) {
        if (copy) MemFreeCounted(copy);
        return ReportError(kErrNameTableCount, nullptr, 4);
    }
    DWORD texts = (firstBytes + secondBytes + 3) & ~DWORD(3);
    DWORD pointers = 2u * firstCount * sizeof(const char*);
    texts = (texts + alignof(const char*) - 1) & ~DWORD(alignof(const char*) - 1);
    HLOCAL memory = LocalAlloc(LPTR, texts + pointers + 1);
    BYTE* base = memory ? static_cast<BYTE*>(LocalLock(memory)) : nullptr;
    if (!base) {
        if (memory) LocalFree(memory);
        if (copy) MemFreeCounted(copy);
        return ReportError(kErrOutOfMemory, nullptr, 5);
    }
    std::memcpy(base, first.data, firstBytes);
    std::memcpy(base + firstBytes, second.data, secondBytes);
    if (copy) MemFreeCounted(copy);
    // BuildTextPointers.
    const char** firstTexts = reinterpret_cast<const char**>(base + texts);
    const char** secondTexts = firstTexts + firstCount;
    const char* p = reinterpret_cast<const char*>(base);
    for (WORD i = 0; i < firstCount; ++i, p += std::strlen(p) + 1) firstTexts[i] = p;
    for (WORD i = 0; i < secondCount; ++i, p += std::strlen(p) + 1) secondTexts[i] = p;
    table->memory = memory;
    table->firstTexts = firstTexts;
    table->secondTexts = secondTexts;
    table->records = SlotRecords(slot);
    table->count = firstCount;
    table->expectedCount = expected;
    table->recordSize = kSlotSpecs[slot].recordSize;
    BuildNameIndex(slot);
    return kErrNone;
}

ErrorCode LoadNameTables() {
    for (NameTable& slot : g_slots) FreeSlot(&slot);
    ErrorCode error = kErrNone;
    for (WORD slot = kDefaultNameTable; slot <= kPointNameTable && !error; ++slot) {
        WORD id = kSlotSpecs[slot].firstId;
        const char* replacements = slot == kCellNameTable ? rsvd_appcb.CellNameMap : nullptr;
        error = LoadNameTable(slot, id, static_cast<WORD>(id + 1), replacements);
    }
    // The cell-name list serves only this load.
    if (rsvd_appcb.CellNameMap) {
        MemFreeCounted(rsvd_appcb.CellNameMap);
        rsvd_appcb.CellNameMap = nullptr;
    }
    if (error) {
        FreeNameTables();
        return ReportError(error, nullptr, 6);
    }
    return kErrNone;
}

void FreeNameTables() {
    for (NameTable& slot : g_slots) FreeSlot(&slot);
}

WORD NameTableCount(WORD slot) { return slot < kNameTableSlots ? g_slots[slot].count : 0; }

namespace {

// Kept apart from RefreshCodePageBytes so that its usual answer, the table
// as it stands, costs no more than a comparison.
[[gnu::noinline]] void RebuildCodePageBytes(UINT page) {
    CodePageBytes& t = g_codePageBytes;
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        char b[2] = {c, 0};
        CharUpperBuffA(b, 1);
        t.upper[i] = static_cast<BYTE>(b[0]);
        t.bits[i] = static_cast<BYTE>((IsCharAlphaA(c) ? kByteLetter : 0) |
                                      (IsDBCSLeadByte(static_cast<BYTE>(c)) ? kByteLead : 0));
    }
    t.codePage = page;
}

}  // namespace

const CodePageBytes& RefreshCodePageBytes() {
    UINT page = GetACP();
    if (g_codePageBytes.codePage != page) RebuildCodePageBytes(page);
    return g_codePageBytes;
}

int CompareTextNoCase(const char* a, const char* b, int n) {
    const CodePageBytes& t = RefreshCodePageBytes();
    int i = 0;
    while (i < n) {
        BYTE ca = static_cast<BYTE>(a[i]);
        BYTE cb = static_cast<BYTE>(b[i]);
        if (ca != cb && t.upper[ca] != t.upper[cb]) return 0;
        if (ca == 0) return 1;
        bool lead = (t.bits[ca] & kByteLead) != 0;
        ++i;
        if (lead && i < n) {
            if (a[i] != b[i]) return 0;
            if (a[i] == 0) return 1;
            ++i;
        }
    }
    return 1;
}

int CompareTextOrder(const char* a, const char* b, int n) {
    const CodePageBytes& t = RefreshCodePageBytes();
    int i = 0;
    while (i < n) {
        BYTE ca = static_cast<BYTE>(a[i]);
        BYTE cb = static_cast<BYTE>(b[i]);
        BYTE ua = t.upper[ca], ub = t.upper[cb];
        if (ua != ub) return ua < ub ? -1 : 1;
        if (ca == 0) return 0;
        bool lead = (t.bits[ca] & kByteLead) != 0;
        ++i;
        if (lead && i < n) {
            BYTE ta = static_cast<BYTE>(a[i]), tb = static_cast<BYTE>(b[i]);
            if (ta != tb) return ta < tb ? -1 : 1;
            if (ta == 0) return 0;
            ++i;
        }
    }
    return 0;
}

namespace {

constexpr WORD kCellAndPointTables[] = {3, 4, kEndOfTableList};

// The lookup of a text in the tables of a list, its key (when it has one)
// made by the caller.
ErrorCode FindNameInTablesWithKey(DocumentRecord* document, const char* text, bool asciiKey, const char* key,
                                  uint32_t hash, NameId* out, const WORD* tables) {
    for (const WORD* t = tables; *t != kEndOfTableList; ++t) {
        WORD table = *t;
        if (table == kUserNameTable) {
            NameId id = kNoName;
            ErrorCode error = FindUserName(document, text, &id);
            if (error == kErrNone) {
                *out = id;
                return kErrNone;
            }
            if (error != kErrNoElement) return error;
            continue;
        }
        if (table >= kNameTableSlots) continue;
        const NameTable& slot = g_slots[table];
        if (!slot.count) continue;
        if (slot.indexed) {
            WORD entry = asciiKey ? FindIndexEntry(slot, g_indexes[table], key, hash, nullptr) : 0;
            if (entry) {
                *out = MakeNameId(table, static_cast<WORD>((entry & ~kIndexSecondText) - 1));
                return kErrNone;
            }
            continue;
        }
        for (int pass = 0; pass < 2; ++pass) {
            const char** texts = pass ? slot.secondTexts : slot.firstTexts;
            for (WORD i = 0; i < slot.count; ++i) {
                if (CompareTextNoCase(texts[i], text, kNameCompareLength)) {
                    *out = MakeNameId(table, i);
                    return kErrNone;
                }
            }
        }
    }
    return kErrNoElement;
}

}  // namespace

ErrorCode FindNameInTables(DocumentRecord* document, const char* text, NameId* out, const WORD* tables) {
    *out = kNoName;
    if (!text) return kErrNoElement;
    // The text's key, made once for every indexed table; a text with a byte
    // outside ASCII matches no name of an indexed table.
    char key[kNameKeySize];
    uint32_t hash = 0;
    bool asciiKey = MakeNameKey(text, key, &hash);
    return FindNameInTablesWithKey(document, text, asciiKey, key, hash, out, tables);
}

ErrorCode FindCellOrPointNameByKey(const char* key, uint32_t hash, NameId* out) {
    // The walk of FindNameInTablesWithKey over tables 3 and 4, which hold no
    // user names. The key stands for the text too: the scanned tables compare
    // without regard to case, and its bytes are the text's with a-z
    // upper-cased.
    *out = kNoName;
    const NameTable& cells = g_slots[kCellNameTable];
    const NameTable& points = g_slots[kPointNameTable];
    if (cells.indexed && points.indexed) {
        WORD table = kCellNameTable;
        WORD entry = FindIndexEntry(cells, g_indexes[kCellNameTable], key, hash, nullptr);
        if (!entry) {
            table = kPointNameTable;
            entry = FindIndexEntry(points, g_indexes[kPointNameTable], key, hash, nullptr);
        }
        if (!entry) return kErrNoElement;
        *out = MakeNameId(table, static_cast<WORD>((entry & ~kIndexSecondText) - 1));
        return kErrNone;
    }
    return FindNameInTablesWithKey(nullptr, key, true, key, hash, out, kCellAndPointTables);
}

ErrorCode FindAnyName(DocumentRecord* document, const char* text, NameId* out) {
    static const WORD kTables[] = {1, 2, 3, 4, 0, kEndOfTableList};
    return FindNameInTables(document, text, out, kTables);
}
ErrorCode FindNameId(DocumentRecord* document, const char* text, NameId* out) {
    static const WORD kTables[] = {1, 0, kEndOfTableList};
    return FindNameInTables(document, text, out, kTables);
}
ErrorCode FindCellOrPointName(DocumentRecord* document, const char* text, NameId* out) {
    return FindNameInTables(document, text, out, kCellAndPointTables);
}
ErrorCode FindFunctionName(DocumentRecord* document, const char* text, NameId* out) {
    static const WORD kTables[] = {2, kEndOfTableList};
    return FindNameInTables(document, text, out, kTables);
}

ErrorCode GetNameText(DocumentRecord* document, NameId id, int variant, char* buffer, int size) {
    if (!buffer || size <= 0) return kErrTextCut;
    buffer[0] = 0;
    if (id == kNoName) return kErrNoElement;
    WORD table, index;
    SplitNameId(id, &table, &index);
    if (table == kUserNameTable) {
        char text[kMaxNameLength + 1];
        ErrorCode error = GetUserNameText(document, id, text, sizeof text);
        if (error) return error;
        return CopyNameText(text, buffer, size);
    }
    const NameTable& slot = g_slots[table];
    if (index >= slot.count) return kErrNoElement;
    return CopyNameText(variant ? slot.secondTexts[index] : slot.firstTexts[index], buffer, size);
}

ErrorCode GetBuiltinNameRecord(NameId id, void* buffer, int size) {
    WORD table, index;
    SplitNameId(id, &table, &index);
    if (table == kUserNameTable || id == kNoName) return kErrNoElement;
    const NameTable& slot = g_slots[table];
    if (index >= slot.count) return kErrNoElement;
    if (!slot.records || !buffer) return kErrNameNoOwner;
    if (size < slot.recordSize) return kErrTextCut;
    std::memcpy(buffer, slot.records + static_cast<size_t>(index) * slot.recordSize, slot.recordSize);
    return kErrNone;
}

ErrorCode GetFunctionRecordByName(NameId id, void* record) {
    if (!record) return kErrNameNoOwner;
    std::memset(record, 0, kFunctionRecordSize);
    if (IsUserNameId(id)) return kErrNoElement;
    WORD table, index;
    SplitNameId(id, &table, &index);
    const NameTable& slot = g_slots[table];
    if (index >= slot.count) return kErrNoElement;
    if (!slot.records) return kErrNameNoOwner;
    ErrorCode error = GetBuiltinNameRecord(id, record, kFunctionRecordSize);
    if (error) std::memset(record, 0, kFunctionRecordSize);
    return error;
}

WORD FindNameInResourceTable(WORD resourceId, const char* text, int* matched) {
    if (matched) *matched = 0;
    if (!text) return 0xFFFF;
    ListView view;
    if (!OpenSingleList(resourceId, &view)) return 0xFFFF;
    WORD best = 0xFFFF;
    int bestLength = 0;
    WORD count = 0;
    MeasureList(view.data, view.size, &count);
    for (WORD i = 0; i < count; ++i) {
        const char* candidate = ListText(view.data, view.size, i);
        int length = static_cast<int>(std::strlen(candidate));
        if (length > bestLength && CompareTextNoCase(candidate, text, length)) {
            best = i;
            bestLength = length;
        }
    }
    CloseSingleList(&view);
    if (matched) *matched = bestLength;
    return best;
}

int GetResourceTableName(WORD resourceId, WORD index, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    ListView view;
    if (!OpenSingleList(resourceId, &view)) return 0;
    const char* text = ListText(view.data, view.size, index);
    int length = 0;
    if (text) {
        length = static_cast<int>(std::strlen(text));
        if (length > size - 1) length = size - 1;
        std::memcpy(buffer, text, static_cast<size_t>(length));
        buffer[length] = 0;
    }
    CloseSingleList(&view);
    return length;
}

int IsReservedObjectName(const char* text) {
    if (!text || !*text) return 0;
    ResourceBytes r;
    if (!LoadExeRcData(kResObjectKindNames, &r)) return 0;
    WORD count = 0;
    MeasureList(r.data, r.size, &count);
    for (WORD i = 0; i < count; ++i) {
        const char* kind = ListText(r.data, r.size, i);
        int length = static_cast<int>(std::strlen(kind));
        if (!length || !CompareTextNoCase(kind, text, length)) continue;
        char next = text[length];
        if (next == 0 || next == '.' || (next >= '0' && next <= '9')) return 1;
    }
    return 0;
}

int FindTrailingDigits(const char* text) {
    if (!text) return 0;
    int length = static_cast<int>(std::strlen(text));
    int p = length;
    while (p > 0 && text[p - 1] >= '0' && text[p - 1] <= '9') --p;
    if (p > 0 && text[p - 1] == '.') return p - 1;
    return length;
}

ErrorCode LoadFunctionArgHelp(HGLOBAL* out) {
    *out = 0;
    HMODULE module = rsvd_appcb.ResourceModule;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kResFunctionArgHelp), RT_RCDATA);
    if (!found) return ReportError(kErrArgHelpNotFound, nullptr, 7);
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return ReportError(kErrArgHelpNotLoaded, nullptr, 8);
    const BYTE* data = static_cast<const BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(module, found);
    if (!data && size) return ReportError(kErrArgHelpNotLocked, nullptr, 9);
    // Resource data is read-only: the separators are replaced in a copy.
    HGLOBAL copy = GlobalAlloc(GHND, size + 1);
    BYTE* p = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr;
    if (!p) {
        if (copy) GlobalFree(copy);
        return ReportError(kErrOutOfMemory, nullptr, 10);
    }
    std::memcpy(p, data, size);
    p[size] = kNameListEnd;
    char separator = rsvd_appcb.IntlListSep ? rsvd_appcb.IntlListSep : ',';
    for (DWORD i = 0; i < size; ++i) {
        if (p[i] == ',') p[i] = static_cast<BYTE>(separator);
    }
    GlobalUnlock(copy);
    *out = copy;
    return kErrNone;
}

void ReleaseResource(HGLOBAL* handle) {
    if (handle && *handle) {
        GlobalFree(*handle);
        *handle = 0;
    }
}

namespace {

// Steps *index to the table's next name that does not begin with '_' and
// copies it into the buffer; false, with *index -1, past the last one.
bool NextListedName(WORD table, int* index, char* buffer, int size) {
    if (!buffer || size <= 0) {
        *index = -1;
        return false;
    }
    buffer[0] = 0;
    const NameTable& slot = g_slots[table];
    int i = *index + 1;
    while (i < slot.count && slot.firstTexts[i][0] == '_') ++i;
    if (i >= slot.count) {
        *index = -1;
        return false;
    }
    *index = i;
    CopyNameText(slot.firstTexts[i], buffer, size);
    return true;
}

}  // namespace

void NextFunctionName(HGLOBAL help, int* index, char* buffer, int size) {
    if (!NextListedName(kFunctionNameTable, index, buffer, size) || !help) return;
    const int i = *index;
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(help));
    if (!data) return;
    DWORD dataSize = static_cast<DWORD>(GlobalSize(help));
    const char* argHelp = ListText(data, dataSize, static_cast<WORD>(i));
    if (argHelp) {
        int used = static_cast<int>(std::strlen(buffer));
        int length = static_cast<int>(std::strlen(argHelp));
        if (used + length < size) std::memcpy(buffer + used, argHelp, static_cast<size_t>(length) + 1);
    }
    GlobalUnlock(help);
}

void NextCellName(int* index, char* buffer, int size) { NextListedName(kCellNameTable, index, buffer, size); }
