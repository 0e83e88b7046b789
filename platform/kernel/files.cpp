/*
 * Implements Win32 file handles, file operations by name and folder searches on top of POSIX
 * calls. Names are turned into host paths, and handles lead to records in one process-wide set of
 * tables, whose mutex spans a share-mode check and the change that relies on it. An open with data
 * access is recorded in a list by inode for this process and, where locking works, as byte locks
 * on the file for other processes; closing undoes both. Failures set the last error and return the
 * call's failure value. A search reads and sorts its folder up front, and later calls step through
 * that copy.
 */
#include "platform/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

// Access bits as the share-mode rules see them.
constexpr DWORD kAccRead = 1;
// The three access values are 1 << 0, 1 << 1 and 1 << 2, because the share-lock helpers turn a
// loop index k into the access bit with 1u << k.
constexpr DWORD kAccWrite = 2;
constexpr DWORD kAccDelete = 4;

// What a file handle stands for. The device and inode are kept so that closing can find the entry
// in the open table without asking the file system again.
struct FileObject {
    int fd = -1;
    DWORD access = 0;  // kAcc* bits
    DWORD share = 0;   // FILE_SHARE_* bits
    dev_t dev = 0;
    ino_t ino = 0;
};

// The result of a search, taken as a whole when it starts; next is the index of the item the
// following FindNextFileA call hands out.
struct FindState {
    std::vector<WIN32_FIND_DATAA> items;
    size_t next = 0;
};

// Identifies a file by device and inode rather than by path, so opens through different spellings
// or hard links meet in the same entry of the open table.
struct InodeKey {
    dev_t dev;
    ino_t ino;
    bool operator<(const InodeKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

// One open with data access, as the share check in this process sees it. The handle is there so
// that closing removes exactly this entry.
struct OpenEntry {
    HANDLE handle;
    DWORD access;
    DWORD share;
};

struct FileTables {
    HandleTable<FileObject> files{HandleKind::File};
    HandleTable<FindState> finds{HandleKind::FindFile};
    // Guards the open table, and makes each check of share modes and the
    // registration that follows it one step.
    std::mutex mutex;
    // Holds just the opens that asked for data access; a file's key is erased when its last entry
    // goes.
    std::map<InodeKey, std::vector<OpenEntry>> opens;
    std::mutex closersMutex;
    // Indexed by the handle kind masked with 31; null means that no closer is registered for the
    // kind.
    CloseHandleFn closers[32] = {};
};

FileTables& Tables() {
    // The object is not destroyed at exit, so destructors of other static objects can still close
    // their handles.
    static FileTables* t = new FileTables;  // lives to process exit
    return *t;
}

// The result type follows the failure value passed in, so one helper serves calls that return
// handles, DWORDs and BOOLs.
template <typename T>
T Fail(DWORD err, T result) {
    SetLastError(err);
    return result;
}

BOOL FailBool(DWORD err) { return Fail<BOOL>(err, FALSE); }

// Folds generic and specific rights into the three bits the share rules use. GENERIC_READ |
// GENERIC_WRITE gives 3 and GENERIC_ALL gives 7; a request with none of the tested rights gives 0,
// and such an open stays out of the share checks.
DWORD NormalizeAccess(DWORD desired) {
    DWORD a = 0;
    if (desired & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) a |= kAccRead;
    if (desired & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) a |= kAccWrite;
    if (desired & (DELETE | GENERIC_ALL)) a |= kAccDelete;
    return a;
}

// The Windows rule: an open conflicts with another when either wants an access
// that the other does not share.
bool Conflicts(DWORD accA, DWORD shareA, DWORD accB, DWORD shareB) {
    // Checks one direction, and the rule needs both. A reader that shares reading only and a
    // writer that shares everything conflict, because the writer's access meets a share mode
    // without FILE_SHARE_WRITE.
    auto one = [](DWORD acc, DWORD otherShare) {
        return ((acc & kAccRead) && !(otherShare & FILE_SHARE_READ)) ||
               ((acc & kAccWrite) && !(otherShare & FILE_SHARE_WRITE)) ||
               ((acc & kAccDelete) && !(otherShare & FILE_SHARE_DELETE));
    };
    return one(accA, shareB) || one(accB, shareA);
}

}  // namespace

// Sets or releases a lock on one byte without waiting. The lock belongs to the open file
// description, so closing another descriptor of the same file in this process does not drop it, as
// it would with classic POSIX record locks.
bool LockHostByte(int fd, int64_t offset, bool hold) {
    // Zero-initialising matters here: the F_OFD commands require l_pid to be 0.
    struct flock fl {};
    // A read lock lets several holders keep the same byte, and it can be taken on a descriptor
    // opened only for reading.
    fl.l_type = hold ? F_RDLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Returns 1 when another open file description holds the byte, 0 when none does and -1 when the
// query fails.
int HostByteHeld(int fd, int64_t offset) {
    struct flock fl {};
    // The query asks about a write lock because that clashes even with the read locks LockHostByte
    // takes. Locks held through fd itself are not reported.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return -1;
    return fl.l_type != F_UNLCK ? 1 : 0;
}

namespace {

// --- Share modes across processes -----------------------------------------
// Bytes 0-2 above kLockBase: held by opens with read, write, delete access;
// bytes 3-5: held by opens that do not share reading, writing, deleting.

constexpr off_t kLockBase = INT64_MAX - 15;

// The bytes lie close to the largest possible offset. Locks may reach past the end of a file, so
// nothing has to exist there.
bool LockByte(int fd, int k) { return LockHostByte(fd, kLockBase + k, true); }

// A failed query (-1) counts as not held.
bool ByteHeldByOther(int fd, int k) { return HostByteHeld(fd, kLockBase + k) == 1; }

// Takes this open's locks; false when the file system does not lock.
bool HoldShareLocks(int fd, DWORD acc, DWORD share) {
    // In the order of the access bits, so that index k means the same right in both masks. An open
    // for reading that shares only reading takes bytes 0, 4 and 5.
    const DWORD shareBits[3] = {FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE};
    for (int k = 0; k < 3; ++k) {
        if ((acc & (1u << k)) && !LockByte(fd, k)) return false;
        if (!(share & shareBits[k]) && !LockByte(fd, 3 + k)) return false;
    }
    return true;
}

// The mirror image of HoldShareLocks: each wanted access looks for someone who does not share it,
// and each right not shared looks for someone who has it. A second open that wants to write asks
// for byte 3 + 1 = 4 and so finds an open that shares only reading.
bool ConflictsAcrossProcesses(int fd, DWORD acc, DWORD share) {
    const DWORD shareBits[3] = {FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE};
    for (int k = 0; k < 3; ++k) {
        if ((acc & (1u << k)) && ByteHeldByOther(fd, 3 + k)) return true;
        if (!(share & shareBits[k]) && ByteHeldByOther(fd, k)) return true;
    }
    return false;
}

// Whether an open of (acc, share) on the inode conflicts with the opens of this
// process. Caller holds the tables' mutex.
bool ConflictsInProcess(FileTables& t, const InodeKey& key, DWORD acc, DWORD share) {
    auto it = t.opens.find(key);
    if (it == t.opens.end()) return false;
    for (const OpenEntry& e : it->second)
        if (Conflicts(acc, share, e.access, e.share)) return true;
    return false;
}

// Whether an operation that needs (acc, share) on an existing host file, such
// as a delete or a rename, would violate the share mode of some open.
bool WouldViolateShare(FileTables& t, const std::string& host, const struct stat& st, DWORD acc, DWORD share) {
    // The list of this process is asked first, as it needs no descriptor and also covers opens
    // whose byte locks could not be taken.
    if (ConflictsInProcess(t, InodeKey{st.st_dev, st.st_ino}, acc, share)) return true;
    if (!S_ISREG(st.st_mode)) return false;
    // A descriptor is needed just to query the locks. O_NONBLOCK keeps the open from waiting if
    // the name has become a FIFO since it was examined, and O_NOFOLLOW refuses a link put in its
    // place.
    int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened for the query counts as free of conflicts; the caller's own
    // operation then decides.
    if (fd < 0) return false;
    bool conflict = ConflictsAcrossProcesses(fd, acc, share);
    close(fd);
    return conflict;
}

// The owner's write bit alone stands for the read-only attribute; the bits of group and others are
// not looked at.
bool IsReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

std::string LastHostComponent(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

// A name directly under the root has its only slash at index 0, where cutting would leave an empty
// string, so "/" is returned instead.
std::string HostParent(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : host.substr(0, slash);
}

DWORD AttributesOf(const struct stat& st, const std::string& name) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
    // Dot files such as ".profile" are shown as hidden; the size test and the comparison keep "."
    // and ".." from being hidden.
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is meaningful only on its own, so it is returned just when no other
    // bit applies.
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDiff = 116444736000000000LL;

// Converts to 100 ns ticks since 1601. One second after the 1970 epoch becomes 10000000 +
// 116444736000000000 = 116444736010000000, which is then split into two 32-bit halves. Times
// before 1601 become 0.
FILETIME ToFileTime(const struct timespec& ts) {
    int64_t v = static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kEpochDiff;
    if (v < 0) v = 0;
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(v) >> 32)};
}

struct timespec FromFileTime(const FILETIME& ft) {
    int64_t v = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) - kEpochDiff;
    int64_t sec = v / 10000000;
    int64_t rem = v % 10000000;
    // Division in C++ rounds toward zero, but tv_nsec must not be negative. One tick before 1970
    // gives v = -1, sec = 0 and rem = -1; the correction makes it sec = -1 and rem = 9999999, that
    // is 999999900 ns.
    if (rem < 0) {
        rem += 10000000;
        --sec;
    }
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(sec);
    ts.tv_nsec = static_cast<long>(rem * 100);
    return ts;
}

// The birth time where the file system records one, else the modification time. The flags must
// match those st was obtained with, so that both describe the same object when the path is a link.
struct timespec BirthOrModified(int dirfd, const char* path, int flags, const struct stat& st) {
    struct statx sx {};
    // statx can succeed without delivering the birth time, so the returned mask has to be tested
    // too.
    if (statx(dirfd, path, flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        struct timespec ts {};
        ts.tv_sec = sx.stx_btime.tv_sec;
        ts.tv_nsec = sx.stx_btime.tv_nsec;
        return ts;
    }
    return st.st_mtim;
}

// Reads errno, so it must be called straight after the stat call that failed.
DWORD StatError(const std::string& host) {
    return errno == ENOENT ? MissingPathError(host) : WinErrorFromErrno(errno);
}

// rename(2) that never replaces: RENAME_NOREPLACE where the file system has
// it, else a hard link and unlink (files) or a checked rename (folders).
int RenameNoReplace(const std::string& from, const std::string& to, bool isDir) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These three errors mean that the flag or the call is not supported here; others, such as
    // EEXIST, are real answers and go back to the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (!isDir) {
        // link fails with EEXIST if the target exists, so nothing is replaced even if the target
        // appears at this moment.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return 0;
        }
        // EPERM and EOPNOTSUPP are what a file system without hard links reports; such files fall
        // through to the checked rename.
        if (errno != EPERM && errno != EOPNOTSUPP) return -1;
    }
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

// write may accept fewer bytes than asked, so the loop goes on with the rest. On failure errno is
// left for the caller to translate.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies the open source into a new file beside target and renames it into
// place; an existing target stays whole until the copy is complete.
DWORD CopyIntoPlace(int srcFd, const struct stat& srcSt, const std::string& target, bool failIfExists) {
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    std::string tmp = HostParent(target) + "/.~cpyXXXXXX";
    // mkostemp replaces the X characters inside the string, so tmp holds the real name afterwards.
    int out = mkostemp(tmp.data(), O_CLOEXEC);
    if (out < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : WinErrorFromErrno(errno);
    DWORD err = ERROR_SUCCESS;
    std::vector<char> buf(1 << 16);
    off_t pos = 0;
    for (;;) {
        // Reading by position leaves the file offset of the source descriptor untouched.
        ssize_t r = pread(srcFd, buf.data(), buf.size(), pos);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            err = WinErrorFromErrno(errno);
            break;
        }
        if (r == 0) break;
        if (!WriteAll(out, buf.data(), static_cast<size_t>(r))) {
            err = WinErrorFromErrno(errno);
            break;
        }
        pos += r;
    }
    if (!err) {
        // The times are set after the last write, since writing would move the modification time
        // again.
        struct timespec times[2] = {srcSt.st_atim, srcSt.st_mtim};
        futimens(out, times);
        // mkostemp creates the file accessible to its owner only, so the permissions of the source
        // are applied here. The mask drops the set-id and sticky bits.
        if (fchmod(out, srcSt.st_mode & 0777) != 0) err = WinErrorFromErrno(errno);
    }
    // Some file systems report a failed write only at close, so its result counts before the
    // target is replaced. An earlier error is kept.
    if (close(out) != 0 && !err) err = WinErrorFromErrno(errno);
    if (!err) {
        int rc = failIfExists ? RenameNoReplace(tmp, target, false) : rename(tmp.c_str(), target.c_str());
        if (rc != 0) err = errno == EEXIST ? ERROR_FILE_EXISTS : WinErrorFromErrno(errno);
    }
    // Up to here a failure has left the target alone, so removing the temporary file is all the
    // cleanup needed.
    if (err) unlink(tmp.c_str());
    return err;
}

// The last backslash of a full Windows path, never inside a double-byte
// character (a full path always has one after its drive).
size_t LastBackslash(const std::string& s) {
    size_t cut = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // In a double-byte page the second byte of a character may have the value of a backslash,
        // as 0x5C can in page 932, so the character is skipped whole.
        if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ++i;
        else if (s[i] == '\\') cut = i;
    }
    return cut;
}

// A rename is sure to survive a crash only once the folder that holds the name is flushed. This is
// best effort: errors are not reported.
void SyncFolder(const std::string& host) {
    int fd = open(HostParent(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// --- Name patterns -----------------------------------------------------------

BYTE FoldAnsi(BYTE b) {
    if (b >= 'A' && b <= 'Z') return b + 32;
    if (GetACP() == 1252) {
        // In page 1252 these capitals lie 32 below their small letters, except 0xD7, the
        // multiplication sign, which has no case.
        if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 32;
        // The capitals S and Z with caron and the OE ligature lie 16 below their small forms; Y
        // with diaeresis has its small form at 0xFF, far from its capital.
        if (b == 0x8A || b == 0x8C || b == 0x8E) return b + 16;
        if (b == 0x9F) return 0xFF;
    }
    return b;
}

// Splits ANSI text into characters of one or two bytes.
std::vector<std::string> AnsiChars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A lead byte at the very end has no partner and is kept as a character of its own.
        if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
            out.push_back(s.substr(i, 2));
            ++i;
        } else {
            out.push_back(s.substr(i, 1));
        }
    }
    return out;
}

bool SameChar(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 1) return FoldAnsi(static_cast<BYTE>(a[0])) == FoldAnsi(static_cast<BYTE>(b[0]));
    return a == b;  // double-byte characters compare exactly
}

bool Glob(const std::vector<std::string>& pat, const std::vector<std::string>& name) {
    // starP and starN remember the last star and the name position it currently reaches. Only the
    // last star needs to be retried, so no recursion is required.
    size_t p = 0, n = 0, starP = SIZE_MAX, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == "*") {
            starP = p++;
            starN = n;
        } else if (p < pat.size() && (pat[p] == "?" || SameChar(pat[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != SIZE_MAX) {
            // On a mismatch the last star swallows one more character and matching resumes behind
            // it. With "a*b" and "aXbb", the star first takes "X" and "b" matches at index 2, but
            // a character is left over; it then takes "Xb" and the final "b" completes the match.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == "*") ++p;
    return p == pat.size();
}

bool MatchName(const std::string& pattern, const std::string& name) {
    std::vector<std::string> pat = AnsiChars(pattern);
    std::vector<std::string> nm = AnsiChars(name);
    if (Glob(pat, nm)) return true;
    // "name.*" also matches "name" (and "*.*" matches every name).
    if (pat.size() >= 2 && pat[pat.size() - 1] == "*" && pat[pat.size() - 2] == ".") {
        pat.resize(pat.size() - 2);
        return Glob(pat, nm);
    }
    return false;
}

std::string FoldedAnsi(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(FoldAnsi(static_cast<BYTE>(c)));
    return out;
}

// The caller must make sure that the name with its terminator fits cFileName; FindFirstFileA skips
// longer names.
void FillFindData(WIN32_FIND_DATAA* d, const std::string& ansiName, const struct stat& st, const struct timespec& birth) {
    std::memset(d, 0, sizeof *d);
    d->dwFileAttributes = AttributesOf(st, ansiName);
    d->ftCreationTime = ToFileTime(birth);
    d->ftLastAccessTime = ToFileTime(st.st_atim);
    d->ftLastWriteTime = ToFileTime(st.st_mtim);
    // For folders the size fields stay 0 from the memset, whatever size the host reports.
    if (!S_ISDIR(st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(st.st_size);
        d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    }
    std::memcpy(d->cFileName, ansiName.c_str(), ansiName.size() + 1);
}

}  // namespace

// --- Opening and closing -----------------------------------------------------

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    if (!fileName) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    const DWORD disp = creationDisposition;
    const DWORD acc = NormalizeAccess(desiredAccess);
    // Overlapped and delete-on-close opens are refused rather than ignored, and truncating an
    // existing file requires write access.
    if (disp < CREATE_NEW || disp > TRUNCATE_EXISTING ||
        (flagsAndAttributes & (FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE)) ||
        (disp == TRUNCATE_EXISTING && !(acc & kAccWrite)))
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const DWORD share = shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);

    std::string host;
    if (DWORD err = WinPathToHost(fileName, &host)) return Fail(err, INVALID_HANDLE_VALUE);

    FileTables& t = Tables();
    // Held until the open is registered, so no other thread can open, delete or move a file
    // between the share check and the entry in the table.
    std::lock_guard<std::mutex> lock(t.mutex);

    int extra = O_CLOEXEC | O_NOCTTY | ((flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) ? O_DSYNC : 0);
    int fd = -1;
    bool existed = false;
    bool created = false;
    struct stat st;
    // The file may appear or vanish between stat and open because of another process. In both
    // cases the loop looks again, four times at most.
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        if (stat(host.c_str(), &st) == 0) {
            existed = true;
            if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
            if (disp == CREATE_NEW) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
            // The attribute is tested explicitly, since the host would let a privileged user write
            // in spite of the mode bits.
            if (IsReadOnly(st) && ((acc & kAccWrite) || disp == CREATE_ALWAYS || disp == TRUNCATE_EXISTING))
                return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
            // A write-only request is opened for both directions; ReadFile still refuses it,
            // because it goes by the recorded access and not by the descriptor's mode.
            fd = open(host.c_str(), ((acc & kAccWrite) ? O_RDWR : O_RDONLY) | extra);
            // If the host grants writing but not reading, a request for writing alone is retried
            // with O_WRONLY.
            if (fd < 0 && errno == EACCES && (acc & kAccWrite) && !(acc & kAccRead))
                fd = open(host.c_str(), O_WRONLY | extra);
            if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile: look again
            if (fd < 0) return Fail(WinErrorFromErrno(errno), INVALID_HANDLE_VALUE);
        } else {
            if (errno != ENOENT) return Fail(WinErrorFromErrno(errno), INVALID_HANDLE_VALUE);
            existed = false;
            if (disp == OPEN_EXISTING || disp == TRUNCATE_EXISTING)
                return Fail(MissingPathError(host), INVALID_HANDLE_VALUE);
            mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
            // O_EXCL makes the creation fail if someone else has just made the file, so created is
            // true only for a file made here. Mode 0444 still permits writing through this very
            // descriptor.
            fd = open(host.c_str(), O_CREAT | O_EXCL | ((acc & kAccWrite) ? O_RDWR : O_RDONLY) | extra, mode);
            if (fd < 0 && errno == EEXIST && disp != CREATE_NEW) continue;  // made meanwhile: open it
            if (fd < 0) {
                DWORD err = errno == EEXIST ? ERROR_FILE_EXISTS
                            : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                              : WinErrorFromErrno(errno);
                return Fail(err, INVALID_HANDLE_VALUE);
            }
            created = true;
        }
    }
    if (fd < 0) return Fail(WinErrorFromErrno(errno), INVALID_HANDLE_VALUE);
    // The descriptor itself is examined, as the name may have come to mean another file since the
    // stat above.
    if (fstat(fd, &st) != 0) {
        DWORD err = WinErrorFromErrno(errno);
        close(fd);
        return Fail(err, INVALID_HANDLE_VALUE);
    }
    InodeKey key{st.st_dev, st.st_ino};

    // Share modes are checked before the file is changed in any way. An open
    // without data access neither conflicts nor holds anything.
    if (acc) {
        bool conflict = ConflictsInProcess(t, key, acc, share);
        // The locks are taken before looking for others. If two processes open at the same time,
        // at least one of them then sees the other; checking first could let both pass. Where
        // locking fails, the table of this process alone decides.
        if (!conflict && HoldShareLocks(fd, acc, share)) conflict = ConflictsAcrossProcesses(fd, acc, share);
        if (conflict) {
            // A file created by this refused call is removed again.
            if (created) unlink(host.c_str());
            close(fd);
            return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
        }
    }
    if (existed && (disp == CREATE_ALWAYS || disp == TRUNCATE_EXISTING)) {
        // Truncation is done here and not with O_TRUNC at open, which would empty the file before
        // the share check could refuse.
        if (ftruncate(fd, 0) != 0) {
            DWORD err = WinErrorFromErrno(errno);
            close(fd);
            return Fail(err, INVALID_HANDLE_VALUE);
        }
        if (disp == CREATE_ALWAYS && (flagsAndAttributes & FILE_ATTRIBUTE_READONLY)) fchmod(fd, st.st_mode & 07555);
    }

    HANDLE h = t.files.Add(FileObject{fd, acc, share, st.st_dev, st.st_ino});
    if (!h) {
        close(fd);
        return Fail(ERROR_TOO_MANY_OPEN_FILES, INVALID_HANDLE_VALUE);
    }
    if (acc) t.opens[key].push_back(OpenEntry{h, acc, share});
    // For these two dispositions success also tells the caller, through the last error, that the
    // file was there before.
    SetLastError(existed && (disp == CREATE_ALWAYS || disp == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

namespace {

BOOL CloseFileHandle(HANDLE h) {
    FileTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    FileObject obj;
    // The handle leaves the table first, so a second close of it fails here and does not reach a
    // descriptor number that may have been reused.
    if (!t.files.Remove(h, &obj)) return FailBool(ERROR_INVALID_HANDLE);
    auto it = t.opens.find(InodeKey{obj.dev, obj.ino});
    if (it != t.opens.end()) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [h](const OpenEntry& e) { return e.handle == h; }), v.end());
        if (v.empty()) t.opens.erase(it);
    }
    // Closing stays under the mutex. Otherwise an open on another thread could find the entry gone
    // but the lock bytes still held, and report a sharing violation.
    close(obj.fd);  // releases this open's share locks
    return TRUE;
}

// The open file of a handle, copied out: fd and access.
bool LookupFile(HANDLE h, FileObject* out) {
    FileObject* f = Tables().files.Find(h);
    if (!f) return false;
    *out = *f;
    return true;
}

}  // namespace

BOOL CloseHandle(HANDLE handle) {
    HandleKind kind = HandleKindOf(handle);
    // File handles are closed directly, without a registered closer; the other kinds, searches
    // among them, need an entry in closers.
    if (kind == HandleKind::File) return CloseFileHandle(handle);
    FileTables& t = Tables();
    CloseHandleFn fn = nullptr;
    {
        std::lock_guard<std::mutex> lock(t.closersMutex);
        fn = t.closers[static_cast<int>(kind) & 31];
    }
    if (kind == HandleKind::None || !fn) return FailBool(ERROR_INVALID_HANDLE);
    // The closer runs after the mutex is released, so it may itself call CloseHandle or
    // RegisterCloseHandler.
    return fn(handle);
}

// A later registration for the same kind replaces the earlier one, and a null closer makes
// CloseHandle refuse that kind.
void RegisterCloseHandler(HandleKind kind, CloseHandleFn closer) {
    FileTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.closersMutex);
    t.closers[static_cast<int>(kind) & 31] = closer;
}

// --- Reading, writing, seeking -------------------------------------------

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // The count is cleared before any check, so the caller finds 0 there after a refused call.
    if (bytesRead) *bytesRead = 0;
    FileObject f;
    if (!LookupFile(file, &f)) return FailBool(ERROR_INVALID_HANDLE);
    if (overlapped || (!buffer && bytesToRead)) return FailBool(ERROR_INVALID_PARAMETER);
    if (!(f.access & kAccRead)) return FailBool(ERROR_ACCESS_DENIED);
    char* p = static_cast<char*>(buffer);
    DWORD done = 0;
    // Repeats until the request is filled or the file ends. Reaching the end is success with a
    // smaller count: asking for 100 bytes with 30 left gives TRUE and 30, and the next call gives
    // TRUE and 0.
    while (done < bytesToRead) {
        ssize_t r = read(f.fd, p + done, bytesToRead - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            if (bytesRead) *bytesRead = done;
            return FailBool(WinErrorFromErrno(errno));
        }
        if (r == 0) break;
        done += static_cast<DWORD>(r);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    FileObject f;
    if (!LookupFile(file, &f)) return FailBool(ERROR_INVALID_HANDLE);
    if (overlapped || (!buffer && bytesToWrite)) return FailBool(ERROR_INVALID_PARAMETER);
    if (!(f.access & kAccWrite)) return FailBool(ERROR_ACCESS_DENIED);
    const char* p = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        ssize_t w = write(f.fd, p + done, bytesToWrite - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
            // Bytes already written stay written, so the count is reported along with the failure.
            if (bytesWritten) *bytesWritten = done;
            return FailBool(WinErrorFromErrno(errno));
        }
        done += static_cast<DWORD>(w);
    }
    if (bytesWritten) *bytesWritten = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod) {
    FileObject f;
    if (!LookupFile(file, &f)) return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    // With a high part the two halves form one signed 64-bit distance, so the low half must not be
    // sign-extended: high 1 and low 0 is 4294967296, high -1 and low -10 is -10. Without it,
    // distance alone is signed.
    int64_t dist = distanceHigh
                       ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                              static_cast<uint32_t>(distance))
                       : static_cast<int64_t>(distance);
    int64_t base;
    switch (moveMethod) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = lseek(f.fd, 0, SEEK_CUR); break;
    case FILE_END: {
        struct stat st;
        // The size comes from fstat so that the file position does not move before the checks
        // below have passed.
        base = fstat(f.fd, &st) == 0 ? st.st_size : -1;
        break;
    }
    default: return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    if (base < 0) return Fail(WinErrorFromErrno(errno), INVALID_SET_FILE_POINTER);
    int64_t pos;
    if (__builtin_add_overflow(base, dist, &pos)) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (pos < 0) return Fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    // Without a high part the result must fit the return value, and 0xFFFFFFFF is excluded because
    // it is INVALID_SET_FILE_POINTER.
    if (!distanceHigh && pos >= 0xFFFFFFFFLL) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (lseek(f.fd, static_cast<off_t>(pos), SEEK_SET) < 0) return Fail(WinErrorFromErrno(errno), INVALID_SET_FILE_POINTER);
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    // With a high part the low half can properly be 0xFFFFFFFF; a cleared last error is how the
    // caller tells this from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
    FileObject f;
    if (!LookupFile(file, &f)) return FailBool(ERROR_INVALID_HANDLE);
    if (!(f.access & kAccWrite)) return FailBool(ERROR_ACCESS_DENIED);
    off_t pos = lseek(f.fd, 0, SEEK_CUR);
    // Cuts the file at the current position, or extends it with zero bytes when the position lies
    // beyond the end.
    if (pos < 0 || ftruncate(f.fd, pos) != 0) return FailBool(WinErrorFromErrno(errno));
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    FileObject f;
    if (!LookupFile(file, &f)) return Fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    struct stat st;
    if (fstat(f.fd, &st) != 0) return Fail(WinErrorFromErrno(errno), INVALID_FILE_SIZE);
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // A file of 4294967295 bytes returns the same value as INVALID_FILE_SIZE, so the last error
    // has to be cleared to mark success.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL FlushFileBuffers(HANDLE file) {
    FileObject f;
    if (!LookupFile(file, &f)) return FailBool(ERROR_INVALID_HANDLE);
    if (!(f.access & kAccWrite)) return FailBool(ERROR_ACCESS_DENIED);
    if (fsync(f.fd) != 0) return FailBool(WinErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    FileObject f;
    if (!LookupFile(file, &f)) return FailBool(ERROR_INVALID_HANDLE);
    struct stat st;
    if (fstat(f.fd, &st) != 0) return FailBool(WinErrorFromErrno(errno));
    // An empty path with AT_EMPTY_PATH makes statx examine the open descriptor itself.
    if (creation) *creation = ToFileTime(BirthOrModified(f.fd, "", AT_EMPTY_PATH, st));
    if (lastAccess) *lastAccess = ToFileTime(st.st_atim);
    if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    FileObject f;
    if (!LookupFile(file, &f)) return FailBool(ERROR_INVALID_HANDLE);
    if (!(f.access & kAccWrite)) return FailBool(ERROR_ACCESS_DENIED);
    // A null time, or one of 0 or all ones, leaves that time as it is.
    auto keep = [](const FILETIME* ft) {
        return !ft || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0) ||
               (ft->dwLowDateTime == 0xFFFFFFFF && ft->dwHighDateTime == 0xFFFFFFFF);
    };
    struct timespec times[2];
    // UTIME_OMIT in the nanosecond field tells futimens to leave that time alone; the seconds
    // beside it are ignored.
    times[0] = keep(lastAccess) ? timespec{0, UTIME_OMIT} : FromFileTime(*lastAccess);
    times[1] = keep(lastWrite) ? timespec{0, UTIME_OMIT} : FromFileTime(*lastWrite);
    if (futimens(f.fd, times) != 0) return FailBool(WinErrorFromErrno(errno));
    return TRUE;
}

// --- Names: delete, move, copy, attributes, folders -----------------------

BOOL DeleteFileA(LPCSTR fileName) {
    std::string host;
    if (!fileName) return FailBool(ERROR_PATH_NOT_FOUND);
    if (DWORD err = WinPathToHost(fileName, &host)) return FailBool(err);
    FileTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    struct stat st;
    // lstat is used because unlink removes a link itself, not the file it points to.
    if (lstat(host.c_str(), &st) != 0) return FailBool(StatError(host));
    if (S_ISDIR(st.st_mode)) return FailBool(ERROR_ACCESS_DENIED);
    // The host asks for write permission on the folder and not on the file, so the read-only rule
    // must be enforced here. A link's own mode bits say nothing and are passed over.
    if (!S_ISLNK(st.st_mode) && IsReadOnly(st)) return FailBool(ERROR_ACCESS_DENIED);
    // Deleting acts like an open that wants delete access and shares everything, so it fails when
    // some open lacks FILE_SHARE_DELETE. In another process such an open holds byte 5.
    if (WouldViolateShare(t, host, st, kAccDelete, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return FailBool(ERROR_SHARING_VIOLATION);
    if (unlink(host.c_str()) != 0) return FailBool(WinErrorFromErrno(errno));
    return TRUE;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
    return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    if (!existingFileName || !newFileName) return FailBool(ERROR_INVALID_PARAMETER);
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return FailBool(ERROR_NOT_SUPPORTED);
    std::string src, dst, dstFull;
    if (DWORD err = WinPathToHost(existingFileName, &src)) return FailBool(err);
    if (DWORD err = WinPathToHost(newFileName, &dst)) return FailBool(err);
    // Keeps the new name in its Windows form, whose last part is needed below if both names turn
    // out to mean the same file.
    if (DWORD err = WinFullPath(newFileName, &dstFull)) return FailBool(err);
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    FileTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    struct stat sst;
    if (lstat(src.c_str(), &sst) != 0) return FailBool(StatError(src));
    if (WouldViolateShare(t, src, sst, kAccDelete, kShareAll)) return FailBool(ERROR_SHARING_VIOLATION);
    const bool srcDir = S_ISDIR(sst.st_mode);

    struct stat dst_st;
    if (lstat(dst.c_str(), &dst_st) == 0) {
        // Equal device and inode mean that both names lead to one file, as in a change of case
        // from "a.txt" to "A.txt". This comes before the replace test, which would otherwise
        // report that the target exists.
        if (dst_st.st_dev == sst.st_dev && dst_st.st_ino == sst.st_ino) {
            // The same file under another spelling: take the name as written.
            size_t cut = LastBackslash(dstFull);
            const std::string asWritten = dstFull.substr(cut + 1);
            std::string target = HostParent(dst) + "/" + asWritten;
            // There is nothing to rename if the new name ends in a backslash or already is the
            // name on the host.
            if (asWritten.empty() || target == src) return TRUE;
            if (rename(src.c_str(), target.c_str()) != 0) return FailBool(WinErrorFromErrno(errno));
            if (flags & MOVEFILE_WRITE_THROUGH) SyncFolder(target);
            return TRUE;
        }
        if (!replace) return FailBool(ERROR_ALREADY_EXISTS);
        // Replacing works for files only; a folder on either side is refused.
        if (srcDir || S_ISDIR(dst_st.st_mode)) return FailBool(ERROR_ACCESS_DENIED);
        if (!S_ISLNK(dst_st.st_mode) && IsReadOnly(dst_st)) return FailBool(ERROR_ACCESS_DENIED);
        if (WouldViolateShare(t, dst, dst_st, kAccDelete, kShareAll)) return FailBool(ERROR_SHARING_VIOLATION);
    }

    // The check above cannot rule out that another process creates the target just now, so a move
    // that must not replace uses the variant that refuses an existing target.
    int rc = replace ? rename(src.c_str(), dst.c_str()) : RenameNoReplace(src, dst, srcDir);
    if (rc != 0) {
        // Saved at once, because later calls may overwrite errno.
        int e = errno;
        if (e == EEXIST || e == ENOTEMPTY) return FailBool(ERROR_ALREADY_EXISTS);
        if (e == ENOENT) return FailBool(ERROR_PATH_NOT_FOUND);
        if (e != EXDEV) return FailBool(WinErrorFromErrno(e));
        // EXDEV means that the names lie on different file systems. Copying instead needs the
        // caller's permission and a regular file; folders and links are not copied.
        if (!(flags & MOVEFILE_COPY_ALLOWED) || srcDir || !S_ISREG(sst.st_mode)) return FailBool(ERROR_NOT_SAME_DEVICE);
        // Across file systems: copy, then remove the source. A source that
        // cannot be removed is found out before the target changes.
        if (access(HostParent(src).c_str(), W_OK) != 0) return FailBool(WinErrorFromErrno(errno));
        int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return FailBool(WinErrorFromErrno(errno));
        DWORD err = CopyIntoPlace(in, sst, dst, !replace);
        close(in);
        // A move reports an existing target as ERROR_ALREADY_EXISTS, where the copy helper says
        // ERROR_FILE_EXISTS.
        if (err) return FailBool(err == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : err);
        // If this fails, the finished copy stays in place and the source remains beside it.
        if (unlink(src.c_str()) != 0) return FailBool(WinErrorFromErrno(errno));
    }
    if (flags & MOVEFILE_WRITE_THROUGH) SyncFolder(dst);
    return TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
    if (!existingFileName || !newFileName) return FailBool(ERROR_INVALID_PARAMETER);
    std::string dst;
    if (DWORD err = WinPathToHost(newFileName, &dst)) return FailBool(err);
    // Opening through CreateFileA applies the share rules to the source. It takes the tables'
    // mutex itself, so that mutex must not be held yet.
    HANDLE in = CreateFileA(existingFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, 0);
    // CreateFileA has already set the last error, which is passed on unchanged.
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    FileObject f;
    LookupFile(in, &f);
    struct stat sst;
    DWORD err = fstat(f.fd, &sst) == 0 ? ERROR_SUCCESS : WinErrorFromErrno(errno);
    if (!err) {
        FileTables& t = Tables();
        std::lock_guard<std::mutex> lock(t.mutex);
        struct stat dst_st;
        // Sharing nothing makes each open of the target with data access a conflict. Copying a
        // file onto itself is stopped the same way: the source handle opened above reads, and
        // reading is not shared, so the result is ERROR_SHARING_VIOLATION.
        if (stat(dst.c_str(), &dst_st) == 0) {
            if (failIfExists) err = ERROR_FILE_EXISTS;
            else if (S_ISDIR(dst_st.st_mode) || IsReadOnly(dst_st)) err = ERROR_ACCESS_DENIED;
            // The target is replaced as by an exclusive open for writing.
            else if (WouldViolateShare(t, dst, dst_st, kAccWrite | kAccDelete, 0)) err = ERROR_SHARING_VIOLATION;
        }
        if (!err) err = CopyIntoPlace(f.fd, sst, dst, failIfExists != FALSE);
    }
    // Runs outside the block that holds the mutex, because closing a file takes the same
    // non-recursive mutex. The last error is set afterwards, so closing cannot disturb it.
    CloseHandle(in);
    if (err) return FailBool(err);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
    std::string host;
    if (!fileName) return Fail(ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
    if (DWORD err = WinPathToHost(fileName, &host)) return Fail(err, INVALID_FILE_ATTRIBUTES);
    struct stat st;
    // stat fails for a link whose target is missing; lstat then still gives the attributes of the
    // link itself.
    if (stat(host.c_str(), &st) != 0 && lstat(host.c_str(), &st) != 0)
        return Fail(StatError(host), INVALID_FILE_ATTRIBUTES);
    return AttributesOf(st, LastHostComponent(host));
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
    std::string host;
    if (!fileName) return FailBool(ERROR_PATH_NOT_FOUND);
    if (DWORD err = WinPathToHost(fileName, &host)) return FailBool(err);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return FailBool(StatError(host));
    mode_t mode = st.st_mode & 07777;
    // Only the read-only attribute has a counterpart here. Setting it clears all write bits and
    // clearing it restores just the owner's: 0664 becomes 0444 and then 0644.
    if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~static_cast<mode_t>(0222);
    else if (IsReadOnly(st)) mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return FailBool(WinErrorFromErrno(errno));
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
    std::string host;
    if (!pathName) return FailBool(ERROR_PATH_NOT_FOUND);
    if (DWORD err = WinPathToHost(pathName, &host)) return FailBool(err);
    // The umask narrows the mode. ENOENT from mkdir concerns the path leading to the new folder,
    // hence ERROR_PATH_NOT_FOUND.
    if (mkdir(host.c_str(), 0777) != 0)
        return FailBool(errno == ENOENT ? ERROR_PATH_NOT_FOUND : WinErrorFromErrno(errno));
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName) {
    std::string host;
    if (!pathName) return FailBool(ERROR_PATH_NOT_FOUND);
    if (DWORD err = WinPathToHost(pathName, &host)) return FailBool(err);
    struct stat st;
    // With lstat a link to a folder is not taken for a folder and gets ERROR_DIRECTORY.
    if (lstat(host.c_str(), &st) != 0) return FailBool(StatError(host));
    if (!S_ISDIR(st.st_mode)) return FailBool(ERROR_DIRECTORY);
    if (IsReadOnly(st)) return FailBool(ERROR_ACCESS_DENIED);
    // POSIX lets rmdir report a folder with contents by either of the two errors.
    if (rmdir(host.c_str()) != 0)
        return FailBool(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : WinErrorFromErrno(errno));
    return TRUE;
}

// --- Searches ----------------------------------------------------------------

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
    if (!fileName || !findData) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    std::string full;
    if (DWORD err = WinFullPath(fileName, &full)) return Fail(err, INVALID_HANDLE_VALUE);
    if (full[0] == '\\') return Fail(ERROR_BAD_NETPATH, INVALID_HANDLE_VALUE);
    // The folder and the pattern, split at the last backslash.
    size_t cut = LastBackslash(full);
    // The folder keeps its final backslash, so a drive's root stays "C:\" and does not shrink to
    // "C:".
    std::string folder = full.substr(0, cut + 1);
    std::string pattern = full.substr(cut + 1);
    if (pattern.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    for (size_t i = 0; i < pattern.size(); ++i) {
        BYTE b = static_cast<BYTE>(pattern[i]);
        if (IsDBCSLeadByte(b) && i + 1 < pattern.size()) {
            ++i;
            continue;
        }
        // The test for control characters comes first, so strchr is not asked for a zero byte,
        // which it would find at the end of its string. The wildcards * and ? are allowed.
        if (b < 0x20 || std::strchr("<>:\"|", b)) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
    }
    std::string host;
    if (DWORD err = WinPathToHost(folder.c_str(), &host)) return Fail(err, INVALID_HANDLE_VALUE);
    DIR* dir = opendir(host.c_str());
    if (!dir) return Fail(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    // A drive letter, a colon and a backslash make three bytes; a root lists no "." or ".."
    // entries.
    const bool atRoot = folder.size() == 3;

    struct Item {
        int order;  // 0 ".", 1 "..", 2 the rest
        std::string key;
        WIN32_FIND_DATAA data;
    };
    std::vector<Item> items;
    // The descriptor belongs to dir and ends with closedir, so it must not be closed separately.
    int dfd = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        bool dots = name == "." || name == "..";
        if (dots && atRoot) continue;
        const std::string& ansi = name;  // names are UTF-8 on both sides
        if (ansi.size() >= sizeof(WIN32_FIND_DATAA::cFileName) || !MatchName(pattern, ansi)) continue;
        struct stat st;
        int flags = 0;
        // A link is described by its target. If the target is missing, the link itself is
        // described instead, and an entry that has vanished since it was read is left out.
        if (fstatat(dfd, e->d_name, &st, 0) != 0) {
            flags = AT_SYMLINK_NOFOLLOW;
            if (fstatat(dfd, e->d_name, &st, flags) != 0) continue;
        }
        Item item;
        item.order = name == "." ? 0 : name == ".." ? 1 : 2;
        // Names sort by their folded form first, so "a.txt" comes before "B.txt". The exact name
        // after the zero byte settles the order of names that differ only in case.
        item.key = FoldedAnsi(ansi) + '\0' + ansi;
        FillFindData(&item.data, ansi, st, BirthOrModified(dfd, e->d_name, flags, st));
        items.push_back(std::move(item));
    }
    closedir(dir);
    if (items.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    // readdir promises no order, so sorting is what makes the listing repeatable.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.order != b.order ? a.order < b.order : a.key < b.key; });
    FindState state;
    state.items.reserve(items.size());
    for (Item& i : items) state.items.push_back(i.data);
    *findData = state.items[0];
    // Item 0 has just been handed out, so FindNextFileA starts with item 1.
    state.next = 1;
    HANDLE h = Tables().finds.Add(std::move(state));
    if (!h) return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
    return h;
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
    FindState* s = Tables().finds.Find(findFile);
    if (!s) return FailBool(ERROR_INVALID_HANDLE);
    if (!findData) return FailBool(ERROR_INVALID_PARAMETER);
    // At the end findData is left as it was and the position does not move, so further calls give
    // the same answer.
    if (s->next >= s->items.size()) return FailBool(ERROR_NO_MORE_FILES);
    *findData = s->items[s->next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    // Removing the handle drops the stored listing; the host folder was already closed when the
    // search began.
    if (!Tables().finds.Remove(findFile)) return FailBool(ERROR_INVALID_HANDLE);
    return TRUE;
}
