/*
 * Translates between Windows paths and host paths, and builds the Windows file-name functions on
 * that. A Windows path first goes through FullPathLocked, which makes it absolute as text alone;
 * WinPathToHost then puts the drive's host root in front and matches the names on disk without
 * case. HostToWinLocked goes the other way. Both directions share one PathState of drive roots and
 * current directories, and the functions ending in Locked need its mutex held and EnsureReady
 * called before them. The mutex is not recursive, so code holding it must not call the functions
 * that take it.
 */
#include "platform/kernel/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/network_drives.h"
#include "platform/kernel/settings_folder.h"
#include "platform/kernel/system.h"

namespace {

constexpr int kDrives = 26;
constexpr int kDriveC = 'C' - 'A';
constexpr int kDriveZ = 'Z' - 'A';

// A stored current directory has no trailing backslash unless it is a bare root such as "C:\";
// CwdComponents relies on the letter, colon and backslash filling the first three characters.
struct PathState {
    std::mutex mutex;
    bool ready = false;
    std::string drives[kDrives];  // host roots, "" when unmapped
    std::string cwd[kDrives];     // per-drive current directory, Windows form; "" is the root
    int current = kDriveZ;
};

// The static is initialised once even when threads race for it, and since the object is never
// deleted, code run by static destructors can still use it.
PathState& State() {
    static PathState* s = new PathState;  // lives to process exit
    return *s;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    // readlink writes no NUL, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "/";
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
}

// Splits the host path into its components, resolving "." and "..".
std::vector<std::string> HostComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string c = path.substr(i, j - i);
        if (c == "..") {
            // Works on the text alone: a symbolic link before ".." is not followed, and ".." at
            // the root is dropped, so "/../a" gives "a".
            if (!parts.empty()) parts.pop_back();
        } else if (!c.empty() && c != ".") {
            parts.push_back(std::move(c));
        }
        i = j + 1;
    }
    return parts;
}

// The result has no trailing slash unless it is "/" itself. The prefix tests on drive roots depend
// on that form.
std::string JoinHost(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Host path to Windows form with the state's lock held.
DWORD HostToWinLocked(PathState& s, const char* hostPath, std::string* win) {
    std::string abs = hostPath ? hostPath : "";
    // A relative path starts from the process's own directory, not from the Windows current
    // directory in the state. Null or empty text names that directory itself.
    if (abs.empty() || abs[0] != '/') {
        char cwd[PATH_MAX];
        std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
        abs = base + "/" + abs;
    }
    std::string norm = JoinHost(HostComponents(abs));

    // The drive whose root is the longest match; Z: wins a tie.
    int best = -1;
    size_t bestLen = 0;
    for (int d = 0; d < kDrives; ++d) {
        const std::string& root = s.drives[d];
        if (root.empty()) continue;
        // The slash after the prefix keeps a root "/opt/app" from claiming "/opt/apple".
        bool match = root == "/" || norm == root ||
                     (norm.size() > root.size() && norm.compare(0, root.size(), root) == 0 && norm[root.size()] == '/');
        // With Z: at "/" and C: at "/opt/app", "/opt/app/data/x" matches both; C: wins by its
        // length of 8, and what follows gives "C:\data\x". Between equal roots other than Z:'s,
        // the lowest letter stays.
        if (match && (best < 0 || root.size() > bestLen || (root.size() == bestLen && d == kDriveZ))) {
            best = d;
            bestLen = root.size();
        }
    }
    std::string rest;
    if (best < 0) {
        best = kDriveZ;  // Z: unmapped: still name the path on the default drive
        rest = norm;
    } else {
        rest = s.drives[best] == "/" ? norm : norm.substr(bestLen);
    }
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    // Names stay in the host's UTF-8: the layer's paths carry them unchanged.
    *win = std::string(1, static_cast<char>('A' + best)) + ":\\" + rest;
    return ERROR_SUCCESS;
}

// Runs once, with the lock held. The drives are filled before HostToWinLocked is called, as it
// searches them. A program in "/opt/app" started from there begins at "C:\", and one started from
// "/home" at "Z:\home". If getcwd fails, the current directory is the root of Z:.
void EnsureReady(PathState& s) {
    if (s.ready) return;
    s.ready = true;
    s.drives[kDriveZ] = "/";
    s.drives[kDriveC] = ExecutableFolder();
    char buf[PATH_MAX];
    std::string win;
    if (getcwd(buf, sizeof buf) && HostToWinLocked(s, buf, &win) == ERROR_SUCCESS) {
        int d = win[0] - 'A';
        s.current = d;
        s.cwd[d] = win;
    }
}

// Splits the Windows text into components at either separator, stepping over
// double-byte characters so that a trail byte is never taken for '\'.
std::vector<std::string> WinComponents(const char* p, size_t n) {
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        // A lead byte at the very end of the text has no partner and is taken as a plain
        // character, so the read stays within n.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < n) {
            cur += c;
            cur += p[++i];
        } else if (IsSep(c)) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Pushed even when empty: "a\" gives "a" and "", and empty text gives one empty part. Resolve
    // skips these.
    parts.push_back(cur);
    return parts;
}

// Position of the last separator of the text (never a trail byte), or npos.
size_t LastSeparator(const std::string& s) {
    size_t last = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ++i;
        else if (IsSep(s[i])) last = i;
    }
    return last;
}

bool EndsWithSeparator(const std::string& s) { return !s.empty() && LastSeparator(s) == s.size() - 1; }

// Applies the parts of add to base in order. A ".." with nothing left to remove is ignored, so a
// path cannot climb above its drive or share.
void Resolve(std::vector<std::string>* base, const std::vector<std::string>& add) {
    for (const std::string& c : add) {
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            if (!base->empty()) base->pop_back();
        } else {
            base->push_back(c);
        }
    }
}

// The components of a stored current directory below its root.
std::vector<std::string> CwdComponents(const PathState& s, int drive) {
    const std::string& cwd = s.cwd[drive];
    std::vector<std::string> out;
    // A length of 3 is a bare root with no components; longer text has its first component at
    // offset 3.
    if (cwd.size() > 3) Resolve(&out, WinComponents(cwd.c_str() + 3, cwd.size() - 3));
    return out;
}

// Keeps root and components apart so that ".." can remove only components, then joins them. With
// the current directory "C:\a\b", "..\x" becomes "C:\a\x". The disk is not consulted, so the path
// need not exist, and *full is written only on success. Both the input and the result must be
// shorter than MAX_PATH, which leaves room for the NUL.
DWORD FullPathLocked(PathState& s, LPCSTR path, std::string* full) {
    if (!path) return ERROR_INVALID_PARAMETER;
    size_t n = std::strlen(path);
    if (n == 0) return ERROR_PATH_NOT_FOUND;
    if (n >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    bool trailing = EndsWithSeparator(std::string(path, n));
    std::string root;
    std::vector<std::string> comps;
    // Tested before the single separator below, which would match as well. Server and share go
    // into the root, so "\\srv\pub\..\x" gives "\\srv\pub\x".
    if (n >= 2 && IsSep(path[0]) && IsSep(path[1])) {
        std::vector<std::string> parts = WinComponents(path + 2, n - 2);
        if (parts.empty() || parts[0].empty()) return ERROR_INVALID_NAME;
        root = "\\\\" + parts[0];
        if (parts.size() > 1 && !parts[1].empty()) root += "\\" + parts[1];
        if (parts.size() > 2) Resolve(&comps, std::vector<std::string>(parts.begin() + 2, parts.end()));
    } else if (n >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        int d = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
        root = std::string(1, static_cast<char>('A' + d)) + ":";
        // "C:x" and "C:" start from the current directory kept for C:, whichever drive is current;
        // "C:\x" starts from the root.
        if (n == 2 || !IsSep(path[2])) comps = CwdComponents(s, d);
        Resolve(&comps, WinComponents(path + 2, n - 2));
    } else if (IsSep(path[0])) {
        // A path with a leading separator and no drive goes to Z: whatever the current drive is.
        // With Z: at "/", the host path "/tmp/x" therefore reads as "Z:\tmp\x" and names the same
        // file.
        root = "Z:";
        Resolve(&comps, WinComponents(path, n));
    } else {
        root = std::string(1, static_cast<char>('A' + s.current)) + ":";
        comps = CwdComponents(s, s.current);
        Resolve(&comps, WinComponents(path, n));
    }
    std::string out = root;
    for (const std::string& c : comps) out += "\\" + c;
    // A bare root must end in a backslash, as callers take the text from offset 3 on; elsewhere
    // the backslash stays only if the caller wrote one.
    if (comps.empty() || trailing) out += "\\";
    if (out.size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    *full = std::move(out);
    return ERROR_SUCCESS;
}

bool ValidName(const std::string& c) {
    for (size_t i = 0; i < c.size(); ++i) {
        BYTE b = static_cast<BYTE>(c[i]);
        // A trail byte can have the value of a forbidden character such as '|', so the pair is
        // stepped over together.
        if (IsDBCSLeadByte(b) && i + 1 < c.size()) {
            ++i;
            continue;
        }
        if (b < 0x20 || std::strchr("<>:\"|?*", b)) return false;
    }
    return true;
}

// Case folding of the characters that names in the ANSI pages can hold.
char16_t Fold(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // 0xD7 is the multiplication sign, which has no lower case although it lies among the
    // capitals.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x178) return 0xFF;
    // Here a capital is even and its small letter is the next value: 0x100 and 0x101 both give
    // 0x101.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    // Here the pairs start on an odd value instead: 0x139 becomes 0x13A, and 0x13A stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // This row of Cyrillic capitals lies 80 below its small letters, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::u16string FoldedUtf8(const std::string& s) {
    std::u16string w;
    if (s.empty()) return w;
    // This call only measures; the second one fills the buffer. Folding then goes by single UTF-16
    // units, so surrogate pairs pass through Fold unchanged.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return w;
    w.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    for (char16_t& c : w) c = Fold(c);
    return w;
}

std::string JoinOne(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of dir whose name equals name without case; "" when none. Of
// several, the first in byte order, so that the answer does not depend on the
// order of the directory.
std::string FindWithoutCase(const std::string& dir, const std::string& name) {
    // A folder that cannot be opened gives "" just like one without a match. Each entry is read
    // and folded, so WinPathToHost comes here only when the exact name is not found.
    DIR* d = opendir(dir.c_str());
    if (!d) return std::string();
    std::u16string want = FoldedUtf8(name);
    std::string best;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (FoldedUtf8(entry) == want && (best.empty() || entry < best)) best = entry;
    }
    closedir(d);
    return best;
}

// Returns the length without the NUL when the text was copied, and the size needed with the NUL
// when it was not. "C:\a" gives 4 or 5, so callers compare the result with s.size() to learn which
// case they have. Nothing is written when the buffer is null or short.
DWORD CopyOut(const std::string& s, DWORD size, LPSTR buffer) {
    if (!buffer || size < s.size() + 1) return static_cast<DWORD>(s.size() + 1);
    std::memmove(buffer, s.c_str(), s.size() + 1);
    return static_cast<DWORD>(s.size());
}

bool IsDirectoryHost(const std::string& host) {
    struct stat st;
    // stat follows links, so a link to a directory counts as one.
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets *filePart to the component after the last backslash in buffer, or null
// when the path ends with one.
void SetFilePart(LPSTR buffer, DWORD length, LPSTR* filePart) {
    if (!filePart) return;
    *filePart = nullptr;
    if (!buffer || length == 0) return;
    LPSTR last = nullptr;
    for (DWORD i = 0; i < length; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(buffer[i])) && i + 1 < length) {
            ++i;
            continue;
        }
        if (buffer[i] == '\\') last = buffer + i;
    }
    // The pointer lies inside the caller's buffer; for "C:\a\b.txt" it is the address of the 'b'
    // in "b.txt".
    if (last && last[1]) *filePart = last + 1;
}

}  // namespace

// Several errno values share one Windows code, so the mapping cannot be reversed. ENOENT gives
// ERROR_FILE_NOT_FOUND whichever part of the path is missing; callers that need the difference ask
// MissingPathError for that case.
DWORD WinErrorFromErrno(int err) {
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case ELOOP:
    case EINVAL: return ERROR_INVALID_NAME;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
    }
}

// Looks only at the parent: for "/a/b/c" the error is "file not found" when "/a/b" is a directory,
// and "path not found" otherwise.
DWORD MissingPathError(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    std::string dir = slash == std::string::npos || slash == 0 ? "/" : hostPath.substr(0, slash);
    return IsDirectoryHost(dir) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// A null or empty root unmaps the drive, and a relative one is refused. The folder need not exist,
// and the current directory stored for the drive is left as it is.
bool SetDriveMapping(char letter, const char* hostRoot) {
    int d = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (d < 0 || d >= kDrives) return false;
    std::string root;
    if (hostRoot && *hostRoot) {
        if (hostRoot[0] != '/') return false;
        // Stored in normal form because HostToWinLocked compares roots with normalised paths byte
        // by byte.
        root = JoinHost(HostComponents(hostRoot));
    }
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Comes before the assignment, or the defaults filled in by a later first call would overwrite
    // a mapping of C: or Z:.
    EnsureReady(s);
    s.drives[d] = root;
    return true;
}

// An empty result means either an unmapped drive or a character that is no drive letter.
std::string DriveMapping(char letter) {
    int d = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (d < 0 || d >= kDrives) return std::string();
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureReady(s);
    return s.drives[d];
}

bool SetProgramRoot(const char* hostDir) { return SetDriveMapping('C', hostDir); }

DWORD WinFullPath(LPCSTR path, std::string* full) {
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureReady(s);
    return FullPathLocked(s, path, full);
}

// With C: at "/opt/app" and a folder "data" on disk, "C:\DATA\New.txt" gives
// "/opt/app/data/New.txt". A name that is not found is kept as typed and is no error, so the
// result also serves for files about to be created; callers that need an existing file must test
// for it. The lock covers only the text step and the copy of the root, not the disk access.
DWORD WinPathToHost(LPCSTR winPath, std::string* hostPath) {
    std::string full;
    std::string root;
    {
        PathState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        EnsureReady(s);
        DWORD err = FullPathLocked(s, winPath, &full);
        if (err) return err;
        // A network path has no drive letter, and the index below needs one from 'A' to 'Z'.
        if (full[0] == '\\') return ERROR_BAD_NETPATH;
        root = s.drives[full[0] - 'A'];
    }
    if (root.empty()) return ERROR_PATH_NOT_FOUND;
    std::vector<std::string> comps = WinComponents(full.c_str() + 3, full.size() - 3);
    std::string host = root;
    bool missing = false;
    for (const std::string& c : comps) {
        if (c.empty()) continue;
        if (!ValidName(c)) return ERROR_INVALID_NAME;
        const std::string& name = c;
        std::string candidate = JoinOne(host, name);
        // Below a missing component nothing can be found, so the remaining names are appended
        // without touching the disk.
        if (!missing) {
            struct stat st;
            // The exact spelling is tried first and wins over entries that differ in case. lstat
            // does not follow links, so a dangling link counts as present.
            if (lstat(candidate.c_str(), &st) != 0) {
                std::string found = errno == ENOENT ? FindWithoutCase(host, name) : std::string();
                if (found.empty()) missing = true;
                else candidate = JoinOne(host, found);
            }
        }
        host = std::move(candidate);
    }
    *hostPath = std::move(host);
    return ERROR_SUCCESS;
}

// Only the folder goes through the search without case; the last name is appended as written, even
// when the disk holds it in another case. With "data" on disk, "C:\DATA\New.TXT" ends in
// "data/New.TXT".
DWORD WinPathToHostExact(LPCSTR winPath, std::string* hostPath) {
    std::string full;
    if (DWORD err = WinFullPath(winPath, &full)) return err;
    const size_t cut = full.find_last_of('\\');
    // A bare root or a path ending in a backslash has no last name to keep.
    if (cut == std::string::npos || cut + 1 >= full.size()) return ERROR_INVALID_NAME;
    if (!ValidName(full.substr(cut + 1))) return ERROR_INVALID_NAME;
    std::string folder;
    if (DWORD err = WinPathToHost(full.substr(0, cut + 1).c_str(), &folder)) return err;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    *hostPath = JoinOne(folder, full.substr(cut + 1));
    return ERROR_SUCCESS;
}

DWORD HostPathToWin(const char* hostPath, std::string* winPath) {
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureReady(s);
    return HostToWinLocked(s, hostPath, winPath);
}

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    std::string full;
    DWORD err = WinFullPath(fileName, &full);
    if (err) {
        SetLastError(err);
        return 0;
    }
    DWORD n = CopyOut(full, bufferLength, buffer);
    // Equal lengths mean the text was copied. With a short buffer n is one more than the length,
    // and there is no text for filePart to point into.
    if (n == full.size()) SetFilePart(buffer, n, filePart);
    else if (filePart) *filePart = nullptr;
    return n;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::string cwd;
    {
        PathState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        EnsureReady(s);
        cwd = s.cwd[s.current];
        // An empty entry stands for the root of the drive, so its text is made here.
        if (cwd.empty()) cwd = std::string(1, static_cast<char>('A' + s.current)) + ":\\";
    }
    return CopyOut(cwd, bufferLength, buffer);
}

// Changes only the state here: there is no chdir, so relative paths given straight to host calls
// still start from the process's own directory. The folder is checked before the lock is taken,
// and a failure leaves the current directory as it was.
BOOL SetCurrentDirectoryA(LPCSTR path) {
    std::string full;
    DWORD err = WinFullPath(path, &full);
    std::string host;
    if (!err) err = WinPathToHost(full.c_str(), &host);
    if (!err) {
        struct stat st;
        if (stat(host.c_str(), &st) != 0) err = errno == ENOENT ? MissingPathError(host) : WinErrorFromErrno(errno);
        else if (!S_ISDIR(st.st_mode)) err = ERROR_DIRECTORY;
    }
    if (err) {
        SetLastError(err);
        return FALSE;
    }
    // Longer paths lose the trailing backslash, as the stored form requires; "C:\" has length 3
    // and keeps its own.
    if (full.size() > 3 && EndsWithSeparator(full)) full.pop_back();
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // WinPathToHost has already refused network paths, so the first character is a capital drive
    // letter.
    int d = full[0] - 'A';
    s.cwd[d] = full;
    s.current = d;
    return TRUE;
}

// Serves both the short and the long name: there is no separate short form, so an existing path
// comes back exactly as the caller wrote it, neither made absolute nor changed in case.
static DWORD ExistingPathCopy(LPCSTR in, LPSTR out, DWORD bufferLength) {
    if (!in) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string host;
    DWORD err = WinPathToHost(in, &host);
    if (!err) {
        struct stat st;
        if (stat(host.c_str(), &st) != 0) err = errno == ENOENT ? MissingPathError(host) : WinErrorFromErrno(errno);
    }
    if (err) {
        SetLastError(err);
        return 0;
    }
    // The string for CopyOut is built from in before out is written, so both may be the same
    // buffer.
    return CopyOut(in, bufferLength, out);
}

DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength) {
    return ExistingPathCopy(longPath, shortPath, bufferLength);
}

DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD bufferLength) {
    return ExistingPathCopy(shortPath, longPath, bufferLength);
}

// Goes through the host path and writes that on Z:. With C: at "/opt/app", "C:\data" gives
// "Z:\opt\app\data", which names the same file as long as Z: is mapped to "/".
DWORD WinPathOnDefaultDrive(LPCSTR winPath, std::string* out) {
    if (!winPath || !out) return ERROR_INVALID_PARAMETER;
    // Network paths have no host path and are passed on as they are. On empty text the first test
    // fails, so the second character is not read.
    if (IsSep(winPath[0]) && IsSep(winPath[1])) {
        *out = winPath;
        return ERROR_SUCCESS;
    }
    std::string host;
    const DWORD err = WinPathToHost(winPath, &host);
    if (err != ERROR_SUCCESS) return err;
    std::string win = "Z:";
    for (char c : host) win += c == '/' ? '\\' : c;
    if (win.size() == 2) win += '\\';
    *out = win;
    return ERROR_SUCCESS;
}

UINT GetDriveTypeA(LPCSTR rootPath) {
    int d;
    PathState& s = State();
    std::string root;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        EnsureReady(s);
        if (!rootPath) {
            d = s.current;
        } else {
            size_t n = std::strlen(rootPath);
            // A lone separator means Z:, in line with FullPathLocked.
            if (n == 1 && IsSep(rootPath[0])) {
                d = kDriveZ;
            } else if ((n == 2 || (n == 3 && IsSep(rootPath[2]))) && rootPath[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(rootPath[0]))) {
                d = std::toupper(static_cast<unsigned char>(rootPath[0])) - 'A';
            } else {
                // Only the forms "\", "C:" and "C:\" (with either separator) name a root; a path
                // below a root ends here.
                return DRIVE_NO_ROOT_DIR;
            }
        }
        root = s.drives[d];
    }
    // A mapped drive whose host folder is gone is reported like an unmapped one. The lock has been
    // released by now, as these tests read the disk and the mount table.
    if (root.empty() || !IsDirectoryHost(root)) return DRIVE_NO_ROOT_DIR;
    return NetworkSourceOfHostFolder(root, nullptr) ? DRIVE_REMOTE : DRIVE_FIXED;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters) {
    std::string win;
    if (rootPath) {
        win = rootPath;
    } else {
        char cur[MAX_PATH];
        GetCurrentDirectoryA(sizeof cur, cur);
        // The first two characters are the drive letter and colon, so this is the root of the
        // current drive.
        win = std::string(cur, 2) + "\\";
    }
    std::string host;
    DWORD err = WinPathToHost(win.c_str(), &host);
    struct statvfs vfs;
    if (!err && statvfs(host.c_str(), &vfs) != 0) err = errno == ENOENT ? MissingPathError(host) : WinErrorFromErrno(errno);
    if (err) {
        SetLastError(err);
        return FALSE;
    }
    constexpr ULONGLONG kCluster = 4096;
    // 0x7FFFFFFF / 4096 is 524287 clusters, or 2147479552 bytes, so a caller that multiplies the
    // figures in a signed 32-bit integer does not overflow. Larger disks are reported at this
    // limit.
    constexpr ULONGLONG kMaxClusters = 0x7FFFFFFFull / kCluster;
    // Widened before the multiplication so that the product is formed in 64 bits. f_bavail counts
    // the blocks open to ordinary users, without those reserved for root.
    ULONGLONG freeBytes = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    ULONGLONG totalBytes = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    if (sectorsPerCluster) *sectorsPerCluster = kCluster / 512;
    if (bytesPerSector) *bytesPerSector = 512;
    if (freeClusters) *freeClusters = static_cast<DWORD>(std::min(freeBytes / kCluster, kMaxClusters));
    if (totalClusters) *totalClusters = static_cast<DWORD>(std::min(totalBytes / kCluster, kMaxClusters));
    return TRUE;
}

DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = fileName;
    if (extension && *extension) {
        size_t lastSep = LastSeparator(name);
        size_t dot = name.rfind('.');
        // A dot before the last separator belongs to a folder: "a.b\c" still gets the extension,
        // "a\c.txt" does not.
        if (dot == std::string::npos || (lastSep != std::string::npos && dot < lastSep)) name += extension;
    }
    // A name with a drive or a leading separator is tried alone, and the folder list is ignored.
    bool rooted = IsSep(name[0]) || (name.size() >= 2 && name[1] == ':');

    std::vector<std::string> folders;
    if (!rooted) {
        if (path) {
            std::string list = path;
            size_t i = 0;
            // The step past the final part makes i greater than the size and ends the loop; empty
            // parts between semicolons are skipped.
            while (i <= list.size()) {
                size_t j = list.find(';', i);
                if (j == std::string::npos) j = list.size();
                if (j > i) folders.push_back(list.substr(i, j - i));
                i = j + 1;
            }
        } else {
            // Without a list the order is the program's folder, the current directory, the
            // settings folder and then PATH. The first hit wins, so changing the order changes
            // which file is found.
            std::string win;
            HostPathToWin(ExecutableFolder().c_str(), &win);
            folders.push_back(win);
            char cur[MAX_PATH];
            if (GetCurrentDirectoryA(sizeof cur, cur) < sizeof cur) folders.push_back(cur);
            HostPathToWin(SettingsFolderHostPath().c_str(), &win);
            folders.push_back(win);
            if (const char* env = std::getenv("PATH")) {
                std::string list = env;
                size_t i = 0;
                while (i <= list.size()) {
                    size_t j = list.find(':', i);
                    if (j == std::string::npos) j = list.size();
                    // PATH is in host form, split at colons. Entries that do not start with a
                    // slash are left out, and the others are converted so that all candidates are
                    // Windows paths.
                    if (j > i && list[i] == '/' && HostPathToWin(list.substr(i, j - i).c_str(), &win) == ERROR_SUCCESS)
                        folders.push_back(win);
                    i = j + 1;
                }
            }
        }
    }

    std::vector<std::string> candidates;
    if (rooted) {
        candidates.push_back(name);
    } else {
        for (const std::string& f : folders) candidates.push_back(f + (EndsWithSeparator(f) ? "" : "\\") + name);
    }
    for (const std::string& c : candidates) {
        std::string full;
        std::string host;
        struct stat st;
        // Any failure, a bad name or an overlong path included, only moves on to the next
        // candidate. stat succeeds for folders too, so a folder of that name is a hit.
        if (WinFullPath(c.c_str(), &full) || WinPathToHost(full.c_str(), &host) || stat(host.c_str(), &st) != 0) continue;
        DWORD n = CopyOut(full, bufferLength, buffer);
        if (n == full.size()) SetFilePart(buffer, n, filePart);
        else if (filePart) *filePart = nullptr;
        return n;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    const char* env = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored in favour of "/tmp". Whether the folder exists is not checked.
    std::string host = env && env[0] == '/' ? env : "/tmp";
    std::string win;
    HostPathToWin(host.c_str(), &win);
    // HostPathToWin ends only a bare root with a backslash, while callers of this function append
    // a file name directly.
    if (!EndsWithSeparator(win)) win += '\\';
    return CopyOut(win, bufferLength, buffer);
}

// With a nonzero unique it only forms the name and touches no disk. With 0 it looks for a free
// number, creates an empty file under that name and leaves it there for the caller.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = pathName;
    if (!EndsWithSeparator(base)) base += '\\';
    // At most three bytes of prefix, without splitting a double-byte character.
    std::string pre;
    for (size_t i = 0; prefix && prefix[i] && pre.size() < 3; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(prefix[i]))) {
            // With two bytes already taken, a double-byte character would make four, so the prefix
            // ends before it.
            if (pre.size() + 2 > 3 || !prefix[i + 1]) break;
            pre += prefix[i];
            pre += prefix[++i];
        } else {
            pre += prefix[i];
        }
    }
    auto form = [&](UINT n) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
        return base + pre + hex + ".TMP";
    };
    // Four hex digits make the longest name, so this one test covers each number tried later, and
    // the copies fit a buffer of MAX_PATH.
    if (form(0xFFFF).size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    if (unique != 0) {
        std::string name = form(unique);
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique;
    }
    // Only a name that is to be created needs its folder (the one the names
    // are formed in).
    std::string folderHost;
    if (WinPathToHost(base.c_str(), &folderHost) != ERROR_SUCCESS || !IsDirectoryHost(folderHost)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    UINT n = GetTickCount() & 0xFFFF;
    for (UINT tries = 0; tries < 0xFFFF; ++tries) {
        // 0 is skipped because a return of 0 means failure; after 0xFFFF the count goes on at 1.
        // The 0xFFFF tries thus reach each number from 1 to 0xFFFF once.
        n = (n & 0xFFFF) == 0 ? 1 : (n & 0xFFFF);
        std::string name = form(n);
        std::string host;
        DWORD err = WinPathToHost(name.c_str(), &host);
        if (err) {
            SetLastError(err);
            return 0;
        }
        struct stat st;
        if (lstat(host.c_str(), &st) != 0) {  // no entry of this name, in any case
            // O_EXCL makes the creation fail if another process took the name after the lstat;
            // EEXIST then leads on to the next number. Other errors end the search, as they would
            // likely repeat.
            int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                close(fd);
                std::memcpy(tempFileName, name.c_str(), name.size() + 1);
                return n;
            }
            if (errno != EEXIST) {
                SetLastError(WinErrorFromErrno(errno));
                return 0;
            }
        }
        ++n;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

std::string TypedPath(const std::string& typed) {
    std::string path;
    AnsiToUtf8(typed, &path);
    // Only "~" alone or before a separator stands for the home folder: "~/docs" is expanded,
    // "~name/docs" stays as typed.
    if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/' || path[1] == '\\'))
        path = HomeFolderHostPath() + (path.size() == 1 ? std::string("/") : path.substr(1));
    return path;
}

// Gives an absolute path as its host path and then in the ANSI code page: with C: at "/opt/app",
// "C:\data" is shown as "/opt/app/data". Relative and network paths keep their form, and so does a
// path that cannot be resolved.
std::string ShownPath(const std::string& path) {
    const bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/' ||
                                            (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))));
    std::string host = path;
    if (absolute && !(path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'))) {
        std::string full;
        if (WinFullPath(path.c_str(), &full) == ERROR_SUCCESS) {
            std::string resolved;
            if (WinPathToHost(full.c_str(), &resolved) == ERROR_SUCCESS) host = resolved;
        }
    }
    std::string shown;
    Utf8ToAnsi(host, &shown);
    return shown;
}
