// FormatFlags: how a measurement is written.
#pragma once

#include "platform/types.h"

constexpr WORD kFmtStyleMask = 0x0003;        // unit name style 0 long, 1 abbreviation, 2 symbol, 3 short
constexpr WORD kFmtKeepPlaceholder = 0x0004;  // show a placeholder as [name,letter] instead of resolving it
constexpr WORD kFmtNoUnitNames = 0x0008;
constexpr WORD kFmtLowerCase = 0x0010;
constexpr WORD kFmtKeepZeroParts = 0x0020;    // keep zero trailing parts of compound units
constexpr WORD kFmtNoInchName = 0x0040;       // feet and inches: no name after the inches
constexpr WORD kFmtSecondPartName = 0x0080;   // picas/points, ciceros/didots: name the second part
constexpr WORD kFmtBlankBeforeName = 0x0200;  // a blank between a number and its name, and between parts
constexpr WORD kFmtNoLeadingZero = 0x0400;
constexpr WORD kFmtKeepTrailingZeros = 0x0800;
constexpr WORD kFmtBlankSign = 0x1000;
constexpr WORD kFmtPlusSign = 0x2000;
constexpr WORD kFmtFractions = 0x4000;
constexpr WORD kFmtZeroWhenTiny = 0x8000;     // a number that rounds to nothing shows as 0
