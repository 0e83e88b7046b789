// Date pictures: a DateValue written as text, letter run by letter run
// ("MM/d/yy", "dddd, MMMM dd, yyyy", "hh:mm t" ...), with the day and month
// names of the executable's name lists, era names for calendars with eras
// and the international separators, designators and time format.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "text/serial_dates.h"

constexpr size_t kDatePictureOutput = 256;  // the output of a date section of a format picture
constexpr size_t kEraTextMax = 32;          // an era entry, NUL included

// The era a date falls in: the entry's text split at its commas into the
// start date and three name forms.
struct EraInfo {
    BYTE day;
    BYTE month;
    WORD year;       // of the date
    WORD eraYear;    // year of the era, 1 in its first year
    const char* names[3];  // into text; empty when the entry has fewer names
    char text[kEraTextMax];
};

// The first era entry (the GengoData1 and GengoData2 settings, then the items
// of name list 156) whose valid start date is on or before the date. 0, or 1
// (reported) when there is none. At most 31 bytes of an entry are kept.
ErrorCode FindEra(const DateValue& date, EraInfo* era);

// Writes the date through the picture into out (size bytes, NUL included);
// the text is cut on a character boundary when it does not fit. Returns the
// end of the text (its NUL).
char* FormatDatePicture(const DateValue& date, const char* picture, char* out, size_t size);

// The time in the international format (iTime, iTLZero, iTimePrefix, sTime,
// s1159 and s2359): "14:07:09", or "2:07:09 PM". Returns the end.
char* FormatLongTime(const DateValue& date, char* out, size_t size);

// The designator of the time: AM before 12 o'clock, else PM ("" when unset).
const char* AmPmDesignator(const DateValue& date);
// 0 shows as 12, 13 to 23 as 1 to 11.
int Hour12(const DateValue& date);

// The serial day through the picture (SerialToDateValue, then
// FormatDatePicture): 0, or 2520 for a serial that is no date.
ErrorCode FormatDateWithPicture(double serial, const char* picture, char* out, size_t size);
