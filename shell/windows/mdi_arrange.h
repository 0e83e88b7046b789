// Tile and Cascade over the MDI children of the frame: a column at the left
// for the stencil windows (`TileStencilWindowWidth` wide, at most half the
// client), the rest for the other windows, and the tiled flag by which the
// frame tiles again after it was resized.
#pragma once

#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdCascade = 1086;
constexpr WORD kCmdTile = 1087;
constexpr WORD kCmdArrangeIcons = 1362;
constexpr WORD kLastWindowListId = 1376;  // the window list: 1363 to 1376
constexpr WORD kDefaultStencilColumnWidth = 172;

struct ArrangeInfo {
    bool columnsVertical = false;  // the Control key was down
    int arranged = 0;
    int stencils = 0;
    int others = 0;
    RECT whole{};
    RECT stencilColumn{};
    RECT otherArea{};
    int columns = 0;
    int perColumn = 0;
    int remainder = 0;
    int step = 0;
    int otherPositions = 0;
    int stencilPositions = 0;
};

// The areas of the MDI client (any out pointer may be null).
void GetMdiArrangeRect(RECT* whole, RECT* otherArea, RECT* stencilColumn);
void PrepareArrange(ArrangeInfo* info);
void TileWindows(ArrangeInfo* info);
void CascadeWindows(ArrangeInfo* info);
RECT StencilTileRect(const ArrangeInfo& info, int index);
RECT TileRect(const ArrangeInfo& info, int index);
RECT CascadeRect(const ArrangeInfo& info, int index);
RECT CascadeStencilRect(const ArrangeInfo& info, int index);

// Whether the children stand as Tile left them (1) or not (0): none
// maximised; stencil windows across the stencil column, of equal heights
// when there are several; other windows side by side over the area's full
// height or stacked over its full width, in equal shares (2 pixels of
// slack, 1 at the area's edges). Minimised children are passed over.
int IsTiledArrangement();

// The MDI children in order, and the kind of the view each one shows.
HWND FirstMdiChild();
HWND NextMdiChild(HWND child);
WORD MdiChildViewKind(HWND child);
int CountMdiChildren();

// The place of a new MDI child frame as {x, y, width, height}: the stencil
// column for a stencil, the other area for a view of a page (not Formgrid),
// else CW_USEDEFAULT four times.
void InitialMdiChildRect(WORD viewKind, void* windowObject, RECT* out);
// What the arrangement asks of the documents: whether a view's window record
// shows a page (not a master).
struct ArrangeViewServices {
    bool (*ShowsPage)(void* windowObject);
};
void RegisterArrangeViewServices(const ArrangeViewServices* services);

// Tile (1087), Cascade (1086), Arrange Icons (1362), Exit (1016) and the
// window list (1363 to 1376).
void RegisterArrangeCommands();
// Destroys the active view while there is one, then ends the message loop.
void DestroyAllWindowsAndQuit();
