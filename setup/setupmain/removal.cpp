#include "setup/setupmain/removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <thread>

#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "platform/registry/registry.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "setup/setupmain/copy_step.h"
#include "setup/setupmain/desktop_entries.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_dialogs.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/toolbar_buttons.h"
#include "setup/support/reboot_renames.h"
#include "setup/support/run_and_wait.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/copy_engine.h"
#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

namespace {

constexpr char kManifestName[] = "setup.manifest";
constexpr char kProductKey[] = "SOFTWARE\\Plexa\\Plexa\\4.0";  // as setup writes it
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::vector<ManifestEntry> g_manifest;
std::map<std::string, const ManifestEntry*> g_files;  // by host path
std::set<std::string> g_listed, g_kept;
std::string g_manifestPath;

bool Inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/' && path.find("/../") == std::string::npos &&
           path.find("/./") == std::string::npos;
}

std::string HostD() { return SetupHostPath(TrimTrailingSeparators(Folder(SetupFolder::Install))); }

bool Recorded(const char* kind, const std::string& what) {
    for (const ManifestEntry& e : g_manifest)
        if (e.kind == kind && e.what == what) return true;
    return false;
}

std::map<std::string, bool> g_checked;  // the files' test, made once for the run

bool Unchanged(const std::string& host, const ManifestEntry& e) {
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != e.size) return false;
    return FileSha256(host) == e.sha256;
}

// Whether the file still holds what setup wrote there.
bool StillInstalled(const std::string& host) {
    auto it = g_files.find(host);
    if (it == g_files.end()) return false;
    auto checked = g_checked.find(host);
    return checked != g_checked.end() ? checked->second : Unchanged(host, *it->second);
}

// Tests every file the manifest records inside D at once, on a few
// workers: the hashing is most of a removal's time.
void CheckInstalledFiles(const std::string& d) {
    std::vector<std::pair<const std::string*, const ManifestEntry*>> files;
    for (const auto& [host, entry] : g_files)
        if (Inside(host, d)) files.push_back({&host, entry});
    std::vector<char> results(files.size(), 0);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < files.size();)
            results[i] = Unchanged(*files[i].first, *files[i].second) ? 1 : 0;
    };
    const unsigned workers = files.size() < 8 ? 1 : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < files.size(); ++i) g_checked[*files[i].first] = results[i] != 0;
}

bool IsRegularFile(const std::string& host) {
    struct stat st {};
    return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void List(const std::string& host) {
    if (!g_listed.insert(host).second) return;
    std::vector<std::string>* doom = SymbolList("DOOM");
    if (!doom) {
        SetSymbolList("DOOM", {});
        doom = SymbolList("DOOM");
    }
    doom->push_back(host);
}

// The settings file setup wrote (its keys are in the manifest), inside D.
bool SetupWroteSettings(const std::string& host) {
    for (const ManifestEntry& e : g_manifest)
        if (e.kind == "ini" && SetupHostPath(e.what.substr(0, e.what.find('\t'))) == host) return true;
    return false;
}

// The file's modification date as the information file writes dates.
std::string FileDate(const std::string& host) {
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return {};
    struct tm tm {};
    gmtime_r(&st.st_mtime, &tm);
    char out[32];
    std::snprintf(out, sizeof out, "%d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return out;
}

void ListFile(int group, const std::string& key, const std::string& host, bool settings) {
    if (!IsRegularFile(host)) return;
    if (group == 3 || group == 9 || group == 10) {
        // A template or stencil newer than the information file's date stays.
        const std::string date = GetInfSectionKeyField(Group(group).section, key, INF_FIELD_DATE);
        if (date.compare(0, date.size(), FileDate(host), 0, date.size()) < 0) {
            g_kept.insert(host);
            return;
        }
    }
    if (settings || StillInstalled(host))
        List(host);
    else
        g_kept.insert(host);
}

void AddToRemovalListOf(int group, const std::string& key, const std::string& path, bool settings) {
    const std::string host = SetupHostPath(path);
    const std::string d = HostD();
    if (host.empty() || !Inside(host, d) || OnNetworkDrive(host)) return;
    ListFile(group, key, host, settings);
    // Companions of the program's making beside it, whether the file is
    // there or not; the file itself is no companion of its own.
    const size_t slash = host.rfind('/');
    const size_t dot = host.rfind('.');
    const std::string stem = dot == std::string::npos || dot < slash ? host : host.substr(0, dot);
    for (const char* extension : {".BIN", ".INI", ".DAT"}) {
        const std::string companion = stem + extension;
        if (companion != host && IsRegularFile(companion)) List(companion);
    }
}

// Removes the listed files on a few workers: on a file system that
// discards freed blocks each deletion waits on the disk, and deletions in
// parallel overlap those waits. The wait box names the files this thread
// removes, in the list's order.
void RemoveEntries(const std::vector<std::string>& hosts) {
    std::atomic<size_t> next{0};
    auto work = [&](bool shown) {
        for (size_t i; (i = next.fetch_add(1)) < hosts.size();) {
            if (shown) {
                std::string name = PathFileName(hosts[i]);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                SetWaitText(SetupString(802) + name);
            }
            unlink(hosts[i].c_str());
        }
    };
    const unsigned workers = hosts.size() < 16 ? 1 : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work, false);
    work(true);
    for (std::thread& t : threads) t.join();
}

// Help indexes (".GID", ".FTS") the help viewer made in the folder.
void RemoveHelpIndexes(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> files;
    while (dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        struct stat st {};
        if (n.size() > 4 &&
            (strcasecmp(n.c_str() + n.size() - 4, ".GID") == 0 || strcasecmp(n.c_str() + n.size() - 4, ".FTS") == 0) &&
            fstatat(dirfd(dir), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            files.push_back(n);
    }
    closedir(dir);
    for (const std::string& f : files) unlink((folder + "/" + f).c_str());
}

// A MIME database that setup's package made alone: its folder and the
// packages folder are setup's and no package is left, so everything in it
// was built from our package.
void RemoveOwnMimeDatabase(const std::string& packages) {
    const std::string mime = packages.substr(0, packages.rfind('/'));
    if (!Recorded("folder", mime) || RemoveFolder(packages.c_str()) != 1) return;
    struct Walk {
        static void Tree(int parent, const char* name) {
            const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) return;
            DIR* dir = fdopendir(fd);
            if (!dir) {
                close(fd);
                return;
            }
            while (dirent* e = readdir(dir)) {
                const std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                struct stat st {};
                if (fstatat(dirfd(dir), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                if (S_ISDIR(st.st_mode)) {
                    Tree(dirfd(dir), n.c_str());
                    unlinkat(dirfd(dir), n.c_str(), AT_REMOVEDIR);
                } else {
                    unlinkat(dirfd(dir), n.c_str(), 0);
                }
            }
            closedir(dir);
        }
    };
    Walk::Tree(AT_FDCWD, mime.c_str());
}


// A folder setup recorded making may go (once empty) when it is D, holds
// D, or lies in D, the user's home or the applications folder's parent.
bool MayRemoveFolder(const std::string& f) {
    if (f.empty() || f[0] != '/' || f.find("/../") != std::string::npos || f.find("/./") != std::string::npos)
        return false;
    const std::string d = HostD();
    if (f == d || Inside(f, d) || (Inside(d, f))) return true;
    const std::string data = PathFolder(ProgramsFolder());
    return f == data || Inside(f, data) || Inside(f, HomeFolderHostPath());
}

}  // namespace

void ResetRemoval() {
    g_manifest.clear();
    g_files.clear();
    g_listed.clear();
    g_kept.clear();
    g_checked.clear();
    g_manifestPath.clear();
}

bool LoadRemovalManifest(const std::string& setupFolder) {
    ResetRemoval();
    const std::string host = SetupHostPath(TrimTrailingSeparators(setupFolder));
    if (host.empty()) return false;
    std::vector<ManifestEntry> entries;
    if (!ReadManifest(host + "/" + kManifestName, &entries)) return false;
    std::string d;
    for (const ManifestEntry& e : entries)
        if (e.kind == "install") d = e.what;
    if (d.empty() || d[0] != '/' || d.size() > kSetupPathMax) return false;
    g_manifest = std::move(entries);
    for (const ManifestEntry& e : g_manifest)
        if (e.kind == "file") g_files[e.what] = &e;
    g_manifestPath = host + "/" + kManifestName;
    Run().installFolder = d;
    Run().pathGiven = 1;
    return true;
}

const std::vector<ManifestEntry>& RemovalManifest() { return g_manifest; }

void RemoveProgramIcons() {
    ShowWaitBox(SetupString(801));
    // Only the desktop entries setup wrote, not every like-named file.
    RemoveDesktopEntries(g_manifest);
    CloseWaitBox();
}

int RemoveIconsAndAsk() {
    // Desktop entries stand for the shell's links: no group to choose.
    Run().groupName = SetupString(210);
    if (SetupMessage(0, MB_OKCANCEL | MB_ICONEXCLAMATION, IDOK, "%r%r", {805u, 806u}) != IDOK) return 2;
    RemoveProgramIcons();
    return 1;
}

void RemoveToolbarButtonFiles() {
    // The applications' folders found again (nothing is copied again); a
    // file goes only when setup recorded copying it there.
    for (const ToolbarApplication& a : ReadApplicationList("Remove", false)) {
        const std::vector<std::string>& f = a.fields;
        if (!a.usable || f[3] != "1") continue;
        const std::string folder = PathFolder(a.program);
        std::vector<std::string> names = {f[14], f[6]};
        if (f[2] == "1") names.push_back(f[7]);
        for (const std::string& n : names) {
            const std::string name = NormaliseRelativeName(n);
            if (name.empty()) continue;
            const std::string host = SetupHostPath(JoinPath(folder, name));
            if (!host.empty() && Recorded("toolbar", host) && IsRegularFile(host) && !OnNetworkDrive(host)) List(host);
        }
    }
}

void AddToRemovalList(int group, const std::string& key, const std::string& path) {
    AddToRemovalListOf(group, key, path, false);
}

void CollectFilesToRemove() {
    ShowWaitBox(SetupString(803));
    CheckInstalledFiles(HostD());
    const InfFile& inf = CurrentInf();
    for (int g = 1; g <= 10; ++g) {
        const InfSection* s = FindInfSection(inf, Group(g).section);
        if (!s) continue;
        for (const InfLine& l : s->lines) AddToRemovalList(g, l.key, GetItemDestination(g, l.key));
    }
    // The settings files go with D when setup wrote the settings there.
    const bool wroteSettings = SetupWroteSettings(SetupHostPath(Folder(SetupFolder::SettingsFile)));
    AddToRemovalListOf(1, {}, Folder(SetupFolder::SettingsFile), wroteSettings);
    AddToRemovalListOf(1, {}, Folder(SetupFolder::BinarySettingsFile), wroteSettings);
    if (const InfSection* s = FindInfSection(inf, Group(0).section))
        for (const InfLine& l : s->lines) {
            const std::string path = GetItemDestination(0, l.key);
            const std::string host = SetupHostPath(path);
            const std::string removal = SetupHostPath(Run().removalProgram);
            if (removal.empty() || strcasecmp(host.c_str(), removal.c_str()) != 0) {
                AddToRemovalList(0, l.key, path);
            } else if (Inside(host, HostD()) && !OnNetworkDrive(host) && StillInstalled(host)) {
                // A running program's file can be removed at once here.
                DeleteOnReboot(host.c_str());
                g_listed.insert(host);
            }
        }
    // What the manifest records inside D and the information file no longer
    // names goes too, by the same test (never what a rule above kept).
    const std::string d = HostD();
    for (const auto& [host, entry] : g_files)
        if (!g_listed.count(host) && !g_kept.count(host) && Inside(host, d) && !OnNetworkDrive(host) &&
            StillInstalled(host))
            List(host);
    CloseWaitBox();
}

void DeleteUninstallEntry() {
    std::string name74;
    if (!(Run().platformFlags & 0x200) || !LoadSetupString(74, &name74)) return;
    if (!Recorded("registry", std::string("HKLM\\") + kUninstallKey + "\\" + name74)) return;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteKeyA(key, name74.c_str());
    RegCloseKey(key);
}

int RemoveIconsAndFiles() {
    // A workstation's record is its own (in the settings folder); the shared
    // copy's files are not its to remove.
    const bool workstation = Run().workstationUninstall == 8;
    AdoptInstalledFolders();
    if (RemoveIconsAndAsk() == 2) return 2;
    ShowWaitBox(SetupString(804));
    RemoveToolbarButtonFiles();
    const std::string program = SetupHostPath(JoinPath(Folder(SetupFolder::Install), Run().mainProgram));
    // The installed program takes its own registry entries away (" /u"): a
    // file setup installed, or the shared copy's program that only its
    // owner or root can change.
    if ((g_files.count(program) || (workstation && IsTrustedEnginePath(program))) && IsRegularFile(program))
        RunAndWait(0, {program, "/u"}, 1, HostD());
    CloseWaitBox();
    // WIN.INI: the document extensions and the import server, where setup
    // wrote them.
    for (const ManifestEntry& e : g_manifest) {
        if (e.kind != "ini") continue;
        const size_t tab = e.what.find('\t');
        const std::string file = e.what.substr(0, tab);
        const std::string rest = tab == std::string::npos ? std::string() : e.what.substr(tab + 1);
        const size_t close = rest.find(']');
        const std::string host =
            file.find_first_of("\\/") == std::string::npos ? SettingsFolderHostPath() + "/" + file : SetupHostPath(file);
        if (strcasecmp(host.c_str(), (SettingsFolderHostPath() + "/WIN.INI").c_str()) != 0 || rest.empty() || rest[0] != '[' ||
            close == std::string::npos)
            continue;
        const std::string section = rest.substr(1, close - 1), key = rest.substr(close + 1);
        bool remove = false;
        if (strcasecmp(section.c_str(), "Extensions") == 0)
            for (const char* k : {"pxd", "pxs", "pxt", "pxw"}) remove = remove || strcasecmp(key.c_str(), k) == 0;
        if (strcasecmp(section.c_str(), "Embedding") == 0 && strcasecmp(key.c_str(), "ImportServer") == 0) {
            char value[260] = {};
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
            remove = strcasestr(value, SetupString(1).c_str()) != nullptr;
        }
        if (remove) WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str());
    }
    RemoveMimeTypes(g_manifest);
    // The shape database is a library: there is no utility to start.
    if (!workstation) CollectFilesToRemove();
    if (Recorded("registry", std::string("HKLM\\") + kProductKey + "\\SharedDLLs")) RemoveSharedDllCounts();
    return 0;
}

int RemoveListedFiles() {
    const bool workstation = Run().workstationUninstall == 8;
    if (workstation) {
        // Of files only the two settings files of the user's settings folder.
        char windows[260] = {};
        GetWindowsDirectoryA(windows, sizeof windows);
        for (UINT id : {321u, 322u}) {
            const std::string host = SetupHostPath(JoinPath(windows, SetupString(id)));
            if (!host.empty() && IsRegularFile(host)) unlink(host.c_str());
        }
    } else if (const std::vector<std::string>* doom = SymbolList("DOOM"); doom && !doom->empty()) {
        ShowWaitBox(SetupString(802));
        RemoveEntries(*doom);
        CloseWaitBox();
    }
    if (!g_manifestPath.empty()) unlink(g_manifestPath.c_str());
    const std::string d = HostD();
    // The folders setup made, deepest first, each once empty (the shared
    // copy's stay); in D the help indexes in them go first.
    std::vector<std::string> folders;
    for (const ManifestEntry& e : g_manifest)
        if (e.kind == "folder" && MayRemoveFolder(e.what) && !(workstation && (e.what == d || Inside(e.what, d))))
            folders.push_back(e.what);
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a > b;
    });
    for (const std::string& f : folders) {
        if (f == d || Inside(f, d)) RemoveHelpIndexes(f);
        if (f.size() > 14 && f.compare(f.size() - 14, 14, "/mime/packages") == 0) RemoveOwnMimeDatabase(f);
        RemoveFolder(f.c_str());
    }
    DeleteUninstallEntry();
    return 0;
}
