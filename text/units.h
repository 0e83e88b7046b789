// Unit codes and the arithmetic of units.
//
// A number is held in the internal unit of its dimension (inches for
// lengths, radians for angles, a plain fraction for percentages); its one-byte
// unit code says how it was written and how it is shown. The codes 64, 63, 48
// and 80 are placeholders for the document's default drawing, page, text and
// angle unit and are resolved before any conversion.
#pragma once

#include "platform/types.h"

constexpr BYTE kUnitNone = 32;
constexpr BYTE kUnitPercent = 33;
constexpr BYTE kUnitDateTime = 40;
constexpr BYTE kUnitDefaultText = 48;     // placeholder
constexpr BYTE kUnitPicaPoints = 49;
constexpr BYTE kUnitPoints = 50;
constexpr BYTE kUnitPicas = 51;
constexpr BYTE kUnitCiceroDidots = 52;
constexpr BYTE kUnitDidots = 53;
constexpr BYTE kUnitCiceros = 54;
constexpr BYTE kUnitDefaultPage = 63;     // placeholder
constexpr BYTE kUnitDefaultDrawing = 64;  // placeholder
constexpr BYTE kUnitInches = 65;
constexpr BYTE kUnitFeet = 66;
constexpr BYTE kUnitFeetInches = 67;
constexpr BYTE kUnitMiles = 68;
constexpr BYTE kUnitCentimeters = 69;
constexpr BYTE kUnitMillimeters = 70;
constexpr BYTE kUnitMeters = 71;
constexpr BYTE kUnitKilometers = 72;
constexpr BYTE kUnitFracInches = 73;
constexpr BYTE kUnitFracMiles = 74;
constexpr BYTE kUnitYards = 75;
constexpr BYTE kUnitDefaultAngle = 80;    // placeholder
constexpr BYTE kUnitDegrees = 81;
constexpr BYTE kUnitDMS = 82;
constexpr BYTE kUnitRadians = 83;
constexpr BYTE kUnitMinutes = 84;
constexpr BYTE kUnitSeconds = 85;
constexpr BYTE kUnitWidth = 120;
constexpr BYTE kUnitHeight = 121;
constexpr BYTE kUnitNoUnit = 255;  // "no unit follows"; also ends the unit table

// The program's value of pi in unit conversions, as written (not full precision).
constexpr double kUnitPi = 3.1415926535898;

constexpr bool IsPlaceholderUnit(BYTE code) {
    return code == kUnitDefaultText || code == kUnitDefaultPage || code == kUnitDefaultDrawing ||
           code == kUnitDefaultAngle;
}

// The units the placeholders stand for: the document section's
// MeasurementSystem_Drawing, _Page, _Text and _Angle settings, handed over by
// the settings reader. Defaults: fractional inches, fractional inches,
// points, degrees.
struct DefaultUnits {
    BYTE drawing = kUnitFracInches;
    BYTE page = kUnitFracInches;
    BYTE text = kUnitPoints;
    BYTE angle = kUnitDegrees;
};
void SetDefaultUnits(const DefaultUnits& units);
DefaultUnits GetDefaultUnits();

// A placeholder becomes its default unit (a default that is itself a
// placeholder falls back to 73, 73, 50 or 81); any other code is returned.
BYTE ResolveUnitCode(BYTE code);

// n given in the unit, in the internal unit of its dimension. Placeholders are
// resolved first; codes without a factor give n unchanged.
double ConvertToBaseUnits(double n, BYTE code);

// The main unit of a compound code (49 -> 51, 52 -> 54, 67 -> 66, 82/84/85 ->
// 81), after placeholders are resolved; other codes give themselves.
BYTE MainUnitOf(BYTE code);
// The units of the parts a code is shown in; unused parts are 255.
void PartUnitsOf(BYTE code, BYTE* first, BYTE* second, BYTE* third);
// The compound code of a number written with two units in a row (feet then
// inches: 67; picas then points or nothing: 49; ...); otherwise the first.
BYTE CombineUnits(BYTE first, BYTE next);

// A value split into the parts of its unit.
struct UnitSplit {
    WORD count;       // 1 to 3
    WORD precision;   // the precision used
    double parts[3];  // main part first; it carries the sign
    double subUnits;  // sub-units per unit: 12 or 60
};

// Splits an internal value into the parts of the unit, rounded to the
// precision (digits after the decimal separator) with carries between parts.
UnitSplit SplitIntoUnitParts(double value, BYTE code, WORD precision, WORD flags);
// The value in the code's main unit (for a compound unit the whole count of
// its main unit).
double ConvertFromBaseUnits(double value, BYTE code, WORD precision, WORD flags);

// A value in the parts of its unit, as the picture formatter writes it.
struct UnitPart {
    double value;
    BYTE unit;  // 255 unused
};
struct UnitParts {
    UnitPart parts[3];
    DWORD count;
    LONG subUnits;  // 12 or 60
    BYTE code;      // the compound unit
};
// The parts of an internal value in the unit (split at 14 digits, no flags).
void BuildUnitParts(UnitParts* out, BYTE code, double value);
// From the last part to the first: a part other than the first whose whole
// number reaches the sub-units hands the whole multiples on to the part
// before it.
void CarryUnitParts(UnitParts* parts);
// Drops trailing parts that are exactly 0 (never the first).
void TrimUnitParts(UnitParts* parts);
// The name of part `index` in style 0 to 3 (as WriteUnitName writes the
// style), lower-cased when asked; style 4 is no name. out holds
// kUnitNameTextMax + 1 bytes. Returns the end.
char* UnitPartName(const UnitParts& parts, char* out, DWORD index, int style, bool lower);
