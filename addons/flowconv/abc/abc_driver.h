// The ABC FlowCharter converter as the conversion driver calls it.
#pragma once

#include <string>

#include "addons/flowconv/drawing_context.h"

// Converts the chart in fileName into a new drawing: 0 or a result code.
int ConvertAbcFile(DrawingContext* context, const char* fileName, bool quiet);
// The converter's template: PLXCNV.PXT beside the converter library.
std::string ConverterTemplatePath();
