#include "platform/kernel/profile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/replacing_file.h"
#include "platform/kernel/settings_folder.h"

namespace {

// Larger files are refused: no settings file comes near this, and reading a
// damaged or hostile one must not exhaust memory.
constexpr off_t kMaxProfileBytes = 32 * 1024 * 1024;
constexpr size_t kCacheEntries = 8;

// ---------------------------------------------------------------------------
// The parsed file: every line kept with its own bytes and line end, so that a
// write gives back untouched lines exactly as they were.

enum class LineType : uint8_t { Blank, Comment, Section, Key, Damaged };

struct Line {
    LineType type = LineType::Blank;
    std::string text;  // the line's bytes without its line end
    std::string eol;   // "\r\n", "\n", or "" for a last line without one
    std::string name;  // section or key name, trimmed
    std::string value; // key value, trimmed
};

struct IniFile {
    std::vector<Line> lines;
    std::string eol = "\r\n";  // line end for new lines: the file's own style
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return std::string(begin, end);
}

std::string Trim(const std::string& s) { return Trim(s.data(), s.data() + s.size()); }

// A line is read up to its first NUL: what follows is kept in the file but is
// no part of a name or a value, which callers only ever see up to a NUL, and
// which would break the shape of the NUL-separated lists.
void Classify(Line& line) {
    const char* b = line.text.data();
    const char* e = b + strnlen(b, line.text.size());
    const char* p = b;
    while (p < e && IsBlank(*p)) ++p;
    line.name.clear();
    line.value.clear();
    if (p == e) {
        line.type = LineType::Blank;
    } else if (*p == ';') {
        line.type = LineType::Comment;
    } else if (*p == '[') {
        const char* close = static_cast<const char*>(memchr(p, ']', static_cast<size_t>(e - p)));
        if (close) {
            line.type = LineType::Section;
            line.name = Trim(p + 1, close);
        } else {
            line.type = LineType::Damaged;  // unterminated header
        }
    } else {
        const char* eq = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(e - p)));
        if (eq) {
            line.name = Trim(p, eq);
            line.value = Trim(eq + 1, e);
        }
        line.type = (eq && !line.name.empty()) ? LineType::Key : LineType::Damaged;
    }
}

void Parse(const std::string& bytes, IniFile& file) {
    file.lines.clear();
    file.eol = "\r\n";
    bool styleSeen = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text.assign(bytes, pos, std::string::npos);
            pos = bytes.size();
        } else {
            size_t end = nl;
            if (end > pos && bytes[end - 1] == '\r') --end;
            line.text.assign(bytes, pos, end - pos);
            line.eol.assign(bytes, end, nl + 1 - end);
            pos = nl + 1;
            if (!styleSeen) {
                file.eol = line.eol;
                styleSeen = true;
            }
        }
        Classify(line);
        file.lines.push_back(std::move(line));
    }
}

std::string Serialize(const IniFile& file) {
    std::string out;
    for (const Line& l : file.lines) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

// Names compare without case in the ANSI page.
bool SameName(const std::string& a, const char* b) {
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (LowerCase1252(static_cast<BYTE>(a[i])) != LowerCase1252(static_cast<BYTE>(b[i]))) return false;
    }
    return true;
}

bool SameName(const std::string& a, const std::string& b) { return SameName(a, b.c_str()); }

// Marks the lines that belong to a section of that name (its header and the
// lines up to the next header). Several sections of one name act as one.
std::vector<bool> SectionMembership(const IniFile& file, const std::string& section) {
    std::vector<bool> in(file.lines.size(), false);
    bool inside = false;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const Line& l = file.lines[i];
        if (l.type == LineType::Section) inside = SameName(l.name, section);
        in[i] = inside;
    }
    return in;
}

const Line* FindKey(const IniFile& file, const std::string& section, const std::string& key) {
    bool inside = false;
    for (const Line& l : file.lines) {
        if (l.type == LineType::Section) {
            inside = SameName(l.name, section);
        } else if (inside && l.type == LineType::Key && SameName(l.name, key)) {
            return &l;
        }
    }
    return nullptr;
}

// A value as it is read: quotes around it are dropped.
std::string ReadValue(const std::string& raw) {
    if (raw.size() >= 2 && (raw[0] == '"' || raw[0] == '\'') && raw.back() == raw[0]) {
        return raw.substr(1, raw.size() - 2);
    }
    return raw;
}

// ---------------------------------------------------------------------------
// File access.

DWORD ErrorFromErrno(int err) { return WinErrorFromErrno(err); }

bool HasFolder(const char* name) {
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') return true;
    }
    return false;
}

// Host path of the profile file. A bare name is taken in the settings folder,
// found without case when it does not exist as written; any other name goes
// through the Windows path mapping. False (last error set) for a path that
// cannot be mapped.
bool ResolvePath(LPCSTR fileName, std::string& path, bool& inSettingsFolder) {
    if (!fileName || !*fileName) fileName = "WIN.INI";
    inSettingsFolder = !HasFolder(fileName);
    if (!inSettingsFolder) {
        DWORD err = WinPathToHost(fileName, &path);
        if (err != ERROR_SUCCESS) {
            SetLastError(err);
            return false;
        }
        return true;
    }
    const std::string name = fileName;
    std::string folder = SettingsFolderHostPath();
    path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* ent = readdir(dir)) {
                if (strcasecmp(ent->d_name, name.c_str()) == 0) {
                    path = folder + "/" + ent->d_name;
                    break;
                }
            }
            closedir(dir);
        }
    }
    return true;
}

struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    struct timespec ctime {};
};

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
           a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec &&
           a.ctime.tv_nsec == b.ctime.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

// Recently read files, checked against the file's identity, size and times
// before each use.
struct CacheEntry {
    std::string path;
    FileStamp stamp;
    IniFile file;
    unsigned long lastUse = 0;
};

std::mutex g_mutex;
std::vector<CacheEntry> g_cache;
unsigned long g_useCounter = 0;

CacheEntry* CacheStore(const std::string& path, const FileStamp& stamp, IniFile file) {
    if (g_cache.capacity() < kCacheEntries) g_cache.reserve(kCacheEntries);  // no reallocation while a pointer is held
    CacheEntry* slot = nullptr;
    for (CacheEntry& e : g_cache) {
        if (e.path == path) slot = &e;
    }
    if (!slot) {
        if (g_cache.size() < kCacheEntries) {
            g_cache.emplace_back();
            slot = &g_cache.back();
        } else {
            slot = &g_cache[0];
            for (CacheEntry& e : g_cache) {
                if (e.lastUse < slot->lastUse) slot = &e;
            }
        }
    }
    slot->path = path;
    slot->stamp = stamp;
    slot->file = std::move(file);
    slot->lastUse = ++g_useCounter;
    return slot;
}

void CacheDrop(const std::string& path) {
    for (size_t i = 0; i < g_cache.size(); ++i) {
        if (g_cache[i].path == path) {
            g_cache.erase(g_cache.begin() + static_cast<long>(i));
            return;
        }
    }
}

enum class LoadResult { Loaded, Missing, Failed };

const IniFile g_emptyFile;
IniFile g_scratch;  // a file read while it changed, which is not cached

// Reads and parses the file, or finds it in the cache. `out` points at the
// parsed file until the next load or save. A missing file loads as an empty
// one. On failure the last error is set.
LoadResult LoadShared(const std::string& path, const IniFile*& out, mode_t* mode = nullptr) {
    out = &g_emptyFile;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        FileStamp stamp = StampOf(st);
        for (CacheEntry& e : g_cache) {
            if (e.path == path && SameStamp(e.stamp, stamp)) {
                e.lastUse = ++g_useCounter;
                if (mode) *mode = st.st_mode & 07777;
                out = &e.file;
                return LoadResult::Loaded;
            }
        }
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        CacheDrop(path);
        if (err == ENOENT) return LoadResult::Missing;
        SetLastError(ErrorFromErrno(err));
        return LoadResult::Failed;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return LoadResult::Failed;
    }
    if (mode) *mode = st.st_mode & 07777;
    if (st.st_size > kMaxProfileBytes) {
        close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return LoadResult::Failed;
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file may have grown since fstat; read on in steps.
            if (bytes.size() >= static_cast<size_t>(kMaxProfileBytes)) break;
            bytes.resize(bytes.size() + 4096);
        }
        ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            close(fd);
            SetLastError(ErrorFromErrno(err));
            return LoadResult::Failed;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    close(fd);
    IniFile parsed;
    Parse(bytes, parsed);
    if (static_cast<off_t>(got) == st.st_size) {
        out = &CacheStore(path, StampOf(st), std::move(parsed))->file;
    } else {
        g_scratch = std::move(parsed);
        out = &g_scratch;
    }
    return LoadResult::Loaded;
}

// A private copy of the file for an edit.
LoadResult Load(const std::string& path, IniFile& file, mode_t* mode = nullptr) {
    const IniFile* shared = nullptr;
    LoadResult r = LoadShared(path, shared, mode);
    file = *shared;
    return r;
}

// Replaces the file with the new contents: a temporary created exclusively
// beside it is written, synced and renamed over the target.
bool Save(const std::string& path, const IniFile& file, bool hadFile, mode_t mode, bool inSettingsFolder) {
    std::string bytes = Serialize(file);
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
    // The settings folder stands in for the Windows folder, which always
    // exists: make it on the first write, however the file was named.
    if ((inSettingsFolder || dir == SettingsFolderHostPath()) && !EnsureSettingsFolder()) return false;
    const std::string tmpl = TemporaryTemplateBeside(path);
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return false;
    }
    bool ok = true;
    int err = 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (ok && fchmod(fd, hadFile ? mode : 0644) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && fdatasync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && rename(name.data(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        unlink(name.data());
        SetLastError(ErrorFromErrno(err));
        CacheDrop(path);
        return false;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        CacheStore(path, StampOf(st), file);
    } else {
        CacheDrop(path);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Copying results out.

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = value.size();
    if (n > size - 1) n = size - 1;
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Each item ended by NUL and the list by a second NUL. When the buffer is too
// small the last item that starts is cut, the two NULs end the buffer, and
// the result is size - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    size_t pos = 0;
    for (const std::string& item : items) {
        if (pos + item.size() + 1 < size) {
            memcpy(buffer + pos, item.data(), item.size());
            pos += item.size();
            buffer[pos++] = '\0';
            continue;
        }
        if (pos < size - 2) memcpy(buffer + pos, item.data(), size - 2 - pos);
        buffer[size - 2] = '\0';
        buffer[size - 1] = '\0';
        return size - 2;
    }
    buffer[pos] = '\0';
    if (pos == 0) buffer[1] = '\0';  // an empty list is two NULs too
    return static_cast<DWORD>(pos);
}

void AddUnique(std::vector<std::string>& items, const std::string& name) {
    for (const std::string& s : items) {
        if (SameName(s, name)) return;
    }
    items.push_back(name);
}

// ---------------------------------------------------------------------------
// Editing.

bool HasLineBreak(const char* s) { return strpbrk(s, "\r\n") != nullptr; }

// Names and values that would change the file's structure are refused: a
// line break would add lines, a ']' would end a section header early, an '='
// or a leading '[' or ';' would make a key read back as something else.
bool ValidSection(const std::string& s) { return !HasLineBreak(s.c_str()) && s.find(']') == std::string::npos; }

bool ValidKey(const std::string& k) {
    return !k.empty() && !HasLineBreak(k.c_str()) && k.find('=') == std::string::npos && k[0] != '[' &&
           k[0] != ';';
}

Line MakeLine(const std::string& text, const IniFile& file) {
    Line l;
    l.text = text;
    l.eol = file.eol;
    Classify(l);
    return l;
}

// Inserts lines at the index, giving a preceding last line its line end.
void InsertLines(IniFile& file, size_t at, std::vector<Line> lines) {
    if (at > 0 && file.lines[at - 1].eol.empty()) file.lines[at - 1].eol = file.eol;
    file.lines.insert(file.lines.begin() + static_cast<long>(at), std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
}

void AppendSection(IniFile& file, const std::string& section, std::vector<Line> body) {
    std::vector<Line> lines;
    if (!file.lines.empty() && file.lines.back().type != LineType::Blank) lines.push_back(MakeLine("", file));
    lines.push_back(MakeLine("[" + section + "]", file));
    for (Line& l : body) lines.push_back(std::move(l));
    InsertLines(file, file.lines.size(), std::move(lines));
}

size_t FirstSectionHeader(const IniFile& file, const std::string& section) {
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const Line& l = file.lines[i];
        if (l.type == LineType::Section && SameName(l.name, section)) return i;
    }
    return file.lines.size();
}

// Where a new key of the section goes: after its last key, or after its header.
size_t InsertionPoint(const IniFile& file, size_t header) {
    size_t at = header + 1;
    for (size_t i = header + 1; i < file.lines.size() && file.lines[i].type != LineType::Section; ++i) {
        if (file.lines[i].type == LineType::Key) at = i + 1;
    }
    return at;
}

// Removes the lines of the section selected by the predicate; true when any went.
template <typename Pred>
bool RemoveSectionLines(IniFile& file, const std::string& section, Pred pred) {
    std::vector<bool> in = SectionMembership(file, section);
    std::vector<Line> kept;
    kept.reserve(file.lines.size());
    bool removed = false;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (in[i] && pred(file.lines[i])) {
            removed = true;
        } else {
            kept.push_back(std::move(file.lines[i]));
        }
    }
    file.lines = std::move(kept);
    return removed;
}

bool SetKey(IniFile& file, const std::string& section, const std::string& key, const std::string& value) {
    bool inside = false;
    for (Line& l : file.lines) {
        if (l.type == LineType::Section) {
            inside = SameName(l.name, section);
        } else if (inside && l.type == LineType::Key && SameName(l.name, key)) {
            if (l.value == value) return false;  // unchanged: the line keeps its form
            l.text = l.name + "=" + value;
            Classify(l);
            return true;
        }
    }
    size_t header = FirstSectionHeader(file, section);
    std::vector<Line> line;
    line.push_back(MakeLine(key + "=" + value, file));
    if (header == file.lines.size()) {
        AppendSection(file, section, std::move(line));
    } else {
        InsertLines(file, InsertionPoint(file, header), std::move(line));
    }
    return true;
}

struct Request {
    std::string path;
    bool inSettingsFolder = false;
};

// Loads the file for an edit; false (last error set) when it cannot be read.
bool LoadForEdit(LPCSTR fileName, Request& req, IniFile& file, bool& hadFile, mode_t& mode) {
    mode = 0644;
    if (!ResolvePath(fileName, req.path, req.inSettingsFolder)) return false;
    LoadResult r = Load(req.path, file, &mode);
    if (r == LoadResult::Failed) return false;
    hadFile = (r == LoadResult::Loaded);
    return true;
}

// Reads the file for a query; a missing or unreadable file reads as empty and
// sets ERROR_FILE_NOT_FOUND. The result stays valid until the next load.
const IniFile& LoadForRead(LPCSTR fileName) {
    bool inSettings = false;
    std::string path;
    const IniFile* file = &g_emptyFile;
    if (!ResolvePath(fileName, path, inSettings) || LoadShared(path, file) != LoadResult::Loaded) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return g_emptyFile;
    }
    return *file;
}

UINT ParseInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    uint32_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
    return negative ? 0u - v : v;
}

}  // namespace

// ---------------------------------------------------------------------------

bool ProfileLookup(LPCSTR fileName, LPCSTR section, LPCSTR key, std::string& value) {
    if (!section || !key) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    DWORD saved = GetLastError();
    const IniFile& file = LoadForRead(fileName);
    SetLastError(saved);
    const Line* l = FindKey(file, Trim(section), Trim(key));
    if (!l) return false;
    value = ReadValue(l->value);
    return true;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const IniFile& file = LoadForRead(fileName);
    if (!section) {
        std::vector<std::string> names;
        for (const Line& l : file.lines) {
            if (l.type == LineType::Section) AddUnique(names, l.name);
        }
        return CopyList(names, buffer, size);
    }
    std::string sect = Trim(section);
    if (!key) {
        std::vector<std::string> keys;
        bool inside = false;
        for (const Line& l : file.lines) {
            if (l.type == LineType::Section) {
                inside = SameName(l.name, sect);
            } else if (inside && l.type == LineType::Key) {
                AddUnique(keys, l.name);
            }
        }
        return CopyList(keys, buffer, size);
    }
    if (const Line* l = FindKey(file, sect, Trim(key))) return CopyValue(ReadValue(l->value), buffer, size);
    // The default loses its trailing blanks, as callers of the period expect.
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && IsBlank(def.back())) def.pop_back();
    return CopyValue(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    std::string value;
    if (!ProfileLookup(fileName, section, key, value) || Trim(value).empty()) {
        return static_cast<UINT>(defaultValue);
    }
    return ParseInt(value);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!buffer || size == 0 || !section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const IniFile& file = LoadForRead(fileName);
    std::string sect = Trim(section);
    std::vector<std::string> lines;
    bool inside = false;
    for (const Line& l : file.lines) {
        if (l.type == LineType::Section) {
            inside = SameName(l.name, sect);
        } else if (inside && l.type == LineType::Key) {
            lines.push_back(l.name + "=" + l.value);
        }
    }
    return CopyList(lines, buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!section && !key && !value) {
        // Every write goes to the file at once; only the read cache is dropped.
        g_cache.clear();
        return FALSE;
    }
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string sect = Trim(section);
    std::string k = key ? Trim(key) : std::string();
    std::string v = value ? Trim(value) : std::string();
    if (!ValidSection(sect) || (key && !ValidKey(k)) || (value && HasLineBreak(value))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Request req;
    IniFile file;
    bool hadFile = false;
    mode_t mode = 0644;
    if (!LoadForEdit(fileName, req, file, hadFile, mode)) return FALSE;
    bool changed;
    if (!key) {
        changed = RemoveSectionLines(file, sect, [](const Line&) { return true; });
    } else if (!value) {
        changed = RemoveSectionLines(file, sect, [&k](const Line& l) {
            return l.type == LineType::Key && SameName(l.name, k);
        });
    } else {
        changed = SetKey(file, sect, k, v);
    }
    if (!changed) return TRUE;
    return Save(req.path, file, hadFile, mode, req.inSettingsFolder) ? TRUE : FALSE;
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
    if (!lines) return WritePrivateProfileStringA(section, nullptr, nullptr, fileName);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string sect = Trim(section);
    if (!ValidSection(sect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> entries;
    for (const char* p = lines; *p; p += strlen(p) + 1) {
        std::string entry = Trim(p);
        // An entry must come back as a key of this section: a line break, a
        // header or a comment would not.
        if (HasLineBreak(p) || (!entry.empty() && (entry[0] == '[' || entry[0] == ';'))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (!entry.empty()) entries.push_back(entry);
    }
    Request req;
    IniFile file;
    bool hadFile = false;
    mode_t mode = 0644;
    if (!LoadForEdit(fileName, req, file, hadFile, mode)) return FALSE;

    std::vector<Line> body;
    for (const std::string& e : entries) body.push_back(MakeLine(e, file));
    size_t header = FirstSectionHeader(file, sect);
    if (header == file.lines.size()) {
        AppendSection(file, sect, std::move(body));
    } else {
        // The new keys take the place of the first old key (or follow the
        // header); comments and blank lines of the section stay.
        std::vector<bool> in = SectionMembership(file, sect);
        size_t at = header + 1;
        bool atSet = false;
        std::vector<Line> kept;
        for (size_t i = 0; i < file.lines.size(); ++i) {
            const Line& l = file.lines[i];
            bool drop = in[i] && (l.type == LineType::Key || l.type == LineType::Damaged);
            if (drop && !atSet && i > header) {
                at = kept.size();
                atSet = true;
            }
            if (!drop) kept.push_back(std::move(file.lines[i]));
        }
        file.lines = std::move(kept);
        if (!atSet) at = header + 1;
        InsertLines(file, at, std::move(body));
    }
    return Save(req.path, file, hadFile, mode, req.inSettingsFolder) ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, "WIN.INI");
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileIntA(section, key, defaultValue, "WIN.INI");
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileStringA(section, key, value, "WIN.INI");
}
