// The converter library's entry and lifetime, shared by the library's
// exports and the tests that drive them in the program's process.
#pragma once

#include "addonhost/addon_protocol.h"

// The protocol version this library answers the host's 0x0203 with.
constexpr WORD kConverterProtocolVersion = 0x0202;

WORD ConverterLibMain(WORD message, WORD wParam, void* lParam);
// Library load: keeps the module, starts OLE (FALSE fails the load).
BOOL ConverterAttach(HINSTANCE module);
void ConverterDetach();
