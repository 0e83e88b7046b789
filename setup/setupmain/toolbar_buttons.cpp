#include "setup/setupmain/toolbar_buttons.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/settings_folder.h"
#include "platform/registry/registry.h"
#include "setup/setupmain/copy_step.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/setup_dialogs.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/run_and_wait.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/versions.h"

namespace {

std::vector<std::string> SplitFields(const std::string& value) {
    std::vector<std::string> fields = {""};
    size_t at = 0;
    while (true) {
        const size_t end = value.find(',', at);
        std::string f = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
        while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.erase(f.begin());
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.pop_back();
        fields.push_back(f);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    fields.resize(15);
    return fields;
}

std::string FindProgram(const std::vector<std::string>& f) {
    const std::string& ext = f[8];
    if (ext.empty() || ext.size() > 3) return {};
    if (f[1] == "0") {
        char cls[260] = {};
        LONG size = sizeof cls;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, ("." + ext).c_str(), cls, &size) != ERROR_SUCCESS || !cls[0]) return {};
        char server[260] = {};
        size = sizeof server;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, (std::string(cls) + SetupString(748)).c_str(), server, &size) != ERROR_SUCCESS)
            return {};
        return server;
    }
    if (f[1] == "1") {
        char value[260] = {};
        GetProfileStringA(SetupString(313).c_str(), ext.c_str(), "", value, sizeof value);
        std::string v = value;
        return v.substr(0, v.find(' '));
    }
    return {};
}

// Setup writes for a user only below D, the settings folder and the run's
// own folders; another application's folder is the system's to change.
bool MayWrite(const std::string& path) {
    if (Run().systemRun) return true;
    const std::string host = SetupHostPath(path);
    for (const std::string& root : {SetupHostPath(Folder(SetupFolder::Install)), SettingsFolderHostPath()}) {
        if (!root.empty() && host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
            host[root.size()] == '/')
            return true;
    }
    return false;
}

// A copy from the custom folder into the program's folder, of a name kept
// inside both.
bool CopyIntoProgramFolder(const std::string& programFolder, const std::string& field) {
    const std::string name = NormaliseRelativeName(field);
    if (name.empty()) return false;
    const std::string source = JoinPath(Folder(SetupFolder::Custom), PathFileName(name));
    const std::string target = JoinPath(programFolder, name);
    if (!PathExists(source.c_str()) || !MayWrite(target) || !CanCreateFileIn(PathFolder(target))) return false;
    if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
    ManifestAdd({"toolbar", SetupHostPath(target)});
    return true;
}

}  // namespace

std::vector<ToolbarApplication> ReadApplicationList(const char* section, bool copyFiles) {
    std::vector<ToolbarApplication> apps;
    std::vector<char> keys(1024, '\0');
    GetPrivateProfileStringA(section, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), Run().setupIni.c_str());
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
        char value[260] = {};
        GetPrivateProfileStringA(section, k, "", value, sizeof value, Run().setupIni.c_str());
        ToolbarApplication app;
        app.fields = SplitFields(value);
        const std::vector<std::string>& f = app.fields;
        app.program = FindProgram(f);
        const std::string custom = NormaliseRelativeName(f[7]);
        app.customFile = custom.empty() ? std::string() : JoinPath(Folder(SetupFolder::Custom), PathFileName(custom));
        app.usable = !app.program.empty() && PathExists(app.program.c_str()) &&
                     (f[2] != "1" || (!app.customFile.empty() && PathExists(app.customFile.c_str()))) &&
                     strcasecmp(PathFileName(app.program).c_str(), f[4].c_str()) == 0 && (f[3] == "0" || f[3] == "1");
        if (app.usable && f[3] == "1") {
            const std::string folder = PathFolder(app.program);
            const std::string needed = NormaliseRelativeName(f[10]);
            const std::string ini = NormaliseRelativeName(f[9]);
            char windows[260] = {};
            GetWindowsDirectoryA(windows, sizeof windows);
            app.usable = !needed.empty() && PathExists(JoinPath(folder, needed).c_str()) && !ini.empty() &&
                         PathExists(JoinPath(windows, ini).c_str());
            if (!copyFiles) {
                apps.push_back(std::move(app));
                continue;
            }
            if (app.usable && !f[14].empty()) app.usable = CopyIntoProgramFolder(folder, f[14]);
            if (app.usable && !f[6].empty()) app.usable = CopyIntoProgramFolder(folder, f[6]);
            if (app.usable && f[2] == "1") app.usable = CopyIntoProgramFolder(folder, f[7]);
        }
        apps.push_back(std::move(app));
    }
    return apps;
}

int AddToolbarButtons() {
    if (!Run().toolbarButtons || IsMode("NETWORK")) return 0;
    std::vector<ToolbarApplication> apps = ReadApplicationList("Custom");
    bool any = false;
    for (const ToolbarApplication& a : apps) any = any || a.usable;
    if (!any) return 0;
    if (Run().kind == SK_ADMIN || Run().kind == SK_SHAPES) return 0;
    std::vector<std::string> names;
    std::vector<ToolbarApplication*> offered;
    for (ToolbarApplication& a : apps)
        if (a.usable) {
            names.push_back(a.fields[5]);
            offered.push_back(&a);
        }
    std::vector<bool> chosen;
    if (ChooseApplicationsDialog(names, &chosen) != 1) return 0;
    for (size_t i = 0; i < offered.size(); ++i) offered[i]->usable = chosen[i];
    ShowWaitBox(std::string());
    for (const ToolbarApplication& a : apps) {
        if (!a.usable) continue;
        const std::vector<std::string>& f = a.fields;
        if (f[2] == "1" && !PathExists(a.customFile.c_str())) continue;
        SetWaitText(FormatSetupMessage(SetupString(742).c_str(), {f[5]}));
        if (f[3] == "0") {
            std::vector<std::string> command;
            if (f[11] == "1") {
                // The program, its arguments word by word, then the custom file.
                command.push_back(SetupHostPath(a.program));
                size_t at = 0;
                while (at < f[9].size()) {
                    const size_t end = f[9].find(' ', at);
                    const std::string word = f[9].substr(at, end == std::string::npos ? std::string::npos : end - at);
                    if (!word.empty()) command.push_back(word);
                    if (end == std::string::npos) break;
                    at = end + 1;
                }
                command.push_back(SetupHostPath(a.customFile));
                if (!RunAndWait(0, command, 6)) break;
            } else {
                const std::string file = SetupHostPath(a.customFile);
                if (!RunAndWait(0, {"/usr/bin/xdg-open", file}, 6, file.substr(0, file.rfind('/')))) break;
            }
        } else {
            char windows[260] = {};
            if (!GetWindowsDirectoryA(windows, sizeof windows)) break;
            const std::string ini = JoinPath(windows, NormaliseRelativeName(f[9]));
            char present[260] = {};
            if (GetPrivateProfileStringA(f[11].c_str(), f[12].c_str(), "", present, sizeof present, ini.c_str()) > 0) {
                WritePrivateProfileStringA(f[11].c_str(), f[12].c_str(), f[13].c_str(), ini.c_str());
                ManifestAdd({"ini", ini + "\t[" + f[11] + "]" + f[12]});
            }
        }
    }
    CloseWaitBox();
    return 0;
}
