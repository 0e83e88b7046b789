// The host callback: every library's way back into the program.
#include <cstring>

#include "addonhost/addon_automation.h"
#include "addonhost/addon_manager.h"
#include "addonhost/addon_running.h"
#include "addonhost/addon_sessions.h"
#include "addonhost/addon_state.h"
#include "addonhost/answer_tables.h"
#include "core/base/app_control_block.h"
#include "platform/user/dialogs/dialogs.h"
#include "shell/shell_services.h"
#include "shell/windows/frame_window.h"

namespace {
using Handler = WORD (*)(AddonSession& session, void* record);

// One callback code with the conditions HostCallback checks before it calls the handler. A handler
// whose row sets needsRecord can use its record without a null test; the others must not rely on
// one.
struct CallbackEntry {
    WORD code;
    WORD minimumLevel;
    bool needsRecord;
    Handler handler;
};

// The masks 0xFFFF and 0 mean every context and none, and are answered without the automation
// services. Any other mask counts as not holding when those services are absent.
bool MaskHolds(DWORD context, WORD mask) {
    if (mask == 0xFFFF) return true;
    if (mask == 0) return false;
    const AddonAutomationServices* a = AddonAutomation();
    return a && a->TestContextMask && a->TestContextMask(context, mask);
}

// An add-on is told the lower of the program's level and its own: with 3 and 2 it gets 2.
WORD GetVersion(AddonSession& s, void*) {
    WORD level = AddonManager().level;
    return level < s.level ? level : s.level;
}
WORD Register(AddonSession& s, void* r) { return RegisterAddonRecord(s.moduleId, static_cast<AddonRecord*>(r)); }
WORD Unregister(AddonSession& s, void* r) {
    WORD number;
    // Copied bytewise, so the add-on's pointer need not be aligned for a WORD.
    std::memcpy(&number, r, sizeof number);
    return UnregisterAddon(s.moduleId, number);
}
// A context that holds is answered with a nonzero status, and 0 means that it does not.
WORD CheckContext(AddonSession& s, void* r) {
    return MaskHolds(s.context, static_cast<AddonRecord*>(r)->contextMask) ? kErrAddonContextHolds : 0;
}
WORD CheckRequest(AddonSession& s, void* r) {
    const AddonAutomationServices* a = AddonAutomation();
    // Without the service the check passes with 0, whereas RequestSize and Execute answer that the
    // command is unknown.
    return a && a->CheckRequest ? a->CheckRequest(s.context, r) : 0;
}
WORD RequestSize(AddonSession& s, void* r) {
    const AddonAutomationServices* a = AddonAutomation();
    return a && a->RequestSize ? a->RequestSize(s.context, r) : kErrAddonUnknownCommand;
}
WORD Execute(AddonSession& s, void* r) {
    const AddonAutomationServices* a = AddonAutomation();
    return a && a->ExecuteRequest ? a->ExecuteRequest(s.context, r) : kErrAddonUnknownCommand;
}
// The session may be gone when this returns, so s must not be used afterwards.
WORD SessionDone(AddonSession& s, void*) { return EndAddonSession(s.id, 0, kSessionDone); }
WORD MessageBox(AddonSession& s, void* r) {
    auto* box = static_cast<MessageBoxRequest*>(r);
    std::string caption;
    if (box->caption) {
        caption = box->caption;
    } else {
        auto f = AddonManager().files.find(s.moduleId);
        if (f != AddonManager().files.end()) {
            // Without a caption the module's file name is used, cut at its first dot: a path
            // ending in \tool.v2.dll gives "tool". With no separator, npos + 1 wraps to 0 and the
            // whole path is kept.
            caption = f->second.path.substr(f->second.path.find_last_of("\\/") + 1);
            caption = caption.substr(0, caption.find('.'));
        }
    }
    // The chosen button goes back in the record; the status is 0 whichever it was.
    box->result = static_cast<DWORD>(AddonMessageBox(box->style, box->text, box->textCode, caption.c_str()));
    return 0;
}
// The add-on's 15 bytes at bytes 2 to 16 of a 17-byte body.
WORD PropertyRequest(AddonSession& s, void* r) {
    BYTE body[17] = {};
    // Bytes 0 and 1 of the body stay zero, and 2 + 15 fills it exactly.
    std::memcpy(body + 2, r, 15);
    const AddonAutomationServices* a = AddonAutomation();
    return a && a->ExecutePropertyRequest ? a->ExecutePropertyRequest(s.context, body, sizeof body)
                                          : kErrAddonUnknownCommand;
}
WORD HostInfoOf(AddonSession&, void* r) {
    HostInfo info{};
    info.instance = static_cast<DWORD>(rsvd_appcb.ProgramInstance);
    const WindowRecordServices* w = WindowRecords();
    HWND frame = w && w->GetFrameWindow ? w->GetFrameWindow() : 0;
    info.frame = static_cast<DWORD>(frame);
    info.mdiClient = frame ? static_cast<DWORD>(GetDlgItem(frame, kMdiClientId)) : 0;
    info.one = 1;
    std::memcpy(r, &info, sizeof info);
    return 0;
}
WORD SetValue(AddonSession& s, void* r) {
    // The pointer itself is the value and is never followed, which is why this code's row needs no
    // record and a null one simply stores 0.
    s.value = static_cast<DWORD>(reinterpret_cast<uintptr_t>(r));
    return 0;
}
WORD GetValue(AddonSession& s, void* r) {
    std::memcpy(r, &s.value, sizeof s.value);
    return 0;
}
// Retired codes keep their rows so that they get this answer instead of the one for an unknown
// code.
WORD Obsolete(AddonSession&, void*) { return kErrAddonObsolete; }

const CallbackEntry kCallbacks[] = {
    {HOSTCB_GET_VERSION, kLevelLoading, false, GetVersion},
    {HOSTCB_REGISTER_ADDON, kLevelRestricted, true, Register},
    {HOSTCB_UNREGISTER_ADDON, kLevelRestricted, true, Unregister},
    {HOSTCB_CHECK_CONTEXT, kLevelRestricted, true, CheckContext},
    {HOSTCB_CHECK_REQUEST, kLevelRestricted, true, CheckRequest},
    {0x5004, kLevelRestricted, true, Obsolete},
    {0x5005, kLevelRestricted, true, Obsolete},
    {HOSTCB_REQUEST_SIZE, kLevelRestricted, true, RequestSize},
    {0x5007, kLevelRestricted, true, Obsolete},
    {HOSTCB_EXECUTE_REQUEST, kLevelRestricted, true, Execute},
    {0x5009, kLevelRestricted, true, Obsolete},
    {0x500A, kLevelRestricted, true, Obsolete},
    {0x500B, kLevelRestricted, true, Obsolete},
    {HOSTCB_SESSION_DONE, kLevelClosing, false, SessionDone},
    {HOSTCB_MESSAGE_BOX, kLevelClosing, true, MessageBox},
    {HOSTCB_PROPERTY_REQUEST, kLevelClosing, true, PropertyRequest},
    {0x500F, kLevelClosing, true, Obsolete},
    {HOSTCB_GET_HOST_INFO, kLevelClosing, true, HostInfoOf},
    {0x5011, kLevelClosing, true, Obsolete},
    {HOSTCB_SET_SESSION_VALUE, kLevelClosing, false, SetValue},
    {HOSTCB_GET_SESSION_VALUE, kLevelClosing, true, GetValue},
};
// Adding or removing a row means changing this number too.
static_assert(sizeof kCallbacks / sizeof kCallbacks[0] == 21);
}  // namespace

WORD HostCallback(WORD code, WORD sessionId, void* record) {
    AddonManagerState& m = AddonManager();
    if (!IsAddonManagerReady()) return 0x0C36;
    // While loading, no session is looked up: the version query gets its own answer and every
    // other code the general refusal.
    if (m.level == kLevelLoading) return code == HOSTCB_GET_VERSION ? 0x2006 : 0x2000;
    auto it = m.sessions.find(sessionId);
    if (it == m.sessions.end()) return 0x2001;
    AddonSession& s = it->second;
    // These early refusals leave the session's lastStatus as it was.
    if ((s.state & kSessionDone) || code < 0x4000 || code > 0x5FFF) return 0x2000;
    WORD status = 0;
    const AddonAutomationServices* a = AddonAutomation();
    // The context is made on the first call that gets this far and then kept. If making it fails,
    // the handler is skipped and the next call tries again.
    if (!s.contextMade && a && a->MakeRequestContext) {
        s.context = a->MakeRequestContext(sessionId);
        s.contextMade = s.context != 0;
        if (!s.contextMade) status = kErrAddonContext;
    }
    if (!status) {
        const CallbackEntry* entry = nullptr;
        for (const CallbackEntry& e : kCallbacks)
            if (e.code == code) entry = &e;
        if (!entry || (entry->needsRecord && !record)) {
            status = kErrAddonIllegalRequest;
        } else if (m.level < entry->minimumLevel ||
                   (code == HOSTCB_EXECUTE_REQUEST && (m.level < kLevelFull || s.level < kLevelFull) &&
                    !(a && a->IsPermittedBelowFull && a->IsPermittedBelowFull(record)))) {
            status = kErrAddonIllegalCall;
        } else {
            status = entry->handler(s, record);
        }
    }
    // The handler may have ended the session.
    auto again = m.sessions.find(sessionId);
    // The raw status is stored, before it is translated into the host's answer. The session is
    // looked up again because s may no longer refer to anything.
    if (again != m.sessions.end() && again->second.lastStatus != status) again->second.lastStatus = status;
    return HostAnswerOfStatus(status);
}
