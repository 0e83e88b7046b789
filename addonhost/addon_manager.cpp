#include "addonhost/addon_manager.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addonhost/addon_running.h"
#include "addonhost/addon_sessions.h"
#include "addonhost/addon_state.h"
#include "addonhost/answer_tables.h"
#include "core/base/app_control_block.h"
#include "core/files/folder_lists.h"
#include "document/open/search_paths.h"
#include <algorithm>

#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process_start.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"

namespace {
constexpr size_t kLongestPath = 265;
constexpr size_t kLongestName = 100;

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::string AfterLastBackslash(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* AddonsPathSetting() {
    const char* list = rsvd_appcb.AddonsPath;
    return list && *list ? list : "add-ons";
}

const char* StartUpPathSetting() {
    const char* list = rsvd_appcb.StartUpPath;
    return list && *list ? list : "add-ons\\startup";
}

// The folders of a list, each with a backslash and the file part.
template <typename F>
WORD ForEachFolder(const char* list, const char* filePart, F f) {
    char program[MAX_PATH + 1];
    GetProgramFolder(program, sizeof program);
    char buffer[MAX_PATH + 1];
    for (const char* cursor = list; cursor && *cursor;) {
        buffer[0] = 0;
        cursor = NextPathFromList(cursor, program, filePart, buffer, sizeof buffer);
        if (!buffer[0]) continue;
        if (WORD e = f(std::string(buffer))) return e;
    }
    return 0;
}

WORD AddProgramFile(const std::string& path, DWORD startup) {
    AddonManagerState& m = AddonManager();
    for (const auto& [id, f] : m.files)
        if (f.path == path) return 0;
    WORD id = m.pool.Allocate();
    if (id == 0xFFFF) return kErrAddonNoId;
    m.files[id] = AddonFile{id, kFileProgram, startup, path};
    m.rootOrder.push_back({'f', id});
    return 0;
}

// Add-on programs are executable regular files.
bool IsProgramFile(const std::string& winPath) {
    std::string host = CanonicalHostPath(winPath.c_str());
    return !host.empty() && IsStartableProgram(host);
}

WORD ScanPattern(const char* pattern, DWORD startup, bool programs) {
    if (IsAddonManagerBusy()) return kErrAddonIllegalCall;
    std::string full = pattern;
    if (!IsRootedPath(pattern)) {
        char program[MAX_PATH + 1];
        GetProgramFolder(program, sizeof program);
        full = std::string(program) + pattern;
    }
    full = Upper(full);
    if (full.size() >= kLongestPath) return kErrAddonFolder;
    size_t slash = full.find_last_of('\\');
    std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    size_t extLength = PathExtension(full).size();
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(full.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::string> names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Upper(data.cFileName));
    } while (FindNextFileA(search, &data));
    FindClose(search);
    for (const std::string& name : names) {
        std::string path = folder + name;
        if (PathExtension(name).size() != extLength || path.size() >= kLongestPath) continue;
        // A link in the folder to a file outside it is no add-on.
        if (!IsInsideAddonFolders(path.c_str())) continue;
        if (programs) {
            if (!IsProgramFile(path)) continue;
            if (WORD e = AddProgramFile(path, startup)) return e;
        } else {
            if (WORD e = EnumerateAddonFile(0, path.c_str(), nullptr, "PlexaLibMain", nullptr)) return e;
        }
    }
    return 0;
}

void DeleteModuleRecord(WORD id) {
    AddonManagerState& m = AddonManager();
    auto it = m.modules.find(id);
    if (it == m.modules.end()) return;
    for (WORD index : it->second.addons) {
        m.addons.erase(index);
        m.pool.Release(index);
    }
    m.modules.erase(it);
    std::erase(m.rootOrder, std::pair<char, WORD>{'m', id});
    m.pool.Release(id);
}

void DeleteFileRecord(WORD id) {
    AddonManagerState& m = AddonManager();
    m.files.erase(id);
    std::erase(m.rootOrder, std::pair<char, WORD>{'f', id});
}

// Loads the library, sends the load message and checks its version word.
WORD LoadAddonModule(AddonModule& module, const char* path, const char* entryName) {
    if (path) {
        std::string host = CanonicalHostPath(path);
        if (host.empty()) return kErrAddonLoad;
        module.handle = LoadLibraryA(host.c_str());
        if (!module.handle) return kErrAddonLoad;
        module.entry = reinterpret_cast<PlexaLibMainFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module.handle, entryName ? entryName : "PlexaLibMain")));
        if (!module.entry) {
            FreeLibrary(module.handle);
            module.handle = 0;
            return kErrAddonLoad;
        }
    }
    if (!module.entry) return kErrAddonLoad;
    WORD answer;
    {
        AddonLevelScope level(kLevelLoading, true);
        ++AddonManager().depth;
        answer = module.entry(ADDON_MSG_LOAD, kAddonHostVersion, reinterpret_cast<void*>(&HostCallback));
        --AddonManager().depth;
    }
    WORD e = answer == ADDON_ANS_REFUSE_LOAD ? kErrAddonLoad : CheckAddonVersion(answer);
    if (e && answer != ADDON_ANS_REFUSE_LOAD) {
        AddonLevelScope level(kLevelLoading, true);
        module.entry(ADDON_MSG_UNLOAD, 0, nullptr);
    }
    if (e) {
        if (module.fromFile && module.handle) FreeLibrary(module.handle);
        module.handle = 0;
        module.entry = nullptr;
        return e;
    }
    module.version = answer;
    return 0;
}

std::vector<WORD> Walk() {
    const AddonManagerState& m = AddonManager();
    std::vector<WORD> out;
    for (const auto& [kind, id] : m.rootOrder) {
        if (kind == 'f') {
            auto f = m.files.find(id);
            if (f != m.files.end() && f->second.kind == kFileProgram) out.push_back(id);
        } else if (auto mod = m.modules.find(id); mod != m.modules.end()) {
            out.insert(out.end(), mod->second.addons.begin(), mod->second.addons.end());
        }
    }
    return out;
}

std::string DisplayText(WORD index) {
    const AddonManagerState& m = AddonManager();
    if (auto f = m.files.find(index); f != m.files.end() && f->second.kind == kFileProgram)
        return AfterLastBackslash(f->second.path);
    auto a = m.addons.find(index);
    if (a == m.addons.end()) return {};
    std::string text = a->second.name;
    if (!a->second.unique) {
        auto lib = m.files.find(a->second.moduleId);
        text += " (" + (lib == m.files.end() ? std::string() : AfterLastBackslash(lib->second.path)) + ")";
    }
    return text;
}

bool Passes(WORD index, bool startupOnly, bool excludeHidden, bool namedOnly) {
    const AddonManagerState& m = AddonManager();
    if (auto f = m.files.find(index); f != m.files.end()) {
        if (startupOnly && !f->second.startup) return false;
    } else if (auto a = m.addons.find(index); a != m.addons.end()) {
        if (startupOnly && !(a->second.optionBits & 1)) return false;
        if (excludeHidden && (a->second.actionFlags & kAddonFlagHidden)) return false;
    }
    return !namedOnly || !DisplayText(index).empty();
}

WORD NextInWalk(WORD after, bool first, bool startupOnly, bool excludeHidden, bool namedOnly) {
    std::vector<WORD> walk = Walk();
    size_t i = 0;
    if (!first) {
        while (i < walk.size() && walk[i] != after) ++i;
        if (i == walk.size()) return InvalidAddonIndex;
        ++i;
    }
    for (; i < walk.size(); ++i)
        if (Passes(walk[i], startupOnly, excludeHidden, namedOnly)) return walk[i];
    return InvalidAddonIndex;
}

// A command bound to an add-on records nothing of its own: the add-on's
// requests are the program's actions, each recorded and undone as it comes,
// which a recorded action around them would refuse.
constexpr CommandProperties kAddonCommandProperties = {kLevelOperand, kParamNone, {0, 0, 0, 0, 0},
                                                       kPropRecorded | kPropNoUndo};

WORD AddonCommandHandler(ActionContext* context, void* parameter) {
    WORD index = GetAddonOfCommand(context->commandId);
    if (context->phase == kPhaseEnable) {
        if (!IsAddonEnabled(index, 0) && parameter) static_cast<PhaseStateRecord*>(parameter)->state &= ~kStateEnabled;
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    WORD session = InvalidAddonIndex;
    RunAddon(index, 0, nullptr, 0, &session);
    return 0;
}
}  // namespace

AddonManagerState& AddonManager() {
    static AddonManagerState state;
    return state;
}

bool IsAddonManagerBusy() { return (AddonManager().flags & kManagerBusy) != 0; }

AddonLevelScope::AddonLevelScope(WORD atMost, bool exact) : saved_(AddonManager().level) {
    if (exact || AddonManager().level > atMost) AddonManager().level = atMost;
}
AddonLevelScope::~AddonLevelScope() { AddonManager().level = saved_; }

bool IsRootedPath(const char* path) {
    return path[0] == '\\' || path[0] == '/' ||
           (((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) && path[1] == ':');
}

std::string PathExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

std::string CanonicalHostPath(const char* winPath) {
    std::string host;
    if (!winPath || WinPathToHost(winPath, &host) != ERROR_SUCCESS) return {};
    char resolved[PATH_MAX];
    if (!realpath(host.c_str(), resolved)) return {};
    return resolved;
}

bool IsInsideAddonFolders(const char* winPath) {
    std::string file = CanonicalHostPath(winPath);
    if (file.empty()) return false;
    bool inside = false;
    for (const char* list : {AddonsPathSetting(), StartUpPathSetting()})
        ForEachFolder(list, "", [&](const std::string& folder) -> WORD {
            std::string f = CanonicalHostPath(folder.c_str());
            if (!f.empty() && file.size() > f.size() + 1 && file.compare(0, f.size(), f) == 0 && file[f.size()] == '/')
                inside = true;
            return 0;
        });
    return inside;
}

bool IsAddonManagerReady() { return (AddonManager().flags & kManagerSetUp) != 0; }

WORD SetUpAddonManager(WORD mode) {
    AddonManagerState& m = AddonManager();
    if (!(m.flags & kManagerSetUp)) {
        m = AddonManagerState{};
        m.flags = kManagerSetUp;
    }
    return mode == 2 ? ScanAddonFolders(nullptr, 0, false) : 0;
}

void ShutDownAddonManager() {
    AddonManagerState& m = AddonManager();
    if (!(m.flags & (kManagerSetUp | kManagerScanned))) return;
    std::vector<WORD> ids;
    for (const auto& [id, mod] : m.modules) ids.push_back(id);
    for (WORD id : ids) UnloadAddonModule(id);
    m = AddonManagerState{};
}

WORD ScanAddonFolders(const char* list, DWORD startup, bool force) {
    AddonManagerState& m = AddonManager();
    if (!list && !force && (m.flags & kManagerScanned)) return 0;
    const char* folders = list ? list : AddonsPathSetting();
    WORD e = ForEachFolder(folders, "*.exe", [&](const std::string& p) { return ScanExeAddons(p.c_str(), startup); });
    for (const char* pattern : {"*.pxl", "*.pxl32"})
        if (!e) e = ForEachFolder(folders, pattern, [](const std::string& p) { return ScanLibraryAddons(p.c_str()); });
    if (!e && !list) m.flags |= kManagerScanned;
    return e;
}

WORD ScanExeAddons(const char* pattern, DWORD startup) { return ScanPattern(pattern, startup, true); }
WORD ScanLibraryAddons(const char* pattern) { return ScanPattern(pattern, 0, false); }

WORD EnumerateAddonFile(HMODULE handle, const char* path, PlexaLibMainFn entry, const char* entryName, bool* loaded) {
    if (loaded) *loaded = false;
    if (IsAddonManagerBusy()) return kErrAddonIllegalCall;
    AddonManagerState& m = AddonManager();
    std::string upper = path ? Upper(path) : std::string();
    for (const auto& [id, mod] : m.modules)
        if (!path && mod.handle == handle && mod.entry == entry && !mod.fromFile) {
            if (loaded) *loaded = true;
            return 0;
        }
    if (path)
        for (const auto& [id, f] : m.files)
            if (f.kind == kFileLibrary && f.path == upper) {
                if (loaded) *loaded = true;
                return 0;
            }
    WORD id = m.pool.Allocate();
    if (id == 0xFFFF) return kErrAddonNoId;
    AddonModule module;
    module.id = id;
    module.fromFile = path != nullptr;
    module.handle = handle;
    module.entry = entry;
    m.modules[id] = module;
    m.rootOrder.push_back({'m', id});
    if (LoadAddonModule(m.modules[id], path, entryName)) {
        DeleteModuleRecord(id);
        return 0;
    }
    m.files[id] = AddonFile{id, kFileLibrary, 0, path ? upper : std::string("staticlib")};
    m.rootOrder.push_back({'f', id});
    WORD answer = kErrAddonNoSession;
    WORD session = OpenAddonSession(id, kLevelRestricted, false, kSessionCalling);
    if (session != 0xFFFF) {
        AddonRequest request;
        FillAddonRequest(&request, session, 0, nullptr);
        {
            AddonLevelScope level(kLevelRestricted);
            answer = SendAddonMessage(id, ADDON_MSG_ENUMERATE, 0, &request, false);
        }
        EndAddonSession(session, kSessionCalling, 0);
    }
    if (answer) {
        DeleteFileRecord(id);
        UnloadAddonModule(id);
        DeleteModuleRecord(id);
        return 0;
    }
    if (loaded) *loaded = true;
    return 0;
}

WORD LoadAddonLibrary(const char* path, DWORD startup, bool* loaded) {
    if (loaded) *loaded = false;
    if (!path || !*path) return kErrAddonNoModule;
    if (IsAddonManagerBusy()) return kErrAddonIllegalCall;
    SetUpAddonManager(0);
    const bool program = PathExtension(path) == "EXE";
    // A name is resolved (its "..", links and drive) before it is loaded:
    // what it names outside the add-on folders is refused.
    bool refused = false;
    auto attempt = [&](const std::string& p) -> WORD {
        if (CanonicalHostPath(p.c_str()).empty()) return 0;
        if (!IsInsideAddonFolders(p.c_str())) {
            refused = true;
            return 0;
        }
        if (program) {
            if (!IsProgramFile(p)) return 0;
            WORD e = AddProgramFile(Upper(p), startup);
            if (!e && loaded) *loaded = true;
            return e;
        }
        return EnumerateAddonFile(0, p.c_str(), nullptr, "PlexaLibMain", loaded);
    };
    if (IsRootedPath(path)) {
        // A path names only a file of the add-on folders.
        if (!IsInsideAddonFolders(path)) return kErrAddonNoModule;
        return attempt(path);
    }
    WORD e = 0;
    ForEachFolder(AddonsPathSetting(), path, [&](const std::string& p) -> WORD {
        if (loaded && *loaded) return 1;
        e = attempt(Upper(p));
        if (refused) e = kErrAddonNoModule;
        return e;
    });
    return e;
}

WORD RegisterAddonRecord(WORD moduleId, const AddonRecord* record) {
    AddonManagerState& m = AddonManager();
    auto mod = m.modules.find(moduleId);
    if (mod == m.modules.end()) return kErrAddonNoModule;
    std::string name = record->name ? std::string(record->name, strnlen(record->name, kLongestName + 1)) : "";
    if (name.size() > kLongestName) return kErrAddonNameTooLong;
    if (record->number == 0) return kErrAddonBadNumber;
    for (WORD index : mod->second.addons) {
        const AddonEntry& a = m.addons[index];
        if (a.number == record->number) return kErrAddonDuplicateNumber;
        if (!name.empty() && a.name == name) return kErrAddonDuplicateName;
    }
    bool unique = true;
    for (auto& [index, a] : m.addons)
        if (a.name == name) {
            a.unique = false;
            unique = false;
        }
    WORD index = m.pool.Allocate();
    if (index == 0xFFFF) return kErrAddonNoId;
    m.addons[index] = AddonEntry{index,           moduleId,           record->number, record->actionFlags,
                                 record->contextMask, record->optionBits, unique,         name};
    mod->second.addons.push_back(index);
    return 0;
}

WORD UnregisterAddon(WORD moduleId, WORD number) {
    AddonManagerState& m = AddonManager();
    auto mod = m.modules.find(moduleId);
    if (mod == m.modules.end()) return kErrAddonUnregistered;
    for (auto it = mod->second.addons.begin(); it != mod->second.addons.end(); ++it)
        if (m.addons[*it].number == number) {
            WORD index = *it;
            mod->second.addons.erase(it);
            m.addons.erase(index);
            m.pool.Release(index);
            // A command bound to it is bound to nothing.
            std::erase_if(m.commands, [&](const auto& c) { return c.second == index; });
            return 0;
        }
    return kErrAddonUnregistered;
}

WORD GetFirstAddon(WORD setupMode, bool startupOnly, bool excludeHidden, bool namedOnly) {
    SetUpAddonManager(setupMode);
    if (IsAddonManagerBusy()) return InvalidAddonIndex;
    return NextInWalk(0, true, startupOnly, excludeHidden, namedOnly);
}

WORD GetNextAddon(WORD index, bool startupOnly, bool excludeHidden, bool namedOnly) {
    if (!IsValidAddonIndex(index)) return InvalidAddonIndex;
    return NextInWalk(index, false, startupOnly, excludeHidden, namedOnly);
}

bool IsValidAddonIndex(WORD index) { return GetAddonEntryKind(index) != 0; }

WORD GetAddonEntryKind(WORD index) {
    const AddonManagerState& m = AddonManager();
    if (IsAddonManagerBusy() || index == InvalidAddonIndex) return 0;
    if (m.addons.count(index)) return 1;
    auto f = m.files.find(index);
    return f != m.files.end() && f->second.kind == kFileProgram ? 2 : 0;
}

int GetAddonNameLength(WORD index) { return static_cast<int>(DisplayText(index).size()); }

int GetAddonName(WORD index, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string text = DisplayText(index);
    // Code page 1252 has no double-byte characters: any cut is whole.
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

WORD FindAddonByName(const char* text) {
    if (!text || !*text || IsAddonManagerBusy()) return InvalidAddonIndex;
    SetUpAddonManager(2);
    std::vector<std::string> candidates{text, AfterLastBackslash(text)};
    char mapped[MAX_PATH + 1];
    if (MapFileName(text, true, mapped, sizeof mapped)) candidates.push_back(mapped);
    if (MapFileName(text, false, mapped, sizeof mapped)) candidates.push_back(mapped);
    if (std::strlen(text) + 4 < kLongestPath) candidates.push_back(std::string(text) + ".exe");
    std::vector<WORD> walk = Walk();
    for (const std::string& c : candidates)
        for (WORD index : walk) {
            std::string shown = DisplayText(index);
            if (!shown.empty() && EqualNoCase(shown, c)) return index;
        }
    return InvalidAddonIndex;
}

WORD SetAddonCommand(WORD command, WORD index, bool install) {
    AddonManagerState& m = AddonManager();
    if (!IsAddonManagerReady()) return index == InvalidAddonIndex ? 0 : kErrAddonUnregistered;
    auto it = std::lower_bound(m.commands.begin(), m.commands.end(), std::pair<WORD, WORD>{command, 0},
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    bool present = it != m.commands.end() && it->first == command;
    if (index == InvalidAddonIndex) {
        if (present) m.commands.erase(it);
        if (install) {
            SetCommandHandler(command, nullptr);
            SetCommandPropertyRecord(command, nullptr);
        }
        return 0;
    }
    if (!IsValidAddonIndex(index)) return kErrAddonStore;
    if (present) it->second = index;
    else it = m.commands.insert(it, {command, index});
    if (install && !SetCommandHandler(command, &AddonCommandHandler)) {
        m.commands.erase(it);
        return kErrAddonUnknownCommand;
    }
    if (install) SetCommandPropertyRecord(command, &kAddonCommandProperties);
    return 0;
}

WORD GetAddonOfCommand(WORD command) {
    for (const auto& [id, index] : AddonManager().commands)
        if (id == command) return index;
    return InvalidAddonIndex;
}

bool IsAddonFolderScanned() { return (AddonManager().flags & kManagerScanned) != 0; }
