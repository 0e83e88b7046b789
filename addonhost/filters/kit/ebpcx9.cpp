// The pcx export filter.
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/kit/isgdi.h"

KIT_EXPORT_FILTER(WritePcx)
