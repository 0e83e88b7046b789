// What a pass cache's fill read of each shape, kept for drawing from that
// cache: a pass cache is drawn right after it is filled, so a shape's record
// and Geometry sections are read once a render, not twice, and one geometry
// context serves the whole render. The paths are kept as read (the line
// ends measured for the box trim them: their end segments are put back).
// What is kept goes with the cache's blocks, and a shape's serves only while
// its box entry is valid.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "render/render_context.h"

struct IGeomContext;
struct IGeomShape;
struct RenderContext;
struct ShapeDrawRecord;

// Keeps the shape's record, what its sheet record said and (when given) a
// reference on its geometry for the pass cache; nothing for any other
// cache, or while another pass cache keeps shapes.
void KeepShapeRead(const DWORD* cache, WORD shape, const ShapeDrawRecord& record, IGeomShape* geometry,
                   ShapeSheetFacts facts = {});
// The geometry kept for the shape, its reference handed to the caller (and
// no longer kept); null when none is, or when the shape's box entry is no
// longer valid (boxValid: the caller has just found it valid).
IGeomShape* TakeKeptShapeGeometry(const DWORD* cache, WORD shape, bool boxValid = false);
// The record kept for the shape, naming its store by the handle given, and
// what its sheet record said (when asked for); false when none is.
bool GetKeptShapeRecord(const DWORD* cache, WORD shape, DWORD storeHandle, ShapeDrawRecord* out,
                        ShapeSheetFacts* facts = nullptr);
// What the groups from a parent sheet up to a stop gave (GetParentGroupFlipsAndAngle),
// kept while the pass cache keeps shapes: the groups do not change while a
// pass cache is filled and drawn. One chain is kept, the last one put.
struct BlockRef;
struct KeptParentChain {
    const BlockRef* store;
    WORD parent, stop;
    double angle;
    INT flipX, flipY;
};
void KeepParentChain(const DWORD* cache, const KeptParentChain& chain);
bool GetKeptParentChain(const DWORD* cache, const BlockRef* store, WORD parent, WORD stop, KeptParentChain* out);
// A geometry context set from the render context: while a pass cache keeps
// shapes, its one spare when no one else holds it; otherwise a new one (as
// CreateGeomContext, whose failures it shares). The caller releases it.
ErrorCode AcquireGeomContext(const RenderContext* ctx, IGeomContext** out);
// Releases all the cache keeps (called when its blocks are released).
void DropKeptShapeGeometry(const DWORD* cache);
// How many shapes' geometry is kept now (for the tests).
size_t KeptShapeGeometryCount();
