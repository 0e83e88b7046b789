#include "render/render_links.h"

#include "fields/field_text.h"
#include "geometry/base/point_sinks.h"
#include "model/services/drawn_extent_services.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "render/document_colours.h"
#include "render/foreign_objects.h"
#include "render/render_cache.h"
#include "render/render_request.h"
#include "render/shape_extents.h"

namespace {

constexpr WORD kPictureMetafile = 0;

// Metafiles and bitmaps are the pictures' own; an embedded or linked object
// is OLE's, which tells the two apart.
bool PictureKindOf(BlockRef* store, WORD sheet, BYTE* kind, bool* linked) {
    ForeignObjectInfo info{};
    if (ReadForeignObjectInfo(store, sheet, &info) != 0) return false;
    if (info.image.kind != kPictureMetafile && info.image.kind != kPictureBitmap) return false;
    *kind = static_cast<BYTE>(info.image.kind);
    *linked = false;
    return true;
}

const FieldObjectServices kFieldObjects = {PictureKindOf};

// A guide's layer state and colour, as the render caches read a shape's.
ErrorCode GuideLayerState(BlockRef* store, WORD shape, BYTE* state, BYTE* colour) {
    const RenderCacheShapeServices* shapes = RegisteredRenderCacheShapeServices();
    return shapes && shapes->GetShapeLayerState ? shapes->GetShapeLayerState(store, shape, state, colour)
                                                : kErrNotForeign;
}

COLORREF DocumentColour(BlockRef* store, BYTE index) {
    BYTE entries[256][4] = {};
    const WORD count = ReadDocumentColourTable(store, entries, 256);
    return index < count ? RGB(entries[index][0], entries[index][1], entries[index][2]) : CLR_INVALID;
}

// The guides' brushes and the selection are the drawing windows'.
PageDrawingServices MakePageDrawing() {
    PageDrawingServices s{};
    s.GetShapeLayerState = GuideLayerState;
    s.GetDocumentColorRef = DocumentColour;
    return s;
}
const PageDrawingServices kPageDrawing = MakePageDrawing();
const TrailDrawServices kTrailDrawing = {Polyline, SetROP2};
// The drawn extents the shape model's group refits and alignments measure.
const DrawnExtentServices kShapeExtents = {GetShapeExtentsIn};

}  // namespace

void InstallRenderLinks() {
    RegisterDrawnExtentServices(&kShapeExtents);
    RegisterFieldObjectServices(&kFieldObjects);
    RegisterTrailDrawServices(&kTrailDrawing);
    RegisterPageDrawingServices(&kPageDrawing);
}

void RemoveRenderLinks() {
    RegisterDrawnExtentServices(nullptr);
    RegisterPageDrawingServices(nullptr);
    RegisterTrailDrawServices(nullptr);
    RegisterFieldObjectServices(nullptr);
}
