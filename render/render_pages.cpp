/*
 * Answers the render caches' questions about pages from the document layer, through one constant
 * table of functions. The small adapters here fit document calls to the table's signatures.
 */
#include "render/render_pages.h"

#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "geometry/shapes/shape_walk.h"
#include "sheet/render_cache_list.h"

namespace {

// A null page is simply not a master.
bool IsMaster(BlockRef* page) { return page && page->type == kMasterType; }

// The background of the id in the page's own document.
ErrorCode OpenPageById(BlockRef* page, WORD id, BlockRef** out) {
    return OpenDocumentObject(DocumentOfObject(page), kPartPage, id, out);
}

void DrawingScaleUnits(BlockRef* page, BYTE* drawingUnit, BYTE* pageUnit) {
    *drawingUnit = *pageUnit = 0;
    // Both units are zeroed beforehand because the result of this call is ignored: if it fails
    // without writing, the caller reads 0 for each.
    GetSheetDrawingScale(page, 0, nullptr, pageUnit, nullptr, drawingUnit);
}

RenderPageServices MakePages() {
    RenderPageServices s{};
    s.PageIdFromRef = BackgroundPageOf;
    s.IsMaster = IsMaster;
    s.OpenPageById = OpenPageById;
    s.GetDrawingScaleUnits = DrawingScaleUnits;
    s.GetCurrentUnits = GetCurrentUnits;
    s.SetCurrentUnits = SetCurrentUnits;
    return s;
}
const RenderPageServices kPages = MakePages();

}  // namespace

const RenderPageServices* DocumentRenderPages() { return &kPages; }
