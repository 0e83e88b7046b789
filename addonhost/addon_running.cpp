/*
 * Carries a request to run an add-on, show its about box or open its options to a library or a
 * separate program. A name is turned into an index, and the index is then sorted by kind: programs
 * start as processes, while library add-ons go through InvokeAddonAction, which opens a session,
 * sends one message and then ends or keeps that session. IsAddonEnabled guards the run action and
 * may itself send the library a query. A session id handed back as 0xFFFF means that no session
 * was kept.
 */
#include "addonhost/addon_running.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "addonhost/addon_automation.h"
#include "addonhost/addon_manager.h"
#include "addonhost/addon_sessions.h"
#include "addonhost/addon_state.h"
#include "addonhost/answer_tables.h"
#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/process_start.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/gdi/icons.h"
#include "platform/user/windows/activation.h"
#include "shell/commands/startup_alerts.h"
#include "ui/program_cursors.h"

namespace {
constexpr UINT kStrRunAddon = 5174;
constexpr UINT kStrAddonServicesError = 26110;
constexpr UINT kStrCannotStart = 26113;
constexpr UINT kStrArgumentsTooLong = 26114;
constexpr size_t kCommandLineRoom = 128;

// A nonzero answer from the alert service stands in for the user's, so the callers then show no
// box; 0 means the user is asked.
WORD AlertAnswer() {
    const AddonAutomationServices* a = AddonAutomation();
    return a && a->AlertResponse ? a->AlertResponse() : 0;
}

std::string MessageOfCode(WORD code) {
    char text[128] = {};
    // Code 3121 asks for string 28121. Code 0, or a code without a string, falls back to the
    // general services text.
    if (!code || !LoadResString(0, 25000u + code, text, sizeof text)) LoadResString(0, kStrAddonServicesError, text, sizeof text);
    return text;
}

int ShowBox(UINT style, const std::string& text, const std::string& caption) {
    HCURSOR saved = GetCursor();
    SetCursor(ProgramCursor(kCursorArrow));
    int button = MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), style);
    SetCursor(saved);
    return button;
}

std::string RunAddonCaption() {
    char caption[33] = {};
    LoadResString(0, kStrRunAddon, caption, sizeof caption);
    return caption;
}

}  // namespace

void ShowAddonError(WORD code) {
    if (AlertAnswer()) return;
    ShowBox(MB_ICONEXCLAMATION | MB_OK, MessageOfCode(code), RunAddonCaption());
}

int AddonMessageBox(WORD style, const char* text, WORD textCode, const char* caption) {
    if (WORD answer = AlertAnswer()) return answer;
    std::string c = caption && *caption ? caption : RunAddonCaption();
    // The text code is a library's answer, not an error code, so it is translated first: 0x2002
    // becomes 3129 and loads string 28129.
    std::string t = text && *text ? std::string(text) : MessageOfCode(AddonAnswerToError(textCode));
    return ShowBox(style ? style : MB_ICONEXCLAMATION | MB_OK, t, c);
}

void RunAddon(WORD index, WORD action, const char* arguments, DWORD callerValue, WORD* sessionId) {
    if (sessionId) *sessionId = 0xFFFF;
    if (IsAddonManagerBusy() || !IsValidAddonIndex(index)) return;
    // For a program the index is a key into files, not addons. No session exists, so the id stays
    // 0xFFFF.
    if (GetAddonEntryKind(index) == 2) {
        StartExeAddon(AddonManager().files[index].path.c_str(), action, arguments);
        return;
    }
    InvokeAddonAction(index, action, true, arguments, callerValue, sessionId);
}

WORD RunAddonByName(const char* name, WORD action, const char* arguments, DWORD callerValue, WORD* sessionId) {
    if (sessionId) *sessionId = 0xFFFF;
    WORD index = FindAddonByName(name);
    if (index != InvalidAddonIndex) {
        // Once the name is found the result is 0, even if RunAddon then declines or the library
        // fails, because RunAddon returns nothing.
        RunAddon(index, action, arguments, callerValue, sessionId);
        return 0;
    }
    // A program by its full path, only from the add-on folders.
    if (name && IsRootedPath(name) && PathExtension(name) == "EXE" && !CanonicalHostPath(name).empty()) {
        if (IsInsideAddonFolders(name)) {
            StartExeAddon(name, action, arguments);
            return 0;
        }
    }
    ShowAddonError(kErrAddonNoModule);
    return kErrAddonNoModule;
}

bool IsAddonEnabled(WORD index, WORD action) {
    if (IsAddonManagerBusy() || !IsValidAddonIndex(index)) return false;
    AddonManagerState& m = AddonManager();
    if (GetAddonEntryKind(index) == 2) return action == kAddonRun;
    const AddonEntry a = m.addons[index];
    if (action == kAddonAbout) return (a.actionFlags & kAddonFlagAbout) != 0;
    if (action == kAddonOptions) return (a.actionFlags & kAddonFlagOptions) != 0;
    // Mask 0xFFFF means yes without asking. A mask such as 0x0004 is decided by the context test
    // alone. With 0x8004 a failed test refuses, and a passed one still leaves the library to be
    // asked; 0 and 0x8000 go straight to the library.
    if (a.contextMask == 0xFFFF) return true;
    if (a.contextMask != 0 && a.contextMask != 0x8000) {
        const AddonAutomationServices* s = AddonAutomation();
        bool holds = s && s->TestContextMask && s->TestContextMask(0, a.contextMask);
        if (!(a.contextMask & 0x8000) || !holds) return holds;
    }
    WORD session = OpenAddonSession(a.moduleId, kLevelRestricted, false, kSessionCalling);
    if (session == 0xFFFF) return false;
    AddonRequest request;
    FillAddonRequest(&request, session, 0, nullptr);
    WORD result;
    {
        AddonLevelScope level(kLevelRestricted);
        result = SendAddonMessage(a.moduleId, ADDON_MSG_QUERY, a.number, &request, true);
    }
    EndAddonSession(session, kSessionCalling, 0);
    return result == kErrAddonYes && IsValidAddonIndex(index);
}

WORD InvokeAddonAction(WORD index, WORD action, bool prepareAutomation, const char* arguments, DWORD callerValue,
                       WORD* sessionId) {
    if (sessionId) *sessionId = 0xFFFF;
    AddonManagerState& m = AddonManager();
    auto it = m.addons.find(index);
    if (it == m.addons.end()) return 0;
    // A copy, because library code runs during the message and may change the add-on table through
    // callbacks.
    const AddonEntry a = it->second;
    WORD message = 0, level = kLevelRestricted;
    // A run that is not enabled leaves message at 0 and ends quietly with 0, so a caller who needs
    // a session must also test the id.
    if (action == kAddonRun && IsAddonEnabled(index, kAddonRun)) {
        message = ADDON_MSG_RUN;
        if (a.actionFlags & kAddonFlagFullLevel) level = kLevelFull;
    } else if (action == kAddonAbout && (a.actionFlags & kAddonFlagAbout)) {
        message = ADDON_MSG_ABOUT;
    } else if (action == kAddonOptions && (a.actionFlags & kAddonFlagOptions)) {
        message = ADDON_MSG_OPTIONS;
    }
    if (!message) return 0;
    const bool wait = (a.actionFlags & kAddonFlagWaitCursor) != 0;
    WORD session = OpenAddonSession(a.moduleId, level, wait, kSessionCalling);
    if (session == 0xFFFF) {
        ShowAddonError(kErrAddonNoSession);
        return kErrAddonNoSession;
    }
    AddonRequest request;
    FillAddonRequest(&request, session, callerValue, arguments);
    if (m.modules.count(a.moduleId) && m.modules[a.moduleId].fromFile) RemoveSplashNow();
    SetProgramCursor(wait ? kCursorWait : kCursorArrow);
    WORD result;
    {
        AddonLevelScope scope(level);
        result = SendAddonMessage(a.moduleId, message, a.number, &request, prepareAutomation);
    }
    // Looked up only now, since callbacks during the message may have ended the session or marked
    // it done.
    auto s = m.sessions.find(session);
    if (result == kErrAddonKeepSession && s != m.sessions.end()) {
        // The library asked to keep a session already marked done, so it is closed and the
        // caller's id stays 0xFFFF.
        if (s->second.state & kSessionDone) {
            CloseAddonSession(session);
        } else {
            // Kept: the call is over, the session stays (state 0).
            s->second.state &= ~kSessionCalling;
            if (sessionId) *sessionId = session;
        }
    } else if (s != m.sessions.end()) {
        EndAddonSession(session, kSessionCalling, 0);
    }
    if (wait) RestoreProgramCursor();
    // A cancelled action arrives here as 0, so it shows nothing.
    if (result && result != kErrAddonKeepSession) ShowAddonError(result);
    return result;
}

void StartExeAddon(const char* path, WORD action, const char* arguments) {
    if (action != kAddonRun || !path) return;
    char plexa[32];
    std::snprintf(plexa, sizeof plexa, "/plexa=%lu", static_cast<unsigned long>(rsvd_appcb.ProgramInstance));
    // The command line as it was written: the quoted path, a blank, the
    // switch and, with arguments, a blank and the arguments.
    size_t rest = 2 + 1 + std::strlen(plexa) + (arguments && *arguments ? 1 + std::strlen(arguments) : 0);
    // The path is not part of this sum. With instance 1234 the switch has 11 characters, so 14 are
    // used without arguments; 112 characters of arguments make 127 and pass, 113 make 128 and are
    // refused.
    if (rest >= kCommandLineRoom) {
        AlertByStringId(kStrArgumentsTooLong, path, static_cast<int>(kCommandLineRoom - 1));
        return;
    }
    const AddonAutomationServices* a = AddonAutomation();
    if (a && a->PrepareAutomationServer) a->PrepareAutomationServer();
    ++AddonManager().depth;
    std::string host = CanonicalHostPath(path);
    // When host is empty, rfind gives npos, and npos + 1 wraps to 0, so the folder is empty too.
    std::string folder = host.substr(0, host.rfind('/') + 1);
    const char* argv[] = {plexa, arguments && *arguments ? arguments : nullptr, nullptr};
    // GetLastError is read straight after the failed start. With an empty host path no start was
    // tried, so a fixed code is reported instead.
    if (host.empty() || !StartProgramInFolder(host, argv, folder))
        AlertByStringId(kStrCannotStart, path, static_cast<long>(host.empty() ? ERROR_FILE_NOT_FOUND : GetLastError()));
    --AddonManager().depth;
}

WORD RunBuiltinAddon(HMODULE handle, PlexaLibMainFn entry, WORD number, bool prepareAutomation, const char* arguments,
                     DWORD callerValue, WORD* sessionId) {
    if (sessionId) *sessionId = 0xFFFF;
    SetUpAddonManager(0);
    bool loaded = false;
    EnumerateAddonFile(handle, nullptr, entry, nullptr, &loaded);
    if (!loaded) return kErrAddonLoad;
    if (!number) return 0;
    // Libraries built into the program can share its module handle, so the entry point must match
    // as well.
    for (const auto& [id, mod] : AddonManager().modules)
        if (!mod.fromFile && mod.handle == handle && mod.entry == entry)
            for (WORD index : mod.addons)
                if (AddonManager().addons[index].number == number && IsValidAddonIndex(index)) {
                    // Returning at once matters, because the call can change the tables that these
                    // loops are walking.
                    WORD e = InvokeAddonAction(index, kAddonRun, prepareAutomation, arguments, callerValue, sessionId);
                    return e == kErrAddonKeepSession ? 0 : e;  // a kept session is what the caller asked for
                }
    return kErrAddonUnregistered;
}
