// Text helpers: stepping through ANSI texts by whole characters (double-byte
// aware when the control block's IsMultiByteAware is on), separated lists,
// conversions between ANSI and wide (UTF-16) texts, and the wide string
// primitives of the OLE and Automation borders.
#pragma once

#include <initializer_list>
#include <string>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/kernel/charsets.h"
#include "platform/oleaut/bstr.h"
#include "platform/types.h"

struct IMalloc;

// --- Language information, filled once on first use ------------------------

struct LanguageInfo {
    LCID locale;
    LANGID language;
    WORD primary;      // low 10 bits of the language
    WORD sublanguage;  // high 6 bits
    bool filled;
};
const LanguageInfo& GetLanguageInfo();
// Fills the language information from the user's default locale.
void InitLanguageInfo();
// Fills it for a given language (tests, and callers that know the language).
void InitLanguageInfoFor(LANGID language);

// --- Character stepping -----------------------------------------------------

bool IsMultiByteMode();
char* NextChar(const char* position);
char* PrevChar(const char* start, const char* position);
int CharByteLength(const char* position);
int AdvanceChars(const char* text, int count);
int FitBytesToChars(const char* text, int limit);
int CountChars(const char* text, int bytes);
bool IsLeadByte(BYTE byte);
bool ContainsDbcsChar(const char* text);
char* FindCharDbcs(const char* text, char ch);
char* FindLastCharDbcs(const char* text, char ch);
char* FindTextDbcs(const char* text, const char* pattern);
// Copies text to destination within *room (which counts the NUL); a text that
// does not fit is cut on a character boundary, *room becomes 1 and *error
// 3301. Returns the position of the NUL written (destination when nothing was).
char* AppendTextBounded(char* destination, const char* text, int* room, ErrorCode* error);
int IsLineBreakPoint(const char* position, int blankValue);
bool IsRightToLeftDefault();
// The character set of the system font, from the ANSI code page.
BYTE GetSystemCharset();

// --- Texts with places to fill ---------------------------------------------

// Replaces each "%s", "%u" or "%d" of the text in turn by the next value, as
// text: a string an edition library supplies is never used as a format.
// false when the text has fewer places than values (those places filled).
bool FillTextPlaces(std::string* text, std::initializer_list<const char*> values);

// --- Separated lists (default separator ";") --------------------------------

int FindListItem(const char* item, const char* list, const char* separator);
const char* GetListItem(int index, const char* list, const char* separator, int* length);

// --- Conversions (ANSI code page, precomposed) ------------------------------

// Buffer lengths count the NUL; a text that does not fit is cut and ended.
void AnsiToWideBuf(const char* text, WCHAR* buffer, int length);
void AnsiToWideBuf2(const char* text, WCHAR* buffer, int length);
void WideToAnsiBuf(const WCHAR* text, char* buffer, int length);
void WideToAnsiBuf2(const WCHAR* text, char* buffer, int length);
WCHAR* AnsiToWideAlloc(const char* text);
char* WideToAnsiAlloc(const WCHAR* text);
// Counted heap texts with room for n characters and a NUL, zero-filled.
WCHAR* AllocWideText(int count);
void FreeWideText(WCHAR* text);
char* AllocAnsiText(int count);
void FreeAnsiText(char* text);
BSTR AnsiToBstr(const char* text);
BSTR AnsiToBstrCopy(const char* text);
void FreeBstr(BSTR bstr);
WCHAR* TaskWideFromAnsi(const char* text, IMalloc* allocator);
int LoadStringAsWide(HMODULE module, UINT id, WCHAR* buffer, int length);
ErrorCode BstrToStringBlock(const WCHAR* text, BlockRef* string);
ErrorCode WideToStringBlock(const WCHAR* text, BlockRef* string);

// --- Wide text primitives (counts in characters) -----------------------------

WCHAR* WideNextChar(const WCHAR* position);
int WideLength(const WCHAR* text);
WCHAR* WideCopy(WCHAR* destination, const WCHAR* source);
WCHAR* WideCopyN(WCHAR* destination, const WCHAR* source, int count);
WCHAR* WideConcat(WCHAR* destination, const WCHAR* source);
int WideCompare(const WCHAR* a, const WCHAR* b);
int WideCompareN(const WCHAR* a, const WCHAR* b, int count);
WCHAR* FindWideChar(const WCHAR* text, WCHAR ch);
WCHAR* FindWideText(const WCHAR* text, const WCHAR* pattern);
WCHAR* WideTokenize(WCHAR* text, const WCHAR* separators);
WCHAR* CopyWideStringBounded(const WCHAR* source, WCHAR* destination, int count);
