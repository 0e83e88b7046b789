/*
 * Holds the one registered table of shape extent services, null until something registers it.
 */
#include "sheet/model/services/shape_extent_services.h"

namespace {
const ShapeExtentServices* g_services = nullptr;
}

void RegisterShapeExtentServices(const ShapeExtentServices* services) { g_services = services; }
const ShapeExtentServices* ShapeExtents() { return g_services; }
