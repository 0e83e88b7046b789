/*
 * Turns a help request into a file URL and hands it to a viewer. WinHelpA maps the Windows path to
 * the host's, checks the file, makes the fragment from the command's data, and then calls the
 * starter set by SetHelpViewerStarter or else runs the xdg-open found on PATH. A step that fails
 * ends the call with FALSE before a viewer is started.
 */
#include "platform/user/system/win_help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"

namespace {

HelpViewerStarter g_starter = nullptr;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable set to empty text counts as not set.
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// xdg-open on the search path, as an absolute path; empty when none.
std::string FindViewer() {
    const char* path = std::getenv("PATH");
    std::string list = path && *path ? path : "/usr/bin:/bin";
    // at equals the size only for the empty piece after a trailing colon; the next step goes past
    // it and ends the loop.
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(at, end - at);
        at = end + 1;
        // A relative folder would depend on the current directory.
        if (folder.empty() || folder[0] != '/') continue;
        std::string candidate = folder + "/xdg-open";
        struct stat st {};
        // A directory can pass the X_OK test too, hence the check for a regular file.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

void Encode(const std::string& text, bool keepSlash, std::string* out) {
    static const char kHex[] = "0123456789ABCDEF";
    // Unsigned, so that bytes above 127 give valid indexes into kHex: 0xE9 becomes %E9.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (keepSlash && c == '/');
        if (plain) {
            *out += static_cast<char>(c);
        } else {
            *out += '%';
            *out += kHex[c >> 4];
            *out += kHex[c & 15];
        }
    }
}

}  // namespace

std::string HelpFileUrl(const std::string& hostPath, const std::string& fragment) {
    std::string url = "file://";
    Encode(hostPath, true, &url);
    if (!fragment.empty()) {
        url += '#';
        // A slash is encoded here: the keyword a/b becomes a%2Fb.
        Encode(fragment, false, &url);
    }
    return url;
}

void SetHelpViewerStarter(HelpViewerStarter starter) { g_starter = starter; }

BOOL WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    // Answered before the file checks, so quitting needs no file name.
    if (command == HELP_QUIT) return TRUE;
    if (!helpFile || !*helpFile) return FALSE;
    std::string host;
    if (WinPathToHost(helpFile, &host)) return FALSE;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
    std::string fragment;
    switch (command) {
        case HELP_CONTEXT:
        case HELP_CONTEXTPOPUP: fragment = std::to_string(static_cast<unsigned long>(data)); break;
        case HELP_KEY:
            if (!data) return FALSE;
            fragment = reinterpret_cast<const char*>(data);
            break;
        case HELP_CONTENTS:
        case HELP_FINDER: break;
        default: return FALSE;
    }
    const std::string url = HelpFileUrl(host, fragment);
    // A starter skips the display and PATH checks, but the file must still exist. The vector
    // points into url, so it is valid only during the call.
    if (g_starter) {
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        return g_starter(argv) ? TRUE : FALSE;
    }
    if (!HasDisplay()) return FALSE;
    const std::string viewer = FindViewer();
    if (viewer.empty()) return FALSE;
    const char* argv[] = {viewer.c_str(), url.c_str(), nullptr};
    return StartProgramWithArguments(argv, nullptr);
}
