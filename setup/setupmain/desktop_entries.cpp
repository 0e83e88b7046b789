/*
 * Writes a desktop entry for each installed program, registers the document types with xdg-mime,
 * and takes both back at removal. CreateProgramIcons records each result in the manifest as it
 * succeeds; RemoveDesktopEntries and RemoveMimeTypes act on those records, checked against folders
 * and names worked out afresh. The MIME package's name and text must therefore come out the same
 * at removal as at install. Without xdg-mime the entries are still written, and just the type
 * registration is left out.
 */
#include "setup/setupmain/desktop_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/kernel/settings_folder.h"
#include "platform/registry/registry.h"
#include "setup/setupmain/copy_step.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/private_temp.h"
#include "setup/support/run_and_wait.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/inf_reader.h"

namespace {

struct DocumentType {
    const char* type;
    const char* comment;
    const char* extension;
};
// Feeds the entry's MimeType line, the MIME package and the default-program call, so a type added
// here reaches all three. The values go into the XML unescaped and must hold no quotes, ampersands
// or angle brackets.
constexpr DocumentType kTypes[] = {
    {"application/x-plexa-drawing", "Plexa drawing", "pxd"},
    {"application/x-plexa-stencil", "Plexa stencil", "pxs"},
    {"application/x-plexa-template", "Plexa template", "pxt"},
    {"application/x-plexa-workspace", "Plexa workspace", "pxw"},
};
// Part of the manifest record too: RemoveMimeTypes matches it exactly, so a new name would leave
// earlier records unmatched and their types installed.
constexpr char kMimePackage[] = "plexa-documents.xml";

// Looks in fixed places rather than in PATH; empty when none holds an executable, and the MIME
// steps are then left out.
std::string XdgMime() {
    for (const char* p : {"/usr/bin/xdg-mime", "/bin/xdg-mime", "/usr/local/bin/xdg-mime"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

// Desktop-entry values escape backslashes and line ends; an Exec argument
// with reserved characters is quoted.
std::string EntryValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// A plain path passes unchanged, while /opt/my app/draw is put in double quotes. DesktopEntryText
// runs EntryValue over the result, because a reader undoes the value escapes before the quoting: a
// dollar sign gets one backslash here and stands behind two in the file.
std::string ExecArgument(const std::string& s) {
    if (s.find_first_of(" \t\"'\\><~|&;$*?#()`%") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Letters and digits go to lower case and anything else to a hyphen: "Draw 2" gives
// plexa-draw-2.desktop. RemoveUpdatedProgramEntries works out names this way too, so a new rule
// would strand entries written under the old one.
std::string EntryFileName(const std::string& name) {
    std::string out = "plexa-";
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    return out + ".desktop";
}

}  // namespace

std::string ProgramsFolder() {
    HKEY key = 0;
    std::string folder;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_READ, &key) == ERROR_SUCCESS) {
        char value[260] = {};
        DWORD size = sizeof value, type = 0;
        if (RegQueryValueExA(key, "Programs", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS)
            folder = value;
        RegCloseKey(key);
    }
    if (!folder.empty()) return folder;
    if (Run().systemRun) {
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        // With XDG_DATA_DIRS as /usr/share/site:/usr/share this takes /usr/share/site; an unset
        // variable or an empty or relative first part gives /usr/local/share.
        std::string first = dirs && *dirs ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
        if (first.empty() || first[0] != '/') first = "/usr/local/share";
        return TrimTrailingSeparators(first) + "/applications";
    }
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string data = home && home[0] == '/' ? std::string(home) : HomeFolderHostPath() + "/.local/share";
    return TrimTrailingSeparators(data) + "/applications";
}

// The %F is added after the quoting, so it stays a field code that the desktop replaces with the
// chosen files.
std::string DesktopEntryText(const std::string& name, const std::string& target) {
    std::string types;
    for (const DocumentType& t : kTypes) types += std::string(t.type) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + EntryValue(name) + "\n"
           "Comment=Diagrams and technical drawings\n"
           "Exec=" + EntryValue(ExecArgument(target)) + " %F\n"
           "Terminal=false\n"
           "Categories=Graphics;2DGraphics;VectorGraphics;\n"
           "MimeType=" + types + "\n";
}

std::string MimePackageText() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const DocumentType& t : kTypes)
        out += std::string("  <mime-type type=\"") + t.type + "\">\n    <comment>" + t.comment +
               "</comment>\n    <glob pattern=\"*." + t.extension + "\"/>\n  </mime-type>\n";
    return out + "</mime-info>\n";
}

// Every way out returns 0, even when a folder or file cannot be made; entries already written stay
// recorded.
int CreateProgramIcons() {
    const SetupRun& run = Run();
    if (run.kind == SK_ADMIN || IsMode("NETWORK")) return 0;
    // A workstation's entries start the shared copy's programs.
    if (run.kind == SK_WORKSTATION)
        for (int g : {1, 3, 6, 0}) Group(g).selected = 1;
    // Tested after the workstation's groups are set, or such a run could stop here for want of
    // group 1.
    if (!Group(1).selected || run.kind == SK_SHAPES || run.kind == SK_ADDONS || !InfHasSection(Group(1).section))
        return 0;
    const std::string folder = ProgramsFolder();
    std::vector<std::string> entries;
    for (const std::string& key : ItemList(1)) {
        // The third character of a key gives its kind and the name starts at the ninth:
        // 01v___+_Draw has kind v and name Draw. Deselected items are blank and fail the length
        // test.
        if (key.size() < 8 || key[2] != 'v') continue;
        const std::string target = SetupHostPath(GetItemDestination(1, key));
        if (target.empty() || access(target.c_str(), F_OK) != 0) continue;
        if (!MakeSetupFolder(folder)) return 0;
        const std::string path = folder + "/" + EntryFileName(key.substr(8));
        if (!ReplaceFileContents(path, DesktopEntryText(key.substr(8), target), 0644)) return 0;
        ManifestAdd({"desktop", path});
        entries.push_back(path.substr(path.rfind('/') + 1));
    }
    if (entries.empty()) return 0;
    const std::string xdgMime = XdgMime();
    const std::string package = SetupPrivateTempFolder().empty() ? "" : SetupPrivateTempFolder() + "/" + kMimePackage;
    if (xdgMime.empty() || package.empty() || !ReplaceFileContents(package, MimePackageText(), 0600)) return 0;
    const std::string mode = run.systemRun ? "system" : "user";
    // xdg-mime installs a system package only into a packages folder that
    // is already there: the first data folder's is made first. A user's is
    // made here too, so that removal knows the database there is ours.
    MakeSetupFolder(folder.substr(0, folder.rfind('/')) + "/mime/packages");
    // Starts as a failure, so a run that yields no exit code is not recorded as an install.
    int code = -1;
    if (RunAndWait(0, {xdgMime, "install", "--mode", mode, "--novendor", package}, 0, {}, &code) && code == 0)
        ManifestAdd({"mime", mode + "\t" + kMimePackage});
    unlink(package.c_str());
    // A default is the user's own choice: "xdg-mime default" writes only the
    // user's mimeapps.list, so a system install names none.
    if (!run.systemRun) {
        const std::string list = MimeAppsListPath();
        // Asked before xdg-mime runs: only a list that is absent now and present afterwards is
        // recorded as made, which later lets removal delete it.
        const bool listed = access(list.c_str(), F_OK) == 0;
        MakeSetupFolder(PathFolder(list));
        // The first entry written becomes the default for all the document types.
        std::vector<std::string> args = {xdgMime, "default", entries.front()};
        for (const DocumentType& t : kTypes) args.push_back(t.type);
        if (RunAndWait(0, args, 0, {}, &code) && code == 0) {
            for (const DocumentType& t : kTypes) ManifestAdd({"default", std::string(t.type) + "\t" + entries.front()});
            if (!listed && access(list.c_str(), F_OK) == 0) ManifestAdd({"made", list});
        }
    }
    return 0;
}

std::string MimeAppsListPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string folder = config && config[0] == '/' ? std::string(config) : HomeFolderHostPath() + "/.config";
    return TrimTrailingSeparators(folder) + "/mimeapps.list";
}

namespace {

// Compares whole path parts: /a/apps2/x begins with the text /a/apps but is not inside it. The
// folder itself and paths with /../ or /./ in them are refused as well.
bool Inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/' && path.find("/../") == std::string::npos &&
           path.find("/./") == std::string::npos;
}

// lstat does not follow links, so a symbolic link is no regular file here and removal leaves it
// alone.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void RemoveUpdatedProgramEntries(const std::vector<std::string>& changedPaths,
                                 const std::vector<std::string>& removedNames) {
    const std::string folder = ProgramsFolder();
    if (!changedPaths.empty())
        if (DIR* dir = opendir(folder.c_str())) {
            std::vector<std::string> stale;
            while (dirent* e = readdir(dir)) {
                const std::string n = e->d_name;
                if (n.size() <= 14 || n.compare(0, 6, "plexa-") != 0 || n.compare(n.size() - 8, 8, ".desktop") != 0)
                    continue;
                const std::string path = folder + "/" + n;
                if (!IsRegularFile(path)) continue;
                std::ifstream in(path, std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // The changed paths come in small letters, so the text is lowered to match them.
                for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                for (const std::string& changed : changedPaths)
                    if (!changed.empty() && text.find(changed) != std::string::npos) {
                        stale.push_back(path);
                        break;
                    }
            }
            closedir(dir);
            // Deleted only after the folder has been read to its end, so that the listing does not
            // change under readdir.
            for (const std::string& path : stale) unlink(path.c_str());
        }
    for (const std::string& name : removedNames) {
        const std::string path = folder + "/" + EntryFileName(name);
        if (IsRegularFile(path)) unlink(path.c_str());
    }
}

void RemoveDesktopEntries(const std::vector<ManifestEntry>& manifest) {
    const std::string folder = ProgramsFolder();
    for (const ManifestEntry& e : manifest) {
        // The folder is worked out again from the present registry and environment; a recorded
        // entry outside it, or in a subfolder of it, is left in place.
        if (e.kind != "desktop" || !Inside(e.what, folder) || e.what.find('/', folder.size() + 1) != std::string::npos)
            continue;
        if (IsRegularFile(e.what)) unlink(e.what.c_str());
    }
}

// Rewrites only lines that lose a name, so unaffected text comes back byte for byte and
// RemoveMimeTypes can tell by comparison that nothing changed. With draw.desktop recorded for a
// type, "type=draw.desktop;other.desktop" becomes "type=other.desktop;", and "type=draw.desktop"
// goes together with its line end.
std::string MimeAppsWithoutEntries(const std::string& text, const std::vector<ManifestEntry>& defaults) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !line.empty() && line[0] != '[' && line[0] != '#') {
            const std::string type = line.substr(0, eq);
            std::vector<std::string> names;
            size_t n = eq + 1;
            // Runs to the line's length inclusive, so a closing semicolon yields one empty last
            // name; the rebuild below drops it.
            while (n <= line.size()) {
                size_t semi = line.find(';', n);
                if (semi == std::string::npos) semi = line.size();
                names.push_back(line.substr(n, semi - n));
                n = semi + 1;
            }
            bool changed = false;
            for (const ManifestEntry& d : defaults) {
                const size_t tab = d.what.find('\t');
                if (d.kind != "default" || tab == std::string::npos || d.what.compare(0, tab, type) != 0) continue;
                const std::string entry = d.what.substr(tab + 1);
                // Backwards, so that erasing a name does not shift those still to be looked at.
                for (size_t i = names.size(); i-- > 0;)
                    if (names[i] == entry) {
                        names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
                        changed = true;
                    }
            }
            if (changed) {
                std::string rest;
                for (const std::string& name : names)
                    if (!name.empty()) rest += name + ";";
                if (rest.empty()) continue;  // the line named only our entry
                line = type + "=" + rest;
            }
        }
        out += line;
        if (ended) out += '\n';
    }
    return out;
}

void RemoveMimeTypes(const std::vector<ManifestEntry>& manifest) {
    const std::string xdgMime = XdgMime();
    for (const ManifestEntry& e : manifest) {
        if (e.kind != "mime" || xdgMime.empty() || SetupPrivateTempFolder().empty()) continue;
        // Only the two exact records CreateProgramIcons writes choose a mode; the manifest's own
        // text never reaches the command line.
        const std::string mode = e.what == std::string("user\t") + kMimePackage     ? "user"
                                 : e.what == std::string("system\t") + kMimePackage ? "system"
                                                                                     : "";
        if (mode.empty()) continue;
        // xdg-mime takes the package by its file name: the same text, named alike.
        const std::string package = SetupPrivateTempFolder() + "/" + kMimePackage;
        if (!ReplaceFileContents(package, MimePackageText(), 0600)) continue;
        RunAndWait(0, {xdgMime, "uninstall", "--mode", mode, "--novendor", package}, 0);
        unlink(package.c_str());
    }
    bool any = false, made = false;
    const std::string list = MimeAppsListPath();
    for (const ManifestEntry& e : manifest) {
        any = any || e.kind == "default";
        made = made || (e.kind == "made" && e.what == list);
    }
    if (!any || !IsRegularFile(list)) return;
    std::ifstream in(list, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string kept = MimeAppsWithoutEntries(text, manifest);
    if (kept == text) return;
    // Blank lines and section headings count as nothing left; a comment or any other line keeps
    // the file.
    bool empty = true;
    for (size_t at = 0; at < kept.size() && empty;) {
        size_t end = kept.find('\n', at);
        if (end == std::string::npos) end = kept.size();
        const std::string line = kept.substr(at, end - at);
        empty = line.empty() || line[0] == '[';
        at = end + 1;
    }
    struct stat st {};
    stat(list.c_str(), &st);
    if (made && empty)
        unlink(list.c_str());
    else
        ReplaceFileContents(list, kept, st.st_mode & 0777);
}
