#include "geometry/base/abort_pump.h"

namespace {
const AbortDialogServices* g_abort = nullptr;
}  // namespace

void RegisterAbortDialog(const AbortDialogServices* services) { g_abort = services; }

int PumpAbortMessages() {
    if (!g_abort || !g_abort->PumpAbortMessages) return 0;
    return g_abort->PumpAbortMessages() ? 1 : 0;
}
