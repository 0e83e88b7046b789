/*
 * Converts numbers between the unit they are written in and the internal unit, and splits internal
 * values into parts such as feet and inches. The conversions resolve placeholder codes through the
 * shared defaults in g_defaults, so a change there alters later results for those codes.
 * SplitIntoUnitParts does the central work: ConvertFromBaseUnits takes its main part, while
 * BuildUnitParts stores its parts in a UnitParts that CarryUnitParts and TrimUnitParts adjust in
 * place. UnitPartName then gives the text for one part.
 */
#include "text/units.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/locale.h"
#include "text/format_flags.h"
#include "text/unit_table.h"

namespace {

// Read on each resolve and not cached by the conversions, so SetDefaultUnits takes effect with the
// next call.
DefaultUnits g_defaults;

}  // namespace

void SetDefaultUnits(const DefaultUnits& units) { g_defaults = units; }
DefaultUnits GetDefaultUnits() { return g_defaults; }

// One step is enough: a default that is itself a placeholder is replaced by a fixed code, so the
// result is never a placeholder and no chain has to be followed.
BYTE ResolveUnitCode(BYTE code) {
    switch (code) {
    case kUnitDefaultDrawing:
        return IsPlaceholderUnit(g_defaults.drawing) ? kUnitFracInches : g_defaults.drawing;
    case kUnitDefaultPage:
        return IsPlaceholderUnit(g_defaults.page) ? kUnitFracInches : g_defaults.page;
    case kUnitDefaultText:
        return IsPlaceholderUnit(g_defaults.text) ? kUnitPoints : g_defaults.text;
    case kUnitDefaultAngle:
        return IsPlaceholderUnit(g_defaults.angle) ? kUnitDegrees : g_defaults.angle;
    default:
        return code;
    }
}

double ConvertToBaseUnits(double n, BYTE code) {
    switch (ResolveUnitCode(code)) {
    case kUnitPercent: return n / 100.0;
    case kUnitPicaPoints:
    case kUnitPicas: return n / 6.0;
    case kUnitPoints: return n / 72.0;
    // A cicero is 45/254 inch and a didot is a twelfth of that, 45/3048, in step with the 12
    // sub-units SplitIntoUnitParts uses.
    case kUnitCiceroDidots:
    case kUnitCiceros: return n * 45.0 / 254.0;
    case kUnitDidots: return n * 45.0 / 3048.0;
    case kUnitFeet:
    case kUnitFeetInches: return n * 12.0;
    case kUnitMiles:
    case kUnitFracMiles: return n * 63360.0;
    case kUnitCentimeters: return n / 2.54;
    case kUnitMillimeters: return n / 25.4;
    case kUnitMeters: return n / 0.0254;
    case kUnitKilometers: return n / 0.0000254;
    case kUnitYards: return n * 36.0;
    case kUnitDegrees:
    case kUnitDMS: return n * kUnitPi / 180.0;
    case kUnitMinutes: return n * kUnitPi / 10800.0;
    case kUnitSeconds: return n * kUnitPi / 648000.0;
    default: return n;
    }
}

BYTE MainUnitOf(BYTE code) {
    switch (ResolveUnitCode(code)) {
    case kUnitPicaPoints: return kUnitPicas;
    case kUnitCiceroDidots: return kUnitCiceros;
    case kUnitFeetInches: return kUnitFeet;
    case kUnitDMS:
    case kUnitMinutes:
    case kUnitSeconds: return kUnitDegrees;
    default: return ResolveUnitCode(code);
    }
}

// Works on the code as given and does not resolve placeholders; one of those comes back as a
// single part. Minutes and seconds are shown with all three angle parts, and the first part keeps
// the compound code, so its name is looked up under that code and not under degrees. A null
// pointer skips that result.
void PartUnitsOf(BYTE code, BYTE* first, BYTE* second, BYTE* third) {
    BYTE a = code, b = kUnitNoUnit, c = kUnitNoUnit;
    switch (code) {
    case kUnitPicaPoints: a = kUnitPicas; b = kUnitPoints; break;
    case kUnitCiceroDidots: a = kUnitCiceros; b = kUnitDidots; break;
    case kUnitFeetInches: a = kUnitFeet; b = kUnitInches; break;
    case kUnitDMS:
    case kUnitMinutes:
    case kUnitSeconds: a = kUnitDMS; b = kUnitMinutes; c = kUnitSeconds; break;
    default: break;
    }
    if (first) *first = a;
    if (second) *second = b;
    if (third) *third = c;
}

// Order matters: inches followed by feet stay inches. "No unit" (255) and the plain-number code
// (32) are different cases here: picas followed by a plain number become picas and points, while
// minutes or seconds need 255 to become the compound angle.
BYTE CombineUnits(BYTE first, BYTE next) {
    switch (first) {
    case kUnitFeet:
        if (next == kUnitInches || next == kUnitFracInches) return kUnitFeetInches;
        break;
    case kUnitPicas:
        if (next == kUnitPoints || next == kUnitNone) return kUnitPicaPoints;
        break;
    case kUnitCiceros:
        if (next == kUnitDidots || next == kUnitNone) return kUnitCiceroDidots;
        break;
    case kUnitDegrees:
        if (next == kUnitMinutes || next == kUnitSeconds) return kUnitDMS;
        break;
    case kUnitMinutes:
        if (next == kUnitSeconds || next == kUnitNoUnit) return kUnitDMS;
        break;
    case kUnitSeconds:
        if (next == kUnitNoUnit) return kUnitDMS;
        break;
    default:
        break;
    }
    return first;
}

namespace {

// A part becomes the whole number above it when it lies within the tolerance.
double SnapToWhole(double part, double tolerance) {
    // With a tolerance of 1/18, 11.95 becomes 12 because 11.95 + 0.0556 passes 12, while 11.9
    // stays. A part that is already whole is its own ceiling and does not change.
    double up = std::ceil(part);
    return part + tolerance >= up ? up : part;
}

// Splits x into its whole count and the rest times the sub-units.
void SplitWhole(double x, double subUnits, double* whole, double* rest) {
    *whole = std::floor(x);
    *rest = (x - *whole) * subUnits;
}

}  // namespace

// Works on the absolute value, since the floor in SplitWhole would otherwise round a negative
// value away from zero. The parts keep their unrounded digits: precision only decides the carries
// here, and FormatNumber rounds the digits when they are written.
UnitSplit SplitIntoUnitParts(double value, BYTE code, WORD precision, WORD flags) {
    UnitSplit s{};
    precision = std::min<WORD>(precision, 14);
    s.count = 1;
    s.subUnits = 12.0;
    bool negative = value < 0;
    double x = negative ? -value : value;
    code = ResolveUnitCode(code);
    switch (code) {
    case kUnitPercent: s.parts[0] = x * 100.0; break;
    case kUnitPicaPoints: SplitWhole(x * 6.0, 12.0, &s.parts[0], &s.parts[1]); s.count = 2; break;
    case kUnitPoints: s.parts[0] = x * 72.0; break;
    case kUnitPicas: s.parts[0] = x * 6.0; break;
    case kUnitCiceroDidots: SplitWhole(x * 254.0 / 45.0, 12.0, &s.parts[0], &s.parts[1]); s.count = 2; break;
    case kUnitDidots: s.parts[0] = x * 3048.0 / 45.0; break;
    case kUnitCiceros: s.parts[0] = x * 254.0 / 45.0; break;
    case kUnitFeet: s.parts[0] = x / 12.0; break;
    case kUnitFeetInches: SplitWhole(x / 12.0, 12.0, &s.parts[0], &s.parts[1]); s.count = 2; break;
    case kUnitMiles:
    case kUnitFracMiles: s.parts[0] = x / 63360.0; break;
    case kUnitCentimeters: s.parts[0] = x * 2.54; break;
    case kUnitMillimeters: s.parts[0] = x * 25.4; break;
    case kUnitMeters: s.parts[0] = x * 0.0254; break;
    case kUnitKilometers: s.parts[0] = x * 0.0000254; break;
    case kUnitYards: s.parts[0] = x / 36.0; break;
    case kUnitDegrees: s.parts[0] = x * 180.0 / kUnitPi; break;
    case kUnitDMS:
    case kUnitMinutes:
    case kUnitSeconds: {
        double degrees = x * 180.0 / kUnitPi;
        double minutes;
        SplitWhole(degrees, 60.0, &s.parts[0], &minutes);
        SplitWhole(minutes, 60.0, &s.parts[1], &s.parts[2]);
        // Clears the residue that the two multiplications by 60 can leave, so a whole number of
        // minutes does not show stray seconds.
        if (s.parts[2] < 0.0000000005) s.parts[2] = 0;
        s.count = 3;
        s.subUnits = 60.0;
        precision = std::min<WORD>(precision, 8);
        break;
    }
    default: s.parts[0] = x; break;
    }
    // Tiny remainders are dropped only beside a main part that is not zero. When the main part is
    // 0, the small part may be the whole value and is kept.
    if (s.count > 1 && s.parts[0] != 0) {
        if (s.parts[1] <= 0.000000001) s.parts[1] = 0;
        if (s.parts[2] <= 0.000000001) s.parts[2] = 0;
    }
    double tolerance = 0;
    bool snap = (flags & kFmtFractions) != 0;
    if (snap) {
        precision = std::min<WORD>(precision, 3);
        // Indexed by precision, hence the limit of 3 just above. Entries 1 to 3 are half of 1/9,
        // 1/99 and 1/125, the finest steps MaxDenominator allows for those precisions.
        static const double kTolerance[4] = {0.000000000000005, 1.0 / 18, 1.0 / 198, 1.0 / 250};
        tolerance = kTolerance[precision];
    }
    // Half of the last place carries a part into the one above it: only a
    // unit of several parts has one above.
    const double half = s.count > 1 ? 0.5 * std::pow(10.0, -static_cast<double>(precision)) : 0;
    // The last part goes first because its carry can fill the part above: 59 minutes 59.999
    // seconds at precision 2 becomes 60 minutes 0 seconds, which the next step turns into one more
    // degree.
    if (s.count == 3) {
        if (snap) s.parts[2] = SnapToWhole(s.parts[2], tolerance);
        if (half + s.parts[2] >= s.subUnits) {
            s.parts[2] = 0;
            s.parts[1] += 1;
        }
    }
    if (s.count >= 2) {
        if (snap) s.parts[1] = SnapToWhole(s.parts[1], tolerance);
        // Stops 5 feet 11.996 inches at precision 2 from being written as 5 feet 12: 0.005 +
        // 11.996 reaches 12, so the result is 6 feet 0.
        if (half + s.parts[1] >= s.subUnits) {
            s.parts[1] = 0;
            s.parts[0] += 1;
        }
    }
    if (snap) s.parts[0] = SnapToWhole(s.parts[0], tolerance);
    // Only the main part is signed. If it is 0, as for -6 inches in feet and inches, the sign
    // survives just as a negative zero, so a caller that prints the parts has to handle the sign
    // itself.
    if (negative) s.parts[0] = -s.parts[0];
    s.precision = precision;
    return s;
}

// For a compound unit the smaller parts are discarded after their carries: 70 inches in feet and
// inches gives 5, not 5.83.
double ConvertFromBaseUnits(double value, BYTE code, WORD precision, WORD flags) {
    if (!(flags & kFmtKeepPlaceholder)) code = ResolveUnitCode(code);
    BYTE first, second, third;
    PartUnitsOf(code, &first, &second, &third);
    bool negate = second != kUnitNoUnit && value < 0;
    UnitSplit s = SplitIntoUnitParts(negate ? -value : value, code, precision, flags);
    return negate ? -s.parts[0] : s.parts[0];
}

// The 14 digits make the carry threshold so small that the parts stay practically exact; angles in
// parts are still limited to 8 digits. Entries beyond the count are set to 0.
void BuildUnitParts(UnitParts* out, BYTE code, double value) {
    BYTE units[3];
    PartUnitsOf(code, &units[0], &units[1], &units[2]);
    UnitSplit s = SplitIntoUnitParts(value, code, 14, 0);
    for (int i = 0; i < 3; ++i) out->parts[i] = UnitPart{i < s.count ? s.parts[i] : 0, units[i]};
    out->count = s.count;
    out->subUnits = static_cast<LONG>(s.subUnits);
    out->code = code;
}

void CarryUnitParts(UnitParts* parts) {
    double carry = 0;
    DWORD count = parts->count < 3 ? parts->count : 3;
    for (DWORD i = count; i-- > 0;) {
        UnitPart& p = parts->parts[i];
        p.value += carry;
        carry = 0;
        // The first part has nothing above it and keeps any size. 5 feet 25 inches becomes 7 feet
        // 1 inch: 25 / 12 truncates to 2, and 24 is taken off. The test on subUnits also prevents
        // a division by zero.
        if (i > 0 && parts->subUnits > 0 && std::floor(p.value) >= parts->subUnits) {
            carry = std::trunc(p.value / parts->subUnits);
            p.value -= carry * parts->subUnits;
        }
    }
}

void TrimUnitParts(UnitParts* parts) {
    // Limits the count to the array before the loop indexes with it. The loop stops at the first
    // part that is not 0, so a zero between two others stays.
    if (parts->count > 3) parts->count = 3;
    while (parts->count > 1 && parts->parts[parts->count - 1].value == 0) --parts->count;
}

// The style number itself is passed as the flags word. A style or index out of range leaves an
// empty string and returns out, so the caller can go on appending there.
char* UnitPartName(const UnitParts& parts, char* out, DWORD index, int style, bool lower) {
    out[0] = 0;
    if (style < 0 || style > 3 || index >= 3) return out;
    char* end = WriteUnitName(out, parts.parts[index].unit, static_cast<WORD>(style));
    if (lower) CharLowerBuffA(out, static_cast<DWORD>(end - out));
    return end;
}
