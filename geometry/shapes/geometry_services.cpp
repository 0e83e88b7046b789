#include "geometry/shapes/geometry_services.h"

namespace {
const GeometryModelServices* g_services = nullptr;
}  // namespace

void RegisterGeometryModelServices(const GeometryModelServices* services) { g_services = services; }
const GeometryModelServices* GeometryServices() { return g_services; }
