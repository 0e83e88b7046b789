#include "app/startup/windows/bar_set_seams.h"

#include "controlbars/bar_services.h"
#include "dialogs/format/format_pickers.h"
#include "document/documents/document_record.h"
#include "uiobjects/bar_set_table.h"

namespace {

// The font boxes' entries, drawn as the font dialogs' list draws them.
const BarEntryServices kBarEntries = {[](const DRAWITEMSTRUCT* item, DocumentRecord* document) {
    return DrawBarFontEntry(item, document ? document->fontTable : nullptr);
}};

}  // namespace

void InstallBarSetSeams() {
    RegisterBarSetServices(UIBarSetServices());
    RegisterBarEntryServices(&kBarEntries);
}
