#include "setup/support/setup_paths.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace

std::string JoinPath(const std::string& first, const std::string& second) {
    std::string out = first;
    // A host path (with '/' and no '\') keeps its own separator.
    const char separator = first.find('/') != std::string::npos && first.find('\\') == std::string::npos ? '/' : '\\';
    if (out.empty() || !IsSeparator(out.back())) out += separator;
    size_t start = 0;
    while (start < second.size() && IsSeparator(second[start])) ++start;
    out.append(second, start, std::string::npos);
    return out;
}

std::string TrimTrailingSeparators(const std::string& path) {
    std::string out = path;
    while (out.size() > 1 && IsSeparator(out.back())) {
        if (out.size() == 3 && out[1] == ':') break;
        out.pop_back();
    }
    return out;
}

void CopyPathTrimmed(char* out, const char* path) {
    const std::string trimmed = TrimTrailingSeparators(path ? path : "");
    std::memcpy(out, trimmed.c_str(), trimmed.size() + 1);
}

std::string PathFolder(const std::string& path) {
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string PathFileName(const std::string& path) {
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

int PathExists(const char* path) {
    if (!path || !*path) return 0;
    return GetFileAttributesA(TrimTrailingSeparators(path).c_str()) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

int RemoveFolder(const char* path) {
    if (!path || !*path) return 0;
    return RemoveDirectoryA(TrimTrailingSeparators(path).c_str()) ? 1 : 0;
}

int CreateMarkerFile(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(h);
    return 1;
}

int CanCreateFileIn(const std::string& folder) {
    std::string host;
    if (WinPathToHost(TrimTrailingSeparators(folder).c_str(), &host) != 0) return 0;
    std::string probe = host + (host.empty() || host.back() != '/' ? "/" : "") + ".plexa-setup-probe-XXXXXX";
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return 0;
    close(fd);
    unlink(name.data());
    return 1;
}

int GetFileStatus(const char* path, SetupFileStatus* status) {
    if (!path || !status) return 0;
    std::string host;
    if (WinPathToHost(TrimTrailingSeparators(path).c_str(), &host) != 0) return 0;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return 0;
    status->size = st.st_size;
    status->modified = st.st_mtime;
    status->accessed = st.st_atime;
    status->created = st.st_ctime;
    status->mode = st.st_mode;
    status->folder = S_ISDIR(st.st_mode);
    return 1;
}

int GetLongPathForm(const char* path, char* out, size_t size) {
    if (!path || !out || size == 0) return 0;
    const std::string given = path;
    const size_t at = LastSeparator(given);
    std::string result = given;
    if (at != std::string::npos && at + 1 < given.size() && PathExists(path)) {
        const std::string head = given.substr(0, at);
        std::string folder;
        if (head.empty() || (head.size() == 2 && head[1] == ':')) {
            folder = head;
        } else {
            std::vector<char> buffer(size);
            GetLongPathForm(head.c_str(), buffer.data(), buffer.size());
            folder = buffer.data();
        }
        WIN32_FIND_DATAA found{};
        HANDLE h = FindFirstFileA(path, &found);
        std::string name = given.substr(at + 1);
        if (h != INVALID_HANDLE_VALUE) {
            name = found.cFileName;
            FindClose(h);
        }
        result = folder + given[at] + name;
    }
    const size_t n = std::min(result.size(), size - 1);
    std::memcpy(out, result.data(), n);
    out[n] = '\0';
    return 1;
}

int ForEachFolderEntry(const char* folder, FolderEntryCallback callback, void* user) {
    if (!folder || !callback) return 0;
    WIN32_FIND_DATAA found{};
    HANDLE h = FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int result = 0;
    do {
        if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
        const std::string full = JoinPath(folder, found.cFileName);
        SetupFindRecord record;
        record.attributes = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0x10 : 0;
        record.size = found.nFileSizeLow;
        record.name = found.cFileName;
        SetupFileStatus st;
        if (GetFileStatus(full.c_str(), &st)) {
            record.written = st.modified;
            record.accessed = st.accessed;
        }
        result = callback(full, record, user);
    } while (result == 0 && FindNextFileA(h, &found));
    FindClose(h);
    return result;
}

int ProcessFileText(const char* path, FileTextCallback callback, void* user) {
    if (!path || !callback) return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return 0;
    const DWORD size = GetFileSize(h, nullptr);
    if (size == INVALID_FILE_SIZE) {
        CloseHandle(h);
        return 0;
    }
    std::vector<char> text(size_t{size} + 1024, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(h, text.data(), size, &read, nullptr);
    CloseHandle(h);
    if (!ok || read != size) return 0;
    text[size] = '\0';
    callback(path, text.data(), size, user);
    return 1;
}

bool ReplaceFileContents(const std::string& hostPath, const std::string& bytes, unsigned mode) {
    std::string temp = hostPath + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = fchmod(fd, static_cast<mode_t>(mode)) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), hostPath.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
