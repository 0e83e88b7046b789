#include "drawwin/view/ruler_grid_cells.h"

#include "model/masters/master_instances.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr BYTE kSectionSingle = 1;
constexpr WORD kRowPageProps = 10, kRowRulerGrid = 18;
constexpr BYTE kCellGridDensity = 8, kCellRulerDensity = 9;
constexpr BYTE kFirstRulerCell = 0, kFirstGridCell = 6;

using DensityRule = BYTE (*)(double stored);

BYTE GridDensity(double v) {
    return v == 0 ? 0 : v == 2 ? 2 : v == 8 ? 8 : 4;  // 4 also for anything else stored
}
BYTE RulerDensity(double v) { return v == 8 ? 8 : v == 32 ? 32 : 16; }
// The one density of an older document's page properties.
BYTE OldGridDensity(double v) { return v == 8 ? 8 : v == 2 ? 2 : 4; }
BYTE OldRulerDensity(double v) { return v == 32 ? 32 : v == 8 ? 8 : 16; }

ErrorCode ReadSixCells(BlockRef* sheet, BYTE first, DensityRule rule, DensityRule oldRule, BYTE oldCell,
                       BYTE* densityX, BYTE* densityY, double* spacingX, double* spacingY, double* originX,
                       double* originY) {
    if (!sheet) return ReportError(kErrNullRef, nullptr, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    ErrorCode e = SeekSheet(&c, 0);
    double values[6] = {};
    BYTE dx = 0, dy = 0;
    if (!e) {
        bool rowThere = true;
        for (BYTE i = 0; i < 6 && rowThere; ++i)
            rowThere = ReadCellNumber(&c, kSectionSingle, kRowRulerGrid, static_cast<BYTE>(first + i), &values[i]) == 0;
        if (rowThere) {
            dx = rule(values[0]);
            dy = rule(values[1]);
        } else {
            // A document saved before the Ruler & Grid row: one density for both axes.
            double old = 0;
            e = ReadCellNumber(&c, kSectionSingle, kRowPageProps, oldCell, &old);
            dx = dy = oldRule(old);
            for (double& v : values) v = 0;
        }
    }
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, __LINE__);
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
