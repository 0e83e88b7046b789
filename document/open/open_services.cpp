/*
 * Holds the service table for opening documents by pointer, uncopied, so a registered table must
 * outlive its use.
 */
#include "document/open/open_services.h"

#include "core/base/service_tables.h"

namespace {
const OpenDocumentServices* g_services = nullptr;
}

void RegisterOpenDocumentServices(const OpenDocumentServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(OpenDocumentServices, g_services);
const OpenDocumentServices* OpenServices() { return g_services; }
