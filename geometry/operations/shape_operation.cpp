/*
 * Turns drawn shapes into new ones by cutting their outlines against each other and joining what
 * is kept. AddShape takes the operands one at a time: their paths become contours in listA, later
 * operands mostly pass through listB, and the survivors are moved back into listA. Finish then
 * joins the contours where the operation needs it and hands them to EmitShape, which makes a
 * shape, copies a template's format and clears the rounding. MakeShapeOperation picks the class,
 * so the operands must be added before Finish, whose emission consumes the contours. The area
 * functions reuse only the collecting and normalising half.
 */
#include "geometry/operations/shape_operation.h"

#include "core/component/class_table.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/store_formula.h"
#include "geometry/base/abort_pump.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/geometry_services.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/handles.h"
#include "sheet/sheet_cursor.h"

namespace {
constexpr SHORT kLine = 9100;  // trace lines of this file: kLine + n
constexpr BYTE kLineFormatSection = 1;
constexpr WORD kLineFormatRow = 2;
constexpr BYTE kRoundingCell = 3;

// Moves every contour of the source list to the end of the target list.
ErrorCode MoveContours(CContourList* source, CContourList* target) {
    // The append comes first, so a failure leaves the source still owning its contours. After it
    // both lists hold the same pointers, and RemoveAll makes the source forget them without
    // destroying them.
    ErrorCode e = target->AppendRange(*source, 0, source->count);
    if (e) return ReportError(e, nullptr, kLine + 1);
    source->RemoveAll();
    return 0;
}

}  // namespace

// The fixed seed restarts the random sequence for each operation, so that rays drawn at random
// points repeat for the same input.
CShapeOperation::CShapeOperation() { CrtSrand(0); }

CShapeOperation::CShapeOperation(INT kept, double tol) : keptState(kept), tolerance(tol) { CrtSrand(0); }

// Held paths are released only here, so borrowed segments stay readable through every AddShape and
// Finish.
CShapeOperation::~CShapeOperation() {
    // The lists' pieces never touch a borrowed segment as they go.
    for (IGeomPath* path : heldPaths) path->Release();
}

ErrorCode CShapeOperation::CollectShape(IGeomShape* shape, IGeomContext* context, CContourList* list) {
    const INT n = shape->GetPathCount();
    // Without a context the pieces read the paths' segments in place (the
    // operation holds the paths), copying only what it cuts, turns or keeps.
    // A path that cannot be held is copied.
    if (!context && n > 0) {
        // A failed reserve is not an error: the loop below sees how much room there is and copies
        // the paths that do not fit.
        try {
            heldPaths.reserve(heldPaths.size() + static_cast<size_t>(n));
        } catch (...) {
        }
    }
    for (INT i = 0; i < n; ++i) {
        IGeomPath* path = shape->GetPath(i);
        if (!path) return ReportError(kErrNoElement, nullptr, kLine + 2);
        // Borrowing needs a free slot to hold the path. With 3 paths held, room for 5 and a failed
        // reserve for 4 more, the first two are borrowed and the last two copied.
        const bool borrow = !context && heldPaths.size() < heldPaths.capacity();
        ErrorCode e;
        CContour* c = new CContour(context, path, &e, borrow);
        // The reference from GetPath passes to heldPaths even when the contour failed, and the
        // destructor gives it back. A copied path is no longer needed and is released at once.
        if (borrow)
            heldPaths.push_back(path);  // within the room reserved: does not throw
        else
            path->Release();
        if (!c) return ReportError(kErrOutOfMemory, nullptr, kLine + 3);
        if (e) {
            delete c;
            if (e == kErrNoMessage) continue;  // an empty path adds nothing
            return ReportError(e, nullptr, kLine + 4);
        }
        // The list owns the contour only once the append succeeds; until then it must be deleted
        // here.
        if ((e = list->Append(c)) != 0) {
            delete c;
            return ReportError(e, nullptr, kLine + 5);
        }
    }
    return 0;
}

ErrorCode CShapeOperation::CutShapeIntoList(IGeomShape* shape, IGeomContext* context, CContourList* list,
                                            PieceBoxes* kept) {
    ErrorCode e = CollectShape(shape, context, list);
    // The list is given twice, so each contour is cut against itself and the later ones. This
    // finds self-crossings and overlaps between the paths of one shape.
    if (!e) e = IntersectContourListsWith(list, list, tolerance, kept, nullptr);
    // The boxes stay for the normalising unless a contour was cut.
    bool cut = false;
    if (!e) e = SplitAll(list, &cut);
    // Cutting replaces pieces that the boxes describe, so boxes kept past a cut or an error would
    // no longer match the list.
    if (kept && (e || cut)) kept->Clear();
    if (e) return ReportError(e, nullptr, kLine + 6);
    return 0;
}

// Cuts the shape against itself first and orients it afterwards, since orientation is decided for
// contours that no longer cross. A list other than listA or listB gets no kept boxes.
ErrorCode CShapeOperation::AddShapeToList(IGeomShape* shape, IGeomContext* context, CContourList* list) {
    // The boxes live from here to the cutting of A against B: the list is
    // made anew, and its contours may reuse the places of destroyed ones.
    PieceBoxes* kept = list == &listA ? &boxesA : list == &listB ? &boxesB : nullptr;
    if (kept) kept->Clear();
    ErrorCode e = CutShapeIntoList(shape, context, list, kept);
    if (!e) e = NormalizeOrientationWith(list, kept);
    if (e) return ReportError(e, nullptr, kLine + 7);
    return 0;
}

// Skips the orientation step: fragments are not classified, and the graph later gets a reversed
// twin of every contour, so the direction of drawing does not matter.
ErrorCode CFragmentOperation::AddShapeToList(IGeomShape* shape, IGeomContext* context, CContourList* list) {
    return CutShapeIntoList(shape, context, list);
}

// Cuts listA and listB at their mutual crossings and, when asked, classifies each against the
// other. Both lists must be cut before either is classified, because a contour still running
// across the other shape would have no single state.
ErrorCode IntersectOperands(CShapeOperation* op, INT classify) {
    ErrorCode e = IntersectContourListsWith(&op->listA, &op->listB, op->tolerance, &op->boxesA, &op->boxesB);
    // The boxes are valid only until the contours are cut, so they go before the first SplitAll,
    // also after an error.
    op->boxesA.Clear();
    op->boxesB.Clear();
    if (!e) e = SplitAll(&op->listA);
    if (!e) e = SplitAll(&op->listB);
    // Both directions are classified before the caller destroys anything, as each list is the
    // reference for the other.
    if (!e && classify) e = ClassifyList(&op->listA, &op->listB);
    if (!e && classify) e = ClassifyList(&op->listB, &op->listA);
    if (e) return ReportError(e, nullptr, kLine + 8);
    return 0;
}

// Union and intersection share this code and differ in keptState. An empty listA lets a union
// start again with the next shape, while an intersection ignores all further shapes, since nothing
// can meet an empty result.
ErrorCode CShapeOperation::AddShape(IGeomContext* context, IGeomShape* shape, WORD) {
    ErrorCode e = 0;
    if (first || (listA.count == 0 && keptState == kContourOutside)) {
        first = 0;
        e = AddShapeToList(shape, context, &listA);
    } else if (listA.count > 0) {
        if ((e = AddShapeToList(shape, context, &listB)) == 0 && (e = IntersectOperands(this, 1)) == 0) {
            // With keptState 3, contours in states 3, 2, 1 and -1 leave only the 3 and the 1. An
            // intersection keeps 2 and 1 instead.
            KeepByState(&listA, keptState);
            KeepByState(&listB, keptState);
            // The states must be reset because ClassifyList takes only unclassified contours; the
            // old ones describe the previous operand.
            if ((e = MoveContours(&listB, &listA)) == 0) ResetStates(&listA);
        }
    }
    if (e) return ReportError(e, nullptr, kLine + 9);
    return 0;
}

// The first shape is the one cut down; each later one is taken away from what remains. Once listA
// is empty, later shapes are ignored.
ErrorCode CSubtractOperation::AddShape(IGeomContext* context, IGeomShape* shape, WORD) {
    ErrorCode e = 0;
    if (first) {
        first = 0;
        e = AddShapeToList(shape, context, &listA);
    } else if (listA.count > 0) {
        if ((e = AddShapeToList(shape, context, &listB)) == 0 && (e = IntersectOperands(this, 1)) == 0) {
            // What stays of the first shape: outside the second, or along it the other way.
            INT n = 0;
            // Compacts the list in place; n never passes i, so no unread slot is overwritten.
            // States 3, 2, -1, 1 keep the first and third contours in slots 0 and 1, and n ends at
            // 2. An edge shared the same way is dropped, as both interiors lie on the same side of
            // it.
            for (INT i = 0; i < listA.count; ++i) {
                CContour* c = listA.Contour(i);
                if (c->state == kContourOutside || c->state == kContourOppositeWay)
                    listA[n++] = c;
                else
                    delete c;
            }
            // Lowering the count cuts off the slots behind n, whose contours were destroyed or
            // moved down.
            listA.count = n;
            n = 0;
            for (INT i = 0; i < listB.count; ++i) {
                CContour* c = listB.Contour(i);
                if (c->state == kContourInside) {
                    // The second shape's edge inside the first becomes a boundary of the hole, so
                    // it must run the other way. Its coincident edges are deleted, leaving a
                    // shared edge to come from listA alone.
                    c->Reverse();
                    listB[n++] = c;
                } else {
                    delete c;
                }
            }
            listB.count = n;
            if ((e = MoveContours(&listB, &listA)) == 0) ResetStates(&listA);
        }
    }
    if (e) return ReportError(e, nullptr, kLine + 10);
    return 0;
}

// Only gathers the paths: nothing is cut, oriented or classified, so crossing paths stay whole in
// the result.
ErrorCode CCombineOperation::AddShape(IGeomContext* context, IGeomShape* shape, WORD) {
    return CollectShape(shape, context, &listA);
}

// Gathers the paths as drawn; the joining at their ends waits for BuildResult.
ErrorCode CJoinOperation::AddShape(IGeomContext* context, IGeomShape* shape, WORD) {
    return CollectShape(shape, context, &listA);
}

// Keeps every piece of both lists, so classification is switched off and no states need resetting.
ErrorCode CFragmentOperation::AddShape(IGeomContext* context, IGeomShape* shape, WORD) {
    ErrorCode e;
    if (listA.count == 0) {
        e = AddShapeToList(shape, context, &listA);
    } else if ((e = AddShapeToList(shape, context, &listB)) == 0 && (e = IntersectOperands(this, 0)) == 0) {
        e = MoveContours(&listB, &listA);
    }
    if (e) return ReportError(e, nullptr, kLine + 15);
    return 0;
}

// Each shape keeps its own group, because the format of its pieces is later taken from
// sourceShape. The new shape is cut against all earlier groups, and they against it.
ErrorCode CTrimOperation::AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet) {
    CContourList* group = new CContourList();
    if (!group) return ReportError(kErrOutOfMemory, nullptr, kLine + 16);
    group->sourceShape = sheet;
    ErrorCode e = AddShapeToList(shape, context, group);
    for (INT i = 0; !e && i < regions.count; ++i) {
        CContourList* earlier = Region(i);
        if ((e = IntersectContourLists(earlier, group, tolerance)) == 0) e = SplitAll(earlier);
    }
    // The new group is cut once, after the loop, with the cuts from all earlier groups gathered in
    // its pieces. A third shape meets two groups but is split here a single time.
    if (!e) e = SplitAll(group);
    if (!e) e = regions.Append(group);
    // A successful append has made regions the owner, so the group is deleted only on failure.
    if (e) {
        delete group;
        return ReportError(e, nullptr, kLine + 17);
    }
    return 0;
}

// --- Finish ----------------------------------------------------------------------------

ErrorCode CShapeOperation::BuildResult() {
    // Nothing left, as after an intersection of separate shapes, is a success that makes no shape.
    if (listA.count == 0) return 0;
    BuildGraph(this);
    ErrorCode e = Assemble();
    if (e) return ReportError(e, nullptr, kLine + 18);
    return 0;
}

ErrorCode CShapeOperation::Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) {
    ErrorCode e = BuildResult();
    CContourList* result = Results();
    if (!e && result->count > 0) e = EmitShape(result, parent, action, store, templateShape, 0);
    if (e) return ReportError(e, nullptr, kLine + 19);
    return 0;
}

ErrorCode CCombineOperation::Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) {
    ErrorCode e = EmitShape(&listA, parent, action, store, templateShape, 0);
    if (e) return ReportError(e, nullptr, kLine + 20);
    return 0;
}

// The graph with a reversed twin of every contour, walked by Assemble.
ErrorCode CFragmentOperation::AssembleTwoWay() {
    // The twins are made from the finished graph and must be there before Assemble walks it.
    ErrorCode e = BuildGraph(this);
    if (!e) e = MakeTwins(this);
    if (!e) e = Assemble();
    return e;
}

ErrorCode CFragmentOperation::BuildResult() {
    if (listA.count == 0) return 0;
    ErrorCode e = AssembleTwoWay();
    if (!e) e = BuildRegions(this);
    if (e) return ReportError(e, nullptr, kLine + 21);
    return 0;
}

// Makes one shape for each region. Abort messages are pumped after each shape, so a long run can
// be cancelled between two of them; the shapes already made are not undone here.
ErrorCode CFragmentOperation::Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) {
    ErrorCode e = BuildResult();
    for (INT i = 0; !e && i < regions.count; ++i) {
        if ((e = EmitShape(Region(i), parent, action, store, templateShape, 1)) != 0) break;
        if (PumpAbortMessages()) e = kErrCancel;
    }
    if (e) return ReportError(e, nullptr, kLine + 22);
    return 0;
}

// Every remaining contour becomes a shape of its own, formatted from its source shape, not from
// the caller's template. Groups and contours are taken from the end, so groups of 2 and 1 contours
// emit the second group's contour first.
ErrorCode CTrimOperation::Finish(WORD parent, ActionContext* action, DWORD store, WORD) {
    ErrorCode e = 0;
    while (!e && regions.count > 0) {
        CContourList* group = Region(regions.count - 1);
        regions.RemoveAt(regions.count - 1);
        while (!e && group->count > 0) {
            CContourList one;
            // The contour enters the temporary list before it leaves the group, so a failed append
            // leaves it owned by the group, which is deleted below.
            if ((e = one.Append(group->Contour(group->count - 1))) != 0) break;
            group->RemoveAt(group->count - 1);
            e = EmitShape(&one, parent, action, store, group->sourceShape, 1);
        }
        delete group;
    }
    if (e) return ReportError(e, nullptr, kLine + 23);
    return 0;
}

ErrorCode CJoinOperation::BuildResult() {
    ErrorCode e = AssembleTwoWay();
    if (e) return ReportError(e, nullptr, kLine + 24);
    return 0;
}

// Uses the base Finish, so all joined contours go into one shape, not one shape for each region.
ErrorCode CJoinOperation::Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) {
    return CShapeOperation::Finish(parent, action, store, templateShape);
}

// On success the caller owns *out; on failure it is null. Combine takes no tolerance because it
// looks for no crossings.
ErrorCode MakeShapeOperation(WORD command, double tolerance, CShapeOperation** out) {
    *out = nullptr;
    CShapeOperation* op;
    switch (command) {
        case kCmdUnion: op = new CShapeOperation(kContourOutside, tolerance); break;
        case kCmdIntersect: op = new CShapeOperation(kContourInside, tolerance); break;
        case kCmdSubtract: op = new CSubtractOperation(tolerance); break;
        case kCmdCombine: op = new CCombineOperation(); break;
        case kCmdFragment: op = new CFragmentOperation(tolerance); break;
        case kCmdTrim: op = new CTrimOperation(tolerance); break;
        case kCmdJoin: op = new CJoinOperation(tolerance); break;
        default: return ReportError(kErrNoSuchOperation, nullptr, kLine + 26);
    }
    if (!op) return ReportError(kErrOutOfMemory, nullptr, kLine + 27);
    *out = op;
    return 0;
}

// --- New shapes ----------------------------------------------------------------------

ErrorCode ContoursToShape(CContourList* list, IGeomShape* shape) {
    ErrorCode e = 0;
    for (INT i = 0; i < list->count; ++i) {
        IGeomPath* path = NewGeomPath();
        if (!path) {
            e = kErrNoElement;
            break;
        }
        CContour* c = list->Contour(i);
        e = MovePiecesToPath(c, path);
        HRESULT r = path->UpdateClosed();
        if (FAILED(path->SetFlags(c->filled, c->hidden)) && !e) e = kErrNoElement;
        // The contour is spent once its segments are handed over. Its slot is nulled so that
        // DeleteAll below destroys only the contours an early break left untouched.
        delete c;
        (*list)[i] = nullptr;
        if (!e && r < 0) e = kErrNoElement;
        // S_FALSE drops the path without an error. Of three contours whose second gives S_FALSE,
        // the shape gets two paths.
        if (e || r == S_FALSE) {
            path->Release();
            if (e) break;
            continue;
        }
        // The path is released here only when the shape refuses it; otherwise the reference stays
        // with the shape.
        if (FAILED(shape->AddPath(path))) {
            path->Release();
            e = kErrNoElement;
            break;
        }
    }
    list->DeleteAll();
    list->RemoveAll();
    if (e) return ReportError(e, nullptr, kLine + 28);
    return 0;
}

ErrorCode ClearRounding(DWORD store, WORD sheet) {
    BlockRef* s = static_cast<BlockRef*>(Handle32ToAddress(store));
    if (!s) return ReportError(kErrNullRef, nullptr, kLine + 29);
    SheetCursor c;
    InitSheetCursor(&c, s, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    LineFormatRow row{};
    DWORD sources = 0;
    WORD rowType = 0;
    if (!e)
        e = GetRowWithInheritance(&c, kLineFormatSection, kLineFormatRow, reinterpret_cast<BYTE*>(&row), sizeof(row),
                                  &sources, &rowType);
    // The row is read with inheritance, so a rounding that comes only from a style is overridden
    // by a local zero too. A rounding already zero writes nothing.
    if (!e && row.Rounding.value != 0)
        e = SetCellValue(&c, kLineFormatSection, kLineFormatRow, kRoundingCell, row.Rounding.unit, 0, nullptr);
    // The cursor is released on every way out, and its error counts only when nothing failed
    // before it.
    ErrorCode released = ReleaseSheetCursor(&c);
    if (!e) e = released;
    if (e) return ReportError(e, nullptr, kLine + 30);
    return 0;
}

// Makes one shape of the whole list, emptying it on the way. An empty list succeeds without a
// shape; a missing template is refused before anything is created.
ErrorCode EmitShape(CContourList* list, WORD parent, ActionContext* action, DWORD store, WORD templateShape,
                    INT pieceFlag) {
    if (list->count == 0) return 0;
    if (templateShape == kNoShape) return ReportError(kErrGeomArgument, nullptr, kLine + 31);
    IGeomShape* shape = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(&shape))) ||
        !shape)
        return ReportError(kErrNoElement, nullptr, kLine + 32);
    ErrorCode e = ContoursToShape(list, shape);
    WORD id = kNoShape;
    if (!e) {
        e = shape->CreateShapeFromPaths(parent, action, &id);
        if (!e && id == kNoShape) e = kErrGeomUnsupported;
    }
    if (!e) {
        const GeometryModelServices* sv = GeometryServices();
        if (!sv || !sv->CopyShapeFormat || !sv->ActionUndoLog) {
            e = kErrGeomUnsupported;
        } else {
            BlockRef* s = static_cast<BlockRef*>(Handle32ToAddress(store));
            e = s ? sv->CopyShapeFormat(s, id, templateShape, pieceFlag, sv->ActionUndoLog(action)) : kErrNullRef;
        }
    }
    // Must follow the format copy, which can bring the template's rounding onto the new shape.
    if (!e) e = ClearRounding(store, id);
    shape->Release();
    if (e) return ReportError(e, nullptr, kLine + 33);
    return 0;
}

ErrorCode ShapeContoursArea(CShapeOperation* op, IGeomShape* shape, double* area) {
    *area = 0;
    // Normalising before measuring gives holes a negative sign: a 10 by 10 square with a 4 by 4
    // hole yields 100 - 16 = 84. Without a context the area is in the paths' own coordinates.
    ErrorCode e = op->AddShapeToList(shape, nullptr, &op->listA);
    if (!e) e = ContourListArea(op->listA, area);
    if (e) return ReportError(e, nullptr, kLine + 34);
    return 0;
}

ErrorCode ShapeGeometryArea(IGeomShape* shape, double* area) {
    *area = 0;
    CShapeOperation* op = new CShapeOperation();
    if (!op) return ReportError(kErrOutOfMemory, nullptr, kLine + 35);
    ErrorCode e = ShapeContoursArea(op, shape, area);
    // Deleting the operation also releases the paths it held for borrowing.
    delete op;
    return e;
}
