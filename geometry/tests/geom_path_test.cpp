// Paths read from Geometry sections, flattened, measured, stored as records
// and made into shapes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/segments/arc_segment.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "formula/recalc/cell_values_read.h"
#include "geometry/shapes/model_frame_setters.h"
#include "geometry/tests/path_fixture.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"

namespace path_test {
namespace {

TEST_F(PathTest, SectionsBecomeSegments) {
    Square(0, true);                   // four sides back to the start
    Square(1, false);                  // open, filled: a closing line
    Square(2, true, kGeometryNoShow);  // hidden
    Section(3, kGeometryNoFill);
    Row(3, 1, kRowStart, {0, 0});
    Row(3, 2, kRowArcTo, {1, 0, 0});   // a bow of 0: a line in its place
    Row(3, 3, kRowArcTo, {1, 0, 0.2}); // on its own start point: nothing
    Row(3, 4, kRowCurveTo, {2, 1});    // no segment of its own: a line
    Row(3, 5, kRowArcTo, {3, 1, 0.5});

    IGeomPath* closed = Read(0);
    EXPECT_EQ(Kinds(closed), (std::vector<DWORD>{0, 0, 0, 0}));
    EXPECT_EQ(closed->GetClosed(), 1);
    EXPECT_EQ(closed->GetFilled(), 1);
    EXPECT_EQ(closed->GetHidden(), 0);
    double length;
    EXPECT_EQ(closed->GetLength(&length), S_OK);
    EXPECT_NEAR(length, 4, 1e-9);

    IGeomPath* open = Read(1);
    ASSERT_EQ(open->GetSegmentCount(), 3);
    EXPECT_EQ(open->GetClosed(), 0);
    EXPECT_EQ(open->GetFilled(), 1);
    double x, y;
    EXPECT_EQ(open->EvaluateEnd(1, &x, &y, nullptr, nullptr, nullptr), S_OK);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    EXPECT_EQ(open->GetLength(&length), S_OK);  // the closing line is not measured
    EXPECT_NEAR(length, 2, 1e-9);

    IGeomPath* hidden = Read(2);
    EXPECT_EQ(hidden->GetHidden(), 1);
    EXPECT_EQ(hidden->GetFilled(), 0);

    IGeomPath* odd = Read(3);
    EXPECT_EQ(Kinds(odd), (std::vector<DWORD>{kSegmentLine, kSegmentLine, kSegmentCircularArc}));

    IGeomPath* none = Read(7);  // no such section: empty, no failure
    EXPECT_EQ(none->GetSegmentCount(), 0);
    EXPECT_EQ(none->UpdateClosed(), S_FALSE);

    // Strokes: the open path's closing line is not drawn; hidden draws nothing.
    IGeomContext* g = Context(0.01);
    RecordingSink sink;
    ASSERT_EQ(open->FlattenPath(g, &sink), 0);
    ASSERT_EQ(sink.figures.size(), 1u);
    EXPECT_EQ(sink.figures[0].size(), 3u);
    ASSERT_EQ(hidden->FlattenPath(g, &sink), 0);
    EXPECT_EQ(sink.figures.size(), 1u);
    ASSERT_EQ(closed->FlattenPath(g, &sink), 0);
    EXPECT_EQ(sink.figures[1].size(), 5u);

    for (IGeomPath* p : {closed, open, hidden, odd, none}) p->Release();
    g->Release();
}

TEST_F(PathTest, RoundedCorners) {
    Square(0, true);
    IGeomPath* p = Read(0, 0.1);
    // Every corner, the closing one too, gets its arc; each side stays.
    EXPECT_EQ(Kinds(p), (std::vector<DWORD>{0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(p->GetClosed(), 1);
    double length;
    ASSERT_EQ(p->GetLength(&length), S_OK);
    EXPECT_NEAR(length, 4 - 8 * 0.1 + 2 * M_PI * 0.1, 1e-6);
    p->Release();
}

TEST_F(PathTest, SplineRowsInAPath) {
    Section(0, kGeometryNoFill);
    Row(0, 1, kRowStart, {0, 0});
    Row(0, 2, kRowLineTo, {1, 0});
    AddRow(store, kShape, 10, 3, kRowSplineStart);
    ASSERT_EQ(SeekSheetCell(&c, kShape, 10, 3, kNoCell), 0);
    const double start[] = {2, 0.5, 0, 0, 4};
    const int offsets[] = {1, 10, 18, 26, 34};
    for (int i = 0; i < 5; ++i) std::memcpy(c.rowRef->address + offsets[i], &start[i], 8);
    const WORD degree = 3;
    std::memcpy(c.rowRef->address + 42, &degree, 2);
    const double knots[] = {0, 0, 1, 2, 3};
    for (WORD i = 0; i < 5; ++i) {
        AddRow(store, kShape, 10, static_cast<WORD>(4 + i), kRowSplineKnot);
        ASSERT_EQ(SeekSheetCell(&c, kShape, 10, static_cast<WORD>(4 + i), kNoCell), 0);
        const double v[] = {3.0 + i, (i % 2) * 0.5, knots[i]};
        for (int k = 0; k < 3; ++k) std::memcpy(c.rowRef->address + offsets[k], &v[k], 8);
    }
    Row(0, 9, kRowLineTo, {8, 0});
    IGeomPath* p = Read(0);
    // The line, the spline from the line's end, and the line after it.
    ASSERT_EQ(Kinds(p), (std::vector<DWORD>{kSegmentLine, kSegmentBSpline, kSegmentLine}));
    CParamCurve* curve = static_cast<CParamCurve*>(p->GetPathObject()->Segment(1));
    EXPECT_EQ(curve->controlPoints->count, 7);
    EXPECT_EQ((*curve->controlPoints)[0].x, 1);
    double x, y;
    p->EvaluateEnd(1, &x, &y, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 8);
    p->Release();

    // A bad degree: the spline's rows are skipped and a line takes its place.
    ASSERT_EQ(SeekSheetCell(&c, kShape, 10, 3, kNoCell), 0);
    const WORD bad = 10;
    std::memcpy(c.rowRef->address + 42, &bad, 2);
    p = Read(0);
    ASSERT_EQ(Kinds(p), (std::vector<DWORD>{kSegmentLine, kSegmentLine, kSegmentLine}));
    CGeomPoint q;
    p->GetPathObject()->Segment(1)->PointAt(p->GetPathObject()->Segment(1)->t1, &q);
    EXPECT_NEAR(q.x, 7, 1e-12);  // to the spline's last point
    p->Release();
}

TEST_F(PathTest, FlatteningRetriesCoarser) {
    IGeomPath* p = NewGeomPath();
    ErrorCode e;
    ASSERT_EQ(p->AddSegment(new CCircularArc(CGeomPoint(0, 0), 10, &e)), S_OK);
    ASSERT_EQ(e, 0);
    IGeomContext* g = Context(1e-4);
    RecordingSink all;
    ASSERT_EQ(p->FlattenPath(g, &all), 0);
    const size_t fine = all.figures[0].size();

    RecordingSink limited;
    limited.failAfter = fine / 10;
    ASSERT_EQ(p->FlattenPath(g, &limited), 0);
    EXPECT_EQ(limited.begun, 1);
    EXPECT_GE(limited.cancelled, 1);
    ASSERT_EQ(limited.figures.size(), 1u);
    EXPECT_LE(limited.figures[0].size(), fine / 10);
    EXPECT_EQ(g->GetTolerance(), 1e-4);  // restored

    // A sink that never takes enough: ten attempts, then the failure.
    RecordingSink tiny;
    tiny.failAfter = 1;
    EXPECT_NE(p->FlattenPath(g, &tiny), 0);
    EXPECT_EQ(tiny.cancelled, 10);
    EXPECT_TRUE(tiny.figures.empty());
    EXPECT_EQ(g->GetTolerance(), 1e-4);
    g->Release();
    p->Release();
}

TEST_F(PathTest, RecordsRoundTripWithinTheirLength) {
    Square(0, true);
    IGeomPath* p = Read(0);
    const INT size = p->GetRecordSize();
    EXPECT_EQ(size, 4 + 4 * 60);
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    ASSERT_EQ(p->WriteRecord(bytes.data(), static_cast<DWORD>(bytes.size())), S_OK);
    EXPECT_EQ(p->WriteRecord(bytes.data(), static_cast<DWORD>(bytes.size() - 1)), E_UNEXPECTED);

    IGeomPath* q = NewGeomPath();
    ASSERT_EQ(q->ReadRecord(bytes.data(), static_cast<DWORD>(bytes.size())), S_OK);
    EXPECT_EQ(q->GetSegmentCount(), 4);
    EXPECT_EQ(q->GetClosed(), 1);
    std::vector<BYTE> again(bytes.size());
    ASSERT_EQ(q->WriteRecord(again.data(), static_cast<DWORD>(again.size())), S_OK);
    EXPECT_EQ(again, bytes);

    // Cut short, or a count larger than the bytes hold: refused, nothing read past.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(4 + 59), bytes.size() - 1}) {
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_EQ(q->ReadRecord(part.data(), static_cast<DWORD>(part.size())), E_UNEXPECTED) << cut;
        EXPECT_EQ(q->GetSegmentCount(), 0);
    }
    std::vector<BYTE> counted = bytes;
    const DWORD huge = 0x7FFFFFFF, zero = 0;
    std::memcpy(counted.data(), &huge, 4);
    EXPECT_EQ(q->ReadRecord(counted.data(), static_cast<DWORD>(counted.size())), E_UNEXPECTED);
    std::memcpy(counted.data(), &zero, 4);
    EXPECT_EQ(q->ReadRecord(counted.data(), static_cast<DWORD>(counted.size())), E_UNEXPECTED);

    IGeomPath* empty = NewGeomPath();
    EXPECT_EQ(empty->WriteRecord(bytes.data(), static_cast<DWORD>(bytes.size())), E_UNEXPECTED);
    for (IGeomPath* x : {p, q, empty}) x->Release();
}

TEST_F(PathTest, MeasuresReversesAndFindsNearest) {
    Square(0, false);  // (0,0) (1,0) (1,1), then the closing line
    IGeomPath* p = Read(0);
    const double at[2] = {2, 0.5};
    double nearest[2], d;
    ASSERT_EQ(p->NearestPointOnPath(at, nearest, &d), S_OK);
    EXPECT_NEAR(nearest[0], 1, 1e-9);
    EXPECT_NEAR(nearest[1], 0.5, 1e-9);
    EXPECT_NEAR(d, 1, 1e-9);

    IGeomContext* g = Context(0.01);
    double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
    g->GetCurrentTransform()->Set(2, 0, 0, 2, CGeomPoint(1, 0));
    ASSERT_EQ(p->AddPathBounds(g, &x0, &x1, &y0, &y1), S_OK);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(y1, 2);

    ASSERT_EQ(p->ReversePath(), S_OK);
    double x, y;
    p->EvaluateEnd(0, &x, &y, nullptr, nullptr, nullptr);
    EXPECT_NEAR(x, 0, 1e-12);
    p->EvaluateEnd(1, &x, &y, nullptr, nullptr, nullptr);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    CSegment* copy = nullptr;
    ASSERT_EQ(p->GetSegmentCopy(1, g, &copy), S_OK);
    CGeomPoint q;
    copy->PointAt(copy->t0, &q);
    EXPECT_NEAR(q.x, 3, 1e-12);  // (1,1) mapped
    delete copy;

    IGeomPath* empty = NewGeomPath();
    ASSERT_EQ(empty->NearestPointOnPath(at, nullptr, &d), S_OK);
    EXPECT_EQ(d, DBL_MAX);
    EXPECT_EQ(empty->EvaluateEnd(0, &x, &y, nullptr, nullptr, nullptr), E_UNEXPECTED);
    for (IGeomPath* z : {p, empty}) z->Release();
    g->Release();
}

// An open stroke from (1,1) to (3,1) bowing up by 0.5.
IGeomPath* Stroke() {
    IGeomPath* p = NewGeomPath();
    ErrorCode e;
    p->AddSegment(new CLineSegment(CGeomPoint(1, 1), CGeomPoint(2, 1.5), &e));
    p->AddSegment(new CLineSegment(CGeomPoint(2, 1.5), CGeomPoint(3, 1), &e));
    p->UpdateClosed();
    return p;
}

// The rows of the shape's first Geometry section, its header row not counted.
WORD GeometryRows(BlockRef* store, WORD shape) {
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    WORD n = 0;
    if (SeekSheetCell(&t, shape, kFirstGeometrySection, kNoRow, kNoCell) == 0) n = CountRows(&t);
    ReleaseSheetCursor(&t);
    return n ? static_cast<WORD>(n - 1) : 0;
}

// The cell's own formula.
std::vector<BYTE> CellFormula(BlockRef* store, WORD shape, BYTE section, WORD row, BYTE cell) {
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    std::vector<BYTE> out;
    DWORD n = 0;
    if (SeekSheetCell(&t, shape, section, row, cell) == 0)
        if (const BYTE* p = CursorCellPart(&t, kPartFormula, &n)) out.assign(p, p + n);
    ReleaseSheetCursor(&t);
    return out;
}

// The cell's value as the shape model keeps it.
double CellNumber(BlockRef* store, WORD shape, BYTE section, WORD row, BYTE cell) {
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ValueRecord v{};
    EXPECT_EQ(SeekSheet(&t, shape), 0);
    EXPECT_EQ(ReadCellValue(&t, section, row, cell, &v), 0);
    ReleaseSheetCursor(&t);
    return v.number;
}

TEST_F(PathTest, OneDimensionalAndTwoDimensionalShapes) {
    UseShapeModel();
    RegisterGeometryRowWriters(ShapeModelRowWriters());
    const FreePlace b = Free(1, 1), e = Free(3, 1);
    const SnapPlace* begin = PlaceOf(b);
    const SnapPlace* end = PlaceOf(e);

    IGeomPath* open = Stroke();
    WORD shape = kNoShape;
    ASSERT_EQ(open->CreateShapeFromPath(&action, 1, begin, end, &shape), 0);
    ASSERT_TRUE(Exists(shape));
    EXPECT_TRUE(IsOneD(shape));
    EXPECT_EQ(CellNumber(store, shape, kSectionSingleRows, 1, 3), 0.5);  // Height: the bow
    // LocPinY: Height times the baseline's ratio, 0 (the bow stands above the line).
    const std::vector<BYTE> locPinY = CellFormula(store, shape, kSectionSingleRows, 1, 5);
    ASSERT_GE(locPinY.size(), 12u);
    EXPECT_EQ(locPinY[0], kTokName);
    EXPECT_EQ(locPinY[1], 3);  // the name Height
    double ratio = -1;
    std::memcpy(&ratio, &locPinY[4], sizeof ratio);
    EXPECT_EQ(ratio, 0);
    EXPECT_EQ(g_fired, (std::vector<WORD>{shape}));
    // In the frame of the line: (0,0) to (1,0) through (0.5, 1).
    double x, y;
    open->EvaluateEnd(1, &x, &y, nullptr, nullptr, nullptr);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    CGeomPoint mid;
    open->GetPathObject()->Segment(0)->PointAt(open->GetPathObject()->Segment(0)->t1, &mid);
    EXPECT_NEAR(mid.x, 0.5, 1e-12);
    EXPECT_NEAR(mid.y, 1, 1e-12);
    EXPECT_EQ(GeometryRows(store, shape), 3);  // Start and two LineTo rows
    const size_t afterOneD = UndoEntries();
    EXPECT_GT(afterOneD, 0u);

    // The same ends meeting: a closed stroke makes a 2-D shape.
    IGeomPath* loop = NewGeomPath();
    ErrorCode status;
    loop->AddSegment(new CLineSegment(CGeomPoint(0, 0), CGeomPoint(1, 0), &status));
    loop->AddSegment(new CLineSegment(CGeomPoint(1, 0), CGeomPoint(0, 1e-7), &status));
    loop->UpdateClosed();
    EXPECT_EQ(loop->GetClosed(), 1);
    const WORD oneD = shape;
    shape = kNoShape;
    ASSERT_EQ(loop->CreateShapeFromPath(&action, 1, begin, end, &shape), 0);
    ASSERT_TRUE(Exists(shape));
    EXPECT_NE(shape, oneD);
    EXPECT_FALSE(IsOneD(shape));
    EXPECT_EQ(g_fired, (std::vector<WORD>{oneD, shape}));
    // Its frame fits the geometry: made 1 by 1, it is 1 wide and, closed, flat.
    EXPECT_EQ(CellNumber(store, shape, kSectionSingleRows, 1, 2), 1);
    EXPECT_EQ(CellNumber(store, shape, kSectionSingleRows, 1, 3), 0);
    // Nearly closed, so closed: the last vertex's cells refer to the start's.
    ASSERT_EQ(GeometryRows(store, shape), 3);
    for (BYTE cell : {0, 1})
        EXPECT_EQ(CellFormula(store, shape, kFirstGeometrySection, 3, cell),
                  (std::vector<BYTE>{kTokCell, 1, 0, kFirstGeometrySection, cell, 0, kTokEnd}));

    // Begin and end together: 2624, the shape made is undone.
    IGeomPath* again = Stroke();
    const size_t entries = UndoEntries();
    shape = kNoShape;
    EXPECT_EQ(again->CreateShapeFromPath(&action, 1, begin, begin, &shape), kErrGeomArgument);
    EXPECT_EQ(shape, kNoShape);
    EXPECT_EQ(UndoEntries(), entries);
    EXPECT_EQ(g_fired.size(), 2u);
    for (IGeomPath* p : {open, loop, again}) p->Release();
}

TEST_F(PathTest, TheFreehandCommandBuildsThroughThePathObject) {
    UseShapeModel();
    RegisterGeometryRowWriters(ShapeModelRowWriters());
    const FreePlace b = Free(1, 1), e = Free(3, 1);
    IGeomPath* stroke = Stroke();
    std::vector<BYTE> record(stroke->GetRecordSize());
    ASSERT_EQ(stroke->WriteRecord(record.data(), static_cast<DWORD>(record.size())), S_OK);
    IGeomPath* path = NewGeomPath();
    WORD shape = 7;
    ASSERT_EQ(BuildShapeFromPathObject(path, &action, record.data(), static_cast<DWORD>(record.size()), &b, &e, &shape),
              0);
    ASSERT_TRUE(Exists(shape));
    EXPECT_TRUE(IsOneD(shape));
    EXPECT_EQ(GeometryRows(store, shape), 3);
    // A record cut short is damaged; an object that is no path builds nothing.
    const size_t entries = UndoEntries();
    const WORD made = shape;
    shape = 7;
    EXPECT_EQ(BuildShapeFromPathObject(path, &action, record.data(), 6, &b, &e, &shape), kErrBadDisk);
    EXPECT_EQ(shape, kNoShape);
    IGeomContext* context = Context(0.01);
    EXPECT_EQ(BuildShapeFromPathObject(context, &action, record.data(), static_cast<DWORD>(record.size()), &b, &e,
                                       &shape),
              0xFFFF);
    context->Release();
    EXPECT_EQ(UndoEntries(), entries);
    EXPECT_EQ(g_fired, (std::vector<WORD>{made}));
    stroke->Release();
    path->Release();
}

TEST_F(PathTest, FailedCreationKeepsEarlierLogEntries) {
    // The shape model's bounds never fail on a shape it has just made: the
    // one slot is narrowed to fail, to show what a failure leaves.
    shapeModel.UpdateShapeBounds = [](SheetCursor*, WORD, UndoLog*) -> ErrorCode { return 0xFFFF; };
    UseShapeModel();
    RegisterGeometryRowWriters(ShapeModelRowWriters());
    // The command's earlier work: a shape of its own, in its undo unit.
    WORD earlier = kNoShape;
    ASSERT_EQ(shapeModel.CreateShape(&c, kPage, 1, 1, 1, 1, unit, &earlier), 0);
    const size_t entries = UndoEntries();
    ASSERT_GT(entries, 0u);
    const std::vector<WORD> sheets = Sheets();
    IGeomPath* p = Stroke();
    WORD shape = kNoShape;
    EXPECT_EQ(p->CreateShapeFromPath(&action, 0, nullptr, nullptr, &shape), 0xFFFF);
    EXPECT_EQ(shape, kNoShape);
    EXPECT_EQ(UndoEntries(), entries);
    EXPECT_TRUE(Exists(earlier));
    EXPECT_EQ(Sheets(), sheets);
    EXPECT_TRUE(g_fired.empty());

    // Without an undo log the new sheet is deleted.
    ActionContext unlogged = action;
    unlogged.undoUnit = nullptr;
    EXPECT_EQ(p->CreateShapeFromPath(&unlogged, 0, nullptr, nullptr, &shape), 0xFFFF);
    EXPECT_EQ(shape, kNoShape);
    EXPECT_EQ(UndoEntries(), entries);
    EXPECT_EQ(Sheets(), sheets);

    // Nothing registered: nothing made, a failure.
    RegisterGeometryModelServices(nullptr);
    EXPECT_EQ(p->CreateShapeFromPath(&action, 0, nullptr, nullptr, &shape), 0xFFFF);
    EXPECT_EQ(shape, kNoShape);
    EXPECT_EQ(Sheets(), sheets);
    p->Release();
}

}  // namespace
}  // namespace path_test
