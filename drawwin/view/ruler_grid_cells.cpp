/*
 * Reads six cells of a sheet's ruler and grid settings, either the grid's set or the rulers'. The
 * two exported functions differ only in the flag they hand to ReadSixCells, which reads the whole
 * settings record and copies out the chosen half. A null sheet or a failed read returns before an
 * output is written.
 */
#include "drawwin/view/ruler_grid_cells.h"

#include "dialogs/view/ruler_grid_settings.h"

namespace {

// The three densities, spacings and origins of the rulers or of the grid.
ErrorCode ReadSixCells(BlockRef* sheet, bool grid, BYTE* densityX, BYTE* densityY, double* spacingX,
                       double* spacingY, double* originX, double* originY) {
    if (!sheet) return ReportError(kErrNullRef, nullptr, __LINE__);
    RulerGridParams r{};
    if (ErrorCode e = ReadRulerGridSettings(sheet, &r)) return ReportError(e, nullptr, __LINE__);
    // These references point into the local record r, so the values are copied out below before it
    // goes.
    const RulerDensityField& dx = grid ? r.xGridDensity : r.xRulerDensity;
    const RulerDensityField& dy = grid ? r.yGridDensity : r.yRulerDensity;
    const FormatField& sx = grid ? r.xGridSpacing : r.xRulerSpacing;
    const FormatField& sy = grid ? r.yGridSpacing : r.yRulerSpacing;
    const FormatField& ox = grid ? r.xGridOrigin : r.xRulerOrigin;
    const FormatField& oy = grid ? r.yGridOrigin : r.yRulerOrigin;
    // Each output is tested by itself: a caller after the spacings alone can pass null for the
    // other four.
    if (densityX) *densityX = dx.value;
    if (densityY) *densityY = dy.value;
    if (spacingX) *spacingX = sx.number;
    if (spacingY) *spacingY = sy.number;
    if (originX) *originX = ox.number;
    if (originY) *originY = oy.number;
    return 0;
}

}  // namespace

ErrorCode ReadRulerGridGridCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX,
                                 double* spacingY, double* originX, double* originY) {
    return ReadSixCells(sheet, true, densityX, densityY, spacingX, spacingY, originX, originY);
}

ErrorCode ReadRulerGridRulerCells(BlockRef* sheet, BYTE* densityX, BYTE* densityY, double* spacingX,
                                  double* spacingY, double* originX, double* originY) {
    return ReadSixCells(sheet, false, densityX, densityY, spacingX, spacingY, originX, originY);
}
