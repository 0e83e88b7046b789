// Name lists of the executable: raw data resources holding NUL-ended names
// one after another (month and day names, era entries), read by item number.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr UINT kLongMonthNames = 150;
constexpr UINT kShortMonthNames = 151;
constexpr UINT kLongDayNames = 152;
constexpr UINT kShortDayNames = 153;
constexpr UINT kAltLongDayNames = 154;
constexpr UINT kAltShortDayNames = 155;
constexpr UINT kEraEntries = 156;

// Copies item `index` of the list into out (size counts the NUL; a longer
// item is cut on a character boundary). False, and an empty text, when the
// list or the item is missing. Only the resource's own bytes are read.
bool LoadNameListItem(UINT list, int index, char* out, size_t size);
