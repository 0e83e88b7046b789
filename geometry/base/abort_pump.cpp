/*
 * Forwards each abort dialog call to the registered service table. Both the table and the single
 * entry are tested before a call, so an incomplete table simply does nothing for its empty
 * entries.
 */
#include "geometry/base/abort_pump.h"

#include "core/base/service_tables.h"

namespace {
const AbortDialogServices* g_abort = nullptr;
}  // namespace

// The pointer is kept, not the contents, so the table must outlive its registration.
void RegisterAbortDialog(const AbortDialogServices* services) { g_abort = services; }
PLEXA_SERVICE_TABLE(AbortDialogServices, g_abort);

ErrorCode ShowAbortPump(const char* caption, const char* text) {
    return g_abort && g_abort->ShowAbortDialog ? g_abort->ShowAbortDialog(caption, text) : 0;
}

void SetAbortPumpText(const char* text) {
    if (g_abort && g_abort->SetAbortDialogText) g_abort->SetAbortDialogText(text);
}

void SetAbortPumpStatus(const char* text) {
    if (g_abort && g_abort->SetAbortDialogStatus) g_abort->SetAbortDialogStatus(text);
}

int PumpAbortMessages() {
    if (!g_abort || !g_abort->PumpAbortMessages) return 0;
    return g_abort->PumpAbortMessages() ? 1 : 0;
}

void CloseAbortPump() {
    if (g_abort && g_abort->CloseAbortDialog) g_abort->CloseAbortDialog();
}
