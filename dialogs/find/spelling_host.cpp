/*
 * Keeps one pointer to the caller's table of spelling services, null until registered, and hands
 * it back uncopied.
 */
#include "dialogs/find/spelling_host.h"

#include "core/base/service_tables.h"

namespace {
const SpellingHostServices* g_spelling = nullptr;
}  // namespace

void RegisterSpellingHostServices(const SpellingHostServices* services) { g_spelling = services; }
const SpellingHostServices* SpellingHost() { return g_spelling; }
PLEXA_SERVICE_TABLE(SpellingHostServices, g_spelling);
