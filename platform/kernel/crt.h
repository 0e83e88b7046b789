// The C runtime behaviour the program depends on: its random sequence and its
// floating-point fault handling, independent of the host's C library.
#pragma once

#include <type_traits>

#include "platform/types.h"

// rand/srand: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF,
// seed 1 until CrtSrand is called. One sequence for the process.
constexpr int CRT_RAND_MAX = 32767;
int CrtRand();
void CrtSrand(UINT seed);

// Floating-point faults, as a bit mask.
constexpr UINT FP_FAULT_NONE = 0;
constexpr UINT FP_FAULT_DIVIDE_BY_ZERO = 0x1;
constexpr UINT FP_FAULT_OVERFLOW = 0x2;
constexpr UINT FP_FAULT_INVALID = 0x4;

// Runs fn(context) with the flags of the faults it reports cleared and traps
// off, and returns the faults it raised. The caller's floating-point
// environment (flags, rounding, traps) is as it was afterwards.
UINT CrtFpGuardCall(void (*fn)(void* context), void* context);

// The same for any callable: FpGuard([&] { r = a / b; }).
template <typename Fn>
UINT FpGuard(Fn&& fn) {
    return CrtFpGuardCall([](void* c) { (*static_cast<std::remove_reference_t<Fn>*>(c))(); },
                          const_cast<void*>(static_cast<const void*>(&fn)));
}

// The faults a finished result shows by itself: NaN is an invalid operation,
// an infinity an overflow.
UINT FpFaultsOfResult(double value);

// errno as the C library sets it for math faults: EDOM for an invalid
// operation, ERANGE for overflow or a pole (division by zero); 0 for none.
int FpFaultsToErrno(UINT faults);

// Clears the floating-point status and restores the default environment.
void CrtFpReset();
