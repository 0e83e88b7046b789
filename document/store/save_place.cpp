/*
 * Works out which host file a save really writes and carries the old file's permissions over to
 * the new one. ResolveSavePlace follows the links of the target once and fills a SavePlace with
 * the final path, mode, owner and group; CarrySaveAttributes later puts these on the finished
 * temporary through an open descriptor. The stored values are a snapshot, since the second step
 * does not look at the target again.
 */
#include "document/store/save_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

constexpr SHORT kLine = 14000;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }
ErrorCode FailErrno(int err, int line) { return Fail(static_cast<ErrorCode>(kErrFileBase + WinErrorFromErrno(err)), line); }

constexpr int kMaxLinks = 40;  // as the system's own limit on a chain of links

// The mode a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    // The status file tells the umask without changing it; the fallback below has to set it, which
    // other threads creating files at that moment would feel.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[128];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return 0666 & ~static_cast<mode_t>(mask);
    }
    // Reading the umask sets it: the two calls are kept together.
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void SplitHostPath(const std::string& path, std::string* folder, std::string* base) {
    size_t cut = path.rfind('/');
    *folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    *base = cut == std::string::npos ? path : path.substr(cut + 1);
}

ErrorCode ResolveSavePlace(const char* path, SavePlace* place) {
    *place = SavePlace{};
    if (!path || WinPathToHost(path, &place->host) != ERROR_SUCCESS) return Fail(kErrBadFileName, __LINE__);
    place->name = path;
    std::string at = place->host;
    struct stat st {};
    bool linked = false;
    // Each turn follows one link. The loop ends at a missing name, which leaves exists false, or
    // at the first thing that is no link; after 40 links another one is an error.
    for (int hops = 0;; ++hops) {
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return FailErrno(errno, __LINE__);
            break;  // a new file, or the end of a dangling link
        }
        if (!S_ISLNK(st.st_mode)) {
            place->exists = S_ISREG(st.st_mode);
            break;
        }
        if (hops == kMaxLinks) return FailErrno(ELOOP, __LINE__);
        char to[PATH_MAX];
        ssize_t n = readlink(at.c_str(), to, sizeof to - 1);
        if (n <= 0) return FailErrno(n < 0 ? errno : ENOENT, __LINE__);
        to[n] = 0;
        std::string folder, base;
        SplitHostPath(at, &folder, &base);
        // A relative target counts from the link's own folder: /a/l pointing to b/f gives /a/b/f.
        at = to[0] == '/' ? std::string(to) : folder + "/" + to;
        linked = true;
    }
    if (linked) {
        // The file the last link names, in its folder as the system finds it.
        std::string folder, base;
        SplitHostPath(at, &folder, &base);
        char real[PATH_MAX];
        if (base.empty() || base == "." || base == "..") return Fail(kErrBadFileName, __LINE__);
        // Only the folder goes through realpath, since the file itself may not exist yet.
        if (!realpath(folder.c_str(), real)) return FailErrno(errno, __LINE__);
        place->host = std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + base;
        if (HostPathToWin(place->host.c_str(), &place->name) != ERROR_SUCCESS) return Fail(kErrBadFileName, __LINE__);
    }
    if (place->exists) {
        place->mode = st.st_mode & 0777;
        place->owner = st.st_uid;
        place->group = st.st_gid;
        place->readOnly = !(st.st_mode & S_IWUSR) || access(place->host.c_str(), W_OK) != 0;
    } else {
        place->mode = NewFileMode();
    }
    return 0;
}

void CarrySaveAttributes(const SavePlace& place, const char* temp) {
    std::string host;
    if (!temp || WinPathToHost(temp, &host) != ERROR_SUCCESS) return;
    // Working on a descriptor ties the owner and mode changes to one file, whatever happens to the
    // name meanwhile.
    int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    mode_t mode = static_cast<mode_t>(place.mode);
    struct stat now {};
    if (place.exists && fstat(fd, &now) == 0 && (now.st_uid != place.owner || now.st_gid != place.group)) {
        // The owner is kept where the system lets the user, the group where the user is in it.
        bool kept = fchown(fd, place.owner, place.group) == 0 || fchown(fd, static_cast<uid_t>(-1), place.group) == 0;
        // The bits of others, moved up three places, cap the group's bits: 0664 becomes 0644, and
        // 0640 becomes 0600.
        if (!kept) mode = (mode & ~070u) | (mode & ((mode & 07u) << 3));
    }
    (void)fchmod(fd, mode);
    close(fd);
}
