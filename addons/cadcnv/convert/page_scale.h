// The Page Size/Scale dialog (111): the paper and scale tables it chooses
// from, and the dialog over the page sheet's cells.
#pragma once

#include <string>

struct ConverterContext;

constexpr int kStandardAnsiEngineering = 200, kStandardAnsiArchitectural = 201, kStandardIso = 202,
              kStandardCustom = 203;
constexpr int kTall = 204, kWide = 205;
constexpr int kScaleMechanical = 206, kScaleCivil = 207, kScaleArchitectural = 208, kScaleMetric = 209,
              kScaleCustom = 210;

struct PaperEntry {
    double width, height;  // inches
    short unit;
    int standard, orientation, index;
};
struct ScaleEntry {
    int index, type;
    double page;  // inches
    short pageUnit;
    double drawing;  // inches
    short drawingUnit;
};

const PaperEntry* PaperTable(int* count);
const ScaleEntry* ScaleTable(int* count);
// The first paper entry of that size within 0.0001 inch; null when none.
const PaperEntry* FindPaper(double width, double height);
const PaperEntry* PaperOf(int standard, int orientation, int index);
const ScaleEntry* FindScale(short pageUnit, double page, short drawingUnit, double drawing);
const ScaleEntry* ScaleOf(int type, int index);
// Rounded up to one significant digit: 3.7 gives 4, 0.123 gives 0.2.
double RoundUpOneDigit(double v);
// A typed value made only of digits and " +-*/=%().^eE" is a number in the field's unit.
bool IsPlainNumberText(const char* text);
// Inches in one unit of the code; 0 for a code that names no length.
double InchesPerUnit(short unit);
const char* UnitName(short unit);
// The dialog: 1 OK, 2 Cancel, 3 failure.
int RunPageSizeDialog(ConverterContext* context);
