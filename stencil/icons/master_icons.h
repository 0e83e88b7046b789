// A master's icon (child block 1 of the master, a block of the icon forms):
// rendering it from the master's shapes, the bevel of border-only updates,
// and drawing a grid cell: the icon with its transparency, the selection
// frame, the name, and the small standard icons of names-only mode.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/masters/master_selection.h"

constexpr WORD kMasterIconChild = 1;
constexpr WORD kIconCopyType = 35;
constexpr WORD kNoticeMasterIconChanged = 2111;
constexpr DWORD kRopDSxn = 0x00990066;

// DrawMasterIcon flags; DrawMasterName takes 1 | 2 for its background and 4
// for the selected colours.
constexpr WORD kDrawIconImage = 1;
constexpr WORD kDrawIconMask = 2;
constexpr WORD kDrawIconFrame = 4;
// How far a cell paints past its icon and name rects: the selected icon's
// frame and the name's background reach 3 pixels past their right edges.
constexpr int kCellPaintReach = 3;

// The icon block of the master; one of its icon size, all transparent, is
// made when the master has none. An error for anything that is not a master.
ErrorCode OpenMasterIcon(BlockRef* master, BlockRef** out);

// The icon block's bytes as they stand, and written back whole (its length
// with them; 2111 queued).
ErrorCode SaveMasterIconBytes(BlockRef* master, std::vector<BYTE>* out);
ErrorCode RestoreMasterIconBytes(BlockRef* master, const std::vector<BYTE>& bytes);

// True for a master of one shape (bit 0 of its shape-kind cache).
bool IsSingleShapeMaster(BlockRef* master);

// A two-pixel bevel of white and the frame colour (olive for a master of one
// shape, grey otherwise) into editing-form pixels.
void DrawIconBorder(BYTE* pixels, WORD width, WORD height, bool singleShape);

// Renders the master's shapes into its icon (packed form) and queues 2111.
ErrorCode RenderIconFromShapes(BlockRef* master, BlockRef* icon);
// Renders the icon anew, or only draws the bevel into it with
// "UpdateIconBorderOnly".
ErrorCode UpdateMasterIcon(BlockRef* master);

// Blits one plane of a stored-form icon record (1: the mask with {white,
// black}, 4: the colours) at (x, y).
ErrorCode BlitIconBits(const BYTE* storedIcon, DWORD size, int bits, DWORD rop, HDC dc, int x, int y);

ErrorCode DrawMasterIcon(StencilLayout* layout, const RECT* rect, BlockRef* master, WORD flags);
ErrorCode DrawMasterName(StencilLayout* layout, const RECT* rect, BlockRef* master, WORD flags);
ErrorCode DrawMasterCell(StencilLayout* layout, BlockRef* master, const MasterSelection* selection, bool drawNames,
                         bool selectedLook);

// The colours of names and selection: the configured RGB colour, else the
// program's palette entry.
COLORREF StencilColour(COLORREF rgb, WORD paletteEntry);
