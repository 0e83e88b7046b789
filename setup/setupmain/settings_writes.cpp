/*
 * Carries out setup's writes outside the plain file copy: the path lists in the program's settings
 * file, shared-library counts, the uninstall entry, updating an earlier version in place, template
 * backups and the choice of a spelling engine. What it creates is recorded through ManifestAdd,
 * and removal.cpp finds those entries by exact text, so their spelling must match on both sides.
 * The update and spelling steps share the flags and the changed-files list below. UpdateFilesEarly
 * comes before UpdateFiles, which deletes that list, and OfferSpellingEngine before
 * WriteSpellSettings, which acts on its answer.
 */
#include "setup/setupmain/settings_writes.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/registry/registry.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "setup/setupmain/copy_step.h"
#include "setup/setupmain/desktop_entries.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/expanded_values.h"
#include "setup/support/private_temp.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

// The order matters: WriteIniPaths passes fixed indexes into this table (0 for templates, 5 for
// help) and maps item kinds to them, so a new key belongs at the end.
const char* const kPathKeys[6] = {"TemplatePath", "StencilPath", "FiltersPath32", "AddonsPath", "DrawingsPath", "HelpPath"};

namespace {

// The cast through unsigned char is needed because tolower is undefined for negative values, which
// a plain char above 127 may be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keeps empty parts: "a;;b" gives "a", "", "b", and an empty string gives one empty part. The
// result therefore has at least one element, which AdoptInstalledFolders relies on when it calls
// back().
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (true) {
        const size_t end = s.find(sep, at);
        parts.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return parts;
}

// Writes one settings key and records it as file, tab, "[section]key"; removal splits the entry at
// the tab and the closing bracket. A null value deletes the key, as the profile call defines it,
// and leaves nothing to record.
void WriteSetting(const std::string& file, const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, file.c_str());
    if (value) ManifestAdd({"ini", file + "\t[" + section + "]" + key});
}

// Removal holds this key in the same spelling and compares manifest text exactly, so a change of
// letter case here would make it miss the entry.
constexpr char kProductKey[] = "SOFTWARE\\Plexa\\Plexa\\4.0";
constexpr char kSharedCounts[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The path's shared-library count; false when missing or of another type.
bool ReadSharedCount(HKEY counts, const std::string& path, DWORD* count) {
    // The size passed in limits the read to the four bytes of the count; a longer value makes the
    // query fail instead of overrunning it.
    DWORD type = 0, size = sizeof *count;
    *count = 0;
    return RegQueryValueExA(counts, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(count), &size) ==
               ERROR_SUCCESS &&
           (type == REG_DWORD || type == REG_BINARY);
}

// Stores a REG_DWORD even where the count was read as REG_BINARY, so a binary count changes type
// the first time it is raised or lowered.
void WriteSharedCount(HKEY counts, const std::string& path, DWORD count) {
    RegSetValueExA(counts, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
}

// A key that cannot be opened counts as not empty, which stops the upward deletion in
// RemoveSharedDllCounts.
bool KeyIsEmpty(const char* path) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char name[260];
    DWORD size = sizeof name;
    // Asking for the first subkey and the first value is enough: if neither index 0 exists, the
    // key holds nothing.
    const bool empty = RegEnumKeyA(key, 0, name, sizeof name) != ERROR_SUCCESS &&
                       RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
    RegCloseKey(key);
    return empty;
}

// g_updateChecked marks g_updating as decided, and g_backupAsked does the same for g_backupYes, so
// each test or question runs once and its answer holds for the later sections.
bool g_updating = false, g_updateChecked = false, g_backupAsked = false, g_backupYes = false;
// The changed-files list: an INI file in the run's private temporary folder,
// made at the first change, whose "Changed Files" keys are the processed
// paths in small letters.
std::string g_changedList;
constexpr char kChangedSection[] = "Changed Files";
// g_offered means the dictionary item is among the items to install; g_sharedEngine means the user
// chose the engine already on the machine. WriteSpellSettings needs both.
bool g_offered = false, g_sharedEngine = false;
std::string g_dictionaryKey;

}  // namespace

// Replaces each %name% with the symbol of that name. When the symbol is empty, four known names
// fall back to the run's folders, and any other name becomes nothing. With the help folder at
// C:\P\HELP and no such symbol set, "%HELP_DIR%\x" gives "C:\P\HELP\x". The result is cut to
// kSetupPathMax.
std::string ReplaceIniMacros(const std::string& part) {
    std::string out;
    size_t at = 0;
    while (at < part.size()) {
        const size_t open = part.find('%', at);
        if (open == std::string::npos) {
            out += part.substr(at);
            break;
        }
        out += part.substr(at, open - at);
        const size_t close = part.find('%', open + 1);
        if (close == std::string::npos) {
            // Only the sign goes and the text after it is kept: "50% off" becomes "50 off".
            at = open + 1;  // the lone "%" is dropped
            continue;
        }
        const std::string name = part.substr(open + 1, close - open - 1);
        std::string value = GetSymbolValue(name);
        if (value.empty()) {
            if (name == "TEMPLATE_DIR") value = Folder(SetupFolder::Templates);
            else if (name == "STENCILS_DIR") value = Folder(SetupFolder::Stencils);
            else if (name == "HELP_DIR") value = Folder(SetupFolder::Help);
            else if (name == "ADDONS_DIR") value = Folder(SetupFolder::Addons);
        }
        out += value;
        at = close + 1;
    }
    if (out.size() > kSetupPathMax) out.resize(kSetupPathMax);
    return out;
}

// Puts the folder at the front of a semicolon-separated path key, unless it is there already. A
// folder below D is stored relative to it: with D as C:\PLEXA, C:\PLEXA\Filters is written as
// "filters". The whole value, old parts included, is put in small letters.
void AddPathToIniKey(const std::string& file, const std::string& folder, int index) {
    const std::string& d = TrimTrailingSeparators(Folder(SetupFolder::Install));
    std::string entry = folder;
    // The separator test after the prefix keeps C:\PLEXA2 from being taken for a folder inside
    // C:\PLEXA.
    if (folder.size() > d.size() && strncasecmp(folder.c_str(), d.c_str(), d.size()) == 0 &&
        (folder[d.size()] == '\\' || folder[d.size()] == '/'))
        entry = folder.substr(d.size() + 1);
    char old[260] = {};
    GetPrivateProfileStringA("application", kPathKeys[index], "", old, sizeof old, file.c_str());
    const std::string present = old;
    if (!present.empty())
        for (std::string part : Split(present, ';')) {
            // A part may carry a "*" and more text after the folder; only what stands before it is
            // compared. Both the full and the relative form are tried, since the list may hold
            // either, and a match leaves the key untouched.
            const size_t star = part.find('*');
            if (star != std::string::npos) part = part.substr(0, star);
            if (strcasecmp(part.c_str(), folder.c_str()) == 0 || strcasecmp(part.c_str(), entry.c_str()) == 0) return;
        }
    const std::string value = Lower(present.empty() ? entry : entry + ";" + present);
    WriteSetting(file, "application", kPathKeys[index], value.c_str());
}

// The reverse of the shortening in AddPathToIniKey: drops everything from the "*" on and joins a
// relative entry to D. An entry with a colon or a leading separator comes back as it stands, and
// an empty one stays empty.
std::string ResolveSettingsFolder(const std::string& entry) {
    std::string e = entry.substr(0, entry.find('*'));
    if (e.find(':') == std::string::npos && !e.empty() && e[0] != '\\' && e[0] != '/') {
        char out[260];
        GetLongPathForm(JoinPath(Folder(SetupFolder::Install), e).c_str(), out, sizeof out);
        return out;
    }
    return e;
}

// Reads the folders of an installed copy back from its settings file, so that removal works on the
// places in use and not on the defaults. Without a settings file the folders set by the first call
// stand.
void AdoptInstalledFolders() {
    SetupFolders(1 | 2);
    const std::string file = Folder(SetupFolder::SettingsFile);
    if (!PathExists(file.c_str())) return;
    auto parts = [&](const char* key) {
        char v[260] = {};
        GetPrivateProfileStringA("application", key, "", v, sizeof v, file.c_str());
        return Split(v, ';');
    };
    std::vector<std::string> templates = parts("TemplatePath");
    // AddPathToIniKey adds at the front, so the last part is the one that was written first. It is
    // the one adopted here, and for the add-ons below.
    if (!templates.back().empty()) Folder(SetupFolder::Templates) = ResolveSettingsFolder(templates.back());
    std::vector<std::string> stencils = parts("StencilPath");
    if (stencils.size() > 1) {
        // The last part is passed over, and the one before it loses its final component:
        // "a;stencils\flow;b" leaves "stencils\flow", then "stencils", which is resolved under D.
        // A list of one part changes nothing.
        stencils.pop_back();
        std::string last = stencils.back();
        const size_t sep = last.find_last_of("\\/");
        if (sep != std::string::npos) last = last.substr(0, sep);
        if (!last.empty()) Folder(SetupFolder::Stencils) = ResolveSettingsFolder(last);
    }
    std::vector<std::string> addons = parts("AddonsPath");
    if (!addons.back().empty()) Folder(SetupFolder::Addons) = ResolveSettingsFolder(addons.back());
    SetupFolders(1);
    // The help folder: the last part that is no path of its own and lies in
    // none of the other folders; without one, set 1's help folder stays.
    const std::string fallback = Folder(SetupFolder::Help);
    std::vector<std::string> help = parts("HelpPath");
    for (size_t i = help.size(); i-- > 0;) {
        // Walking from the end, only bare names such as "help" are candidates; a part with a
        // separator is skipped.
        if (help[i].empty() || help[i].find_first_of("\\/") != std::string::npos) continue;
        const std::string folder = ResolveSettingsFolder(help[i]);
        bool inside = false;
        for (SetupFolder other : {SetupFolder::Templates, SetupFolder::Stencils, SetupFolder::Addons}) {
            const std::string& o = Folder(other);
            inside = inside || (!o.empty() && strncasecmp(folder.c_str(), o.c_str(), folder.size()) == 0);
        }
        if (inside) continue;
        Folder(SetupFolder::Help) = folder;
        return;
    }
    Folder(SetupFolder::Help) = fallback;
}

// Fills the path keys in three rounds: the lists in setup's own INI, the run's folders, then the
// folders the chosen items go to. Each addition lands at the front, so folders from later rounds
// are searched first by a reader that goes from left to right.
void WriteIniPaths() {
    if (IsMode("NETWORK") || IsMode("WKSTA") || IsMode("ADMIN")) return;
    const std::string file = Folder(SetupFolder::SettingsFile);
    MakeSetupFolder(PathFolder(file));
    for (int i = 0; i < 6; ++i) {
        char value[260];
        if (!ReadExpandedValue(Run().setupIni.c_str(), "Plexa INI updates", kPathKeys[i], value, sizeof value)) continue;
        const std::vector<std::string> parts = Split(value, ';');
        // Runs backwards because each part is put in front: for "a;b", b is added first and a then
        // goes before it, which keeps the order of the source list.
        for (size_t p = parts.size(); p-- > 0;)
            if (!parts[p].empty()) AddPathToIniKey(file, ReplaceIniMacros(parts[p]), i);
    }
    AddPathToIniKey(file, Folder(SetupFolder::Templates), 0);
    AddPathToIniKey(file, Folder(SetupFolder::Templates), 1);
    AddPathToIniKey(file, Folder(SetupFolder::Filter), 2);
    AddPathToIniKey(file, Folder(SetupFolder::Addons), 3);
    AddPathToIniKey(file, Folder(SetupFolder::Addons), 5);
    AddPathToIniKey(file, Folder(SetupFolder::Templates), 5);
    AddPathToIniKey(file, Folder(SetupFolder::Help), 5);
    for (int group : {6, 3, 9, 10, 2, 5}) {
        if (!InfHasSection(Group(group).section)) continue;
        for (const std::string& key : ItemList(group)) {
            if (key.size() < 3) continue;
            // The third character of an item key tells its kind, and targets gives the kPathKeys
            // index at the same position: "a" is 3 (AddonsPath), "f" 2, "h" 5, "s" 1 and "t" 0.
            const char* kinds = "afhst";
            const int targets[] = {3, 2, 5, 1, 0};
            const char* at = std::strchr(kinds, key[2]);
            // strchr also finds the terminating zero, so a key whose third character is zero would
            // otherwise index past the end of targets.
            if (!at || !*at) continue;
            AddPathToIniKey(file, PathFolder(GetItemDestination(group, key)), targets[at - kinds]);
        }
    }
    // A null value deletes the key. The profile function is called directly, as there is nothing
    // to record.
    WritePrivateProfileStringA("application", "FiltersPath", nullptr, file.c_str());
}

// Raises the shared-library count of each group 12 item once per installed product. The
// "SharedDLLs" value under the product key is the marker: when it exists, a repeated setup leaves
// the counts alone, so one removal still balances them.
void AddSharedDllCounts() {
    if (!Group(6).selected && !Group(12).selected) return;
    HKEY product = 0;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, const_cast<LPSTR>("Plexa 4.0"), 0,
                        KEY_ALL_ACCESS, nullptr, &product, &disposition) != ERROR_SUCCESS)
        return;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(product, "SharedDLLs", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        // The length of 4 is "yes" with its terminating zero, which a REG_SZ value includes.
        RegSetValueExA(product, "SharedDLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>("yes"), 4);
        ManifestAdd({"registry", "HKLM\\SOFTWARE\\Plexa\\Plexa\\4.0\\SharedDLLs"});
        HKEY counts = 0;
        if (InfHasSection(Group(12).section) &&
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedCounts, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &counts,
                            &disposition) == ERROR_SUCCESS) {
            for (const std::string& key : ItemList(12)) {
                if (key.empty()) continue;
                const std::string path = GetItemDestination(12, key);
                DWORD count = 0;
                // A path without a count leaves count at 0, so it is written as 1.
                ReadSharedCount(counts, path, &count);
                WriteSharedCount(counts, path, count + 1);
                ManifestAdd({"registry", std::string("HKLM\\") + kSharedCounts + "\\" + path});
            }
            RegCloseKey(counts);
        }
    }
    RegCloseKey(product);
}

// Undoes AddSharedDllCounts, and does so only while the marker value exists; deleting the marker
// afterwards keeps a second call from lowering the counts again. Removal calls it only when the
// manifest records the marker.
void RemoveSharedDllCounts() {
    HKEY product = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &product) != ERROR_SUCCESS) return;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(product, "SharedDLLs", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        HKEY counts = 0;
        if (InfHasSection(Group(12).section) &&
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedCounts, 0, KEY_ALL_ACCESS, &counts) == ERROR_SUCCESS) {
            for (const std::string& key : ItemList(12)) {
                if (key.empty()) continue;
                const std::string path = GetItemDestination(12, key);
                DWORD count = 0;
                if (!ReadSharedCount(counts, path, &count)) continue;
                // The last user deletes the value, and a higher count drops by one: 3 becomes 2. A
                // stored count of 0 is left as it is.
                if (count == 1)
                    RegDeleteValueA(counts, path.c_str());
                else if (count > 1)
                    WriteSharedCount(counts, path, count - 1);
            }
            RegCloseKey(counts);
        }
        RegDeleteValueA(product, "SharedDLLs");
    }
    RegCloseKey(product);
    // The product key and its parents while each is empty.
    std::string path = kProductKey;
    // Climbs from SOFTWARE\Plexa\Plexa\4.0 to SOFTWARE\Plexa and stops at SOFTWARE, which has no
    // backslash left and so is not deleted. If a deletion fails, the parent still holds the child,
    // is not empty, and ends the loop.
    while (path.find('\\') != std::string::npos && KeyIsEmpty(path.c_str())) {
        const size_t at = path.rfind('\\');
        HKEY parent = 0;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.substr(0, at).c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
            break;
        RegDeleteKeyA(parent, path.substr(at + 1).c_str());
        RegCloseKey(parent);
        path.resize(at);
    }
}

// Registers the removal command under the name in string 74, which is both the key and the display
// name. Without either string, or when the removal program is not an item of group 0, nothing is
// written.
void WriteUninstallEntry() {
    std::string name73, name74;
    if (!LoadSetupString(73, &name73) || !LoadSetupString(74, &name74)) return;
    // The removal program must be an item of the setup group.
    const int at = FindItemByFileName(name73, 0);
    if (at < 0) return;
    const InfSection* s = FindInfSection(CurrentInf(), Group(0).section);
    const std::string program = GetItemDestination(0, s->lines[static_cast<size_t>(at)].key);
    const std::string setupFolder = Folder(SetupFolder::Setup);
    // The paths are quoted because they may hold spaces. The part after /u is the removal program
    // itself, or /w for a workstation.
    const std::string command = "\"" + program + "\" /s \"" + setupFolder + "\" /u " +
                                (IsMode("WKSTA") ? std::string("/w") : "\"" + program + "\"");
    HKEY key = 0;
    DWORD disposition = 0;
    const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name74;
    bool ok = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, const_cast<LPSTR>("Plexa Uninstall"), 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition) == ERROR_SUCCESS;
    if (ok) {
        ok = RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name74.c_str()),
                            static_cast<DWORD>(name74.size() + 1)) == ERROR_SUCCESS &&
             RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(key);
        // Recorded as soon as the key exists, even if one of its values failed, so that
        // DeleteUninstallEntry can still take it away. It looks for this exact text.
        ManifestAdd({"registry", "HKLM\\" + path});
    }
    // A failure is only reported; setup goes on without the entry.
    if (!ok) SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r", {813u});
}

void ResetUpdateState() {
    g_updating = g_updateChecked = g_backupAsked = g_backupYes = false;
    g_changedList.clear();
    g_offered = g_sharedEngine = false;
    g_dictionaryKey.clear();
}

// Turns a name from setup's INI into a path under D. An empty result means the name was refused,
// and callers must test for it before touching a file.
std::string UpdatePathUnderD(const std::string& relative) {
    const std::string name = NormaliseRelativeName(relative);
    if (name.empty()) return {};
    return JoinPath(TrimTrailingSeparators(Folder(SetupFolder::Install)), name);
}

// Decides once whether an earlier version lies in D and keeps the answer for the run. This matters
// because UpdateFilesEarly may delete or move the very files looked for here; a fresh test in
// UpdateFiles could then say no. Modes other than NORMAL are not updates.
bool IsUpdatingEarlierVersion() {
    if (g_updateChecked) return g_updating;
    g_updateChecked = true;
    if (!IsMode("NORMAL")) return false;
    struct Probe {
        bool found = false;
    } probe;
    ForEachExpandedKey(
        Run().setupIni.c_str(), "Update EXEs",
        [](const char* key, const char* value, void* user) {
            const std::string path = UpdatePathUnderD(key);
            if (path.empty() || !PathExists(path.c_str())) return 0;
            // A value such as "_version.Files" names a section of the information file: the
            // program counts only if it is older than the item of the same file name there.
            // Without a matching group or item the key proves nothing. With other values the
            // file's presence is enough.
            if (strncasecmp(value, "_version.", 9) == 0) {
                const std::string section = std::string(value).substr(std::string(value).find('.') + 1);
                for (int g = 0; g < kFileGroups; ++g) {
                    if (strcasecmp(Group(g).section.c_str(), section.c_str()) != 0) continue;
                    const int at = FindItemByFileName(PathFileName(path), g);
                    const InfSection* s = FindInfSection(CurrentInf(), Group(g).section);
                    if (at >= 0 && s && IsInstalledOlder(path, g, s->lines[static_cast<size_t>(at)].key)) {
                        static_cast<Probe*>(user)->found = true;
                        return 1;
                    }
                }
                return 0;
            }
            static_cast<Probe*>(user)->found = true;
            return 1;
        },
        &probe);
    // Keys without a value are found too: an empty value means "present".
    if (!probe.found) {
        // Asked for a null key, the profile call returns the key names, each ended by a zero, with
        // an empty name closing the list. The zeroed buffer makes an unfilled list end at once.
        std::vector<char> keys(32000, '\0');
        GetPrivateProfileStringA("Update EXEs", nullptr, "", keys.data(), 32000, Run().setupIni.c_str());
        for (const char* k = keys.data(); *k && !probe.found; k += std::strlen(k) + 1) {
            char v[16] = {};
            GetPrivateProfileStringA("Update EXEs", k, "", v, sizeof v, Run().setupIni.c_str());
            const std::string path = UpdatePathUnderD(k);
            // Keys with a value were judged in the first pass and are skipped. Only whether v is
            // empty matters, so its 16 characters are enough.
            if (!v[0] && !path.empty() && PathExists(path.c_str())) probe.found = true;
        }
    }
    g_updating = probe.found;
    return g_updating;
}

namespace {

// A target that differs only in letter case counts as the same file and is left alone. An existing
// target is replaced, and only a move that succeeded is recorded.
void MoveFileTo(const std::string& source, const std::string& target) {
    if (strcasecmp(source.c_str(), target.c_str()) == 0) return;
    MakeSetupFolder(PathFolder(target));
    if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        ManifestAdd({"moved", source + "\t" + target});
}

void MoveTree(const std::string& source, const std::string& target) {
    // A tree is not moved into itself or over a folder that holds it; a
    // sibling whose name only begins alike ("Stencil", "Stencils") is neither.
    const std::string s = Lower(source), t = Lower(target);
    auto inside = [](const std::string& a, const std::string& b) {
        return a.size() > b.size() && a.compare(0, b.size(), b) == 0 && (a[b.size()] == '/' || a[b.size()] == '\\');
    };
    if (s == t || inside(s, t) || inside(t, s)) return;
    MakeSetupFolder(target);
    // The callback captures nothing and gets its target folder through the user pointer.
    struct Pair {
        std::string target;
    } pair{target};
    ForEachFolderEntry(
        source.c_str(),
        [](const std::string& full, const SetupFindRecord& r, void* user) {
            const std::string to = JoinPath(static_cast<Pair*>(user)->target, r.name);
            // Attribute bit 0x10 marks a folder, which is moved by recursion into the matching
            // folder under the target.
            if (r.attributes & 0x10)
                MoveTree(full, to);
            else
                MoveFileTo(full, to);
            return 0;
        },
        &pair);
    // Comes last, after the contents have been moved out.
    RemoveFolder(source.c_str());
}

// A path the list cannot hold as a key (an INI key ends at '=' and a line at
// its end) is processed but not recorded, as when no list can be made.
void RecordChangedPath(const std::string& path) {
    if (path.find_first_of("=;[]\r\n") != std::string::npos) return;
    // The list file is made at the first recorded path, so a run that changes nothing leaves no
    // temporary file. If no name is obtained, the path goes unrecorded.
    if (g_changedList.empty()) g_changedList = SetupTempFileName("changed");
    if (!g_changedList.empty()) WritePrivateProfileStringA(kChangedSection, path.c_str(), "", g_changedList.c_str());
}

// Returns the key names of a section. The empty name is tested first because g_changedList stays
// empty when no path was recorded.
std::vector<std::string> ProfileKeys(const std::string& file, const char* section) {
    std::vector<std::string> out;
    if (file.empty()) return out;
    std::vector<char> keys(32000, '\0');
    GetPrivateProfileStringA(section, nullptr, "", keys.data(), 32000, file.c_str());
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) out.emplace_back(k);
    return out;
}

// Each key is a path under D and its value says what to do: empty or "NUL:" deletes it, ".backup"
// moves it to the backup folder or deletes it, and any other value is the new place under D.
// "old.hlp=help\old.hlp" therefore moves the file into help. Paths that do not exist are skipped.
void ProcessUpdateSection(const char* section) {
    const std::string ini = Run().setupIni;
    std::vector<char> keys(32000, '\0');
    GetPrivateProfileStringA(section, nullptr, "", keys.data(), 32000, ini.c_str());
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
        char value[512] = {};
        // A value that cannot be read is treated as empty, which means deletion.
        if (!ReadExpandedValue(ini.c_str(), section, k, value, sizeof value)) value[0] = '\0';
        const std::string path = UpdatePathUnderD(k);  // a path leaving D is refused
        if (path.empty() || !PathExists(path.c_str())) continue;
        const std::string v = value;
        SetupFileStatus st;
        GetFileStatus(path.c_str(), &st);
        if (v.empty() || strcasecmp(v.c_str(), "NUL:") == 0) {
            if (st.folder)
                RemoveFolder(path.c_str());
            else
                DeleteFileA(path.c_str());
        } else if (strcasecmp(v.c_str(), ".backup") == 0) {
            // Asked at the first ".backup" file that exists, and the answer holds for the rest, in
            // the later section too. The default is no, and no deletes the files.
            if (!g_backupAsked) {
                g_backupAsked = true;
                g_backupYes = SetupMessage(0, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO, "%r", {80u}) == IDYES;
            }
            if (g_backupYes)
                MoveFileTo(path, JoinPath(Folder(SetupFolder::TemplateBackup), PathFileName(path)));
            else
                DeleteFileA(path.c_str());
        } else {
            const std::string target = UpdatePathUnderD(v);
            // A refused target leaves the file where it is, and the path is not listed as changed.
            if (target.empty()) continue;
            if (st.folder)
                MoveTree(path, target);
            else
                MoveFileTo(path, target);
        }
        // Small letters give a path one spelling in the list that CleanUpProgramEntries hands on.
        RecordChangedPath(Lower(path));
    }
}

// The program entries of an earlier version: ours that name a changed path,
// and the "Update Chicago Shell" names marked "_remove".
void CleanUpProgramEntries() {
    std::vector<std::string> removed;
    const std::string ini = Run().setupIni;
    for (const std::string& name : ProfileKeys(ini, "Update Chicago Shell")) {
        char value[512] = {};
        GetPrivateProfileStringA("Update Chicago Shell", name.c_str(), "", value, sizeof value, ini.c_str());
        if (strcasecmp(value, "_remove") == 0) removed.push_back(name);
    }
    RemoveUpdatedProgramEntries(ProfileKeys(g_changedList, kChangedSection), removed);
}

}  // namespace

// Starts the update afresh: the backup question may be asked again and the changed-files list is
// new. UpdateFiles adds to the same list, so this must run first. True means an earlier version is
// being updated.
bool UpdateFilesEarly() {
    g_backupAsked = false;
    g_changedList.clear();
    if (!IsUpdatingEarlierVersion()) return false;
    ProcessUpdateSection("Update Files Early");
    return true;
}

void UpdateFiles() {
    if (IsMode("NETWORK") || IsMode("ADMIN")) return;
    if (IsUpdatingEarlierVersion()) {
        ProcessUpdateSection("Update Files");
        CleanUpProgramEntries();
        // The old uninstall entry: only this program's own (string 74).
        std::string name74;
        if ((Run().platformFlags & 0x200) && LoadSetupString(74, &name74)) {
            HKEY key = 0;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                              KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
                // WriteUninstallEntry creates a key of this same name, so this must run before it
                // or the new entry would be deleted.
                RegDeleteKeyA(key, name74.c_str());
                RegCloseKey(key);
            }
        }
    }
    // The list can go only now, after CleanUpProgramEntries has read its paths.
    if (!g_changedList.empty()) {
        DeleteFileA(g_changedList.c_str());
        g_changedList.clear();
    }
}

// Copies the templates and stencils that setup is about to overwrite, so it must run before the
// copy. The user is asked only when the first such file is found, and a no ends the whole step.
void BackupTemplatesAndStencils() {
    bool asked = false, yes = false;
    for (int group : {3, 6, 10}) {
        if (!Group(group).selected || !InfHasSection(Group(group).section)) continue;
        std::vector<std::string> keys = ItemList(group);
        for (size_t i = keys.size(); i-- > 0;) {
            const std::string& key = keys[i];
            // The third character of the key gives the kind, as in WriteIniPaths: "t" for a
            // template, "s" for a stencil.
            if (key.size() < 3 || (key[2] != 't' && key[2] != 's')) continue;
            const std::string dest = GetItemDestination(group, key);
            if (!PathExists(dest.c_str())) continue;
            if (!asked) {
                asked = true;
                yes = SetupMessage(0, MB_YESNO | MB_ICONQUESTION, IDYES, "%r", {733u}) == IDYES;
                if (!yes) return;
                MakeSetupFolder(Folder(SetupFolder::TemplateBackup));
            }
            const std::string target = JoinPath(Folder(SetupFolder::TemplateBackup), GetItemName(group, key));
            // FALSE lets the copy replace a backup of the same name. Only copies that succeeded
            // are recorded.
            if (CopyFileA(dest.c_str(), target.c_str(), FALSE)) ManifestAdd({"backup", target});
        }
    }
}

// Accepts an absolute path to a regular file that is not writable by everyone and belongs to root
// or the effective user. lstat does not follow a link in the last component, so a symbolic link is
// refused. Removal applies the same test before it starts a workstation's shared program.
bool IsTrustedEnginePath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWOTH) &&
           (st.st_uid == 0 || st.st_uid == geteuid());
}

namespace {

bool DetectSpellingEngine(std::string* engine) {
    HKEY tools = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools", 0, KEY_READ, &tools) !=
        ERROR_SUCCESS)
        return false;
    HKEY normal = 0;
    // The 2057 key is tried only when the 1033 key cannot be opened.
    bool ok = RegOpenKeyExA(tools, "Spelling\\1033\\Normal", 0, KEY_READ, &normal) == ERROR_SUCCESS ||
              RegOpenKeyExA(tools, "Spelling\\2057\\Normal", 0, KEY_READ, &normal) == ERROR_SUCCESS;
    if (ok) {
        char value[260] = {};
        DWORD size = sizeof value, type = 0;
        ok = RegQueryValueExA(normal, "Engine", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
        // The caller's string is set only on success.
        if (ok) *engine = value;
        RegCloseKey(normal);
    }
    RegCloseKey(tools);
    return ok;
}

bool ReadSpellVersion(const std::string& engine) {
    // Only an absolute path to a regular file that others cannot write is loaded.
    if (!IsTrustedEnginePath(engine)) return false;
    // RTLD_NOW resolves all functions at load, so a library with missing symbols fails here and
    // not in the middle of a call.
    void* library = dlopen(engine.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    using SpellVerFn = int (*)(uint16_t*, uint16_t*, uint16_t*);
    auto spellVer = reinterpret_cast<SpellVerFn>(dlsym(library, "SpellVer"));
    if (!spellVer) return false;
    uint16_t version = 0, id = 0, type = 0;
    spellVer(&version, &id, &type);
    return id == 2;  // the library stays loaded for the run
}

}  // namespace

// Offers the spelling engine already on the machine in place of setup's own. It changes the item
// list of group 1, so it must run before the files are copied. The result is 0 on every path.
int OfferSpellingEngine() {
    if (IsMode("NETWORK") || IsMode("ADMIN")) return 0;
    g_offered = false;
    std::string dictionary;
    if (!Group(1).selected || !LoadSetupString(76, &dictionary)) return 0;
    const int at = FindItemByFileName(dictionary, 1);
    const InfSection* s = FindInfSection(CurrentInf(), Group(1).section);
    if (at < 0 || !s) return 0;
    g_dictionaryKey = s->lines[static_cast<size_t>(at)].key;
    bool listed = false;
    // The information file names the dictionary, but it counts only when its key is also among the
    // items chosen for this run.
    for (const std::string& k : ItemList(1)) listed = listed || k == g_dictionaryKey;
    g_offered = listed;
    if (!g_offered) return 0;
    std::string engine;
    if (!DetectSpellingEngine(&engine) || !ReadSpellVersion(engine)) return 0;
    g_sharedEngine = SetupMessage(0, MB_YESNO | MB_ICONINFORMATION, IDNO, "%r", {750u}) == IDYES;
    // On yes, the items whose key begins with the same letter as the dictionary's are blanked, not
    // erased: for a dictionary key "e1", "e2" is cleared and "a1" stays. Code that walks an item
    // list therefore has to skip empty keys.
    if (g_sharedEngine)
        for (std::string& k : ItemList(1))
            if (!k.empty() && k[0] == g_dictionaryKey[0]) k.clear();
    return 0;
}

// Writes the path of the user dictionary if the dictionary item was on offer, whichever engine was
// chosen. The path is setup's own spelling folder, unless the shared engine was chosen and the
// registry names a custom dictionary; a failed lookup keeps setup's path.
void WriteSpellSettings() {
    if (!g_offered) return;
    std::string path = JoinPath(Folder(SetupFolder::Spelling), SetupString(76));
    if (g_sharedEngine) {
        HKEY key = 0;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                          "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries", 0, KEY_READ,
                          &key) == ERROR_SUCCESS) {
            char value[260] = {};
            DWORD size = sizeof value, type = 0;
            if (RegQueryValueExA(key, "1", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS)
                path = value;
            RegCloseKey(key);
        }
    }
    const std::string file = Folder(SetupFolder::SettingsFile);
    WritePrivateProfileStringA("application", "UserDictionaryPath1", path.c_str(), file.c_str());
    ManifestAdd({"ini", file + "\t[application]UserDictionaryPath1"});
}
