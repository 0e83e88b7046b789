// The drawing context's mapping from source units to page inches, the paper
// matched to a standard size, the margins and the print layout.
#include <cmath>
#include <cstdlib>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

namespace {

struct Paper {
    double width, height;
};
constexpr double kMm = 1 / 25.4;
// Sizes in inches, the shorter side first; MatchPaperSize tries the turned form itself. The entry
// of width 0 ends the search loop and must stay last.
const Paper kPaperTable[] = {
    {8.5, 11},          {8.5, 13},          {8.5, 14},          {7.5, 10.5},        {5.5, 8.5},
    {4.125, 9.5},       {3.875, 7.5},       {11, 17},           {17, 22},           {22, 34},
    {34, 44},           {841 * kMm, 1189 * kMm}, {594 * kMm, 841 * kMm}, {420 * kMm, 594 * kMm},
    {297 * kMm, 420 * kMm}, {210 * kMm, 297 * kMm}, {148 * kMm, 210 * kMm}, {250 * kMm, 354 * kMm},
    {182 * kMm, 257 * kMm}, {162 * kMm, 229 * kMm}, {110 * kMm, 220 * kMm}, {215 * kMm, 275 * kMm},
    {0, 0},
};

// A zero divisor gives 0, so ApplyPrintLayout counts no pages on that axis instead of converting
// an infinity to int.
double Quotient(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace

int DrawingContext::SetUnitsPerInch(LONG n) {
    unitsPerInch_ = n;
    // A count of 0 leaves the scales alone; SetSourceRect then chooses the units from the size of
    // the source.
    if (n != 0) scaleX_ = scaleY_ = unitScaleX_ = unitScaleY_ = 1.0 / n;
    return kFlowOk;
}

// Maps the source's left bottom corner to the page origin and sets both scales and offsets, on
// which MapPoint and the size functions rest. Call it before mapping any point.
int DrawingContext::SetSourceRect(const SourceRect& r) {
    sourceOriginX_ = r.left;
    sourceOriginY_ = r.bottom;
    // The difference is taken in 64 bits, as two far apart LONG coordinates could overflow 32.
    sourceWidth_ = static_cast<double>(static_cast<int64_t>(r.right) - r.left);
    sourceHeight_ = static_cast<double>(static_cast<int64_t>(r.top) - r.bottom);
    if (unitsPerInch_ == 0)
        unitsPerInch_ = static_cast<LONG>(std::fmax(std::fabs(sourceWidth_), std::fabs(sourceHeight_)) / 5 + 1);
    pageOriginX_ = pageOriginY_ = 0;
    drawingWidth_ = std::fabs(sourceWidth_) / unitsPerInch_;
    // The size is positive while sourceHeight_ keeps its sign, so the scale below takes that sign
    // and turns a source whose y runs down. With top 0, bottom 600 and 100 units per inch, scaleY_
    // is -0.01 and offsetY_ 6: y 600 maps to 0 and y 0 to 6.
    drawingHeight_ = std::fabs(sourceHeight_) / unitsPerInch_;
    // A source of no width or height keeps 1/units per inch on that axis
    // (the quotient 0/0 would make every later point NaN).
    scaleX_ = sourceWidth_ != 0 ? drawingWidth_ / sourceWidth_ : 1.0 / unitsPerInch_;
    scaleY_ = sourceHeight_ != 0 ? drawingHeight_ / sourceHeight_ : 1.0 / unitsPerInch_;
    offsetX_ = pageOriginX_ - sourceOriginX_ * scaleX_;
    offsetY_ = pageOriginY_ - sourceOriginY_ * scaleY_;
    // Widths and heights must not turn negative with a flipped axis, so ScaleSize uses these
    // unsigned scales.
    unitScaleX_ = std::fabs(scaleX_);
    unitScaleY_ = std::fabs(scaleY_);
    return kFlowOk;
}

PagePoint DrawingContext::MapPoint(LONG x, LONG y) const {
    return {scaleX_ * x + offsetX_, scaleY_ * y + offsetY_};
}

void DrawingContext::ScaleSize(double w, double h, double* outW, double* outH) const {
    *outW = unitScaleX_ * w;
    *outH = unitScaleY_ * h;
}

// A negative scale can exchange the sides, so they are put back in order: left not above right,
// bottom not above top.
PageRect DrawingContext::MapRect(const SourceRect& r) const {
    const PagePoint a = MapPoint(r.left, r.top), b = MapPoint(r.right, r.bottom);
    PageRect out{a.x, a.y, b.x, b.y};
    if (out.right < out.left) std::swap(out.left, out.right);
    if (out.top < out.bottom) std::swap(out.top, out.bottom);
    return out;
}

// Needs at least one point, as the first one starts the bounds. Top takes the largest y here;
// MapRect restores the order if the axis is flipped.
PageRect DrawingContext::PointBounds(const std::vector<SourcePoint>& points) const {
    SourceRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const SourcePoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::max(r.top, p.y);
        r.bottom = std::min(r.bottom, p.y);
    }
    return MapRect(r);
}

int DrawingContext::MatchPaperSize(LONG w, LONG h) {
    ScaleSize(w, h, &paperWidth_, &paperHeight_);
    for (const Paper* p = kPaperTable; p->width != 0; ++p) {
        if (std::fabs(paperWidth_ - p->width) < 0.1 && std::fabs(paperHeight_ - p->height) < 0.1) {
            paperWidth_ = p->width;
            paperHeight_ = p->height;
            break;
        }
        if (std::fabs(paperWidth_ - p->height) < 0.1 && std::fabs(paperHeight_ - p->width) < 0.1) {
            paperWidth_ = p->height;
            paperHeight_ = p->width;
            break;
        }
    }
    return kFlowOk;
}

// ApplyPrintLayout subtracts these from the paper and passes them to the document, so it has to
// run after this.
int DrawingContext::SetSourceMargins(LONG left, LONG top, LONG right, LONG bottom) {
    marginLeft_ = ScaleLength(left);
    marginTop_ = ScaleLength(top);
    marginRight_ = ScaleLength(right);
    marginBottom_ = ScaleLength(bottom);
    return kFlowOk;
}

int DrawingContext::ApplyPrintLayout() {
    // A paper width of 0 means there is no size to lay out, and the document's print settings stay
    // as they are.
    if (paperWidth_ == 0) return kFlowOk;
    const double pw = paperWidth_ - marginLeft_ - marginRight_;
    const double ph = paperHeight_ - marginTop_ - marginBottom_;
    // Rounds to the nearest page count: a drawing 17 inches wide on 8.5 inch paper with half-inch
    // margins gives 17 / 7.5 = 2.27, so 2.
    const int nx = static_cast<int>(std::trunc(Quotient(drawingWidth_, pw) + 0.5));
    const int ny = static_cast<int>(std::trunc(Quotient(drawingHeight_, ph) + 0.5));
    if ((nx > 1 || ny > 1) && page.get()) {
        auto guide = [&](SHORT type, double x, double y, const char* lock) {
            IShapeProxy* g = nullptr;
            // The guide is locked on the axis it was placed along, so it keeps marking the page
            // edge. The reference from AddGuide is released here in any case.
            if (SUCCEEDED(page->AddGuide(type, x, y, &g)) && g) SetCellResult(g, lock, 1);
            if (g) g->Release();
        };
        // Both outer edges are included: two pages of 7.5 inches get guides at 0, 7.5 and 15. Once
        // either axis has more than one page, both loops run.
        for (int r = 0; r <= nx; ++r) guide(3, r * pw, 0, "LockMoveX");
        for (int r = 0; r <= ny; ++r) guide(2, 0, r * ph, "LockMoveY");
    }
    if (document.get()) {
        // Paper with equal sides counts as portrait.
        document->put_PrintLandscape(paperHeight_ < paperWidth_ ? 1 : 0);
        VariantArg inches(65L);
        document->put_LeftMargin(inches.get(), marginLeft_);
        document->put_TopMargin(inches.get(), marginTop_);
        document->put_RightMargin(inches.get(), marginRight_);
        document->put_BottomMargin(inches.get(), marginBottom_);
    }
    return kFlowOk;
}
