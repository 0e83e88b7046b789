// Program errors: the floating-point faults of a computation that runs
// guarded, turned into the program's error codes 3 to 12 (their texts are
// strings code + 25000). Nothing unwinds: the guarded work finishes, its
// faults and its results are checked afterwards, and the code is handed back
// for the caller to stop with.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrFpInvalid = 3;         // "Invalid number."
constexpr ErrorCode kErrFpDenormal = 4;
constexpr ErrorCode kErrFpZeroDivide = 5;
constexpr ErrorCode kErrFpOverflow = 6;        // "Number overflow."
constexpr ErrorCode kErrFpInexact = 7;
constexpr ErrorCode kErrFpNotEmulated = 8;
constexpr ErrorCode kErrFpSquareRoot = 9;
constexpr ErrorCode kErrFpStackOverflow = 10;
constexpr ErrorCode kErrFpStackUnderflow = 11;
constexpr ErrorCode kErrFpExplicit = 12;

// The code of the last program error raised; 0 when none since it was last
// cleared.
WORD GetLastProgramError();
void ClearLastProgramError();

// The library's export 14: resets the floating-point state, stores the code
// as the last program error, reports it to the error trace and returns it.
ErrorCode RaiseProgramError(WORD code);
// What the executable does with each floating-point fault raised (its alert
// for the first faults); null for nothing.
void SetProgramErrorObserver(void (*observer)(WORD code));
// After C library math: when errno is EDOM or ERANGE, clears it and raises
// program error 6; else 0.
ErrorCode RaiseIfMathErrno();
// Raises the last program error again (0 when there was none).
ErrorCode ReraiseProgramError();

// The program error of the faults a guarded computation raised (FP_FAULT_*
// of the platform's guard) and of its result: invalid 3, zero divisor 5,
// overflow 6, in that order; a NaN result counts as invalid and an infinite
// one as overflow. 0 for none.
ErrorCode ProgramErrorOfFaults(UINT faults, double result);

// The guarded computations behind _ELLIPSE_THETA and _ELLIPSE_ECC: the new
// axis angle, and the new axis ratio, of an elliptical arc with axis angle
// t1 and axis ratio r = a/b in a w1 x h1 shape that is now w2 x h2 (for the
// ratio, with the new axis angle t2). Each gives 0 or the program error of a
// fault (raised once), with out the neutral 0 (angle) or 1 (ratio) then.
ErrorCode SolveEllipseAngle(double t1, double r, double w1, double h1, double w2, double h2, double* out);
ErrorCode SolveEllipseRatio(double t1, double r, double w1, double h1, double t2, double w2, double h2,
                            double* out);
