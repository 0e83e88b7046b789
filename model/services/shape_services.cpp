#include "model/services/shape_services.h"

namespace {
const ShapeEditingServices* g_services = nullptr;
}

void RegisterShapeEditingServices(const ShapeEditingServices* services) { g_services = services; }
const ShapeEditingServices* ShapeEditing() { return g_services; }
