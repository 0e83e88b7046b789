// Drawing one shape: its device geometry (every shown geometry section
// flattened into device point lists, its connection and control points,
// vertices and three outlines), kept in the window's render cache while the
// device mapping stays the same, then its shadow, fill with outline, open
// lines, line ends and text, with pens and brushes made from its cells.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/gdi/gdi_types.h"
#include "render/render_cache.h"
#include "render/shape_text.h"

// The fifteen lists of a shape's device geometry.
enum GeometryList : WORD {
    kLinePoints = 0,  // sections with NoFill set
    kLineCounts,
    kFillPoints,  // the other shown sections
    kFillCounts,
    kArrowOutlinePoints,
    kArrowOutlineCounts,
    kArrowFillPoints,
    kArrowFillCounts,
    kVertexPoints,  // every row of every shown section
    kVertexCounts,  // one per section
    kConnectionPoints,
    kControlPoints,
    kTextExtentOutline,  // closed five-point outlines
    kBoxOutline,
    kTextBlockOutline,
};
static_assert(kConnectionPoints == kConnectionPointList);


// The document's colour table, from the documents when they register it.
// With nothing registered every store has the standard first colours of a
// new document (black, white, red, green, blue, yellow, magenta, cyan).
struct DocumentColourServices {
    // Up to max entries {red, green, blue, flags}; the number of entries.
    WORD (*GetColourTable)(BlockRef* store, BYTE entries[][4], WORD max);
};
void RegisterDocumentColourServices(const DocumentColourServices* services);

constexpr WORD kMaxDocumentColours = 24;
constexpr WORD kPrintBlackLines = 1;  // mask of the line and text colours

// A colour index of the store's document as the context's device takes it.
ErrorCode ResolveColour(COLORREF* out, WORD index, const RenderContext* ctx, BlockRef* store, bool foreground,
                        WORD printBlackMask, bool forceRgb);
// The brush origin at the DC's viewport origin, modulo 8 with the
// dividend's sign.
ErrorCode AlignBrushToWindow(HBRUSH brush, HWND window, HDC dc);

// The device geometry of the shape: reused from the render cache when it was
// built under the context's mapping, else built. fullTransform 0 appends
// the shape's own transform to the current matrix; otherwise the current
// matrix becomes the shape-to-stop matrix. Without infoGiven the info is
// read first. 1 (no such shape) passes through unreported. forDrawing on a
// pass cache (IsPassRenderCache) builds only the lists drawing reads (the
// lines, fills and line ends); any other request finds, or makes, all of them.
ErrorCode PrepareShapeDeviceGeometry(ShapeDeviceGeometry* out, RenderContext* ctx, WORD shape, ShapeDrawRecord* info,
                                     bool fullTransform, WORD stop, bool infoGiven, BlockRef* store,
                                     bool forDrawing = false);
// drawnOnly leaves out the vertices, the connection and control points and
// the three outlines.
ErrorCode BuildShapeDeviceGeometry(RenderContext* ctx, bool fullTransform, WORD stop, const ShapeDrawRecord& info,
                                   BlockRef* store, ShapeDeviceGeometry* geometry, bool drawnOnly = false);
// The polylines of a point list and its count list, with the line pen.
void DrawPolylines(const RenderContext* ctx, const BlockRef* points, const BlockRef* counts, BYTE lineCap, HPEN pen,
                   INT width, double lineWeight, BYTE linePattern, WORD deviceFlags, COLORREF colour);
// Fills the polygons of a list with the fill pattern in the DC's text and
// the given background colour, and outlines them with the pen.
ErrorCode DrawPolygons(const RenderContext* ctx, HWND window, const BlockRef* points, const BlockRef* counts,
                       BYTE lineCap, COLORREF background, BYTE fillPattern, HPEN pen, INT width, double lineWeight,
                       BYTE outlinePattern, COLORREF lineColour);

ErrorCode DrawShape(RenderContext* ctx, BlockRef* store, WORD shape, WORD stop, INT shadowX, INT shadowY);

// A device list copied out of its block (the block's items are unaligned).
struct DeviceList {
    std::vector<POINT> points;
    std::vector<INT> counts;  // empty for a point list without counts
};
DeviceList ReadDeviceList(const BlockRef* points, const BlockRef* counts);
// The same into a list of the caller's, whose room is reused.
void ReadDeviceList(const BlockRef* points, const BlockRef* counts, DeviceList* out);

// Fills the renderer's shape drawing table (start-up).
void RegisterShapeDrawing();
