#include "platform/kernel/modules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"

namespace {

struct ProcNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Module {
    std::string name;      // lower-case file name without extension
    std::string fileName;  // lower-case file name of a loaded image; empty for a registered one
    std::string path;      // real Linux path of the image holding the module
    void* dl = nullptr;    // dlopen handle of a loaded image
    link_map* image = nullptr;
    DWORD count = 0;
    bool pinned = false;  // present from the start: never unloaded
    std::vector<const PlexaModuleRecord*> records;
    std::vector<const PlexaResourceDirectory*> resources;
    // What GetProcAddress found by name: a library's entries are asked for at
    // every call, and dlsym with its image check is the costly part. The
    // answers go with the module, so a module loaded again starts afresh.
    std::unordered_map<std::string, FARPROC, ProcNameHash, std::equal_to<>> procs;
};

struct Registry {
    std::mutex mutex;  // guards the modules' fields and the lookups below
    // Counts the modules removed: a thread's recent answers hold only while it stands.
    std::atomic<uint64_t> removals{0};
    HandleTable<Module> table{HandleKind::Module};
    HMODULE executable = 0;
    std::string programFolder;  // override; empty for the executable's folder
};

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

std::string ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return buf;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Stem(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

Registry& Modules() {
    static Registry* r = [] {
        auto* reg = new Registry;  // lives to process exit: static registrations may come first
        Module exe;
        exe.path = ExecutablePath();  // the system's link names it by its real path already
        exe.name = Lower(Stem(BaseName(exe.path)));
        exe.pinned = true;
        reg->executable = reg->table.Add(std::move(exe));
        return reg;
    }();
    return *r;
}

// The file name a requested module name stands for: ".dll" and no extension
// become ".so", a trailing '.' means no extension, other extensions stand.
std::string MapModuleFileName(const std::string& requested) {
    if (!requested.empty() && requested.back() == '.') return requested.substr(0, requested.size() - 1);
    size_t dot = requested.rfind('.');
    if (dot == std::string::npos || dot == 0) return requested + ".so";
    if (strcasecmp(requested.c_str() + dot, ".dll") == 0) return requested.substr(0, dot) + ".so";
    return requested;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// dir/fileName as written, else the entry of dir whose name matches without case.
bool FindFileNoCase(const std::string& dir, const std::string& fileName, std::string& out) {
    std::string exact = (dir == "/" ? "/" : dir + "/") + fileName;
    if (IsRegularFile(exact)) {
        out = exact;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, fileName.c_str()) != 0) continue;
        std::string candidate = (dir == "/" ? "/" : dir + "/") + e->d_name;
        if (IsRegularFile(candidate)) {
            out = candidate;
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

bool HasFolder(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

std::string ProgramFolder(Registry& r) {
    if (!r.programFolder.empty()) return r.programFolder;
    const Module* exe = r.table.Find(r.executable);
    return exe ? DirName(exe->path) : std::string(".");
}

// A present module that a name without a folder names. Caller holds the lock.
HMODULE FindByName(Registry& r, const std::string& mappedFileName) {
    std::string file = Lower(mappedFileName);
    std::string stem = Stem(file);
    bool soName = file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0;
    HMODULE found = 0;
    r.table.ForEach([&](HANDLE h, Module& m) {
        if (found) return;
        if (m.fileName.empty() ? (soName && m.name == stem) : m.fileName == file) found = h;
    });
    return found;
}

// The module of an image file: a loaded one, or the registered module named for
// the file (a registered module of another name merely lives in that image).
HMODULE FindByPath(Registry& r, const std::string& realPath) {
    std::string stem = Lower(Stem(BaseName(realPath)));
    HMODULE found = 0;
    r.table.ForEach([&](HANDLE h, Module& m) {
        if (!found && m.path == realPath && (!m.fileName.empty() || m.name == stem)) found = h;
    });
    return found;
}

HMODULE FindByDl(Registry& r, void* dl) {
    HMODULE found = 0;
    r.table.ForEach([&](HANDLE h, Module& m) {
        if (!found && m.dl == dl) found = h;
    });
    return found;
}

// The host path of a module file that name names, searched as LoadLibraryA does.
bool ResolveModuleFile(Registry& r, const char* name, std::string& out) {
    std::string win = name;
    size_t cut = win.find_last_of("\\/:");
    std::string file = MapModuleFileName(cut == std::string::npos ? win : win.substr(cut + 1));
    if (cut == std::string::npos && FindFileNoCase(ProgramFolder(r), file, out)) return true;
    win = (cut == std::string::npos ? std::string() : win.substr(0, cut + 1)) + file;
    std::string host;
    if (WinPathToHost(win.c_str(), &host) != ERROR_SUCCESS || !IsRegularFile(host)) return false;
    out = host;
    return true;
}

// True when symbol lies in the module's own image, not in one it depends on.
bool InImage(const Module& m, void* symbol) {
    if (!symbol || !m.image) return false;
    Dl_info info;
    link_map* lm = nullptr;
    if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP)) return false;
    return lm == m.image;
}

using DllMainFn = BOOL (*)(HINSTANCE, DWORD, LPVOID);

void* OwnSymbol(const Module& m, const char* name) {
    void* sym = dlsym(m.dl, name);
    return InImage(m, sym) ? sym : nullptr;
}

Module* FindModule(Registry& r, HMODULE module) {
    return r.table.Find(module ? module : r.executable);
}

}  // namespace

namespace {

// The real path of the image that holds anchor, or empty. Every module
// record and resource directory of an image asks for it as the image starts:
// its path is worked out once (a walk of its folders). Caller holds the lock.
std::string ImagePathOf(const void* anchor) {
    static const void* knownBase = nullptr;
    static std::string knownPath;
    Dl_info info;
    if (!dladdr(anchor, &info) || !info.dli_fname || !info.dli_fname[0]) return std::string();
    if (info.dli_fbase != knownBase || knownPath.empty()) {
        knownPath = RealPath(info.dli_fname);
        knownBase = info.dli_fbase;
    }
    return knownPath;
}

// The registered module of that name, made (pinned, with the path of the image
// holding anchor) when there is none yet. Caller holds the lock.
Module* RegisteredModule(Registry& r, const char* moduleName, const void* anchor) {
    std::string name = Lower(moduleName);
    HMODULE h = 0;
    r.table.ForEach([&](HANDLE mh, Module& m) {
        if (!h && m.name == name && m.fileName.empty()) h = mh;
    });
    if (!h) {
        Module m;
        m.name = name;
        m.path = ImagePathOf(anchor);
        m.pinned = true;
        h = r.table.Add(std::move(m));
    }
    return r.table.Find(h);
}

}  // namespace

BOOL PlexaRegisterModule(const PlexaModuleRecord* record) {
    if (!record || !record->name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    Module* m = RegisteredModule(r, record->name, record);
    if (!m) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    m->records.push_back(record);
    return TRUE;
}

PlexaModuleRegistration::PlexaModuleRegistration(const PlexaModuleRecord* record) { PlexaRegisterModule(record); }

BOOL PlexaRegisterModuleResources(const char* moduleName, const PlexaResourceDirectory* directory) {
    if (!directory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    Module* m = moduleName ? RegisteredModule(r, moduleName, directory) : r.table.Find(r.executable);
    if (!m) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    m->resources.push_back(directory);
    return TRUE;
}

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, 0, 0); }

namespace {
// Loads under the registry's lock; a module newly loaded gives its attach call.
HMODULE LoadModuleLocked(LPCSTR name, HANDLE file, DWORD flags, DllMainFn* attach) {
    if (!name || file != 0 ||
        (flags & ~(DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!name[0]) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (std::strlen(name) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);

    if (!HasFolder(name)) {
        if (HMODULE h = FindByName(r, MapModuleFileName(name))) {
            ++r.table.Find(h)->count;
            return h;
        }
    }
    std::string path;
    if (!ResolveModuleFile(r, name, path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    path = RealPath(path);
    if (HMODULE h = FindByPath(r, path)) {
        ++r.table.Find(h)->count;
        return h;
    }

    void* dl = dlopen(path.c_str(), RTLD_LOCAL | RTLD_NOW);
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (HMODULE h = FindByDl(r, dl)) {  // the same image under another path
        dlclose(dl);
        ++r.table.Find(h)->count;
        return h;
    }
    Module m;
    m.fileName = Lower(BaseName(path));
    m.name = Stem(m.fileName);
    m.path = path;
    m.dl = dl;
    m.count = 1;
    dlinfo(dl, RTLD_DI_LINKMAP, &m.image);
    using TableFn = const PlexaModuleRecord* (*)();
    using ResourcesFn = const PlexaResourceDirectory* (*)();
    if (auto fn = reinterpret_cast<TableFn>(OwnSymbol(m, "PlexaModuleTable")))
        if (const PlexaModuleRecord* rec = fn()) m.records.push_back(rec);
    if (auto fn = reinterpret_cast<ResourcesFn>(OwnSymbol(m, "PlexaModuleResources")))
        if (const PlexaResourceDirectory* dir = fn()) m.resources.push_back(dir);
    auto dllMain = reinterpret_cast<DllMainFn>(OwnSymbol(m, "DllMain"));
    HMODULE h = r.table.Add(std::move(m));
    if (!h) {
        dlclose(dl);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    *attach = dllMain;
    return h;
}
}  // namespace

HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
    DllMainFn attach = nullptr;
    HMODULE h = LoadModuleLocked(name, file, flags, &attach);
    // The attach call runs outside the lock, so that it may use the modules'
    // functions; a module that answers FALSE is not loaded.
    if (h && attach && !attach(h, DLL_PROCESS_ATTACH, nullptr)) {
        Registry& r = Modules();
        void* dl = nullptr;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (Module* m = r.table.Find(h)) dl = m->dl;
            r.removals.fetch_add(1, std::memory_order_release);
            r.table.Remove(h);
        }
        ReleaseModuleResourceHandles(h);
        if (dl) dlclose(dl);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return 0;
    }
    return h;
}

BOOL FreeLibrary(HMODULE module) {
    Registry& r = Modules();
    void* dl = nullptr;
    DllMainFn detach = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        Module* m = r.table.Find(module);
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        if (m->count > 0) --m->count;
        if (m->count > 0 || m->pinned) return TRUE;
        dl = m->dl;
        detach = reinterpret_cast<DllMainFn>(OwnSymbol(*m, "DllMain"));
    }
    if (detach) detach(module, DLL_PROCESS_DETACH, nullptr);
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.removals.fetch_add(1, std::memory_order_release);
        r.table.Remove(module);
    }
    ReleaseModuleResourceHandles(module);
    if (dl) dlclose(dl);
    return TRUE;
}

namespace {
// An export of the module by name, from its records, else its own symbol. Caller holds the lock.
FARPROC FindNamedExport(const Module& m, LPCSTR procName) {
    for (const PlexaModuleRecord* rec : m.records)
        for (DWORD i = 0; i < rec->exportCount; ++i)
            if (rec->exports[i].name && std::strcmp(rec->exports[i].name, procName) == 0 && rec->exports[i].proc)
                return rec->exports[i].proc;
    if (m.dl)
        if (void* sym = OwnSymbol(m, procName)) return reinterpret_cast<FARPROC>(sym);
    return nullptr;
}
}  // namespace

namespace {
// A thread's last few answers by name, asked without the registry's lock:
// a library's entry is looked up at each of its calls.
struct RecentProc {
    HMODULE module = 0;
    uint64_t removals = 0;
    FARPROC proc = nullptr;
    char name[32] = {};
};
constexpr size_t kRecentProcs = 4;
thread_local RecentProc t_recentProcs[kRecentProcs];
thread_local size_t t_nextRecentProc = 0;
thread_local size_t t_lastRecentProc = 0;  // the entry last answered: a call in a loop asks it again

bool IsRecentProc(const RecentProc& e, HMODULE module, uint64_t removals, LPCSTR procName) {
    return e.proc && e.module == module && e.removals == removals && std::strcmp(e.name, procName) == 0;
}

FARPROC RecentProcOf(HMODULE module, uint64_t removals, LPCSTR procName) {
    if (IsRecentProc(t_recentProcs[t_lastRecentProc], module, removals, procName))
        return t_recentProcs[t_lastRecentProc].proc;
    for (size_t i = 0; i < kRecentProcs; ++i)
        if (IsRecentProc(t_recentProcs[i], module, removals, procName)) {
            t_lastRecentProc = i;
            return t_recentProcs[i].proc;
        }
    return nullptr;
}

void KeepRecentProc(HMODULE module, uint64_t removals, LPCSTR procName, FARPROC proc) {
    const size_t n = std::strlen(procName);
    if (n >= sizeof RecentProc::name) return;
    RecentProc& e = t_recentProcs[t_nextRecentProc];
    t_nextRecentProc = (t_nextRecentProc + 1) % kRecentProcs;
    e.module = module;
    e.removals = removals;
    e.proc = proc;
    std::memcpy(e.name, procName, n + 1);
}
}  // namespace

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    Registry& r = Modules();
    // Read before the look-up: a module removed meanwhile leaves the answer unkept.
    const uint64_t removals = r.removals.load(std::memory_order_acquire);
    if (!IS_INTRESOURCE(procName))
        if (FARPROC proc = RecentProcOf(module, removals, procName)) return proc;
    std::lock_guard<std::mutex> lock(r.mutex);
    Module* m = FindModule(r, module);
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (IS_INTRESOURCE(procName)) {
        WORD ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(procName));
        if (ordinal != 0)
            for (const PlexaModuleRecord* rec : m->records)
                for (DWORD i = 0; i < rec->exportCount; ++i)
                    if (rec->exports[i].ordinal == ordinal && rec->exports[i].proc) return rec->exports[i].proc;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    const std::string_view name(procName);
    if (auto it = m->procs.find(name); it != m->procs.end()) {
        KeepRecentProc(module, removals, procName, it->second);
        return it->second;
    }
    // Only what was found is kept: a later registered record may add a name.
    if (FARPROC proc = FindNamedExport(*m, procName)) {
        m->procs.emplace(name, proc);
        KeepRecentProc(module, removals, procName, proc);
        return proc;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    Registry& r = Modules();
    if (!name) return r.executable;
    std::lock_guard<std::mutex> lock(r.mutex);
    HMODULE h = 0;
    if (!HasFolder(name)) {
        h = FindByName(r, MapModuleFileName(name));
    } else {
        std::string path;
        if (ResolveModuleFile(r, name, path)) h = FindByPath(r, RealPath(path));
    }
    if (!h) SetLastError(ERROR_MOD_NOT_FOUND);
    return h;
}

BOOL ModuleFileExists(LPCSTR path) {
    if (!path || !HasFolder(path)) return FALSE;
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string host;
    return ResolveModuleFile(r, path, host) ? TRUE : FALSE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    Registry& r = Modules();
    std::string path;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        Module* m = FindModule(r, module);
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        HostPathToWin(m->path.c_str(), &path);
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

void PlexaSetProgramFolder(const char* linuxPath) {
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.programFolder = linuxPath ? linuxPath : "";
}

DWORD ModuleResourceDirectories(HMODULE module, const PlexaResourceDirectory** out, DWORD max) {
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    Module* m = FindModule(r, module);
    if (!m) return 0;
    DWORD n = static_cast<DWORD>(m->resources.size());
    for (DWORD i = 0; i < n && i < max; ++i) out[i] = m->resources[i];
    return n;
}

BOOL IsModuleHandle(HMODULE module) {
    Registry& r = Modules();
    std::lock_guard<std::mutex> lock(r.mutex);
    return FindModule(r, module) != nullptr;
}
