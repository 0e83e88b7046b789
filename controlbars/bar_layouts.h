// The control bars' side of the user-interface objects' layout table: a
// bar object's records laid out as a row's chain for a window, the chain's
// controls destroyed or let go, the chain freed.
#pragma once

#include "uiobjects/bar_layout_services.h"

const BarLayoutServices* ControlBarLayoutServices();
