// The settings of an array: their defaults from the primary shape, and the
// dialog's values checked, the spacings evaluated in the primary's cells.
#include <cmath>
#include <cstring>

#include "addons/arrshp/array_shapes.h"
#include "platform/kernel/profile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr SHORT kUnitRadians = 83;

char DecimalSeparator() {
    char buffer[8] = {};
    GetProfileStringA("intl", "sDecimal", ".", buffer, sizeof buffer);
    // An empty setting falls back to the point, so the search never looks for a null character.
    return buffer[0] ? buffer[0] : '.';
}

// At most two digits after the first decimal separator.
std::string KeepTwoDecimals(std::string text) {
    const size_t at = text.find(DecimalSeparator());
    if (at == std::string::npos) return text;
    size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Digits are cut, not rounded, and whatever follows them stays. In "1.2345 in" the separator
    // is at 1 and the digits end at 6, so two characters go from position 4, leaving "1.23 in".
    if (end - at - 1 > 2) text.erase(at + 3, end - at - 3);
    return text;
}

// A whole number above 0 (digits only, within 16 bits), else 0.
int WholeAboveZero(const std::string& text) {
    // Blanks around the number are allowed, blanks inside are not: " 12 " gives 12, "1 2" gives 0.
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    long n = 0;
    for (size_t i = b; i <= e; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + (text[i] - '0');
        // Tested after each digit, so a long run of digits stops here before it can overflow.
        if (n > 32767) return 0;
    }
    return static_cast<int>(n);
}

}  // namespace

// The cell itself does the formatting: its value is written back as a plain result, the formula
// that gives is read, and the old formula is restored. If the unit or value can't be read, the old
// formula's text is used instead.
std::string CellValueText(ICellProxy* cell) {
    if (!cell) return {};
    const std::string old = CellFormula(cell);
    SHORT unit = 0;
    double value = 0;
    if (FAILED(cell->Units(&unit)) || FAILED(CellResult(cell, unit, &value))) return KeepTwoDecimals(old);
    SetCellResult(cell, unit, value);
    const std::string written = CellFormula(cell);
    SetCellFormula(cell, old);
    return KeepTwoDecimals(written);
}

// Simple sums such as "6/2" and exponents such as "1e3" pass, while "5 cm" fails on its letters
// and keeps the unit it names. Blank text is not a number.
bool IsBareNumberText(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return false;
    return text.find_first_not_of("0123456789 +-*/=%().^eE") == std::string::npos;
}

// The primary's own cell serves as the calculator, so its formula is put back after a read that
// fails as well as one that succeeds.
bool EvaluateSpacing(ICellProxy* cell, const std::string& text, double* value) {
    if (!cell || text.find_first_not_of(' ') == std::string::npos) return false;
    const std::string old = CellFormula(cell);
    const bool bare = IsBareNumberText(text);
    SHORT unit = 0;
    if (bare && FAILED(cell->Units(&unit))) return false;
    if (FAILED(SetCellFormula(cell, text))) return false;
    bool read = true;
    if (bare) {
        // A bare number counts in the unit the cell shows.
        double number = 0;
        // Typing 5 for a cell shown in centimetres first yields the plain number 5, which is then
        // written as 5 cm; the read below returns that length in internal units.
        read = SUCCEEDED(cell->ResultIU(&number)) && SUCCEEDED(SetCellResult(cell, unit, number));
    }
    read = read && SUCCEEDED(cell->ResultIU(value));
    SetCellFormula(cell, old);
    return read;
}

int GuideKindOf(IShapeProxy* shape) {
    SHORT type = 0;
    if (!shape || FAILED(shape->Type(&type)) || type != kShapeTypeGuide) return kNoGuide;
    const std::string flags = CellFormula(ShapeCell(shape, "GuideFlags").Get());
    if (flags == "1024") return kGuideMovesInX;
    if (flags == "2048") return kGuideMovesInY;
    return kGuidePoint;
}

void FillArraySettings(ArraySettings* s, bool hasActivePage) {
    s->rows = 2;
    s->columns = 2;
    s->spacingMode = kArrayCentres;
    s->reference = false;
    s->referenceEnabled = hasActivePage;
    s->guideKind = kNoGuide;
    s->rotated = false;
    s->guideKind = GuideKindOf(s->primary);
    if (s->guideKind != kNoGuide) {
        // Guides have no width or height to start from. This text counts as a bare number, so it
        // is later taken in the unit of the guide's position cell.
        s->horizontalText = "1 ";
        s->verticalText = "1 ";
        return;
    }
    double angle = 0;
    if (SUCCEEDED(CellResult(ShapeCell(s->primary, "Angle").Get(), kUnitRadians, &angle))) {
        while (angle > kPi) angle -= 2 * kPi;
        while (angle <= -kPi) angle += 2 * kPi;
        // Nearer upright than level, width and height swap roles. An angle of 270 degrees is first
        // brought to -90, which lies between -135 and -45, so it counts as rotated; exactly 45
        // does not.
        s->rotated = (angle > kPi / 4 && angle < 3 * kPi / 4) || (angle > -3 * kPi / 4 && angle < -kPi / 4);
    }
    s->horizontalText = CellValueText(ShapeCell(s->primary, s->rotated ? "Height" : "Width").Get());
    s->verticalText = CellValueText(ShapeCell(s->primary, s->rotated ? "Width" : "Height").Get());
}

// Checks run in a fixed order and stop at the first failure, so the item named is the earliest bad
// one. Rows and columns are stored even when a later check refuses.
WORD ValidateArraySettings(ArraySettings* s, const std::string& rowsText, const std::string& columnsText,
                           int* item) {
    const auto refuse = [item](int at, WORD text) {
        *item = at;
        return text;
    };
    s->rows = WholeAboveZero(rowsText);
    if (!s->rows) return refuse(kArrayRows, kStrArrayNotAboveZero);
    s->columns = WholeAboveZero(columnsText);
    if (!s->columns) return refuse(kArrayColumns, kStrArrayNotAboveZero);
    if (s->rows == 1 && s->columns == 1) return refuse(kArrayColumns, kStrArrayOneByOne);
    const bool guide = s->guideKind != kNoGuide;
    // These cells must match the ones FillArraySettings took the default texts from, or a bare
    // number could be read in another unit.
    const char* across = guide ? "GuidePosX" : s->rotated ? "Height" : "Width";
    const char* down = guide ? "GuidePosY" : s->rotated ? "Width" : "Height";
    if (!EvaluateSpacing(ShapeCell(s->primary, across).Get(), s->horizontalText, &s->horizontal))
        return refuse(kArrayHorizontal, kStrArrayNotDimension);
    if (!EvaluateSpacing(ShapeCell(s->primary, down).Get(), s->verticalText, &s->vertical))
        return refuse(kArrayVertical, kStrArrayNotDimension);
    return 0;
}
