/*
 * Keeps the registered pointer itself, not a copy, so the table must stay alive while
 * DrawnExtents() is used.
 */
#include "model/services/drawn_extent_services.h"

#include "core/base/service_tables.h"

namespace {
const DrawnExtentServices* g_services = nullptr;
}

void RegisterDrawnExtentServices(const DrawnExtentServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(DrawnExtentServices, g_services);
const DrawnExtentServices* DrawnExtents() { return g_services; }
