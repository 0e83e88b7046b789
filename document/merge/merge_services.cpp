#include "document/merge/merge_services.h"

namespace {
const MergeServices kNone{};
const MergeServices* g_services = nullptr;
}  // namespace

void RegisterMergeServices(const MergeServices* services) { g_services = services; }
const MergeServices* MergeSvc() { return g_services ? g_services : &kNone; }
