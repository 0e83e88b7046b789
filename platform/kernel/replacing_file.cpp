/*
 * Replaces a file in one step: Open resolves the target and creates a temporary beside it, Write
 * appends bytes to that temporary, and Commit syncs it and renames it over the target. The
 * descriptor doubles as the state: it is non-negative just between a successful Open and the
 * Commit or Abandon that ends it. A process-wide set under a lock holds the temporaries' names, so
 * that RemoveReplacingTemporaries can unlink them without reaching the objects.
 */
#include "platform/kernel/replacing_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

std::mutex g_tempsLock;
std::set<std::string>& Temporaries() {
    static std::set<std::string> temps;
    return temps;
}
void Track(const std::string& temp, bool open) {
    std::lock_guard<std::mutex> hold(g_tempsLock);
    if (open) Temporaries().insert(temp);
    else Temporaries().erase(temp);
}

// Follows links from the target to the file they name (which may not exist
// yet); false for a chain that does not end.
bool FollowLinks(std::string* host) {
    // The sixteenth look must find something other than a link, so at most 15 links are followed
    // and a loop ends in false.
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st {};
        if (lstat(host->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        // Some links report size 0, as those under /proc do, so 255 bytes are allowed then.
        std::vector<char> to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(host->c_str(), to.data(), to.size() - 1);
        if (n <= 0) return false;
        std::string next(to.data(), static_cast<size_t>(n));
        // A relative link counts from the link's own folder: /a/b/x holding ../c becomes
        // /a/b/../c.
        if (next[0] != '/') next = host->substr(0, host->rfind('/') + 1) + next;
        *host = next;
    }
    return false;
}

}  // namespace

unsigned CurrentUmask() {
    // umask() can only be read by setting it, which would race with other
    // threads creating files: the kernel tells it instead.
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return mask & 0777;
    }
    // The lock keeps two callers from reading each other's 077 as the real mask. A file another
    // thread creates in the gap gets tighter permissions, not looser ones.
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    const mode_t mask = umask(077);
    umask(mask);
    return static_cast<unsigned>(mask) & 0777;
}

std::string TemporaryTemplateBeside(const std::string& host) {
    const size_t slash = host.rfind('/');
    // A slash at position 0 keeps "/" as the folder, so /x.ini gives /.x.ini.XXXXXX, while a bare
    // x.ini gives ./.x.ini.XXXXXX.
    const std::string dir = slash == std::string::npos ? std::string(".") : host.substr(0, slash ? slash : 1);
    std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
    constexpr size_t kRoom = NAME_MAX - 8;  // "." before, ".XXXXXX" after
    if (base.size() > kRoom) {
        // base[n] is the first byte dropped; while it is a UTF-8 continuation byte, the cut moves
        // back to the character's start.
        size_t n = kRoom;
        while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80) --n;  // not inside a character
        base.resize(n);
    }
    return (dir == "/" ? std::string() : dir) + "/." + base + ".XXXXXX";
}

bool ReplacingFile::Open(LPCSTR target, Name how) {
    Abandon();
    if (!target || !*target) return SetLastError(ERROR_INVALID_NAME), false;
    std::string host;
    if (DWORD err = how == Name::Exact ? WinPathToHostExact(target, &host) : WinPathToHost(target, &host))
        return SetLastError(err), false;
    if (!FollowLinks(&host)) return SetLastError(ERROR_BAD_FILE_TYPE), false;
    // With a umask of 022, 0666 becomes 0644; an existing target's own mode overrides this below.
    mode_ = newMode_ & ~CurrentUmask();
    struct stat st {};
    if (stat(host.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return SetLastError(ERROR_BAD_FILE_TYPE), false;
        // Read-only is the owner's write bit (as the file attributes read
        // it), whoever runs the program; beyond it the system decides.
        if (!(st.st_mode & S_IWUSR) || access(host.c_str(), W_OK) != 0)
            return SetLastError(ERROR_ACCESS_DENIED), false;
        mode_ = st.st_mode & 07777;
    }
    const std::string tmpl = TemporaryTemplateBeside(host);
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // Rename cannot cross file systems, hence the target's own folder.
    int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : WinErrorFromErrno(errno)), false;
    fd_ = fd;
    failed_ = false;
    temp_ = name.data();
    Track(temp_, true);
    target_ = host;
    return true;
}

bool ReplacingFile::Write(const void* data, size_t size) {
    // One failed write blocks later ones and makes Commit discard the file.
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size) {
        ssize_t n = write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastError(WinErrorFromErrno(errno));
            failed_ = true;
            return false;
        }
        // The system may take fewer bytes than asked, so the loop goes on with the rest.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) return SetLastError(ERROR_INVALID_HANDLE), false;
    bool ok = !failed_;
    int err = 0;
    // Mode and data are settled before the rename, so the target's name never shows mode 0600 or
    // unsynced contents.
    if (ok && (fchmod(fd_, mode_) != 0 || fdatasync(fd_) != 0)) err = errno, ok = false;
    if (close(fd_) != 0 && ok) err = errno, ok = false;
    fd_ = -1;
    if (ok && rename(temp_.c_str(), target_.c_str()) != 0) err = errno, ok = false;
    if (!ok) {
        unlink(temp_.c_str());
        // After a failed Write err is 0, which leaves the error Write set in place.
        if (err) SetLastError(WinErrorFromErrno(err));
    }
    // The name stays tracked until the temporary has been renamed or unlinked.
    Track(temp_, false);
    temp_.clear();
    return ok;
}

void ReplacingFile::Abandon() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
    Track(temp_, false);
    temp_.clear();
}

void RemoveReplacingTemporaries() {
    std::lock_guard<std::mutex> hold(g_tempsLock);
    for (const std::string& temp : Temporaries()) unlink(temp.c_str());
}
