/*
 * Runs the Guides, docked stencil and Run Add-on commands and builds the add-on popup. Each
 * handler switches on the context's phase: describing the command, answering the menu's enable
 * query or doing the work. Views and add-ons are reached through a table of function pointers held
 * in g_bodies, which RegisterWindowCommandServices sets. Until then an empty table stands in, so
 * the handlers test each pointer and not the table. AddonMenuState binds command ids to add-ons,
 * and RunAddonCommand later turns such an id back into its add-on.
 */
#include "shell/commands/window_commands.h"

#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/user/menus/menus.h"
#include "shell/application_state.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"
#include "shell/tracking/border_manager.h"
#include "shell/windows/mdi_child_window.h"

namespace {

const WindowCommandServices* g_bodies = nullptr;
const WindowCommandServices kNone{};

}  // namespace

PLEXA_SERVICE_TABLE(WindowCommandServices, g_bodies);

namespace {

constexpr SHORT kLine = 28800;
// The reported position is 28800 plus the source line, which fits a SHORT as long as the line is
// at most 3967.
WORD Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const WindowCommandServices& B() { return g_bodies ? *g_bodies : kNone; }

void SetState(void* parameter, WORD state) {
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = state;
}

// 1090's item without a list of add-ons: a plain, grayed "Run Add-on".
WORD PlainAddonItem(PhaseStateRecord* state) {
    if (!state) return 0;
    if (state->menu) {
        char text[64] = {};
        LoadShellString(kStrRunAddonItem, text, sizeof text);
        ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING | MF_GRAYED, kCmdRunAddonMenu, text);
    }
    state->state = kStateMenuSet;
    return 0;
}

}  // namespace

WORD AddonMenuState(PhaseStateRecord* state) {
    if (!state) return 0;
    if (!state->menu) {
        state->state = kStateMenuSet;
        return 0;
    }
    const WindowCommandServices& b = B();
    // A popup built earlier is kept and only reported as enabled; without this each query would
    // bind the ids and insert the list again.
    if (b.IsAddonMenuBuilt && b.IsAddonMenuBuilt(state->menu, state->position)) {
        state->state = kStateEnabled | kStateMenuSet;
        return 0;
    }
    std::vector<AddonMenuEntry> entries;
    // One absent service is enough to give up the list: the loop is then not entered and the plain
    // grayed item is shown.
    bool failed = !b.FirstAddon || !b.NextAddon || !b.BindAddonCommand || !b.GetAddonName || !b.InsertAddonMenu;
    WORD id = kFirstAddonCommand;
    // Ids are handed out in the add-ons' order from 4300 to 4499, so at most 200 are listed and
    // any after that are passed over. A refused binding drops the whole list.
    for (WORD a = failed ? kNoAddon : b.FirstAddon(); a != kNoAddon && id <= kLastAddonCommand; a = b.NextAddon(a)) {
        if (!b.BindAddonCommand(id, a)) {
            failed = true;
            break;
        }
        AddonMenuEntry e{id++, {}};
        b.GetAddonName(a, e.text, sizeof e.text);
        entries.push_back(e);
    }
    const int listed = static_cast<int>(entries.size());
    if (!failed && listed > 0) {
        // The separator and the dialog's item come after the add-ons, so 25 add-ons make 27
        // entries. listed was taken before these were added and still counts add-ons only.
        entries.push_back(AddonMenuEntry{0, {}});
        AddonMenuEntry more{kCmdRunAddonDialog, {}};
        // 25 add-ons are shown in full under the plain caption; from 26 on the caption is the
        // "More" one and InsertAddonMenu is told to keep the last entry, which is this dialog
        // item.
        LoadShellString(listed > kAddonsListedInFull ? kStrMoreAddons : kStrAddons, more.text, sizeof more.text);
        entries.push_back(more);
        char title[64] = {};
        LoadShellString(kStrRunAddonItem, title, sizeof title);
        // When the insertion fails, control falls through to the plain item, so the menu still
        // gets a valid text and state.
        if (b.InsertAddonMenu(state->menu, state->position, title, entries.data(), static_cast<int>(entries.size()),
                              listed > kAddonsListedInFull)) {
            state->state = kStateEnabled | kStateMenuSet;
            return 0;
        }
    }
    return PlainAddonItem(state);
}

namespace {

WORD BoundAddon(WORD id) { return B().AddonOfCommand ? B().AddonOfCommand(id) : kNoAddon; }

}  // namespace

void RegisterWindowCommandServices(const WindowCommandServices* services) { g_bodies = services; }
const WindowCommandServices* WindowCommandBodies() { return g_bodies; }

WORD GuidesCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    const WindowCommandServices& b = B();
    bool shown = false;
    // view tells whether the command window is a drawing view at all, shown whether its guides are
    // on. Both are false without the service, which disables the item.
    const bool view = b.GetGuideDisplay && b.GetGuideDisplay(c, &shown);
    switch (c->phase) {
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = 0;
        return 0;
    case kPhaseEnable: SetState(parameter, view ? WORD(kStateEnabled | (shown ? kStateChecked : 0)) : 0); return 0;
    // Do, undo and redo share one body, as flipping the display a second time brings back the
    // first state; no old value has to be recorded.
    case kPhaseDo:
    case kPhaseUndo:
    case kPhaseRedo: break;
    default: return 0;
    }
    if (!c->windowObject || !view) return Fail(kErrNoWindowObject, __LINE__);
    shown = !shown;
    if (b.SetGuideDisplay) b.SetGuideDisplay(c, shown);
    // The new setting is kept in both the control block and the application state, so the two must
    // be changed together.
    rsvd_appcb.GuideDisplay = shown ? 1 : 0;
    App().guidesShown = shown;
    // Hidden guides must not stay selected. An undo that hides them leaves the selection as it is.
    if (!shown && c->phase != kPhaseUndo && b.DropGuidesFromSelection)
        if (ErrorCode e = b.DropGuidesFromSelection(c)) return Fail(e, __LINE__);
    if (b.InvalidateGuides)
        if (ErrorCode e = b.InvalidateGuides(c)) return Fail(e, __LINE__);
    if (b.RefreshControlBars) b.RefreshControlBars();
    return 0;
}

WORD StencilWindowCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    BorderManager* manager = c->commandWindow ? GetBorderManagerOfWindow(c->commandWindow) : nullptr;
    // A window without a border manager has no docked stencils, so the command does nothing and
    // reports no error.
    if (!manager) return 0;
    const ErrorCode e = HandleCommand(*manager, c, parameter);
    return e ? Fail(e, __LINE__) : 0;
}

WORD RunAddonCommand(ActionContext* c, void* parameter) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    const WORD id = c->commandId;
    const WindowCommandServices& b = B();
    switch (c->phase) {
    case kPhaseDescribe:
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->parameterSize = 0;
            // Running an add-on is neither recorded nor repeatable nor undoable as a command of
            // its own.
            p->flags = (p->flags & ~(kPropRecorded | kPropRepeatable)) | kPropNoUndo | kPropWaitCursor;
        }
        return 0;
    case kPhaseEnable:
        if (id == kCmdRunAddonMenu) return AddonMenuState(static_cast<PhaseStateRecord*>(parameter));
        // The record is left untouched, so the dialog's item keeps the state it came with.
        if (id == kCmdRunAddonDialog) return 0;
        {
            const WORD addon = BoundAddon(id);
            // An id bound to no add-on, or to one that cannot run now, is disabled.
            SetState(parameter, addon != kNoAddon && b.IsAddonEnabled && b.IsAddonEnabled(addon) ? kStateEnabled : 0);
        }
        return 0;
    case kPhaseDo: break;
    default: return 0;
    }
    // 1090 only stands for the popup; the work is done by the ids inside it.
    if (id == kCmdRunAddonMenu) return 0;
    if (id == kCmdRunAddonDialog) {
        WORD chosen = kNoAddon;
        if (!b.RunAddonDialog || !b.RunAddonDialog(&chosen) || chosen == kNoAddon) {
            // Marks a cancelled dialog as an action without effect, which is not an error.
            c->resultFlags |= kResultNothingDone;
            return 0;
        }
        if (b.RunAddon) b.RunAddon(chosen, nullptr);
        return 0;
    }
    const WORD addon = BoundAddon(id);
    if (addon != kNoAddon && b.RunAddon) b.RunAddon(addon, nullptr);
    return 0;
}

void RegisterStencilAndAddonCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdStencilFloat, &StencilWindowCommand},  {kCmdStencilSwitchSides, &StencilWindowCommand},
        {kCmdStencilActivate, &StencilWindowCommand}, {kCmdStencilClose, &StencilWindowCommand},
        {kCmdRunAddonMenu, &RunAddonCommand},       {kCmdRunAddonDialog, &RunAddonCommand},
    };
    RegisterCommandTable(kRecords, 6);
}
