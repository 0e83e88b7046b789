// The walk over a page's shapes in stacking order, and the page settings every
// drawing pass reads first: the drawing scale, the shadow offset in device
// pixels and the units made current for formatting and input.
//
// A walk visits the rows of a sheet's Members section: each names a member's
// sheet id and its kind. Nested lists (70) go to the record's filter and,
// unless it skips them, are walked into; groups (71), shapes (72), guides
// (77) and foreign objects (78) go to the filter and then to the callback of
// their kind.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct RenderContext;

constexpr WORD kMemberNestedList = 70;
constexpr WORD kMemberGroup = 71;
constexpr WORD kMemberShape = 72;
constexpr WORD kMemberGuide = 77;
constexpr WORD kMemberForeign = 78;

constexpr WORD kWalkForward = 1;   // first row first: later members paint over earlier ones
constexpr WORD kWalkBackward = 2;  // last row first

struct ShapeWalkRecord;
// Called with the cursor on the parent sheet; the walk restores the cursor.
using ShapeWalkCallback = ErrorCode (*)(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record);
// Non-zero skips the member.
using ShapeWalkFilter = DWORD (*)(WORD shape, WORD kind, WORD parent, void* context);

// The head of every walk record (a render request begins with it).
struct ShapeWalkRecord {
    WORD direction;
    DWORD stop;  // set non-zero by a callback to end the walk before the next member
    ShapeWalkCallback shape;
    ShapeWalkCallback group;
    ShapeWalkCallback guide;
    ShapeWalkCallback foreign;
    ShapeWalkFilter filter;  // null: nothing is skipped
    void* filterContext;
};

// The member and kind of a Members row of the sheet, the cursor left on the
// row; false when the row is missing or too short.
bool ReadMemberRow(SheetCursor* cursor, WORD sheet, WORD row, WORD* member, WORD* kind);
// The record's callback for a member of the kind; null for other kinds.
ShapeWalkCallback ShapeWalkCallbackOf(const ShapeWalkRecord* record, WORD kind);
// Walks the sheet's members on a cursor of its own; the first error.
ErrorCode WalkSheetShapes(BlockRef* store, WORD sheet, WORD storeId, ShapeWalkRecord* record);
// Walks the members of the sheet. A sheet without members is no error; a
// callback's error does not end the walk but is the result (the first one);
// a member that names a sheet already being walked (a damaged tree) is
// passed over and reported as damaged data. The cursor ends where it began.
ErrorCode WalkSectionRows(SheetCursor* cursor, WORD sheet, ShapeWalkRecord* record);

// The page scale and drawing scale of any sheet of a store (page
// properties with inheritance) and their units, as geometry/shapes/drawing_scale.h
// gives them for a page: a scale below 1e-9 reads as 1.0; a unit outside 49
// to 79, or 63 or 64, reads as the default unit. Outs may be null.
ErrorCode GetSheetDrawingScale(BlockRef* store, WORD sheet, double* pageScale, BYTE* pageUnit,
                               double* drawingScale, BYTE* drawingUnit);
// The page's shadow offset (paper lengths) carried through its drawing scale
// into whole device pixels of the context.
ErrorCode GetPageShadowOffsetPixels(RenderContext* ctx, BlockRef* store, WORD page, INT* x, INT* y);
// The same offset as a drawing length (x, y of the page).
ErrorCode GetPageShadowOffset(BlockRef* store, WORD page, double* x, double* y);
// The page's width and height in drawing units.
ErrorCode GetPageSize(BlockRef* store, WORD page, double* width, double* height);
// Makes the units the ones used for formatting and input.
void SetCurrentUnits(BYTE drawingUnit, BYTE pageUnit);
void GetCurrentUnits(BYTE* drawingUnit, BYTE* pageUnit);
