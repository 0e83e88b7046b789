/*
 * Keeps a shape's frame and its geometry in step, for shapes with two endpoints (1-D) and without
 * (2-D). The operations share one pattern: read the old frame x, work out a new frame c, write the
 * cells through the registered setters, then let RemapShapeGeometry rewrite the points so that
 * they stay put in the parent. Recalculation is held off while cells are only partly written and
 * its result is returned at the end. The cursor must stand on the shape's sheet. Most steps take
 * an undo log, which is passed on to the setters.
 */
#include "geometry/shapes/frame_fit.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/standard_formula_read.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/base/render_context.h"
#include "model/shapes/shape_creation.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 30500;  // trace lines of this file: kLine + n
constexpr double kMinSize = 1e-9;  // no size of at most this is a divisor
// Cell indexes of the transform row. Height is cell 3, written below as BYTE{3}.
constexpr BYTE kCellPinX = 0, kCellPinY = 1, kCellLocPinX = 4, kCellLocPinY = 5, kCellAngle = 6;
constexpr BYTE kUnitAngle = 80;
constexpr double kRowAngleLimit = 4.848136811095371e-6;

const FrameCellSetters* g_setters = nullptr;

// One setter of the table, its failure reported.
template <typename Slot, typename... Args>
ErrorCode Set(Slot FrameCellSetters::*slot, SHORT line, Args... args) {
    // Without a registered table, or with this slot empty, the call fails with
    // kErrGeomUnsupported, so nothing here can write before RegisterFrameCellSetters has run.
    if (!g_setters || !(g_setters->*slot)) return ReportError(kErrGeomUnsupported, nullptr, kLine + line);
    ErrorCode e = (g_setters->*slot)(args...);
    return e ? ReportError(e, nullptr, kLine + line) : 0;
}

// Recalculation off for the life of the object; on again (pending
// recalculation runs) by On or at the end, whichever comes first.
class RecalcOffScope {
public:
    RecalcOffScope() { SetRecalcOff(1); }
    ~RecalcOffScope() { On(); }
    // Acts once; a later call returns 0. The destructor covers early returns but drops the result,
    // so the functions end with an explicit On() to pass a recalculation error to their caller.
    ErrorCode On() {
        if (on_) return 0;
        on_ = true;
        return SetRecalcOff(0);
    }

private:
    bool on_ = false;
};

// Reads a row of section 1 with inheritance into a zero-filled buffer of n
// bytes: 0, 1 when the row does not exist, else the error.
ErrorCode ReadSingleRow(SheetCursor* cursor, WORD row, void* out, size_t n) {
    BYTE buffer[512] = {};
    ErrorCode e = GetRowWithInheritance(cursor, kSectionSingleRows, row, buffer, sizeof buffer, nullptr, nullptr);
    if (e == kErrBufferTooSmall) e = 0;
    // The copy is made whatever e says, so out is overwritten on failure too. n must not exceed
    // the 512 bytes of the buffer.
    std::memcpy(out, buffer, n);
    return e;
}

// Cells are nine bytes, a lead byte and then the double: cell 2 has its value at byte 19. The
// offset may be unaligned, hence memcpy.
double CellValue(const BYTE* bytes, int cell) {
    double v;
    std::memcpy(&v, bytes + 9 * cell + 1, sizeof v);
    return v;
}
void SetCellValue(BYTE* bytes, int cell, double v) { std::memcpy(bytes + 9 * cell + 1, &v, sizeof v); }

CGeomPoint ToParent(const TransformRow& frame, double x, double y) {
    double p[2];
    LocalToParent(frame, x, y, p);
    return CGeomPoint(p[0], p[1]);
}
CGeomPoint ToLocal(const TransformRow& frame, double x, double y) {
    double p[2];
    ParentToLocal(frame, x, y, p);
    return CGeomPoint(p[0], p[1]);
}
// A point of the old frame in the new one.
CGeomPoint Remap(const TransformRow& to, const TransformRow& from, double x, double y) {
    // Going through the parent keeps the point's place there. With PinX 10 in both frames, no
    // rotation, and LocPinX going from 2.5 to 1.5, local x 1 lies at 8.5 in the parent and becomes
    // 0.
    const CGeomPoint p = ToParent(from, x, y);
    return ToLocal(to, p.x, p.y);
}

ErrorCode Trace(SheetCursor* cursor, double angle, CGeomRect* e) {
    double ext[4];
    ErrorCode err = TraceShapeGeometry(cursor->store, cursor->sheet, angle, ext);
    *e = CGeomRect(ext[0], ext[1], ext[2], ext[3]);
    return err;
}

double ZeroWithin(double v, double tol) { return std::fabs(v) <= tol ? 0 : v; }

struct Endpoints {
    // Four nine-byte cells: begin x, begin y, end x, end y, in the parent's coordinates.
    BYTE bytes[36];
    CGeomPoint Begin() const { return CGeomPoint(CellValue(bytes, 0), CellValue(bytes, 1)); }
    CGeomPoint End() const { return CGeomPoint(CellValue(bytes, 2), CellValue(bytes, 3)); }
};

// Connection points (section 7) or control handles (section 9): a row
// whose X is Width times a factor, or Y Height times one, is moved with
// the frame; cells of any other form stay.
ErrorCode RemapPointRows(SheetCursor* cursor, BYTE section, const TransformRow& n, const TransformRow& o,
                         UndoLog* undoLog) {
    // These sections have point rows from row 0 on, unlike geometry sections, whose points start
    // at row 1. The walk ends at the first row that does not exist.
    for (WORD r = 0; r != 0xFFFF; ++r) {
        BYTE row[512] = {};
        ErrorCode e = GetRowWithInheritance(cursor, section, r, row, sizeof row, nullptr, nullptr);
        if (e == kErrBufferTooSmall) e = 0;
        if (e) return e == kErrNoElement ? 0 : ReportError(e, nullptr, kLine + 1);
        const WORD kinds[2] = {kFormulaWidthTimes, kFormulaHeightTimes};
        bool relative[2];
        for (BYTE cell = 0; cell < 2; ++cell) {
            ErrorCode readError = 0;
            relative[cell] = GetCellFormulaKind(cursor, section, r, cell, &readError) == kinds[cell];
            if (readError) return ReportError(readError, nullptr, kLine + 2);
        }
        if (!relative[0] && !relative[1]) continue;
        // Both coordinates are needed even if just one cell is relative, because a turned frame
        // mixes x and y.
        const CGeomPoint p = Remap(n, o, CellValue(row, 0), CellValue(row, 1));
        const double values[2] = {p.x, p.y}, sizes[2] = {n.Width.value, n.Height.value};
        for (BYTE cell = 0; cell < 2; ++cell) {
            if (!relative[cell]) continue;
            // The factor keeps the sheet the present formula refers to.
            StandardFormula present{};
            const WORD sheet =
                ReadStandardFormula(cursor, section, r, cell, &present, kinds[cell]) == 0 ? present.sheet : kOwnSheet;
            // The cell stores a factor, not a length: x 1 in a width of 4 gives 0.25. A size near
            // zero gives factor 0 instead of a division.
            const double factor = std::fabs(sizes[cell]) <= kMinSize ? 0 : values[cell] / sizes[cell];
            e = cell == 0 ? Set(&FrameCellSetters::SetCellToWidthRatio, 3, cursor, section, r, cell, factor, sheet,
                                undoLog)
                          : Set(&FrameCellSetters::SetCellToHeightRatio, 4, cursor, section, r, cell, factor, sheet,
                                undoLog);
            if (e) return e;
        }
    }
    return 0;
}

ErrorCode WriteEndpoint(SheetCursor* cursor, BYTE cell, double value, UndoLog* undoLog) {
    // Even cells are x values and take the horizontal setter, odd cells are y values and take the
    // vertical one.
    return cell % 2 == 0
               ? Set(&FrameCellSetters::SetHorizontalCell, 5, cursor, kSectionSingleRows, kFrameEndpointsRow, cell,
                     value, undoLog)
               : Set(&FrameCellSetters::SetVerticalCell, 6, cursor, kSectionSingleRows, kFrameEndpointsRow, cell,
                     value, undoLog);
}

ErrorCode WriteLocPinRatios(SheetCursor* cursor, double rx, double ry, UndoLog* undoLog) {
    ErrorCode e = Set(&FrameCellSetters::SetCellToWidthRatio, 7, cursor, kSectionSingleRows, kFrameTransformRow,
                      kCellLocPinX, rx, kOwnSheet, undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetCellToHeightRatio, 8, cursor, kSectionSingleRows, kFrameTransformRow,
                kCellLocPinY, ry, kOwnSheet, undoLog);
    return e;
}

// No values are passed: pin and angle become formulas here, so numbers computed for them in c
// serve the remapping only.
ErrorCode WriteOneDPinAndAngle(SheetCursor* cursor, UndoLog* undoLog) {
    ErrorCode e = Set(&FrameCellSetters::SetOneDPinXFormula, 9, cursor, undoLog);
    if (!e) e = Set(&FrameCellSetters::SetOneDPinYFormula, 10, cursor, undoLog);
    if (!e) e = Set(&FrameCellSetters::SetOneDAngleFormula, 11, cursor, undoLog);
    return e;
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use.
void RegisterFrameCellSetters(const FrameCellSetters* setters) { g_setters = setters; }
PLEXA_SERVICE_TABLE(FrameCellSetters, g_setters);

// An inverted range such as DBL_MAX to -DBL_MAX works as an empty one: the first point sets both
// ends. The maximum tests are negated, so a NaN maximum is replaced, whereas a NaN minimum would
// stay.
void ExtendExtents(double x, double y, CGeomRect* e) {
    if (e->xmin > x) e->xmin = x;
    if (!(e->xmax >= x)) e->xmax = x;
    if (e->ymin > y) e->ymin = y;
    if (!(e->ymax >= y)) e->ymax = y;
}

// The row's bytes are copied straight over the struct, so the layout of TransformRow must match
// the stored row. A missing row counts as an error here and is reported.
ErrorCode GetShapeXForm(SheetCursor* cursor, TransformRow* frame) {
    *frame = TransformRow{};
    ErrorCode e = ReadSingleRow(cursor, kFrameTransformRow, frame, sizeof *frame);
    return e ? ReportError(e, nullptr, kLine + 20) : 0;
}

// The result is returned unreported, because callers take kErrNoElement to mean that the shape has
// no locks.
ErrorCode ReadFrameLocks(SheetCursor* cursor, FrameLocks* locks) {
    return ReadSingleRow(cursor, kFrameProtectionRow, locks->bytes, sizeof locks->bytes);
}

// Chooses the fit by whether the endpoints row exists. Nothing is done when LockCalcWH is set or
// both sizes are locked. The cursor goes back to its saved address on each path, and an error from
// the fit takes precedence over one from that last seek.
ErrorCode UpdateShapeBounds(SheetCursor* cursor, UndoLog* undoLog) {
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    FrameLocks locks;
    ErrorCode e = ReadFrameLocks(cursor, &locks);
    if (e == 0 && (locks.LockCalcWH() || (locks.LockWidth() && locks.LockHeight()))) {
        SeekCellAddress(cursor, &saved);
        return 0;
    }
    if (e && e != kErrNoElement) {
        SeekCellAddress(cursor, &saved);
        return ReportError(e, nullptr, kLine + 21);
    }
    Endpoints ends;
    const ErrorCode oneD = ReadSingleRow(cursor, kFrameEndpointsRow, ends.bytes, sizeof ends.bytes);
    if (oneD && oneD != kErrNoElement) e = ReportError(oneD, nullptr, kLine + 22);
    else e = oneD == 0 ? FitOneDShapeToGeometry(cursor, 1, undoLog) : FitShapeToGeometry(cursor, locks, undoLog);
    ErrorCode back = SeekCellAddress(cursor, &saved);
    return e ? e : back;
}

// Makes the frame enclose the geometry exactly. For geometry from x 1 to 4 in a frame of width 5
// with LocPinX 2.5, the width becomes 3, LocPinX 1.5, and the rows are remapped to run from 0 to
// 3. A locked axis is left alone.
ErrorCode FitShapeToGeometry(SheetCursor* cursor, const FrameLocks& locks, UndoLog* undoLog) {
    RecalcOffScope recalc;
    TransformRow x;
    ErrorCode e = GetShapeXForm(cursor, &x);
    if (e) return e;
    TransformRow c = x;
    const double tol = ShapeTolerance(x.Width.value, x.Height.value);
    CGeomRect ext;
    if ((e = Trace(cursor, 0, &ext))) return e;
    bool changed = false;
    // One axis: the local pin moves by the geometry's minimum, the size
    // becomes its span.
    auto fit = [&](double lo, double hi, double size, StoredNumberCell* locPin, StoredNumberCell* newSize,
                   ErrorCode (*FrameCellSetters::*setter)(SheetCursor*, double, UndoLog*), SHORT line) {
        // A span within tolerance becomes exactly 0, so a straight line along an axis gets a flat
        // frame and not one of rounding noise.
        const double span = ZeroWithin(hi - lo, tol);
        if (std::fabs(lo) > tol) {
            // Changes c alone; the cell is not written. The local pin the sheet really ends up
            // with is read back after recalculation.
            locPin->value -= lo;
            changed = true;
        }
        // The size can be right while the geometry is shifted; changed is then already set and the
        // rows are still remapped.
        if (std::fabs(span - size) <= tol) return ErrorCode{0};
        changed = true;
        newSize->value = span;
        return Set(setter, line, cursor, span, undoLog);
    };
    if (!locks.LockWidth() &&
        (e = fit(ext.xmin, ext.xmax, x.Width.value, &c.LocPinX, &c.Width, &FrameCellSetters::SetShapeWidth, 23)))
        return e;
    if (!locks.LockHeight() &&
        (e = fit(ext.ymin, ext.ymax, x.Height.value, &c.LocPinY, &c.Height, &FrameCellSetters::SetShapeHeight, 24)))
        return e;
    if (changed) {
        // Has to run before recalculation comes on, while the sheet's points still belong to frame
        // x.
        if ((e = RemapShapeGeometry(cursor, c, x, undoLog))) return e;
        // The local pin may follow the size by a formula of its own: the pin
        // moves so that the geometry stays where it is.
        if ((e = recalc.On())) return ReportError(e, nullptr, kLine + 25);
        TransformRow x2;
        if ((e = GetShapeXForm(cursor, &x2))) return e;
        // p is where the sheet's actual local pin falls in the parent under frame c. If geometry
        // from 2 to 5 gave LocPinX 0.5 but a formula of half the width 3 yields 1.5, an unrotated
        // shape with PinX 10 gets PinX 11.
        const CGeomPoint p = ToParent(c, x2.LocPinX.value, x2.LocPinY.value);
        // The pin cell is written only when it really moves, so an unaffected cell keeps its
        // content.
        if (std::fabs(p.x - c.PinX.value) > tol &&
            (e = Set(&FrameCellSetters::SetHorizontalCell, 26, cursor, kSectionSingleRows, kFrameTransformRow,
                     kCellPinX, p.x, undoLog)))
            return e;
        if (std::fabs(p.y - c.PinY.value) > tol &&
            (e = Set(&FrameCellSetters::SetVerticalCell, 27, cursor, kSectionSingleRows, kFrameTransformRow,
                     kCellPinY, p.y, undoLog)))
            return e;
    }
    return recalc.On();
}

// With keepEndpoints the endpoints stay and the frame is fitted around them; without it they are
// moved to the geometry's box. The protection row is read again here, because callers other than
// UpdateShapeBounds pass no locks.
ErrorCode FitOneDShapeToGeometry(SheetCursor* cursor, INT keepEndpoints, UndoLog* undoLog) {
    FrameLocks locks;
    ErrorCode e = ReadFrameLocks(cursor, &locks);
    if (e && e != kErrNoElement) return ReportError(e, nullptr, kLine + 30);
    RecalcOffScope recalc;
    TransformRow x;
    if ((e = GetShapeXForm(cursor, &x))) return e;
    TransformRow c = x;
    const double tol = ShapeTolerance(x.Width.value, x.Height.value);
    CGeomRect ext;
    if ((e = Trace(cursor, 0, &ext))) return e;
    if (keepEndpoints) {
        Endpoints ends;
        if ((e = ReadSingleRow(cursor, kFrameEndpointsRow, ends.bytes, sizeof ends.bytes)))
            return ReportError(e, nullptr, kLine + 31);
        const CGeomPoint b = ToLocal(x, ends.Begin().x, ends.Begin().y);
        const CGeomPoint en = ToLocal(x, ends.End().x, ends.End().y);
        if (!locks.LockWidth()) {
            // Along x the endpoints replace the geometry's extents, as the width of a 1-D shape
            // follows from them. Along y the box must hold both, so the ranges are joined.
            ext.xmin = std::fmin(b.x, en.x);
            ext.xmax = std::fmax(b.x, en.x);
        }
        if (!locks.LockHeight()) {
            ext.ymin = std::fmin(ext.ymin, std::fmin(b.y, en.y));
            ext.ymax = std::fmax(ext.ymax, std::fmax(b.y, en.y));
        }
    }
    double w = x.Width.value, h = x.Height.value;
    bool xChanged = false, yChanged = false;
    // One axis: its span and whether the frame moves along it; true when
    // the size is to be written.
    auto measure = [&](double* lo, double hi, double size, double* span, bool* moved) {
        *span = ZeroWithin(hi - *lo, tol);
        // A shift alone sets moved without asking for a size write: a range of 0.5 to 3 with size
        // 2.5 returns false, yet the local pin and the points still have to move.
        if (std::fabs(*lo) <= tol) *lo = 0;
        else *moved = true;
        if (std::fabs(*span - size) <= tol) return false;
        *moved = true;
        return true;
    };
    if (!locks.LockWidth()) {
        // The width cell receives a formula, while the measured w goes into c for the remapping.
        if (measure(&ext.xmin, ext.xmax, x.Width.value, &w, &xChanged) &&
            (e = Set(&FrameCellSetters::SetOneDWidthFormula, 32, cursor, undoLog)))
            return e;
        c.Width.value = w;
    }
    if (!locks.LockHeight()) {
        if (measure(&ext.ymin, ext.ymax, x.Height.value, &h, &yChanged) &&
            (e = Set(&FrameCellSetters::SetCellLength, 33, cursor, kSectionSingleRows, kFrameTransformRow, BYTE{3}, h,
                     undoLog)))
            return e;
        c.Height.value = h;
    }
    if (keepEndpoints) {
        if (xChanged) {
            c.LocPinX.value -= ext.xmin;
            // The local pin is stored as a share of the size: LocPinX 2 with xmin -1 becomes 3,
            // and in a width of 4 that is 0.75. A size near zero cannot carry a ratio, so a plain
            // length is written.
            e = std::fabs(w) > kMinSize
                    ? Set(&FrameCellSetters::SetCellToWidthRatio, 34, cursor, kSectionSingleRows, kFrameTransformRow,
                          kCellLocPinX, c.LocPinX.value / w, kOwnSheet, undoLog)
                    : Set(&FrameCellSetters::SetCellLength, 35, cursor, kSectionSingleRows, kFrameTransformRow,
                          kCellLocPinX, c.LocPinX.value, undoLog);
            if (e) return e;
        }
        if (yChanged) {
            c.LocPinY.value -= ext.ymin;
            e = std::fabs(h) > kMinSize
                    ? Set(&FrameCellSetters::SetCellToHeightRatio, 36, cursor, kSectionSingleRows,
                          kFrameTransformRow, kCellLocPinY, c.LocPinY.value / h, kOwnSheet, undoLog)
                    : Set(&FrameCellSetters::SetCellLength, 37, cursor, kSectionSingleRows, kFrameTransformRow,
                          kCellLocPinY, c.LocPinY.value, undoLog);
            if (e) return e;
        }
    } else {
        // The endpoints go to the middle of the left and right sides of the
        // geometry's box.
        const CGeomPoint p1 = ToParent(x, ext.xmin, ext.ymin + h / 2);
        const CGeomPoint p2 = ToParent(x, ext.xmax, ext.ymin + h / 2);
        c.Width.value = w;
        c.Height.value = h;
        // Pin and local pin both go to the middle of the box. The angle is left as in x, because
        // p1 and p2 differ only along the local x axis.
        c.LocPinX.value = w / 2;
        c.LocPinY.value = h / 2;
        c.PinX.value = (p1.x + p2.x) / 2;
        c.PinY.value = (p1.y + p2.y) / 2;
        e = Set(&FrameCellSetters::SetOneDWidthFormula, 38, cursor, undoLog);
        if (!e) e = WriteLocPinRatios(cursor, 0.5, 0.5, undoLog);
        if (!e) e = WriteOneDPinAndAngle(cursor, undoLog);
        if (!e) e = WriteEndpoint(cursor, 0, p1.x, undoLog);
        if (!e) e = WriteEndpoint(cursor, 1, p1.y, undoLog);
        if (!e) e = WriteEndpoint(cursor, 2, p2.x, undoLog);
        if (!e) e = WriteEndpoint(cursor, 3, p2.y, undoLog);
        if (e) return e;
    }
    // The remapping comes after c is complete in both branches, since each still changes the local
    // pin.
    if ((xChanged || yChanged) && (e = RemapShapeGeometry(cursor, c, x, undoLog))) return e;
    return recalc.On();
}

// Rewrites geometry rows, connection points and control handles from frame o to frame n without
// moving them in the parent. Stored values are read as lying in o, so running it twice with the
// same frames would shift the points twice. Sections are taken in order up to the first that does
// not exist.
ErrorCode RemapShapeGeometry(SheetCursor* cursor, const TransformRow& n, const TransformRow& o, UndoLog* undoLog) {
    const WORD sheet = cursor->sheet;
    // The preceding row's point in the new frame, which BuildRowFormulas takes along with the
    // current row.
    CGeomPoint previous(0, 0);
    for (WORD s = kFirstGeometrySection; s <= kLastGeometrySection; ++s) {
        const BYTE section = static_cast<BYTE>(s);
        BYTE header[512];
        ErrorCode e = GetRowWithInheritance(cursor, section, 0, header, sizeof header, nullptr, nullptr);
        if (e == kErrNoElement) break;
        if (e && e != kErrBufferTooSmall) return ReportError(e, nullptr, kLine + 40);
        // Row 0 is the section's own row, so the points start at 1.
        for (WORD row = 1; row != 0xFFFF; ++row) {
            GeometryRowImage image{};
            WORD type = 0;
            e = GetRowWithInheritance(cursor, section, row, image.bytes, sizeof image.bytes, nullptr, &type);
            if (e == kErrNoElement) break;
            if (e && e != kErrBufferTooSmall) return ReportError(e, nullptr, kLine + 41);
            const CGeomPoint p = Remap(n, o, image.Cell(0), image.Cell(1));
            SetCellValue(image.bytes, 0, p.x);
            SetCellValue(image.bytes, 1, p.y);
            // An elliptical arc has a second point in cells 2 and 3, an angle in cell 4 and a
            // ratio in cell 5.
            if (type == kRowEllipticalArcTo) {
                const CGeomPoint q = Remap(n, o, image.Cell(2), image.Cell(3));
                SetCellValue(image.bytes, 2, q.x);
                SetCellValue(image.bytes, 3, q.y);
                const double angle = image.Cell(4), ratio = image.Cell(5);
                // The angle is relative to the frame, so it takes up the frame's turn: 0.2 becomes
                // -0.3 when the frame goes from 0 to 0.5. A circular arc with an angle of
                // practically zero has no axis to turn and keeps its value.
                if (!(std::fabs(ratio - 1) < 1e-9 && std::fabs(angle) < kRowAngleLimit))
                    SetCellValue(image.bytes, 4, angle + o.Angle.value - n.Angle.value);
            }
            GeometryRowRecord record{};
            record.rowType = type;
            BuildRowFormulas(&record, image, n.Width.value, n.Height.value, previous.x, previous.y, section, row);
            // A formula of the user's own survives where the row is the
            // shape's own (an inherited row has none).
            if (SeekSheetCell(cursor, sheet, section, row, kNoCell) == 0 &&
                (e = KeepCustomFormulas(cursor, &record)) != 0)
                return ReportError(e, nullptr, kLine + 42);
            // The check for custom formulas moved the cursor to the row; the replacement starts
            // from the section, with the row passed separately.
            if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0)
                return ReportError(e, nullptr, kLine + 43);
            if ((e = Set(&FrameCellSetters::ReplaceGeometryRow, 44, cursor, record, row, undoLog))) return e;
            previous = p;
        }
    }
    ErrorCode e = RemapPointRows(cursor, kSectionConnections, n, o, undoLog);
    if (!e) e = RemapPointRows(cursor, kSectionControls, n, o, undoLog);
    return e;
}

// Puts the endpoints at (bx, by) and (ex, ey), turns the frame to their direction and refits size
// and local pin, with the pin midway between them. The endpoints row must already exist. Locked
// sizes keep their values.
ErrorCode PlaceOneDShape(SheetCursor* cursor, double bx, double by, double ex, double ey, UndoLog* undoLog) {
    RecalcOffScope recalc;
    FrameLocks locks{};
    ErrorCode e = ReadFrameLocks(cursor, &locks);
    if (e && e != kErrNoElement) return ReportError(e, nullptr, kLine + 50);
    bool calcWH = false, lockW = false, lockH = false;
    if (e == 0) {
        // The shape turns to follow its endpoints even with LockRotate set.
        calcWH = locks.LockCalcWH() || (locks.LockWidth() && locks.LockHeight());
        lockW = locks.LockWidth() || calcWH;
        lockH = locks.LockHeight() || calcWH;
    }
    TransformRow x;
    if ((e = GetShapeXForm(cursor, &x))) return e;
    TransformRow c = x;
    const double tol = ShapeTolerance(x.Width.value, x.Height.value);
    CGeomRect ext(0, x.Width.value, 0, x.Height.value);
    if (!calcWH) {
        // Equal endpoints give atan2(0, 0), which is 0, so the shape then lies unrotated.
        c.Angle.value = std::atan2(ey - by, ex - bx);
        // The trace gets the turn from the old angle to the new one, because the stored points
        // still belong to the old frame.
        if ((e = Trace(cursor, c.Angle.value - x.Angle.value, &ext))) return e;
        const CGeomPoint b = ToLocal(c, bx, by), en = ToLocal(c, ex, ey);
        // The x range starts empty and is set by the endpoints alone; the y range keeps the
        // geometry's extents and grows to hold the endpoints.
        ext.xmin = DBL_MAX;
        ext.xmax = -DBL_MAX;
        ExtendExtents(b.x, b.y, &ext);
        ExtendExtents(en.x, en.y, &ext);
        // A locked size keeps its range.
        auto span = [&](bool locked, double* lo, double* hi, double size, StoredNumberCell* newSize) {
            if (locked) {
                *lo = 0;
                *hi = size;
                return;
            }
            newSize->value = ZeroWithin(*hi - *lo, tol);
            *lo = ZeroWithin(*lo, tol);
        };
        span(lockW, &ext.xmin, &ext.xmax, x.Width.value, &c.Width);
        span(lockH, &ext.ymin, &ext.ymax, x.Height.value, &c.Height);
    }
    const double mx = (bx + ex) / 2, my = (by + ey) / 2;
    c.PinX.value = mx;
    c.PinY.value = my;
    double d[2];
    // The pin's move, expressed along the new frame's axes. Unrotated, with PinX 2, LocPinX 2 and
    // endpoints at x 1 and 7, xmin is 1, the width 6 and the move 2, so LocPinX becomes 2 - 1 + 2
    // = 3, the middle.
    ParentToLocalVector(c, mx - x.PinX.value, my - x.PinY.value, d);
    if (!lockW) c.LocPinX.value = c.LocPinX.value - ext.xmin + d[0];
    if (!lockH) c.LocPinY.value = c.LocPinY.value - ext.ymin + d[1];
    // A size too small to divide by places the local pin in the middle.
    const double rx = std::fabs(c.Width.value) <= kMinSize ? 0.5 : c.LocPinX.value / c.Width.value;
    const double ry = std::fabs(c.Height.value) <= kMinSize ? 0.5 : c.LocPinY.value / c.Height.value;

    Endpoints ends;
    if ((e = ReadSingleRow(cursor, kFrameEndpointsRow, ends.bytes, sizeof ends.bytes)))
        return ReportError(e, nullptr, kLine + 51);
    const double wanted[4] = {bx, by, ex, ey};
    // Endpoint cells already within tolerance are not rewritten.
    for (BYTE cell = 0; cell < 4; ++cell)
        if (std::fabs(wanted[cell] - CellValue(ends.bytes, cell)) > tol &&
            (e = WriteEndpoint(cursor, cell, wanted[cell], undoLog)))
            return e;
    if ((e = WriteLocPinRatios(cursor, rx, ry, undoLog))) return e;
    if ((e = WriteOneDPinAndAngle(cursor, undoLog))) return e;
    // A locked width is written as the number it had; an unlocked one becomes a formula. The
    // height has no such formula and is a number in both cases.
    e = lockW ? Set(&FrameCellSetters::SetShapeWidth, 52, cursor, c.Width.value, undoLog)
              : Set(&FrameCellSetters::SetOneDWidthFormula, 53, cursor, undoLog);
    if (e) return e;
    e = lockH ? Set(&FrameCellSetters::SetShapeHeight, 54, cursor, c.Height.value, undoLog)
              : Set(&FrameCellSetters::SetCellLength, 55, cursor, kSectionSingleRows, kFrameTransformRow, BYTE{3},
                    c.Height.value, undoLog);
    if (e) return e;
    // With calcWH neither size, angle nor local pin was refitted, so the stored points remain
    // valid.
    if (!calcWH && (e = RemapShapeGeometry(cursor, c, x, undoLog))) return e;
    return recalc.On();
}

// Takes rows 1 and 2 of the first geometry section as the ends of a line. It does not check that
// the section holds just those two points; the callers here test for three rows and no second
// section.
ErrorCode PlaceOneDShapeOnLine(SheetCursor* cursor, INT reversed, UndoLog* undoLog) {
    TransformRow x;
    ErrorCode e = GetShapeXForm(cursor, &x);
    if (e) return e;
    GeometryRowImage rows[2];
    for (WORD i = 0; i < 2; ++i) {
        rows[i] = GeometryRowImage{};
        e = GetRowWithInheritance(cursor, kFirstGeometrySection, static_cast<WORD>(i + 1), rows[i].bytes,
                                  sizeof rows[i].bytes, nullptr, nullptr);
        if (e && e != kErrBufferTooSmall) return ReportError(e, nullptr, kLine + 60);
    }
    CGeomPoint b = ToParent(x, rows[0].Cell(0), rows[0].Cell(1));
    CGeomPoint en = ToParent(x, rows[1].Cell(0), rows[1].Cell(1));
    if (reversed) std::swap(b, en);
    return PlaceOneDShape(cursor, b.x, b.y, en.x, en.y, undoLog);
}

// Turns a 1-D shape into an upright 2-D one. A line from (0, 0) to (3, 4), with width 5 and a
// rotated frame, ends with a 3 by 4 box, its pin at (1.5, 2) and angle 0. Without an endpoints row
// it returns kErrNoElement, unreported.
ErrorCode MakeShapeTwoDimensional(SheetCursor* cursor, UndoLog* undoLog) {
    Endpoints ends;
    ErrorCode e = ReadSingleRow(cursor, kFrameEndpointsRow, ends.bytes, sizeof ends.bytes);
    if (e == kErrNoElement) return e;
    if (e) return ReportError(e, nullptr, kLine + 70);
    RecalcOffScope recalc;
    TransformRow x;
    if ((e = GetShapeXForm(cursor, &x))) return e;
    const double tol = ShapeTolerance(x.Width.value, x.Height.value);
    const SheetRecord* record = CursorSheetRecord(cursor);
    const WORD parent = record ? record->parent : kNoShape;
    double ext[4];
    // Measured in the parent's axes, so the box already includes the rotation that the angle cell
    // is about to lose.
    if ((e = MeasureShapeInAncestor(cursor->store, cursor->sheet, parent, ext))) return e;
    // Extents whose minimum exceeds the maximum mean that nothing was measured.
    if (ext[0] > ext[1] || ext[2] > ext[3]) {
        // No geometry: an empty frame at the pin, not at the parent's origin.
        ext[0] = ext[1] = x.PinX.value;
        ext[2] = ext[3] = x.PinY.value;
    }
    const double w = ZeroWithin(ext[1] - ext[0], tol), h = ZeroWithin(ext[3] - ext[2], tol);
    TransformRow c = x;
    c.PinX.value = (ext[0] + ext[1]) / 2;
    c.PinY.value = (ext[2] + ext[3]) / 2;
    c.Width.value = w;
    c.Height.value = h;
    c.LocPinX.value = w / 2;
    c.LocPinY.value = h / 2;
    c.Angle.value = 0;
    e = Set(&FrameCellSetters::SetShapeWidth, 71, cursor, w, undoLog);
    if (!e) e = Set(&FrameCellSetters::SetShapeHeight, 72, cursor, h, undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetCellNumber, 73, cursor, kSectionSingleRows, kFrameTransformRow, kCellAngle, 0.0,
                kUnitAngle, undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetHorizontalCell, 74, cursor, kSectionSingleRows, kFrameTransformRow, kCellPinX,
                c.PinX.value, undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetVerticalCell, 75, cursor, kSectionSingleRows, kFrameTransformRow, kCellPinY,
                c.PinY.value, undoLog);
    if (!e) e = WriteLocPinRatios(cursor, 0.5, 0.5, undoLog);
    // Setting the angle to 0 would turn the drawing; remapping from the rotated x into c puts that
    // rotation into the points instead.
    if (!e) e = RemapShapeGeometry(cursor, c, x, undoLog);
    if (!e) e = Set(&FrameCellSetters::DeleteSingleRow, 76, cursor, kFrameEndpointsRow, undoLog);
    if (!e) {
        // One byte is enough, as only the row's existence matters.
        BYTE alignment[1];
        if (ReadSingleRow(cursor, kFrameAlignmentRow, alignment, sizeof alignment) == 0)
            e = Set(&FrameCellSetters::DeleteSingleRow, 77, cursor, kFrameAlignmentRow, undoLog);
    }
    if (e) return e;
    return recalc.On();
}

namespace {

// The rows of the sheet's first Geometry section, and whether it has a second.
WORD FirstGeometryRows(SheetCursor* cursor, WORD sheet, bool* more) {
    *more = SeekSheetCell(cursor, sheet, BYTE(kFirstGeometrySection + 1), kNoRow, kNoCell) == 0;
    // This seek comes second on purpose: CountRows works at the cursor, which must stand on the
    // first section. The cursor stays there, so callers seek back to the sheet.
    return SeekSheetCell(cursor, sheet, kFirstGeometrySection, kNoRow, kNoCell) == 0 ? CountRows(cursor) : 0;
}

}  // namespace

// Also makes a 1-D shape 2-D, but keeps its size, angle and pin by writing the current values over
// the cells. The frame does not change, so no point is remapped. Without endpoints it returns
// kErrNoElement, unreported.
ErrorCode FreezeShapeTransform(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + 100);
    Endpoints ends;
    ErrorCode e = ReadSingleRow(cursor, kFrameEndpointsRow, ends.bytes, sizeof ends.bytes);
    if (e == kErrNoElement) return e;
    if (e) return ReportError(e, nullptr, kLine + 101);
    const WORD sheet = cursor->sheet;
    RecalcOffScope recalc;
    TransformRow x;
    if ((e = GetShapeXForm(cursor, &x))) return e;
    BYTE row[1];
    if (ReadSingleRow(cursor, kFrameAlignmentRow, row, sizeof row) == 0)
        e = Set(&FrameCellSetters::DeleteSingleRow, 102, cursor, kFrameAlignmentRow, undoLog);
    const double w = x.Width.value, h = x.Height.value;
    // The local pin stays at its present share of the size: LocPinX 1 in a width of 4 is written
    // as 0.25.
    const double rx = std::fabs(w) <= kMinSize ? 0.5 : x.LocPinX.value / w;
    const double ry = std::fabs(h) <= kMinSize ? 0.5 : x.LocPinY.value / h;
    const BYTE s1 = kSectionSingleRows;
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = Set(&FrameCellSetters::SetShapeWidth, 103, cursor, w, undoLog);
    if (!e) e = Set(&FrameCellSetters::SetShapeHeight, 104, cursor, h, undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetCellNumber, 105, cursor, s1, kFrameTransformRow, kCellAngle, x.Angle.value,
                kUnitAngle, undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetHorizontalCell, 106, cursor, s1, kFrameTransformRow, kCellPinX, x.PinX.value,
                undoLog);
    if (!e)
        e = Set(&FrameCellSetters::SetVerticalCell, 107, cursor, s1, kFrameTransformRow, kCellPinY, x.PinY.value,
                undoLog);
    if (!e) e = WriteLocPinRatios(cursor, rx, ry, undoLog);
    // Comes last, once the cells no longer take their values from the endpoints; if an earlier
    // write fails the row is kept.
    if (!e) e = Set(&FrameCellSetters::DeleteSingleRow, 108, cursor, kFrameEndpointsRow, undoLog);
    const ErrorCode back = SeekSheet(cursor, sheet);
    if (e) return e;
    if (back) return ReportError(back, nullptr, kLine + 109);
    return recalc.On();
}

// Moves the endpoints of a 1-D shape to suit its geometry. A single segment has its ends used
// directly; other geometry gets endpoints at the middles of its box's left and right sides.
ErrorCode RefitOneDShapeGeometry(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + 110);
    const WORD sheet = cursor->sheet;
    BYTE row[1];
    if (ReadSingleRow(cursor, kFrameEndpointsRow, row, sizeof row) != 0) return 1;
    bool more = false;
    const WORD rows = FirstGeometryRows(cursor, sheet, &more);
    ErrorCode e = SeekSheet(cursor, sheet);
    if (e) return ReportError(e, nullptr, kLine + 111);
    // The section's own row, its start and one segment: the ends stay on that line.
    e = rows == 3 && !more ? PlaceOneDShapeOnLine(cursor, 0, undoLog) : FitOneDShapeToGeometry(cursor, 0, undoLog);
    const ErrorCode back = SeekSheet(cursor, sheet);
    return e ? e : back;
}

// Gives a 2-D shape endpoints: on its single segment, at the sides of its geometry's box, or at
// the sides of its frame if it has no geometry. A shape that already has an endpoints row returns
// kErrNoElement.
ErrorCode MakeShapeOneDimensional(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + 80);
    const WORD sheet = cursor->sheet;
    BYTE row[1];
    if (ReadSingleRow(cursor, kFrameEndpointsRow, row, sizeof row) == 0) return kErrNoElement;
    // The rows of the first Geometry section, and whether there is a second.
    bool more = false;
    const WORD rows = FirstGeometryRows(cursor, sheet, &more);
    ErrorCode e = SeekSheet(cursor, sheet);
    // Held off before the endpoints row is added, so that nothing is calculated from endpoints not
    // yet placed.
    RecalcOffScope recalc;
    TransformRow x;
    if (!e) e = GetShapeXForm(cursor, &x);
    if (!e && ReadSingleRow(cursor, kFrameAlignmentRow, row, sizeof row) == 0)
        e = Set(&FrameCellSetters::DeleteSingleRow, 81, cursor, kFrameAlignmentRow, undoLog);
    // The row must exist before placing starts, since PlaceOneDShape reads it and fails without
    // it.
    if (!e && (e = AddEndpointsRow(cursor, undoLog)) != 0) ReportError(e, nullptr, kLine + 82);
    if (!e) e = SeekSheet(cursor, sheet);
    if (e) return e;
    if (rows == 3 && !more) {
        // The section's own row, its start and one segment: the ends go on the segment.
        e = PlaceOneDShapeOnLine(cursor, 0, undoLog);
    } else if (rows > 0) {
        // Passes 0 for keepEndpoints, as the new row does not yet hold positions worth keeping.
        e = FitOneDShapeToGeometry(cursor, 0, undoLog);
    } else {
        // No geometry: the middles of the left and right sides.
        const CGeomPoint b = ToParent(x, 0, x.Height.value / 2);
        // For an unrotated frame with its lower left corner at (2, 1), width 4 and height 2, the
        // ends are (2, 2) and (6, 2).
        const CGeomPoint en = ToParent(x, x.Width.value, x.Height.value / 2);
        const BYTE s1 = kSectionSingleRows;
        e = Set(&FrameCellSetters::SetHorizontalCell, 83, cursor, s1, kFrameEndpointsRow, BYTE{0}, b.x, undoLog);
        if (!e) e = Set(&FrameCellSetters::SetVerticalCell, 84, cursor, s1, kFrameEndpointsRow, BYTE{1}, b.y, undoLog);
        if (!e) e = Set(&FrameCellSetters::SetHorizontalCell, 85, cursor, s1, kFrameEndpointsRow, BYTE{2}, en.x, undoLog);
        if (!e) e = Set(&FrameCellSetters::SetVerticalCell, 86, cursor, s1, kFrameEndpointsRow, BYTE{3}, en.y, undoLog);
        if (!e) e = Set(&FrameCellSetters::SetOneDWidthFormula, 87, cursor, undoLog);
        if (!e)
            e = Set(&FrameCellSetters::SetCellLength, 88, cursor, s1, kFrameTransformRow, BYTE{3}, x.Height.value,
                    undoLog);
        if (!e) e = Set(&FrameCellSetters::SetOneDAngleFormula, 89, cursor, undoLog);
        if (!e) e = Set(&FrameCellSetters::SetOneDPinXFormula, 90, cursor, undoLog);
        if (!e) e = Set(&FrameCellSetters::SetOneDPinYFormula, 91, cursor, undoLog);
    }
    // The cursor is put back even after a failure, whose code is then returned ahead of a seek
    // error.
    const ErrorCode back = SeekSheet(cursor, sheet);
    if (e) return e;
    if (back) return ReportError(back, nullptr, kLine + 92);
    return recalc.On();
}

ErrorCode ShapeLocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY) {
    TransformRow frame{};
    // On failure the outputs are left untouched.
    if (ErrorCode e = GetShapeXForm(sheet, &frame)) return e;
    double out[2] = {x, y};
    LocalToParent(frame, x, y, out);
    *outX = out[0];
    *outY = out[1];
    return 0;
}
