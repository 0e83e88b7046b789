// The property requests that address pages, masters, the document's styles
// and shapes by position, by name or by id, describe them, and move the
// caller's target with their selection actions. Each reads its record (the
// size already checked) in phase 7 (the read form) or 1 (the write form).
#pragma once

#include "platform/types.h"

struct DocumentRecord;
struct RequestContext;

WORD SheetTargetRequest(WORD phase, BYTE* record);      // 712
WORD ItemPositionRequest(WORD phase, BYTE* record);     // 713
WORD ShapeTargetRequest(WORD phase, BYTE* record);      // 734
WORD SelectedShapeRequest(WORD phase, BYTE* record);    // 735
WORD ItemByNameRequest(WORD phase, BYTE* record);       // 1001
WORD DocumentNamesRequest(WORD phase, BYTE* record);    // 1010
WORD SheetNameRequest(WORD phase, BYTE* record);        // 1020
WORD ShapeDescriptionRequest(WORD phase, BYTE* record); // 1030
WORD ShapeTextRequest(WORD phase, BYTE* record);        // 1031
WORD ShapePositionRequest(WORD phase, BYTE* record);    // 738
WORD ShapeByNameRequest(WORD phase, BYTE* record);      // 1002
WORD TextSelectionRequest(WORD phase, BYTE* record);    // 739

// The selection actions of the records: 1 remove, 2 select, 3 select when
// the target is on that sheet already, 4 select all; the clear flag empties
// the target's selection first.
WORD ApplyTargetAction(RequestContext* context, DocumentRecord* document, WORD kind, WORD index, WORD clear,
                       WORD action);
WORD ApplyShapeAction(RequestContext* context, DocumentRecord* document, WORD kind, WORD index, WORD shapeIndex,
                      WORD shapeId, WORD clear, WORD action);
