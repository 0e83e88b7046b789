/*
 * Supplies the status bar text for the highlighted menu item and remembers which help belongs to
 * it. A menu selection goes through OnFrameMenuSelect to GetMenuItemStatusText, which stores the
 * help file and item in App(); ShowHelpForMenuItem later turns these into a topic. Custom items
 * are first resolved to their base command through services that may be absent, and the menu's
 * status text stays until EndMenuHelp.
 */
#include "shell/menus/menu_help.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/kernel/process_start.h"
#include "platform/kernel/strings.h"
#include "platform/user/messages/messages.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {

const MenuHelpServices* g_help = nullptr;

constexpr WORD kFirstHelpTopic = 1001;
constexpr WORD kLastHelpTopic = 1599;
constexpr WORD kCmdWithoutTopic = 1092;

// The custom item of a custom id with its base id, help file and context.
struct CustomItemHelp {
    void* item = nullptr;
    WORD id = 0;
    char helpFile[260] = {};
    DWORD helpContext = 0;
};

// Returns the id unchanged and a null item unless the custom command is found. A non-null item
// also means that the services table exists, and the caller must give the item back through
// Release.
CustomItemHelp LookUpCustomItem(WORD id) {
    CustomItemHelp found;
    found.id = id;
    const CustomCommandServices* cs = CustomCommands();
    if (!IsCustomCommandId(id) || !cs || !cs->FindCustomCommand) return found;
    const WindowRecordServices* w = WindowRecords();
    HWND active = w && w->GetActiveWindow ? w->GetActiveWindow() : 0;
    const LONG_PTR menuSet = cs->CurrentMenuSet ? cs->CurrentMenuSet() : -1;
    void* item = cs->FindCustomCommand(active, menuSet, id);
    if (!item) return found;
    WORD base = 0;
    if (cs->GetBaseCommandId && cs->GetBaseCommandId(item, &base)) found.id = base;
    if (!cs->GetHelpFile || !cs->GetHelpFile(item, found.helpFile, sizeof found.helpFile)) found.helpFile[0] = 0;
    // Ends the name whatever the service wrote, since it is later read as a C string.
    found.helpFile[sizeof found.helpFile - 1] = 0;
    found.helpContext = cs->GetHelpContext ? cs->GetHelpContext(item) : 0;
    found.item = item;
    return found;
}

// Gives text only while a drawing view is active. The service receives a zero-based row, so
// kFirstActionRowItem becomes 0. The size must be at least 1, which the caller has checked.
int ActionRowMenuText(WORD id, char* text, int size) {
    const WindowRecordServices* w = WindowRecords();
    HWND active = w && w->GetActiveWindow ? w->GetActiveWindow() : 0;
    if (!active || !w->GetWindowKind || w->GetWindowKind(active) != kWindowKindDrawingView) return 0;
    if (!g_help || !g_help->ActionRowMenuText) return 0;
    const int n = g_help->ActionRowMenuText(active, static_cast<WORD>(id - kFirstActionRowItem), text, size);
    text[size - 1] = 0;
    return n > 0 ? lstrlenA(text) : 0;
}

}  // namespace

void RegisterMenuHelpServices(const MenuHelpServices* services) { g_help = services; }
PLEXA_SERVICE_TABLE(MenuHelpServices, g_help);

// Fills text, stores the item's help for a later F1, and returns the length of the text. A missing
// buffer or a size below 1 returns 0 and leaves the stored help as it was.
int GetMenuItemStatusText(WORD id, UINT flags, HMENU menu, char* text, int size) {
    if (!text || size <= 0) return 0;
    text[0] = 0;
    CustomItemHelp custom = LookUpCustomItem(id);
    const CustomCommandServices* cs = CustomCommands();
    const WORD item = custom.id;
    if (!(flags & kMenuFlagsWithoutStatus)) {
        if (item >= 4000 && item <= 4299) {
            LoadShellString(kStrWindowListStatus, text, size);
        } else if (item >= 4300 && item <= 4499) {
            LoadShellString(kStrRecentFileStatus, text, size);
        } else if (IsCommandRegistered(item)) {
            // cs needs no null check here, because custom.item is set only when cs exists. An
            // empty answer from the custom item falls back to the text of its base command.
            if (!(custom.item && cs->GetStatusText && cs->GetStatusText(custom.item, text, size) > 0)) {
                text[0] = 0;
                if (item >= kFirstActionRowItem && item <= kLastActionRowItem)
                    ActionRowMenuText(item, text, size);
                else
                    LoadShellString(kStrCommandStatusBase + item, text, size);
            }
        }
    }
    text[size - 1] = 0;
    // An item without text still gets a blank, so the status bar does not keep the text of the
    // previous item. With a size of 1 there is room for the zero alone.
    if (!text[0] && LoadShellString(kStrBlankStatus, text, size) <= 0) lstrcpynA(text, " ", size);

    ApplicationState& a = App();
    // No menu, or an item that opens a submenu, has no topic of its own, so the stored help is
    // cleared.
    if (!menu || (flags & MF_POPUP)) {
        a.menuHelpItem = kMenuItemNone;
        a.menuHelpFile.clear();
    } else {
        a.menuHelpFile = custom.helpFile;
        // A context of 0 means none, and the command id serves as the topic instead.
        a.menuHelpItem = custom.helpContext ? custom.helpContext : item;
    }
    // Released after its last use; the help file and context were already copied into custom.
    if (custom.item && cs->Release) cs->Release(custom.item);
    return lstrlenA(text);
}

// A stored help file wins, and its item is used without a range check. Otherwise the program's
// help file is taken, and the item counts as a topic only from 1001 to 1599 with the listed
// exceptions: 1044 gives topic 1044, while a recent file such as 4300 leaves topic and contents at
// their defaults.
MenuHelpTopic MenuItemHelpTopic() {
    const ApplicationState& a = App();
    MenuHelpTopic t;
    if (!a.menuHelpFile.empty()) {
        t.helpFile = a.menuHelpFile;
        t.topic = a.menuHelpItem;
        t.contents = false;
        return t;
    }
    char name[64];
    // The fixed name is the fallback when the string cannot be loaded.
    if (LoadShellString(kStrHelpFileName, name, sizeof name) <= 0) std::strcpy(name, "PLEXA.HLP");
    t.helpFile = ExecutableFolder() + name;
    const DWORD item = a.menuHelpItem;
    if (item >= kFirstHelpTopic && item <= kLastHelpTopic && item != kCmdWithoutTopic && item != kMenuItemNone &&
        !(item >= kFirstActionRowItem && item <= kLastActionRowItem)) {
        t.topic = item;
        t.contents = false;
    }
    return t;
}

void ShowHelpForMenuItem() {
    if (!g_help || !g_help->ShowHelp) return;
    const MenuHelpTopic t = MenuItemHelpTopic();
    g_help->ShowHelp(t.helpFile.c_str(), t.topic, t.contents);
}

void OnFrameMenuSelect(WPARAM wParam, LPARAM lParam) {
    char text[kMenuStatusChars];
    // The low word of wParam is the item, the high word its flags, and lParam the menu handle.
    GetMenuItemStatusText(static_cast<WORD>(wParam & 0xFFFF), static_cast<UINT>((wParam >> 16) & 0xFFFF),
                          static_cast<HMENU>(lParam), text, sizeof text);
    SetStatusModeText(text, 0);
    // Without a status bar nothing was shown, so EndMenuHelp will have nothing to take down.
    App().menuHelpShown = rsvd_appcb.StatusBarWindow != 0;
}

bool IsMenuHelpShown() { return App().menuHelpShown; }

void EndMenuHelp() {
    // Keeps a call without menu help from overwriting the current status mode with the ready text.
    if (!App().menuHelpShown) return;
    App().menuHelpShown = false;
    SetStatusMode(kModeReady, 0);
}
