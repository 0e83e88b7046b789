// Glue as data: the glue formulas of a shape's ends, alignment edges and
// control handles read back into glue records, checked, merged into lists
// of at most four, filtered against a selection, and a glued part mapped to
// its cell.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct BlockRef;

// Part codes: the glued part of the shape that owns the record.
constexpr DWORD kGlueLeft = 1, kGlueCenter = 2, kGlueRight = 3, kGlueBottom = 4, kGlueMiddle = 5, kGlueTop = 6,
                kGlueBeginX = 7, kGlueBeginY = 8, kGlueBegin = 9, kGlueEndX = 10, kGlueEndY = 11, kGlueEnd = 12,
                kGlueControl = 100;  // + the row of section 9
// Glue kinds: what the part is glued to.
constexpr DWORD kGlueToGuideX = 1, kGlueToGuideY = 2, kGlueToShape = 3, kGlueToPoint = 100;

constexpr WORD kMaxGlueRecords = 4;
constexpr ErrorCode kErrBadGlue = 0xFFFF;  // over four records, two edges of an axis, a failed check
constexpr WORD kGlueListType = 256;

#pragma pack(push, 1)
struct GlueRecord {
    DWORD part;
    DWORD kind;
    CellRef target;  // guide position cell; connection point's X; transform row
    double offset;   // alignment glue of a rotated shape
};
struct GlueList {
    WORD count;
    GlueRecord records[kMaxGlueRecords];
};
#pragma pack(pop)
static_assert(sizeof(GlueRecord) == 22);
static_assert(offsetof(GlueRecord, target) == 8);
static_assert(offsetof(GlueRecord, offset) == 14);
static_assert(sizeof(GlueList) == 2 + 4 * 22);

// The list block type (256), registered with the shape model.
void RegisterGlueListType();

ErrorCode GetShapeGlueFlags(SheetCursor* cursor, GlueList* list);
// The first record of the list whose part lies in [from, to]; null for none.
const GlueRecord* FindGluePart(const GlueList& list, DWORD from, DWORD to);
ErrorCode GetSheetGlueFlags(BlockRef* store, WORD sheet, GlueList* list);
// Appends every glue record of the shape, then of its control handles, to
// a list block of type 256 (made under the application store root when
// *list is null).
ErrorCode CollectShapeGlue(SheetCursor* cursor, BlockRef** list);
ErrorCode CollectSheetGlue(BlockRef* store, WORD sheet, BlockRef** list);
int IsValidGlueRecord(BlockRef* store, const GlueRecord& record);
ErrorCode FilterBySelection(GlueList* list, BlockRef* selection, int keepPointGlue);
int IsShapeInSelection(WORD sheet, BlockRef* selection);
// axis: 11 the Y cell of an end, 2 the Y cell of a control, else the X cell.
int GlueCellOfPart(WORD sheet, DWORD part, WORD axis, CellRef* out);
