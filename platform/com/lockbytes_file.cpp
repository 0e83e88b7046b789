// Byte arrays on files for root storages, with the share modes of the opens
// of one file checked against each other.
#include "platform/com/lockbytes_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/com/storage_objects.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/replacing_file.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

// Turns host path bytes into the UTF-16 display name of a temporary file. It never fails: a byte
// that cannot start a sequence gives U+FFFD and is skipped, and a sequence cut off by the end
// gives one U+FFFD and ends the text.
std::u16string Utf8ToUtf16(const std::string& in) {
    std::u16string out;
    for (size_t i = 0; i < in.size();) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        uint32_t c;
        int extra;
        if (b < 0x80) {
            c = b, extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last byte needed is at i + extra. In a 5-byte string a three-byte lead at index 4
        // gives 6 >= 5 and is cut off, while a plain character there compares 4 >= 6 and goes
        // through.
        if (i + extra >= in.size() + (extra ? 0 : 1)) {
            out.push_back(0xFFFD);
            break;
        }
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
        i += extra + 1;
        if (c >= 0x10000) {
            // Above the 16-bit range a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600,
            // whose upper bits give 0xD83D and lower ten bits 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

HRESULT HresultFromErrno(int err) {
    switch (err) {
        case ENOENT: return STG_E_FILENOTFOUND;
        case ENOTDIR: return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return STG_E_ACCESSDENIED;
        case EROFS: return STG_E_DISKISWRITEPROTECTED;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return STG_E_MEDIUMFULL;
        case EMFILE:
        case ENFILE: return STG_E_TOOMANYOPENFILES;
        case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
        case ENAMETOOLONG: return STG_E_PATHNOTFOUND;
        case EEXIST: return STG_E_FILEALREADYEXISTS;
        default: return STG_E_ACCESSDENIED;
    }
}

// The absolute path with links resolved; for a file not there yet, its
// folder's resolved path and its name.
std::string Canonical(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The root already ends in a slash, so "/x.stg" stays as it is. "//x.stg" would be a second
    // key for the same file and hide its opens from each other.
    if (realpath(dir.c_str(), buf)) return std::string(buf) + (std::string(buf) == "/" ? "" : "/") + base;
    return path;
}

// The opens of each file in this process, with their access and share modes.
struct ShareEntry {
    // Serves as identity only: the destructor finds its own entry by this address, and nothing
    // reads through it.
    const void* owner;
    DWORD mode;
};
// Guards the share table. Open holds it from the conflict check until its entry is added, so two
// opens cannot both pass the check before either is listed.
std::mutex g_shareMutex;
std::map<std::string, std::vector<ShareEntry>>& ShareTable() {
    // Allocated and never freed, so a byte array released while the process's static objects are
    // being destroyed still finds its table.
    static auto* table = new std::map<std::string, std::vector<ShareEntry>>;
    return *table;
}

bool DeniesRead(DWORD mode) {
    DWORD s = StgShareOf(mode);
    return s == STGM_SHARE_EXCLUSIVE || s == STGM_SHARE_DENY_READ;
}
bool DeniesWrite(DWORD mode) {
    DWORD s = StgShareOf(mode);
    return s == STGM_SHARE_EXCLUSIVE || s == STGM_SHARE_DENY_WRITE;
}

// The test runs both ways, since either open may be the one that denies. With a reader that denies
// writing already there, a read/write open fails the second test; if the writer came first, the
// reader fails the fourth.
bool SharesWith(DWORD existing, DWORD wanted) {
    if (DeniesRead(existing) && StgModeReads(wanted)) return false;
    if (DeniesWrite(existing) && StgModeWrites(wanted)) return false;
    if (DeniesRead(wanted) && StgModeReads(existing)) return false;
    if (DeniesWrite(wanted) && StgModeWrites(existing)) return false;
    return true;
}

// pwrite may take fewer bytes than asked or be interrupted by a signal, so it is repeated from
// where it stopped. It leaves the descriptor's file position alone.
HRESULT WriteAll(int fd, const BYTE* data, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == ENOSPC || errno == EFBIG || errno == EDQUOT ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
        }
        done += static_cast<size_t>(n);
    }
    return S_OK;
}

}  // namespace

HRESULT StgHostPath(LPCOLESTR name, std::string* out) {
    if (!name) return STG_E_INVALIDPOINTER;
    if (!*name) return STG_E_INVALIDNAME;
    // File names are ANSI to the rest of the layer; a name with no ANSI form names no file.
    BOOL lossy = FALSE;
    // The length -1 makes the size count the terminating null: "abc" gives 4, and the string is
    // cut back to 3 after the conversion. lossy is set when a character had to be replaced, which
    // would name a different file.
    int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return STG_E_INVALIDNAME;
    std::string ansi(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, ansi.data(), size, nullptr, nullptr) != size)
        return STG_E_INVALIDNAME;
    ansi.resize(static_cast<size_t>(size - 1));
    switch (WinPathToHost(ansi.c_str(), out)) {
        case ERROR_SUCCESS: return S_OK;
        case ERROR_FILE_NOT_FOUND: return STG_E_FILENOTFOUND;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH: return STG_E_PATHNOTFOUND;
        case ERROR_ACCESS_DENIED: return STG_E_ACCESSDENIED;
        default: return STG_E_INVALIDNAME;
    }
}

HRESULT FileLockBytes::Open(LPCOLESTR name, DWORD mode, bool create, FileLockBytes** out) {
    *out = nullptr;
    // A new root storage has to be written, so creating with a read-only mode is refused before
    // anything on disk is touched.
    if (create && !StgModeWrites(mode)) return STG_E_INVALIDFLAG;
    std::string path;
    int fd = -1;
    std::lock_guard<std::mutex> lock(g_shareMutex);
    if (!name) {
        if (!create) return STG_E_INVALIDNAME;
        const char* dir = getenv("TMPDIR");
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/~stg" + "XXXXXX";
        // mkostemp writes the unique name into its argument, so it gets a writable,
        // null-terminated copy; path is then read back from it.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        fd = mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) return HresultFromErrno(errno);
        path = buf.data();
    } else {
        HRESULT hr = StgHostPath(name, &path);
        if (FAILED(hr)) return hr;
    }
    std::string canonical = Canonical(path);
    // Checked before a named file is opened or created, so a refused open leaves the disk as it
    // was. Only a temporary already has a descriptor here, which must be closed on refusal.
    auto found = ShareTable().find(canonical);
    if (found != ShareTable().end()) {
        for (const ShareEntry& e : found->second) {
            if (!SharesWith(e.mode, mode)) {
                if (fd >= 0) close(fd);
                return STG_E_SHAREVIOLATION;
            }
        }
    }
    if (fd < 0) {
        if (create) {
            // O_EXCL makes the existence test and the creation one step: EEXIST is how an existing
            // file is noticed, and STGM_CREATE then decides whether it may be taken over.
            fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) {
                if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
                // Opened without O_TRUNC, so the old contents stay until they are written over or
                // replaced.
                fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
            }
        } else {
            fd = open(path.c_str(), (StgModeWrites(mode) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        }
        if (fd < 0) {
            HRESULT hr = HresultFromErrno(errno);
            size_t slash = path.rfind('/');
            // ENOENT stands for a missing file and a missing folder alike. For "/a/b/x.stg" the
            // folder "/a/b" is probed, and its absence turns the answer into STG_E_PATHNOTFOUND. A
            // file directly under the root skips the probe.
            if (hr == STG_E_FILENOTFOUND && slash != std::string::npos && slash > 0 &&
                access(path.substr(0, slash).c_str(), F_OK) != 0)
                hr = STG_E_PATHNOTFOUND;
            return hr;
        }
    }
    struct stat st {};
    // A folder can be opened for reading without an error, so anything but a regular file is
    // turned away here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return STG_E_ACCESSDENIED;
    }
    auto* lb = new FileLockBytes;
    lb->fd_ = fd;
    lb->mode_ = mode;
    lb->path_ = canonical;
    lb->displayName_ = name ? std::u16string(name) : Utf8ToUtf16(path);
    // From here the share mode counts against later opens; the destructor takes the entry out
    // again under the same key.
    ShareTable()[canonical].push_back({lb, mode});
    *out = lb;
    return S_OK;
}

FileLockBytes::~FileLockBytes() {
    if (fd_ >= 0) close(fd_);
    std::lock_guard<std::mutex> lock(g_shareMutex);
    // Unlinked while the lock is held and the entry is still listed, so no Open in this process
    // comes between the two steps.
    if (deleteOnRelease_) unlink(path_.c_str());
    auto it = ShareTable().find(path_);
    if (it == ShareTable().end()) return;
    auto& opens = it->second;
    // Matched by owner, not by mode, because several opens of one file may carry the same mode.
    opens.erase(std::remove_if(opens.begin(), opens.end(), [this](const ShareEntry& e) { return e.owner == this; }),
                opens.end());
    if (opens.empty()) ShareTable().erase(it);
}

HRESULT FileLockBytes::Replace(const std::vector<BYTE>& image, bool sync) {
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    size_t slash = path_.rfind('/');
    std::string dir = slash == std::string::npos || slash == 0 ? "/" : path_.substr(0, slash);
    // The temporary goes beside the target because rename works only within one file system. Until
    // the rename the old file keeps its full contents, so a failure on this route loses nothing.
    const std::string tmpl = TemporaryTemplateBeside(path_);
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    int tfd = mkostemp(buf.data(), O_CLOEXEC);
    if (tfd < 0) {
        if (errno != EACCES && errno != EPERM) return HresultFromErrno(errno);
        // The folder takes no new files: write over the old contents.
        HRESULT hr = WriteAll(fd_, image.data(), image.size(), 0);
        // Cuts off what is left of a longer old version: 10 bytes written over a 30-byte file
        // would otherwise keep 20 old ones.
        if (SUCCEEDED(hr) && ftruncate(fd_, static_cast<off_t>(image.size())) != 0) hr = STG_E_WRITEFAULT;
        if (SUCCEEDED(hr) && sync && fsync(fd_) != 0) hr = STG_E_WRITEFAULT;
        return hr;
    }
    struct stat st {};
    // mkostemp creates the file for its owner alone, so the permission bits of the old file are
    // carried over before it takes the name.
    if (fstat(fd_, &st) == 0) (void)fchmod(tfd, st.st_mode & 07777);
    HRESULT hr = WriteAll(tfd, image.data(), image.size(), 0);
    // Must come before the rename: otherwise a crash could leave the name on a file whose data
    // never reached the disk.
    if (SUCCEEDED(hr) && sync && fsync(tfd) != 0) hr = STG_E_WRITEFAULT;
    if (SUCCEEDED(hr) && rename(buf.data(), path_.c_str()) != 0) hr = HresultFromErrno(errno);
    if (FAILED(hr)) {
        close(tfd);
        unlink(buf.data());
        return hr;
    }
    // The old descriptor refers to the file that has just lost its name. Later reads and writes
    // must go to the new one, which mkostemp opened for both.
    close(fd_);
    fd_ = tfd;
    if (sync) {
        // The rename is a change to the folder, so the folder is synced too. This is best effort:
        // the contents are already in place, and a failure here is not reported.
        int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            (void)fsync(dfd);
            close(dfd);
        }
    }
    return S_OK;
}

STDMETHODIMP FileLockBytes::ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // off_t is signed, so the end of the range must not pass INT64_MAX. Subtracting cb from the
    // limit, rather than adding it to offset, keeps the test itself from wrapping round.
    if (offset.QuadPart > static_cast<uint64_t>(INT64_MAX) - cb) return STG_E_SEEKERROR;
    size_t done = 0;
    while (done < cb) {
        ssize_t n = pread(fd_, static_cast<BYTE*>(pv) + done, cb - done, static_cast<off_t>(offset.QuadPart + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return STG_E_READFAULT;
        }
        // End of file is not an error: 20 bytes asked at offset 90 of a 100-byte file give S_OK
        // with a count of 10.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (pcbRead) *pcbRead = static_cast<ULONG>(done);
    return S_OK;
}

STDMETHODIMP FileLockBytes::WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    if (offset.QuadPart > static_cast<uint64_t>(INT64_MAX) - cb) return STG_E_SEEKERROR;
    HRESULT hr = WriteAll(fd_, static_cast<const BYTE*>(pv), cb, static_cast<off_t>(offset.QuadPart));
    // The count is all or nothing: cb after a full write, 0 in every other case.
    if (SUCCEEDED(hr) && pcbWritten) *pcbWritten = cb;
    return hr;
}

STDMETHODIMP FileLockBytes::Flush() {
    // An array opened without write access has nothing of its own to force out, so it succeeds at
    // once.
    if (StgModeWrites(mode_) && fsync(fd_) != 0) return STG_E_WRITEFAULT;
    return S_OK;
}

STDMETHODIMP FileLockBytes::SetSize(ULARGE_INTEGER cb) {
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    // A larger size would turn negative as an off_t.
    if (cb.QuadPart > static_cast<uint64_t>(INT64_MAX)) return STG_E_MEDIUMFULL;
    if (ftruncate(fd_, static_cast<off_t>(cb.QuadPart)) != 0) return HresultFromErrno(errno);
    return S_OK;
}

STDMETHODIMP FileLockBytes::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
STDMETHODIMP FileLockBytes::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

STDMETHODIMP FileLockBytes::Stat(STATSTG* out, DWORD flags) {
    if (!out) return STG_E_INVALIDPOINTER;
    struct stat st {};
    // Asked first, so that a failure returns before anything in out is filled in.
    if (fstat(fd_, &st) != 0) return STG_E_ACCESSDENIED;
    HRESULT hr = StgBeginStat(out, flags, STGTY_LOCKBYTES, displayName_);
    if (FAILED(hr)) return hr;
    out->cbSize.QuadPart = static_cast<uint64_t>(st.st_size);
    out->mtime = StgFileTime(st.st_mtim);
    out->ctime = StgFileTime(st.st_ctim);
    out->atime = StgFileTime(st.st_atim);
    out->grfMode = mode_;
    return S_OK;
}
