#include "addonhost/addon_automation.h"

#include "core/base/service_tables.h"

namespace {
const AddonAutomationServices* g_services = nullptr;
}
PLEXA_SERVICE_TABLE(AddonAutomationServices, g_services);

void RegisterAddonAutomationServices(const AddonAutomationServices* services) { g_services = services; }
const AddonAutomationServices* AddonAutomation() { return g_services; }
