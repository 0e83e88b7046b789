// The window procedures of the standard control classes, for their
// registration (standard_controls.cpp).
#pragma once

#include "platform/user/messages/messages.h"

WNDPROC ButtonWindowProc();
WNDPROC EditWindowProc();
WNDPROC StaticWindowProc();
WNDPROC ListBoxWindowProc();
WNDPROC ComboBoxWindowProc();
WNDPROC ScrollBarWindowProc();
