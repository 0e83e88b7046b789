#include "platform/kernel/replacing_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

bool ReplacingFile::Open(LPCSTR target) {
    Abandon();
    if (!target || !*target) return SetLastError(ERROR_INVALID_NAME), false;
    std::string host;
    if (DWORD err = WinPathToHost(target, &host)) return SetLastError(err), false;
    size_t slash = host.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : host.substr(0, slash ? slash : 1);
    std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
    std::string tmpl = (dir == "/" ? std::string() : dir) + "/." + base + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : WinErrorFromErrno(errno)), false;
    fd_ = fd;
    failed_ = false;
    temp_ = name.data();
    target_ = host;
    return true;
}

bool ReplacingFile::Write(const void* data, size_t size) {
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
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) return SetLastError(ERROR_INVALID_HANDLE), false;
    bool ok = !failed_;
    int err = 0;
    if (ok && (fchmod(fd_, 0644) != 0 || fdatasync(fd_) != 0)) err = errno, ok = false;
    if (close(fd_) != 0 && ok) err = errno, ok = false;
    fd_ = -1;
    if (ok && rename(temp_.c_str(), target_.c_str()) != 0) err = errno, ok = false;
    if (!ok) {
        unlink(temp_.c_str());
        if (err) SetLastError(WinErrorFromErrno(err));
    }
    temp_.clear();
    return ok;
}

void ReplacingFile::Abandon() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
    temp_.clear();
}
