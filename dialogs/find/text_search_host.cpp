/*
 * Keeps one pointer to the registered search host's table and hands it out, null until something
 * is registered.
 */
#include "dialogs/find/text_search_host.h"

#include "core/base/service_tables.h"

namespace {
const TextSearchHostServices* g_host = nullptr;
}  // namespace

void RegisterTextSearchHostServices(const TextSearchHostServices* services) { g_host = services; }
const TextSearchHostServices* TextSearchHost() { return g_host; }
PLEXA_SERVICE_TABLE(TextSearchHostServices, g_host);

