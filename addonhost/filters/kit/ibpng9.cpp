// The png import filter: a picture file for the program's picture import,
// and as graphic elements for the converter's.
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/kit/element_writer.h"
#include "addonhost/filters/kit/isgdi.h"

KIT_IMPORT_FILTER(ReadPng)
KIT_RASTER_ELEMENT_FILTER(ReadPng)
