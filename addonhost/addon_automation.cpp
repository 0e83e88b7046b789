#include "addonhost/addon_automation.h"

#include "addonhost/addon_sessions.h"
#include "addonhost/automation_entry.h"
#include "automation/base/automation_object.h"
#include "automation/application/automation_session.h"
#include "automation/road/request_context.h"
#include "automation/road/request_services.h"
#include "automation/road/requests.h"
#include "core/base/service_tables.h"

namespace {
const AddonAutomationServices* g_services = nullptr;

// The request layer's functions for the host's callbacks.
const AddonAutomationServices kRequestLayer = {
    &MakeRequestContext,
    &ReleaseRequestContext,
    &TestContextMask,
    &CheckRequest,
    &RequestSize,
    &IsRequestPermittedBelowFull,
    &ExecuteRequest,
    &ExecutePropertyRequest,
    &PrepareAutomationServer,
    &AutomationAlertResponse,
    &ContextMessage,
};

const AutomationHostServices kHost = {&GetSessionLastStatus, &FindAddonSession};
const AutomationSessionServices kSessions = {&OpenAutomationObjectSession};
}  // namespace
PLEXA_SERVICE_TABLE(AddonAutomationServices, g_services);

void RegisterAddonAutomationServices(const AddonAutomationServices* services) { g_services = services; }
const AddonAutomationServices* AddonAutomation() { return g_services; }

void InstallAddonAutomation() {
    RegisterAddonAutomationServices(&kRequestLayer);
    RegisterAutomationHostServices(&kHost);
    RegisterAutomationSessionServices(&kSessions);
}
