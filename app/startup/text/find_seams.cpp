// Find, replace and spelling: their own hosts, and the text ranges of
// shapes through Automation's text services.
#include "app/startup/text/find_seams.h"

#include "automation/text/shape_text_services.h"
#include "find/find_hosts.h"
#include "find/shape_text_ranges.h"

void InstallFindSeams() {
    InstallFindHosts();
    RegisterShapeTextRanges(AutomationShapeTextRanges());
}
