// The pixels the icon editor works on: the image layer (the icon without the
// floating selection) and the floating layer (the selection, shown shifted by
// its offset), a byte per pixel, rows from the top. The grid shows each
// pixel as a 7 x 7 cell every 8 pixels from (2, 2). The tools' pixel work
// (lines of cells, the bucket, lifting, stamping and dropping the
// selection), the outline of the selection and the private clipboard block
// live here, apart from the window that draws them.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

constexpr BYTE kIconEmptyCell = 254;  // no floating pixel here
constexpr int kIconCell = 8;
constexpr int kIconGridMargin = 2;
constexpr int kMaxLassoPoints = 100;
constexpr int kLassoStep = 8;
constexpr char kIconClipboardFormat[] = "CF_ICN_PRIVATE";

struct IconLayers {
    WORD height = 0;
    WORD width = 0;
    std::vector<BYTE> image;     // height x width
    std::vector<BYTE> floating;  // height x width, 254 outside the selection
    int offsetX = 0;             // multiples of 8, grid pixels
    int offsetY = 0;
    bool selection = false;

    BYTE& Image(int column, int row) { return image[size_t(row) * width + size_t(column)]; }
    BYTE& Floating(int column, int row) { return floating[size_t(row) * width + size_t(column)]; }
    bool Inside(int column, int row) const { return column >= 0 && row >= 0 && column < width && row < height; }
};

// Layers of the size: the image from the pixels (or white), no selection.
void InitIconLayers(IconLayers* layers, WORD height, WORD width, const BYTE* pixels);

// The grid rectangle: (2, 2) to (2 + 8 x width, 2 + 8 x height).
RECT IconGridRect(WORD height, WORD width);
// The column (or row) of a grid coordinate, clamped to the cells; inside
// tells whether it lay on the grid before clamping.
int IconGridCell(int coordinate, WORD cells, bool* inside = nullptr);
POINT ClampToIconGrid(POINT point, WORD height, WORD width);

// The cells of a pencil segment between two grid points: the same cell
// alone, else the line's cells from the first, stopping before the second.
std::vector<POINT> IconCellLine(POINT from, POINT to, WORD height, WORD width);
// Paints the cells of the segment in the image; the painted cells appended.
void PaintIconCellLine(IconLayers* layers, POINT from, POINT to, BYTE colour, std::vector<POINT>* painted);
// The 4-connected region of the cell's colour filled with the colour; the
// painted cells appended. Its seed stack grows as the region needs.
void FloodFillIcon(IconLayers* layers, int column, int row, BYTE colour, std::vector<POINT>* painted);

// Lifting into the floating layer: each chosen cell's pixel floats and the
// image keeps a transparent pixel; the other floating cells are empty.
void LiftIconRectangle(IconLayers* layers, POINT press, POINT current);
template <class Chosen>
void LiftIconCells(IconLayers* layers, Chosen chosen) {
    layers->selection = true;
    for (int r = 0; r < layers->height; ++r)
        for (int c = 0; c < layers->width; ++c) {
            if (chosen(c, r)) {
                layers->Floating(c, r) = layers->Image(c, r);
                layers->Image(c, r) = 255;
            } else {
                layers->Floating(c, r) = kIconEmptyCell;
            }
        }
}
void SelectAllIconCells(IconLayers* layers);
// The selection's pixels written into the image where shown on the grid
// (transparent ones too); the floating layer stays.
void StampFloatingSelection(IconLayers* layers);
// The selection merged: its coloured cells shown on the grid go into the
// image and leave the layer; no selection, no offset.
void DropFloatingSelection(IconLayers* layers);
void ClearFloatingSelection(IconLayers* layers);
// The image with the selection's coloured cells at their shown places.
std::vector<BYTE> ComposeIconPixels(const IconLayers& layers);

// A move's displacement: whole cells toward zero.
inline int IconMoveDelta(int pixels) { return pixels / kIconCell * kIconCell; }
// A rectangle as the editor's drawing calls give it.
struct IconStroke {
    int x, y, width, height;
    bool operator==(const IconStroke&) const = default;
};
// The marching ants' strokes along the selection's outline, for the cells
// shown on the grid (transparent floating cells belong to the selection).
std::vector<IconStroke> IconAntsStrokes(const IconLayers& layers);
// Row y of the ants brush of the phase: 0xF0 rotated right by (phase + y) mod 8.
BYTE IconAntsRow(int phase, int y);

// A lasso movement: nothing when the point lies less than 8 pixels from the
// last on both axes; else it becomes the last point and is added, unless
// the lasso holds 100 points (then *beep). True when added. The last point
// starts as none (the largest value), so the first movement counts.
bool LassoStep(std::vector<POINT>* points, POINT* last, POINT point, bool* beep);

// The private clipboard block: the floating layer's 14-byte header (form 2,
// height, width, bits 8, data size, spare words 0), its pixels and a zero.
std::vector<BYTE> EncodeIconClip(const IconLayers& layers);
// Pastes a block into the floating layer's top-left corner, rows at the
// block's own width, only what fits the icon; a block shorter than its
// header, pixels and final zero pastes nothing (false).
bool PasteIconClip(IconLayers* layers, const BYTE* block, size_t size);
