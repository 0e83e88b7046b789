// The binary CGM import filter: the converter's picture import only, as
// graphic elements (it has none of the picture filter entries).
#include "addonhost/filters/kit/cgm_reader.h"
#include "addonhost/filters/kit/element_writer.h"

KIT_ELEMENT_FILTER(CgmToElements)
