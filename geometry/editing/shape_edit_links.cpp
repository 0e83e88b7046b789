#include "geometry/editing/shape_edit_links.h"

#include "geometry/editing/row_segment.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/frame_fit.h"
#include "model/glue/placement_setters.h"
#include "model/glue/shape_ends.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_replay.h"
#include "model/masters/sheet_styles.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "sheet/sheet_cursor.h"

namespace {

// What shape editing asks of later layers: whether the spline from row 1
// closes and what a spline needs before one of its rows goes (geometry), and
// what the shape model now has itself.
ShapeEditServices MakeShapeEditing() {
    ShapeEditServices s{};
    // The shape model's own styles, angle placement, master rows and instances.
    s.SetSheetStyles = [](SheetCursor* c, WORD line, WORD fill, WORD text, UndoLog* log) {
        return SetSheetStyles(c, line, fill, text, 1, log);  // the styles take effect
    };
    s.SetShapeAngle = [](SheetCursor* c, double angle, UndoLog* log) -> ErrorCode {
        ShapeXForm frame{};
        const ErrorCode e = GetShapeXForm(c, &frame);
        return e ? e : SetShapeAngle(c, angle, frame.width, frame.height, 0, log);
    };
    s.HideInheritedListRow = HideInheritedListRow;
    s.CreateInstanceRecord = CreateInstanceRecord;
    s.IsRowCurveClosed = [](SheetCursor* c) {
        int closed = 0;
        return IsPeriodicSpline(c, c->section, &closed) == 0 ? closed : 0;
    };
    s.RemoveGeometryVertex = PrepareSplineRowDelete;
    s.UpdateEndTrigger = UpdateEndTrigger;
    s.GetDrawingScale = [](BlockRef* store, WORD, double* drawingScale, double* pageScale) {
        return GetDrawingScale(store, pageScale, nullptr, drawingScale, nullptr);
    };
    return s;
}

}  // namespace

const ShapeEditServices* GeometryShapeEditServices() {
    static const ShapeEditServices services = MakeShapeEditing();
    return &services;
}
