// The shape draw record, the page's drawing scale, shape geometry objects
// and the tracing of a shape's geometry.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/base/app_control_block.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/segments/line_segment.h"
#include "geometry/shapes/model_frame_setters.h"
#include "geometry/tests/path_fixture.h"
#include "sheet/sheet_record.h"

namespace path_test {
namespace {

TEST(ShapeDrawRecordLayout, LayerColours) {
    struct Case {
        BYTE flags, colour, linePattern, fillPattern, fillFore, shadowPattern;
        DWORD hasText;
        BYTE misc;
        BYTE lineColour, fore, back, shadowFore, shadowBack;
    } cases[] = {
        // Red layer, patterned fill, no line, no text: the fill shows the layer as background.
        {0x40, 2, 0, 2, 0, 2, 0, 0, 2, 1, 2, 1, 2},
        // ... with visible text: the layer colour in front.
        {0x40, 2, 0, 2, 0, 2, 1, 0, 2, 2, 1, 1, 2},
        // ... with the text hidden: as with no text.
        {0x40, 2, 0, 2, 0, 2, 1, kMiscHideText, 2, 1, 2, 1, 2},
        // A white solid fill stays white; a solid shadow takes the colour.
        {0x40, 2, 1, 1, 1, 1, 0, 0, 2, 1, 4, 2, 6},
        // A solid coloured fill under a white layer: black, the contrast.
        {0x40, 1, 1, 1, 3, 1, 0, 0, 1, 0, 4, 1, 6},
        // No bit 0x40, or colour 255: nothing changes.
        {0x00, 2, 1, 2, 3, 2, 0, 0, 9, 3, 4, 5, 6},
        {0x40, 255, 1, 2, 3, 2, 0, 0, 9, 3, 4, 5, 6},
    };
    for (const Case& k : cases) {
        ShapeDrawRecord r{};
        r.line.LineColor = 9;
        r.line.LinePattern = k.linePattern;
        r.fill = FillFormatBytes{k.fillFore, 4, k.fillPattern, 5, 6, k.shadowPattern};
        r.hasText = k.hasText;
        r.miscFlags = k.misc;
        ApplyLayerColour(&r, k.flags, k.colour);
        SCOPED_TRACE(testing::Message() << int(k.colour) << " fill " << int(k.fillPattern) << " text " << k.hasText);
        EXPECT_EQ(+r.layerColour, k.colour);
        EXPECT_EQ(+r.line.LineColor, k.lineColour);
        EXPECT_EQ(+r.fill.FillForegnd, k.fore);
        EXPECT_EQ(+r.fill.FillBkgnd, k.back);
        EXPECT_EQ(+r.fill.ShdwForegnd, k.shadowFore);
        EXPECT_EQ(+r.fill.ShdwBkgnd, k.shadowBack);
    }
}

BYTE g_layerColour = 255;
const GeometryModelServices kLayers = {
    [](SheetCursor*, BYTE* flags, BYTE* colour) -> ErrorCode {
        *flags = 0x40;
        *colour = g_layerColour;
        return 0;
    },
    [](SheetCursor*) -> int { return 1; },
};

TEST_F(PathTest, DrawRecordFromTheSheet) {
    AddRow(store, kShape, kSectionSingleRows, 2, 133);
    ASSERT_EQ(SeekSheetCell(&c, kShape, kSectionSingleRows, 2, kNoCell), 0);
    const double weight = 0.01, rounding = 0.25;
    std::memcpy(c.rowRef->address + 1, &weight, 8);
    c.rowRef->address[9] = 4;  // LineColor
    c.rowRef->address[10] = 1; // LinePattern
    std::memcpy(c.rowRef->address + 12, &rounding, 8);
    Square(0, true);
    Square(1, true);
    WriteCells(kShape, kSectionSingleRows, 1, {2, 3, 4, 5, 2, 2.5, 0.3});

    RegisterGeometryModelServices(&kLayers);
    g_layerColour = 7;
    ShapeDrawRecord r;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &r), 0);
    EXPECT_EQ(+r.sheetId, kShape);
    EXPECT_EQ(+r.childCount, 3);  // section 1 and two Geometry sections
    EXPECT_EQ(+r.transform.Width.value, 4);
    EXPECT_EQ(+r.transform.Angle.value, 0.3);
    EXPECT_EQ(+r.line.LineWeight.value, 0.01);
    EXPECT_EQ(+r.line.Rounding.value, 0.25);
    EXPECT_EQ(+r.line.LineColor, 7);  // the layer's
    EXPECT_EQ(+r.hasText, 1u);
    // No text transform row: the text block is the shape's rectangle.
    EXPECT_EQ(+r.textTransformRead, 0u);
    EXPECT_EQ(+r.textTransform.Width.value, 4);
    EXPECT_EQ(+r.textTransform.Width.unit, 65);
    EXPECT_EQ(+r.textTransform.Height.value, 5);
    EXPECT_EQ(+r.textTransform.PinX.value, 0);
    EXPECT_EQ(+r.layerColour, 7);

    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    EXPECT_EQ(GeometrySectionHasFlag(&c, 1, kGeometryNoFill), 0);
    ASSERT_EQ(SeekSheetCell(&c, kShape, 11, 0, kNoCell), 0);
    c.rowRef->address[0] = kGeometryNoFill;
    EXPECT_EQ(GeometrySectionHasFlag(&c, 1, kGeometryNoFill | kGeometryNoShow), 1);
    EXPECT_EQ(GeometrySectionHasFlag(&c, 5, 0xFF), 0);  // of two sections
    EXPECT_EQ(GeometrySectionHasFlag(&c, 250, 0xFF), 0);

    // A sheet without a transform row: 2601, the ids kept.
    MakeSheet(store, 6);
    EXPECT_EQ(GetShapeDrawInfo(handle, 6, &r), kErrNoShapeTransform);
    EXPECT_EQ(+r.sheetId, 6);
    EXPECT_EQ(+r.storeId, handle);
    EXPECT_EQ(+r.transform.Width.value, 0);
    EXPECT_NE(GetShapeDrawInfo(handle, 99, &r), 0);
}

const ShapeDrawCacheServices kCache = {[](const void* cache, WORD sheet, ShapeDrawCacheFields* out) -> bool {
    if (sheet != kShape) return false;
    *out = ShapeDrawCacheFields{};
    out->line.LineColor = 3;
    out->fill.FillPattern = 1;
    out->textTransform.Width.value = 9;
    out->hasText = 1;
    out->layerColour = *static_cast<const BYTE*>(cache);
    return true;
}};

TEST_F(PathTest, DrawRecordFromTheRenderCache) {
    WriteCells(kShape, kSectionSingleRows, 1, {2, 3, 4, 5, 2, 2.5, 0});
    RegisterShapeDrawCacheServices(&kCache);
    RegisterGeometryModelServices(&kLayers);
    g_layerColour = 6;
    const BYTE saved = 2;
    ShapeDrawRecord r;
    ASSERT_EQ(GetCachedShapeDrawInfo(handle, kShape, &saved, &r), 0);
    EXPECT_EQ(+r.transform.PinY.value, 3);  // from the sheet
    EXPECT_EQ(+r.line.LineColor, 3);        // as the entry saved it: no layer override
    EXPECT_EQ(+r.textTransform.Width.value, 9);
    EXPECT_EQ(+r.layerColour, 2);
    ShapeDrawRecord read;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &read), 0);
    EXPECT_EQ(+r.childCount, +read.childCount);  // counted on the sheet
    EXPECT_GT(+r.childCount, 0);
    // Not in the cache, or no cache: read from the sheet.
    MakeSheet(store, 6);
    AddRow(store, 6, kSectionSingleRows, 1, 155);
    ASSERT_EQ(GetCachedShapeDrawInfo(handle, 6, &saved, &r), 0);
    EXPECT_EQ(+r.layerColour, 6);
    ASSERT_EQ(GetCachedShapeDrawInfo(handle, kShape, nullptr, &r), 0);
    EXPECT_EQ(+r.line.LineColor, 6);
    MakeSheet(store, 7);
    EXPECT_EQ(GetCachedShapeDrawInfo(handle, 7, &saved, &r), kErrNoShapeTransform);
    RegisterShapeDrawCacheServices(nullptr);
}

TEST_F(PathTest, DrawingScaleOfThePage) {
    static_assert(kPage == 0, "the fixture's page is sheet 0");
    AddRow(store, 0, kSectionSingleRows, 10, 146);
    WriteCells(0, kSectionSingleRows, 10, {0, 0, 0, 0, 1, 12});
    double p, d;
    BYTE pu, du;
    ASSERT_EQ(GetDrawingScale(store, &p, &pu, &d, &du), 0);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(d, 12);
    EXPECT_EQ(pu, 65);
    rsvd_appcb.MeasurementSystem_Page = 66;
    ASSERT_EQ(SeekSheetCell(&c, 0, kSectionSingleRows, 10, kNoCell), 0);
    c.rowRef->address[36] = 48;  // a placeholder unit
    const double tiny = 1e-12;
    std::memcpy(c.rowRef->address + 46, &tiny, 8);
    ASSERT_EQ(GetDrawingScale(store, nullptr, &pu, &d, nullptr), 0);
    EXPECT_EQ(pu, 66);
    EXPECT_EQ(d, 1);
    EXPECT_NE(GetDrawingScale(nullptr, &p, nullptr, &d, nullptr), 0);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(d, 1);

    // A shape read from the sheet keeps the page's ratio.
    std::memcpy(c.rowRef->address + 46, &d, 8);
    const double four = 4;
    std::memcpy(c.rowRef->address + 46, &four, 8);
    IGeomShape* shape = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(&shape))));
    ASSERT_EQ(shape->ReadFromSheet(handle, kShape), S_OK);
    double ratio = 0;
    ASSERT_EQ(shape->GetStyle(nullptr, nullptr, &ratio), S_OK);
    EXPECT_EQ(ratio, 0.25);
    EXPECT_EQ(shape->GetStyle(nullptr, nullptr, nullptr), S_OK);
    shape->Release();
}

TEST_F(PathTest, ShapeGeometry) {
    Square(0, true);
    Square(1, true);
    ShapeDrawRecord r;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &r), 0);
    r.childCount = 5;
    // The sections are read on the caller's cursor, which ends where it began.
    ASSERT_EQ(SeekSheetCell(&c, kShape, kSectionSingleRows, 1, kNoCell), 0);
    IGeomShape* shape = nullptr;
    ASSERT_EQ(CreateShapeGeometry(&r, &c, &shape), 0);
    EXPECT_EQ(c.sheet, kShape);
    EXPECT_EQ(c.section, kSectionSingleRows);
    EXPECT_EQ(c.row, 1);
    ASSERT_EQ(shape->GetPathCount(), 5);
    const int segments[] = {4, 4, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        IGeomPath* p = shape->GetPath(i);
        EXPECT_EQ(p->GetSegmentCount(), segments[i]) << i;
        p->Release();
    }
    EXPECT_EQ(shape->GetPath(5), nullptr);
    EXPECT_EQ(shape->GetPath(-1), nullptr);
    double length;
    ASSERT_EQ(shape->GetShapeLength(&length), S_OK);
    EXPECT_NEAR(length, 8, 1e-9);
    const double at[2] = {2, 0.5};
    double nearest[2], d;
    ASSERT_EQ(shape->NearestPointOnShape(at, nearest, &d), S_OK);
    EXPECT_NEAR(nearest[0], 1, 1e-9);
    EXPECT_NEAR(d, 1, 1e-9);
    shape->Release();

    ASSERT_EQ(FindNearestPointOnShape(handle, kShape, at, nearest, &d), 0);
    EXPECT_NEAR(d, 1, 1e-9);
    MakeSheet(store, 6);  // no geometry: the largest distance
    AddRow(store, 6, kSectionSingleRows, 1, 155);
    ASSERT_EQ(FindNearestPointOnShape(handle, 6, at, nearest, &d), 0);
    EXPECT_EQ(d, DBL_MAX);
    ASSERT_EQ(FindNearestPointOnShape(handle, 77, at, nearest, &d), 0);  // no such sheet
    EXPECT_EQ(d, DBL_MAX);
    EXPECT_EQ(FindNearestPointOnShape(0xDEAD, kShape, at, nearest, &d), 0xFFFF);  // no such store
}

TEST_F(PathTest, TracedExtents) {
    Square(0, true);
    double e[4];
    ASSERT_EQ(TraceShapeGeometry(store, kShape, 0, e), 0);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 1);
    EXPECT_EQ(e[2], 0);
    EXPECT_EQ(e[3], 1);
    // Turned about the local pin (0.5, 0.5).
    ASSERT_EQ(TraceShapeGeometry(store, kShape, M_PI / 4, e), 0);
    EXPECT_NEAR(e[0], 0.5 - M_SQRT1_2, 1e-9);
    EXPECT_NEAR(e[3], 0.5 + M_SQRT1_2, 1e-9);

    // In the parent: through the shape's own transform, pin (3, 2).
    std::memcpy(shapeSheet->address + offsetof(SheetRecord, parent), &kPage, 2);
    WriteCells(kShape, kSectionSingleRows, 1, {3, 2, 1, 1, 0.5, 0.5, M_PI / 2});
    ASSERT_EQ(MeasureShapeInAncestor(store, kShape, kPage, e), 0);
    EXPECT_NEAR(e[0], 2.5, 1e-9);
    EXPECT_NEAR(e[1], 3.5, 1e-9);
    EXPECT_NEAR(e[2], 1.5, 1e-9);
    EXPECT_NEAR(e[3], 2.5, 1e-9);
    ASSERT_EQ(MeasureShapeInAncestor(store, kShape, kShape, e), 0);
    EXPECT_EQ(e[1], 1);
    EXPECT_NE(MeasureShapeInAncestor(store, kShape, 44, e), 0);

    // Hidden geometry, or none: zeros here, empty extents in the parent.
    MakeSheet(store, 6);
    AddRow(store, 6, kSectionSingleRows, 1, 155);
    ASSERT_EQ(TraceShapeGeometry(store, 6, 0.3, e), 0);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[3], 0);
    ASSERT_EQ(MeasureShapeInAncestor(store, 6, 6, e), 0);
    EXPECT_EQ(e[0], DBL_MAX);
    EXPECT_EQ(e[1], -DBL_MAX);
}

// The rows of each Geometry section of the sheet, its header row not counted.
std::vector<WORD> SectionRows(BlockRef* store, WORD sheet) {
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    std::vector<WORD> rows;
    for (BYTE s = kFirstGeometrySection; s <= kLastGeometrySection; ++s)
        if (SeekSheetCell(&t, sheet, s, kNoRow, kNoCell) == 0) rows.push_back(static_cast<WORD>(CountRows(&t) - 1));
    ReleaseSheetCursor(&t);
    return rows;
}

TEST_F(PathTest, ShapeFromPaths) {
    UseShapeModel();
    RegisterGeometryRowWriters(ShapeModelRowWriters());
    Square(0, true);
    Square(1, false);
    ShapeDrawRecord r;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &r), 0);
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    IGeomShape* shape = nullptr;
    ASSERT_EQ(CreateShapeGeometry(&r, &c, &shape), 0);
    WORD id = 0;
    ASSERT_EQ(shape->CreateShapeFromPaths(kPage, &action, &id), 0);
    ASSERT_TRUE(Exists(id));
    EXPECT_NE(id, kShape);
    EXPECT_EQ(SectionRows(store, id), (std::vector<WORD>{5, 4}));  // each path's Start row and its segments
    EXPECT_EQ(g_fired, (std::vector<WORD>{id}));

    // A failing fit: back to the mark taken on entry, nothing left.
    shapeModel.UpdateShapeBounds = [](SheetCursor*, WORD, UndoLog*) -> ErrorCode { return 0xFFFF; };  // never fails on its own
    const size_t entries = UndoEntries();
    const std::vector<WORD> sheets = Sheets();
    ASSERT_EQ(shape->CreateShapeFromPaths(kPage, &action, &id), 0xFFFF);
    EXPECT_EQ(id, kNoShape);
    EXPECT_EQ(UndoEntries(), entries);
    EXPECT_EQ(Sheets(), sheets);
    EXPECT_EQ(g_fired.size(), 1u);
    shape->Release();
}

// The empty path of a child block that is no readable Geometry section is
// made only when asked for, and is then what reading the section gives.
TEST_F(PathTest, UnreadPathsAreMadeAsReadingTheSectionMakesThem) {
    Square(0, true);
    Square(1, false, kGeometryNoShow);
    Square(2, true, kGeometryNoFill);
    ShapeDrawRecord r;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &r), 0);
    r.childCount = 7;  // sections 13 to 16 do not exist
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    IGeomShape* shape = nullptr;
    ASSERT_EQ(CreateShapeGeometry(&r, &c, &shape), 0);
    ASSERT_EQ(shape->GetPathCount(), 7);
    const bool unread[] = {false, false, false, true, true, true, true};
    for (INT i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IsUnreadPath(shape, i), unread[i]);
        IGeomPath* direct = NewGeomPath();
        ASSERT_NE(direct, nullptr);
        ASSERT_EQ(direct->ReadGeometrySection(&r, static_cast<WORD>(i), &c), 0);
        IGeomPath* p = shape->GetPath(i);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(IsUnreadPath(shape, i));
        EXPECT_EQ(p->GetSegmentCount(), direct->GetSegmentCount());
        EXPECT_EQ(p->GetHidden(), direct->GetHidden());
        EXPECT_EQ(p->GetFilled(), direct->GetFilled());
        EXPECT_EQ(p->GetClosed(), direct->GetClosed());
        IGeomPath* again = shape->GetPath(i);
        EXPECT_EQ(again, p);  // made once
        again->Release();
        p->Release();
        direct->Release();
    }
    EXPECT_FALSE(IsUnreadPath(shape, 7));
    EXPECT_FALSE(IsUnreadPath(nullptr, 0));
    shape->Release();
}

// A shape is read with the caller's cursor standing anywhere on its sheet:
// the cursor is where it was afterwards (a sibling reads for a cursor on a
// section), and every section reads as from a cursor of its own.
TEST_F(PathTest, ReadingAShapeLeavesTheCursorWhereItStood) {
    Square(0, true);
    Square(1, false, kGeometryNoShow);
    Square(2, false);
    ShapeDrawRecord r;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &r), 0);
    r.childCount = 5;  // sections 13 and 14 do not exist
    struct Stand {
        BYTE section;
        WORD row;
        BYTE cell;
    };
    const Stand stands[] = {{kSectionSingleRows, 1, 2}, {10, kNoRow, kNoCell}, {12, 2, 0}, {11, 3, 1}};
    for (const Stand& at : stands) {
        SCOPED_TRACE(::testing::Message() << int(at.section) << " " << at.row << " " << int(at.cell));
        ASSERT_EQ(SeekSheetCell(&c, kShape, at.section, at.row, at.cell), 0);
        BlockRef* row = c.rowRef;
        IGeomShape* shape = nullptr;
        ASSERT_EQ(CreateShapeGeometry(&r, &c, &shape), 0);
        EXPECT_EQ(c.sheet, kShape);
        EXPECT_EQ(c.section, at.section);
        EXPECT_EQ(c.row, at.row);
        EXPECT_EQ(c.cell, at.cell);
        EXPECT_EQ(c.rowRef, row);
        if (at.row != kNoRow) {
            EXPECT_TRUE(IsBoundRef(c.rowRef));
        }
        ASSERT_EQ(shape->GetPathCount(), 5);
        const bool unread[] = {false, false, false, true, true};
        const INT segments[] = {4, 2, 3, 0, 0};  // an open filled square gains its closing line
        for (INT i = 0; i < 5; ++i) {
            EXPECT_EQ(IsUnreadPath(shape, i), unread[i]) << i;
            IGeomPath* p = shape->GetPath(i);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetSegmentCount(), segments[i]) << i;
            EXPECT_EQ(p->GetHidden(), i == 1 ? 1 : 0) << i;
            p->Release();
        }
        shape->Release();
    }
}

}  // namespace
}  // namespace path_test
