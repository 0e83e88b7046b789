#include "model/services/shape_services.h"

#include "core/base/service_tables.h"

namespace {
const ShapeEditingServices* g_services = nullptr;
}

void RegisterShapeEditingServices(const ShapeEditingServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ShapeEditingServices, g_services);
const ShapeEditingServices* ShapeEditing() { return g_services; }
