/*
 * Holds the registered table pointer and substitutes an all-null table, so callers need to test
 * single slots only.
 */
#include "document/merge/merge_services.h"

#include "core/base/service_tables.h"

namespace {
const MergeServices kNone{};
const MergeServices* g_services = nullptr;
}  // namespace

void RegisterMergeServices(const MergeServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(MergeServices, g_services);
const MergeServices* MergeSvc() { return g_services ? g_services : &kNone; }
