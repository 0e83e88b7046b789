// What a snap search finds at each shape of the page: a shape's pin,
// connection points, vertexes, handles and nearest geometry, and guides,
// each competing for the request's snapped X and Y by one rule (a stronger
// kind wins; among equals the strictly nearer), writing the glue target
// when gluing to that kind of target is in force.
#pragma once

#include "core/base/errors.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/types.h"

struct SnapRequest;
struct SheetCursor;

// Axis exclusions of a candidate.
constexpr WORD kLeaveX = 4096, kLeaveY = 8192;

// Fills the walk record: back to front, the four candidate operations, the
// filter, the request as its context.
void InstallSnapCandidates(ShapeWalkRecord* walk, SnapRequest* request);

DWORD SnapShapeFilter(WORD shape, WORD rowType, WORD parent, void* request);
ErrorCode SnapShapeCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* request);
ErrorCode SnapGroupCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* request);
ErrorCode SnapForeignObjectCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* request);
ErrorCode SnapGuideCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* request);
// The axes that took the candidate for the point: bit 1 X, bit 2 Y.
int OfferSnapCandidate(SnapRequest* request, const double point[2], double x, double y, double toleranceX,
                       double toleranceY, WORD kind, WORD exclusions);
