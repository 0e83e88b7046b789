#include "document/commands/commands_services.h"

namespace {
const DocumentCommandServices* g_services = nullptr;
}

void RegisterDocumentCommandServices(const DocumentCommandServices* services) { g_services = services; }
const DocumentCommandServices* DocumentCommands() { return g_services; }
