/*
 * Turns a cell address into a glue part, turns that part into a snap result with one half for x
 * and one for y, and packs the result into the fixed-size record of a control, end or box command.
 * A caller takes these steps in that order: classify the target cell, build the snap result, then
 * choose the record that fits the glued source point. Nothing here opens a sheet or sends a
 * request, and no state outlives a call.
 */
#include "automation/shapes/cell_glue.h"

#include <cstring>

#include "drawwin/tools/pointer/move_size_object.h"
#include "model/glue/connection_points.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"

namespace {

constexpr WORD kGuideRow = 7;
constexpr WORD kGuideAllowsX = 0x04, kGuideAllowsY = 0x08;

// Box fractions (x, y) of the parts 0x7F01 to 0x7F08.
constexpr double kFractions[8][2] = {{0, 0},   {1, 0},     {0, 0.5}, {0.5, 0.5},
                                     {1, 0.5}, {0.5, 1},   {0.5, 0.5}, {0.5, 0}};

SnapPart EmptyHalf() {
    SnapPart p{};
    p.sheet = kWholeShapeCell.sheet;
    p.row = kWholeShapeCell.row;
    p.section = kWholeShapeCell.section;
    p.cell = kWholeShapeCell.cell;
    return p;
}

void Aim(SnapPart* p, const CellRef& cell) {
    p->sheet = cell.sheet;
    p->row = cell.row;
    p->section = cell.section;
    p->cell = cell.cell;
}

bool InRange(DWORD v, DWORD a, DWORD b) { return v >= a && v <= b; }

// Whether a glue record of the source holds the same role in x (axis 1) or y.
bool KeptRole(WORD mode, WORD controlRow, const GlueRecord& r, bool x) {
    // For an alignment source the part codes form two ranges, one per axis. A begin or end matches
    // its own axis code or the code for the whole point, while a control matches by its row and
    // ignores the axis.
    switch (mode) {
    case kGlueModeAlign: return x ? InRange(r.part, kGlueLeft, kGlueRight) : InRange(r.part, kGlueBottom, kGlueTop);
    case kGlueModeBegin: return x ? r.part == kGlueBeginX || r.part == kGlueBegin : r.part == kGlueBeginY || r.part == kGlueBegin;
    case kGlueModeEnd: return x ? r.part == kGlueEndX || r.part == kGlueEnd : r.part == kGlueEndY || r.part == kGlueEnd;
    default: return r.part == kGlueControl + controlRow;
    }
}

// Guide glue the source point has already stays where the new glue does
// not replace it.
void KeepGuideGlue(const GlueSource& s, GlueTarget* out) {
    if (!s.kept) return;
    // The bound on kMaxGlueRecords keeps the walk inside the array when count is larger.
    for (WORD i = 0; i < s.kept->count && i < kMaxGlueRecords; ++i) {
        const GlueRecord& r = s.kept->records[i];
        if (r.kind != kGlueToGuideX && r.kind != kGlueToGuideY) continue;
        const bool x = r.kind == kGlueToGuideX;
        if (!KeptRole(s.mode, s.cell.row, r, x)) continue;
        SnapPart& half = out->part[x ? 0 : 1];
        half.kind = kSnapGuide;
        Aim(&half, r.target);
        half.extra = r.part;
    }
}

WORD GuideTarget(const GlueSource& s, const CellRef& target, GlueTarget* out) {
    // Kept glue goes in first, and the loop below then overwrites just the axes that the new guide
    // takes. With guideFlags 0x04, x gets the new guide while y keeps an earlier guide or stays
    // empty.
    KeepGuideGlue(s, out);
    bool inX = (s.guideFlags & kGuideAllowsX) != 0, inY = (s.guideFlags & kGuideAllowsY) != 0;
    DWORD xCode = 0, yCode = 0;
    const bool alignSource = s.cell.section == kSectionSingleRows && s.cell.row == kAlignmentRow;
    if (alignSource) {
        // Indexed by the alignment cell, 0 to 5, so the check below must come before the lookup.
        // Cell 5 (bottom) gives code 4 on y, and a guide that does not allow y ends in 1205.
        static constexpr DWORD kCodes[6] = {1, 2, 3, 6, 5, 4};
        if (s.cell.cell > kCellAlignBottom) return kErrGlueCell;
        const bool horizontal = s.cell.cell <= kCellAlignRight;
        if (horizontal ? !inX : !inY) return kErrGlueCell;
        (horizontal ? xCode : yCode) = kCodes[s.cell.cell];
        inX = horizontal;
        inY = !horizontal;
    }
    const CellRef guide{target.sheet, kGuideRow, kSectionSingleRows, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !inX : !inY) continue;
        SnapPart& half = out->part[axis];
        half.kind = kSnapGuide;
        Aim(&half, guide);
        half.cell = static_cast<BYTE>(axis);
        half.extra = axis == 0 ? xCode : yCode;
    }
    out->part[0].coordinate = s.x;
    out->part[1].coordinate = s.y;
    return 0;
}

}  // namespace

WORD CellGluePart(const CellRef& c) {
    // Row 0 of a geometry section names no vertex.
    if (c.section >= kFirstGeometrySection && c.section <= kLastGeometrySection && c.row >= 1 && c.row <= 0xFFFE)
        return kGluePartVertex;
    if (c.section == kSectionConnections) return kGluePartConnection;
    if (c.section != kSectionSingleRows) return kGluePartNone;
    switch (c.row) {
    case kTransformRow: return c.cell == kCellPinX || c.cell == kCellPinY ? kGluePartPin : kGluePartNone;
    case kGuideRow: return kGluePartGuide;
    case kEndpointsRow:
        if (c.cell <= kCellBeginY) return kGluePartBegin;
        return c.cell <= kCellEndY ? kGluePartEnd : kGluePartNone;
    case kAlignmentRow:
        return c.cell <= kCellAlignBottom ? static_cast<WORD>(kGluePartAlignLeft + c.cell) : kGluePartNone;
    default: return kGluePartNone;
    }
}

WORD BuildGlueTarget(const GlueSource& source, WORD part, const CellRef& target, double fx, double fy,
                     GlueTarget* out) {
    out->part[0] = out->part[1] = EmptyHalf();
    switch (part) {
    case kGluePartVertex:
    case kGluePartConnection:
    case kGluePartPin:
        for (int axis = 0; axis < 2; ++axis) {
            out->part[axis].kind = part;
            Aim(&out->part[axis], target);
            // A vertex or connection half addresses cell 0 for x and 1 for y, whichever cell of
            // the row was named.
            if (part != kGluePartPin) out->part[axis].cell = static_cast<BYTE>(axis);
        }
        return 0;
    case kGluePartGuide: return GuideTarget(source, target, out);
    default: break;
    }
    // This range check also guards the table lookup: 0x7F05 reads entry 4, (1, 0.5), while 0x7F09
    // takes fx and fy because the table ends at 0x7F08.
    if (part < kGluePartBegin || part > kGluePartPosition) return kErrGlueCell;
    const bool given = part == kGluePartPosition;
    const double fractions[2] = {given ? fx : kFractions[part - kGluePartBegin][0],
                                 given ? fy : kFractions[part - kGluePartBegin][1]};
    for (int axis = 0; axis < 2; ++axis) {
        out->part[axis].kind = kSnapFraction;
        // Of the address just the sheet is set, so row, section and cell keep the whole-shape
        // values from EmptyHalf.
        out->part[axis].sheet = target.sheet;
        out->part[axis].reference = fractions[axis];
        if (given) out->part[axis].coordinate = fractions[axis];
    }
    return 0;
}

void BuildControlGlueRequest(WORD sheet, WORD row, const ControlRow& control, const GlueTarget& target,
                             BYTE (&record)[68]) {
    ControlHandleParams p{};
    p.sheet = sheet;
    p.row = row;
    p.snap = target;
    p.xCon = control.xCon;
    p.yCon = control.yCon;
    p.canGlue = control.canGlue;
    p.type = control.type;  // the row keeps its type and its prompt
    p.prompt = kNoPrompt;
    // The parameter is a reference to an array, so sizeof gives the full 68 bytes and not a
    // pointer's size.
    std::memcpy(record, &p, sizeof record);
}

void BuildEndpointGlueRequest(WORD sheet, bool begin, const GlueTarget& target, BYTE (&record)[126]) {
    OneDMoveSizeRecord r{};
    r.shape = sheet;
    // Both ends carry the same snap below; the mask names the end that is meant.
    r.mask = begin ? kOneDBegin : kOneDEnd;
    r.beginSnap = target;
    r.endSnap = target;
    std::memcpy(record, &r, sizeof record);
}

void BuildAlignGlueRequest(WORD sheet, const GlueTarget& target, BYTE (&record)[78]) {
    BoxMoveSizeRecord r{};
    r.shape = sheet;
    r.mask = kBoxPin;
    r.pin = target;
    std::memcpy(record, &r, sizeof record);
}
