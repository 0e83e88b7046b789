// The page grid of a drawing view: spacing and origin from the Ruler & Grid
// cells, the zoom and the drawing unit; a variable grid pre-drawn into tile
// bitmaps in up to five levels, a fixed grid painted line by line; showing
// and hiding it, and the Grid command.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DrawingViewRecord;

constexpr WORD kCmdGrid = 1040;
constexpr WORD kGridBarItem = 34;
constexpr double kMinFixedGridSpacing = 0.001;
// No tile bitmap could be made: the grid is painted line by line.
constexpr ErrorCode kErrGridTileTooLarge = 8309;

// SetGridMode modes.
constexpr WORD kGridHide = 0, kGridShow = 1, kGridToggle = 2, kGridRebuild = 3;

// Any output may be null. Fixed-grid spacings below 0.001 (or not finite) read as 0.001.
ErrorCode ReadGridCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX, double* spacingY,
                        double* originX, double* originY);
ErrorCode SetGridMode(HWND window, WORD mode);
ErrorCode BuildGridTiles(DrawingViewRecord* view);
void ComputeGridSpacingX(DrawingViewRecord* view, BYTE density);
void ComputeGridSpacingY(DrawingViewRecord* view, BYTE density);
void FixedGridSpacingX(DrawingViewRecord* view);
void FixedGridSpacingY(DrawingViewRecord* view);
HBITMAP CreateGridTile(DrawingViewRecord* view, HWND window, double width, double height, double spacingX,
                       double spacingY, COLORREF background, double unitPixelsX, double unitPixelsY, BYTE unit);
void DrawGridTileLines(HDC dc, double width, double height, double spacingX, double spacingY, double unitPixelsX,
                       double unitPixelsY, BYTE unit);
// Orientation 0 horizontal lines, 1 vertical lines.
void SelectGridBrush(HDC dc, WORD level, WORD orientation);
void PaintGridTiles(HDC dc, HBITMAP bitmap, INT originX, INT originY, const RECT* rect);
void PaintGridLines(DrawingViewRecord* view, HDC dc, const RECT* rect, COLORREF background);
WORD GridCommand(ActionContext* context, void* parameter);
