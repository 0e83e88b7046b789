// The standard controls: the window classes "Button", "Edit", "Static",
// "ListBox", "ComboBox" and "ScrollBar" with their behaviour and their
// painting in the period's 3-D look and the dialog font. Installing them
// also gives the dialog manager its fonts and colours (DialogServices).
#pragma once

#include "platform/types.h"

// Registers the classes (once: later calls do nothing), the dialog class
// among them, and fills the dialog manager's drawing services. The program's start-up and the fixtures that
// make dialogs or controls call it.
void InstallStandardControls();

// The system's message box icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK: 32513 to 32516), 32 x 32 in colour; 0 for another id.
HICON MessageBoxIcon(WORD id);
