// A drawing view on the page fixture's page with the view's own store, its
// selection and outline cache, and a render cache of the fake extents, at
// actual size, so that selecting, outline entries and handles run as in a
// loaded window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/store/object_store.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/tests/view_fixture.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/zoom.h"
#include "model/shapes/selection_blocks.h"
#include "render/render_cache.h"

namespace select_test {

class SelectionTest : public view_test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RegisterSelectionBlockTypes();
        DWORD n = 0;
        const TypeDescriptor* types = DrawingBlockTypes(&n);
        ASSERT_EQ(RegisterBlockTypes(types, n), 0);
        ASSERT_EQ(CreateRenderCache(cache), 0);
        LoadRenderCacheIntoContext(&view->render, cache);
        ASSERT_EQ(CreateBlock(nullptr, &view->viewStore, kViewStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateSelection(view->viewStore, &view->selectionRef, store, page_test::kPage), 0);
        ASSERT_EQ(CreateBlock(view->viewStore, &view->outlineCacheRef, kOutlineCacheType, kNoId, kNoIndex), 0);
        ASSERT_EQ(ChangeViewZoom(view, 1.0, false, nullptr, 1), 0);
    }
    void TearDown() override {
        if (view->selectionRef) DeleteSelection(&view->selectionRef);
        if (view->outlineCacheRef) {
            DeleteBlock(view->outlineCacheRef);
            ReleaseBlock(&view->outlineCacheRef, nullptr, 0);
        }
        DeleteBlock(view->viewStore);
        ReleaseBlock(&view->viewStore, nullptr, 0);
        ClearContextRenderCache(&view->render);
        DestroyRenderCache(cache);
        ViewTest::TearDown();
    }
    // A shape on the page (or in a group) whose drawn box is the extent.
    void Shape(WORD id, ExtentRect extent, WORD kind = kSheetShape, WORD parent = page_test::kPage) {
        AddShape(id, kind, parent);
        shapes[id] = {extent};
    }
    // A box shape at (x, y) of w by h, unturned, its pin at its centre.
    void Box(WORD id, double x, double y, double w, double h, WORD parent = page_test::kPage) {
        TransformRow row = MakeTransformRow(x + w / 2, y + h / 2, w / 2, h / 2, 0);
        row.Width.value = w;
        row.Height.value = h;
        AddShape(id, kSheetShape, parent, row);
        shapes[id] = {{x, x + w, y, y + h}};
    }
    // A connection point whose cells hold numbers in inches, after the
    // shape's others.
    void Connection(WORD id, double x, double y) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        if (SeekSheetCell(&c, id, kSectionConnections, kNoRow, kNoCell) == 0) {
            AddRow(c.sectionRef, page_test::kConnectionRowType);
        } else {
            ReleaseSheetCursor(&c);
            AddConnectionPoint(id, x, y);
            InitSheetCursor(&c, store, 0);
        }
        WORD rows = 0;
        while (SeekSheetCell(&c, id, kSectionConnections, rows, kNoCell) == 0) ++rows;
        ASSERT_GT(rows, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, kSectionConnections, static_cast<WORD>(rows - 1), kNoCell), 0);
        const double v[2] = {x, y};
        for (int i = 0; i < 2; ++i) {
            c.rowRef->address[9 * i] = 73;
            std::memcpy(c.rowRef->address + 9 * i + 1, &v[i], 8);
        }
        ReleaseSheetCursor(&c);
        ReleaseHeld();
    }
    // A line from (x0, y0) to (x1, y1): a box with an end-point row.
    void Line(WORD id, double x0, double y0, double x1, double y1) {
        Box(id, std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::max(std::fabs(y1 - y0), 0.01));
        const double v[4] = {x0, y0, x1, y1};
        SingleRowOfNumbers(id, 157, 4, v, 4);
    }
    // Adds the row of the type to the shape's section 1 and writes plain
    // numbers into its first cells.
    void SingleRowOfNumbers(WORD shape, WORD rowType, WORD row, const double* values, int count) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(SeekSection(&c, 1), 0);
        AddRow(c.sectionRef, rowType);
        ASSERT_EQ(SeekSheetCell(&c, shape, 1, row, kNoCell), 0);
        for (int i = 0; i < count; ++i) {
            c.rowRef->address[9 * i] = 73;
            std::memcpy(c.rowRef->address + 9 * i + 1, &values[i], 8);
        }
        ReleaseSheetCursor(&c);
    }
    // A geometry section of the shape with rows of the types.
    void GeometrySection(WORD shape, BYTE section, std::initializer_list<WORD> rowTypes) {
        BlockRef* sheet = nullptr;
        ASSERT_EQ(OpenBlockById(store, &sheet, shape, 0), 0);
        held.push_back(sheet);
        BlockRef* g = AddSection(sheet, section);
        for (WORD t : rowTypes) AddRow(g, t);
        ReleaseHeld();
    }
    // Numbers into the row's first cells as stored: a unit byte before each.
    void RowCells(WORD shape, BYTE section, WORD row, std::initializer_list<double> values) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, shape, section, row, kNoCell), 0);
        size_t k = 0;
        for (double v : values) {
            ASSERT_LE(9 * k + 9, c.rowRef->size);
            c.rowRef->address[9 * k] = 65;
            std::memcpy(c.rowRef->address + 9 * k + 1, &v, 8);
            ++k;
        }
        ReleaseSheetCursor(&c);
    }
    void Cache() {
        ClearContextRenderCache(&view->render);
        LoadRenderCacheIntoContext(&view->render, cache);
        ASSERT_EQ(UpdateRenderCache(&view->render, store, page_test::kPage), 0);
    }
    // An area request of the view's defaults over the page rectangle.
    SelectRequest AreaRequest(double l, double t, double r, double b) {
        SelectRequest q;
        InitSelectRequest(view, &q);
        q.left = l, q.top = t, q.right = r, q.bottom = b;
        return q;
    }
    const SelectionHeader& Header() { return *SelectionHeaderOf(view->selectionRef); }
    // The item's flags; 0xFFFFFFFF when the shape is not selected.
    DWORD Flags(WORD shape) {
        BlockRef* item = nullptr;
        if (GetSelectionItem(view->selectionRef, &item, shape) != 0 || !item) {
            ClearErrorTrace();
            return 0xFFFFFFFF;
        }
        const DWORD f = SelectionItemOf(item)->flags;
        ReleaseSelectionItem(&item);
        return f;
    }
    // The shapes of the outline cache in order.
    std::vector<WORD> Entries() {
        std::vector<WORD> out;
        BlockRef* e = nullptr;
        ErrorCode r = OpenBlockStep(view->outlineCacheRef, &e, 0, kStepFirst);
        while (r == 0) {
            out.push_back(OutlineEntryOf(e)->shape);
            r = StepBlockRef(e, kStepNext);
        }
        if (e) ReleaseBlock(&e, nullptr, 0);
        return out;
    }
    // A copy of the shape's entry (shape 0 when it has none).
    OutlineCacheEntry Entry(WORD shape) {
        OutlineCacheEntry copy{};
        if (BlockRef* e = FindOutlineEntry(view->outlineCacheRef, shape)) {
            copy = *OutlineEntryOf(e);
            ReleaseBlock(&e, nullptr, 0);
        }
        return copy;
    }

    DWORD cache[kCacheSlots] = {};
};

}  // namespace select_test
