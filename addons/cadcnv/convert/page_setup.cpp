// Page setup: which part of the drawing fills the page, at which scale, and
// where the drawing's origin lies on the page.
#include <algorithm>
#include <cmath>

#include "addons/cadcnv/convert/converter.h"
#include "addons/cadcnv/convert/page_scale.h"

namespace {

// Works out where a drawing sits on the page and how large its picture form is. BeginPageSetup
// stores the drawing's extents in the context's DrawingTransform and marks the length unit as
// unknown. CreateDrawingPage, which needs that transform and an open page, then reads unit and
// scales from the page sheet, picks extents or a view as the area, may run the size dialog, and
// centres the area. SnapOriginToGrid shifts that origin by a step from OriginGridStep before it is
// written to the user cells, and SetPictureScale finishes the transform.
bool Shrinks(double a, double s) { return a / s < 15; }
bool Grows(double a, double s) { return a / s > 25; }

// The multipliers of a length unit, taken in turn; after the last the last
// `repeat` of them again.
struct Multipliers {
    const double* values;
    int count;
    int repeat;
    // With count 6 and repeat 3, indexes 6, 7 and 8 give values[3], values[4] and values[5], then
    // the cycle starts over. The repeat must lie between 1 and count, or the modulo and the index
    // go wrong.
    double At(int i) const {
        if (i < count) return values[i];
        int back = (i - count) % repeat;
        return values[count - repeat + back];
    }
};

// The arrays are static because the returned struct keeps a pointer into them. A full cycle of
// three in the metric shrink list multiplies to 0.1 and in the general grow list to 10, so steps
// run 0.5, 0.2, 0.1 or 2, 5, 10 and repeat per decade. Feet pass through 1/12, which is one inch.
Multipliers MultipliersOf(short unit, bool shrinking) {
    static const double kShrinkMetric[] = {0.5, 0.4, 0.5};
    static const double kShrinkFeet[] = {0.5, 0.5, 1.0 / 3.0, 0.5};
    static const double kShrinkOther[] = {0.5};
    static const double kGrowInches[] = {3, 2, 2, 2, 2.5, 2};
    static const double kGrowOther[] = {2, 2.5, 2};
    if (shrinking) {
        switch (unit) {
        case kUnitInches:
        case kUnitMiles:
        case kUnitCentimetres:
        case kUnitMillimetres:
        case kUnitKilometres: return {kShrinkMetric, 3, 3};
        case kUnitFeet: return {kShrinkFeet, 4, 1};
        default: return {kShrinkOther, 1, 1};
        }
    }
    if (unit == kUnitInches || unit == kUnitFractionalInches) return {kGrowInches, 6, 3};
    return {kGrowOther, 3, 3};
}

double ReadOr(IShapeProxy* sheet, const char* cell, short unit, double fallback) {
    double v = fallback;
    CellResult(sheet, cell, unit, &v);
    return v;
}

// The scales of the page sheet: the length unit's drawing scale gives k, the
// page scale in its own unit gives p.
void ReadScales(ConverterContext* c) {
    DrawingTransform* t = c->transform;
    double d = 0, internal = 0;
    // DrawingScale is read twice, in the length unit and in internal units, and the quotient is
    // the number of internal units in one length unit. A scale of 4 feet that reads 48 internally
    // gives 12. If a reading fails or is not positive and finite, the previous value stays.
    if (CellResult(c->pageSheet, "DrawingScale", t->lengthUnit, &d) && CellResultIU(c->pageSheet, "DrawingScale", &internal) &&
        d > 0 && std::isfinite(d) && std::isfinite(internal))
        t->page = internal / d;
    short paperUnit = t->paperUnit;
    // The paper unit has to be settled first, since PageScale is read in it just below.
    if (CellUnits(c->pageSheet, "PageScale", &paperUnit)) t->paperUnit = paperUnit;
    double ps = 0;
    if (d > 0 && CellResult(c->pageSheet, "PageScale", t->paperUnit, &ps) && std::isfinite(ps)) t->paper = ps / d;
    t->unit = 1.0;
}

// Turns the compound inch and mile codes into their base unit, and a code outside 65 to 75 into
// inches, so that cell values are exchanged in one simple unit.
short LengthUnitOf(short c) {
    if (c < 65 || c > 75) return kUnitInches;
    if (c == kUnitFeetInches || c == kUnitFractionalInches) return kUnitInches;
    if (c == kUnitFractionalMiles) return kUnitMiles;
    return c;
}

bool ReadExtents(ConverterContext* c) {
    DXEGRIP header = DXE_GetTable(c->drawing, kDxfHeaderTable);
    if (!header) return false;
    DrawingTransform* t = c->transform;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    DXE_GetExtentsMin(header, lo);
    DXE_GetExtentsMax(header, hi);
    t->paperSpace = 0;
    // A minimum above its maximum means the model extents hold no area, so the paper space extents
    // replace them and the flag records it.
    if (hi[0] < lo[0] || lo[1] > hi[1]) {
        DXE_GetPaperExtentsMin(header, lo);
        DXE_GetPaperExtentsMax(header, hi);
        t->paperSpace = 1;
    }
    t->minX = lo[0], t->minY = lo[1], t->maxX = hi[0], t->maxY = hi[1];
    DXE_ReleaseGrip(header);
    return true;
}

}  // namespace

// Multiplies a step until the longer page side holds between about 15 and 25 of them. A side
// already in that band gives 0, which means no snapping. For 11 inches the first factor 0.5 gives
// 22 steps and the loop ends; for 1200 inches the step goes 3, 6, 12, 24, 60 and ends at 20 steps.
double OriginGridStep(double width, double height, short lengthUnit) {
    double a = std::max(width, height);
    // The step would never settle for a page without a positive, finite side.
    if (!(a > 0) || !std::isfinite(a)) return 0;
    bool shrink = a < 15, grow = a > 25;
    if (!shrink && !grow) return 0;
    Multipliers m = MultipliersOf(lengthUnit, shrink);
    double s = 1;
    for (int i = 0; i < 2000 && (shrink ? Shrinks(a, s) : Grows(a, s)); ++i) s *= m.At(i);
    return s;
}

void SnapOriginToGrid(DrawingTransform* t, double width, double height) {
    double s = OriginGridStep(width, height, t->lengthUnit);
    if (s <= 0 || !(t->unit > 0)) return;
    double x = UnitX(*t, 0), y = UnitY(*t, 0);
    // What remains is the signed distance to the nearest multiple of the step, at most half a
    // step. With step 0.5, 4.3 rounds to 4.5 and leaves -0.2.
    x -= std::floor(x / s + 0.5) * s;
    y -= std::floor(y / s + 0.5) * s;
    t->originX += x / t->unit;
    t->originY += y / t->unit;
}

// W and H are the page in length units, the Mm values the same page in millimetres, so g is
// millimetres per length unit, and Ps / Ds reduces that to paper size. An unusable page or scale
// leaves the picture fields as they were.
void SetPictureScale(DrawingTransform* t, double pageWidthMm, double pageHeightMm, double W, double H, double Ds,
                     double Ps) {
    if (!(H > 0) || !(W > 0) || !(Ds > 0)) return;
    double g = pageHeightMm / H;
    double paperWidth = std::floor(t->width * (pageWidthMm / W) / Ds * Ps);
    double paperHeight = std::floor(t->height / Ds * Ps * g);
    double larger = std::max(paperWidth, paperHeight);
    if (larger < 328) {
        t->largePicture = 0;
        // Hundredths of a millimetre on paper per drawing unit: with g 1, equal scales and unit 1,
        // a width of 100 becomes 10000.
        t->pictureScale = 100 * g * Ps / Ds * t->unit;
        t->pictureWidth = static_cast<int>(t->pictureScale * t->width);
        t->pictureHeight = static_cast<int>(t->pictureScale * t->height);
        return;
    }
    t->largePicture = 1;
    t->pictureOnPageWidth = t->width * t->unit;
    t->pictureOnPageHeight = t->height * t->unit;
    double big = std::max(t->width, t->height), small = std::min(t->width, t->height);
    if (!(big > 0)) return;
    t->pictureScale = 31128.65 / big;
    // A large picture gets a fixed longer side and keeps its proportions: 1000 by 500 becomes
    // 31128 by 15564.
    int longer = 31128, shorter = static_cast<int>(31128.0 * small / big);
    if (t->width >= t->height) t->pictureWidth = longer, t->pictureHeight = shorter;
    else t->pictureHeight = longer, t->pictureWidth = shorter;
}

int BeginPageSetup(ConverterContext* c) {
    if (!c->transform) c->transform = new DrawingTransform();
    if (!ReadExtents(c)) return kCadDamaged;
    c->transform->originX = c->transform->minX;
    c->transform->originY = c->transform->minY;
    // Tells CreateDrawingPage that the page has not yet been asked for its unit and scales.
    c->transform->lengthUnit = kUnitUnknown;
    return kCadOk;
}

int CreateDrawingPage(bool showDialog, ConverterContext* c) {
    DrawingTransform* t = c->transform;
    if (!t || !c->page) return kCadActivePage;
    ReleaseProxy(c->pageSheet);
    IShapesProxy* shapes = nullptr;
    if (SUCCEEDED(c->page->Shapes(&shapes)) && shapes) {
        VARIANT name = TextVariant("ThePage");
        shapes->Item(name, &c->pageSheet);
        VariantClear(&name);
        shapes->Release();
    }
    if (!c->pageSheet) c->page->PageSheet(&c->pageSheet);
    if (!c->pageSheet) return kCadActivePage;

    // The first drawing takes unit and scales from the page and already has its extents. Later
    // ones in the run keep that unit and those scales and read just their own extents.
    if (t->lengthUnit == kUnitUnknown) {
        short unit = kUnitInches;
        CellUnits(c->pageSheet, "DrawingScale", &unit);
        t->lengthUnit = LengthUnitOf(unit);
        ReadScales(c);
    } else {
        ReadExtents(c);
    }

    double width = t->maxX - t->minX, height = t->maxY - t->minY;
    bool viewFit = false;
    double centreX = 0, centreY = 0;
    if (c->options.fitPage == 1) {
        DXEGRIP header = DXE_GetTable(c->drawing, kDxfHeaderTable);
        double centre[3], h = 0;
        double pw = ReadOr(c->pageSheet, "PageWidth", t->lengthUnit, 0), ph = ReadOr(c->pageSheet, "PageHeight", t->lengthUnit, 0);
        if (header && DXE_GetViewCenter(header, centre) && DXE_GetViewHeight(header, &h) && h != 0 && ph > 0) {
            height = h;
            // The view stores a height, and the width follows from the page's proportions: height
            // 10 on an 11 by 8.5 page gives about 12.94. Without a usable view the extents stay in
            // force.
            width = h * pw / ph;
            centreX = centre[0], centreY = centre[1];
            viewFit = true;
        }
        if (header) DXE_ReleaseGrip(header);
    } else if (c->options.fitPage == 2) {
        double centre[3], w = 0, h = 0;
        if (DXE_GetViewCenter(c->drawing, c->options.namedView, centre) &&
            DXE_GetViewSize(c->drawing, c->options.namedView, &w, &h)) {
            width = w, height = h;
            centreX = centre[0], centreY = centre[1];
            viewFit = true;
        }
    }
    if (viewFit) {
        t->minX = centreX - width / 2, t->maxX = centreX + width / 2;
        t->minY = centreY - height / 2, t->maxY = centreY + height / 2;
    }
    t->width = width, t->height = height;

    if (showDialog) {
        int r = RunPageSizeDialog(c);
        if (r == 2) return kCadCancel;
        if (r != 1) return kCadFailed;
        // The dialog works on the page sheet's cells, so the scales read before it may be stale.
        // The page sizes below are read after it for the same reason.
        ReadScales(c);
    }

    double W = ReadOr(c->pageSheet, "PageWidth", t->lengthUnit, 0), H = ReadOr(c->pageSheet, "PageHeight", t->lengthUnit, 0);
    double Wmm = ReadOr(c->pageSheet, "PageWidth", kUnitMillimetres, 0),
           Hmm = ReadOr(c->pageSheet, "PageHeight", kUnitMillimetres, 0);
    double Ds = ReadOr(c->pageSheet, "DrawingScale", kUnitMillimetres, 0),
           Ps = ReadOr(c->pageSheet, "PageScale", kUnitMillimetres, 0);

    if (viewFit) {
        t->originX = centreX - W / 2;
        t->originY = centreY - H / 2;
    } else {
        // Spreads the spare room evenly: a drawing from 2 to 8 on a page 11 wide starts at 2 - 2.5
        // = -0.5.
        t->originX = t->minX - (W - width) / 2;
        t->originY = t->minY - (H - height) / 2;
    }
    SnapOriginToGrid(t, W, H);

    for (const char* name : {"OriginX", "OriginY"}) {
        std::string cell = std::string("User.") + name;
        BSTR b = AnsiToBstr(cell.c_str());
        LONG exists = 0;
        c->pageSheet->CellExists(b, 0, &exists);
        SysFreeString(b);
        // An existing row is reused, so a page that already has these cells just gets new values.
        if (!exists) {
            BSTR row = AnsiToBstr(name);
            short index = 0;
            // A page without user rows gets the section first.
            if (FAILED(c->pageSheet->AddNamedRow(kSectionUser, row, kRowUser, &index))) {
                short added = 0;
                c->pageSheet->AddSection(kSectionUser, &added);
                c->pageSheet->AddNamedRow(kSectionUser, row, kRowUser, &index);
            }
            SysFreeString(row);
        }
        SetCellResult(c->pageSheet, cell.c_str(), t->lengthUnit, name[6] == 'X' ? t->originX : t->originY);
    }
    SetPictureScale(t, Wmm, Hmm, W, H, Ds, Ps);
    return kCadOk;
}
