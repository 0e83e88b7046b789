// The tracker of the rubber-band drags (area selection, zoom area): the
// rectangle from the press point to the pointer, kept in the node.
#pragma once

#include "shell/actions/handler_chain.h"

const MessageMapEntry* RubberBandTrackerMap();
