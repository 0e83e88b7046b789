/*
 * Locates the running executable's folder and spawns programs named by host path, not Windows
 * path; both start functions share one check and one spawn.
 */
#include "platform/kernel/process_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

extern char** environ;

std::string ExecutableFolder() {
    char buffer[4096];
    // readlink adds no NUL, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // The slash is kept: /opt/app/run gives /opt/app/.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsStartableProgram(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('"') != std::string::npos) return false;
    struct stat st {};
    // Directories can carry the execute bit too, hence the S_ISREG test; stat follows links, so a
    // link to a program passes.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool StartProgram(const std::string& path, const char* const* arguments) {
    return StartProgramInFolder(path, arguments, {});
}

bool StartProgramInFolder(const std::string& path, const char* const* arguments, const std::string& folder) {
    if (!IsStartableProgram(path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    // arguments holds only what follows the program name, and null means none.
    for (const char* const* a = arguments; a && *a; ++a) argv.push_back(const_cast<char*>(*a));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Runs in the child before the program is loaded; path is absolute, so it still names the same
    // file.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) SetLastError(WinErrorFromErrno(rc));
    return rc == 0;
}
