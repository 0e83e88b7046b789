// A fake of the drawing code's measure of shapes on a page, read from the
// cells: a box from its pin and size, a guide named in the set as a vertical
// line at its position.
#pragma once

#include <set>

#include "model/services/drawn_extent_services.h"
#include "model/shapes/shape_cells.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace model_test {

inline std::set<WORD> g_extentGuides;

inline ErrorCode BoxExtentsFromCells(BlockRef* store, WORD, WORD sheet, double* left, double* bottom, double* right,
                                     double* top) {
    constexpr BYTE kS1 = kSectionSingleRows;
    constexpr WORD kGuideRow = 7;
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ErrorCode e = SeekSheet(&t, sheet);
    if (!e && g_extentGuides.count(sheet)) {
        *left = *right = ReadCellNumber(&t, kS1, kGuideRow, 0);
        *bottom = *top = 0;
    } else if (!e) {
        const double x = ReadCellNumber(&t, kS1, kTransformRow, kCellPinX);
        const double y = ReadCellNumber(&t, kS1, kTransformRow, kCellPinY);
        const double w = ReadCellNumber(&t, kS1, kTransformRow, kCellWidth);
        const double h = ReadCellNumber(&t, kS1, kTransformRow, kCellHeight);
        *left = x - w / 2;
        *right = x + w / 2;
        *bottom = y - h / 2;
        *top = y + h / 2;
    }
    ReleaseSheetCursor(&t);
    return e;
}
inline const DrawnExtentServices kBoxExtents = {BoxExtentsFromCells};

}  // namespace model_test
