#include "drawwin/view/ruler_grid_cells.h"

#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {

constexpr WORD kRowPageProps = 10, kRowRulerGrid = 18;
constexpr int kCellGridDensity = 8, kCellRulerDensity = 9;
constexpr int kFirstRulerCell = 0, kFirstGridCell = 6;

// A cell of a row read whole: its unit byte, then the number.
double CellAt(const BYTE* row, int cell) {
    double v;
    std::memcpy(&v, row + 9 * cell + 1, sizeof v);
    return v;
}

ErrorCode ReadRow(BlockRef* sheet, WORD rowIndex, BYTE* row, DWORD size) {
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, rowIndex, row, size, nullptr, nullptr);
    if (e == kErrBufferTooSmall) e = 0;
    ReleaseSheetCursor(&c);
    return e;
}

using DensityRule = BYTE (*)(double stored);

BYTE GridDensity(double v) {
    return v == 0 ? 0 : v == 2 ? 2 : v == 8 ? 8 : 4;  // 4 also for anything else stored
}
BYTE RulerDensity(double v) { return v == 8 ? 8 : v == 32 ? 32 : 16; }
// The one density of an older document's page properties.
BYTE OldGridDensity(double v) { return v == 8 ? 8 : v == 2 ? 2 : 4; }
BYTE OldRulerDensity(double v) { return v == 32 ? 32 : v == 8 ? 8 : 16; }

ErrorCode ReadSixCells(BlockRef* sheet, int first, DensityRule rule, DensityRule oldRule, int oldCell,
                       BYTE* densityX, BYTE* densityY, double* spacingX, double* spacingY, double* originX,
                       double* originY) {
    if (!sheet) return ReportError(kErrNullRef, nullptr, __LINE__);
    BYTE row[256] = {};
    double values[6] = {};
    BYTE dx, dy;
    if (ReadRow(sheet, kRowRulerGrid, row, sizeof row) == 0) {
        for (int i = 0; i < 6; ++i) values[i] = CellAt(row, first + i);
        dx = rule(values[0]);
        dy = rule(values[1]);
    } else {
        // A document saved before the Ruler & Grid row: one density for both axes.
        if (ErrorCode e = ReadRow(sheet, kRowPageProps, row, sizeof row)) return ReportError(e, nullptr, __LINE__);
        dx = dy = oldRule(CellAt(row, oldCell));
    }
    if (densityX) *densityX = dx;
    if (densityY) *densityY = dy;
    if (spacingX) *spacingX = values[2];
    if (spacingY) *spacingY = values[3];
    if (originX) *originX = values[4];
    if (originY) *originY = values[5];
    return 0;
}

}  // namespace

ErrorCode ReadRulerGridGridCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX,
                                 double* spacingY, double* originX, double* originY) {
    return ReadSixCells(sheet, kFirstGridCell, GridDensity, OldGridDensity, kCellGridDensity, densityX, densityY,
                        spacingX, spacingY, originX, originY);
}

ErrorCode ReadRulerGridRulerCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX,
                                  double* spacingY, double* originX, double* originY) {
    return ReadSixCells(sheet, kFirstRulerCell, RulerDensity, OldRulerDensity, kCellRulerDensity, densityX,
                        densityY, spacingX, spacingY, originX, originY);
}
