// Start-up of the shape model: its block types, its undo entry handlers and
// the tables of the layers below that it fills (the formula engine's sheet
// services, the names' sheet naming). Run once when the main library loads;
// tests call it themselves.
#pragma once

#include "core/base/errors.h"

ErrorCode RegisterSheetModel();
