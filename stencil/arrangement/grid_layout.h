// The grid of a stencil: cell sizes of the three view modes, the placement
// of masters in reading order with room for wide and tall icons, the icon
// and name rectangles of every master in a window, hit testing and the
// content bounds. Grid units are 144 per inch; layout pixels are screen
// pixels relative to a window's layout origin (client = layout + viewport -
// window origin).
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

struct MasterRecord;

enum StencilViewMode : WORD { kViewIconsAndNames = 0, kViewIconsOnly = 1, kViewNamesOnly = 2 };

constexpr int kGridUnitsPerInch = 144;
constexpr int kMaxOccupied = 22;
constexpr int kMasterNameChars = 32;
constexpr ErrorCode kErrNotMasterList = 2211;

// The icon and name rectangles of one master in layout pixels; an all-zero
// icon rectangle belongs to no placed master.
struct MasterCell {
    RECT icon;
    RECT name;
};

struct StencilLayout {
    HDC dc = 0;
    HWND window = 0;
    HGDIOBJ savedFont = 0;
    HFONT font = 0;
    int pixelsPerInch = 96;  // the screen's vertical value, for both axes
    int viewportX = 0, viewportY = 0;
    int windowOriginX = 0, windowOriginY = 0;
    WORD mode = kViewIconsAndNames;
    std::vector<MasterCell> cells;  // by master id
    BlockRef* scratchIcon = nullptr;
    bool valid = false;
};

// What a placement pass needs of a stencil window that is given to it: its
// layout, whether it keeps a grid of its own (then the mode is its own) and
// its client area in layout pixels with both scroll bars shown and with both
// hidden.
struct StencilGridWindow {
    HWND window;
    StencilLayout* layout;
    bool ownGrid;
    WORD ownMode;
    RECT viewWithBars;
    RECT viewWithoutBars;
};

struct GridPlacement {
    WORD mode;
    int cellWidth, cellHeight;  // grid units
    int columns;
    HDC dc;  // taken by the pass, released at its end
    StencilLayout* layout;
    bool changed;
    int column, row;
    DWORD occupiedNow[kMaxOccupied];
    DWORD occupiedNext[kMaxOccupied];
};

SHORT ScaleRound(int a, int b, int c);
SHORT CellWidthPixels(WORD mode);
SHORT CellHeightPixels(WORD mode);
SHORT CellWidthUnits(WORD mode);
SHORT CellHeightUnits(WORD mode);

// The first word of the master list's data (0 for anything that is not a
// master list); setting it is 2211 for anything else.
WORD GetStencilViewMode(BlockRef* masterList);
ErrorCode SetDocumentViewMode(BlockRef* masterList, WORD mode);

// Sets mode, window and device context, applies the origins and selects the
// names' font (0xFFFF when it cannot be made or selected).
ErrorCode PrepareStencilLayout(StencilLayout* layout, WORD mode, HWND window, HDC dc);
void ReleaseStencilLayout(StencilLayout* layout);

// The width and height in pixels of the master's icon (its icon record, else
// its icon size).
void GetMasterIconSize(BlockRef* master, int* width, int* height);

void InitGridPlacement(BlockRef* masterList, const StencilGridWindow* window, StencilLayout* layout,
                       GridPlacement* placement);
ErrorCode PlaceNextMaster(GridPlacement* placement, BlockRef* master);
void EndGridPlacement(GridPlacement* placement, const StencilGridWindow* window);
ErrorCode PlaceAllMasters(BlockRef* masterList, const StencilGridWindow* window, StencilLayout* layout,
                          bool* changed);
// Places one new master after the others without moving them.
ErrorCode PlaceMasterInGrid(BlockRef* masterList, WORD masterId, const StencilGridWindow* window);
// Computes and stores the master's icon and name rectangles at the grid position;
// fills the master's shape-kind cache when it is not computed yet.
ErrorCode ComputeCell(StencilLayout* layout, BlockRef* masterList, BlockRef* master, POINT gridPosition, bool* changed);

// 1 when a master is hit, with its id; the walk runs from the last master in
// list order, and uses the layout's mode.
int HitTestMasters(const StencilLayout* layout, BlockRef* masterList, int x, int y, WORD* masterId);
ErrorCode ComputeContentBounds(const StencilLayout* layout, BlockRef* masterList, RECT* bounds);

ErrorCode GetCellRect(const StencilLayout* layout, WORD masterId, RECT* rect);
ErrorCode GetNameRect(const StencilLayout* layout, WORD masterId, RECT* rect);
ErrorCode GetCellUnion(const StencilLayout* layout, WORD masterId, RECT* rect);
POINT GetIconCentre(const StencilLayout* layout, WORD masterId);
void ClearCell(StencilLayout* layout, WORD masterId);
bool HasCell(const StencilLayout* layout, WORD masterId);

// The grid cell a master takes in its list's view mode, in grid units
// {left, top, right, bottom} (two columns for a wide icon, two rows for a
// tall one); 1 when the master is not there.
ErrorCode GetMasterGridCell(BlockRef* masterList, WORD masterId, SHORT cell[4]);

// Counts the masters (children of type 30) of the list; 0 when it cannot.
int CountMasters(BlockRef* masterList);
// Opens the index-th master in list order (0 and the reference, else 1).
ErrorCode OpenMasterAt(BlockRef* masterList, int index, BlockRef** out);
