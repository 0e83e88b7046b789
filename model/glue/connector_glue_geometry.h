// The connection geometry the shape model answers from its own cells, for
// the routing functions until the drawing windows register theirs: the glue
// box of a connector's end is the box, in the coordinates of the
// connector's end points (its parent's), of the shape the end's trigger
// names (BegTrigger or EndTrigger as _XFTRIGGER(Sheet.N!EventXFMod)), its
// corners mapped through the point mapping between shapes. Walking glue and
// glue reports are the drawing windows' to answer: here they are not known
// (1), so _WALKGLUE gives #VALUE! and the routing functions take glue mode 0
// without flags.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct GlueBox;

// The sheet the trigger of the connector's end (0 begin, 1 end) names, and
// the connector's parent: 1 when it names none (no trigger, _MARKER(0), the
// connector itself).
ErrorCode GetTriggerTarget(BlockRef* store, WORD connector, WORD end, WORD* target, WORD* parent);

// The box of the shape the trigger of the connector's end (0 begin, 1 end)
// names: 0 with the box, 1 when the end names no other shape (no trigger,
// _MARKER(0), itself) or its corners cannot be mapped for want of a
// mapping, another code on failure.
ErrorCode GetTriggerGlueBox(BlockRef* store, WORD connector, WORD end, GlueBox* box);

// Registers the routing functions' connection geometry (start-up).
void RegisterConnectorGlueGeometry();
