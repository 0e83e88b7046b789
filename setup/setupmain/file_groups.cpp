/*
 * Holds the file groups and the setup folders, and works out where each item of a group goes.
 * InitFileGroups comes first, since it sets the section name by which a group is found in the
 * information file; the install folder comes next, since SetupFolders derives the others from it.
 * Item lists live in the toolkit's symbol table and are read on first use. Deselecting an item
 * blanks its key in place, and dropping a list brings all its items back.
 */
#include "setup/setupmain/file_groups.h"

#include <unistd.h>

#include <cctype>
#include <map>
#include <cstdlib>
#include <strings.h>

#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "platform/registry/registry.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"
#include "setup/toolkit/versions.h"

namespace {

FileGroup g_groups[kFileGroups];
std::string g_folders[static_cast<int>(SetupFolder::Count)];

// In the order of the group numbers: groups 11 and 12 go to the system files, and 3 and 10 share
// the templates folder. A letter in an item's key can override this, see ItemFolder.
constexpr SetupFolder kGroupFolders[kFileGroups] = {
    SetupFolder::Setup,  SetupFolder::Install, SetupFolder::Filter, SetupFolder::Templates, SetupFolder::Samples,
    SetupFolder::Help,   SetupFolder::Addons,  SetupFolder::Custom, SetupFolder::Addons,    SetupFolder::Stencils,
    SetupFolder::Templates, SetupFolder::SystemFiles, SetupFolder::SystemFiles,
};

std::map<std::string, bool> g_longNames;  // by folder, for the run

bool AskLongNames(const std::string& path) {
    std::string host;
    if (WinPathToHost(path.c_str(), &host) != 0) return false;
    // Walk up to the first part the system can ask.
    while (!host.empty() && access(host.c_str(), F_OK) != 0) {
        const size_t slash = host.rfind('/');
        host = slash == std::string::npos || slash == 0 ? std::string("/") : host.substr(0, slash);
    }
    if (host.empty()) host = "/";
    // A name in the 8.3 form takes at most 12 characters, so a larger limit means long names; a
    // failed query gives -1 and counts as short.
    return pathconf(host.c_str(), _PC_NAME_MAX) > 12;
}

// The run's switch overrides the volume's answer. A cached answer stands until InitFileGroups,
// even when the folder is made meanwhile.
bool HasLongNamesAt(const std::string& path) {
    if (!Run().longNames) return false;
    auto cached = g_longNames.find(path);
    if (cached != g_longNames.end()) return cached->second;
    return g_longNames[path] = AskLongNames(path);
}

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("\\/", at);
        if (end == std::string::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The spelling the information file's files give a folder below D (the
// program folder they come from spells "system" so), or empty.
std::string SpellingInInf(const std::string& folder) {
    const std::string d = TrimTrailingSeparators(Folder(SetupFolder::Install));
    if (d.empty() || folder.size() <= d.size() + 1 || strncasecmp(folder.c_str(), d.c_str(), d.size()) != 0) return {};
    const std::vector<std::string> wanted = Parts(folder.substr(d.size() + 1));
    for (const InfSection& s : CurrentInf().sections)
        for (const InfLine& l : s.lines) {
            const std::vector<std::string> have = Parts(InfLineField(l, INF_FIELD_NAME));
            // The last part of a line is the file, so a match needs at least one part more than
            // the folder. With D as /opt/plexa, the folder /opt/plexa/SYSTEM/SETUP and a line
            // system/setup/a.dll, two parts match and "setup" is returned.
            if (have.size() <= wanted.size()) continue;
            bool same = true;
            for (size_t i = 0; i < wanted.size() && same; ++i) same = strcasecmp(have[i].c_str(), wanted[i].c_str()) == 0;
            if (same) return have[wanted.size() - 1];
        }
    return {};
}

// The folder name of the string, capitalised on a volume with long names,
// or spelt as the information file's files below it spell it.
std::string Child(const std::string& parent, UINT id, const std::string& suffix = {}) {
    std::string name = SetupString(id) + suffix;
    if (HasLongNamesAt(parent)) {
        for (size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(name[i]))
                                               : std::tolower(static_cast<unsigned char>(name[i])));
    }
    // The information file's spelling wins over the capitals given above. Where the file system
    // tells case apart, System and system would otherwise be two folders.
    const std::string spelt = SpellingInInf(JoinPath(parent, name));
    return JoinPath(parent, spelt.empty() ? name : spelt);
}

std::string ServerFolderOfClass(const std::string& cls) {
    char path[260];
    LONG size = sizeof path;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, (cls + SetupString(748)).c_str(), path, &size) != ERROR_SUCCESS) return {};
    std::string p = path;
    if (p.empty()) return {};
    const size_t at = p.find_last_of("\\/");
    if (at == std::string::npos) return {};
    return at == 0 || (at == 2 && p[1] == ':') ? p.substr(0, at + 1) : p.substr(0, at);
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

FileGroup& Group(int group) { return g_groups[group]; }

std::string& Folder(SetupFolder folder) { return g_folders[static_cast<int>(folder)]; }

bool FolderHasLongNames(SetupFolder folder) { return HasLongNamesAt(Folder(folder)); }

// Clears selections, costs and cached volume answers, but not the folders or the item lists in the
// symbol table.
void InitFileGroups() {
    g_longNames.clear();
    for (int g = 0; g < kFileGroups; ++g) {
        g_groups[g] = FileGroup{};
        g_groups[g].section = SetupString(static_cast<UINT>(g));
        g_groups[g].folder = kGroupFolders[g];
    }
}

// The argument is a bit mask and its parts depend on each other: bit 1 needs the add-ons folder of
// bit 2, and bit 4 needs the system and setup folders of bit 1. The install folder must be set
// before any of them.
void SetupFolders(int sets) {
    const std::string& d = Folder(SetupFolder::Install);
    if (sets & 2) {
        Folder(SetupFolder::Drawings) = Child(d, 128);
        Folder(SetupFolder::Addons) = Child(d, 121);
        Folder(SetupFolder::Stencils) = Child(d, 118);
        Folder(SetupFolder::Templates) = Child(d, 120);
    }
    if (sets & 1) {
        Folder(SetupFolder::Help) = Child(d, 123);
        Folder(SetupFolder::Samples) = Child(d, 124);
        Folder(SetupFolder::AddonSamples) = Child(Folder(SetupFolder::Addons), 126);
        Folder(SetupFolder::System) = Child(d, 125);
        const std::string& system = Folder(SetupFolder::System);
        Folder(SetupFolder::Setup) = Child(system, 119, Run().platformSuffix);
        Folder(SetupFolder::Spelling) = Child(system, 135);
        Folder(SetupFolder::Custom) = Child(system, 122);
        Folder(SetupFolder::Filter) = Child(system, 127, Run().platformSuffix);
        Folder(SetupFolder::TemplateBackup) = Child(d, 137);
        Folder(SetupFolder::SettingsFile) = JoinPath(system, SetupString(321));
        Folder(SetupFolder::BinarySettingsFile) = JoinPath(system, SetupString(322));
    }
    if (sets & 4) {
        Folder(SetupFolder::SystemFiles) = Child(Folder(SetupFolder::System), 117);
        Folder(SetupFolder::Windows) = Folder(SetupFolder::Setup);
    }
}

// The result and the folder are separate answers: a registered folder that is too long still
// returns true, but the default folder is stored.
bool FindDefaultInstallFolder(std::string* out) {
    std::string root;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        char value[260] = {};
        DWORD size = sizeof value, type = 0;
        if (RegQueryValueExA(key, SetupString(829).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
            ERROR_SUCCESS)
            root = value;
        RegCloseKey(key);
    }
    // The Linux places of programs: the system's /opt, a user's ~/.local/opt.
    if (root.empty()) root = Run().systemRun ? std::string("/opt") : HomeFolderHostPath() + "/.local/opt";
    const std::string fallback = JoinPath(root, SetupString(131));
    std::string found;
    char cls[260] = {};
    LONG size = sizeof cls;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ("." + SetupString(204)).c_str(), cls, &size) == ERROR_SUCCESS && cls[0])
        found = ServerFolderOfClass(cls);
    if (found.empty()) found = ServerFolderOfClass(SetupString(749));
    const bool installed = !found.empty();
    if (found.empty() || found.size() > kSetupPathMax) {
        *out = fallback;
    } else {
        char longForm[260];
        GetLongPathForm(found.c_str(), longForm, sizeof longForm);
        *out = longForm;
    }
    return installed;
}

void SetupInstallFolders() {
    SetupRun& run = Run();
    if (!run.pathGiven) FindDefaultInstallFolder(&run.installFolder);
    Folder(SetupFolder::Install) = run.installFolder;
    SetupFolders(2 | 1);
    char system[260] = {};
    GetSystemDirectoryA(system, sizeof system);
    Folder(SetupFolder::SystemFiles) = system;
    // The real system folder is kept only when setup can write to it and the run is not a network
    // one. SetupFolders(4) also sets the Windows folder, which is why that one is settled
    // afterwards.
    if (IsMode("NETWORK") || !CanCreateFileIn(Folder(SetupFolder::SystemFiles))) SetupFolders(4);
    char windows[260] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    Folder(SetupFolder::Windows) = windows;
    if (IsMode("NETWORK") || !CanCreateFileIn(Folder(SetupFolder::Windows)))
        Folder(SetupFolder::Windows) = Folder(SetupFolder::Setup);
}

void SetupWorkstationFolders() {
    SetupRun& run = Run();
    // The working folder ends with a separator: two levels up is the shared copy's root.
    std::string d = run.workingFolder;
    for (int i = 0; i < 3; ++i) {
        const size_t at = d.find_last_of("\\/");
        d = at == std::string::npos ? std::string() : d.substr(0, at);
    }
    run.installFolder = d;
    Folder(SetupFolder::Install) = d;
    SetupFolders(2 | 1);
    char system[260] = {};
    GetSystemDirectoryA(system, sizeof system);
    Folder(SetupFolder::SystemFiles) = system;
    Folder(SetupFolder::Windows) = Folder(SetupFolder::Setup);
    // Dropped so that the next use reads both groups in full, undoing any deselection.
    DropItemList(11);
    DropItemList(12);
    Group(11).selected = 1;
    Group(12).selected = 1;
}

std::vector<std::string>& ItemList(int group) {
    const std::string& section = g_groups[group].section;
    std::vector<std::string>* list = SymbolList(section);
    // A list whose keys are all blank is not empty, so a full deselection is kept and not read
    // again. The reference returned points into the symbol table and must not be used after
    // DropItemList for the group.
    if (!list || list->empty()) {
        FSetSymbolToListOfInfKeys(section, section);
        list = SymbolList(section);
    }
    return *list;
}

void DropItemList(int group) { RemoveSymbol(g_groups[group].section); }

// The callback gets a copy of the key: emptying it deselects the item, and any other change is
// lost. A result other than 0 ends the walk, after that deselection, and is passed back. The
// callback must not drop the list being walked.
int ForEachItem(int group, ItemCallback callback, void* user) {
    std::vector<std::string>& list = ItemList(group);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].empty()) continue;
        std::string key = list[i];
        const int r = callback(group, key, i, user);
        if (key.empty()) list[i].clear();
        if (r) return r;
    }
    return 0;
}

// The fourth character of the key overrides the group's folder: 01vX__+_Draw goes to the system
// files whatever its group. Case counts, and a short key or unknown letter falls back to the
// group's folder.
std::string ItemFolder(int group, const std::string& key) {
    const char letter = key.size() > 3 ? key[3] : '_';
    switch (letter) {
        case 'A': return Folder(SetupFolder::Addons);
        case 'H': return Folder(SetupFolder::Help);
        case 'R': return Folder(SetupFolder::Install);
        case 'W': return Folder(SetupFolder::Windows);
        case 'X': return Folder(SetupFolder::SystemFiles);
        case 's': return Folder(SetupFolder::Stencils);
        case 't': return Folder(SetupFolder::Templates);
        default: return Folder(g_groups[group].folder);
    }
}

// In a folder with long names, a matching LFN_rename line replaces the group's own line. The
// destination name field wins; the source name serves when it is empty.
std::string GetItemName(int group, const std::string& key) {
    const std::string& section = g_groups[group].section;
    std::string sourceSection = section, sourceKey = key;
    const std::string composite = section + ":" + key;
    if (HasLongNamesAt(ItemFolder(group, key)))
        if (std::vector<std::string>* lfn = SymbolList("LFN_rename"))
            for (const std::string& k : *lfn)
                if (k.find(composite) != std::string::npos) {
                    sourceSection = "LFN_rename";
                    sourceKey = composite;
                    break;
                }
    const std::string dest = GetInfSectionKeyField(sourceSection, sourceKey, INF_FIELD_DEST_NAME);
    return dest.empty() ? GetInfSectionKeyField(sourceSection, sourceKey, INF_FIELD_NAME) : dest;
}

std::string GetItemDestination(int group, const std::string& key) {
    return JoinPath(ItemFolder(group, key), GetItemName(group, key));
}

// Searches the section itself and not the item list, so deselected items are found too; the result
// is a line position, or -1.
int FindItemByFileName(const std::string& name, int group) {
    const InfSection* s = FindInfSection(CurrentInf(), g_groups[group].section);
    if (!s) return -1;
    for (size_t i = 0; i < s->lines.size(); ++i)
        if (strcasecmp(PathFileName(GetItemName(group, s->lines[i].key)).c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// An equal version is not older. The wanted version comes from the group's own section even for a
// renamed item.
bool IsInstalledOlder(const std::string& path, int group, const std::string& key) {
    const std::string wanted = GetInfSectionKeyField(g_groups[group].section, key, INF_FIELD_VERSION);
    return CompareVersions(FileVersionText(path), wanted) < 0;
}

void SelectAllGroups() {
    for (int g = 0; g < kFileGroups; ++g) {
        g_groups[g].selected = 1;
        DropItemList(g);
    }
}

void SelectDefaultItems() {
    for (int g = 0; g < kFileGroups; ++g) {
        g_groups[g].selected = 0;
        DropItemList(g);
    }
    for (int g = 0; g < kFileGroups; ++g) {
        if (!InfHasSection(g_groups[g].section)) continue;
        std::vector<std::string>& list = ItemList(g);
        for (size_t i = list.size(); i-- > 0;) {
            // A plus as the seventh character marks a default item: 01v___+_Draw stays and selects
            // its group, while 01v_____Draw is blanked. Blanking instead of erasing keeps the
            // positions of the rest.
            if (list[i].size() > 6 && list[i][6] == '+')
                g_groups[g].selected = 1;
            else
                list[i].clear();
        }
    }
    g_groups[11].selected = 1;
    // Group 6 brings group 12 with it in full: dropping the list undoes the blanking above.
    if (g_groups[6].selected) {
        g_groups[12].selected = 1;
        DropItemList(12);
    }
    if (IsMode("NETWORK") || (Run().platformFlags & 0x200)) {
        g_groups[0].selected = 1;
        DropItemList(0);
    }
}

// One unit is 1,024,000 bytes and the figure is cut, not rounded: 1,536,000 bytes give 150, shown
// as 1.50, while 51,200 give 5, padded to 005 and shown as 0.05. A negative count shows as 0.00.
std::string SizeNoteFigure(int64_t bytes) {
    const int64_t hundredths = bytes < 0 ? 0 : bytes / 10240;
    std::string digits = std::to_string(hundredths);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    char separator[8] = {};
    GetProfileStringA("intl", "sDecimal", ".", separator, sizeof separator);
    return digits.substr(0, digits.size() - 2) + separator + digits.substr(digits.size() - 2);
}

// Adds up the chosen items of the selected groups; a size field that is not a number counts as 0.
// A string without %s comes back unchanged.
std::string GroupSizeNote(unsigned stringId) {
    int64_t total = 0;
    for (int g = 0; g < kFileGroups; ++g) {
        if (!g_groups[g].selected || !InfHasSection(g_groups[g].section)) continue;
        for (const std::string& key : ItemList(g))
            if (!key.empty()) total += std::atoll(GetInfSectionKeyField(g_groups[g].section, key, INF_FIELD_SIZE).c_str());
    }
    const std::string note = SetupString(stringId);
    const size_t at = note.find("%s");
    return at == std::string::npos ? note : note.substr(0, at) + SizeNoteFigure(total) + note.substr(at + 2);
}
