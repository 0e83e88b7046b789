/*
 * Keeps the service table by pointer, so the table must outlive its users; the pointer is null
 * until set.
 */
#include "document/commands/commands_services.h"

#include "core/base/service_tables.h"

namespace {
const DocumentCommandServices* g_services = nullptr;
}

void RegisterDocumentCommandServices(const DocumentCommandServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(DocumentCommandServices, g_services);
const DocumentCommandServices* DocumentCommands() { return g_services; }
