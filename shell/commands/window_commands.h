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
constexpr UINT kStrRunAddonItem = 5058;  // "R&un Add-on"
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
};
void RegisterWindowCommandServices(const WindowCommandServices* services);
const WindowCommandServices* WindowCommandBodies();

WORD GuidesCommand(ActionContext* context, void* parameter);          // 1041
WORD StencilWindowCommand(ActionContext* context, void* parameter);   // 1274, 1342, 1458, 1452
WORD RunAddonCommand(ActionContext* context, void* parameter);        // 1090, 1484, add-on ids
// The docked stencil commands and Run Add-on; Guides joins the drawing
// module's table (it comes after this one at start-up).
void RegisterStencilAndAddonCommands();
