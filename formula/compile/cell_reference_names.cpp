#include "formula/compile/cell_reference_names.h"

#include <cstdio>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "formula/values/name_byte_classes.h"
#include "formula/values/value_context.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"
#include "text/number_settings.h"

namespace {

constexpr SHORT kLine = 24000;
const ReferenceNameServices* g_services = nullptr;

// The section ids of the entries of the section-name list (0 "Sect" and 1
// "Geometry" take a number).
constexpr BYTE kSectionOfEntry[14] = {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 240, 241, 242, 243};
constexpr int kSectionEntries = 14;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A vocabulary word's length and, when it is plain ASCII, its upper-case
// form. An ASCII byte is never a lead byte, upper-cases the same in every
// code page, and no other byte upper-cases to one: a text equals such a word
// without regard to case exactly when its bytes upper-case to the form.
struct WordForm {
    int length;
    bool ascii;
    char upper[kMaxNameLength + 1];
};

WordForm MakeWordForm(const char* word) {
    WordForm f{};
    f.length = static_cast<int>(std::strlen(word));
    f.ascii = true;
    for (int i = 0; i < f.length; ++i) {
        if (static_cast<BYTE>(word[i]) >= 0x80) f.ascii = false;
        f.upper[i] = AsciiUpper(word[i]);
    }
    return f;
}

// A section word as formula text is matched against it: its entry in the
// section-name list.
struct SectionWord {
    const char* word;
    WordForm form;
    int entry;
};

// The two vocabulary lists, read once: entries 0 and 6 of the sheet-kind
// names and the 28 section names. The section words are kept in the order
// they are tried, the universal before the local ones, the words that take
// a number ("Sect", "Geometry") apart from the others; a word equal to one
// before it is left out, as it would find nothing that one did not.
struct NameVocabulary {
    bool loaded = false;
    HMODULE module = 0;  // the resource module the words were read from
    char sheetWord[2][kMaxNameLength + 1];
    char sections[2 * kSectionEntries][kMaxNameLength + 1];
    WordForm sheetForm[2];
    SectionWord numbered[4];
    int numberedCount;
    SectionWord named[2 * (kSectionEntries - 2)];
    int namedCount;
    // The named words of ASCII bytes by the hash of their upper-case form (0
    // empty, else the word's index + 1; an equal form before it kept), and
    // the indexes of the others in their order.
    BYTE asciiNamed[64];
    BYTE otherNamed[2 * (kSectionEntries - 2)];
    int otherNamedCount;
};
NameVocabulary g_vocabulary;

// Adds the word of a list entry unless an equal word is there already.
void AddSectionWord(SectionWord* words, int* count, const char* word, int entry) {
    for (int i = 0; i < *count; ++i)
        if (std::strcmp(words[i].word, word) == 0) return;
    words[*count] = SectionWord{word, MakeWordForm(word), entry};
    ++*count;
}

// Indexes the named section words (the ones of ASCII bytes by their forms).
void IndexNamedWords(NameVocabulary& v) {
    constexpr unsigned kSlots = sizeof v.asciiNamed;
    std::memset(v.asciiNamed, 0, sizeof v.asciiNamed);
    v.otherNamedCount = 0;
    for (int i = 0; i < v.namedCount; ++i) {
        const WordForm& form = v.named[i].form;
        if (!form.ascii) {
            v.otherNamed[v.otherNamedCount++] = static_cast<BYTE>(i);
            continue;
        }
        for (unsigned at = HashNameKey(form.upper) % kSlots;; at = (at + 1) % kSlots) {
            BYTE entry = v.asciiNamed[at];
            if (entry == 0) {
                v.asciiNamed[at] = static_cast<BYTE>(i + 1);
                break;
            }
            if (std::memcmp(v.named[entry - 1].form.upper, form.upper, kNameKeySize) == 0) break;
        }
    }
}

[[gnu::noinline]] const NameVocabulary& LoadVocabulary(HMODULE module) {
    NameVocabulary& v = g_vocabulary;
    GetResourceTableName(kResSheetKindNames, 0, v.sheetWord[0], sizeof v.sheetWord[0]);
    GetResourceTableName(kResSheetKindNames, 6, v.sheetWord[1], sizeof v.sheetWord[1]);
    for (int i = 0; i < 2 * kSectionEntries; ++i)
        GetResourceTableName(kResSectionNameList, static_cast<WORD>(i), v.sections[i], sizeof v.sections[i]);
    // The built-in words stand in for a missing list.
    if (!v.sheetWord[0][0]) std::strcpy(v.sheetWord[0], "Sheet");
    if (!v.sheetWord[1][0]) std::strcpy(v.sheetWord[1], v.sheetWord[0]);
    static const char* const kFallback[kSectionEntries] = {"Sect",        "Geometry", "Members",  "Char",   "Para",
                                                           "Tabs",        "Scratch",  "Connections", "Fields",
                                                           "Controls",    "Actions",  "Layers",   "User",   "Prop"};
    for (int i = 0; i < 2 * kSectionEntries; ++i)
        if (!v.sections[i][0]) std::strcpy(v.sections[i], kFallback[i % kSectionEntries]);
    for (int i = 0; i < 2; ++i) v.sheetForm[i] = MakeWordForm(v.sheetWord[i]);
    v.numberedCount = 0;
    v.namedCount = 0;
    for (int half = 0; half < 2; ++half) {
        for (int entry = 0; entry < 2; ++entry)
            AddSectionWord(v.numbered, &v.numberedCount, v.sections[half * kSectionEntries + entry], entry);
    }
    for (int half = 0; half < 2; ++half) {
        for (int entry = 2; entry < kSectionEntries; ++entry)
            AddSectionWord(v.named, &v.namedCount, v.sections[half * kSectionEntries + entry], entry);
    }
    IndexNamedWords(v);
    v.loaded = true;
    v.module = module;
    return v;
}

const NameVocabulary& Vocabulary() {
    const NameVocabulary& v = g_vocabulary;
    HMODULE module = rsvd_appcb.ResourceModule;
    if (v.loaded && v.module == module) return v;
    return LoadVocabulary(module);
}

// The byte classes of the active code page and the classes of name bytes,
// those of the settings of the reference in work.
const CodePageBytes g_noBytes{};
const CodePageBytes* g_bytes = &g_noBytes;
const BYTE g_noNameBytes[kNameClassesSize] = {};
const BYTE* g_nameBytes = g_noNameBytes;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
BYTE NameClass(char c) { return g_nameBytes[static_cast<BYTE>(c)]; }

// False when the first bytes of two texts differ without regard to case, so
// that CompareTextNoCase of them (over one byte or more) gives 0.
bool FirstBytesMayMatch(const char* a, const char* b) {
    BYTE ca = static_cast<BYTE>(*a), cb = static_cast<BYTE>(*b);
    return ca == cb || g_bytes->upper[ca] == g_bytes->upper[cb];
}

// An identifier's length as IdentifierLength gives it.
int CheckedIdentifierLength(int n) { return n > kMaxNameLength ? -1 : n; }

// Letters, digits and '_' from p: the length (0 when none, -1 past 31 bytes).
int IdentifierLength(const char* p) {
    return CheckedIdentifierLength(static_cast<int>(ScanNameBytes(g_nameBytes, p, kNameByteIdent) - p));
}

// Copies n bytes (at most 32) as two moves of a fixed size, which may
// overlap: no call and no loop for a name's few bytes.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, int n) {
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

inline void CopyText(char* to, const char* from, int n) {
    CopyShort(to, from, n);
    to[n] = 0;
}

// The first n bytes of text (none of them its end) upper-case to the form's.
bool MatchesUpperForm(const char* text, const WordForm& form, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] != form.upper[i] && AsciiUpper(text[i]) != form.upper[i]) return false;
    return true;
}

// A text of the given length equals the word without regard to case.
bool SameText(const char* text, int length, const char* word, const WordForm& form) {
    if (length != form.length) return false;
    if (form.ascii) return MatchesUpperForm(text, form, length);
    return (length == 0 || FirstBytesMayMatch(text, word)) && CompareTextNoCase(text, word, kNameCompareLength);
}

// A decimal number that is the whole text; -1 when it is not one.
long WholeNumber(const char* text) {
    if (!*text) return -1;
    long n = 0;
    for (const char* p = text; *p; ++p) {
        if (!IsDigit(*p)) return -1;
        n = n * 10 + (*p - '0');
        if (n > 0xFFFF) return -1;
    }
    return n;
}

// Whether the cells of each section may go by names (0 not asked yet, 1
// they may, 2 they do not), as the services registered answer.
BYTE g_sectionCellNames[256];

bool SectionMayNameCells(BYTE section) {
    BYTE& known = g_sectionCellNames[section];
    if (!known) {
        bool may = g_services && g_services->FindSectionCellName &&
                   (!g_services->SectionNamesCells || g_services->SectionNamesCells(section));
        known = may ? 1 : 2;
    }
    return known == 1;
}

// The text (of the given length) after a case-free prefix, or null.
const char* AfterPrefix(const char* text, int textLength, const char* prefix, const WordForm& form) {
    int n = form.length;
    if (n == 0 || textLength < n || (form.ascii && AsciiUpper(text[0]) != form.upper[0])) return nullptr;
    bool same = form.ascii ? MatchesUpperForm(text, form, n)
                           : FirstBytesMayMatch(text, prefix) && CompareTextNoCase(text, prefix, n);
    return same ? text + n : nullptr;
}

// Step 1: the sheet of a name (of the given length) that ended with '!'.
ErrorCode ResolveSheetName(BlockRef* store, const char* name, int length, char sectionDot, WORD* sheet) {
    const NameVocabulary& v = Vocabulary();
    for (int i = 0; i < 2; ++i) {
        const char* rest = AfterPrefix(name, length, v.sheetWord[i], v.sheetForm[i]);
        if (!rest) continue;
        if (*rest == sectionDot) ++rest;
        long id = WholeNumber(rest);
        if (id >= 0) {
            *sheet = static_cast<WORD>(id);
            return 0;
        }
    }
    WORD found = g_services && g_services->FindSheetByName ? g_services->FindSheetByName(store, name) : 0xFFFF;
    if (found == 0xFFFF) return kErrBadSheetName;
    *sheet = found;
    return 0;
}

// An identifier's bytes, NUL-padded, and when they are all ASCII its key for
// the name lookups.
struct Identifier {
    char text[kNameKeySize];
    char key[kNameKeySize];
    uint32_t hash;
    bool ascii;
};

// Takes the n bytes (at most 31) of an identifier at p; with asciiUpper
// (see ReferenceTextSettings) an ASCII identifier is its own key.
void TakeIdentifier(const char* p, int n, bool asciiUpper, Identifier* id) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x80 * kOnes;
    constexpr int kWords = kNameKeySize / 8;
    std::memset(id->text, 0, sizeof id->text);
    CopyShort(id->text, p, n);
    uint64_t w[kWords];
    std::memcpy(w, id->text, sizeof w);
    id->ascii = ((w[0] | w[1] | w[2] | w[3]) & kHigh) == 0;
    if (!id->ascii) return;
    // a-z to A-Z, eight bytes at a time: a byte plus 0x1F reaches 0x80 from
    // 'a' up, plus 0x05 from past 'z'.
    if (!asciiUpper)
        for (uint64_t& v : w) v -= ((v + 0x1F * kOnes) & ~(v + 0x05 * kOnes) & kHigh) >> 2;
    std::memcpy(id->key, w, sizeof w);
    id->hash = HashNameKey(id->key);
}

// Step 4: the section an identifier followed by '.' names; 309 when none.
ErrorCode SectionOfName(const Identifier& ident, int length, BYTE* section) {
    const NameVocabulary& v = Vocabulary();
    // A numbered word needs the number at the end.
    for (int i = 0; IsDigit(ident.text[length - 1]) && i < v.numberedCount; ++i) {
        const SectionWord& w = v.numbered[i];
        const char* rest = AfterPrefix(ident.text, length, w.word, w.form);
        if (!rest) continue;
        long n = WholeNumber(rest);
        if (n < 0) continue;
        if (w.entry == 0) {
            // "Sect" and the section's number.
            if (n > 255) return kErrBadSectionIndex;
            *section = static_cast<BYTE>(n);
        } else {
            // "Geometry" and the number of the geometry section.
            if (n < 1 || n + 9 > kLastGeometrySection) return kErrBadSectionIndex;
            *section = static_cast<BYTE>(n + 9);
        }
        return 0;
    }
    // A word of ASCII bytes matches only a text of them, the others only a
    // text with other bytes.
    if (ident.ascii) {
        constexpr unsigned kSlots = sizeof v.asciiNamed;
        for (unsigned at = ident.hash % kSlots;; at = (at + 1) % kSlots) {
            BYTE entry = v.asciiNamed[at];
            if (entry == 0) break;
            const SectionWord& w = v.named[entry - 1];
            if (std::memcmp(w.form.upper, ident.key, kNameKeySize) == 0) {
                *section = kSectionOfEntry[w.entry];
                return 0;
            }
        }
        return kErrBadSectionIndex;
    }
    for (int i = 0; i < v.otherNamedCount; ++i) {
        const SectionWord& w = v.named[v.otherNamed[i]];
        if (SameText(ident.text, length, w.word, w.form)) {
            *section = kSectionOfEntry[w.entry];
            return 0;
        }
    }
    return kErrBadSectionIndex;
}

// Column letters and a row number ("X1", "AA12") as the whole of the
// identifier's length bytes at p: 0 or 324.
ErrorCode ParseCellLetters(const char* p, int length, BYTE section, CellRef* out) {
    int letters = 0;
    while (letters < length && p[letters] >= 'A' && p[letters] <= 'Z') {
        if (letters == 2) return kErrBadCellReference;
        ++letters;
    }
    if (letters == 0 || letters == length) return kErrBadCellReference;
    long n = 0;
    for (int i = letters; i < length; ++i) {
        if (!IsDigit(p[i])) return kErrBadCellReference;
        n = n * 10 + (p[i] - '0');
        if (n > 0xFFFF) return kErrBadCellReference;
    }
    const char l0 = p[0];
    int cell;
    if (letters == 1) {
        cell = l0 == 'X' ? 0 : l0 == 'Y' ? 1 : l0 == 'Z' ? 25 : l0 - 'A' + 2;
    } else {
        cell = (l0 - 64) * 26 + (p[1] - 'A');
    }
    if (cell >= 234) return kErrBadCellReference;
    long row = IsGeometrySection(section) ? n : n - 1;
    if (row < 0 || row >= 16384) return kErrBadCellReference;
    out->row = static_cast<WORD>(row);
    out->cell = static_cast<BYTE>(cell);
    return 0;
}

WORD SheetForNames(WORD sheet) {
    if (sheet != 0xFFFF) return sheet;
    const ValueContext* top = TopValueContext();
    return top ? top->sheet : 0xFFFF;
}

char* AppendText(char* out, const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(out, text, n + 1);
    return out + n;
}

char* AppendNumber(char* out, unsigned n) { return out + std::sprintf(out, "%u", n); }

}  // namespace

void RegisterReferenceNameServices(const ReferenceNameServices* services) {
    g_services = services;
    std::memset(g_sectionCellNames, 0, sizeof g_sectionCellNames);
}
PLEXA_SERVICE_TABLE(ReferenceNameServices, g_services);

ErrorCode CellOfNameId(WORD id, CellRef* out) {
    MakeEmptyCellRef(out);
    NameCellRef r;
    ErrorCode error = GetCellRefOfNameId(nullptr, id, &r);
    if (error) return error;
    out->row = r.row;
    out->section = r.section;
    out->cell = r.cell;
    return 0;
}

ErrorCode ResolveReferenceText(BlockRef* store, const char* text, CellRef* out, int* consumed, WORD* nameId,
                               const ReferenceTextSettings* given, const ReferenceTextRuns* runs) {
    ReferenceTextSettings current;
    if (!given) {
        const CodePageBytes& bytes = RefreshCodePageBytes();
        current = ReferenceTextSettings{&bytes, NameByteClassesOf(bytes), FormulaCharacter(kCharSheetEnd),
                                        FormulaCharacter(kCharSectionDot), false};
        given = &current;
    }
    const ReferenceTextSettings& settings = *given;
    MakeEmptyCellRef(out);
    *consumed = 0;
    *nameId = kNoName;
    g_bytes = settings.bytes;
    g_nameBytes = settings.nameBytes;
    const char sectionDot = settings.sectionDot;
    const char* p = text;
    WORD sheet = 0xFFFF;
    // The length of the identifier at p, once known.
    int n = 0;
    bool lengthKnown = false;

    // 1. A sheet name ended by '!'.
    if (*p == 0) return kErrNoElement;
    if (NameClass(*p) & kNameByteSheetStart) {
        // A sheet name's bytes run on over those of a word, and a word's over
        // those of an identifier (the end is of no class).
        const char* identEnd = runs ? runs->identEnd : ScanNameBytes(g_nameBytes, p, kNameByteIdent);
        const char* q = ScanNameBytes(g_nameBytes, runs ? runs->wordEnd : identEnd, kNameByteSheet);
        if (*q == settings.sheetEnd) {
            int length = static_cast<int>(q - p);
            if (length > kMaxSheetNameLength) return kErrSheetNameTooLong;
            char name[kMaxSheetNameLength + 1];
            CopyText(name, p, length);
            ErrorCode error = ResolveSheetName(store, name, length, sectionDot, &sheet);
            if (error) return error;
            p = q + 1;
        } else {
            n = CheckedIdentifierLength(static_cast<int>(identEnd - p));
            lengthKnown = true;
        }
    }

    // 2. The name.
    if (!lengthKnown) n = IdentifierLength(p);
    if (n <= 0) return kErrNoElement;
    Identifier ident;
    TakeIdentifier(p, n, settings.asciiUpper, &ident);
    const char* after = p + n;
    CellRef ref;
    MakeEmptyCellRef(&ref);
    ref.sheet = sheet;

    // 3. A cell or point name of section 1, or a user-defined name.
    NameId id = kNoName;
    ErrorCode found = ident.ascii ? FindCellOrPointNameByKey(ident.key, ident.hash, &id)
                                  : FindCellOrPointName(nullptr, ident.text, &id);
    if (found == 0) {
        NameCellRef r;
        if (GetCellRefOfNameId(nullptr, id, &r) == 0) {
            ref.row = r.row;
            ref.section = r.section;
            ref.cell = r.cell;
            *out = ref;
            *nameId = id;
            *consumed = static_cast<int>(after - text);
            return 0;
        }
    }

    // 4. A section name and '.'.
    if (*after != sectionDot) {
        WORD row;
        if (g_services && g_services->FindRowByName &&
            g_services->FindRowByName(store, SheetForNames(sheet), kSectionUser, ident.text, &row) == 0) {
            ref.row = row;
            ref.section = kSectionUser;
            ref.cell = 0;
            *out = ref;
            *consumed = static_cast<int>(after - text);
            return 0;
        }
        return kErrNoElement;
    }
    BYTE section = 0;
    ErrorCode error = SectionOfName(ident, n, &section);
    if (error) return error;
    ref.section = section;
    p = after + 1;

    // 5. The cell of the section (its run scanned already when the name
    // came first and the dot is '.').
    const bool scanned = runs && after == runs->identEnd && *after == '.';
    n = scanned ? CheckedIdentifierLength(static_cast<int>(runs->dotIdentEnd - p)) : IdentifierLength(p);
    if (n <= 0) return kErrBadCellReference;
    char cellText[kMaxNameLength + 1];
    after = p + n;
    if (section == kSectionUser || section == kSectionProp) {
        CopyText(cellText, p, n);
        WORD row = 0;
        error = g_services && g_services->FindRowByName
                    ? g_services->FindRowByName(store, SheetForNames(sheet), section, cellText, &row)
                    : kErrNoElement;
        if (error) return error;
        ref.row = row;
        ref.cell = 0;
        if (*after == sectionDot && g_services && g_services->FindRowCellName) {
            int m = IdentifierLength(after + 1);
            if (m > 0) {
                char cellName[kMaxNameLength + 1];
                CopyText(cellName, after + 1, m);
                int cell = g_services->FindRowCellName(section, cellName);
                if (cell >= 0) {
                    ref.cell = static_cast<BYTE>(cell);
                    after += 1 + m;
                }
            }
        }
    } else {
        int cell = -1;
        if (section != 1 && SectionMayNameCells(section)) {
            CopyText(cellText, p, n);
            cell = g_services->FindSectionCellName(section, cellText);
        }
        if (cell >= 0) {
            ref.cell = static_cast<BYTE>(cell);
            ref.row = 0;
            if (*after == '[') {
                const char* q = after + 1;
                long number = 0;
                int digits = 0;
                while (IsDigit(*q) && number <= 0xFFFF) number = number * 10 + (*q++ - '0'), ++digits;
                if (digits == 0 || *q != ']') return kErrBadCellReference;
                long row = IsGeometrySection(section) ? number : number - 1;
                if (row < 0 || row >= 16384) return kErrBadCellReference;
                ref.row = static_cast<WORD>(row);
                after = q + 1;
            }
        } else {
            error = ParseCellLetters(p, n, section, &ref);
            if (error) return error;
        }
    }
    *out = ref;
    *consumed = static_cast<int>(after - text);
    return 0;
}

int ParseCellRef(BlockRef* store, const char* text, WORD sheet, CellRef* out) {
    MakeEmptyCellRef(out);
    if (!text) return 1;
    while (*text == ' ' || *text == '\t') ++text;
    size_t n = std::strlen(text);
    if (n == 0 || n > 128) return 1;
    char copy[129];
    std::memcpy(copy, text, n + 1);
    CharUpperBuffA(copy, static_cast<DWORD>(n));
    ValueContext context;
    bool pushed = sheet != 0xFFFF;
    if (pushed) PushValueContext(&context, nullptr, store, sheet, nullptr);
    CellRef ref;
    int consumed = 0;
    WORD id;
    ErrorCode error = ResolveReferenceText(store, copy, &ref, &consumed, &id);
    if (pushed) PopValueContext();
    if (error || consumed != static_cast<int>(n)) return 1;
    *out = ref;
    return 0;
}

char* SheetPrefixText(BlockRef* store, WORD sheet, WORD sheetInWork, char* out, bool local) {
    char name[kMaxNameLength + 1] = {};
    if (!(g_services && g_services->GetSheetName && g_services->GetSheetName(store, sheet, local, name, sizeof name) == 0 &&
          name[0])) {
        std::snprintf(name, sizeof name, "%s%c%u", Vocabulary().sheetWord[local ? 1 : 0],
                      FormulaCharacter(kCharSectionDot), sheet);
    }
    out = AppendText(out, name);
    *out++ = FormulaCharacter(kCharSheetEnd);
    *out = 0;
    return out;
}

char* SectionPrefixText(BYTE section, char* out, bool local) {
    const NameVocabulary& v = Vocabulary();
    int half = local ? kSectionEntries : 0;
    if (IsGeometrySection(section)) {
        out = AppendText(out, v.sections[half + 1]);
        out = AppendNumber(out, section - 9u);
    } else {
        int entry = -1;
        for (int i = 2; i < kSectionEntries; ++i)
            if (kSectionOfEntry[i] == section) entry = i;
        if (entry >= 0) {
            out = AppendText(out, v.sections[half + entry]);
        } else {
            out = AppendText(out, v.sections[half + 0]);
            out = AppendNumber(out, section);
        }
    }
    *out++ = FormulaCharacter(kCharSectionDot);
    *out = 0;
    return out;
}

char* CellLettersText(const CellRef& ref, char* out) {
    unsigned cell = ref.cell > 233 ? 233 : ref.cell;
    if (cell == 0) {
        *out++ = 'X';
    } else if (cell == 1) {
        *out++ = 'Y';
    } else if (cell <= 24) {
        *out++ = static_cast<char>('A' + cell - 2);
    } else if (cell == 25) {
        *out++ = 'Z';
    } else {
        *out++ = static_cast<char>(cell / 26 + 64);
        *out++ = static_cast<char>('A' + cell % 26);
    }
    unsigned row = IsGeometrySection(ref.section) ? ref.row : ref.row + 1u;
    return AppendNumber(out, row);
}

char* CellNameText(BlockRef* store, const CellRef& ref, char* out, bool local) {
    char name[kMaxNameLength + 1] = {};
    int n = g_services && g_services->GetCellName
                ? g_services->GetCellName(store, ref.sheet, ref.row, ref.section, ref.cell, local, name, sizeof name)
                : 0;
    if (n <= 0) return CellLettersText(ref, out);
    out = AppendText(out, name);
    if (ref.row != 0) {
        *out++ = '[';
        out = AppendNumber(out, IsGeometrySection(ref.section) ? ref.row : ref.row + 1u);
        *out++ = ']';
        *out = 0;
    }
    return out;
}

ErrorCode CellRefToText(BlockRef* store, const CellRef& ref, WORD sheetInWork, bool local, char* out, int size) {
    if (size > 0) out[0] = 0;
    // Room for the longest form: a sheet name, a section, a row name and a cell name.
    char text[4 * (kMaxNameLength + 2) + 32];
    char* p = text;
    if (ref.sheet != 0xFFFF && ref.sheet != sheetInWork) p = SheetPrefixText(store, ref.sheet, sheetInWork, p, local);
    WORD namesSheet = ref.sheet != 0xFFFF ? ref.sheet : sheetInWork;
    NameCellRef nr{ref.row, ref.section, ref.cell};
    NameId id = ref.section == kSectionUser || ref.section == kSectionProp ? kNoName : NameIdOfCellRef(nullptr, &nr);
    char name[kMaxNameLength + 1] = {};
    if (id != kNoName && !IsUserNameId(id) && GetNameText(nullptr, id, local ? 1 : 0, name, sizeof name) == 0 && name[0]) {
        p = AppendText(p, name);
    } else if ((ref.section == kSectionUser || ref.section == kSectionProp) && g_services && g_services->GetRowName &&
               g_services->GetRowName(store, namesSheet, ref.section, ref.row, name, sizeof name) > 0) {
        p = SectionPrefixText(ref.section, p, local);
        p = AppendText(p, name);
        char cellName[kMaxNameLength + 1] = {};
        if (ref.cell != 0 && g_services->GetCellName &&
            g_services->GetCellName(store, namesSheet, ref.row, ref.section, ref.cell, local, cellName, sizeof cellName) > 0) {
            *p++ = FormulaCharacter(kCharSectionDot);
            p = AppendText(p, cellName);
        }
    } else {
        p = SectionPrefixText(ref.section, p, local);
        CellRef named = ref;
        named.sheet = namesSheet;
        p = CellNameText(store, named, p, local);
    }
    int n = static_cast<int>(p - text);
    if (n >= size) return ReportError(kErrTextCut, nullptr, kLine + __LINE__);
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
    return 0;
}
