/*
 * Turns the selected file groups into the toolkit's copy list, checks the space, copies the list
 * and records what was made in the manifest. The copy list and its counter are shared state, and
 * AddItemToCopyList fixes an item's destination at the moment it is added. CopySelectedFiles
 * therefore builds the list again after changing a folder or a selection. The manifest is saved
 * before the copy's result is judged, so removal also knows the files of a copy that stopped
 * halfway.
 */
#include "setup/setupmain/copy_step.h"

#include <sys/stat.h>

#include <set>

#include "platform/kernel/paths.h"
#include "platform/kernel/settings_folder.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/setup_steps.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/copy_engine.h"
#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

namespace {

// Items added since the last build, or sections for an administrative run; CopySelectedFiles
// copies only when it is above zero.
int g_added = 0;

int AddEach(int group, std::string& key, size_t, void*) {
    AddItemToCopyList(group, key);
    return 0;
}

void AddGroup(int group) {
    if (!InfHasSection(Group(group).section)) return;
    std::vector<std::string> keys = ItemList(group);
    // Blank keys are deselected items: they keep their place in the list but are not copied.
    for (size_t i = keys.size(); i-- > 0;)
        if (!keys[i].empty()) AddItemToCopyList(group, keys[i]);
}

bool CopyProgress(size_t, size_t, const std::string&, void*) { return true; }

}  // namespace

std::string SetupHostPath(const std::string& path) {
    std::string host;
    if (path.empty() || WinPathToHost(path.c_str(), &host) != 0) return {};
    return host;
}

bool MakeSetupFolder(const std::string& folder) {
    const std::string host = SetupHostPath(TrimTrailingSeparators(folder));
    if (host.empty()) return false;
    // Every missing part is made and recorded, so removal takes it away.
    std::vector<std::string> missing;
    // Climbs from the wanted folder to the first part that exists, then makes the missing ones in
    // reverse, since mkdir needs the parent. With only /a present, /a/b/c collects /a/b/c and
    // /a/b, and /a/b is made first.
    std::string at = host;
    struct stat st {};
    while (!at.empty() && at != "/" && stat(at.c_str(), &st) != 0) {
        missing.push_back(at);
        at = at.substr(0, at.rfind('/'));
    }
    for (size_t i = missing.size(); i-- > 0;) {
        if (mkdir(missing[i].c_str(), 0755) != 0) return false;
        ManifestAdd({"folder", missing[i]});
    }
    // An existing path skips both loops, so this is what refuses a plain file standing where the
    // folder should be.
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ManifestFolder() {
    return IsMode("WKSTA") ? SettingsFolderHostPath() : SetupHostPath(Folder(SetupFolder::Setup));
}

void SaveManifest() {
    // Removal reads the install's manifest and deletes it at its end.
    if (IsMode("UNINSTALL")) return;
    const std::string folder = ManifestFolder();
    // Making the folder may add records of its own, so it comes before the manifest is written.
    if (folder.empty() || !MakeSetupFolder(folder)) return;
    const std::string d = SetupHostPath(TrimTrailingSeparators(Folder(SetupFolder::Install)));
    if (!d.empty()) ManifestAdd({"install", d});
    WriteManifest(folder + "/setup.manifest");
}

bool AddItemToCopyList(int group, const std::string& key) {
    const std::string folder = ItemFolder(group, key);
    // A file in use is replaced as any other (FFileInUse says no), so nothing
    // goes to the restart list.
    std::string section = Group(group).section, lineKey = key;
    // A renamed item has its line in LFN_rename under section and key joined by a colon: key K of
    // section S is looked up as S:K.
    const std::string composite = section + ":" + key;
    if (FolderHasLongNames(Group(group).folder))
        if (std::vector<std::string>* lfn = SymbolList("LFN_rename"))
            for (const std::string& k : *lfn)
                if (k.find(composite) != std::string::npos) {
                    section = "LFN_rename";
                    lineKey = composite;
                    break;
                }
    if (!FAddSectionKeyFileToCopyList(section, lineKey, GetSymbolValue("STF_SRCDIR"), folder)) return false;
    ++g_added;
    return true;
}

void BuildCopyList() {
    ResetCopyList();
    g_added = 0;
    RemoveSymbol("_restart_list");
    if (IsMode("NETWORK")) Group(11).selected = Group(12).selected = Group(0).selected = 1;
    for (int g = 0; g < kFileGroups; ++g)
        if (Group(g).selected) AddGroup(g);
}

void BuildAdminCopyList() {
    ResetCopyList();
    g_added = 0;
    const InfFile& inf = CurrentInf();
    // The first two sections are passed over; the others go whole to the install folder, without
    // regard to groups or chosen items.
    for (size_t i = 2; i < inf.sections.size(); ++i) {
        FAddSectionFilesToCopyList(inf.sections[i].name, GetSymbolValue("STF_SRCDIR"), Folder(SetupFolder::Install));
        ++g_added;
    }
}

// Uses the shared copy list as scratch space, so a list built earlier is lost and has to be built
// again before copying. A group that is not selected costs 0.
void ComputeGroupCost(int group) {
    ResetCopyList();
    RemoveSymbol("_restart_list");
    if (Group(group).selected) ForEachItem(group, AddEach, nullptr);
    std::vector<FileSystemCost> costs;
    LcbGetCopyListCost(&costs);
    int64_t total = 0;
    for (const FileSystemCost& c : costs) total += c.needed;
    Group(group).cost = total;
}

// Besides answering, this deselects group 11 or 12 when none of its files is missing or older,
// which changes what the next BuildCopyList adds.
bool SystemFilesNeedUpdate() {
    if (IsMode("NETWORK") || IsMode("ADMIN")) return false;
    auto needs = [](int group) {
        std::vector<std::string> keys = ItemList(group);
        for (size_t i = keys.size(); i-- > 0;) {
            if (keys[i].empty()) continue;
            const std::string dest = GetItemDestination(group, keys[i]);
            std::string upper = GetItemName(group, keys[i]);
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!PathExists(dest.c_str())) return true;
            // A .REG file counts only by its presence; its version is not compared.
            if (upper.find(".REG") == std::string::npos && IsInstalledOlder(dest, group, keys[i])) return true;
        }
        return false;
    };
    const bool need11 = InfHasSection(Group(11).section) && needs(11);
    if (!need11) Group(11).selected = 0;
    if (!Group(12).selected) return need11;
    const bool need12 = InfHasSection(Group(12).section) && needs(12);
    if (!need12) Group(12).selected = 0;
    // Either group's need counts: a read-only system folder is asked about
    // for group 11's files too.
    return need11 || need12;
}

void PrepareNextSetupFiles() {
    const int32_t kind = Run().kind;
    if (kind == SK_ALL || kind == SK_CUSTOM || kind == SK_DEFAULTS) {
        MakeSetupFolder(Folder(SetupFolder::Addons));
        MakeSetupFolder(Folder(SetupFolder::Drawings));
        MakeSetupFolder(Folder(SetupFolder::System));
    }
}

// Returns 0 when done, 2 when the user cancels and 6 when the space check fails; a failed or
// stopped copy leaves by ThrowSetupError instead.
int CopySelectedFiles() {
    if (IsMode("ADMIN"))
        BuildAdminCopyList();
    else
        BuildCopyList();
    std::vector<FileSystemCost> costs;
    if (LcbGetCopyListCost(&costs) > 0) {
        SetupMessage(0, MB_OK | MB_ICONSTOP, IDOK, "%r%r", {38u, 39u});
        return 6;
    }
    if (!IsMode("NETWORK") && !IsMode("ADMIN") && !CanCreateFileIn(Folder(SetupFolder::SystemFiles))) {
        if (SystemFilesNeedUpdate()) {
            const std::string folder = Folder(SetupFolder::SystemFiles);
            if (SetupMessage(0, MB_OKCANCEL | MB_ICONQUESTION, IDOK, SetupString(728).c_str(), {folder}) == IDCANCEL)
                return 2;
            // A workstation does without these files; any other setup puts them below its own
            // install folder.
            if (IsMode("WKSTA"))
                Group(11).selected = Group(12).selected = 0;
            else
                Folder(SetupFolder::SystemFiles) = JoinPath(Folder(SetupFolder::Install), SetupString(117));
        } else {
            Group(11).selected = Group(12).selected = 0;
        }
        // Destinations were fixed when the items were added, so the new folder or selection takes
        // effect only through a rebuild.
        BuildCopyList();
    }
    if (g_added > 0) {
        // Every destination folder is recorded before the files go in.
        std::set<std::string> folders;
        for (const CopyListEntry& e : CopyList()) folders.insert(e.destination.substr(0, e.destination.rfind('/')));
        for (const std::string& folder : folders) MakeSetupFolder(folder);
        std::vector<CopiedFile> copied;
        std::string failed;
        const int grc = GrcCopyFilesInCopyList(CopyProgress, nullptr, &copied, &failed);
        for (const CopiedFile& c : copied) ManifestAdd({"file", c.path, c.size, c.sha256});
        SaveManifest();
        if (grc == GRC_USER_QUIT) ThrowSetupError(1025);
        if (grc != GRC_OKAY) {
            SetupMessage(0, MB_OK | MB_ICONSTOP, IDOK, "%s", {"Setup could not copy " + failed + "."});
            ThrowSetupError(1024);
        }
    }
    PrepareNextSetupFiles();
    if (!IsMode("NETWORK") && !IsMode("ADMIN")) {
        WriteSpellSettings();
        UpdateFiles();
    }
    if ((Run().platformFlags & 0x200) && !IsMode("NETWORK") && !IsMode("ADMIN")) {
        WriteUninstallEntry();
        AddSharedDllCounts();
    }
    return 0;
}
