// Format pictures: texts that tell how a value is written, such as
// #,##0.00, 0.00E+00, # #/#, 0 u, "Name: "@ or dd/MM/yy, with up to four
// sections separated by ";" (positive; negative; zero; text). Pictures come
// from documents (cell formulas), so every count and position is checked
// against the picture's own length.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "text/text_string.h"
#include "text/units.h"

constexpr ErrorCode kErrPictureFractionMix = 2319;   // a "/" with a decimal point or an exponent
constexpr ErrorCode kErrPictureTwoBars = 2321;       // more than one "/" in a section
constexpr ErrorCode kErrPictureExponentSign = 2322;  // an E or e not followed by + or -
constexpr ErrorCode kErrPictureExponentFirst = 2323; // the exponent before the decimal point
constexpr ErrorCode kErrPictureNumber = 2101;        // a number that is not finite

struct PictureFormatter {
    TextString section;   // the selected section's text
    TextString output;    // what a call that succeeds leaves
    TokenString tokens;   // the selected section as elements
};

// Each gives 0 and the formatter's output, or the picture's error code with
// the output incomplete.
ErrorCode FormatNumberByPicture(PictureFormatter* formatter, double value, const char* picture);
// Parts built by BuildUnitParts from the value's internal number and its
// resolved unit.
ErrorCode FormatUnitsByPicture(PictureFormatter* formatter, const UnitParts& parts, const char* picture);
// The text section (the fourth when it is there and not empty, else the
// first) with @ standing for the text; text null writes nothing there.
ErrorCode FormatTextByPicture(PictureFormatter* formatter, const char* text, const char* picture);

bool HasTextSection(const char* picture);
ErrorCode TextSection(const char* picture, TextString* out);
// Section `index` (0-based) of the picture: empty when there is none.
ErrorCode PictureSection(const char* picture, int index, TextString* out);
// A section without digit positions that holds a date or time letter.
bool IsDatePicture(const char* section);

// The value as the picture would show it, read back as a number.
ErrorCode RoundToPicture(double value, const char* picture, double* out);
