// The jpg import filter.
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/kit/isgdi.h"

KIT_IMPORT_FILTER(ReadJpeg)
