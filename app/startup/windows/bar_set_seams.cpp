#include "app/startup/windows/bar_set_seams.h"

#include "controlbars/bar_services.h"
#include "uiobjects/bar_set_table.h"

void InstallBarSetSeams() { RegisterBarSetServices(UIBarSetServices()); }
