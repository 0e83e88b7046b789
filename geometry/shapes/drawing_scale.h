// A page's two scales: PageScale and DrawingScale (cells 4 and 5 of the
// page properties row, section 1 row 10, of the page's sheet 0), with their
// unit codes. A length of the drawing times page scale / drawing scale is
// its length on paper.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// Any output may be null. A scale below 1e-9 reads as 1.0; a unit code
// outside the length units 48 to 79, or one of the placeholders 48, 63 and
// 64, reads as the current page unit. The row's read error is returned
// (the outputs then 1.0 and the current page unit).
ErrorCode GetDrawingScale(BlockRef* page, double* pageScale, BYTE* pageUnit, double* drawingScale, BYTE* drawingUnit);
// The two scales as stored, nothing replaced (1.0 each when the row cannot
// be read, whose error is returned).
ErrorCode GetStoredDrawingScale(BlockRef* page, double* pageScale, double* drawingScale);

// While a scope is open, each page's stored scales are read once and kept
// (the raw cells; the checks above still apply to every call). A render opens
// one for each walk over a page: nothing a render does changes a page's
// cells, and what was kept goes when the outermost scope closes.
class DrawingScaleScope {
public:
    DrawingScaleScope();
    ~DrawingScaleScope();
    DrawingScaleScope(const DrawingScaleScope&) = delete;
    DrawingScaleScope& operator=(const DrawingScaleScope&) = delete;
};
