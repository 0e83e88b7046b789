// Menu help: the status text of the menu item under the cursor, shown in the
// status bar while a menu is open, and the help topic of the item last
// selected (what help mode shows for a menu item).
#pragma once

#include <string>

#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr UINT kStrCommandStatusBase = 14000;  // the status text of command N is string 14000 + N
constexpr UINT kStrWindowListStatus = 5169;    // items 4000 to 4299
constexpr UINT kStrRecentFileStatus = 5170;    // items 4300 to 4499
constexpr UINT kStrBlankStatus = 2302;         // a space
constexpr UINT kStrHelpFileName = 5122;        // "PLEXA.HLP"
constexpr WORD kMenuItemNone = 1441;           // no item: the help contents
constexpr WORD kFirstActionRowItem = 1460;     // items 1460 to 1469: a shape's action rows
constexpr WORD kLastActionRowItem = 1469;
constexpr int kMenuStatusChars = 128;
// The item flags that make a popup, a separator or a system menu item.
constexpr UINT kMenuFlagsWithoutStatus = 0x2810;

// What the windows built later answer for menu help.
struct MenuHelpServices {
    // The menu text of action row `row` of the shape selected in the drawing
    // view (terminated); 0 when there is none.
    int (*ActionRowMenuText)(HWND view, WORD row, char* buffer, int size);
    // Opens the help file at a topic, or at its contents when `contents`.
    void (*ShowHelp)(const char* helpFile, DWORD topic, bool contents);
};
void RegisterMenuHelpServices(const MenuHelpServices* services);

// The status text of a menu item (terminated, at most size - 1 characters);
// the item is remembered for help. Returns the text's length.
int GetMenuItemStatusText(WORD id, UINT flags, HMENU menu, char* text, int size);

// The help of the item last selected.
struct MenuHelpTopic {
    std::string helpFile;
    DWORD topic = 0;
    bool contents = true;
};
MenuHelpTopic MenuItemHelpTopic();
void ShowHelpForMenuItem();

// WM_MENUSELECT of the frame: the item's status text goes to the status bar.
void OnFrameMenuSelect(WPARAM wParam, LPARAM lParam);
// The status bar shows menu help, and its end: the bar back to "Ready".
bool IsMenuHelpShown();
void EndMenuHelp();
