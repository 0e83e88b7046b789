// The bar table the control bars call: per mode (the set id of the window
// kind the bar shows), the toolbars of the toolbar set and the status bar of
// the sources (the active document's root, the custom root, the built-in
// root), their item records and stamps, and the notices that drop, rebuild or
// release what the bars were built from.
#pragma once

#include "uiobjects/bar_set_services.h"

const BarSetServices* UIBarSetServices();
