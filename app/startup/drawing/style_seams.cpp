#include "app/startup/drawing/style_seams.h"
#include "app/startup/automation/event_seams.h"
#include "document/document_links.h"

#include "model/commands/style_commands.h"

namespace {

// The documents' defaults and protection (InstallDocumentLinks), with the
// style sheets' events.
StyleCommandServices MakeStyleCommandServices() {
    StyleCommandServices s = DocumentStyleCommandServices();
    s.FireStyleEvent = FireStyleEventSlot;
    return s;
}
const StyleCommandServices kStyleCommandServices = MakeStyleCommandServices();

}  // namespace

void InstallStyleSeams() {
    RegisterStyleCommandServices(&kStyleCommandServices);
    RegisterStyleCommands();
}
