// The formats of text fields: the number formats 0 to 18 (digits, unit and
// FormatFlags), the date and time formats 20 to 36 and 40 to 48, and the
// case formats 38 (lower case) and 39 (upper case).
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr BYTE kFieldFormatLower = 38;
constexpr BYTE kFieldFormatUpper = 39;
constexpr size_t kFieldTextSize = 128;  // a field's text buffer, NUL included

struct FieldNumberFormatRecord {
    WORD digits;
    BYTE unit;
    WORD flags;
};
// The number format of a field format; codes outside 0 to 18 take the
// application's MeasurementDigits_SheetVal and MeasurementFlags_SheetVal
// with the default drawing unit.
FieldNumberFormatRecord FieldNumberFormat(BYTE format);

// A date and time format (20 to 36, 40 to 48; any other code writes the short
// date, a blank and the long time). A serial that is no date writes nothing.
void FormatDateTimeField(double serial, BYTE format, char* out, size_t size);

// Formats 38 and 39 lower- and upper-case the text in place.
void ConvertFieldCase(char* text, BYTE format);
