/*
 * Hands the format dialogs find's language lookup in a static table that outlives the call.
 */
#include "app/startup/text/language_list_seams.h"

#include "dialogs/format/text_format_dialogs.h"
#include "find/language_table.h"

void InstallLanguageListSeams() {
    static const LanguageListServices services{&LanguageByNameId};
    RegisterLanguageListServices(&services);
}
