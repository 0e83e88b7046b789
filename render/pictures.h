// Pictures of a page, a master, a shape or a selection that leave the
// drawing window: a memory metafile in a METAFILEPICT block (presentations,
// previews, transfer) and the icon bitmaps of masters. They are drawn as for
// printing, at paper size against the document's reference device, and never
// show guides.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/metafile.h"
#include "render/extent_rect.h"


// Frame kinds of icon bitmaps.
constexpr INT kIconPlain = 0;
constexpr INT kIconButton = 1;        // a button frame in greys
constexpr INT kIconShapeButton = 2;   // in yellows: a master of one shape

// The 1/64-inch paper margin around every picture frame.
constexpr double kPictureMargin = 0.015625;
// The largest METAFILEPICT extent, in inches of paper (32767 x 0.01 mm).
constexpr double kPictureLimit = 32767.0 / 2540.0;

// What a frame is finished from: the measured frame, whether the sheet has
// no shapes, and the in-place size (inches of paper; 0 when none).
struct PictureFrameInputs {
    ExtentRect measured;
    bool wholeBox;
    bool noShapes;
    double inPlaceWidth, inPlaceHeight;
    double pageScale, drawingScale;
};
// Sides still at the largest double become 0 (low) or 1 (high); an empty
// sheet measured by extents takes the in-place size; then the margin.
ExtentRect FinishPictureFrame(const PictureFrameInputs& in);

// The in-place size of embedded objects (inches of paper), from the OLE
// settings; none registered: an empty sheet keeps its unit frame.
void RegisterInPlaceSize(void (*size)(double* width, double* height));
// The frame of the sheet of a page store: with whole box its page (sheet 0)
// or Width x Height (a shape); otherwise what its members draw, background
// pages first, measured through a temporary render cache, guides excluded.
ErrorCode ComputePictureFrame(BlockRef* page, WORD sheet, bool wholeBox, ExtentRect* frame);

// The context at paper size against the reference device, the frame's top
// left at device (0, 0); out is {0, 0, cx, cy}.
ErrorCode SetUpPictureMapping(RenderContext* ctx, BlockRef* page, HDC reference, const ExtentRect& frame, RECT* out);
// A new METAFILEPICT block for the metafile, its extents in 0.01 mm and
// shrunk to 0.9 of the limit when a side passes it.
ErrorCode MakeMetafilePictBlock(const RenderContext* ctx, HMETAFILE metafile, const ExtentRect& frame, HGLOBAL* out);
ErrorCode RenderSheetPicture(RenderContext* ctx, BlockRef* page, WORD sheet, const ExtentRect& frame);

// A page store's sheet drawn into a new memory metafile.
ErrorCode MakeMetafilePicture(BlockRef* page, WORD sheet, bool wholeBox, HDC reference, HGLOBAL* out, RECT* rect);
// The document's preview: its first page drawn whole into a metafile
// picture against the screen.
struct DocumentRecord;
ErrorCode MakeDocumentPreviewPicture(DocumentRecord* document, HGLOBAL* picture);

// The view through which an embedded object's pages are drawn: its render
// cache list (one entry per page, the entry's tag the sheet id drawn), the
// page shown (whose cache is attached to the context) and its context.
struct PictureView {
    BlockRef* pages;
    BlockRef* shown;
    RenderContext* context;
};
// The drawn extents of every page of the view, from its caches.
ErrorCode ComputeViewExtents(PictureView* view, ExtentRect* out);
// The view's pages drawn into a new memory metafile through its context and
// caches. Every page is drawn; the first error is the result.
ErrorCode RenderToMetafile(PictureView* view, WORD sheet, bool wholeBox, HDC reference, HGLOBAL* out);

// The frame fitted into a bitmap of the size, keeping its proportions and
// centred across; buttons keep a 3-pixel border.
ErrorCode FitExtentsToBitmap(RenderContext* ctx, BlockRef* page, WORD width, WORD height, INT kind, ExtentRect frame);
void PaintBitmapBackground(HDC dc, WORD width, WORD height, INT kind, bool first);
// One or two bitmaps of the sheet (second may be null, or the same variable
// as first for one bitmap); kind from the caller's settings.
ErrorCode MakeSheetBitmaps(BlockRef* page, WORD sheet, bool wholeBox, WORD width, WORD height, INT kind, HDC reference,
                           HBITMAP* first, HBITMAP* second);
