#include "app/startup/drawing/style_seams.h"
#include "app/startup/automation/event_seams.h"
#include "document/documents/document_root.h"

#include "document/commands/document_settings.h"
#include "document/documents/document_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/style_commands.h"

namespace {

bool AreStylesProtected(DocumentRecord* document) {
    return DocumentRootByte(document, kRootProtectStyles) != 0;
}

// Events of style sheets wait on Automation.
const StyleCommandServices kStyleCommandServices = {FireStyleEventSlot, GetDefaultStyles, SetDefaultStyles, AreStylesProtected};

}  // namespace

void InstallStyleSeams() {
    RegisterStyleCommandServices(&kStyleCommandServices);
    RegisterStyleCommands();
}
