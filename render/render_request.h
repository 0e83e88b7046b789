// Render requests: what one walk of a page's shapes needs to draw them (the
// callbacks by member kind, the filter that culls against the render cache,
// the render context, the store and page, the clip box and whether it
// prints), their initialisers, the default callbacks and the drawing of
// guides. A request lives on its caller's stack for one pass and owns nothing.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/gdi_types.h"

struct SheetCursor;

struct RenderRequest {
    ShapeWalkRecord walk;  // direction, stop, callbacks, filter and its context
    RenderContext* context;
    BlockRef* store;
    SHORT page;  // -1 after initialisation
    DWORD drawGuides;
    double clip[4];  // left, top, right, bottom in page units; top >= bottom
    INT shadow[2];   // the page's shadow offset in device pixels
    DWORD printing;
};

struct SelectionRenderRequest {
    RenderRequest request;
    BlockRef* selection;
    WORD nesting;  // selected groups being walked now
    ShapeWalkCallback savedGroup;
    ShapeWalkFilter savedFilter;
};

// Selection item flag bits.
constexpr WORD kSelectionNoDraw = 4;
constexpr WORD kSelectionMembersOnly = 2;

// What the walk's drawing comes from, registered when shape drawing and
// foreign objects land. With nothing registered a shape or foreign object
// draws nothing and its callback answers 65535 (no drawing), so the walk
// never reports drawing it did not do.
struct ShapeDrawingServices {
    ErrorCode (*DrawShape)(RenderContext* ctx, BlockRef* store, WORD shape, SHORT page, const INT shadow[2]);
    ErrorCode (*DrawForeignObject)(RenderContext* ctx, BlockRef* store, WORD shape, const INT shadow[2], DWORD flags);
};
void RegisterShapeDrawingServices(const ShapeDrawingServices* services);

// What the walk takes from the drawing window and the shape model. With
// nothing registered: no guide brushes (a guide draws nothing and answers
// 65535), no selection (nothing is selected), guides have no layer colour.
struct PageDrawingServices {
    HBRUSH (*GuideBrush)(bool horizontal);
    // The selection item of the shape: 0 with its flag word, 1 none.
    ErrorCode (*GetSelectionItem)(BlockRef* selection, WORD shape, WORD* flags);
    // The guide's layer state and colour index (Part of the shape model).
    ErrorCode (*GetShapeLayerState)(BlockRef* store, WORD shape, BYTE* state, BYTE* colour);
    // An entry of the document colour table of the store's document.
    COLORREF (*GetDocumentColorRef)(BlockRef* store, BYTE index);
};
void RegisterPageDrawingServices(const PageDrawingServices* services);
const PageDrawingServices* RegisteredPageDrawingServices();

void InitRenderRequest(RenderRequest* request, RenderContext* ctx, DWORD printing);
void InitSelectionRenderRequest(SelectionRenderRequest* request, RenderContext* ctx, DWORD printing,
                                BlockRef* selection);
ErrorCode RenderPage(RenderRequest* request, BlockRef* store, WORD page, DWORD drawGuides, const double* clip);

ErrorCode DrawShapeCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record);
ErrorCode DrawGroupCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record);
ErrorCode DrawGuideCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record);
ErrorCode DrawForeignCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record);
DWORD FilterShapeCallback(WORD shape, WORD kind, WORD parent, void* request);
DWORD FilterSelectedCallback(WORD shape, WORD kind, WORD parent, void* request);
ErrorCode DrawSelectedGroupCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record);
bool IsDrawableSelectionItem(BlockRef* selection, WORD shape, bool groupTest);
bool IsShapeNonPrinting(BlockRef* store, WORD shape);

ErrorCode DrawGuide(RenderContext* ctx, BlockRef* store, WORD guide);
