/*
 * Keeps the open add-on sessions and delivers the host's messages to library entry points. A
 * session's state bits decide its life: it stays while a call or a close is under way, and
 * EndAddonSession removes it when neither bit is left. Library code runs inside SendAddonMessage
 * and may call back into the host, so closing and unloading look their session or module up again
 * after sending. Unloading first closes the module's sessions one by one.
 */
#include "addonhost/addon_sessions.h"

#include "addonhost/addon_automation.h"
#include "addonhost/addon_state.h"
#include "addonhost/answer_tables.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"

WORD OpenAddonSession(WORD moduleId, WORD level, bool waitCursor, WORD state) {
    AddonManagerState& m = AddonManager();
    WORD id = m.pool.Allocate();
    if (id == 0xFFFF) return 0xFFFF;
    AddonSession s;
    s.id = id;
    s.moduleId = moduleId;
    s.level = level;
    s.waitCursor = waitCursor;
    s.state = state;
    m.sessions[id] = s;
    return id;
}

void FillAddonRequest(AddonRequest* request, WORD sessionId, DWORD callerValue, const char* arguments) {
    request->instance = static_cast<DWORD>(rsvd_appcb.ProgramInstance);
    request->callback = &HostCallback;
    request->sessionId = sessionId;
    request->callerValue = callerValue;
    request->arguments = arguments;
}

WORD EndAddonSession(WORD sessionId, WORD clearBits, WORD setBits) {
    AddonManagerState& m = AddonManager();
    auto it = m.sessions.find(sessionId);
    if (it == m.sessions.end()) return kErrAddonUnknownSession;
    // State 5 (calling and done) with calling cleared gives 4, neither calling nor closing, so the
    // session goes. State 3 with calling cleared gives 2, and the session waits for its close to
    // finish.
    it->second.state = static_cast<WORD>((it->second.state & ~clearBits) | setBits);
    if (it->second.state & (kSessionCalling | kSessionClosing)) return 0;
    const AddonAutomationServices* a = AddonAutomation();
    if (it->second.context && a && a->ReleaseRequestContext) a->ReleaseRequestContext(it->second.context);
    m.sessions.erase(it);
    m.pool.Release(sessionId);
    return 0;
}

WORD CloseAddonSession(WORD sessionId) {
    AddonManagerState& m = AddonManager();
    auto it = m.sessions.find(sessionId);
    if (it == m.sessions.end()) return kErrAddonUnknownSession;
    // Marked before the message goes out: a callback that clears only the calling bit then cannot
    // erase the session, and UnloadAddonModule will not pick it a second time.
    it->second.state |= kSessionClosing;
    WORD moduleId = it->second.moduleId;
    AddonRequest request;
    FillAddonRequest(&request, sessionId, 0, nullptr);
    {
        AddonLevelScope level(kLevelClosing);
        SendAddonMessage(moduleId, ADDON_MSG_CLOSE, 0, &request, false);
    }
    if (m.sessions.count(sessionId)) EndAddonSession(sessionId, kSessionCalling | kSessionClosing, 0);
    return 0;
}

WORD SendAddonMessage(WORD moduleId, WORD message, WORD wParam, void* lParam, bool prepareAutomation) {
    AddonManagerState& m = AddonManager();
    auto it = m.modules.find(moduleId);
    if (it == m.modules.end()) return kErrAddonNoModule;
    PlexaLibMainFn entry = it->second.entry;
    if (!entry) return kErrAddonNoEntry;
    const AddonAutomationServices* a = AddonAutomation();
    if (prepareAutomation && a && a->PrepareAutomationServer) a->PrepareAutomationServer();
    ++m.depth;
    WORD answer = entry(message, wParam, lParam);
    --m.depth;
    WORD e = AddonAnswerToError(answer);
    return e == 13 ? 0 : e;
}

WORD UnloadAddonModule(WORD moduleId) {
    AddonManagerState& m = AddonManager();
    auto it = m.modules.find(moduleId);
    if (it == m.modules.end()) return kErrAddonNoModule;
    if (!it->second.handle && !it->second.entry) return 0;
    for (bool failed = false; !failed;) {
        WORD session = 0xFFFF;
        // The search starts afresh after each close, since closing erases from this map. Sessions
        // already closing are left to the call that is closing them.
        for (const auto& [id, s] : m.sessions)
            if (s.moduleId == moduleId && !(s.state & kSessionClosing)) {
                session = id;
                break;
            }
        if (session == 0xFFFF) break;
        failed = CloseAddonSession(session) != 0;
    }
    {
        AddonLevelScope level(kLevelLoading, true);
        SendAddonMessage(moduleId, ADDON_MSG_UNLOAD, 0, nullptr, false);
    }
    it = m.modules.find(moduleId);
    if (it == m.modules.end()) return 0;
    // The unload message had to come first, while the entry code was still mapped. A built-in
    // library was not loaded from a file, so its handle is not freed.
    if (it->second.fromFile && it->second.handle) FreeLibrary(it->second.handle);
    // The record stays with both fields empty, so a second unload returns 0 and a later message
    // gets kErrAddonNoEntry.
    it->second.handle = 0;
    it->second.entry = nullptr;
    return 0;
}

DWORD FindAddonSession(WORD sessionId) {
    if (IsAddonManagerBusy()) return 0;
    auto it = AddonManager().sessions.find(sessionId);
    return it == AddonManager().sessions.end() ? 0 : it->second.context;
}

WORD GetSessionLastStatus(WORD sessionId, WORD* status) {
    if (IsAddonManagerBusy()) return kErrAddonIllegalCall;
    auto it = AddonManager().sessions.find(sessionId);
    if (it == AddonManager().sessions.end()) return kErrAddonUnknownSession;
    *status = it->second.lastStatus;
    return 0;
}

WORD GetAddonCallDepth() { return (AddonManager().flags & kManagerSetUp) ? AddonManager().depth : 0; }

void BroadcastToSessions(DWORD message, DWORD data) {
    AddonManagerState& m = AddonManager();
    if (!(m.flags & kManagerSetUp) || IsAddonManagerBusy()) return;
    const AddonAutomationServices* a = AddonAutomation();
    // The services are called while the session map is being walked, so the busy flag stays set
    // until the walk ends. Sessions without a context are passed over.
    m.flags |= kManagerBusy;
    {
        AddonLevelScope level(kLevelLoading, true);
        for (const auto& [id, s] : m.sessions)
            if (s.context && a && a->ContextMessage) a->ContextMessage(s.context, message, data);
    }
    m.flags &= ~kManagerBusy;
}
