#include "model/services/drawn_extent_services.h"

namespace {
const DrawnExtentServices* g_services = nullptr;
}

void RegisterDrawnExtentServices(const DrawnExtentServices* services) { g_services = services; }
const DrawnExtentServices* DrawnExtents() { return g_services; }
