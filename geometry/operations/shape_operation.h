// The shape operations: Union, Intersect, Subtract, Combine, Fragment, Trim
// and Join. An operation object takes every selected shape's geometry in
// turn (AddShape) and then makes the result shapes (Finish). Contours are
// cut at their crossings, filtered by their classification, joined at their
// end points into a graph and walked into closed outlines (or, for Join,
// chained end to end).
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/operations/node_index.h"
#include "geometry/operations/contour_box_tree.h"
#include "geometry/operations/shape_contour.h"

struct ActionContext;
struct IGeomContext;
struct IGeomPath;
struct IGeomShape;

// The command ids of the operations.
constexpr WORD kCmdUnion = 1060;
constexpr WORD kCmdCombine = 1061;
constexpr WORD kCmdFragment = 1062;
constexpr WORD kCmdIntersect = 1453;
constexpr WORD kCmdSubtract = 1454;
constexpr WORD kCmdJoin = 1533;
constexpr WORD kCmdTrim = 1534;

class CShapeOperation : public CGeomObject {
public:
    // Every operation object restarts the random rays, so that a run
    // repeated on the same shapes gives the same result.
    CShapeOperation();
    CShapeOperation(INT keptState, double tolerance);
    ~CShapeOperation() override;

    // The shape's contours into the list, cut at their crossings with each
    // other (normalised in orientation for the boolean operations).
    virtual ErrorCode AddShapeToList(IGeomShape* shape, IGeomContext* context, CContourList* list);
    virtual ErrorCode AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet);
    // Files a contour among the outgoing contours of its start node.
    virtual ErrorCode AddToNode(CContour* contour, CContourNode* node);
    // The result shapes in the parent sheet, formatted like the template.
    virtual ErrorCode Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape);
    // The graph's contours strung into the results.
    virtual ErrorCode Assemble();
    // What Finish does before it makes shapes: the result contours (list A,
    // or B for Join, or the regions).
    virtual ErrorCode BuildResult();
    // Where BuildResult leaves the contours of the one new shape.
    virtual CContourList* Results() { return &listA; }

    CContourNode* Node(INT i) const { return static_cast<CContourNode*>(nodes[i]); }

    CContourList listA;
    CContourList listB;
    CGeomObjectList nodes;  // of CContourNode, in the order of creation
    INT keptState = 0;
    INT first = 1;
    double tolerance = 0;
    // The boxes of lists A and B kept from their normalising for their
    // cutting against each other.
    PieceBoxes boxesA, boxesB;
    NodeIndex nodeIndex;  // of nodes
    // The source paths whose segments pieces read in place (shapes taken
    // without a context), held until the operation ends.
    std::vector<IGeomPath*> heldPaths;

protected:
    // kept: boxes for the list, left holding it when nothing was cut.
    ErrorCode CutShapeIntoList(IGeomShape* shape, IGeomContext* context, CContourList* list,
                               PieceBoxes* kept = nullptr);
    // A contour per path that has segments, uncut.
    ErrorCode CollectShape(IGeomShape* shape, IGeomContext* context, CContourList* list);
};

class CSubtractOperation : public CShapeOperation {
public:
    explicit CSubtractOperation(double tol) : CShapeOperation(0, tol) {}
    ErrorCode AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet) override;
};

class CCombineOperation : public CShapeOperation {
public:
    ErrorCode AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet) override;
    ErrorCode Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) override;
    ErrorCode BuildResult() override { return 0; }
};

class CFragmentOperation : public CShapeOperation {
public:
    explicit CFragmentOperation(double tol) : CShapeOperation(0, tol) {}
    ErrorCode AddShapeToList(IGeomShape* shape, IGeomContext* context, CContourList* list) override;
    ErrorCode AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet) override;
    ErrorCode AddToNode(CContour* contour, CContourNode* node) override;
    ErrorCode Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) override;
    ErrorCode BuildResult() override;

    CGeomObjectList regions;  // of CContourList: Fragment's regions, Trim's groups
    CContourList* Region(INT i) const { return static_cast<CContourList*>(regions[i]); }

protected:
    ErrorCode AssembleTwoWay();
};

class CTrimOperation : public CFragmentOperation {
public:
    using CFragmentOperation::CFragmentOperation;
    ErrorCode AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet) override;
    ErrorCode Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) override;
    ErrorCode BuildResult() override { return 0; }
};

class CJoinOperation : public CFragmentOperation {
public:
    using CFragmentOperation::CFragmentOperation;
    ErrorCode AddShape(IGeomContext* context, IGeomShape* shape, WORD sheet) override;
    ErrorCode Finish(WORD parent, ActionContext* action, DWORD store, WORD templateShape) override;
    ErrorCode Assemble() override;
    ErrorCode BuildResult() override;
    CContourList* Results() override { return &listB; }
};

// The operation for a command id; 2100 for any other id.
ErrorCode MakeShapeOperation(WORD command, double tolerance, CShapeOperation** out);
// Cuts A and B at their crossings, then classifies each against the other.
ErrorCode IntersectOperands(CShapeOperation* op, INT classify);

// The graph: a node per place where contours start or end (points within
// the tolerance on both axes are one node).
CContourNode* FindOrAddNode(CShapeOperation* op, const CGeomPoint& p);
ErrorCode BuildGraph(CShapeOperation* op);
ErrorCode ContoursCoincide(const CContour& c, const CContour& d, INT reversed, INT* result);
ErrorCode MakeTwin(CContour* c, CContourNode* start);
ErrorCode MakeTwins(CShapeOperation* op);
ErrorCode ChooseOutgoing(CContourNode* n, CContourNode** next);
ErrorCode LinkCycle(CContourNode* n, CContourList* result);
CContourNode* Backtrack(CContourNode* n);
// The leftmost walk: every closed loop of the graph into list A, filled.
ErrorCode AssembleLoops(CShapeOperation* op);

// Fragment: each counter-clockwise loop a region, each clockwise one a hole
// of the innermost region around it.
ErrorCode BuildRegions(CFragmentOperation* op);
ErrorCode AssignHole(CFragmentOperation* op, CContour* hole);
ErrorCode RayHitsContour(const CContour& outline, const CLineSegment& ray, double* best, INT* found);

// Join: open contours chained end to end along the straightest way on.
bool ClaimContour(CContour* k);
ErrorCode ExtendAtNode(CContourNode* n, CContour* k);
ErrorCode MergeAtNode(CContour* k, CContour* x);
ErrorCode CollectJoined(CContourNode* n, CContourList* result);

// A new shape of the list's contours (emptying the list); 0 and no shape for
// an empty list, 2624 without a template shape.
ErrorCode EmitShape(CContourList* list, WORD parent, ActionContext* action, DWORD store, WORD templateShape,
                    INT pieceFlag);
// The contours as the shape's paths; the list is emptied.
ErrorCode ContoursToShape(CContourList* list, IGeomShape* shape);
// The new shape's line format Rounding becomes 0 where it is not.
ErrorCode ClearRounding(DWORD store, WORD sheet);
ErrorCode ShapeContoursArea(CShapeOperation* op, IGeomShape* shape, double* area);
// The signed area of a shape's geometry in its own coordinates: holes
// negative, boundaries drawn twice left out.
ErrorCode ShapeGeometryArea(IGeomShape* shape, double* area);
