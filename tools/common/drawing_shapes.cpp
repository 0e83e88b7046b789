/*
 * Builds simple shapes with the program's own sheet calls: filled boxes with a centred label, and
 * straight lines whose ends are formulas. Shape creation, geometry, look and text all work through
 * one SheetCursor owned by the caller, and the helpers write to whichever sheet it stands on.
 * Steps that may move the cursor are therefore followed by a seek back to the shape. The public
 * functions return the new shape's sheet id, which AddConnector takes to tie a line to two
 * existing boxes. Error codes go to ToolCheck with a text naming the step.
 */
#include "tools/common/drawing_shapes.h"

#include <cstring>
#include <string>

#include "formula/compile/compiler.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/box_geometry.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"
#include "tools/common/tool_engine.h"

namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kFirstRow = 0;
// Single rows of section 1 and their row types.
constexpr WORD kLineRow = 2, kLineRowType = 133;
constexpr WORD kFillRow = 3, kFillRowType = 134;
constexpr WORD kTextBlockRow = 11, kTextBlockRowType = 135;
constexpr WORD kCharRowType = 148, kParaRowType = 149;
constexpr WORD kMoveTo = 138, kLineTo = 139;

// The text is compiled against the cursor's store and sheet, so the cursor must already stand on
// the sheet that owns the cell. The compiled form has to fit in 512 bytes.
void Formula(SheetCursor* c, BYTE section, WORD row, BYTE cell, const std::string& text) {
    BYTE compiled[512];
    WORD at = 0, at2 = 0;
    ToolCheck(CompileFormula(text.c_str(), compiled, sizeof compiled, c->store, c->sheet, &at, &at2),
              "formula " + text);
    ToolCheck(SetCellFormula(c, section, row, cell, compiled, nullptr), "cell formula " + text);
}

void Value(SheetCursor* c, BYTE section, WORD row, BYTE cell, BYTE unit, double value, const char* what) {
    ToolCheck(SetCellValue(c, section, row, cell, unit, value, nullptr), what);
}

// The sheet id is saved before the insertion and sought again after it, so callers can write cells
// or add another row without caring where InsertRows leaves the cursor.
void AddRow(SheetCursor* c, BYTE section, WORD rowType, WORD row, const char* what) {
    const WORD sheet = c->sheet;
    ToolCheck(InsertRows(c, section, rowType, row, kNoId, nullptr, nullptr), what);
    ToolCheck(SeekSheet(c, sheet), what);
}

GeometryRowRecord Point(WORD type, double x, double y) {
    GeometryRowRecord r{};
    r.rowType = type;
    for (int i = 0; i < 2; ++i) {
        r.cells[i].kind = 2;
        r.cells[i].unit = kUnitInches;
        r.cells[i].n = i ? y : x;
        r.cells[i].sheet = kNoSheetId;
    }
    return r;
}

// A path through the points in the shape's own coordinates; the cursor then
// stands on the shape again.
WORD AddPath(SheetCursor* c, bool filled, std::initializer_list<std::pair<double, double>> points) {
    const WORD sheet = c->sheet;
    ToolCheck(AppendGeometry(c, !filled, nullptr), "geometry");
    // Read at once, while the cursor is on the new geometry; the caller needs it to address the
    // path's rows later.
    const BYTE section = c->section;
    // Points count from row 1, and only the first is a move: {0, 0}, {1, 0} gives a kMoveTo in row
    // 1 and a kLineTo in row 2.
    WORD row = 1;
    for (const auto& p : points) {
        ToolCheck(AppendGeometryRow(c, Point(row == 1 ? kMoveTo : kLineTo, p.first, p.second), row, nullptr),
                  "geometry row");
        ToolCheck(SeekSheetCell(c, sheet, section, kNoRow, kNoCell), "geometry section");
        ++row;
    }
    ToolCheck(SeekSheet(c, sheet), "shape");
    return section;
}

// Solid black lines of one point, an arrowhead at the end when asked; the
// fill in a colour of the document's table (0 none).
void SetLook(SheetCursor* c, BYTE fillColour, BYTE endArrow = 0) {
    AddRow(c, kS1, kLineRowType, kLineRow, "line row");
    Value(c, kS1, kLineRow, 0, kUnitInches, 1.0 / 72, "line weight");
    Value(c, kS1, kLineRow, 1, kUnitNone, 0, "line colour");
    Value(c, kS1, kLineRow, 2, kUnitNone, 1, "line pattern");
    Value(c, kS1, kLineRow, 4, kUnitNone, 2, "arrowhead size");
    Value(c, kS1, kLineRow, 6, kUnitNone, endArrow, "end arrowhead");
    AddRow(c, kS1, kFillRowType, kFillRow, "fill row");
    Value(c, kS1, kFillRow, 0, kUnitNone, fillColour, "fill colour");
    Value(c, kS1, kFillRow, 1, kUnitNone, 1, "fill background");
    // Colour 0 also sets pattern 0, so the shape stays unfilled; any other colour gets pattern 1.
    Value(c, kS1, kFillRow, 2, kUnitNone, fillColour ? 1 : 0, "fill pattern");
}

// The label, centred in the box in type of the first font.
void SetLabel(SheetCursor* c, const char* label, double size) {
    const WORD sheet = c->sheet;
    // The text keeps its closing NUL, as every text the program makes does.
    ToolCheck(ReplaceTextRange(c, 0, kTextEnd, reinterpret_cast<const BYTE*>(label),
                               static_cast<WORD>(std::strlen(label) + 1), nullptr),
              std::string("text ") + label);
    // The row helpers take their sheet from the cursor, so it goes back to the shape after the
    // text is replaced.
    ToolCheck(SeekSheet(c, sheet), "shape");
    AddRow(c, kS1, kTextBlockRowType, kTextBlockRow, "text block row");
    for (BYTE margin = 0; margin < 4; ++margin) Value(c, kS1, kTextBlockRow, margin, kUnitInches, 0.05, "margin");
    Value(c, kS1, kTextBlockRow, 4, kUnitNone, 1, "vertical alignment");
    AddRow(c, kSectionChar, kCharRowType, kFirstRow, "char row");
    Value(c, kSectionChar, 0, 0, kUnitNone, 0, "font");
    Value(c, kSectionChar, 0, 1, kUnitNone, 0, "text colour");
    Value(c, kSectionChar, 0, 7, kUnitInches, size, "text size");
    AddRow(c, kSectionPara, kParaRowType, kFirstRow, "para row");
    Value(c, kSectionPara, 0, 6, kUnitNone, 1, "centred");
}

}  // namespace

WORD AddLabelledBox(SheetCursor* c, WORD parent, double pinX, double pinY, double width, double height,
                    const char* label, double textSize, BYTE fillColour) {
    ToolCheck(CreateShape(c, parent, pinX, pinY, width, height, nullptr), label);
    // Taken right after creation, when the cursor stands on the new shape; the later steps move it
    // within that sheet.
    const WORD sheet = c->sheet;
    ToolCheck(AddBoxGeometry(c, kBoxRectangle, nullptr), std::string("outline of ") + label);
    SetLook(c, fillColour);
    SetLabel(c, label, textSize);
    return sheet;
}

namespace {

// A one-dimensional shape whose ends are the formulas: a straight line from
// its begin to its end, with an arrowhead at the end when asked.
WORD AddLineShape(SheetCursor* c, WORD parent, const std::string ends[4], BYTE endArrow, const char* what) {
    WORD sheet = kNoSheetId;
    ToolCheck(CreateOneDShape(c, 0, parent, &sheet, nullptr), what);
    for (BYTE cell = 0; cell < 4; ++cell) Formula(c, kS1, kEndpointsRow, cell, ends[cell]);
    const BYTE section = AddPath(c, false, {{0, 0}, {1, 0}});
    // The fixed points of AddPath are replaced by formulas: the line runs at half height from x =
    // 0 to x = Width, so it follows the shape's size when the ends move.
    Formula(c, section, 1, 1, "Height*0.5");
    Formula(c, section, 2, 0, "Width");
    Formula(c, section, 2, 1, "Height*0.5");
    SetLook(c, 0, endArrow);
    ToolCheck(SeekSheet(c, sheet), what);
    return sheet;
}

// std::to_string writes six decimals, so 1 becomes "1.000000 in", and finer fractions of an inch
// are rounded off.
std::string Inches(double v) { return std::to_string(v) + " in"; }

}  // namespace

WORD AddConnector(SheetCursor* c, WORD parent, WORD from, WORD to, ConnectorSides sides) {
    const std::string a = "Sheet." + std::to_string(from) + "!", b = "Sheet." + std::to_string(to) + "!";
    if (sides == kBottomToTop) {
        // Begin x, begin y, end x, end y. With sheet 5 as the source, begin y is
        // "Sheet.5!PinY-Sheet.5!Height*0.5": a pin at 4 in and a height of 1 in give 3.5 in, the
        // bottom edge of a box pinned at its centre. Being references, the ends follow the boxes.
        const std::string ends[4] = {a + "PinX", a + "PinY-" + a + "Height*0.5", b + "PinX", b + "PinY+" + b + "Height*0.5"};
        return AddLineShape(c, parent, ends, 4, "connector");
    }
    // Any other value of sides joins the right edge of the first box to the left edge of the
    // second, both at pin height.
    const std::string ends[4] = {a + "PinX+" + a + "Width*0.5", a + "PinY", b + "PinX-" + b + "Width*0.5", b + "PinY"};
    return AddLineShape(c, parent, ends, 4, "connector");
}

WORD AddLine(SheetCursor* c, WORD parent, double beginX, double beginY, double endX, double endY) {
    const std::string ends[4] = {Inches(beginX), Inches(beginY), Inches(endX), Inches(endY)};
    return AddLineShape(c, parent, ends, 0, "line");
}
