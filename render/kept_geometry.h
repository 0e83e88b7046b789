// Shapes' geometry read for their boxes while a pass cache fills, kept for
// drawing them from that cache: a pass cache is drawn right after it is
// filled, so the Geometry sections are read once a render, not twice. Only
// geometry the box left as read is kept (line ends shorten the paths they
// are measured on). What is kept goes with the cache's blocks, and a shape's
// is taken only while its box entry is valid.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct IGeomShape;

// Keeps a reference on the shape's geometry for the pass cache (nothing for
// any other cache, or while another pass cache keeps geometry).
void KeepShapeGeometry(const DWORD* cache, WORD shape, IGeomShape* geometry);
// The geometry kept for the shape, its reference handed to the caller (and
// no longer kept); null when none is.
IGeomShape* TakeKeptShapeGeometry(const DWORD* cache, WORD shape);
// Releases all the cache keeps (called when its blocks are released).
void DropKeptShapeGeometry(const DWORD* cache);
// How many shapes' geometry is kept now (for the tests).
size_t KeptShapeGeometryCount();
