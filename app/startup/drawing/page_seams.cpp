// Fills the page editing table (PageEditingServices) with the page cells of
// the document commands (document/commands/page_cells) and the shell's
// exclamation box, and the page events of Automation.
#include "app/startup/drawing/page_seams.h"

#include "app/startup/automation/event_seams.h"

#include "document/commands/page_cells.h"
#include "document/commands/page_editing.h"
#include "shell/commands/startup_alerts.h"

namespace {

PageEditingServices MakePageEditing() {
    PageEditingServices s{};
    s.ShowExclamation = ShowAlertText;
    s.FirePageEvent = FirePageEventSlot;
    FillPageCells(&s);
    return s;
}
const PageEditingServices kPageEditing = MakePageEditing();

}  // namespace

void InstallPageSeams() { RegisterPageEditingServices(&kPageEditing); }
