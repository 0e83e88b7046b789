/*
 * Keeps the one run record and the growing message log in file-level variables, and turns string
 * ids into message text. SetupMessage ties them together: it formats its arguments, appends the
 * text to the log, then shows a box or, unattended, answers with the caller's default.
 */
#include "setup/setupmain/setup_state.h"

#include <unistd.h>

#include <cstring>

#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "setup/toolkit/symbols.h"

namespace {

SetupRun g_run;
std::string g_log;

bool LoadFrom(const char* module, UINT id, std::string* text) {
    HMODULE h = module ? GetModuleHandleA(module) : GetModuleHandleA(nullptr);
    if (!h) return false;
    char buffer[1024];
    const int n = LoadStringA(h, id, buffer, sizeof buffer);
    // An empty string counts as missing too, so LoadSetupString goes on to setup's own table.
    if (n <= 0) return false;
    text->assign(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

SetupRun& Run() { return g_run; }

void ResetSetupRun() {
    g_run = SetupRun{};
    g_run.systemRun = geteuid() == 0;
    g_log.clear();
    ResetSymbols();
}

std::string SetupMode() { return GetSymbolValue("STF_MODE"); }

bool IsMode(const char* mode) { return strcasecmp(SetupMode().c_str(), mode) == 0; }

bool LoadSetupString(UINT id, std::string* text) {
    return LoadFrom("setupcui", id, text) || LoadFrom("setupmain", id, text);
}

std::string SetupString(UINT id) {
    std::string s;
    LoadSetupString(id, &s);
    return s;
}

// Arguments are taken strictly in order, and inserted text is not scanned again. "50%% of %s" with
// "A" gives "50% of A"; a placeholder with no argument left adds nothing, and a lone % at the end
// is dropped.
std::string FormatSetupMessage(const char* format, std::initializer_list<SetupMessageArg> args) {
    std::string out;
    const SetupMessageArg* next = args.begin();
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char c = *++p;
        if (!c) break;
        if (c == 'r' || c == 'R') {
            if (next != args.end()) out += SetupString((next++)->id);
        } else if (c == 's' || c == 'S') {
            if (next != args.end()) {
                const char* t = (next++)->text;
                out += t ? t : "";
            }
        } else {
            out += c;
        }
    }
    if (out.size() > 1023) out.resize(1023);
    return out;
}

int SetupMessage(HWND owner, UINT style, int defaultResult, const char* format,
                 std::initializer_list<SetupMessageArg> args) {
    const std::string text = FormatSetupMessage(format, args);
    // Logged ahead of the unattended test, so both kinds of run leave the same record.
    g_log += text;
    g_log += '\n';
    if (g_run.unattended) return defaultResult;
    return MessageBoxA(owner ? owner : g_run.frame, text.c_str(), g_run.title.c_str(), style);
}

const std::string& SetupMessageLog() { return g_log; }

void SetupMessageLogAdd(const std::string& text) {
    g_log += text;
    g_log += '\n';
}
