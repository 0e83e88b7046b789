// The formatter's measurements and layout values: the dialog font measured
// through the GDI, and the layout parameter defaults and kind metrics read
// from the module's type-1020 resources (4-byte measures in character
// widths, line heights, inches or pixels).
#pragma once

#include "dialogs/engine/markup_formatter.h"

// The measurements of the dialog font (Liberation Sans for the period's
// faces) at the display's 96 dpi.
FormatterMetrics MeasureDialogFont();
// A 4-byte measure: i8 unit kind, numerator, denominator, pixels.
int EvaluateValueSpec(const BYTE spec[4], const FormatterMetrics& metrics);
// Reads resources 1020/100 and 1020/101 of the module into the formatter's
// defaults and command metrics (what is missing stays 0).
void LoadLayoutValues(HMODULE module, const FormatterMetrics& metrics);
// "QuboDlgCls", the class the templates name: the dialog manager's dialog
// class with at least 38 extra bytes. Registered once (after the first
// dialog made the manager's class).
constexpr const char* kFormatterDialogClass = "QuboDlgCls";
constexpr int kFormatterDialogExtra = 38;
void RegisterDialogClass();
// Sets the defaults and the five metrics of every kind (in pixels).
void SetFormatterLayoutValues(const int* defaults, const int (*kindMetrics)[5]);
