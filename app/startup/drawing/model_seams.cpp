// Fills the shape model's tables of what comes after it: SheetModelServices
// (the open documents, change lists and parts of document/document_links, the
// event cells' notices, the model's own layers), MasterServices (the
// documents' stores, the geometry's local points, group refits),
// ControlPlacementServices, BehaviorServices and DrawnExtentServices (the
// drawing extents of render/shape_extents).
#include "app/startup/drawing/model_seams.h"
#include "app/startup/windows/window_seams.h"

#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "formula/events/event_cells.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/model_frame_setters.h"
#include "render/shape_extents.h"
#include "model/commands/behavior_settings.h"
#include "model/glue/connection_points.h"
#include "model/masters/master_services.h"
#include "model/services/model_services.h"
#include "model/services/drawn_extent_services.h"
#include "model/shapes/group_refit.h"

namespace {

MasterServices MakeMasterServices() {
    MasterServices s{};
    s.ForEachDocumentStore = WalkDocumentStores;
    s.LocalToParent = ShapeLocalToParent;
    s.UpdateGroupShape = UpdateGroupShapeAt;
    return s;
}
const MasterServices kMasterServices = MakeMasterServices();

const ControlPlacementServices kControlPlacement = {UpdateShapeBounds, UpdateGroupShapeAt};
const DrawnExtentServices kShapeExtents = {GetShapeExtentsIn};

// Windows, OLE and Automation come with their subsystems.
SheetModelServices MakeSheetModelServices() {
    SheetModelServices s{};
    s.NextOpenDocument = NextOpenDocumentOf;
    s.ChangeListOfDocument = ChangeListOfDocument;
    s.OpenDocumentObject = OpenPartOfDocument;
    s.ReleaseDocumentObject = ReleasePartOfDocument;
    s.DocumentHandle = DocumentHandleOf;
    s.FireSheetEvents = FireStoreSheetEvents;
    s.MasterListOfStore = MasterListOfObject;
    s.StyleStoreOfStore = GetDocumentSheetStore;
    s.GetLayerState = ShapeLayerStateOf;
    s.TakeOffAllLayers = TakeShapeOffAllLayers;
    s.NextDocumentWindow = NextDocumentWindowObject;
    s.SendObjectMessage = SendToWindowObject;
    return s;
}
const SheetModelServices kSheetModel = MakeSheetModelServices();

}  // namespace

void InstallModelSeams() {
    RegisterSheetModelServices(&kSheetModel);
    RegisterMasterServices(&kMasterServices);
    RegisterControlPlacementServices(&kControlPlacement);
    RegisterBehaviorServices(GeometryBehaviorServices());
    RegisterDrawnExtentServices(&kShapeExtents);
}
