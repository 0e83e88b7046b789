/*
 * Maps a Windows program path to a host path, spawns it with this process's environment and leaves
 * a detached thread to collect the exit status.
 */
#include "platform/kernel/process.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

extern char** environ;

BOOL StartProgramWithArguments(const char* const* arguments, DWORD* error) {
    auto failWith = [error](DWORD e) {
        SetLastError(e);
        if (error) *error = e;
        return FALSE;
    };
    if (!arguments || !arguments[0] || !arguments[0][0]) return failWith(ERROR_INVALID_PARAMETER);
    std::string program;
    if (DWORD e = WinPathToHost(arguments[0], &program)) return failWith(e);
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (const char* const* a = arguments + 1; *a; ++a) argv.push_back(const_cast<char*>(*a));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno. argv only borrows its
    // strings, so program must stay alive and unchanged until here.
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc) return failWith(WinErrorFromErrno(rc));
    // The child is not waited for by the caller; its exit is collected so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can end the wait early with EINTR, so it is repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    if (error) *error = 0;
    return TRUE;
}
