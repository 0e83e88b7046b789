#include "formula/values/function_table.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/kernel/locale.h"
#include "platform/kernel/resources.h"

// Indexes 0 to 130; the routines are set by the families of functions.
FunctionRecord BuiltinFunctionTable[kFunctionCount] = {
    {0, 0, 5, "VT"},  // 0 _NYI
    {0, 2, 4, "BBB"},  // 1 _ADD
    {0, 2, 4, "BBB"},  // 2 _SUB
    {0, 2, 4, "BBB"},  // 3 _MUL
    {0, 2, 4, "VTT"},  // 4 _DIV
    {0, 1, 4, "BB"},  // 5 _UPLUS
    {0, 1, 4, "BB"},  // 6 _UMINUS
    {0, 1, 4, "VB"},  // 7 _PCT
    {0, 1, 5, "BB"},  // 8 SUM
    {0, 1, 5, "TT"},  // 9 MAX
    {0, 1, 5, "TT"},  // 10 MIN
    {0, 2, 4, "TTT"},  // 11 PNT
    {0, 1, 4, "TT"},  // 12 PNTX
    {0, 1, 4, "TT"},  // 13 PNTY
    {0, 1, 6, "TT"},  // 14 LOC
    {0, 1, 4, "BB"},  // 15 ABS
    {0, 2, 4, "TTB"},  // 16 POW
    {0, 1, 4, "TT"},  // 17 SQRT
    {0, 2, 4, "VBB"},  // 18 ATAN2
    {0, 0, 4, "B"},  // 19 PI
    {0, 1, 4, "TT"},  // 20 RAD
    {0, 1, 4, "TT"},  // 21 DEG
    {0, 3, 4, "TATT"},  // 22 IF
    {0, 2, 4, "VTT"},  // 23 _FLT
    {0, 2, 4, "VTT"},  // 24 _FLE
    {0, 2, 4, "VTT"},  // 25 _FEQ
    {0, 2, 4, "VTT"},  // 26 _FGE
    {0, 2, 4, "VTT"},  // 27 _FGT
    {0, 2, 4, "VTT"},  // 28 _FNE
    {0, 1, 5, "AA"},  // 29 AND
    {0, 1, 5, "AA"},  // 30 OR
    {0, 1, 4, "AA"},  // 31 NOT
    {0, 2, 4, "HHH"},  // 32 BITAND
    {0, 2, 4, "HHH"},  // 33 BITOR
    {0, 2, 4, "HHH"},  // 34 BITXOR
    {0, 1, 4, "HH"},  // 35 BITNOT
    {0, 1, 4, "VB"},  // 36 COS
    {0, 1, 4, "VB"},  // 37 COSH
    {0, 1, 4, "VB"},  // 38 SIN
    {0, 1, 4, "VB"},  // 39 SINH
    {0, 1, 4, "VB"},  // 40 TAN
    {0, 1, 4, "VB"},  // 41 TANH
    {0, 1, 4, "TT"},  // 42 LN
    {0, 1, 4, "TT"},  // 43 LOG10
    {0, 0, 6, "B"},  // 44 RAND
    {0, 1, 5, "BTB"},  // 45 TEXTWIDTH
    {0, 2, 4, "BTB"},  // 46 TEXTHEIGHT
    {0, 4, 6, "TTTTT"},  // 47 _GLUELOC
    {0, 4, 6, "TTTTT"},  // 48 _GLUEPAR
    {0, 0, 4, "V"},  // 49 REF
    {0, 1, 4, "HH"},  // 50 _MARKER
    {0, 1, 6, "TT"},  // 51 PAR
    {0, 6, 4, "VBBBBBB"},  // 52 _ELLIPSE_THETA
    {0, 7, 4, "VBBBBBBB"},  // 53 _ELLIPSE_ECC
    {0, 2, 4, "THT"},  // 54 _UMARKER
    {0, 1, 4, "VT"},  // 55 EVALTEXT
    {0, 3, 6, "VHBB"},  // 56 _GLUELOCPCT
    {0, 3, 6, "VHBB"},  // 57 _GLUEPARPCT
    {0, 3, 4, "VHII"},  // 58 DATE
    {0, 3, 4, "VHHH"},  // 59 TIME
    {0, 0, 6, "V"},  // 60 NOW
    {0, 1, 4, "BB"},  // 61 INT
    {0, 2, 4, "TTB"},  // 62 _MOD
    {0, 2, 4, "BBI"},  // 63 ROUND
    {0, 2, 4, "BBI"},  // 64 TRUNC
    {0, 1, 4, "TT"},  // 65 GUARD
    {0, 4, 4, "VBTBT"},  // 66 MAGNITUDE
    {0, 2, 4, "VTT"},  // 67 _ELT
    {0, 2, 4, "VTT"},  // 68 _ELE
    {0, 2, 4, "VTT"},  // 69 _EEQ
    {0, 2, 4, "VTT"},  // 70 _EGE
    {0, 2, 4, "VTT"},  // 71 _EGT
    {0, 2, 4, "VTT"},  // 72 _ENE
    {0, 2, 4, "SSS"},  // 73 _CAT
    {0, 0, 4, "V"},  // 74 NA
    {0, 0, 4, "A"},  // 75 DEFAULTEVENT
    {0, 0, 4, "A"},  // 76 OPENTEXTWIN
    {0, 0, 4, "A"},  // 77 OPENGROUPWIN
    {0, 0, 4, "A"},  // 78 OPENSHEETWIN
    {0, 1, 4, "AS"},  // 79 DOOLEVERB
    {0, 1, 4, "AS"},  // 80 GOTOPAGE
    {0, 1, 4, "AS"},  // 81 RUNADDON
    {0, 1, 4, "AS"},  // 82 HELP
    {0, 1, 12, "AT"},  // 83 ISERROR
    {0, 1, 12, "AT"},  // 84 ISERR
    {0, 1, 12, "AT"},  // 85 ISERRNA
    {0, 1, 12, "AT"},  // 86 ISERRVALUE
    {0, 1, 4, "AS"},  // 87 OPENPAGE
    {0, 1, 4, "VB"},  // 88 ACOS
    {0, 1, 4, "VB"},  // 89 ASIN
    {0, 1, 4, "VB"},  // 90 ATAN
    {0, 1, 5, "BB"},  // 91 SIGN
    {0, 1, 4, "BB"},  // 92 INTUP
    {0, 1, 4, "TT"},  // 93 ANG360
    {0, 1, 5, "TTT"},  // 94 FLOOR
    {0, 1, 5, "TTT"},  // 95 CEILING
    {0, 1, 5, "TTBB"},  // 96 GRAVITY
    {0, 5, 4, "HBBBBH"},  // 97 RECTSECT
    {0, 2, 4, "TTB"},  // 98 MODULUS
    {0, 1, 6, "TS"},  // 99 LOTUSNOTES
    {0, 3, 4, "THTT"},  // 100 USERUI
    {0, 5, 4, "HHHABB"},  // 101 _UCON_C1
    {0, 2, 4, "HHA"},  // 102 _UCON_C2
    {0, 5, 4, "HHHABB"},  // 103 _UCON_D1
    {0, 2, 4, "HHA"},  // 104 _UCON_D2
    {0, 10, 4, "BHHABBBBTTB"},  // 105 _UCON_X1
    {0, 8, 4, "BHHBBBTTB"},  // 106 _UCON_X2
    {0, 10, 4, "BHHABBBBTTB"},  // 107 _UCON_Y1
    {0, 8, 4, "BHHBBBTTB"},  // 108 _UCON_Y2
    {0, 8, 4, "AHHBBBBTT"},  // 109 _UCON_SIMPLE
    {0, 5, 4, "HBBBBT"},  // 110 _UCON_BEGTYP
    {0, 5, 4, "HBBBBT"},  // 111 _UCON_ENDTYP
    {0, 3, 4, "TTTH"},  // 112 _WALKGLUE
    {0, 1, 4, "TT"},  // 113 _SHAPEMIN
    {0, 1, 4, "TT"},  // 114 _SHAPEMAX
    {0, 1, 4, "HT"},  // 115 _XFTRIGGER
    {0, 2, 4, "HHA"},  // 116 _UCON_C3
    {0, 2, 4, "HHA"},  // 117 _UCON_D3
    {0, 9, 4, "BHHBBBBTTB"},  // 118 _UCON_X3
    {0, 9, 4, "BHHBBBBTTB"},  // 119 _UCON_Y3
    {0, 2, 4, "HHH"},  // 120 _UCON_GEOTYP
    {0, 2, 12, "ASS"},  // 121 RUNADDONWARGS: an erroneous argument string makes it RUNADDON
    {0, 1, 5, "AT"},  // 122 DEPENDSON
    {0, 1, 4, "AS"},  // 123 OPENFILE
    {0, 2, 12, "STS"},  // 124 FORMAT
    {0, 1, 4, "VH"},  // 125 CHAR
    {0, 2, 4, "VTT"},  // 126 SETF
    {0, 2, 5, "ISSS"},  // 127 LOOKUP
    {0, 2, 13, "TISST"},  // 128 INDEX
    {0, 4, 4, "ASAAA"},  // 129 PLAYSOUND
    {0, 1, 4, "HH"},  // 130 DOCMD
};

namespace {

constexpr int kNameCompareLength = 31;
constexpr BYTE kListEnd = 4;

char UpperChar(char c) {
    char b[2] = {c, 0};
    CharUpperBuffA(b, 1);
    return b[0];
}

// Equal over at most 31 bytes without regard to case.
bool SameName(const char* a, const char* b, size_t bLength) {
    for (int i = 0; i < kNameCompareLength; ++i) {
        char cb = static_cast<size_t>(i) < bLength ? b[i] : 0;
        if (UpperChar(a[i]) != UpperChar(cb)) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

// The bytes of a name list resource of the executable.
bool LoadList(WORD resource, const char** data, DWORD* size) {
    HRSRC r = FindResourceA(0, MAKEINTRESOURCEA(resource), RT_RCDATA);
    HGLOBAL h = r ? LoadResource(0, r) : 0;
    const void* p = h ? LockResource(h) : nullptr;
    if (!p) return false;
    *data = static_cast<const char*>(p);
    *size = SizeofResource(0, r);
    return true;
}

// Calls fn(index, text, length) for each text of the list until it returns true.
template <typename Fn>
bool ForEachListText(const char* data, DWORD size, Fn fn) {
    DWORD at = 0;
    WORD index = 0;
    while (at < size && static_cast<BYTE>(data[at]) != kListEnd) {
        DWORD start = at;
        while (at < size && data[at] != 0) ++at;
        if (fn(index, data + start, static_cast<size_t>(at - start))) return true;
        ++at;  // past the NUL
        ++index;
    }
    return false;
}

}  // namespace

bool GetFunctionRecord(WORD id, FunctionRecord* out) {
    if (!IsBuiltinFunctionId(id)) {
        *out = FunctionRecord{};
        return false;
    }
    *out = BuiltinFunctionTable[id - kFunctionIdBase];
    return true;
}

char ArgumentLetter(const FunctionRecord& record, int position) {
    char last = 0;
    for (int i = 1; i < 16 && record.letters[i]; ++i) {
        last = record.letters[i];
        if (i == position + 1) return last;
    }
    return last;
}

bool IsValidArgumentCount(const FunctionRecord& record, int count) {
    if (record.flags & FNF_MORE_ARGS) return count >= record.minArguments && count <= kMaxFunctionArguments;
    return count == record.minArguments;
}

namespace {

FunctionRoutine g_routines[kFunctionCount];

}  // namespace

void SetFunctionRoutine(WORD id, FunctionRoutine routine) {
    if (!IsBuiltinFunctionId(id)) return;
    WORD index = static_cast<WORD>(id - kFunctionIdBase);
    g_routines[index] = routine;
    BuiltinFunctionTable[index].implementation = routine ? index + 1u : 0u;
}

FunctionRoutine GetFunctionRoutine(const FunctionRecord& record) {
    DWORD slot = record.implementation;
    return slot >= 1 && slot <= kFunctionCount ? g_routines[slot - 1] : nullptr;
}

namespace {

// A name list resource read once: its bytes and where each text lies. The
// executable's resources are fixed for the life of the process.
struct ListIndex {
    const char* data = nullptr;
    DWORD size = 0;
    bool found = false;
    std::vector<uint32_t> start;
    std::vector<uint32_t> length;
};

ListIndex MakeListIndex(WORD resource) {
    ListIndex list;
    if (!LoadList(resource, &list.data, &list.size)) return list;
    list.found = true;
    ForEachListText(list.data, list.size, [&](WORD, const char* text, size_t length) {
        list.start.push_back(static_cast<uint32_t>(text - list.data));
        list.length.push_back(static_cast<uint32_t>(length));
        return false;
    });
    return list;
}

// The lists the engine reads by index; others are read from the resource.
const ListIndex* KnownList(WORD resource) {
    switch (resource) {
    case kResFunctionNames: {
        static const ListIndex universal = MakeListIndex(kResFunctionNames);
        return &universal;
    }
    case kResFunctionLocalNames: {
        static const ListIndex local = MakeListIndex(kResFunctionLocalNames);
        return &local;
    }
    case kResFunctionArgHelp: {
        static const ListIndex help = MakeListIndex(kResFunctionArgHelp);
        return &help;
    }
    default: return nullptr;
    }
}

int CopyListText(const char* text, size_t length, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t copy = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text, copy);
    buffer[copy] = 0;
    return static_cast<int>(copy);
}

// The function names, universal then local, keyed by their first 31 bytes in
// upper case (NUL padded) in a small open-addressing table; a name given
// twice keeps its first id. Built when every name is plain ASCII, whose case
// mapping is the same in every code page; otherwise the lists are scanned.
constexpr size_t kNameKey = kNameCompareLength + 1;
constexpr size_t kNameSlots = 1024;  // a power of two, under half full
static_assert(kNameSlots >= 2u * 2u * kFunctionCount);

struct NameSlot {
    char key[kNameKey];
    WORD id;  // 0: empty
};

struct NameIndex {
    bool usable = false;
    NameSlot slots[kNameSlots] = {};
};

uint32_t HashKey(const char* key) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < kNameKey && key[i]; ++i) h = (h ^ static_cast<BYTE>(key[i])) * 16777619u;
    return h;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The key of the first 31 bytes of a text; false when one of them is not ASCII.
bool MakeKey(const char* text, size_t length, char* key) {
    std::memset(key, 0, kNameKey);
    size_t n = length < static_cast<size_t>(kNameCompareLength) ? length : kNameCompareLength;
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<BYTE>(text[i]) >= 0x80) return false;
        key[i] = AsciiUpper(text[i]);
    }
    return true;
}

NameSlot* FindSlot(NameIndex& index, const char* key) {
    for (uint32_t at = HashKey(key) & (kNameSlots - 1);; at = (at + 1) & (kNameSlots - 1)) {
        NameSlot& slot = index.slots[at];
        if (slot.id == 0 || std::memcmp(slot.key, key, kNameKey) == 0) return &slot;
    }
}

NameIndex* MakeNameIndex() {
    auto* index = new NameIndex;  // lives to process exit
    index->usable = true;
    for (WORD resource : {kResFunctionNames, kResFunctionLocalNames}) {
        const ListIndex* list = KnownList(resource);
        for (size_t i = 0; i < list->start.size() && i < kFunctionCount; ++i) {
            char key[kNameKey];
            if (!MakeKey(list->data + list->start[i], list->length[i], key)) {
                index->usable = false;
                return index;
            }
            NameSlot* slot = FindSlot(*index, key);
            if (slot->id) continue;
            std::memcpy(slot->key, key, kNameKey);
            slot->id = FunctionIdOfIndex(static_cast<WORD>(i));
        }
    }
    return index;
}

NameIndex& FunctionNames() {
    static NameIndex* index = MakeNameIndex();
    return *index;
}

// Every text of both lists compared in turn, the first match winning.
WORD ScanFunctionNames(const char* name) {
    for (WORD resource : {kResFunctionNames, kResFunctionLocalNames}) {
        const ListIndex* list = KnownList(resource);
        for (size_t i = 0; i < list->start.size() && i < kFunctionCount; ++i)
            if (SameName(name, list->data + list->start[i], list->length[i])) return FunctionIdOfIndex(static_cast<WORD>(i));
    }
    return 0;
}

}  // namespace

int GetFunctionListText(WORD resource, WORD index, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    if (const ListIndex* list = KnownList(resource)) {
        if (!list->found || index >= list->start.size()) return -1;
        return CopyListText(list->data + list->start[index], list->length[index], buffer, size);
    }
    const char* data;
    DWORD n;
    if (!LoadList(resource, &data, &n)) return -1;
    int result = -1;
    ForEachListText(data, n, [&](WORD i, const char* text, size_t length) {
        if (i != index) return false;
        result = CopyListText(text, length, buffer, size);
        return true;
    });
    return result;
}

WORD FindFunctionByName(const char* name) {
    if (!name || !*name) return 0;
    NameIndex& index = FunctionNames();
    if (!index.usable) return ScanFunctionNames(name);
    size_t length = 0;
    while (length < kNameKey - 1 && name[length]) ++length;
    char key[kNameKey];
    // A byte outside ASCII never matches an ASCII name in any code page.
    if (!MakeKey(name, length, key)) return 0;
    return FindSlot(index, key)->id;
}
