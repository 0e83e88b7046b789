/*
 * Keeps a borrowed pointer to the registered shape editing services, null until registration.
 */
#include "sheet/model/shape_edit_services.h"

namespace {
const ShapeEditServices* g_services = nullptr;
}

void RegisterShapeEditServices(const ShapeEditServices* services) { g_services = services; }
const ShapeEditServices* ShapeEdit() { return g_services; }
