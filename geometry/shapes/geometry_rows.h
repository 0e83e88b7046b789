// Geometry sections in a shape's sheet (sections 10 to 239, one per path):
// the row kinds, the records the geometry operations read and write, and
// the rules by which coordinates are written back as formulas of the
// shape's own Width and Height, so that an outline follows its shape when
// the shape is resized.
#pragma once

#include <cmath>

#include "core/base/errors.h"
#include "formula/compile/standard_formulas.h"
#include "model/shapes/geometry_row_record.h"
#include "geometry/base/geom_point.h"
#include "platform/types.h"
#include "sheet/section_map.h"
#include "text/units.h"

struct SheetCursor;
struct UndoLog;

// Row types of a Geometry section.
constexpr WORD kRowGeometryHeader = 137;  // NoFill, NoLine, NoShow: bits 0, 1, 2 of one byte
constexpr WORD kRowStart = 138;           // X, Y
constexpr WORD kRowLineTo = 139;          // X, Y
constexpr WORD kRowArcTo = 140;           // X, Y, A (the bow)
constexpr WORD kRowEllipticalArcTo = 144; // X, Y, A, B (control point), C (angle), D (axis ratio)
constexpr WORD kRowCurveTo = 145;
constexpr WORD kRowSplineStart = 165;     // X, Y, A, B, C (knots), D (degree)
constexpr WORD kRowSplineKnot = 166;      // X, Y, A (knot)

constexpr BYTE kGeometryNoFill = 0x01;
constexpr BYTE kGeometryNoLine = 0x02;
constexpr BYTE kGeometryNoShow = 0x04;

constexpr WORD kOwnSheet = 0xFFFF;

// The standard formula kinds the geometry writes.
constexpr WORD kFormulaNumber = 1;
constexpr WORD kFormulaNumberUnit = 2;
constexpr WORD kFormulaCellRef = 3;
constexpr WORD kFormulaWidthTimes = 5;
constexpr WORD kFormulaHeightTimes = 6;
constexpr WORD kFormulaAspectTimes = 7;
constexpr WORD kFormulaChordTimes = 43;
constexpr WORD kFormulaEllipseTheta = 47;
constexpr WORD kFormulaEllipseEcc = 48;

// A vertex row as the row reader gives it, in the width of its largest kind
// (54 bytes): length and angle cells are {u8 unit, f64 value} at 9 * cell.
struct GeometryRowImage {
    BYTE bytes[54];
    double Cell(int cell) const;
};

// GeometryRowRecord (model/geometry_row_record.h) is the record from
// which a row is added or rewritten; it is cleared before it is filled.

// The tolerance of a shape's coordinates: (|height| + |width|) * 1e-9.
inline double ShapeTolerance(double width, double height);

// Entries cell (X) and cell + 1 (Y) from a point of the shape's local space.
void BuildPointFormulas(GeometryRowRecord* record, double x, double y, int cell, double width, double height);
void BuildRowPointFormulas(GeometryRowRecord* record, const GeometryRowImage& row, double width, double height);
// Entry 2 of an ArcTo row: the bow in proportion to the chord.
void BuildBowFormula(GeometryRowRecord* record, double px, double py, double x, double y, double bow, BYTE section,
                     WORD row);
// Entries 4 (C) and 5 (D) of an EllipticalArcTo row.
void BuildEllipseFormulas(GeometryRowRecord* record, double c, double d, BYTE section, WORD row, double width,
                          double height);
// The whole record of one vertex row; its row type is set first.
void BuildRowFormulas(GeometryRowRecord* record, const GeometryRowImage& image, double width, double height,
                      double px, double py, BYTE section, WORD row);

// Clears the entries of the cells whose present formulas are not of a form
// the geometry writes, so that a formula the user typed survives. The
// cursor stands on the row; returns its error (the end of the row counts as
// success).
ErrorCode KeepCustomFormulas(SheetCursor* cursor, GeometryRowRecord* record);
// A section that is filled and whose last point is bound by formula to its
// first (row 1).
bool IsClosedSection(SheetCursor* cursor, BYTE section);
bool IsNearlyCollinear(double x1, double y1, double x2, double y2, double x3, double y3);

// Writes cell 0 (X) or 1 (Y) of the cursor's row: Width or Height of the
// cursor's sheet times value / scale, or a plain length when the scale is
// zero. The cell is unchanged on failure.
ErrorCode WriteCoordinateCell(double value, double scale, SheetCursor* cursor, BYTE cell, UndoLog* undoLog);

// The row writers of the cell sheets (AppendGeometryRow: adds a row built
// from the record at the row index of the cursor's section, its insertion
// logged into the undo log when one is given), filled in at
// their start-up. With none registered no row can be added.
struct GeometryRowWriters {
    ErrorCode (*AppendGeometryRow)(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, UndoLog* undoLog);
    // Deletes count rows from row index row of the cursor's section.
    ErrorCode (*DeleteGeometryRows)(SheetCursor* cursor, WORD row, WORD count, UndoLog* undoLog);
};
void RegisterGeometryRowWriters(const GeometryRowWriters* writers);
ErrorCode AppendGeometryRow(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, UndoLog* undoLog);
ErrorCode DeleteGeometryRows(SheetCursor* cursor, WORD row, WORD count, UndoLog* undoLog = nullptr);

inline double ShapeTolerance(double width, double height) { return (std::fabs(height) + std::fabs(width)) * 1e-9; }
