/*
 * Holds the one pointer to the registered services, not a copy, so the table must outlive its use.
 */
#include "geometry/shapes/geometry_services.h"

#include "core/base/service_tables.h"

namespace {
const GeometryModelServices* g_services = nullptr;
}  // namespace

void RegisterGeometryModelServices(const GeometryModelServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(GeometryModelServices, g_services);
const GeometryModelServices* GeometryServices() { return g_services; }
