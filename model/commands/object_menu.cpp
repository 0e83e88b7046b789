/*
 * Sets the text and enabled state of the Object menu item and runs it. On the enable phase the
 * selection's header and primary item decide between an OLE verb popup, an open text for a group
 * and a grayed label; the do phase passes the record on to the OpenObject service. Both phases
 * share one registered service table, and without it OLE items stay grayed and a run reports
 * kErrNoSuchOperation.
 */
#include "model/commands/object_menu.h"

#include <cstdio>

#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/sheet_names.h"
#include "platform/user/menus/menus.h"
#include "sheet/sheet_record.h"
#include "shell/application_state.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"

namespace {

// Only the address is kept, so the registered table must outlive every use of the command.
const ObjectCommandServices* g_services = nullptr;

// The group's own name, or "Group" for one that has none.
void GroupItemText(BlockRef* store, WORD group, char* text, int size) {
    char open[64] = {}, name[64] = {};
    LoadShellString(kStrOpenItem, open, sizeof open);
    // A name that parses as a default sheet name counts as none, so the menu shows the general
    // group word instead of a generated name.
    if (GetSheetName(store, group, group, name, sizeof name, false, kNameStyleEmpty) != 0 ||
        ParseDefaultSheetName(store, name) != 0xFFFF)
        name[0] = 0;
    if (!name[0]) LoadShellString(kStrGroupItem, name, sizeof name);
    std::snprintf(text, size, "%s %s", open, name);
}

void ObjectMenuState(ActionContext* context, PhaseStateRecord* state) {
    if (!state) return;
    state->state = kStateMenuSet;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    WORD sheet = 0, type = 0, kind = 0;
    if (h) GetPrimarySelectionItem(selection, &sheet, &type, &kind);
    bool enabled = false;
    if (h && h->topItems == 1 && (type == kSheetGroup || type == kSheetForeign)) {
        const bool ole = h->foreign12 || h->foreign14;
        // The OLE test comes before the group test, so a group with either header field set gets
        // verbs and not the open text.
        if (ole) {
            enabled = g_services && g_services->BuildVerbMenu && state->menu &&
                      g_services->BuildVerbMenu(context, state->menu, state->position);
        } else if (type == kSheetGroup && !App().inPlace) {
            // Without a menu handle only the text is skipped; the group still enables the command.
            if (state->menu) {
                char text[160];
                GroupItemText(SelectionStore(selection), sheet, text, sizeof text);
                ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING, kCmdObjectItem, text);
            }
            enabled = true;
        }
    }
    if (enabled) {
        state->state |= kStateEnabled;
        return;
    }
    if (state->menu) {
        char text[64] = {};
        LoadShellString(kStrObjectItem, text, sizeof text);
        ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING | MF_GRAYED, kCmdObjectItem, text);
    }
}

}  // namespace

void RegisterObjectCommandServices(const ObjectCommandServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ObjectCommandServices, g_services);

WORD ObjectItemCommand(ActionContext* context, void* parameter) {
    switch (context->phase) {
    case kPhaseEnable: ObjectMenuState(context, static_cast<PhaseStateRecord*>(parameter)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, kObjectRecordSize, kPropNoUndo); return 0;
    case kPhaseDo:
        if (!g_services || !g_services->OpenObject) return ReportError(kErrNoSuchOperation, nullptr, __LINE__);
        return g_services->OpenObject(context, parameter);
    default: return 0;
    }
}

void RegisterObjectItemCommand() {
    static const CommandTableRecord kRecord = {kCmdObjectItem, &ObjectItemCommand};
    RegisterCommandTable(&kRecord, 1);
}
