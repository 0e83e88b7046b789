/*
 * Fits document, geometry and store functions to the signatures the shape model calls, and gathers
 * them in five service tables. Small adapters check for null, pass a pass number through a walk or
 * unpack a struct into separate outputs; other entries point straight at existing functions.
 * InstallModelSeams hands over the tables' addresses, so they are namespace constants that last
 * for the whole run. Some are built by functions during static initialization, so the install must
 * not be called from another file's static initializer.
 */
#include "app/startup/model_seams.h"

#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "formula/events/event_cells.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/frame_fit.h"
#include "render/shape_extents.h"
#include "model/commands/behavior_settings.h"
#include "model/glue/connection_points.h"
#include "model/masters/master_services.h"
#include "model/services/model_services.h"
#include "model/structure/change_notices.h"
#include "model/services/drawn_extent_services.h"
#include "model/shapes/group_refit.h"
#include "sheet/sheet_cursor.h"

namespace {

// Carries the caller's callback, its context and the current pass through the walk's single void
// pointer. It lives on ForEachStore's stack, one for each pass.
struct StorePass {
    DocumentStoreCallback callback;
    void* context;
    WORD pass;
};

// The documents' walk also calls back to take a pass back after a failure:
// the shape model's walks have nothing to take back.
ErrorCode EachStore(void* context, BlockRef* store, int undo) {
    auto* p = static_cast<StorePass*>(context);
    return undo ? 0 : p->callback(store, p->pass, p->context);
}

ErrorCode ForEachStore(DocumentRecord* document, WORD passMask, DocumentStoreCallback callback, void* context) {
    if (!document || !document->root || !callback) return kErrNullRef;
    const struct {
        WORD pass;
        WORD flags;
    } passes[] = {{kStorePassPages, kAllPages}, {kStorePassMasters, kSheetsMasters}};
    // The order is fixed whatever the mask: pages, masters, then the style list. A mask of masters
    // and own skips the first row, walks the masters and ends with one call for the style list.
    // The first error stops everything after it.
    for (const auto& p : passes) {
        if (!(passMask & p.pass)) continue;
        StorePass walk{callback, context, p.pass};
        if (ErrorCode e = ForEachDocumentSheet(document->root, p.flags, EachStore, &walk)) return e;
    }
    if ((passMask & kStorePassOwn) && document->styleList)
        return callback(document->styleList, kStorePassOwn, context);
    return 0;
}

// The outputs are written only on success, so a caller must not read them after an error.
ErrorCode SheetLocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY) {
    TransformRow frame{};
    if (ErrorCode e = GetShapeXForm(sheet, &frame)) return e;
    double out[2] = {x, y};
    LocalToParent(frame, x, y, out);
    *outX = out[0];
    *outY = out[1];
    return 0;
}

MasterServices MakeMasterServices() {
    MasterServices s{};
    s.ForEachDocumentStore = ForEachStore;
    s.LocalToParent = SheetLocalToParent;
    s.UpdateGroupShape = UpdateGroupShapeAt;
    return s;
}
const MasterServices kMasterServices = MakeMasterServices();

const ControlPlacementServices kControlPlacement = {UpdateShapeBounds, UpdateGroupShapeAt};
const BehaviorServices kBehavior = {MakeShapeOneDimensional, MakeShapeTwoDimensional};

// What a shape's drawing covers, in an ancestor's coordinates.
ErrorCode ShapeExtentsIn(BlockRef* store, WORD stop, WORD sheet, double* left, double* bottom, double* right,
                         double* top) {
    ExtentRect r{};
    if (ErrorCode e = GetShapeExtents(store, stop, &r, sheet)) return e;
    *left = r.xmin;
    *bottom = r.ymin;
    *right = r.xmax;
    *top = r.ymax;
    return 0;
}
const DrawnExtentServices kShapeExtents = {ShapeExtentsIn};

// The open documents and their change lists, for the shape model's notices.
DocumentRecord* NextOpen(DocumentRecord* previous) { return previous ? NextDocument(previous) : FirstDocument(); }

BlockRef* ChangeListOf(DocumentRecord* document) {
    if (!document) return nullptr;
    // The list is made on first request and kept in the document. A failed creation puts the field
    // back to null, so the caller gets null and the next request tries again.
    if (!document->changeList && CreateChangeList(nullptr, &document->changeList) != 0) document->changeList = nullptr;
    return document->changeList;
}

WORD OpenPart(DocumentRecord* document, WORD type, WORD id, BlockRef** out) {
    return OpenDocumentObject(document, type, id, out);
}
void ReleasePart(BlockRef* part) {
    // ReleaseBlock gets the address of this function's own parameter, so the caller's pointer
    // keeps its old value and must not be used again.
    if (part) ReleaseBlock(&part, nullptr, 0);
}

// Windows, OLE and Automation come with their subsystems; the layers are
// the shape model's own.
SheetModelServices MakeSheetModelServices() {
    // Entries not assigned below stay null.
    SheetModelServices s{};
    s.NextOpenDocument = NextOpen;
    s.ChangeListOfDocument = ChangeListOf;
    s.OpenDocumentObject = OpenPart;
    s.ReleaseDocumentObject = ReleasePart;
    s.DocumentHandle = DocumentHandleOf;
    s.FireSheetEvents = FireStoreSheetEvents;
    s.GetLayerState = ShapeLayerStateOf;
    s.TakeOffAllLayers = TakeShapeOffAllLayers;
    return s;
}
const SheetModelServices kSheetModel = MakeSheetModelServices();

}  // namespace

void InstallModelSeams() {
    RegisterSheetModelServices(&kSheetModel);
    RegisterMasterServices(&kMasterServices);
    RegisterControlPlacementServices(&kControlPlacement);
    RegisterBehaviorServices(&kBehavior);
    RegisterDrawnExtentServices(&kShapeExtents);
}
