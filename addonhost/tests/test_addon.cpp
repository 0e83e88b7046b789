// An add-on library for the host's tests: it answers as its control record
// says and logs what it receives.
#include <cstring>

#include "addonhost/tests/test_addon_control.h"
#include "platform/kernel/modules.h"

namespace {
TestAddonControl g_control;

// Session is logged as 0xFFFF unless lParam holds a request. A load passes the host's callback
// function in lParam, so reading a sessionId through it would read code bytes; the comparison
// keeps such messages out.
void Log(WORD message, WORD wParam, void* lParam) {
    // The log holds 64 entries. Later messages are dropped from it but still get their answer.
    if (g_control.logCount >= 64) return;
    WORD session = 0xFFFF;
    if (lParam && message >= ADDON_MSG_ENUMERATE) session = static_cast<AddonRequest*>(lParam)->sessionId;
    g_control.log[g_control.logCount++] = {message, wParam, session};
}
}  // namespace

PLEXA_MODULE_EXPORT TestAddonControl* TestAddonControlRecord() { return &g_control; }

// Logging comes before the dispatch, so a message that falls to the default and answers 0 is
// recorded too.
PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD wParam, void* lParam) {
    Log(message, wParam, lParam);
    auto* request = static_cast<AddonRequest*>(lParam);
    switch (message) {
        case ADDON_MSG_LOAD:
            g_control.callback = reinterpret_cast<HostCallbackFn>(lParam);
            // No session exists for a load, so 0 is passed in its place.
            g_control.versionDuringLoad = g_control.callback(HOSTCB_GET_VERSION, 0, nullptr);
            return g_control.loadAnswer;
        case ADDON_MSG_ENUMERATE:
            g_control.versionDuringEnumerate = request->callback(HOSTCB_GET_VERSION, request->sessionId, nullptr);
            // Answers land at the same index as their records; recordCount must stay within the 8
            // slots of both arrays.
            for (int i = 0; i < g_control.recordCount; ++i)
                g_control.registerAnswers[i] =
                    request->callback(HOSTCB_REGISTER_ADDON, request->sessionId, &g_control.records[i]);
            return g_control.enumerateAnswer;
        case ADDON_MSG_QUERY:
            return g_control.queryAnswer;
        case ADDON_MSG_RUN:
        case ADDON_MSG_ABOUT:
        case ADDON_MSG_OPTIONS:
            g_control.lastCaller = request->callerValue;
            // strncat appends at the existing zero, so the buffer is emptied first. Null arguments
            // then read back as an empty string, and long ones are cut to 255 characters.
            g_control.lastArguments[0] = 0;
            if (request->arguments)
                std::strncat(g_control.lastArguments, request->arguments, sizeof g_control.lastArguments - 1);
            g_control.versionDuringRun = request->callback(HOSTCB_GET_VERSION, request->sessionId, nullptr);
            if (g_control.runCallback)
                g_control.runCallbackAnswer =
                    request->callback(g_control.runCallback, request->sessionId, g_control.runCallbackRecord);
            // The session is reported done after the optional callback above and before the run's
            // answer is returned.
            if (g_control.doneDuringRun) request->callback(HOSTCB_SESSION_DONE, request->sessionId, nullptr);
            return g_control.runAnswer;
        case ADDON_MSG_CLOSE:
            if (g_control.closeCallback)
                g_control.closeCallbackAnswer =
                    request->callback(g_control.closeCallback, request->sessionId, g_control.closeCallbackRecord);
            return 0;
        default:
            return 0;
    }
}
