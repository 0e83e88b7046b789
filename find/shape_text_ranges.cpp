#include "find/shape_text_ranges.h"

#include "core/base/service_tables.h"

namespace {
const ShapeTextRangeServices* g_services = nullptr;
}
PLEXA_SERVICE_TABLE(ShapeTextRangeServices, g_services);

void RegisterShapeTextRanges(const ShapeTextRangeServices* services) { g_services = services; }
const ShapeTextRangeServices* ShapeTextRanges() { return g_services; }
