#include "formula/functions/route_spacing.h"

#include <cmath>
#include <cstring>

#include "core/base/errors.h"
#include "formula/eval/cell_inheritance.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 7000;  // trace lines of this file: kLine + line

constexpr WORD kRowPageProperties = 10;
constexpr int kPageScaleAt = 4 * 9;  // cells of 9 bytes: unit code, then the number
constexpr int kDrawingScaleAt = 5 * 9;

// The step before scaling, in the unit of the drawing scale.
double BaseStep(BYTE unit) {
    switch (unit) {
    case 49: case 51: case 52: case 54: return 3;
    case 50: case 53: return 25;
    case 65: return 0.2;
    case 66: return 0.02;
    case 67: return 0.25 / 12;
    case 68: return 0.000005;
    case 69: return 0.5;
    case 70: return 5;
    case 71: return 0.005;
    case 72: return 0.000005;
    case 73: return 0.25;
    case 74: return 0.000003815;
    case 75: return 0.0092;
    default: return 0.25;
    }
}

}  // namespace

double RoundToMultiple(double value, double step) {
    if (step == 0) return value;
    double base = std::floor(value / step) * step;
    return (value - base >= step / 2 || base == 0) ? base + step : base;
}

double RouteSpacingStep(BlockRef* store) {
    if (!store) {
        ReportError(kErrNoElement, nullptr, kLine + __LINE__);
        return 0;
    }
    BYTE row[512] = {};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kRowPageProperties, row, sizeof row, nullptr, nullptr);
    if (e == kErrBufferTooSmall) e = 0;
    ReleaseSheetCursor(&c);
    if (e) return 0;
    double pageScale = 0, drawingScale = 0;
    std::memcpy(&pageScale, row + kPageScaleAt + 1, 8);
    std::memcpy(&drawingScale, row + kDrawingScaleAt + 1, 8);
    BYTE unit = row[kDrawingScaleAt];
    double step = ConvertToBaseUnits(BaseStep(unit) * pageScale / drawingScale, unit);
    // A scale of 0 or one that is no number would make every spacing
    // infinite or undefined: such a step does not round.
    return std::isfinite(step) && step > 0 ? step : 0;
}

double RouteSpacing(double a, double b, double c, double d, BlockRef* store) {
    return RoundToMultiple((a + b + c + d) / 16, RouteSpacingStep(store));
}
