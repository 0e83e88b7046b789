/*
 * Turns a Geometry section of a shape's sheet into a list of segments and back, and builds new
 * shapes from such lists. Reading goes from the section's header row through its rows in order,
 * each vertex row making a segment from the previous point; rows are taken from the section's
 * bytes where possible, else through a seek or the inheritance walk. The path owns its segments,
 * and its flags closed, hidden and filled steer closing, drawing and writing. The same list can be
 * drawn, measured, reversed, or stored as a byte record that starts with a segment count. Shape
 * creation runs under an undo mark with events suspended, and one shared finishing step either
 * announces the shape or removes it.
 */
#include "geometry/shapes/geom_path.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "core/component/class_table.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/store_formula.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/segments/fillet.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/transform.h"
#include "sheet/row_in_place.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "text/units.h"

namespace {

// Base of the numbers MapPathToOneD reports: each of its failures adds its own offset from 1 to 7,
// so the reported number tells which step failed.
constexpr SHORT kLine = 28650;
// Compared per axis, not as a distance: ends that differ by 9e-7 in both x and y count as closed
// although they lie about 1.27e-6 apart.
constexpr double kClosedTolerance = 1e-6;
// Highest section position a caller may ask for; checking it first keeps the cast of s +
// kFirstGeometrySection to a BYTE inside the Geometry range.
constexpr WORD kMaxGeometryIndex = kLastGeometrySection - kFirstGeometrySection;
constexpr BYTE kHeaderNoFillCell = 0;
constexpr BYTE kHeaderNoShowCell = 2;

// Geometry rows are never inherited: the inheritance walk finds a row on
// the shape itself or nowhere. So a section is read in one pass on the
// caller's cursor, already on the shape, and a row the shape lacks is none;
// anything unusual goes through the walk. The reader of the section puts the
// cursor back where it was when it is done.
// A row the section's bytes hold in place (the cursor on the section) is
// copied from there, as its seek would bind it, without moving the cursor.
void CopyRowImage(const BYTE* address, DWORD size, WORD rowType, GeometryRowImage* image) {
    WORD offset = 0;
    // Only the bytes ahead of the row's flags are copied. A row type without that descriptor gives
    // n = 0, so its image is all zeros and its cells read as 0.
    DWORD n = GetCellDescriptor(rowType, 253, &offset, nullptr) ? 0 : offset;  // GetRowFlagsOffset
    if (n > sizeof image->bytes) n = sizeof image->bytes;
    // The stored row may be shorter than its type says; the copy stops at the bytes present and
    // the rest of the image stays zero.
    if (n > size) n = size;
    std::memset(image->bytes, 0, sizeof image->bytes);  // of a fixed size: a few stores
    std::memcpy(image->bytes, address, n);
}

}  // namespace

// Three answers: kFound fills out, kNone is certain that the row does not exist, and kDeclined
// says nothing either way, so the caller must seek. Only the row-run cache on the cursor is
// changed.
GeometryRowInPlace FindGeometryRowInPlace(SheetCursor* cursor, WORD row, RowInPlace* out) {
    if (!CursorOnSection(cursor) || IsNamedRowSection(cursor->section) || row == kNoRow || row == kLastRow)
        return GeometryRowInPlace::kDeclined;
    // The run of rows placed by their number, kept on the cursor as its row
    // seeks keep it (it depends on the section id alone).
    if (cursor->rowRunSection != cursor->section) {
        // A failed lookup is cached as well, with from = 0xFFFF, so later rows of this section
        // skip it and take the path for rows outside a run.
        if (!GetSectionRowRun(cursor->section, &cursor->rowRun)) cursor->rowRun.from = 0xFFFF;
        cursor->rowRunSection = cursor->section;
    }
    const bool inRun = cursor->rowRun.from != 0xFFFF && row >= cursor->rowRun.from;
    if (inRun && FindRowInPlace(cursor, row, out))
        return out->address ? GeometryRowInPlace::kFound : GeometryRowInPlace::kDeclined;
    // The seek's own answer for the rows FindRowInPlace leaves to it: a row
    // placed by its number ahead of the run (Geometry's header row 0) lies at
    // that position of the packed list, and past the list's count is none.
    // With a row of its own bound the cursor seeks (a seek commits the row).
    const BlockRef* s = cursor->sectionRef;
    const TypeDescriptor* d = GetTypeDescriptor(s->type);
    // The position arithmetic below holds only for a packed list; other storage is left to the
    // seek.
    if (!s->address || !d || d->storageKind != kKindPackedList || IsBoundRef(cursor->rowRef))
        return GeometryRowInPlace::kDeclined;
    WORD position = kNoIndex, entryId = kNoId;
    if (inRun) {
        // Computed in long because the shift may be negative: row 1 with shift -2 gives -1, which
        // leaves position at kNoIndex instead of wrapping to 65535.
        const long p = long(row) + cursor->rowRun.shift;
        if (p >= 0 && p < kNoIndex) position = static_cast<WORD>(p);
    } else if (LocateRowBlock(cursor->sectionRef, cursor->section, row, &position, &entryId) == kNoRowType ||
               entryId != kNoId) {
        return GeometryRowInPlace::kDeclined;
    }
    if (position == kNoIndex) return GeometryRowInPlace::kDeclined;
    const WORD count = CountRows(cursor);  // 0 as well for a list that cannot be read
    // An empty list and an unreadable one look the same here, so a count of 0 proves nothing and
    // is declined rather than answered with kNone.
    if (count == 0) return GeometryRowInPlace::kDeclined;
    // This is how a pass over the rows normally ends: in a list of 3 the positions are 0 to 2, so
    // position 3 is known to be absent without a seek.
    if (position >= count) return GeometryRowInPlace::kNone;
    if (inRun) return GeometryRowInPlace::kDeclined;  // FindRowInPlace found the record damaged
    return PackedChildBytes(s, position, &out->address, &out->size, &out->type) && out->address
               ? GeometryRowInPlace::kFound
               : GeometryRowInPlace::kDeclined;
}

// Number of ordered children of the cursor's sheet. As Geometry sections are found by position
// among those children, no section index at or above it can exist; 0xFFFF means the count is not
// known and sets no limit.
WORD GeometrySectionBound(const SheetCursor* cursor) {
    if (!cursor || cursor->sheet == kNoSheetId || !IsBoundRef(cursor->sheetRef)) return 0xFFFF;
    const TypeDescriptor* d = GetTypeDescriptor(cursor->sheetRef->type);
    if (!d || d->storageKind != kKindOrderedContainer) return 0xFFFF;
    DWORD ordered = 0;
    if (CountChildBlocks(cursor->sheetRef, 0, nullptr, &ordered, nullptr) != 0 || ordered >= 0xFFFF) return 0xFFFF;
    return static_cast<WORD>(ordered);
}

namespace {

// Tries three ways, cheapest first: the bytes in place, a seek of the row, and the inheritance
// walk. The last two may move the cursor, so a caller that needs its position must save it, as
// ReadGeometrySection does.
ErrorCode ReadRow(SheetCursor* cursor, BYTE section, WORD row, GeometryRowImage* image, WORD* type) {
    const WORD sheet = cursor->sheet;
    // In-place reading needs the cursor to stand on the wanted section already; ReadGeometryHeader
    // puts it there before the first row is read.
    if (sheet != kNoSheetId && cursor->section == section) {
        RowInPlace inPlace;
        switch (FindGeometryRowInPlace(cursor, row, &inPlace)) {
        case GeometryRowInPlace::kFound:
            *type = inPlace.type;
            CopyRowImage(inPlace.address, inPlace.size, inPlace.type, image);
            return 0;
        case GeometryRowInPlace::kNone:
            *type = kNoRowType;
            return kErrNoElement;
        case GeometryRowInPlace::kDeclined:
            break;
        }
    }
    ErrorCode e = sheet == kNoSheetId ? kErrNoCursorTarget : SeekSheetCell(cursor, sheet, section, row, kNoCell);
    if (e == 0 && cursor->rowRef && cursor->rowRef->address) {
        *type = cursor->rowType;
        CopyRowImage(cursor->rowRef->address, cursor->rowRef->size, cursor->rowType, image);
        return 0;
    }
    // The row is missing but the cursor still stands on the shape's own sheet, so the answer is
    // final and the walk is not needed.
    if (e == kErrNoElement && cursor->sheet == sheet) {
        *type = kNoRowType;
        return kErrNoElement;
    }
    // The failed seek may have lost the sheet; the walk starts from the cursor's sheet, so it is
    // sought again first. If that fails too, the first error is the one returned.
    if (cursor->sheet != sheet && SeekSheet(cursor, sheet) != 0) return e ? e : kErrNoCursorTarget;
    e = GetRowWithInheritance(cursor, section, row, image->bytes, sizeof image->bytes, nullptr, type);
    // A row longer than the image is accepted: the image then holds its leading bytes, which
    // include the cells read here.
    return e == kErrBufferTooSmall ? 0 : e;
}

// Cells 0 and 1 hold the row's end point for every vertex row type handled here, so the caller can
// advance its current point before looking at the type.
CGeomPoint RowPoint(const GeometryRowImage& image) { return CGeomPoint(image.Cell(0), image.Cell(1)); }

// The segment of one vertex row from the previous point; null without one.
CSegment* SegmentOfRow(WORD type, const GeometryRowImage& image, const CGeomPoint& previous,
                       const CGeomPoint& current, ErrorCode* status) {
    *status = 0;
    switch (type) {
    case kRowLineTo:
        return new CLineSegment(previous, current, status);
    case kRowArcTo:
        return new CCircularArc(previous, image.Cell(2), current, status);
    // These types give null with status 0, which the reader takes as nothing to add. The default
    // case sets an error instead, and the reader then puts a straight line in its place.
    case 141:
    case 142:
    case 143:
        return nullptr;
    case kRowEllipticalArcTo:
        return new CEllipticalArc(previous, CGeomPoint(image.Cell(2), image.Cell(3)), current, image.Cell(4),
                                  image.Cell(5), status);
    default:
        // Rows of no segment of their own become straight lines.
        *status = kErrGeomUnsupported;
        return nullptr;
    }
}

// Measured on the parameter range, not on length; used to drop a segment that a fillet has trimmed
// down to nothing.
bool NearlyEmpty(const CSegment& s) { return std::fabs(s.t0 - s.t1) <= 1e-9; }

}  // namespace

PLX_DEFINE_CLASS(CPath, CVCOMObject, CLSID_CPath, IID_IGeomPath, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CPath)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IGeomPath, IGeomPath)
PLX_INTERFACE_MAP_END()

IGeomPath* NewGeomPath() {
    IGeomPath* path = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CPath, nullptr, IID_IGeomPath, reinterpret_cast<void**>(&path))))
        return nullptr;
    // The reference belongs to the caller, who must release it; null means the class could not be
    // created.
    return path;
}

// ---------------------------------------------------------------------------
// Reading a Geometry section.

namespace {

// The rows of a spline as the curve reader asks for them: row r is the
// point before the spline, row r + 1 the SplineStart row already read; the
// rest come from the sheet, the last one read kept for the path reader.
struct PathSplineRows {
    SheetCursor* cursor;
    BYTE section;
    WORD r;
    CGeomPoint previous;
    GeometryRowImage start;
    GeometryRowImage last;
    // This and the next fields describe the last sheet row requested, which is normally the first
    // row after the spline. They let the path reader go on from it without reading it twice.
    WORD lastRow;
    WORD lastType;
    ErrorCode lastStatus;
    bool anyRead;
    CGeomPoint lastPoint;  // of the spline's last row
};

// Callback for CParamCurve. Rows r and r + 1 are answered from memory; any higher row goes to the
// sheet and is recorded in the last... fields.
ErrorCode ReadPathSplineRow(void* context, WORD row, GeometryRowImage* image, WORD* rowType) {
    PathSplineRows* rows = static_cast<PathSplineRows*>(context);
    if (row == rows->r) {
        *image = GeometryRowImage{};
        // The values of cells 0 and 1 lie at bytes 1 and 10 of the image, nine bytes apart, where
        // RowPoint will look for them.
        std::memcpy(image->bytes + 1, &rows->previous.x, 8);
        std::memcpy(image->bytes + 10, &rows->previous.y, 8);
        // A spline whose first point is row 1 started its section.
        *rowType = rows->r == 1 ? kRowStart : 0;
        return 0;
    }
    if (row == rows->r + 1) {
        *image = rows->start;
        *rowType = kRowSplineStart;
        return 0;
    }
    WORD type = kNoRowType;
    ErrorCode e = ReadRow(rows->cursor, rows->section, row, &rows->last, &type);
    rows->anyRead = true;
    rows->lastRow = row;
    rows->lastType = type;
    rows->lastStatus = e;
    // Moves only on a knot row, so the row that ends the spline does not change the spline's end
    // point.
    if (!e && type == kRowSplineKnot) rows->lastPoint = RowPoint(rows->last);
    *image = rows->last;
    *rowType = type;
    return e;
}

}  // namespace

// On entry *row, *image and *previous describe the SplineStart row; on return row, image and
// rowType describe the row that ended the spline. With SplineStart in row 2, knots in rows 3 and 4
// and a LineTo in row 5, *row becomes 5, *image holds the LineTo and *current is the point of row
// 4. The caller owns the curve; it is null when status is set.
CParamCurve* ReadSplineRowsInPath(CGeomPoint* previous, CGeomPoint* current, SheetCursor* cursor, WORD s, WORD* row,
                                  GeometryRowImage* image, WORD* rowType, ErrorCode* readStatus, ErrorCode* status) {
    PathSplineRows rows{};
    rows.cursor = cursor;
    rows.section = static_cast<BYTE>(s + kFirstGeometrySection);
    rows.r = static_cast<WORD>(*row - 1);
    rows.previous = *previous;
    rows.start = *image;
    // A spline without any knot row ends at its SplineStart point, so that is the initial value.
    rows.lastPoint = RowPoint(*image);
    rows.lastType = kNoRowType;
    CParamCurve* curve = new CParamCurve(ReadPathSplineRow, &rows, rows.r, status);
    if (!curve) *status = kErrOutOfMemory;
    if (*status) {
        delete curve;
        curve = nullptr;
        // Skip the rest of the spline's rows.
        WORD next = rows.anyRead ? rows.lastRow : static_cast<WORD>(*row);
        // Reads at least one row if the curve failed before asking for any, then goes on while
        // knots are read. This leaves the record on the row after the spline, and lastPoint on its
        // last knot, just as a good curve would.
        while (next < 0xFFFF && (!rows.anyRead || (rows.lastStatus == 0 && rows.lastType == kRowSplineKnot))) {
            GeometryRowImage skipped;
            WORD type;
            ReadPathSplineRow(&rows, ++next, &skipped, &type);
        }
    }
    *row = rows.lastRow;
    *image = rows.last;
    *rowType = rows.lastType;
    *readStatus = rows.anyRead ? rows.lastStatus : kErrNoElement;
    *current = rows.lastPoint;
    return curve;
}

// Frees the clones that were not handed back; after Restore the count is 0 and nothing is freed
// twice.
CPathEndsCopy::~CPathEndsCopy() {
    for (INT k = 0; k < count_; ++k) delete copy_[k];
}

namespace {
// A segment that is a plain line, not a kind built on one.
bool IsPlainLine(const CSegment* s) { return typeid(*s) == typeid(CLineSegment); }
}  // namespace

// Keeps the first two and last two segments, the ones trimming at the path's ends can touch.
// Returns false when a clone cannot be made.
bool CPathEndsCopy::Save(const CPath* path) {
    const INT n = path->segments.count;
    // Short paths repeat or overrun these indexes and the seen test drops such entries: n = 3
    // tries 0, 1, 1, 2 and saves three, n = 1 tries 0, 1, -1, 0 and saves one.
    for (INT i : {0, 1, n - 2, n - 1}) {
        bool seen = i < 0 || i >= n;
        for (INT k = 0; k < count_ && !seen; ++k) seen = index_[k] == i;
        if (seen) continue;
        const CSegment* s = path->Segment(i);
        CSegment* c = nullptr;
        // A plain line is copied by value into line_, which needs no allocation; its null entry in
        // copy_ is what tells Restore to use line_.
        if (IsPlainLine(s)) {
            line_[count_] = *static_cast<const CLineSegment*>(s);
        } else if ((c = s->Clone()) == nullptr) {
            return false;
        }
        index_[count_] = i;
        copy_[count_++] = c;
    }
    return true;
}

void CPathEndsCopy::Restore(CPath* path) {
    for (INT k = 0; k < count_; ++k) {
        if (copy_[k]) {
            // DeleteAt frees the object but leaves its slot, so the clone can take the same index.
            // From here the path owns it.
            path->segments.DeleteAt(index_[k]);
            path->segments[index_[k]] = copy_[k];
            continue;
        }
        // Trimming moves a segment's ends in place: the object is the one saved.
        CSegment* at = path->Segment(index_[k]);
        // Overwriting the values keeps the object at its address. If another kind of segment now
        // stands there, the assignment would not fit it, so a fresh line replaces it.
        if (IsPlainLine(at)) {
            *static_cast<CLineSegment*>(at) = line_[k];
        } else if (CSegment* fresh = line_[k].Clone()) {
            path->segments.DeleteAt(index_[k]);
            path->segments[index_[k]] = fresh;
        }
    }
    // The clones now belong to the path; without this the destructor would delete them a second
    // time.
    count_ = 0;
}

// Leaves the cursor on the section, ready for ReadSectionRows. noLater, when given, is set if no
// section can exist at s or beyond, so a caller looping over sections can stop.
bool ReadGeometryHeader(SheetCursor* cursor, WORD s, BYTE* header, bool* noLater) {
    if (noLater) *noLater = false;
    if (s > kMaxGeometryIndex) {
        if (noLater) *noLater = true;
        return false;
    }
    const BYTE section = static_cast<BYTE>(s + kFirstGeometrySection);
    // On the section first, so that its rows are read in place; a section
    // the shape lacks is none (as the row's seek would find). Geometry
    // sections are sought by their position among the sheet's ordered
    // children: none at s means none at any later position either.
    const WORD sheet = cursor->sheet;
    if (sheet != kNoSheetId) {
        ErrorCode e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
        if (e == kErrNoElement && cursor->sheet == sheet) {
            if (noLater) *noLater = true;
            return false;
        }
    }
    GeometryRowImage image{};
    WORD type = kNoRowType;
    // The section exists but its header row cannot be read. noLater stays false, because a later
    // section may still be there.
    if (ReadRow(cursor, section, 0, &image, &type) != 0) return false;
    *header = image.bytes[0];
    return true;
}

// A section the shape lacks is not an error: the result is 0 with an empty path and all three
// flags cleared.
STDMETHODIMP_(ErrorCode) CPath::ReadGeometrySection(const ShapeDrawRecord* record, WORD s, SheetCursor* cursor) {
    KeptCursorPosition keep(cursor);
    segments.DeleteAll();
    closed = hidden = filled = 0;
    BYTE header = 0;
    if (!ReadGeometryHeader(cursor, s, &header)) return 0;
    return ReadSectionRows(record, s, cursor, header);
}

// Expects the header byte from ReadGeometryHeader and does not restore the cursor. Returns an
// error only when a segment cannot be appended, and the path is then emptied; a null record means
// no rounding.
ErrorCode CPath::ReadSectionRows(const ShapeDrawRecord* record, WORD s, SheetCursor* cursor, BYTE header) {
    segments.DeleteAll();
    double r = record ? record->line.Rounding.value : 0;
    // Written as a negated test so that a NaN radius becomes 0 too, not only a small or negative
    // one.
    if (!(r >= 1e-6)) r = 0;
    const BYTE section = static_cast<BYTE>(s + kFirstGeometrySection);
    GeometryRowImage image{};
    WORD type = kNoRowType;
    hidden = (header & kGeometryNoShow) ? 1 : 0;
    // A hidden section counts as unfilled whatever its fill bit says, so it gets no closing line
    // below.
    filled = (header & (kGeometryNoFill | kGeometryNoShow)) ? 0 : 1;

    CGeomPoint previous(0, 0), current(0, 0), start(0, 0);
    CSegment* last = nullptr;
    // Passed to MakeFillet for the previous segment: 0.5 until a fillet has been made, then 1,
    // because the earlier fillet has already trimmed that segment at its other end.
    double fraction = 0.5;
    bool periodic = false, pending = false, ended = false;
    ErrorCode failed = 0;
    for (WORD row = 1; row != 0 && !ended && !failed; ++row) {  // 0: past the last row index
        // A failed read is the normal end of the section; the segments gathered so far are kept.
        // With pending set, image and type already hold this row, left by the spline reader.
        if (!pending && ReadRow(cursor, section, row, &image, &type) != 0) break;
        pending = false;
        // Done for every row, including those that make no segment, so the next segment starts at
        // the skipped row's point.
        previous = current;
        current = RowPoint(image);
        ErrorCode status = 0;
        CSegment* segment = nullptr;
        // Saved now because ReadSplineRowsInPath overwrites type with that of the row after the
        // spline, while the fallback below needs the type this segment began with.
        const WORD kind = type;
        if (type == kRowStart) {
            start = current;
            continue;
        }
        if (type == kRowSplineStart) {
            ErrorCode readStatus = 0;
            WORD at = row;
            CParamCurve* curve = ReadSplineRowsInPath(&previous, &current, cursor, s, &at, &image, &type,
                                                      &readStatus, &status);
            if (curve && curve->GetPeriod() != 0) periodic = true;
            segment = curve;
            row = static_cast<WORD>(at - 1);  // the loop's step lands on the row already read
            // When the spline ran to the end of the section there is no next row to handle, so the
            // loop stops instead of using the stale image.
            if (readStatus) ended = true;
            else pending = true;
        } else {
            segment = SegmentOfRow(type, image, previous, current, &status);
        }
        if (status) {
            delete segment;
            segment = nullptr;
            // A failed arc, spline or unknown row is replaced by the straight line between its
            // ends. A failed LineTo is not retried, as the same line would fail again.
            if (kind != kRowLineTo) {
                segment = new CLineSegment(previous, current, &status);
                if (status) {
                    delete segment;
                    segment = nullptr;
                }
            }
        }
        if (!segment) continue;
        if (r != 0 && last) {
            CCircularArc* arc = nullptr;
            // MakeFillet trims the two segments and returns the arc between them. When it fails or
            // gives no arc, the corner stays sharp and reading goes on.
            if (MakeFillet(last, fraction, segment, 0.5, r, &arc) == 0 && arc) {
                fraction = 1;
                if (NearlyEmpty(*last)) {
                    // DeleteAt frees the object and RemoveAt then drops its slot; both are needed.
                    // The arc is appended next and the new segment after it, so lines A and B
                    // become A, arc, B.
                    segments.DeleteAt(segments.count - 1);
                    segments.RemoveAt(segments.count - 1);
                }
                if ((failed = segments.Append(arc)) != 0) {
                    // A refused append leaves ownership here, so the arc and the segment not yet
                    // in the list are both freed.
                    delete arc;
                    delete segment;
                    break;
                }
            }
        }
        if ((failed = segments.Append(segment)) != 0) {
            delete segment;
            break;
        }
        last = segment;
    }
    if (!failed) {
        // A periodic spline closes the path whatever its end points are. Otherwise the last point
        // is compared with the latest Start row's point, so an end at (5e-7, 0) closes a path
        // started at (0, 0).
        closed = (periodic || (std::fabs(current.x - start.x) < kClosedTolerance &&
                               std::fabs(current.y - start.y) < kClosedTolerance))
                     ? 1
                     : 0;
        if (closed && segments.count > 0 && r > 1e-6) {
            CCircularArc* arc = nullptr;
            // The corner where the path meets its own beginning: the arc goes at the end of the
            // list, joining the last segment to the first, or to the second if trimming used up
            // the first.
            if (MakeFillet(Segment(segments.count - 1), 1, Segment(0), 1, r, &arc) == 0 && arc) {
                if (NearlyEmpty(*Segment(0))) {
                    segments.DeleteAt(0);
                    segments.RemoveAt(0);
                }
                if ((failed = segments.Append(arc)) != 0) delete arc;
            }
        }
    }
    // An open but filled path gets a straight line back to its start for the fill. closed stays 0,
    // so the path is still treated as open.
    if (!failed && !closed && filled && segments.count > 0) {
        ErrorCode status;
        CLineSegment* closing = new CLineSegment(current, start, &status);
        if (closing && status == 0) {
            if ((failed = segments.Append(closing)) != 0) delete closing;
        } else {
            delete closing;
        }
    }
    if (failed) {
        segments.DeleteAll();
        return failed;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing and measuring.

STDMETHODIMP_(ErrorCode) CPath::FlattenPath(IGeomContext* context, CPointSink* sink) {
    if (hidden || segments.count == 0) return 0;
    // The outline's count is used here and in GetLength, while bounds and nearest point go through
    // segments.count.
    const INT n = OutlineCount();
    if (n < 1) return 0;
    return FlattenSegmentFigure(n, [this](INT i) { return Segment(i); }, context, sink);
}

// Evaluates the first segment at its t0 or the last at its t1. The derivative and curvature
// pointers may be null, as UpdateClosed passes them.
STDMETHODIMP CPath::EvaluateEnd(INT atEnd, double* x, double* y, double* dx, double* dy, double* curvature) {
    if (segments.count == 0) return E_UNEXPECTED;
    const CSegment* s = atEnd ? Segment(segments.count - 1) : Segment(0);
    return s->Evaluate(atEnd ? s->t1 : s->t0, x, y, dx, dy, curvature) ? E_UNEXPECTED : S_OK;
}

STDMETHODIMP CPath::AddPathBounds(IGeomContext* context, double* xmin, double* xmax, double* ymin, double* ymax) {
    return AddSegmentBounds(segments.count, [this](INT i) { return Segment(i); }, context, xmin, xmax, ymin, ymax)
               ? S_OK
               : E_UNEXPECTED;
}

// Takes ownership in every case: a segment that cannot be appended is deleted here, so the caller
// must not touch it after a failure.
STDMETHODIMP CPath::AddSegment(CSegment* segment) {
    if (segments.Append(segment) != 0) {
        delete segment;
        return E_UNEXPECTED;
    }
    return S_OK;
}

// An empty path returns S_FALSE, which passes a FAILED test, and leaves closed as it was.
STDMETHODIMP CPath::UpdateClosed() {
    if (segments.count == 0) return S_FALSE;
    double x0, y0, x1, y1;
    HRESULT hr = EvaluateEnd(0, &x0, &y0, nullptr, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = EvaluateEnd(1, &x1, &y1, nullptr, nullptr, nullptr))) return hr;
    closed = (std::fabs(x1 - x0) <= kClosedTolerance && std::fabs(y1 - y0) <= kClosedTolerance) ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CPath::GetLength(double* length) {
    *length = 0;
    const INT n = OutlineCount();
    for (INT i = 0; i < n; ++i) {
        double l = 0;
        if (Segment(i)->ArcLength(&l) != 0) return E_UNEXPECTED;
        *length += l;
    }
    return S_OK;
}

// An empty path still returns S_OK, with the point (0, 0) and a distance of DBL_MAX. Either output
// pointer may be null.
STDMETHODIMP CPath::NearestPointOnPath(const double point[2], double nearest[2], double* distance) {
    double best = DBL_MAX;
    CGeomPoint bestPoint(0, 0);
    const CGeomPoint p(point[0], point[1]);
    for (INT i = 0; i < segments.count; ++i) {
        CGeomPoint q;
        double t, d;
        if (Segment(i)->NearestPoint(p, &q, &t, &d) != 0) break;
        // The strict comparison keeps the earliest segment when two are equally near, as at a
        // shared corner.
        if (d < best) {
            best = d;
            bestPoint = q;
        }
    }
    if (nearest) {
        nearest[0] = bestPoint.x;
        nearest[1] = bestPoint.y;
    }
    if (distance) *distance = best;
    return S_OK;
}

STDMETHODIMP CPath::ReversePath() {
    for (INT i = 0; i < segments.count; ++i)
        if (Segment(i)->Reverse() != 0) return E_UNEXPECTED;
    // Both steps are needed: reversing the segments of A-B, B-C gives B-A, C-B, and reversing the
    // list then gives the connected C-B, B-A.
    segments.Reverse();
    return S_OK;
}

// The copy belongs to the caller. With a context it is transformed by the context's current
// transform, without one it is a plain clone.
STDMETHODIMP CPath::GetSegmentCopy(INT index, IGeomContext* context, CSegment** out) {
    *out = nullptr;
    if (index < 0 || index >= segments.count) return E_UNEXPECTED;
    if (context) return Segment(index)->TransformedCopy(*context->GetCurrentTransform(), out) ? E_UNEXPECTED : S_OK;
    *out = Segment(index)->Clone();
    return *out ? S_OK : E_UNEXPECTED;
}

// ---------------------------------------------------------------------------
// Rows and sections.

STDMETHODIMP CPath::AppendRows(SheetCursor* cursor, WORD* row) {
    for (INT i = 0; i < segments.count; ++i)
        if (Segment(i)->AppendRow(cursor, row) != 0) break;
    return S_OK;
}

STDMETHODIMP CPath::AppendRowsEx(const TransformRow* row, SheetCursor* cursor, UndoLog* undoLog, WORD* rowIndex) {
    // A row that could not be written fails the call: the caller rolls back.
    CTransform* m = new CTransform(*row);
    if (!m) return E_UNEXPECTED;
    ErrorCode e = 0;
    // rowIndex is shared by the calls, so each segment continues where the one before stopped; the
    // first failure ends the loop.
    for (INT i = 0; i < segments.count && !e; ++i)
        e = Segment(i)->AppendRowEx(m, row->Width.value, row->Height.value, cursor, rowIndex, undoLog);
    delete m;
    return e ? E_UNEXPECTED : S_OK;
}

ErrorCode CPath::WriteSectionAt(SheetCursor* cursor, BYTE* section) {
    // Refused before AppendGeometry, so an empty path leaves no new section on the sheet.
    if (segments.count == 0) return kErrGeomUnsupported;
    const GeometryModelServices* services = GeometryServices();
    if (!services || !services->AppendGeometry) return kErrGeomUnsupported;
    // Remembered before the calls that may move the cursor, so the seek below returns to the same
    // sheet.
    const WORD sheet = cursor->sheet;
    ErrorCode e = services->AppendGeometry(cursor, filled ? 0 : 1, section);
    if (e) return e;
    if ((e = SetCellValue(cursor, *section, 0, kHeaderNoShowCell, kUnitNone, hidden ? 1 : 0, nullptr)) != 0) return e;
    if ((e = SeekSheetCell(cursor, sheet, *section, 0, kNoCell)) != 0) return e;
    // Row 0 is the section's header, so the Start row goes in as row 1 and the segments' rows
    // follow it.
    WORD row = 1;
    if ((e = Segment(0)->AppendStartRow(cursor, &row)) != 0) return e;
    AppendRows(cursor, &row);
    return SetCellValue(cursor, *section, 0, kHeaderNoFillCell, kUnitNone, filled ? 0 : 1, nullptr);
}

STDMETHODIMP_(ErrorCode) CPath::WriteSection(SheetCursor* cursor) {
    BYTE section = 0;
    return WriteSectionAt(cursor, &section);
}

// ---------------------------------------------------------------------------
// The byte record.

STDMETHODIMP_(INT) CPath::GetRecordSize() {
    // Four bytes for the segment count, then the size each segment reports.
    DWORD size = 4;
    for (INT i = 0; i < segments.count; ++i) size += Segment(i)->WriteSize();
    return static_cast<INT>(size);
}

STDMETHODIMP CPath::WriteRecord(BYTE* buffer, DWORD size) {
    if (segments.count == 0 || size < static_cast<DWORD>(GetRecordSize())) return E_UNEXPECTED;
    const DWORD count = static_cast<DWORD>(segments.count);
    std::memcpy(buffer, &count, 4);
    BYTE* p = buffer + 4;
    for (INT i = 0; i < segments.count; ++i) {
        // A segment of size 0 has no record form and fails the whole call. The buffer may then be
        // partly written and must not be used.
        if (Segment(i)->WriteSize() == 0 || Segment(i)->Write(&p) != 0) return E_UNEXPECTED;
    }
    return S_OK;
}

// Replaces the present segments. A count of 0 and a record that does not parse are both refused
// with E_UNEXPECTED.
STDMETHODIMP CPath::ReadRecord(const BYTE* buffer, DWORD length) {
    segments.DeleteAll();
    DWORD count = 0;
    if (length >= 4) std::memcpy(&count, buffer, 4);
    // Every segment record holds at least the base record.
    if (length < 4 || count < 1 || count > (length - 4) / kSegmentBaseRecordSize) return E_UNEXPECTED;
    const BYTE* p = buffer + 4;
    size_t left = length - 4;
    for (DWORD i = 0; i < count; ++i) {
        CSegment* s = nullptr;
        const BYTE* before = p;
        if (CreateSegmentFromRecord(&p, left, &s) != 0 || !s) {
            segments.DeleteAll();
            return E_UNEXPECTED;
        }
        // Shrinks by what the last segment consumed, so each segment is parsed only against the
        // bytes that remain.
        left -= static_cast<size_t>(p - before);
        HRESULT hr = AddSegment(s);
        if (FAILED(hr)) return hr;
    }
    // The record holds only the count and the segments, so closed is worked out again from the end
    // points.
    return UpdateClosed();
}

// ---------------------------------------------------------------------------
// Shapes from paths.

ErrorCode CPath::MapPathToOneD(const CGeomPoint& b, const CGeomPoint& e, double* height, double* baseline) {
    // Rewrites the segments in place: the ends go to b and e, the path is turned into a frame
    // along that line and then scaled to the new shape's size. A failure can leave the path partly
    // changed, so it is not usable afterwards.
    if (segments.count == 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    ErrorCode status;
    if ((status = Segment(0)->MoveEndPoint(-1, b)) != 0 ||
        (status = Segment(segments.count - 1)->MoveEndPoint(1, e)) != 0)
        return ReportError(status, nullptr, kLine + 2);
    CGeomPoint d = e - b;
    const double l = d.Length();
    // Ends that coincide give no direction; this test also protects the division below. From b =
    // (1, 1) to e = (4, 5) the length is 5 and the direction (0.6, 0.8).
    if (l <= 1e-6) return ReportError(kErrGeomArgument, nullptr, kLine + 3);
    d = CGeomPoint(d.x / l, d.y / l);
    CTransform frame;
    if ((status = frame.SetFrame(b, d)) != 0) return ReportError(status, nullptr, kLine + 4);
    CGeomRect bounds;
    for (INT i = 0; i < segments.count; ++i) {
        if ((status = Segment(i)->Transform(frame)) != 0 || (status = Segment(i)->AddBounds(1, &bounds)) != 0)
            return ReportError(status, nullptr, kLine + 5);
    }
    *height = bounds.ymax - bounds.ymin;
    CTransform scale;
    if ((status = scale.SetAxisScale(l, *height, bounds.ymin)) != 0) return ReportError(status, nullptr, kLine + 6);
    for (INT i = 0; i < segments.count; ++i)
        if ((status = Segment(i)->Transform(scale)) != 0) return ReportError(status, nullptr, kLine + 7);
    *baseline = std::fabs(*height) > 1e-9 ? -bounds.ymin / *height : 1;
    return 0;
}

// An open path becomes a one-dimensional shape between begin and end if allowOneD permits it; any
// other becomes a two-dimensional shape framed around its geometry. On failure *shape is kNoShape,
// provided the caller set it so beforehand.
STDMETHODIMP_(ErrorCode) CPath::CreateShapeFromPath(ActionContext* action, INT allowOneD, const SnapPlace* begin,
                                                    const SnapPlace* end, WORD* shape) {
    const GeometryModelServices* sv = GeometryServices();
    // Checked before anything is created, so a missing service needs no clean-up.
    if (!sv || !sv->ActionStore || !sv->ActionParent || !sv->ActionUndoLog || !sv->GetUndoMark || !sv->UndoToMark ||
        !sv->CreateShape || !sv->CreateOneDShape || !sv->DeleteSheet || !sv->PlacePoint ||
        !sv->AppendGeometry || !sv->SetShapeHeight || !sv->SetLocPinYToHeightRatio || !sv->CloseNearlyClosedPath ||
        !sv->UpdateShapeBounds)
        return kErrGeomUnsupported;
    BlockRef* store = sv->ActionStore(action);
    const WORD parent = sv->ActionParent(action);
    UndoLog* log = sv->ActionUndoLog(action);
    // A failure undoes this command's entries only, never earlier ones.
    const int mark = log ? sv->GetUndoMark(log) : 0;
    const int suspended = sv->SuspendEvents ? sv->SuspendEvents() : 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD id = kNoShape;
    ErrorCode e;
    if (allowOneD && !closed) {
        double b[2] = {0, 0}, en[2] = {0, 0}, height = 0, baseline = 1;
        sv->PlacePoint(begin, b);
        sv->PlacePoint(end, en);
        // Only a one-dimensional shape needs its ends placed (and glued).
        e = sv->MoveShapeEnd ? sv->CreateOneDShape(&c, parent, 0, log, &id) : kErrGeomUnsupported;
        // Handed out as soon as the shape exists: FinishShapeCreation looks at *shape to decide
        // whether there is something to remove.
        if (!e) *shape = id;
        if (!e) e = sv->MoveShapeEnd(&c, id, 0, begin);
        if (!e) e = sv->MoveShapeEnd(&c, id, 1, end);
        if (!e) e = MapPathToOneD(CGeomPoint(b[0], b[1]), CGeomPoint(en[0], en[1]), &height, &baseline);
        if (!e) e = SeekSheet(&c, id);
        if (!e) e = WriteSection(&c);
        // A straight path has height 0 and keeps the height and local pin it was created with.
        if (!e && height != 0) {
            e = sv->SetShapeHeight(&c, id, height);
            if (!e) e = sv->SetLocPinYToHeightRatio(&c, id, baseline);
        }
    } else {
        BYTE section = 0;
        // The size given here is provisional; UpdateShapeBounds fits the frame once the geometry
        // is written and any nearly closed path has been closed.
        e = sv->CreateShape(&c, parent, 0.5, 0.5, 1, 1, log, &id);
        if (!e) *shape = id;
        if (!e) e = SeekSheet(&c, id);
        if (!e) e = WriteSectionAt(&c, &section);
        if (!e) e = sv->CloseNearlyClosedPath(&c, id, section);
        if (!e) e = sv->UpdateShapeBounds(&c, id, nullptr);
    }
    // Runs after success and failure alike, as it also releases the cursor and resumes events. The
    // first error of the creation takes precedence over one from the release.
    ErrorCode released = FinishShapeCreation(e, store, shape, &c, log, mark, suspended);
    return e ? e : released;
}

// Ends a creation whose outcome is e: announces the shape or removes it and resets *shape. The
// cursor is released on both paths, and the result of that release is returned.
ErrorCode FinishShapeCreation(ErrorCode e, BlockRef* store, WORD* shape, SheetCursor* cursor, UndoLog* log, int mark,
                              int suspended) {
    const GeometryModelServices* sv = GeometryServices();
    if (!e) {
        // Events are resumed before the announcement, so that it is not itself held back by the
        // suspension.
        if (suspended && sv->ResumeEvents) sv->ResumeEvents();
        if (sv->FireShapeAdded) sv->FireShapeAdded(store, *shape);
    } else if (*shape != kNoShape) {
        // Nothing half built stays: the shape goes with this command's
        // entries. The cursor lets go of it first: a sheet held open cannot go.
        ReleaseSheetCursor(cursor);
        // Made ready again because DeleteSheet needs a cursor and the release below runs on this
        // path too.
        InitSheetCursor(cursor, store, 0);
        if (log) sv->UndoToMark(log, mark);
        else sv->DeleteSheet(cursor, *shape);
        *shape = kNoShape;
    }
    ErrorCode released = ReleaseSheetCursor(cursor);
    // After a failure events stay suspended until the shape is gone and the cursor released, so
    // the removal also takes place under the suspension.
    if (e && suspended && sv->ResumeEvents) sv->ResumeEvents();
    return released;
}

// Entry for callers that hold only an object pointer and a byte record. An object without
// IGeomPath gives kErrGeomUnsupported, and an unreadable record gives kErrBadDisk before any shape
// is created.
ErrorCode BuildShapeFromPathObject(IUnknown* object, ActionContext* action, const BYTE* path, DWORD length,
                                   const void* begin, const void* end, WORD* shape) {
    *shape = kNoShape;
    IGeomPath* p = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IGeomPath, reinterpret_cast<void**>(&p))) || !p)
        return kErrGeomUnsupported;
    ErrorCode e = FAILED(p->ReadRecord(path, length))
                      ? kErrBadDisk
                      : p->CreateShapeFromPath(action, 1, static_cast<const SnapPlace*>(begin),
                                               static_cast<const SnapPlace*>(end), shape);
    // Balances the reference that QueryInterface added; the caller's own reference to the object
    // is untouched.
    p->Release();
    return e;
}
