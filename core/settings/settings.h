// Settings: the program's initialisation file, read at start-up into the
// control block and written back where values differ; the international
// values of the user's locale; the default fonts of the system's character
// set; the name-mapping sections; stencil window placements.
#pragma once

#include "core/base/errors.h"
#include "core/settings/settings_table.h"
#include "platform/types.h"

// Reads a number expression: numbers (decimal, or hexadecimal after 0x)
// joined by | & + -, evaluated from left to right; blanks and tabs skipped;
// reading stops at any other character, and *end is set there. 16-bit
// expressions compute in 16 bits.
DWORD ReadNumberExpr(const char* text, bool sixteenBits, const char** end);

// Reads a setting's text into its control-block field.
ErrorCode StoreSettingText(const SettingRecord& record, const char* text);
// The text that a setting's current value is written as (out holds 128 bytes).
void FormatSettingValue(const SettingRecord& record, char* out, int size);

// The full path of the initialisation file.
ErrorCode GetIniFilePath(char* buffer, int size);
ErrorCode ReadProgramSettings();
// Writes every setting whose value differs from the file (all of them with
// INIShowAll); a failed write is reported and its error returned.
ErrorCode SaveIniSettings();
void FreeIniSectionLists();
// The section's key=value lines as the system's section reader gives them;
// returns the count copied.
DWORD ReadIniSection(UINT sectionId, char* buffer, DWORD size);
void ReadInternationalSettings();
// Effective fonts from the settings and the defaults of a character set.
void ResolveFontSettings(BYTE charset);
bool ReadWindowPlacement(const char* key, DWORD numbers[4]);
ErrorCode WriteWindowPlacement(const char* key, const DWORD numbers[4]);
void ReadKeyboardType();
ErrorCode GetFiltersFolder(char* buffer, int size);
void BytesToHex(const char* text, char* out, int size);

