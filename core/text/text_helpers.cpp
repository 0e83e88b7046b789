/*
 * Steps through, searches, cuts and converts text, taking a lead byte and its trail byte as one
 * character while the control block's multi-byte flag is on. NextChar is the base: the double-byte
 * searches, the counting, the cutting and the list functions walk forward with it, so they must be
 * given the start of a character. Conversions first ask Windows for the size and then fill the
 * buffer, and text from the Alloc functions goes back through the Free function of its kind. The
 * language rules read one shared record, filled on first use or by the Init functions.
 */
#include "core/text/text_helpers.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/store/string_block.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"

namespace {
LanguageInfo g_language;
const char kDefaultSeparator[] = ";";

// An empty separator has to count as none: GetListItem would find it at the start of the current
// item and never move on.
const char* SeparatorOrDefault(const char* separator) {
    return (separator && separator[0]) ? separator : kDefaultSeparator;
}
}  // namespace

// --- Language information ---------------------------------------------------

void InitLanguageInfoFor(LANGID language) {
    g_language.locale = MAKELCID(language, SORT_DEFAULT);
    g_language.language = language;
    // The low 10 bits of the id are the primary language and the bits above them the sublanguage:
    // 0x0804 splits into 4 and 2.
    g_language.primary = static_cast<WORD>(language & 0x3FF);
    g_language.sublanguage = static_cast<WORD>(language >> 10);
    g_language.filled = true;
}

void InitLanguageInfo() {
    InitLanguageInfoFor(GetUserDefaultLangID());
    // Replaces the locale just built with the default sort order, as the user's own may name
    // another one.
    g_language.locale = GetUserDefaultLCID();
}

const LanguageInfo& GetLanguageInfo() {
    if (!g_language.filled) InitLanguageInfo();
    return g_language;
}

// --- Character stepping -----------------------------------------------------

bool IsMultiByteMode() { return rsvd_appcb.IsMultiByteAware != 0; }

// With the flag off no byte counts as a lead byte, so the stepping goes byte by byte even on a
// double-byte code page.
bool IsLeadByte(BYTE byte) { return IsMultiByteMode() && IsDBCSLeadByte(byte); }

// A NUL is stepped over like any other byte, so callers have to test for the end before they step.
char* NextChar(const char* position) {
    if (!position) return nullptr;
    // A lead byte right before the NUL is taken alone, so the end is never skipped.
    if (IsLeadByte(static_cast<BYTE>(*position)) && position[1] != 0) return const_cast<char*>(position + 2);
    return const_cast<char*>(position + 1);
}

char* PrevChar(const char* start, const char* position) {
    if (!start || !position || position <= start) return const_cast<char*>(start);
    if (!IsMultiByteMode()) return const_cast<char*>(position - 1);
    // Only a walk from the start tells a trail byte from a lead byte.
    const char* p = start;
    for (;;) {
        const char* next = NextChar(p);
        // The character whose step reaches the position is the one before it. In 'a', 0x95, 0x5C
        // with position 3, the steps go from 0 to 1 and from 1 to 3, so the answer is offset 1. A
        // position inside a pair gives the start of that pair.
        if (next >= position) return const_cast<char*>(p);
        p = next;
    }
}

int CharByteLength(const char* position) { return static_cast<int>(NextChar(position) - position); }

int AdvanceChars(const char* text, int count) {
    if (!text) return 0;
    const char* p = text;
    for (int i = 0; i < count && *p; ++i) p = NextChar(p);
    return static_cast<int>(p - text);
}

int FitBytesToChars(const char* text, int limit) {
    if (!text || limit <= 0) return 0;
    int length = static_cast<int>(std::strlen(text));
    // The limit includes the terminator, so one byte less is free for text.
    if (!IsMultiByteMode()) return length < limit - 1 ? length : limit - 1;
    const char* p = text;
    while (*p) {
        const char* next = NextChar(p);
        // A character that would cross the limit is left out whole, so the result can be one byte
        // short of what is free.
        if (next - text > limit - 1) break;
        p = next;
    }
    return static_cast<int>(p - text);
}

int CountChars(const char* text, int bytes) {
    if (!text) return 0;
    if (bytes < 0) bytes = static_cast<int>(std::strlen(text));
    if (!IsMultiByteMode()) return bytes;
    int n = 0;
    const char* end = text + bytes;
    // A pair counts once when its first byte lies before the end, even if its second does not.
    for (const char* p = text; p < end && *p; p = NextChar(p)) ++n;
    return n;
}

bool ContainsDbcsChar(const char* text) {
    if (!text || !IsMultiByteMode()) return false;
    // Bytes are enough here: the search ends at the first lead byte, and whatever came before it
    // was a single-byte character.
    for (const char* p = text; *p; ++p)
        if (IsDBCSLeadByte(static_cast<BYTE>(*p))) return true;
    return false;
}

char* FindCharDbcs(const char* text, char ch) {
    if (!text) return nullptr;
    for (const char* p = text;; p = NextChar(p)) {
        // The comparison comes before the end test, so a search for 0 returns the terminator.
        if (*p == ch) return const_cast<char*>(p);
        if (!*p) return nullptr;
    }
}

char* FindLastCharDbcs(const char* text, char ch) {
    if (!text) return nullptr;
    const char* found = nullptr;
    for (const char* p = text;; p = NextChar(p)) {
        if (*p == ch) found = p;
        if (!*p) break;
    }
    return const_cast<char*>(found);
}

char* FindTextDbcs(const char* text, const char* pattern) {
    if (!text) return nullptr;
    if (!pattern || !pattern[0]) return const_cast<char*>(text);
    size_t n = std::strlen(pattern);
    // The pattern is tried only where a character starts, so in double-byte mode a trail byte
    // cannot begin a match. strncmp stops at the end of the text, so a pattern longer than the
    // rest does not match.
    for (const char* p = text; *p; p = NextChar(p))
        if (std::strncmp(p, pattern, n) == 0) return const_cast<char*>(p);
    return nullptr;
}

// Room is the number of bytes free at the destination, the terminator included. The result points
// at the new terminator, so it can be passed on as the destination of the next append together
// with the reduced room.
char* AppendTextBounded(char* destination, const char* text, int* room, ErrorCode* error) {
    if (error) *error = kErrNone;
    if (!destination || !room) return destination;
    if (!text) text = "";
    int length = static_cast<int>(std::strlen(text));
    // With no byte free nothing is written, and empty text is then no error.
    if (*room <= 0) {
        if (length > 0 && error) *error = kErrTextCut;
        return destination;
    }
    // Strictly less, so that a byte remains for the terminator, which is copied along with the
    // text.
    if (length < *room) {
        std::memcpy(destination, text, length + 1);
        *room -= length;
        return destination + length;
    }
    // The fit is at most one less than the room, which leaves a place for the terminator. Room
    // then becomes 1 even if a double-byte character left a byte over, so later appends add
    // nothing after the cut.
    int fit = FitBytesToChars(text, *room);
    std::memcpy(destination, text, fit);
    destination[fit] = 0;
    *room = 1;
    if (error) *error = kErrTextCut;
    return destination + fit;
}

int IsLineBreakPoint(const char* position, int blankValue) {
    if (!position) return 0;
    BYTE a = static_cast<BYTE>(position[0]);
    if (a == ' ') return blankValue;
    // The second byte is read only when the first is not the end of the text.
    BYTE b = a ? static_cast<BYTE>(position[1]) : 0;
    const LanguageInfo& lang = GetLanguageInfo();
    switch (lang.primary) {
    case 0x11:  // Japanese
        return a == 0x81 && b == 0x40;
    case 0x12:  // Korean
        return a == 0xA1 && b == 0xA1;
    case 0x04:  // Chinese
        if (lang.sublanguage == 2 || lang.sublanguage == 4) return a == 0xA1 && b == 0xA1;
        if (lang.sublanguage == 1 || lang.sublanguage == 3) return a == 0xA1 && b == 0xB1;
        return 0;
    default:
        return 0;
    }
}

bool IsRightToLeftDefault() {
    const LanguageInfo& lang = GetLanguageInfo();
    if (lang.primary == 0x01 || lang.primary == 0x0D) return true;
    // The country is asked only when the primary language is 0; another language gives false
    // whatever the country.
    if (lang.primary != 0) return false;
    static const WORD kCountries[] = {20, 62, 98, 212, 213, 216, 218, 962, 964, 965, 966, 967, 971, 972, 973, 974};
    for (WORD c : kCountries)
        if (rsvd_appcb.IntlCountry == c) return true;
    return false;
}

BYTE GetSystemCharset() {
    switch (GetACP()) {
    case 932: return SHIFTJIS_CHARSET;
    case 949: return HANGEUL_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1252: return ANSI_CHARSET;
    default: return DEFAULT_CHARSET;
    }
}

// --- Separated lists --------------------------------------------------------

const char* GetListItem(int index, const char* list, const char* separator, int* length) {
    // Cleared before the checks, so a null result comes with length 0.
    if (length) *length = 0;
    if (index < 0 || !list || !list[0]) return nullptr;
    const char* sep = SeparatorOrDefault(separator);
    size_t sepLength = std::strlen(sep);
    const char* item = list;
    for (int i = 0;; ++i) {
        // Null here means that this item runs to the end of the list. For index 1 of "a;;b" the
        // item starts at offset 2, where the next separator is found at once, so the length is 0.
        const char* end = FindTextDbcs(item, sep);
        if (i == index) {
            if (length) *length = static_cast<int>(end ? end - item : std::strlen(item));
            return item;
        }
        // The last item has been passed without reaching the index.
        if (!end) return nullptr;
        item = end + sepLength;
    }
}

int FindListItem(const char* item, const char* list, const char* separator) {
    if (!item || !list) return -1;
    const char* sep = SeparatorOrDefault(separator);
    // An item that holds the separator cannot equal a single list item.
    if (FindTextDbcs(item, sep)) return -1;
    int itemLength = static_cast<int>(std::strlen(item));
    int length = 0;
    for (int i = 0;; ++i) {
        // Each round walks the list from its start again, so the work grows with the square of the
        // number of items.
        const char* p = GetListItem(i, list, sep, &length);
        if (!p) return -1;
        // Comparing the lengths first keeps "a" from matching "ab"; the bytes must then agree
        // exactly, case included.
        if (length == itemLength && std::memcmp(p, item, length) == 0) return i;
    }
}

// --- Conversions ------------------------------------------------------------

void AnsiToWideBuf(const char* text, WCHAR* buffer, int length) {
    if (!buffer || length <= 0) return;
    buffer[0] = 0;
    if (!text || !text[0]) return;
    // With a length of -1 the count includes the terminator, so a text that needs no more than the
    // buffer has fits whole.
    int needed = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, nullptr, 0);
    if (needed <= 0) return;
    if (needed <= length) {
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, buffer, length);
        return;
    }
    // Cut: convert only the whole characters that fit.
    int bytes = 0;
    for (const char* p = text; *p;) {
        const char* next = NextChar(p);
        // Measures the whole prefix up to the next character in wide units. With a length of 4 and
        // six single-byte characters, the prefixes of 1, 2 and 3 pass and the fourth stops the
        // loop, so 3 bytes are converted.
        int chars = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, static_cast<int>(next - text), nullptr, 0);
        if (chars > length - 1) break;
        bytes = static_cast<int>(next - text);
        p = next;
    }
    int n = bytes ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, bytes, buffer, length - 1) : 0;
    // A conversion with an explicit byte count adds no terminator, so it is written here; a failed
    // one leaves empty text.
    buffer[n > 0 ? n : 0] = 0;
}

void AnsiToWideBuf2(const char* text, WCHAR* buffer, int length) { AnsiToWideBuf(text, buffer, length); }

void WideToAnsiBuf(const WCHAR* text, char* buffer, int length) {
    if (!buffer || length <= 0) return;
    buffer[0] = 0;
    if (!text || !text[0]) return;
    // Plain ASCII is itself in every code page: copied as it stands, cut to
    // the buffer as the conversion below cuts it.
    int ascii = 0;
    while (text[ascii] && text[ascii] < 0x80) ++ascii;
    // The scan stopped at the end and not at a character of 0x80 or more, so each character
    // becomes one byte. "Lay" in a buffer of 3 gives "La".
    if (!text[ascii]) {
        const int n = ascii < length ? ascii : length - 1;
        for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>(text[i]);
        buffer[n] = 0;
        return;
    }
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return;
    if (needed <= length) {
        WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, length, nullptr, nullptr);
        return;
    }
    int chars = 0;
    for (int i = 0; text[i]; ++i) {
        // The prefix grows by one wide unit at a time, because a unit may take more than one byte.
        // The longest prefix that leaves a byte for the terminator is kept.
        int bytes = WideCharToMultiByte(CP_ACP, 0, text, i + 1, nullptr, 0, nullptr, nullptr);
        if (bytes > length - 1) break;
        chars = i + 1;
    }
    int n = chars ? WideCharToMultiByte(CP_ACP, 0, text, chars, buffer, length - 1, nullptr, nullptr) : 0;
    buffer[n > 0 ? n : 0] = 0;
}

void WideToAnsiBuf2(const WCHAR* text, char* buffer, int length) { WideToAnsiBuf(text, buffer, length); }

WCHAR* AllocWideText(int count) {
    // The count leaves out the terminator, for which one more element is allocated.
    if (count < 0) return nullptr;
    return static_cast<WCHAR*>(MemAllocCounted((static_cast<size_t>(count) + 1) * sizeof(WCHAR), nullptr));
}
void FreeWideText(WCHAR* text) { MemFreeCounted(text); }

char* AllocAnsiText(int count) {
    if (count < 0) return nullptr;
    return static_cast<char*>(MemAllocCounted(static_cast<size_t>(count) + 1, nullptr));
}
void FreeAnsiText(char* text) { MemFreeCounted(text); }

namespace {
int WideCharsOf(const char* text) {
    if (!text || !text[0]) return 0;
    int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, nullptr, 0);
    // The count from Windows includes the terminator, which is taken off. A failed conversion
    // gives 0, the same as empty text.
    return n > 0 ? n - 1 : 0;
}
int AnsiBytesOf(const WCHAR* text) {
    if (!text || !text[0]) return 0;
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    return n > 0 ? n - 1 : 0;
}
}  // namespace

WCHAR* AnsiToWideAlloc(const char* text) {
    // A null text counts as empty and still gets an allocation, whereas WideToAnsiAlloc answers
    // null with null.
    int n = WideCharsOf(text);
    WCHAR* w = AllocWideText(n);
    if (w && n) MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, w, n + 1);
    return w;
}

char* WideToAnsiAlloc(const WCHAR* text) {
    if (!text) return nullptr;
    int n = AnsiBytesOf(text);
    char* a = AllocAnsiText(n);
    if (a && n) WideCharToMultiByte(CP_ACP, 0, text, -1, a, n + 1, nullptr, nullptr);
    return a;
}

BSTR AnsiToBstr(const char* text) {
    int n = WideCharsOf(text);
    BSTR b = SysAllocStringLen(nullptr, n);
    if (!b) return nullptr;
    // SysAllocStringLen reserves a terminator beyond the n characters, so writing n + 1 of them
    // stays inside the string.
    if (n) MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, b, n + 1);
    b[n] = 0;
    return b;
}

BSTR AnsiToBstrCopy(const char* text) { return AnsiToBstr(text); }

void FreeBstr(BSTR bstr) { SysFreeString(bstr); }

WCHAR* TaskWideFromAnsi(const char* text, IMalloc* allocator) {
    IMalloc* m = allocator;
    if (!m && CoGetMalloc(MEMCTX_TASK, &m) != S_OK) return nullptr;
    int n = WideCharsOf(text);
    WCHAR* w = static_cast<WCHAR*>(m->Alloc((static_cast<size_t>(n) + 1) * sizeof(WCHAR)));
    if (w) {
        if (n) MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, w, n + 1);
        w[n] = 0;
    }
    // CoGetMalloc handed over a reference that has to be released; an allocator passed in still
    // belongs to the caller.
    if (!allocator) m->Release();
    return w;
}

ErrorCode WideToStringBlock(const WCHAR* text, BlockRef* string) {
    if (!string) return kErrNullRef;
    int n = AnsiBytesOf(text);
    char* a = AllocAnsiText(n);
    if (!a) return kErrOutOfMemory;
    if (n) WideCharToMultiByte(CP_ACP, 0, text, -1, a, n + 1, nullptr, nullptr);
    // The call takes the address of a BlockRef pointer, so it gets that of a local copy.
    BlockRef* ref = string;
    char* stored = SetStringBlockText(&ref, a, static_cast<DWORD>(n));
    // The ANSI text is only a stopover and is freed whether or not it could be stored.
    FreeAnsiText(a);
    return stored ? kErrNone : kErrOutOfMemory;
}

ErrorCode BstrToStringBlock(const WCHAR* text, BlockRef* string) { return WideToStringBlock(text, string); }

// --- Wide text primitives ---------------------------------------------------

WCHAR* WideNextChar(const WCHAR* position) { return const_cast<WCHAR*>(position + 1); }

int WideLength(const WCHAR* text) {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

WCHAR* WideCopy(WCHAR* destination, const WCHAR* source) {
    // Nothing is checked: the source must end in 0, and the destination must have room for it and
    // its end.
    int i = 0;
    for (; source[i]; ++i) destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

WCHAR* WideCopyN(WCHAR* destination, const WCHAR* source, int count) {
    int i = 0;
    for (; i < count && source[i]; ++i) destination[i] = source[i];
    // Pads up to the count as strncpy does; a source of count characters or more leaves no
    // terminator.
    for (; i < count; ++i) destination[i] = 0;
    return destination;
}

WCHAR* WideConcat(WCHAR* destination, const WCHAR* source) {
    WideCopy(destination + WideLength(destination), source);
    return destination;
}

int WideCompare(const WCHAR* a, const WCHAR* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop stopped at the first difference or at the end of a. If b ends there too the result
    // is 0, and if only b ends it is positive.
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int WideCompareN(const WCHAR* a, const WCHAR* b, int count) {
    for (int i = 0; i < count; ++i) {
        // Meeting the end of both texts gives 0 before the count is reached, so nothing after the
        // terminators is read.
        if (a[i] != b[i] || !a[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    return 0;
}

WCHAR* FindWideChar(const WCHAR* text, WCHAR ch) {
    for (const WCHAR* p = text;; ++p) {
        // As this test comes first, a search for 0 finds the terminator; WideTokenize therefore
        // tests for the end separately.
        if (*p == ch) return const_cast<WCHAR*>(p);
        if (!*p) return nullptr;
    }
}

WCHAR* FindWideText(const WCHAR* text, const WCHAR* pattern) {
    if (!pattern[0]) return const_cast<WCHAR*>(text);
    int n = WideLength(pattern);
    for (const WCHAR* p = text; *p; ++p)
        if (WideCompareN(p, pattern, n) == 0) return const_cast<WCHAR*>(p);
    return nullptr;
}

WCHAR* WideTokenize(WCHAR* text, const WCHAR* separators) {
    // The place to go on from is shared by all callers, so one text has to be finished before the
    // next is begun.
    static WCHAR* next = nullptr;
    WCHAR* p = text ? text : next;
    if (!p) return nullptr;
    while (*p && FindWideChar(separators, *p) && *p) ++p;
    // Nothing but separators was left; with the place cleared, further calls with null return null
    // as well.
    if (!*p) {
        next = nullptr;
        return nullptr;
    }
    WCHAR* token = p;
    while (*p && !FindWideChar(separators, *p)) ++p;
    if (*p) {
        *p = 0;
        next = p + 1;
    } else {
        // The last token ends with the text, so the place stays on the terminator and the next
        // call finds nothing.
        next = p;
    }
    return token;
}

WCHAR* CopyWideStringBounded(const WCHAR* source, WCHAR* destination, int count) {
    if (!destination || count <= 0) return destination;
    int i = 0;
    if (source)
        for (; i < count - 1 && source[i]; ++i) destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

bool FillTextPlaces(std::string* text, std::initializer_list<const char*> values) {
    size_t from = 0;
    for (const char* v : values) {
        size_t at = text->find('%', from);
        // Passes over a '%' that ends the text or is not followed by s, u or d. The search resumes
        // one character on, so in "%%s" the second '%' still begins a place.
        while (at != std::string::npos && (at + 1 >= text->size() || std::string("sud").find((*text)[at + 1]) == std::string::npos))
            at = text->find('%', at + 1);
        // The values before this one are already in the text and stay there.
        if (at == std::string::npos) return false;
        const std::string value = v ? v : "";
        text->replace(at, 2, value);
        // Goes on behind the inserted value, so a place inside it is not filled. In
        // "Sheet.%u!X+%s" the value "12" goes in at 6 and the search resumes at 8.
        from = at + value.size();
    }
    return true;
}
