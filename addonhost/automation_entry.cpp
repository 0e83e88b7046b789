/*
 * Ties an Automation object to an add-on session by acting as both the library and its caller.
 * Opening makes a handle for the object and runs the built-in add-on with it as the caller value;
 * the run message stores it in the session, which holds it from then on. The handle is later
 * released by the close message or by the object's own closing, whichever comes first.
 */
#include "addonhost/automation_entry.h"

#include <cstdint>

#include "addonhost/addon_protocol.h"
#include "addonhost/addon_running.h"
#include "addonhost/addon_sessions.h"
#include "automation/base/automation_object.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/typed_handles.h"

namespace {
constexpr WORD kAutomationAddon = 1;
constexpr WORD kAnswerNoCallback = 0x1000;
}  // namespace

WORD AutomationAddonEntry(WORD message, WORD, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    switch (message) {
    case ADDON_MSG_LOAD: return kAddonHostVersion;
    case ADDON_MSG_ENUMERATE: {
        if (!request || !request->callback) return kAnswerNoCallback;
        // No case here answers ADDON_MSG_QUERY, so the add-on relies on 0xFFFF, the context mask
        // that IsAddonEnabled accepts without asking.
        AddonRecord r{kAutomationAddon, kAddonFlagFullLevel, 0xFFFF, 0, nullptr};
        return request->callback(HOSTCB_REGISTER_ADDON, request->sessionId, &r);
    }
    case ADDON_MSG_RUN:
        // The caller value is the object's handle: the session keeps it as its value.
        if (!request || !request->callback) return kAnswerNoCallback;
        // The value itself travels in the pointer argument, whereas reading it back passes the
        // address of a DWORD.
        return request->callback(HOSTCB_SET_SESSION_VALUE, request->sessionId,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(request->callerValue))) == 0
                   ? ADDON_ANS_KEEP_SESSION
                   : kAnswerNoCallback;
    case ADDON_MSG_CLOSE: {
        if (!request || !request->callback) return 0;
        DWORD value = 0;
        if (request->callback(HOSTCB_GET_SESSION_VALUE, request->sessionId, &value) == 0 && value)
            if (auto* object = static_cast<AutomationObject*>(TypedHandle32ToAddress(value, AddressKind::AutomationObject))) {
                // The object is told while its handle is still held.
                object->SessionClosed();
                ReleaseHandle32(value);
            }
        return 0;
    }
    default: return 0;
    }
}

WORD OpenAutomationObjectSession(AutomationObject* object, WORD* sessionId, WORD (**callback)(WORD, WORD, void*)) {
    *sessionId = 0xFFFF;
    *callback = nullptr;
    const DWORD handle = AddressToTypedHandle32(object, AddressKind::AutomationObject);
    WORD e = RunBuiltinAddon(GetModuleHandleA(nullptr), &AutomationAddonEntry, kAutomationAddon, false, nullptr,
                             handle, sessionId);
    // A run can return 0 and yet keep no session, so the id is tested too. The handle then has no
    // session to hold it and is released here.
    if (e || *sessionId == 0xFFFF) {
        ReleaseHandle32(handle);
        return e ? e : kErrAddonNoSession;
    }
    *callback = &HostCallback;
    return 0;
}

void CloseAutomationObjectSession(WORD sessionId) {
    DWORD value = 0;
    const bool held = HostCallback(HOSTCB_GET_SESSION_VALUE, sessionId, &value) == 0 && value;
    // Cleared first: a close sent to the session later finds no object.
    if (held) HostCallback(HOSTCB_SET_SESSION_VALUE, sessionId, nullptr);
    HostCallback(HOSTCB_SESSION_DONE, sessionId, nullptr);
    if (held) ReleaseHandle32(value);
}
