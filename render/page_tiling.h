// Page tiling: how a page larger than the paper (after zoom and margins) is
// cut into sheets, for printing, the drawing window's page breaks and print
// preview. The tiling of a page is kept in its render cache (type 240).
// Lengths are drawing units of the page; y grows upward.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "platform/gdi/gdi_types.h"
#include "render/print_request.h"

#pragma pack(push, 1)
struct PageTiling {
    WORD sheet;
    DWORD store;  // 32-bit handle of the store
    DWORD valid;  // 1 once computed, 0 after InvalidatePageTiling
    double border[2];   // half of paper less printable area, x and y
    double margins[4];  // left, right, top, bottom
    double zoom;
    INT across, down;
    WORD current;    // the tile print preview shows, row by row from the top left
    double first[2]; // x of the left paper edge of the first column, y of the top edge of the top row
    double step[2];
    double paper[2];
    BYTE spare[4];
};
#pragma pack(pop)
static_assert(sizeof(PageTiling) == 128);
static_assert(offsetof(PageTiling, zoom) == 58);
static_assert(offsetof(PageTiling, current) == 74);

constexpr WORD kTileLeftAligned = 0;
constexpr WORD kTileCentred = 1;
constexpr WORD kTileFarAligned = 2;

// Lays sheets along one axis: page length L, paper length P, the margins at
// the far and near (low) end; out the origin, the step between sheets and
// their count. Guarded: a floating-point fault gives its error code.
ErrorCode LayOutTilesOnAxis(double length, double paper, double farMargin, double nearMargin, WORD mode,
                            double* origin, double* step, INT* count);

// What a tiling is computed from, as printing and the reference device give it.
struct TilingInputs {
    double pageWidth, pageHeight;  // drawing units
    double ratio;                  // page scale / drawing scale
    double paperWidth, paperHeight;          // inches
    double printableWidth, printableHeight;  // inches (HORZRES, VERTRES)
    PrintSetupRecord setup;
};
// The zoom: the set percentage, or with fit to pages the largest that puts
// the page on the asked sheets (times 0.999).
double TilingZoom(const TilingInputs& in);
// Fills every field of the tiling but the sheet and store.
ErrorCode ComputeTilingFrom(const TilingInputs& in, PageTiling* out);

// The cached tiling or a new one: 65535 without a render cache or when the
// store belongs to no document.
ErrorCode ComputePageTiling(RenderContext* ctx, BlockRef* store, WORD sheet, PageTiling* out);
void InvalidatePageTiling(RenderContext* ctx);

// Tile rectangles are (left, top, right, bottom) as doubles.
ErrorCode GetTileBounds(RenderContext* ctx, BlockRef* store, WORD sheet, bool currentOnly, bool withoutBorder,
                        double* rect, INT* count);
// which: 1 left, 2 right, 3 top, 4 bottom; a negative row or column takes
// them from the index.
double GetTileEdge(const PageTiling& tiling, int which, INT row, INT column, INT index);
// -1 for all three outside every tile.
void TileAtPointOf(const PageTiling& tiling, double x, double y, INT* index, INT* row, INT* column, double* rect);
ErrorCode TileAtPoint(RenderContext* ctx, BlockRef* store, WORD sheet, double x, double y, INT* index, INT* row,
                      INT* column, double* rect);
ErrorCode ClampTileIndex(RenderContext* ctx, BlockRef* store, WORD sheet, INT index, INT* out);
ErrorCode MoveCurrentTile(RenderContext* ctx, BlockRef* store, WORD sheet, INT index, INT rowDelta, INT columnDelta,
                          INT* outIndex, INT* outRow, INT* outColumn);

constexpr INT kMaxPageBreakTiles = 100;
// The device rectangles of the page-break strips a window shows: the whole
// update rectangle less each tile's area between its neighbours' paper
// edges. False (nothing shaded) with more than 100 tiles.
bool PageBreakExclusions(RenderContext* ctx, const PageTiling& tiling, const double* update,
                         std::vector<RECT>* excluded);
// The window's top left on the screen, from the window manager (none
// registered: the brush origin stays at 0, 0).
void RegisterWindowScreenOrigin(void (*origin)(HWND window, POINT* screen));
ErrorCode DrawPageBreaks(HDC dc, RenderContext* ctx, const RECT* update, BlockRef* store, WORD sheet);
ErrorCode DrawTiledPaper(HDC dc, RenderContext* ctx, BlockRef* store, WORD sheet);
ErrorCode DrawCurrentTilePaper(HDC dc, RenderContext* ctx, BlockRef* store, WORD sheet);
