/*
 * Keeps one error code per thread, so threads don't overwrite each other's.
 */
#include "platform/kernel/last_error.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD err) { t_lastError = err; }
