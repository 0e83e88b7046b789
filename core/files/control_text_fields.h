// The text fields of the control block: 87 NUL-terminated texts packed one
// after another in a single movable block of global memory, plus the end
// marker that designates the final NUL. Changing one text moves the texts
// behind it and adjusts their pointers. The used part never passes 65280 bytes.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr DWORD kAppStringsLimit = 65280;
constexpr DWORD kAppStringsInitialSize = 176;

// Makes the block, every text empty; 2 when memory runs out.
ErrorCode InitAppStrings();
// Frees the block and points every field at nothing (exit, tests).
void FreeAppStrings();
// The index 0 to 86 of the text field at that control-block offset, or -1.
int FindAppStringField(WORD offset);
// Makes the field's text exactly size bytes (its NUL included).
ErrorCode ResizeAppString(WORD offset, DWORD size);
// Makes room for that many more bytes; nothing when grow is false.
ErrorCode GrowAppStrings(bool grow, DWORD bytes);
ErrorCode SetAppString(WORD offset, const char* text);
// Field 63 from the first usable entry of DrawingsPath.
ErrorCode ResolveFolderListSetting();
// The UserName setting, else the logon name; trailing blanks removed; out
// holds 64 bytes.
void GetCurrentUserName(char* out);
// Used bytes of the block (end marker - base + 1), 0 when there is none.
DWORD AppStringsUsed();
