/*
 * Supplies the function table through which the window commands reach the drawing views' guides,
 * the add-on host and the popup menus. The entries are thin adapters: they turn a command's
 * context or a list place into what the lower layer takes, and several turn its error codes into
 * true or false. The add-on menu ties two of them together: InsertMenu records the popup it makes
 * under kCmdRunAddonMenu, and IsAddonMenuBuilt later knows it by that id.
 */
#include "app/startup/windows/window_command_seams.h"
#include "dialogs/engine/dialog_runner.h"

#include <cstring>

#include "addonhost/addon_manager.h"
#include "addonhost/addon_protocol.h"
#include "addonhost/addon_running.h"
#include "controlbars/bar_refresh.h"
#include "dialogs/view/run_addon_dialog.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "uiobjects/popup_table.h"
#include "platform/user/menus/menus.h"
#include "shell/commands/picture_commands.h"
#include "shell/commands/window_commands.h"

namespace {

// Null for a null context or a command window that is no drawing view; the guide functions below
// test that null or pass it on.
DrawingViewRecord* ViewOf(ActionContext* c) {
    return c && IsDrawingViewWindow(c->commandWindow) ? GetDrawingView(c->commandWindow) : nullptr;
}

bool GetGuideDisplay(ActionContext* c, bool* shown) {
    DrawingViewRecord* view = ViewOf(c);
    // *shown stays unwritten here, so it may be read only after true.
    if (!view) return false;
    *shown = view->guideDisplay != 0;
    return true;
}
void SetGuideDisplay(ActionContext* c, bool shown) {
    if (DrawingViewRecord* view = ViewOf(c)) view->guideDisplay = shown ? 1 : 0;
}
ErrorCode DropGuides(ActionContext* c) { return DropGuidesFromSelection(ViewOf(c)); }
ErrorCode RedrawGuides(ActionContext* c) { return InvalidateGuides(ViewOf(c)); }
void RefreshBars() { ScheduleBarRefresh(0); }

// The dialog answers the chosen line's place among the listed add-ons.
bool ChooseAddon(WORD* index) {
    if (AnswerOfDialog(RunAddonDialog(index)) != DialogAnswer::Ok) return false;
    // The walk must use the filter arguments of FirstListed and NextListed, or the place would
    // count along another list. With *index 2 it takes the first add-on and steps twice, giving
    // the third; a list that ends sooner gives kNoAddon, still with true.
    WORD chosen = GetFirstAddon(2, false, true, true);
    for (WORD n = *index; chosen != InvalidAddonIndex && n > 0; --n) chosen = GetNextAddon(chosen, false, true, true);
    *index = chosen == InvalidAddonIndex ? kNoAddon : chosen;
    return true;
}
void Run(WORD index, const char* arguments) { RunAddon(index, kAddonModeRun, arguments, 0, nullptr); }
WORD AddonOf(WORD id) {
    const WORD index = GetAddonOfCommand(id);
    return index == InvalidAddonIndex ? kNoAddon : index;
}
bool CanRun(WORD index) { return IsAddonEnabled(index, kAddonModeRun); }

// The add-on menu: its popup recorded for 1090 in the popup table.
bool IsAddonMenuBuilt(HMENU menu, UINT position) {
    const HMENU popup = GetSubMenu(menu, static_cast<int>(position));
    PopupTable* table = PopupMenuTable(false);
    // An item without a submenu, or no popup table, counts as not built.
    if (!popup || !table) return false;
    const WORD entry = FindPopupMenuEntry(table, popup);
    return entry != kNoPopupEntry && GetPopupMenuEntryId(table, entry) == kCmdRunAddonMenu;
}
WORD FirstListed() { return GetFirstAddon(2, false, true, true); }
WORD NextListed(WORD index) { return GetNextAddon(index, false, true, true); }
bool Bind(WORD id, WORD index) { return SetAddonCommand(id, index, false) == 0; }
int NameOf(WORD index, char* buffer, int size) { return GetAddonName(index, buffer, size); }
bool InsertMenu(HMENU menu, UINT position, const char* title, const AddonMenuEntry* entries, int count, bool keepLast) {
    NumberedList list;
    for (int i = 0; i < count; ++i) {
        NumberedListEntry e{};
        e.id = entries[i].id;
        // Copies the whole field, so the source must hold at least sizeof e.text bytes; the next
        // line guarantees a terminator.
        std::memcpy(e.text, entries[i].text, sizeof e.text);
        e.text[sizeof e.text - 1] = 0;
        list.entries.push_back(e);
    }
    HMENU popup = 0;
    if (InsertNumberedMenuList(&list, menu, position, title, true, keepLast, &popup) || !popup) return false;
    return SetPopupMenuEntry(popup, kCmdRunAddonMenu, menu) == 0;
}

// The initialisers are positional and must follow the field order of WindowCommandServices.
const WindowCommandServices kBodies = {
    GetGuideDisplay, SetGuideDisplay, DropGuides, RedrawGuides, RefreshBars, ChooseAddon, Run, AddonOf, CanRun,
    IsAddonMenuBuilt, FirstListed, NextListed, Bind, NameOf, InsertMenu,
};

}  // namespace

void InstallWindowCommandSeams() {
    RegisterWindowCommandServices(&kBodies);
    RegisterStencilAndAddonCommands();
    RegisterPictureCommands();  // their filters wait on the data exchange
}

void JoinGuidesCommand() { JoinDrawingCommand(kCmdGuides, &GuidesCommand); }
