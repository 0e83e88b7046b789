#include "document/store/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "document/store/save_place.h"
#include "document/store/store_writer.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/system.h"

namespace {

constexpr SHORT kLine = 14300;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// Byte uuuu above this offset of the folder is held by the save of ~PX0uuuu.
constexpr int64_t kSaveLockBase = 0x7FFFFFFF00000000LL;
constexpr size_t kNameMax = 255;       // the longest name of a host file
constexpr size_t kLayerSuffix = 7;     // the compound-file layer's ".xxxxxx"
constexpr size_t kNumberedPrefix = 8;  // "~PX0uuuu"

std::string Numbered(unsigned number) {
    char text[kNumberedPrefix + 1];
    std::snprintf(text, sizeof text, "~PX0%04X", number & 0xFFFF);
    return text;
}

// Whether a temporary of the name fits the host's and the Windows path limits.
bool Fits(const std::string& folder, const std::string& mark) {
    std::string win;
    return kNumberedPrefix + mark.size() + kLayerSuffix + 1 <= kNameMax &&
           HostPathToWin((folder + "/" + Numbered(0) + mark).c_str(), &win) == ERROR_SUCCESS && win.size() < MAX_PATH;
}

// What follows ~PX0uuuu in the names of the file's temporaries: ".<name>.TMP",
// or ".#<CRC-32>.TMP" when the name would not fit or has no ANSI form.
ErrorCode MarkOf(const std::string& folder, const std::string& base, std::string* mark) {
    *mark = "." + base + ".TMP";
    if (Fits(folder, *mark)) return 0;
    char crc[24];
    std::snprintf(crc, sizeof crc, ".#%08X.TMP", static_cast<unsigned>(Crc32(0, base.data(), static_cast<DWORD>(base.size()))));
    *mark = crc;
    return Fits(folder, *mark) ? 0 : Fail(static_cast<ErrorCode>(kErrFileBase + ERROR_FILENAME_EXCED_RANGE), __LINE__);
}

// The number of a temporary's name (~PX0uuuu<mark>), or -1.
int NumberOf(const std::string& name, const std::string& mark) {
    if (name.size() != kNumberedPrefix + mark.size() || name.compare(0, 4, "~PX0") != 0 ||
        name.compare(kNumberedPrefix, std::string::npos, mark) != 0)
        return -1;
    unsigned number = 0;
    for (size_t i = 4; i < kNumberedPrefix; ++i) {
        char c = name[i];
        if (c >= '0' && c <= '9') number = number * 16 + unsigned(c - '0');
        else if (c >= 'A' && c <= 'F') number = number * 16 + unsigned(c - 'A' + 10);
        else return -1;
    }
    return static_cast<int>(number);
}

// The number of a save's temporary, or of the compound-file layer's
// temporary of one (.<temporary>.xxxxxx, letters and digits), or -1.
int LeftoverNumber(const std::string& name, const std::string& mark) {
    if (name.empty() || name[0] != '.') return NumberOf(name, mark);
    if (name.size() < kLayerSuffix + 1 || name[name.size() - kLayerSuffix] != '.') return -1;
    for (size_t i = name.size() - kLayerSuffix + 1; i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return -1;
    }
    return NumberOf(name.substr(1, name.size() - kLayerSuffix - 1), mark);
}

}  // namespace

ErrorCode SaveTemporary::Create(const std::string& place) {
    Release();
    std::string folder, base, mark;
    SplitHostPath(place, &folder, &base);
    ErrorCode err = MarkOf(folder, base, &mark);
    if (err) return err;
    // A folder that cannot be opened or locked still takes the save, unmarked.
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DWORD count = GetTickCount() ^ (static_cast<DWORD>(getpid()) << 8);
    for (DWORD tries = 0; tries < 0x10000; ++tries) {
        ++count;
        const unsigned number = ((count >> 16) ^ count) & 0xFFFF;
        // The number is held before the name exists, so that no save ever sees the name unheld.
        const bool locked = folder_ >= 0 && LockHostByte(folder_, kSaveLockBase + number, true);
        const std::string leaf = Numbered(number) + mark;
        int fd = open((folder + "/" + leaf).c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            number_ = number;
            // MarkOf made sure that the name has a Windows form.
            HostPathToWin((folder + "/" + leaf).c_str(), &name_);
            return 0;
        }
        const int e = errno;
        if (locked) LockHostByte(folder_, kSaveLockBase + number, false);
        if (e == EEXIST) continue;
        Release();
        if (e == ENOSPC || e == EDQUOT) return Fail(kErrDiskFull, __LINE__);
        if (e == ENOENT) return Fail(kErrPathNotFound, __LINE__);
        return Fail(static_cast<ErrorCode>(kErrFileBase + WinErrorFromErrno(e)), __LINE__);
    }
    Release();
    return Fail(static_cast<ErrorCode>(kErrFileBase + ERROR_FILE_EXISTS), __LINE__);
}

void SaveTemporary::KeepForUser() {
    if (name_.empty()) return;
    size_t cut = name_.rfind('\\');
    std::string kept = name_.substr(0, cut + 1) + Numbered(number_) + ".TMP";
    if (MoveFileExA(name_.c_str(), kept.c_str(), 0)) name_ = kept;
}

void SaveTemporary::Release() {
    if (folder_ >= 0) close(folder_);  // closing the folder lets go of its locks
    folder_ = -1;
}

void RemoveSaveLeftovers(const std::string& place, const std::string& keep) {
    std::string folder, base, mark;
    SplitHostPath(place, &folder, &base);
    if (MarkOf(folder, base, &mark)) return;
    struct stat kept {};
    const bool keeps = !keep.empty() && stat(keep.c_str(), &kept) == 0;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    const int fd = dirfd(d);
    while (const dirent* e = readdir(d)) {
        const int number = LeftoverNumber(e->d_name, mark);
        // A folder that cannot tell counts as held.
        if (number < 0 || HostByteHeld(fd, kSaveLockBase + number) != 0) continue;
        struct stat st {};
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (keeps && st.st_dev == kept.st_dev && st.st_ino == kept.st_ino) continue;
        unlinkat(fd, e->d_name, 0);
    }
    closedir(d);
}
