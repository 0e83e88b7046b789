// The exports of plxcnv32.pxl beside FileOpen: its attach call and the
// protocol entry; and the proxy module's library path (none: the proxies
// are linked into the add-on).
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/converter_entry.h"
#include "automation/proxy/proxy_object.h"
#include "platform/kernel/modules.h"

BSTR ProxyServerLibraryPath() { return nullptr; }

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) return ConverterAttach(module);
    if (reason == DLL_PROCESS_DETACH) ConverterDetach();
    return TRUE;
}

PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD wParam, void* lParam) {
    return ConverterLibMain(message, wParam, lParam);
}
