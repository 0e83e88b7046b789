// Rows that the row copy of sheets treats apart: the 1-D endpoints row (4)
// and the layer membership row (6) of the single-row section.
#pragma once

#include "platform/types.h"

int IsEndpointOrLayerRow(BYTE section, WORD row);
