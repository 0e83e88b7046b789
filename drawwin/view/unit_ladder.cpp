/*
 * Walks constant tables of factors to find round fractions and multiples of a drawing unit. A
 * cursor is a table position plus the size reached so far; a step moves the position and
 * multiplies the size by the factor found there. The caller holds the cursor, so nothing is kept
 * between calls. FirstUnitSplit places it for a span and NextUnitSplit then refines it level by
 * level, while MatchUnitStep finds the position for a size already known.
 */
#include "drawwin/view/unit_ladder.h"

#include <cmath>

namespace {

struct Ladder {
    WORD coarseWrap;
    WORD fineWrap;
    const double* factors;
    WORD count;
    WORD unitPosition;  // where the factor 1.0 stands
};

// The zeros at both ends are sentinels that trigger a wrap and never reach a size. On kDecimal the
// coarse walk gives 2, 5, 10, 20 and the fine walk 0.5, 0.2, 0.1, 0.05.
constexpr double kTypographic[] = {0, 2, 3, 2, 3, 1, 0.5, 1.0 / 6, 0.5, 0.4, 0.5, 0};
constexpr double kFeet[] = {0, 2, 2.5, 2, 1, 0.5, 0.5, 1.0 / 3, 0.5, 0};
constexpr double kFractionalInches[] = {0, 2, 2.5, 2, 2, 2, 3, 1, 0.5, 0};
constexpr double kFractionalMiles[] = {0, 2, 2.5, 2, 1, 0.5, 0};
constexpr double kDecimal[] = {0, 2, 2.5, 2, 1, 0.5, 0.4, 0.5, 0};

template <size_t N>
constexpr Ladder MakeLadder(WORD coarse, WORD fine, const double (&f)[N]) {
    WORD unit = 0;
    for (WORD i = 0; i < N; ++i)
        if (f[i] == 1.0) unit = i;
    return {coarse, fine, f, static_cast<WORD>(N), unit};
}

constexpr Ladder kLadders[] = {
    MakeLadder(1, 3, kTypographic), MakeLadder(3, 1, kFeet), MakeLadder(3, 1, kFractionalInches),
    MakeLadder(3, 1, kFractionalMiles), MakeLadder(3, 3, kDecimal),
};

const Ladder& LadderOf(BYTE unit) {
    switch (unit) {
    case 51:  // picas
    case 54:  // ciceros
        return kLadders[0];
    case 67: return kLadders[1];  // feet and inches
    case 73: return kLadders[2];  // fractional inches
    case 74: return kLadders[3];  // fractional miles
    default: return kLadders[4];
    }
}

bool IsZeroFactor(double f) { return std::fabs(f) <= 1e-9; }

// A cursor from outside the table (a stale position) starts again on the unit.
WORD CheckedPosition(const Ladder& l, WORD position) { return position < l.count ? position : l.unitPosition; }

double SpanRatio(double span, double unitLength) {
    return std::fabs(unitLength) <= 1e-9 ? 1.0 : span / unitLength;
}

// Largest step below the size reached from 1 upwards (the coarse steps are
// not the reverse of the fine ones).
void StepDownFromCoarse(BYTE unit, WORD* position, double* size) {
    WORD p;
    double s;
    // Restarts at the unit and keeps the last step still below the old size: decimal 10 passes 1
    // and 2 and ends on 5. A size of 1 or less would stay unchanged, so callers use FinerUnitStep
    // for those.
    InitUnitStep(unit, &p, &s);
    const double target = *size;
    while (s < target) {
        *position = p;
        *size = s;
        CoarserUnitStep(unit, &p, &s);
    }
}

}  // namespace

void InitUnitStep(BYTE unit, WORD* position, double* size) {
    *position = LadderOf(unit).unitPosition;
    *size = 1.0;
}

void FinerUnitStep(BYTE unit, WORD* position, double* size) {
    const Ladder& l = LadderOf(unit);
    WORD p = static_cast<WORD>(CheckedPosition(l, *position) + 1);
    // From 0.1 at decimal place 7 the next place is the sentinel 8, so 8 - 3 gives place 5 and
    // size 0.05.
    if (p >= l.count || IsZeroFactor(l.factors[p])) p = static_cast<WORD>((p >= l.count ? l.count - 1 : p) - l.fineWrap);
    *position = p;
    *size *= l.factors[p];
}

void CoarserUnitStep(BYTE unit, WORD* position, double* size) {
    const Ladder& l = LadderOf(unit);
    WORD p = CheckedPosition(l, *position);
    // Holds at 0, since an unsigned WORD would wrap to 65535; the sentinel there then sends the
    // walk forward.
    p = p == 0 ? 0 : static_cast<WORD>(p - 1);
    if (IsZeroFactor(l.factors[p])) p = static_cast<WORD>(p + l.coarseWrap);
    *position = p;
    *size *= l.factors[p];
}

DWORD FirstUnitSplit(BYTE unit, double span, double unitLength, WORD* position, double* size) {
    InitUnitStep(unit, position, size);
    if (std::fabs(span - unitLength) <= 1e-9) return 1;
    const double ratio = SpanRatio(span, unitLength);
    // A span that is no positive, finite number of units has no step to find.
    if (!(ratio > 0) || !std::isfinite(ratio)) return 1;
    // On the decimal ladder a ratio of 0.3 stops at 0.2, while 7 goes up to 10, from which the
    // next split takes 5. The margins accept a step that misses the ratio only by rounding.
    if (unitLength > span) {
        while (ratio / *size < 0.9999) FinerUnitStep(unit, position, size);
    } else {
        while (ratio / *size > 1.0001) CoarserUnitStep(unit, position, size);
    }
    return 1;
}

DWORD NextUnitSplit(BYTE unit, double span, double unitLength, WORD* position, double* size) {
    if (std::fabs(span - unitLength) <= 1e-9 || unitLength > span || *size <= 1.0)
        FinerUnitStep(unit, position, size);
    else
        StepDownFromCoarse(unit, position, size);
    // The 1e-9 keeps a quotient such as 2.9999999999 from being cut to 2.
    const double count = SpanRatio(span, unitLength) / *size + 1e-9;
    if (!(count > 0)) return 0;
    return count >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(count);
}

DWORD MatchUnitStep(BYTE unit, double value, WORD* position) {
    double size;
    InitUnitStep(unit, position, &size);
    if (std::fabs(value - 1) <= 1e-9) return 1;
    // Neither a positive finite value nor its neighbourhood is on any ladder.
    if (!(value > 0) || !std::isfinite(value)) return 0;
    if (value >= 1) {
        // Sizes only grow here, so passing the value proves it absent: decimal 3 fails at 5.
        for (;;) {
            CoarserUnitStep(unit, position, &size);
            if (std::fabs(value - size) <= 1e-9) return 1;
            if (size > value) return 0;
        }
    }
    for (;;) {
        FinerUnitStep(unit, position, &size);
        if (std::fabs(value - size) <= 1e-9) return 1;
        if (size < value) return 0;
    }
}

void NextUnitLevel(BYTE unit, WORD* position, double* size) {
    if (std::fabs(*size - 1) <= 1e-9 || *size < 1)
        FinerUnitStep(unit, position, size);
    else
        StepDownFromCoarse(unit, position, size);
}
