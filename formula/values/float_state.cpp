/*
 * Acts on a domain error alone, so ERANGE or any other errno value stays pending.
 */
#include "formula/values/float_state.h"

#include <cerrno>

#include "core/base/app_control_block.h"
#include "platform/kernel/crt.h"

void ResetFloatState() {
    if (errno != EDOM) return;
    errno = 0;
    rsvd_appcb.FloatErrorWord = kFloatErrorNumber;
    CrtFpReset();
}
