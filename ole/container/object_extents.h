// The sizes of embedded objects and their shapes kept in step both ways,
// and objects drawn into a shape's box. An object's extent (HIMETRIC) is
// read into drawing units through the page's scales; the image row keeps
// the extent the shape was last sized for.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/ole_object.h"

class ClientSite;

// Differences within these tolerances count as none.
constexpr double kExtentUnchanged = 1e-9;
constexpr double kSideTolerance = 0.001;  // of the object's size

// The loaded object's extent for the aspect, in drawing units of its page.
HRESULT GetObjectExtent(ClientSite* site, DWORD aspect, double* width, double* height);
// The extent into the image row unless it is the recorded one.
ErrorCode RecordObjectExtent(ClientSite* site, double width, double height, bool* unchanged);
// The shape sized to its object's extent (locked sides and sides within the
// tolerance left alone).
ErrorCode UpdateShapeSizeFromObject(ClientSite* site);
// The idle action a view change queues.
void DeferredViewUpdate(ClientSite* site);
// The shapes' sizes told to their objects that recompose on resize.
ErrorCode PushShapeSizesToObjects(BlockRef* sheet, const WORD* shapes, DWORD count);
ErrorCode ReadShapeSize(ClientSite* site, double* width, double* height);
// Draws the shape's object into bounds (device units); without window
// bounds the bounds go as both and no information context is given.
ErrorCode DrawOleObject(BlockRef* sheet, WORD shapeId, HDC dc, HDC targetInfo, const RECTL& bounds,
                        const RECTL* windowBounds, bool link, bool icon);
bool IsSiteShownOpen(BlockRef* sheet, WORD shapeId);

// A master shape's size change passed on to its instances: the width and
// height cells named in a change batch replayed over the document, the
// master's bounds refreshed (error 2 when the batch cannot be made).
ErrorCode PropagateMasterShapeSize(BlockRef* master, WORD shapeId, bool widthChanged, bool heightChanged);
