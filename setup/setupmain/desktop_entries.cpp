#include "setup/setupmain/desktop_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
constexpr DocumentType kTypes[] = {
    {"application/x-plexa-drawing", "Plexa drawing", "pxd"},
    {"application/x-plexa-stencil", "Plexa stencil", "pxs"},
    {"application/x-plexa-template", "Plexa template", "pxt"},
    {"application/x-plexa-workspace", "Plexa workspace", "pxw"},
};
constexpr char kMimePackage[] = "plexa-documents.xml";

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

std::string ExecArgument(const std::string& s) {
    if (s.find_first_of(" \t\"'\\><~|&;$*?#()`%") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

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
        std::string first = dirs && *dirs ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
        if (first.empty() || first[0] != '/') first = "/usr/local/share";
        return TrimTrailingSeparators(first) + "/applications";
    }
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string data = home && home[0] == '/' ? std::string(home) : HomeFolderHostPath() + "/.local/share";
    return TrimTrailingSeparators(data) + "/applications";
}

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

int CreateProgramIcons() {
    const SetupRun& run = Run();
    if (run.kind == SK_ADMIN || IsMode("NETWORK")) return 0;
    if (!Group(1).selected || run.kind == SK_SHAPES || run.kind == SK_ADDONS || !InfHasSection(Group(1).section))
        return 0;
    const std::string folder = ProgramsFolder();
    std::vector<std::string> entries;
    for (const std::string& key : ItemList(1)) {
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
    // is already there: the first data folder's is made first.
    if (run.systemRun) MakeSetupFolder(folder.substr(0, folder.rfind('/')) + "/mime/packages");
    int code = -1;
    if (RunAndWait(0, {xdgMime, "install", "--mode", mode, "--novendor", package}, 0, {}, &code) && code == 0)
        ManifestAdd({"mime", mode + "\t" + kMimePackage});
    unlink(package.c_str());
    // A default is the user's own choice: "xdg-mime default" writes only the
    // user's mimeapps.list, so a system install names none.
    if (!run.systemRun) {
        std::vector<std::string> args = {xdgMime, "default", entries.front()};
        for (const DocumentType& t : kTypes) args.push_back(t.type);
        if (RunAndWait(0, args, 0, {}, &code) && code == 0) {
            for (const DocumentType& t : kTypes) ManifestAdd({"default", std::string(t.type) + "\t" + entries.front()});
        }
    }
    return 0;
}
