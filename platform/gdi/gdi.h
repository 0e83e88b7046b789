// The graphics interface as a whole.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"
