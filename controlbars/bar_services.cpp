/*
 * Holds the three service tables that other subsystems register for the control bars. Only the
 * pointers are kept, so a table must outlive its use, and a getter answers null until its table
 * has been registered.
 */
#include "controlbars/bar_services.h"

#include "core/base/service_tables.h"

namespace {
const BarSetServices* g_sets = nullptr;
const BarViewServices* g_views = nullptr;
const BarEntryServices* g_entries = nullptr;
}  // namespace

PLEXA_SERVICE_TABLE(BarSetServices, g_sets);
PLEXA_SERVICE_TABLE(BarViewServices, g_views);
PLEXA_SERVICE_TABLE(BarEntryServices, g_entries);

void RegisterBarSetServices(const BarSetServices* services) { g_sets = services; }
const BarSetServices* BarSets() { return g_sets; }
void RegisterBarViewServices(const BarViewServices* services) { g_views = services; }
const BarViewServices* BarViews() { return g_views; }
void RegisterBarEntryServices(const BarEntryServices* services) { g_entries = services; }
const BarEntryServices* BarEntries() { return g_entries; }
