// The window and add-on commands of the shell: Guides (1041), the docked
// stencil commands (1274, 1342, 1458, 1452) through the window's border
// manager, and Run Add-on (1090, 1484 and the ids bound to add-ons). The
// views' guides and the add-on host come through WindowCommandServices,
// filled at start-up.
#pragma once

#include "core/base/errors.h"
#include "shell/commands/command_table.h"

constexpr WORD kCmdGuides = 1041;
constexpr WORD kCmdRunAddonMenu = 1090;
constexpr WORD kCmdRunAddonDialog = 1484;
constexpr WORD kCmdStencilFloat = 1274, kCmdStencilSwitchSides = 1342, kCmdStencilActivate = 1458,
               kCmdStencilClose = 1452;
constexpr ErrorCode kErrNoWindowObject = 8304;
constexpr UINT kStrRunAddonItem = 5058;  // "Run A&dd-on"
constexpr UINT kStrMoreAddons = 5059;    // "More &Add-ons..."
constexpr UINT kStrAddons = 5060;        // "&Add-ons..."
constexpr WORD kFirstAddonCommand = 4300, kLastAddonCommand = 4499;
constexpr int kAddonsListedInFull = 25;

// An entry of the add-on menu's list (id 0: a separator).
#pragma pack(push, 1)
struct AddonMenuEntry {
    WORD id;
    char text[63];
};
#pragma pack(pop)
constexpr WORD kNoAddon = 0xFFFF;

struct WindowCommandServices {
    // The guide display of the context's drawing view; false when the
    // command window is not one.
    bool (*GetGuideDisplay)(ActionContext* context, bool* shown);
    void (*SetGuideDisplay)(ActionContext* context, bool shown);
    ErrorCode (*DropGuidesFromSelection)(ActionContext* context);
    ErrorCode (*InvalidateGuides)(ActionContext* context);
    void (*RefreshControlBars)();
    // The Run Add-on dialog: true with *index the chosen add-on on OK.
    bool (*RunAddonDialog)(WORD* index);
    void (*RunAddon)(WORD index, const char* arguments);
    // The add-on bound to a command id (kNoAddon none) and whether it can run now.
    WORD (*AddonOfCommand)(WORD id);
    bool (*IsAddonEnabled)(WORD index);
    // The add-on menu: whether the popup at the item was built before; the
    // add-ons in the manager's order (kNoAddon at the end), passing over
    // library entries named by a plain file name; an add-on bound to a
    // command id; its display name; and the list put in place of the item
    // as a numbered popup recorded for 1090 (keepLast: the first 25 and the last).
    bool (*IsAddonMenuBuilt)(HMENU menu, UINT position);
    WORD (*FirstAddon)();
    WORD (*NextAddon)(WORD index);
    bool (*BindAddonCommand)(WORD id, WORD index);
    int (*GetAddonName)(WORD index, char* buffer, int size);
    bool (*InsertAddonMenu)(HMENU menu, UINT position, const char* title, const AddonMenuEntry* entries, int count,
                            bool keepLast);
};
void RegisterWindowCommandServices(const WindowCommandServices* services);
const WindowCommandServices* WindowCommandBodies();

WORD GuidesCommand(ActionContext* context, void* parameter);          // 1041
WORD StencilWindowCommand(ActionContext* context, void* parameter);   // 1274, 1342, 1458, 1452
WORD RunAddonCommand(ActionContext* context, void* parameter);        // 1090, 1484, add-on ids
// The item of 1090 in a menu: the state, with kStateMenuSet.
WORD AddonMenuState(PhaseStateRecord* state);
// The docked stencil commands and Run Add-on; Guides joins the drawing
// module's table (it comes after this one at start-up).
void RegisterStencilAndAddonCommands();
