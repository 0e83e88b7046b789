#include "platform/kernel/settings_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

std::string EnvValue(const char* name) {
    const char* v = getenv(name);
    return v ? std::string(v) : std::string();
}

void StripTrailingSlashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

}  // namespace

std::string HomeFolderHostPath() {
    std::string home = EnvValue("HOME");
    if (home.empty() || home[0] != '/') {
        home.clear();
        if (const passwd* pw = getpwuid(getuid()))
            if (pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return "/";
    StripTrailingSlashes(home);
    return home;
}

std::string SettingsFolderHostPath() {
    std::string path = EnvValue("PLEXA_WINDIR");
    if (path.empty()) {
        // A relative XDG_CONFIG_HOME is invalid and ignored, as the base
        // directory convention asks.
        std::string xdg = EnvValue("XDG_CONFIG_HOME");
        if (!xdg.empty() && xdg[0] == '/') {
            path = xdg + "/plexa";
        } else {
            path = HomeFolderHostPath();
            StripTrailingSlashes(path);
            path += (path == "/") ? ".config/plexa" : "/.config/plexa";
        }
    }
    StripTrailingSlashes(path);
    return path;
}

bool EnsureSettingsFolder() {
    std::string path = SettingsFolderHostPath();
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Make each missing component in turn, from the root down.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastError(WinErrorFromErrno(errno));
            return false;
        }
    }
    return true;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    // The Windows folder always exists; callers build paths in it at once.
    EnsureSettingsFolder();
    std::string path;
    HostPathToWin(SettingsFolderHostPath().c_str(), &path);
    UINT len = static_cast<UINT>(path.size());
    if (!buffer || size <= len) return len + 1;
    memcpy(buffer, path.data(), len);
    buffer[len] = '\0';
    return len;
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    std::string path;
    HostPathToWin(SettingsFolderHostPath().c_str(), &path);
    path += "\\SYSTEM";
    UINT len = static_cast<UINT>(path.size());
    if (!buffer || size <= len) return len + 1;
    memcpy(buffer, path.data(), len);
    buffer[len] = '\0';
    return len;
}
