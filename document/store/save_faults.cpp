/*
 * Counts the steps a save reports and answers true at the armed one.
 */
#include "document/store/save_faults.h"

namespace {

DWORD g_failAt = 0;
DWORD g_counted = 0;

}  // namespace

void SetSaveFaultAt(DWORD n) {
    g_failAt = n;
    g_counted = 0;
}

DWORD SaveStepsCounted() { return g_counted; }

bool SaveStepFails() {
    ++g_counted;
    return g_failAt && g_counted == g_failAt;
}
