#include "document/open/open_services.h"

namespace {
const OpenDocumentServices* g_services = nullptr;
}

void RegisterOpenDocumentServices(const OpenDocumentServices* services) { g_services = services; }
const OpenDocumentServices* OpenServices() { return g_services; }
