// Start-up of the shape model: its block types, its undo entry handlers and
// the tables of the layers below that it fills (the formula engine's sheet
// services, the names' sheet naming). Run once when the main library loads;
// tests call it themselves.
#pragma once

#include "core/base/errors.h"

struct FormulaSheetServices;

ErrorCode RegisterSheetModel();
// The formula engine's sheet services as the shape model fills them; the
// documents complete them with the master lists at their start-up.
const FormulaSheetServices* ModelFormulaSheetServices();
