/*
 * Walks the members of a sheet in stacking order, calling back per kind, and reads page settings
 * such as scale, shadow offset and size. The walk recurses into nested lists on the same cursor
 * and record, so a stop set deep inside ends the outer levels too. A file-wide chain of the sheets
 * being walked catches members that lead back to one of them. The page getters share
 * ReadPageProps, which fetches one row with inheritance that they then decode by byte offset.
 */
#include "geometry/shapes/shape_walk.h"

#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "geometry/base/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 30300;  // trace lines of this file: kLine + n

// Page properties: row 10 of section 1.
constexpr BYTE kSectionSingle = 1;
constexpr WORD kPagePropsRow = 10;
// Each cell takes 9 bytes, a unit byte and an 8-byte double, so the page scale has its unit at 36
// and its value at 37 to 44, and the drawing scale starts at 45.
constexpr DWORD kPageWidthAt = 0, kPageHeightAt = 9, kShadowXAt = 18, kShadowYAt = 27, kPageScaleAt = 36,
                kDrawingScaleAt = 45;
constexpr DWORD kRowBuffer = 256;

// The sheets whose members are being walked, outermost first: a member that
// names one of them would walk forever.
// A callback may walk another store meanwhile, so each link names its store.
constexpr int kMaxDepth = 256;
struct Link {
    const BlockRef* store;
    WORD sheet;
};
// Shared by all walks, including those a callback starts; entries are pushed and popped in
// WalkSectionRows.
Link g_chain[kMaxDepth];
int g_depth = 0;

bool OnChain(const BlockRef* store, WORD sheet) {
    for (int i = 0; i < g_depth; ++i)
        if (g_chain[i].sheet == sheet && g_chain[i].store == store) return true;
    return false;
}

double CellValue(const BYTE* row, DWORD at) {
    double v;
    // Copied because a double at offset 1 of a cell is not aligned for a direct read.
    std::memcpy(&v, row + at + 1, sizeof v);
    return v;
}

// Uses a cursor of its own and releases it on failure as well. Errors are returned unreported; the
// callers report them with their own trace line.
ErrorCode ReadPageProps(BlockRef* store, WORD sheet, BYTE* row) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingle, kPagePropsRow, row, kRowBuffer, nullptr, nullptr);
    ReleaseSheetCursor(&c);
    return e;
}

BYTE CheckedUnit(BYTE unit, BYTE fallback) {
    return (unit <= 48 || unit > 79 || unit == 63 || unit == 64) ? fallback : unit;
}

}  // namespace

// Nested lists also give null here, so the walk has to deal with them before it asks for a
// callback.
ShapeWalkCallback ShapeWalkCallbackOf(const ShapeWalkRecord* r, WORD kind) {
    switch (kind) {
        case kMemberGroup: return r->group;
        case kMemberShape: return r->shape;
        case kMemberGuide: return r->guide;
        case kMemberForeign: return r->foreign;
        default: return nullptr;
    }
}

// A row holds the member's sheet id and then its kind, two bytes each: 05 00 48 00 is sheet 5,
// kind 72, a shape. On false the outputs are not written.
bool ReadMemberRow(SheetCursor* cursor, WORD sheet, WORD row, WORD* member, WORD* kind) {
    if (SeekSheetCell(cursor, sheet, kSectionMembers, row, kNoCell) != 0) return false;
    if (!IsBoundRef(cursor->rowRef) || cursor->rowRef->size < 4) return false;
    std::memcpy(member, cursor->rowRef->address, sizeof *member);
    std::memcpy(kind, cursor->rowRef->address + 2, sizeof *kind);
    return true;
}

// The unnamed WORD, the header's storeId, is not used.
ErrorCode WalkSheetShapes(BlockRef* store, WORD sheet, WORD, ShapeWalkRecord* record) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = WalkSectionRows(&c, sheet, record);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode WalkSectionRows(SheetCursor* cursor, WORD sheet, ShapeWalkRecord* record) {
    if (!cursor || !record) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    // Tested on entry, so a nested list that names a sheet being walked is caught by its own
    // recursive call, before anything is pushed.
    if (g_depth >= kMaxDepth || OnChain(cursor->store, sheet))
        return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    // Nested walks reuse this cursor, so each level has to put it back for the level above.
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    ErrorCode first = 0;
    auto note = [&first](ErrorCode e) {
        if (e && !first) first = e;
    };
    // Either row will do to place the cursor in the section for counting; when both seeks fail,
    // the sheet is taken to have no members.
    if (SeekSheetCell(cursor, sheet, kSectionMembers, 0, kNoCell) == 0 ||
        SeekSheetCell(cursor, sheet, kSectionMembers, kLastRow, kNoCell) == 0) {
        // Counted once, before callbacks run; a row that has since become unreadable is passed
        // over by the read below.
        WORD rows = CountRows(cursor);
        // The loop has no return inside, errors being noted instead, so this push is matched by
        // the decrement after it.
        g_chain[g_depth++] = Link{cursor->store, sheet};
        bool back = record->direction == kWalkBackward;
        for (WORD i = 0; i < rows && record->stop == 0; ++i) {
            // With 3 rows, a backward walk visits 2, 1, 0.
            WORD row = back ? static_cast<WORD>(rows - 1 - i) : i;
            WORD member, kind;
            if (!ReadMemberRow(cursor, sheet, row, &member, &kind)) continue;
            if (kind == kMemberNestedList) {
                // The filter may pass a whole list over (culled by its extent).
                if (!record->filter || !record->filter(member, kind, sheet, record->filterContext))
                    note(WalkSectionRows(cursor, member, record));
                continue;
            }
            ShapeWalkCallback cb = ShapeWalkCallbackOf(record, kind);
            // Comes before the filter, so the filter does not see members whose kind has no
            // callback.
            if (!cb) continue;
            if (record->filter && record->filter(member, kind, sheet, record->filterContext)) continue;
            // A callback may walk into the member itself, so a member already on the chain is
            // refused before the call.
            if (OnChain(cursor->store, member)) {
                note(ReportError(kErrBadDisk, nullptr, kLine + __LINE__));
                continue;
            }
            // ReadMemberRow left the cursor on a Members row, while callbacks expect it on the
            // parent sheet.
            SeekSheet(cursor, sheet);
            note(cb(cursor, member, record));
        }
        --g_depth;
    }
    // Also runs when there were no members, since the seeks above may have moved the cursor.
    SeekCellAddress(cursor, &saved);
    return first;
}

ErrorCode GetSheetDrawingScale(BlockRef* store, WORD sheet, double* pageScale, BYTE* pageUnit,
                               double* drawingScale, BYTE* drawingUnit) {
    // Usable defaults go in first, so a caller that ignores a failed read still has a scale of
    // 1.0.
    if (pageScale) *pageScale = 1.0;
    if (drawingScale) *drawingScale = 1.0;
    if (pageUnit) *pageUnit = kUnitDefaultPage;
    if (drawingUnit) *drawingUnit = kUnitDefaultDrawing;
    BYTE row[kRowBuffer];
    ErrorCode e = ReadPageProps(store, sheet, row);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    double ps = CellValue(row, kPageScaleAt), ds = CellValue(row, kDrawingScaleAt);
    // A NaN fails the comparison as well and becomes 1.0, which protects later divisions.
    if (pageScale) *pageScale = ps >= 1e-9 ? ps : 1.0;
    if (drawingScale) *drawingScale = ds >= 1e-9 ? ds : 1.0;
    if (pageUnit) *pageUnit = CheckedUnit(row[kPageScaleAt], kUnitDefaultPage);
    if (drawingUnit) *drawingUnit = CheckedUnit(row[kDrawingScaleAt], kUnitDefaultDrawing);
    return 0;
}

// Both outputs are required here, unlike in the neighbouring getters.
ErrorCode GetPageShadowOffset(BlockRef* store, WORD page, double* x, double* y) {
    *x = *y = 0;
    BYTE row[kRowBuffer];
    ErrorCode e = ReadPageProps(store, page, row);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    double ps = CellValue(row, kPageScaleAt), ds = CellValue(row, kDrawingScaleAt);
    // Page scale 1 and drawing scale 48 give k = 48, so a stored offset of 0.125 becomes 6. The
    // replaced scales keep the division away from zero.
    double k = (ds >= 1e-9 ? ds : 1.0) / (ps >= 1e-9 ? ps : 1.0);
    *x = CellValue(row, kShadowXAt) * k;
    *y = CellValue(row, kShadowYAt) * k;
    return 0;
}

ErrorCode GetPageShadowOffsetPixels(RenderContext* ctx, BlockRef* store, WORD page, INT* x, INT* y) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (!ctx) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    double dx, dy;
    ErrorCode e = GetPageShadowOffset(store, page, &dx, &dy);
    if (e) return e;
    // Just the scale of the mapping is applied, not an origin, because this is a distance: 6 at
    // 2.5 pixels per unit is 15.
    if (x) *x = RoundToInt(dx * ctx->mapping.xScale);
    if (y) *y = RoundToInt(dy * ctx->mapping.yScale);
    return 0;
}

// The stored values are returned as they are, without the scale factor that the shadow offset
// needs.
ErrorCode GetPageSize(BlockRef* store, WORD page, double* width, double* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    BYTE row[kRowBuffer];
    ErrorCode e = ReadPageProps(store, page, row);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    if (width) *width = CellValue(row, kPageWidthAt);
    if (height) *height = CellValue(row, kPageHeightAt);
    return 0;
}

void SetCurrentUnits(BYTE drawingUnit, BYTE pageUnit) {
    // Read, changed and written back, so that other fields of the default units keep their values.
    DefaultUnits u = GetDefaultUnits();
    u.drawing = drawingUnit;
    u.page = pageUnit;
    SetDefaultUnits(u);
}

void GetCurrentUnits(BYTE* drawingUnit, BYTE* pageUnit) {
    DefaultUnits u = GetDefaultUnits();
    if (drawingUnit) *drawingUnit = u.drawing;
    if (pageUnit) *pageUnit = u.page;
}
