// The converter's cell helpers over a shape held through its typed proxy:
// cells by name or by section, row and column, results in internal units,
// formulas; a write that skips a cell already holding the value; writes that
// pass through groups to every shape inside; line weights snapped to fixed
// widths; and the shape's box.
#pragma once

#include "automation/proxy/typed_interfaces.h"

HRESULT GetResult(ICellProxy* cell, double* value);
HRESULT PutResult(ICellProxy* cell, double value);
HRESULT PutFormula(ICellProxy* cell, const char* formula);

HRESULT GetCellResult(IShapeProxy* shape, const char* name, double* value);
HRESULT GetCellResultSRC(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, double* value);
// Written only when the value read differs (an unordered comparison counts as equal).
HRESULT SetCellResult(IShapeProxy* shape, const char* name, double value);
// A group passes the value to each shape inside it, not to its own cell.
HRESULT SetCellResultDeep(IShapeProxy* shape, const char* name, double value);
HRESULT SetCellFormulaByName(IShapeProxy* shape, const char* name, const char* formula);
HRESULT SetCellFormulaSRC(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, const char* formula);
HRESULT SetCellResultSRC(IShapeProxy* shape, SHORT section, SHORT row, SHORT column, double value);
// The weight in inches, snapped to 1, 3, 5, 9, 13 or 17 three-hundredths when asked.
double SnapLineWeight(double weight);
HRESULT SetLineWeight(IShapeProxy* shape, double weight, bool snap);
double ShapeWidth(IShapeProxy* shape);
double ShapeHeight(IShapeProxy* shape);
double ShapeLeft(IShapeProxy* shape);
double ShapeBottom(IShapeProxy* shape);
// Adds count rows of the tag at the end, or deletes -count rows from the end.
HRESULT AdjustRows(IShapeProxy* shape, SHORT section, SHORT rowTag, int count);
// Whether the shape is one-dimensional (false with a failure when it cannot be read).
HRESULT IsOneD(IShapeProxy* shape, bool* oneD);
