/*
 * Builds an install source by copying a program folder and describing it in setup.inf. Walk lists
 * the files, InstallSourceInf turns the list into sections and lines, and MakeInstallSource copies
 * the files, then parses that text again to complete the setup section. The copies and SETUP.INI
 * must be in place before that last step, because the sizes are read from them. Both functions
 * rely on section 0 being "setup" and section 1 "plexa".
 */
#include "setup/setupmain/install_source.h"
#include "setup/toolkit/versions.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <vector>

#include "setup/toolkit/copy_engine.h"
#include "setup/toolkit/inf_reader.h"

namespace {

struct SourceFile {
    std::string relative;  // with '/'
    int64_t size;
    time_t modified;
};

// Lists regular files depth first, with paths relative to the root. A folder that cannot be opened
// adds nothing and reports no error.
void Walk(const std::string& root, const std::string& relative, std::vector<SourceFile>& out) {
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting makes the lines of setup.inf come out the same for the
    // same folder.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string rel = relative.empty() ? n : relative + "/" + n;
        struct stat st {};
        // lstat does not follow symbolic links, so links are left out and cannot lead the walk
        // into a loop.
        if (lstat((root + "/" + rel).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            Walk(root, rel, out);
        else if (S_ISREG(st.st_mode))
            out.push_back({rel, st.st_size, st.st_mtime});
    }
}

// The group of a top folder spelt as setup spells the group's folder on a
// volume with long names; other files belong to the program group.
struct GroupFolder {
    const char* folder;
    const char* section;
};
constexpr GroupFolder kGroupFolders[] = {
    {"Template", "template"}, {"Samples", "samples"}, {"Help", "help"}, {"Add-ons", "add-ons"}, {"Stencils", "stencils"},
};

std::string Backslashed(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Uses UTC, so a file's date does not depend on the time zone of the machine.
std::string Date(time_t t) {
    char out[16];
    struct tm tm {};
    gmtime_r(&t, &tm);
    strftime(out, sizeof out, "%Y-%m-%d", &tm);
    return out;
}

// All 20 fields exist from the start, so callers can set any of them by index; the ones left alone
// stay empty.
InfLine FileLine(const std::string& key, const std::string& name, const std::string& date, int64_t size) {
    InfLine line;
    line.key = key;
    line.fields.assign(20, std::string());
    line.fields[0] = key;
    line.fields[INF_FIELD_NAME] = name;
    line.fields[INF_FIELD_DATE] = date;
    line.fields[INF_FIELD_SIZE] = std::to_string(size);
    return line;
}

}  // namespace

std::string InstallSourceInf(const std::string& programFolder, const std::string& setupProgramName) {
    std::vector<SourceFile> files;
    Walk(programFolder, {}, files);
    InfFile inf;
    inf.sections.push_back({"setup", {}});
    // Index 1 is the group a file falls into when no folder matches, so group sections may only be
    // added after these two.
    inf.sections.push_back({"plexa", {}});
    struct stat st {};
    if (!setupProgramName.empty())
        inf.sections[0].lines.push_back(FileLine("a___00+ Setup", setupProgramName, Date(std::time(nullptr)), 0));
    for (const SourceFile& f : files) {
        size_t group = 1;
        std::string within = f.relative;
        const size_t slash = f.relative.find('/');
        for (const GroupFolder& g : kGroupFolders) {
            // The whole first folder name must match, with regard to case: "Helpers/x" does not
            // belong to "Help", and a file directly in the program folder matches none.
            if (slash == std::string::npos || f.relative.compare(0, slash, g.folder) != 0) continue;
            auto it = std::find_if(inf.sections.begin(), inf.sections.end(),
                                   [&](const InfSection& s) { return s.name == g.section; });
            if (it == inf.sections.end()) {
                inf.sections.push_back({g.section, {}});
                // push_back may move the sections, so the iterator is taken afresh; for the same
                // reason the group is kept as an index.
                it = inf.sections.end() - 1;
            }
            group = static_cast<size_t>(it - inf.sections.begin());
            within = f.relative.substr(slash + 1);
        }
        // Key: item 'a', kind at 2 ("v" the program, which gets a desktop
        // entry), destination '_' (the group's folder), icon 00, default '+',
        // then the text shown.
        const bool program = group == 1 && f.relative == "plexa32";
        const std::string key = std::string("a_") + (program ? "v" : "_") + "_00+ " + (program ? "Plexa" : within);
        InfLine line = FileLine(key, Backslashed(f.relative), Date(f.modified), f.size);
        line.fields[INF_FIELD_VERSION] = FileVersionText(programFolder + "/" + f.relative);
        // "Help/sub/a.txt" gets the name "Help\sub\a.txt" and the destination name "sub\a.txt", as
        // its group already stands for the Help folder. Files of the program group leave this
        // field empty.
        if (group != 1) line.fields[INF_FIELD_DEST_NAME] = Backslashed(within);
        inf.sections[group].lines.push_back(std::move(line));
    }
    (void)st;
    return InfText(inf);
}

namespace {

// The empty [LFN_rename] bears the section name in which PrepareSetupInfo looks up long names.
// "setupmain" is spelt out here, while MakeInstallSource copies the setup program under its own
// file name, so the two must agree.
constexpr char kSetupIni[] =
    "[Product Information]\r\nRequire=4.0\r\n\r\n[Plexa INI updates]\r\n\r\n[LFN_rename]\r\n\r\n"
    // The bootstrapper's: the setup program it starts from its temporary
    // copy, and the files copied there for an install and for a removal.
    "[params]\r\nTitle=Plexa Setup\r\nMessage=Initializing Setup...\r\nProgram=setupmain\r\n\r\n"
    "[files]\r\nsetupmain=setupmain\r\nsetup.inf=setup.inf\r\nSETUP.INI=SETUP.INI\r\n\r\n"
    "[files - Uninstall]\r\nsetupmain=setupmain\r\nsetup.inf=setup.inf\r\nSETUP.INI=SETUP.INI\r\n";

// The setup folder's files besides setupmain: the bootstrapper (also the
// removal program), the launcher, and the two files the bootstrapper reads.
constexpr const char* kSetupFolderFiles[][2] = {
    {"b___00+ Uninstall", "uninstal"},
    {"c___00+ Setup launcher", "setuplaunch"},
    {"d___00+ Settings", "SETUP.INI"},
    {"e___00+ Information", "setup.inf"},
};

}  // namespace

// Stops at the first failed copy and leaves what was already copied in the source folder. error
// may be null.
bool MakeInstallSource(const std::string& programFolder, const std::string& sourceFolder,
                       const std::string& setupProgram, std::string* error) {
    struct stat st {};
    if (stat(programFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = "no program folder " + programFolder;
        return false;
    }
    std::vector<SourceFile> files;
    Walk(programFolder, {}, files);
    for (const SourceFile& f : files)
        if (CopyOneFile(programFolder + "/" + f.relative, sourceFolder + "/" + f.relative, nullptr) != GRC_OKAY) {
            if (error) *error = "cannot copy " + f.relative;
            return false;
        }
    // Without a "/", rfind gives npos and npos + 1 is 0, so the name is the whole string and the
    // folder is empty. "build/setupmain" gives "setupmain" and "build/".
    const std::string name = setupProgram.substr(setupProgram.rfind('/') + 1);
    const std::string besides = setupProgram.substr(0, setupProgram.rfind('/') + 1);
    if (CopyOneFile(setupProgram, sourceFolder + "/" + name, nullptr) != GRC_OKAY) {
        if (error) *error = "cannot copy " + setupProgram;
        return false;
    }
    // The bootstrapper and the launcher come from beside the setup program.
    for (const char* program : {"uninstal", "setuplaunch"})
        if (stat((besides + program).c_str(), &st) == 0 &&
            CopyOneFile(besides + program, sourceFolder + "/" + program, nullptr) != GRC_OKAY) {
            // Reached only when the program exists and its copy fails; one that is not there is
            // passed over.
            if (error) *error = std::string("cannot copy ") + program;
            return false;
        }
    // The temporary stream closes at the end of this statement, so the stat below sees the full
    // size.
    std::ofstream(sourceFolder + "/SETUP.INI", std::ios::binary) << kSetupIni;
    std::string inf = InstallSourceInf(programFolder, name);
    // The setup lines carry the files' real sizes (setup.inf's own is left
    // to the copy, which takes the source's).
    InfFile parsed;
    ParseInf(inf.data(), inf.size(), &parsed);
    if (stat((sourceFolder + "/" + name).c_str(), &st) == 0)
        parsed.sections[0].lines[0].fields[INF_FIELD_SIZE] = std::to_string(st.st_size);
    const std::string date = Date(std::time(nullptr));
    for (const auto& [key, file] : kSetupFolderFiles) {
        const bool self = std::string(file) == "setup.inf";
        // A program that was not copied gets no line. setup.inf is exempt from the test because it
        // is written only after this loop.
        if (!self && stat((sourceFolder + "/" + file).c_str(), &st) != 0) continue;
        parsed.sections[0].lines.push_back(FileLine(key, file, date, self ? 0 : st.st_size));
        if (self) parsed.sections[0].lines.back().fields[INF_FIELD_SIZE].clear();
    }
    inf = InfText(parsed);
    std::ofstream(sourceFolder + "/setup.inf", std::ios::binary) << inf;
    std::ifstream check(sourceFolder + "/SETUP.INI");
    if (!check) {
        if (error) *error = "cannot write " + sourceFolder;
        return false;
    }
    return true;
}
