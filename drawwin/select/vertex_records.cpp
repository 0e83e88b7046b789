/*
 * Turns the geometry rows of a selected shape into records under an outline cache entry, each
 * vertex held in both device and shape coordinates. BuildVertexRecords sets up the coordinate
 * frame and the lock state, then hands each geometry section that exists to Section, which appends
 * one section record followed by one record per row. DrawnEccentricityRows relies on that order to
 * recover row numbers. It and ReleaseSplineObjects read the old records, so both have to run
 * before those are removed.
 */
#include "drawwin/select/vertex_records.h"

#include <cmath>
#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "drawwin/select/geometry_part_hit.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "geometry/base/geom_object.h"
#include "geometry/segments/arc_math.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_protection.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr const char* kSource = "drawwin/select/vertex_records";
constexpr WORD kRowStart = 138, kRowLine = 139, kRowArc = 140, kRowElliptical = 144, kRowSplineStart = 165,
               kRowSplineKnot = 166;
// A row's own flags are taken over, as a whole word, only if one of these bits is set; bit 1 alone
// does not count.
constexpr WORD kSelectedBits = 2 | 4 | 8 | 16;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Takes a point from shape coordinates through the affine matrix to the page, then to the device,
// and keeps the untransformed x and y beside the result. The default matrix is the identity, which
// leaves the point as it is.
struct Frame {
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    VertexPoint Point(const DrawingViewRecord* view, double x, double y) const {
        const PagePoint p{m.m00 * x + m.m01 * y + m.tx, m.m10 * x + m.m11 * y + m.ty};
        POINT d{};
        PageToDevicePoint(view, &p, &d);
        return VertexPoint{d.x, d.y, x, y};
    }
};

// The flags of the row items that select rows of the section, by row.
struct RowFlags {
    BlockRef* section = nullptr;
    WORD Of(WORD row) const { return SectionRowRoles(section, row); }
};

// Appends at the end, so the entry's children keep the order of the rows. The packed struct is
// copied byte for byte, so its layout is the stored format.
ErrorCode AddRecord(BlockRef* entry, WORD type, const void* bytes, size_t size) {
    BlockRef* block = nullptr;
    if (ErrorCode e = CreateBlock(entry, &block, type, kNoId, kAtEnd)) return e;
    std::memcpy(block->address, bytes, size);
    ReleaseBlock(&block, nullptr, 0);
    return 0;
}

bool Drawn(const std::vector<DrawnEccentricity>& drawn, BYTE section, WORD row) {
    for (const DrawnEccentricity& d : drawn)
        if (d.section == section && d.row == row) return true;
    return false;
}

ErrorCode Section(DrawingViewRecord* view, BlockRef* entry, SheetCursor* c, WORD shape, BYTE section,
                  const Frame& f, bool locked, BlockRef* item, const std::vector<DrawnEccentricity>& drawn) {
    // Rows count from 1 and are probed until a seek fails: with rows 1 and 2 present the loop
    // stops at 3 and last is 2. That failure is expected, hence the ClearErrorTrace below.
    WORD rows = 1;
    while (SeekSheetCell(c, shape, section, rows, kNoCell) == 0) ++rows;
    const WORD last = static_cast<WORD>(rows - 1);
    RowFlags selected;
    if (item) FindSelectionItem(item, kGeometrySectionType, section, &selected.section);
    ClearErrorTrace();
    const auto cell = [&](WORD row, BYTE n) { return ReadCellNumber(c, section, row, n); };
    // Gives 0 for a row that does not exist, so the look-ahead past the last row simply finds no
    // knot.
    const auto typeOf = [&](WORD row) -> WORD {
        return SeekSheetCell(c, shape, section, row, kNoCell) == 0 && c->rowRef ? c->rowRef->type : 0;
    };
    bool singleLine = rows == 3 && typeOf(1) == kRowStart && typeOf(2) == kRowLine;
    GeometrySectionRecord head{section, static_cast<BYTE>(singleLine ? 1 : 0), last, {}};
    ErrorCode e = AddRecord(entry, kGeometrySectionRecordType, &head, sizeof head);
    // The previous row's vertex in shape coordinates, where a line or arc row begins.
    double px = 0, py = 0;
    WORD knot = 0;
    for (WORD row = 1; !e && row <= last; ++row) {
        const WORD type = typeOf(row);
        const double x = cell(row, 0), y = cell(row, 1);
        WORD flags = 0;
        // The lock bit takes the place of all selection flags; the spline and eccentricity marks
        // can still be added to it.
        if (locked) {
            flags = kVertexLocked;
        } else {
            const WORD own = selected.Of(row);
            if (own & kSelectedBits) flags = own;
            // Bit 2 of a row also marks its neighbours. With five rows and bit 2 on row 1, row 2
            // gains bit 1 here and row 5 gains bit 2 in the next step, as the row before row 1 in
            // a cycle.
            if (row > 1 && (selected.Of(static_cast<WORD>(row - 1)) & 2)) flags |= 1;
            if (row == last && (selected.Of(1) & 2)) flags |= 2;
        }
        // The last row of a spline path: its run is drawn there.
        if ((type == kRowSplineStart || type == kRowSplineKnot) && (row == last || typeOf(row + 1) != kRowSplineKnot))
            flags |= kVertexLastOfSpline;
        const VertexPoint vertex = f.Point(view, x, y);
        switch (type) {
        case kRowStart: {
            VertexRecord r{flags, vertex};
            e = AddRecord(entry, kVertexStartType, &r, sizeof r);
            break;
        }
        case kRowLine: {
            // The midpoint is taken before mapping: from (0, 0) to (4, 2) it is (2, 1) in shape
            // coordinates.
            VertexLineRecord r{flags, vertex, f.Point(view, (px + x) / 2, (py + y) / 2)};
            e = AddRecord(entry, kVertexLineType, &r, sizeof r);
            break;
        }
        case kRowArc: {
            const double bow = cell(row, 2);
            const CGeomPoint mid = ArcPointFromBow(CGeomPoint{px, py}, CGeomPoint{x, y}, bow);
            VertexArcRecord r{flags, vertex, f.Point(view, mid.x, mid.y), bow};
            e = AddRecord(entry, kVertexArcType, &r, sizeof r);
            break;
        }
        case kRowElliptical: {
            const CGeomPoint control{cell(row, 2), cell(row, 3)};
            const double angle = cell(row, 4), ratio = cell(row, 5);
            CGeomPoint ecc[3];
            EccentricityHandlePoints(CGeomPoint{px, py}, CGeomPoint{x, y}, control, angle, ratio, ecc);
            // New records start without this mark, so it has to come from the list collected
            // earlier.
            if (Drawn(drawn, section, row)) flags |= kVertexEccentricityShown;
            VertexEllipticalRecord r{flags, vertex, f.Point(view, control.x, control.y), {}, angle, ratio};
            for (int i = 0; i < 3; ++i) r.eccentricity[i] = f.Point(view, ecc[i].x, ecc[i].y);
            e = AddRecord(entry, kVertexEllipticalType, &r, sizeof r);
            break;
        }
        case kRowSplineStart: {
            // Numbering restarts with each path, so the first knot row after this one gets 1 and
            // the next 2.
            knot = 0;
            VertexSplineStartRecord r{flags, vertex, vertex.x, vertex.y, 0, shape, row, section, 0};
            e = AddRecord(entry, kVertexSplineStartType, &r, sizeof r);
            break;
        }
        case kRowSplineKnot: {
            VertexKnotRecord r{flags, vertex, vertex.x, vertex.y, 0, ++knot, 0};
            e = AddRecord(entry, kVertexKnotType, &r, sizeof r);
            break;
        }
        // An unknown row type ends the loop with an error; records appended for earlier rows stay
        // in the entry.
        default: e = kErrBadGeometryRow;
        }
        px = x, py = y;
    }
    if (selected.section) ReleaseBlock(&selected.section, nullptr, 0);
    return e;
}

}  // namespace

void ReleaseSplineObjects(BlockRef* entry) {
    BlockRef* child = nullptr;
    // One reference walks all children, so it is released once, after the loop.
    for (ErrorCode s = OpenBlockStep(entry, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        if (child->type != kVertexKnotType && child->type != kVertexSplineStartType) continue;
        DWORD slot = 0;
        // Both spline record types hold the slot at the same offset, which the header asserts, so
        // the knot's offset serves for either.
        std::memcpy(&slot, child->address + offsetof(VertexKnotRecord, splineObject), sizeof slot);
        if (!slot) continue;
        // The address must be fetched while the handle still exists; the object is deleted after
        // that.
        auto* object = static_cast<CGeomObject*>(Handle32ToAddress(slot));
        ReleaseHandle32(slot);
        delete object;
        // An emptied slot makes a second call skip this record instead of deleting the object
        // again.
        slot = 0;
        std::memcpy(child->address + offsetof(VertexKnotRecord, splineObject), &slot, sizeof slot);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
}

// Rows are counted, not read: the count restarts at each section record, so the third vertex
// record after it is row 3. This holds because Section writes exactly one record per row.
std::vector<DrawnEccentricity> DrawnEccentricityRows(BlockRef* entry) {
    std::vector<DrawnEccentricity> out;
    BYTE section = 0;
    WORD row = 0;
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entry, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        if (child->type == kGeometrySectionRecordType) {
            section = child->address[0];
            row = 0;
            continue;
        }
        if (child->type < kVertexStartType || child->type > kVertexSplineStartType) continue;
        ++row;
        WORD flags = 0;
        std::memcpy(&flags, child->address, sizeof flags);
        if (child->type == kVertexEllipticalType && (flags & kVertexEccentricityShown)) out.push_back({section, row});
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return out;
}

ErrorCode BuildVertexRecords(DrawingViewRecord* view, BlockRef* entry, BlockRef* item,
                             const std::vector<DrawnEccentricity>& drawn) {
    const SelectionItem* i = SelectionItemOf(item);
    if (!view || !entry || !i) return Fail(kErrNullRef, __LINE__);
    Frame f;
    // A shape that is itself the shown sheet needs no matrix and keeps the identity.
    if (i->sheet != view->shownSheetId &&
        GetShapeToAncestorMatrix(&f.m, view->shownSheetRef, i->sheet, view->shownSheetId) != 0)
        ClearErrorTrace();
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, i->sheet);
    const bool locked = !e && (GetShapeLockBits(&c) & kLockVtxEdit);
    for (BYTE section = kFirstGeometrySection; !e && section <= kLastGeometrySection; ++section) {
        // An absent section is skipped and is not an error.
        if (SeekSheetCell(&c, i->sheet, section, kNoRow, kNoCell) != 0) continue;
        e = Section(view, entry, &c, i->sheet, section, f, locked, item, drawn);
    }
    ReleaseSheetCursor(&c);
    // Drops what the failed probes left behind, before a real error is reported.
    ClearErrorTrace();
    return e ? Fail(e, __LINE__) : 0;
}
