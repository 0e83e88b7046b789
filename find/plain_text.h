// Stored shape text as plain text: each text field's four bytes and each
// soft hyphen are left out, every other byte is kept. What the spelling
// check hands its engine until a fuller conversion joins.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

// 0 and the length written (closed by a NUL), or 1 when out is too small.
ErrorCode ConvertStoredToPlainText(const char* stored, DWORD length, DWORD options, char* out, DWORD size,
                                   DWORD* outLength);
