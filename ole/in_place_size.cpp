#include "ole/in_place_size.h"

#include <cmath>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "formula/eval/interpreter.h"
#include "formula/values/value_record.h"
#include "render/pictures.h"
#include "text/units.h"

namespace {

// A setting's text as a distance in inches; 1.0 when it is none.
double Inches(const char* text) {
    if (!text || !*text) return 1.0;
    ValueRecord v{};
    const ErrorCode e = EvaluateText(text, nullptr, 0, &v);
    ClearErrorTrace();
    if (e || !IsNumberTag(v.tag) || !std::isfinite(v.number)) return 1.0;
    const BYTE unit = ResolveUnitCode(v.tag);
    // A number without a unit of length is not a distance.
    const bool distance = unit >= kUnitPicaPoints && unit <= kUnitYards && !IsPlaceholderUnit(unit);
    return distance ? v.number : 1.0;
}

}  // namespace

void GetInPlaceDefaultSize(double* width, double* height) {
    if (width) *width = Inches(rsvd_appcb.InPlaceWidth);
    if (height) *height = Inches(rsvd_appcb.InPlaceHeight);
}

void InstallInPlaceSize() { RegisterInPlaceSize(&GetInPlaceDefaultSize); }
