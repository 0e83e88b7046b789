// A test add-on library on the support library: its add-ons come from its
// resources; a run asks the host for a message box.
#include "addons/addonsupport/addon_support.h"
#include "platform/kernel/modules.h"

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return AddonDllMain(module, reason, reserved);
}

PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD wParam, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    if (message == ADDON_MSG_RUN && request) {
        int button = HostMessageBox(request->sessionId, AddonModule(), nullptr, 0, 0, "Hello from the support library");
        return button == 7 ? ADDON_ANS_CANCELLED : ADDON_ERR_FAILED;
    }
    return DispatchLibMessage(message, wParam, request, AddonModule());
}
