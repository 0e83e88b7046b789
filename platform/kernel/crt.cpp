#include "platform/kernel/crt.h"

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <cmath>

namespace {
std::atomic<uint32_t> g_randState{1};
}

int CrtRand() {
    uint32_t old = g_randState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = old * 214013u + 2531011u;
    } while (!g_randState.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void CrtSrand(UINT seed) { g_randState.store(seed, std::memory_order_relaxed); }

namespace {
UINT FaultsOfFlags(int raised) {
    UINT faults = FP_FAULT_NONE;
    if (raised & FE_DIVBYZERO) faults |= FP_FAULT_DIVIDE_BY_ZERO;
    if (raised & FE_OVERFLOW) faults |= FP_FAULT_OVERFLOW;
    if (raised & FE_INVALID) faults |= FP_FAULT_INVALID;
    return faults;
}
}  // namespace

UINT CrtFpGuardCall(void (*fn)(void* context), void* context) {
#if defined(__x86_64__) && defined(__SSE__)
    // The common case, every trap masked, none of the reported faults flagged
    // already and no x87 flag raised, is kept by hand: saving and loading the
    // whole environment costs more than most guarded computations. Loading
    // the control and status register stalls, so it is loaded only when the
    // call changed it; the flags the guard does not report (inexact,
    // underflow, denormal) are left as the caller had them meanwhile.
    constexpr unsigned kFlags = 0x3F, kReported = 0x0D, kSseMasks = 0x1F80, kX87Masks = 0x3F;
    const unsigned csr = __builtin_ia32_stmxcsr();
    unsigned short x87Status, x87Control;
    asm volatile("fnstsw %0" : "=m"(x87Status));
    asm volatile("fnstcw %0" : "=m"(x87Control));
    if ((csr & kSseMasks) == kSseMasks && (x87Control & kX87Masks) == kX87Masks && !(x87Status & kFlags)) {
        if (csr & kReported) __builtin_ia32_ldmxcsr(csr & ~kFlags);
        fn(context);
        const unsigned after = __builtin_ia32_stmxcsr();
        unsigned short status, control;
        asm volatile("fnstsw %0" : "=m"(status));
        asm volatile("fnstcw %0" : "=m"(control));
        if (after != csr) __builtin_ia32_ldmxcsr(csr);
        if (status & kFlags) asm volatile("fnclex");
        if (control != x87Control) asm volatile("fldcw %0" : : "m"(x87Control));
        return FaultsOfFlags(static_cast<int>((after | status) & kReported));
    }
#endif
    fenv_t saved;
    feholdexcept(&saved);  // saves the environment, clears the flags, traps off
    fn(context);
    int raised = fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    fesetenv(&saved);  // not feupdateenv: the faults are reported, never raised
    return FaultsOfFlags(raised);
}

UINT FpFaultsOfResult(double value) {
    if (std::isnan(value)) return FP_FAULT_INVALID;
    if (std::isinf(value)) return FP_FAULT_OVERFLOW;
    return FP_FAULT_NONE;
}

int FpFaultsToErrno(UINT faults) {
    if (faults & FP_FAULT_INVALID) return EDOM;
    if (faults & (FP_FAULT_OVERFLOW | FP_FAULT_DIVIDE_BY_ZERO)) return ERANGE;
    return 0;
}

void CrtFpReset() {
    feclearexcept(FE_ALL_EXCEPT);
    fesetenv(FE_DFL_ENV);
}
