// Shapes with line, fill and geometry rows on the test page, drawn into a
// white bitmap at 96 pixels to the page unit with the page's y running up
// from the bitmap's bottom edge, and the renderer's own extent and drawing
// tables in place of the page fixture's fakes.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/base/app_control_block.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "render/pens_brushes.h"
#include "render/shape_drawing.h"
#include "render/shape_extents.h"
#include "render/tests/page_fixture.h"

namespace shape_test {

using page_test::kPage;

// AddGeometryShape puts these rows into section 1, where the line row is then addressed as row 2
// and the fill row as row 3. The image row goes only into foreign shapes.
constexpr WORD kLineRowType = 133;
constexpr WORD kFillRowType = 134;
constexpr WORD kImageRowType = 152;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The bytes go unchanged into the line and fill rows, so a test gives stored cell values here, not
// COLORREFs.
struct Style {
    double weight = 0;  // paper units
    BYTE linePattern = 1, lineColour = 0;
    BYTE fillPattern = 1, fillFore = 1, fillBack = 0;
    BYTE shadowPattern = 0, shadowFore = 0;
};

using Figure = std::vector<std::pair<double, double>>;

class ShapeTest : public page_test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Registered after the base SetUp, so that these tables replace the ones it installs.
        RegisterShapeExtents();
        RegisterShapeDrawing();
        // The flag is global to the process, so TearDown must put the old value back for later
        // tests.
        savedRgb = rsvd_appcb.UseRGBForDocumentColors;
        rsvd_appcb.UseRGBForDocumentColors = 1;
        HDC screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
        // compatible with that would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(0, screen);
        old = SelectObject(dc, bitmap);
        Clear();
        EXPECT_EQ(InitRenderContext(&ctx), 0);
        SetRenderDevice(&ctx, dc, 0);
        Zoom(96);
    }
    void TearDown() override {
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        FreeRenderContext(&ctx);
        // A bitmap can't be deleted while it is selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        rsvd_appcb.UseRGBForDocumentColors = savedRgb;
        PageTest::TearDown();
    }
    void Zoom(INT pixelsPerUnit) {
        // The origin sits at pixel row kHeight, so at 96 pixels to the unit the page point (1, 1)
        // lands at x 96, y 320 - 96 = 224.
        ASSERT_EQ(SetRenderViewport(&ctx, nullptr, 0, kHeight, pixelsPerUnit, pixelsPerUnit, 0, 0, 1, 1), 0);
    }
    void Clear() {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The mask leaves the bits of an RGB value. GetPixel's CLR_INVALID for a point outside the
    // bitmap also becomes kWhite, so test points must lie within 480 x 320.
    COLORREF Pixel(INT x, INT y) { return GetPixel(dc, x, y) & 0xFFFFFF; }

    // A w x h shape with its pin in the middle at (x, y), one Geometry
    // section per figure (in fractions of the size), the rows of the style.
    void AddDrawnShape(WORD id, double x, double y, double w, double h, const Style& s,
                       std::vector<Figure> figures = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
                       std::vector<BYTE> sectionFlags = {}, WORD kind = kSheetShape, double angle = 0,
                       WORD parent = kPage) {
        // Fractions become local units here: with w 2 and h 1 the corner (1, 1) gives the cells
        // {2, 1}. A figure is closed only if its last point repeats the first.
        std::vector<std::vector<GeometryRow>> sections;
        for (const Figure& f : figures) {
            std::vector<GeometryRow> rows;
            for (size_t i = 0; i < f.size(); ++i)
                rows.push_back({i == 0 ? kRowStart : kRowLineTo, {f[i].first * w, f[i].second * h}});
            sections.push_back(rows);
        }
        AddGeometryShape(id, x, y, w, h, s, sections, sectionFlags, kind, angle, parent);
    }
    struct GeometryRow {
        WORD type;
        std::vector<double> cells;  // in the shape's local units
    };
    // Builds all sections and rows first, then fills their cells through a cursor, and joins the
    // shape to its parent last. A failed ASSERT returns early, before the shape is a member.
    void AddGeometryShape(WORD id, double x, double y, double w, double h, const Style& s,
                          const std::vector<std::vector<GeometryRow>>& sections, std::vector<BYTE> sectionFlags = {},
                          WORD kind = kSheetShape, double angle = 0, WORD parent = kPage) {
        BlockRef* sheet = MakeSheet(id, kind);
        std::memcpy(sheet->address + offsetof(SheetRecord, parent), &parent, 2);
        BlockRef* single = AddSection(sheet, 1);
        if (kind == kSheetForeign) AddRow(single, kImageRowType);
        for (WORD t : {page_test::kTransformRowType, kLineRowType, kFillRowType, page_test::kMiscRowType})
            AddRow(single, t);
        for (size_t f = 0; f < sections.size(); ++f) {
            // Figure f lives in section 10 + f. Its header is row 0, so the figure's row i is
            // found at i + 1 below.
            BlockRef* g = AddSection(sheet, static_cast<BYTE>(10 + f));
            AddRow(g, kRowGeometryHeader);
            for (const GeometryRow& r : sections[f]) AddRow(g, r.type);
        }
        if (kind == kSheetGroup) AddSection(sheet, kSectionMembers);
        ReleaseHeld();
        TransformRow t = MakeTransformRow(x, y, w / 2, h / 2, angle);
        t.Width.value = w;
        t.Height.value = h;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 1, kNoCell), 0);
        std::memcpy(c.rowRef->address, &t, sizeof t);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 2, kNoCell), 0);
        // Byte 0 is left as made; the weight fills bytes 1 to 8, which puts the colour at 9 and
        // the pattern at 10.
        std::memcpy(c.rowRef->address + 1, &s.weight, 8);
        c.rowRef->address[9] = s.lineColour;
        c.rowRef->address[10] = s.linePattern;
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 3, kNoCell), 0);
        const BYTE fill[6] = {s.fillFore, s.fillBack, s.fillPattern, s.shadowFore, 1, s.shadowPattern};
        std::memcpy(c.rowRef->address, fill, sizeof fill);
        for (size_t f = 0; f < sections.size(); ++f) {
            BYTE section = static_cast<BYTE>(10 + f);
            ASSERT_EQ(SeekSheetCell(&c, id, section, 0, kNoCell), 0);
            // The flags list may be shorter than the figures; the rest get 0.
            c.rowRef->address[0] = f < sectionFlags.size() ? sectionFlags[f] : 0;
            for (size_t i = 0; i < sections[f].size(); ++i) {
                ASSERT_EQ(SeekSheetCell(&c, id, section, static_cast<WORD>(i + 1), kNoCell), 0);
                const std::vector<double>& v = sections[f][i].cells;
                for (size_t k = 0; k < v.size(); ++k) {
                    // A cell is a unit byte and an 8-byte double. Cell 1 takes bytes 9 to 17, so
                    // the row must hold at least 18 bytes before it is written.
                    ASSERT_LE(9 * k + 9, c.rowRef->size);
                    c.rowRef->address[9 * k] = 65;
                    std::memcpy(c.rowRef->address + 9 * k + 1, &v[k], 8);
                }
            }
        }
        ReleaseSheetCursor(&c);
        AddMember(parent, id, kind);
    }
    // Overwrites cell values of a row of section 1 (unit byte kept).
    void SetCell(WORD id, WORD row, int cell, double value) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, row, kNoCell), 0);
        // The caller must name a cell that the row has: cell 2 writes bytes 19 to 26.
        std::memcpy(c.rowRef->address + 9 * cell + 1, &value, 8);
        ReleaseSheetCursor(&c);
    }

    static constexpr INT kWidth = 480, kHeight = 320;
    RenderContext ctx{};
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    WORD savedRgb = 0;
};

}  // namespace shape_test
