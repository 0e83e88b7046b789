// Shapes made one by selecting the last ones drawn and letting the program
// combine, join or group them; figures and their closed regions; screen
// updating around the selection work.
#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

namespace {

// Indexes start at 1, and null comes back for one that has no shape. The caller owns the
// reference: it releases it or passes it to ReplaceCurrentShape.
IShapeProxy* ShapeAt(IShapesProxy* shapes, SHORT index) {
    if (!shapes) return nullptr;
    IShapeProxy* shape = nullptr;
    VariantArg at = VariantArg::Short(index);
    if (FAILED(shapes->Item(at.get(), &shape)) && shape) {
        shape->Release();
        shape = nullptr;
    }
    return shape;
}

}  // namespace

int DrawingContext::ShapeCount(SHORT* count) {
    *count = 0;
    // The count is already 0 here, so callers that ignore the result see an empty page after a
    // failure.
    if (!shapes.get()) return kFlowFailed;
    return SUCCEEDED(shapes->Count(count)) ? kFlowOk : kFlowFailed;
}

// The selection operations work on the drawing window's own selection
// (Window.Select and the window's commands): the Selection object the
// window handed out is a copy taken when it was read.
int DrawingContext::SelectLastShapes(int n) {
    if (!window.get()) return kFlowOk;
    window->DeselectAll();
    SHORT c = 0;
    ShapeCount(&c);
    // With 7 shapes and n of 3, shapes 7, 6 and 5 are selected. If n exceeds the count, the
    // indexes below 1 find no shape and are skipped.
    for (int i = 0; i < n; ++i, --c) {
        if (IShapeProxy* shape = ShapeAt(shapes.get(), c)) {
            window->Select(shape, 2);
            shape->Release();
        }
    }
    return kFlowOk;
}

int DrawingContext::CombineLastShapes(int n) {
    IShapeProxy* last = nullptr;
    if (n > 1) {
        SelectLastShapes(n);
        if (window.get()) window->Combine();
        // Counted again, because combining changes the number of shapes; the result is taken to be
        // the last one on the page.
        SHORT c = 0;
        ShapeCount(&c);
        last = ShapeAt(shapes.get(), c);
    }
    ReplaceCurrentShape(last);
    return kFlowOk;
}

int DrawingContext::JoinLastShapes(int n) {
    SelectLastShapes(n);
    if (window.get()) window->Join();
    SHORT c = 0;
    ShapeCount(&c);
    ReplaceCurrentShape(ShapeAt(shapes.get(), c));
    return kFlowOk;
}

int DrawingContext::GroupLastShapes(int n) {
    SelectLastShapes(n);
    if (window.get()) window->Group();
    SHORT c = 0;
    ShapeCount(&c);
    ReplaceCurrentShape(ShapeAt(shapes.get(), c));
    return kFlowOk;
}

int DrawingContext::GroupNamedShapes(const std::vector<std::string>& names) {
    // Turned on for the selection work and put back at the end; failures therefore set result and
    // go on to the end instead of returning early.
    const SHORT before = SetScreenUpdating(1);
    int result = kFlowOk;
    bool first = true;
    for (const std::string& name : names) {
        IShapeProxy* shape = FindNamedShape(name.c_str());
        const bool selected = shape && window.get() && SUCCEEDED(window->Select(shape, first ? 258 : 2));
        if (shape) shape->Release();
        if (!selected) {
            result = kFlowFailed;
            break;
        }
        first = false;
    }
    if (result == kFlowOk) {
        ISelectionProxy* chosen = nullptr;
        IShapeProxy* group = nullptr;
        // The selection is read only after grouping, since an object read earlier would still hold
        // the separate shapes. The group's reference then goes either to ReplaceCurrentShape or
        // back through Release.
        if (!window.get() || FAILED(window->Group()) || FAILED(window->Selection(&chosen)) || !chosen ||
            FAILED(chosen->Item(1, &group)) || !group)
            result = kFlowFailed;
        if (chosen) chosen->Release();
        if (result == kFlowOk) ReplaceCurrentShape(group);
        else if (group) group->Release();
    }
    SetScreenUpdating(before);
    return result;
}

int DrawingContext::SelectShapeByName(const char* name) {
    const SHORT before = SetScreenUpdating(1);
    IShapeProxy* shape = FindNamedShape(name);
    int result = kFlowFailed;
    if (shape && window.get() && SUCCEEDED(window->Select(shape, 258))) {
        SetCurrentShape(shape);
        result = kFlowOk;
    }
    if (shape) shape->Release();
    SetScreenUpdating(before);
    return result;
}

int DrawingContext::SetCurrentShapeByName(const char* name) {
    IShapeProxy* shape = FindNamedShape(name);
    if (!shape) return kFlowFailed;
    const int result = SetCurrentShape(shape);
    shape->Release();
    return result;
}

int DrawingContext::CloseSubpath() {
    SHORT c = 0;
    ShapeCount(&c);
    // The shapes drawn since the last subpath ended: a start of 4 and a count of 7 give 3 to join.
    // A single shape is joined as well.
    const int d = c - subpathStartCount_;
    if (d > 0) {
        JoinLastShapes(d);
        if (currentShape_.get()) SetCellResultSRC(currentShape_.get(), kSectionGeometry1, 0, 0, 0);  // filled
    }
    // Joining has changed the count, so it is read again before it becomes the start of the next
    // subpath.
    ShapeCount(&c);
    subpathStartCount_ = c;
    return kFlowOk;
}

int DrawingContext::EndFigure() {
    // The open subpath is closed first, so that the count below is of finished subpaths: from 4 to
    // 6 means two to combine, while a single one stays as it is.
    CloseSubpath();
    SHORT c = 0;
    ShapeCount(&c);
    const int d = c - figureStartCount_;
    if (d > 1) CombineLastShapes(d);
    state_ = kContextPageSetUp;
    return kFlowOk;
}

// Returns the former state as 1 or 0 for the caller to pass back later, or 1 when it cannot be
// read.
SHORT DrawingContext::SetScreenUpdating(SHORT on) {
    if (!application.get()) return 1;
    LONG now = 0;
    if (FAILED(application->ScreenUpdating(&now))) return 1;
    const SHORT former = now != 0 ? 1 : 0;
    // Compared as true or false, since the program may report on as -1, and written only when the
    // state changes.
    if ((on != 0) != (now != 0)) application->put_ScreenUpdating(on ? 1 : 0);
    return former;
}
