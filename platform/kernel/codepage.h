// Code pages: the ANSI page 1252 and the OEM page 437 with their tables to and
// from Unicode, UTF-8 for the operating system, and the double-byte page 932 as
// far as its lead bytes go (its double-byte characters are not translated);
// through iconv the ANSI pages 874 and 1250 to 1258, the DOS pages 850, 852,
// 855, 857, 860 to 866 and 869, and the double-byte pages 936, 949 and 950.
// The active code page is 1252; tests may switch it to exercise the
// double-byte paths of the callers.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

// MultiByteToWideChar flags. MB_COMPOSITE and MB_USEGLYPHCHARS are refused
// with ERROR_INVALID_FLAGS: nothing here decomposes or shows control glyphs.
constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_COMPOSITE = 0x00000002;
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

// WideCharToMultiByte flags. No best-fit mapping is ever made, so
// WC_NO_BEST_FIT_CHARS is always satisfied; WC_COMPOSITECHECK joins a base
// letter and a combining accent into the precomposed letter of the page.
constexpr DWORD WC_DISCARDNS = 0x00000010;
constexpr DWORD WC_SEPCHARS = 0x00000020;
constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);

// Windows semantics: a length of -1 means NUL-terminated (the NUL is
// converted and counted); an output size of 0 asks for the size needed;
// a short buffer gives 0 and ERROR_INSUFFICIENT_BUFFER; 0 is also returned
// with ERROR_INVALID_PARAMETER (bad page, null or zero-length input),
// ERROR_INVALID_FLAGS and ERROR_NO_UNICODE_TRANSLATION (with the
// invalid-chars flag).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideSize);
// defaultChar null means '?'; usedDefault receives TRUE when some character
// had no form in the page. Both must be null for CP_UTF8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteSize, LPCSTR defaultChar, LPBOOL usedDefault);

// Lead bytes of the active code page (none for 1252 and 437).
BOOL IsDBCSLeadByte(BYTE c);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c);

// Switches the active (and OEM) code page: 1252, 437 or 932. Returns the page
// that was active, or 0 (nothing changed) for a page not supported. Tests only.
UINT SetActiveCodePageForTesting(UINT codePage);

// The conversions at the operating-system boundary (file names, environment,
// host texts) between ANSI in the active code page and UTF-8. Both always fill
// out; they return false when something could not be carried over exactly
// (an ANSI character without Unicode form becomes U+FFFD, a Unicode character
// without ANSI form or malformed UTF-8 becomes '?').
bool AnsiToUtf8(std::string_view ansi, std::string* out);
bool Utf8ToAnsi(std::string_view utf8, std::string* out);
