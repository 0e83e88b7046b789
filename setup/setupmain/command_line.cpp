/*
 * Turns the setup program's arguments and the platform flags into the state that the rest of the
 * run works from. ParseSetupCommandLine writes the STF_ symbols and the fields of the shared
 * SetupRun, and CheckWindowsVersion adds the platform flags and decides whether the platform will
 * do. SelectPlatformFiles comes after both, because it reads the flags, the folders and the names
 * they left and fills the gaps with defaults. GetSetupInfPath reads back the symbols.
 */
#include "setup/setupmain/command_line.h"

#include <cstdlib>
#include <strings.h>

#include "platform/user/system/win_help.h"

#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/platform_flags.h"
#include "setup/support/private_temp.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/symbols.h"
#include "platform/kernel/files.h"
#include "platform/kernel/system.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"

namespace {

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

char SeparatorOf(const std::string& path) { return path.find('/') != std::string::npos ? '/' : '\\'; }

}  // namespace

// Options are matched without regard to case and handled from left to right, so a later one wins:
// "/s3 /n" ends with the mode NETWORK but keeps the kind SK_WORKSTATION. Unknown arguments are
// passed over.
void ParseSetupCommandLine(const std::vector<std::string>& arguments) {
    SetupRun& run = Run();
    const std::string program = arguments.empty() ? std::string() : arguments[0];
    const size_t slash = program.find_last_of("\\/");
    // The separator stays on, as file names are appended directly: "/opt/x/setupmain" gives
    // "/opt/x/", and a bare name gives "./".
    const std::string folder = slash == std::string::npos ? std::string("./") : program.substr(0, slash + 1);
    run.workingFolder = folder;
    SetSymbolValue("STF_MODE", "NORMAL");
    SetSymbolValue("STF_SRCDIR", folder);
    SetSymbolValue("STF_CWDDIR", folder);
    SetSymbolValue("STF_SRCINFPATH", folder + SetupString(300));
    if (arguments.size() <= 1) SetSymbolValue("STF_MODE", "WKSTA");
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasNext = i + 1 < arguments.size();
        if (Is(a, "/u")) {
            run.removalProgram.clear();
            // The next argument is taken as the removal program only when it exists and fits;
            // otherwise it stays in line and is read as an option of its own.
            if (hasNext && arguments[i + 1].size() <= kSetupPathMax && PathExists(arguments[i + 1].c_str())) {
                run.removalProgram = arguments[++i];
            }
            // i may have moved since hasNext was worked out, so the bound is tested afresh. Taking
            // "/w" here keeps it from its own branch, which would replace UNINSTALL with WKSTA.
            if (i + 1 < arguments.size() && Is(arguments[i + 1], "/w")) {
                run.workstationUninstall = 8;
                ++i;
            }
            SetSymbolValue("STF_MODE", "UNINSTALL");
        } else if (Is(a, "/s1")) {
            run.kind = SK_ALL;
            run.unattended = 1;
        } else if (Is(a, "/s2")) {
            run.kind = SK_DEFAULTS;
            run.unattended = 1;
        } else if (Is(a, "/s3")) {
            SetSymbolValue("STF_MODE", "WKSTA");
            run.kind = SK_WORKSTATION;
            run.unattended = 1;
        } else if (Is(a, "/p")) {
            if (!hasNext) continue;
            // The value is consumed before its length is tested, so a refused one is not read as
            // an option in the next round.
            const std::string& value = arguments[++i];
            // A value too long for its field is refused, not cut.
            if (value.size() > kSetupPathMax) continue;
            run.installFolder = value;
            run.pathGiven = 1;
        } else if (Is(a, "/g")) {
            if (!hasNext) continue;
            const std::string& value = arguments[++i];
            if (value.size() > kSetupGroupNameMax) continue;
            run.groupName = value;
            run.pathGiven = 1;
        } else if (Is(a, "/NOB")) {
            run.toolbarButtons = 0;
        } else if (Is(a, "/16")) {
            run.platformFlags = 0x10101;
        } else if (Is(a, "/SFN")) {
            run.longNames = 0;
        } else if (Is(a, "/s")) {
            if (!hasNext) continue;
            std::string value = arguments[++i];
            if (value.size() > kSetupPathMax) continue;
            // Read before trimming, because a value made up of separators alone may have none left
            // to copy.
            const char sep = SeparatorOf(value);
            value = TrimTrailingSeparators(value);
            if (value.empty() || (value.back() != '/' && value.back() != '\\')) value += sep;
            // Kept even when the folder is not found; STF_SRCDIR then stays the program's own
            // folder and the user is told.
            run.sourceGiven = value;
            if (PathExists((value + ".").c_str()))
                SetSymbolValue("STF_SRCDIR", value);
            else
                SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, SetupString(132).c_str(), {value});
        } else if (Is(a, "/i")) {
            if (!hasNext) continue;
            const std::string& value = arguments[++i];
            SetupFileStatus st;
            // A missing file, a folder or an overlong path is refused without a message, and the
            // default path set above stays.
            if (value.size() <= kSetupPathMax && GetFileStatus(value.c_str(), &st) && !st.folder)
                SetSymbolValue("STF_SRCINFPATH", value);
        } else if (Is(a, "/a")) {
            // The setup help file opens beside the run when there is one;
            // nothing else changes.
            run.helpAtStart = true;
        } else if (Is(a, "/i-admin")) {
            SetSymbolValue("STF_MODE", "ADMIN");
        } else if (Is(a, "/n")) {
            SetSymbolValue("STF_MODE", "NETWORK");
        } else if (Is(a, "/w")) {
            SetSymbolValue("STF_MODE", "WKSTA");
        }
    }
}

// Returns 0 when the platform will do, else 256. Answering No clears the flags, which makes the
// final test fail.
int CheckWindowsVersion() {
    SetupRun& run = Run();
    run.platformFlags = GetPlatformFlags();
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if ((run.platformFlags & PF_WINNT) && GetVersionExA(&info) && info.dwMajorVersion == 3) {
        const std::string minor = std::to_string(info.dwMinorVersion);
        // The minor version is compared as text: "50" sorts before "51" and asks, "51" does not.
        if (minor < "51" &&
            SetupMessage(0, MB_YESNO | MB_ICONINFORMATION, IDYES, "%r\n\n%r", {37u, 79u}) == IDNO)
            run.platformFlags = 0;
    }
    const uint32_t f = run.platformFlags;
    // Each of the three groups needs at least one bit: 0x10101 has 0x1, 0x10000 and 0x100 and
    // gives 0.
    return (f & 0x7) && (f & 0xF0000) && (f & 0x300) ? 0 : 256;
}

void SelectPlatformFiles() {
    SetupRun& run = Run();
    // The mask drops the 0x300 bits, and the comparisons ask for exact equality, so a key with
    // both system flags set ends in the last branch.
    const uint32_t key = run.platformFlags & 0xF0007;
    if (key == (PF_INTEL | PF_WIN95)) {
        run.osSuffix = "95";
        run.platformSuffix = "32";
    } else if (key == (PF_INTEL | PF_WINNT)) {
        run.osSuffix = "NT";
        run.platformSuffix = "32";
    } else {
        run.osSuffix = "31";
        run.platformSuffix = "16";
    }
    run.mainProgram = SetupString(run.platformSuffix == "32" ? 71 : 33);
    // The chain stops at the first variable that cannot be set; the failure is reported and the
    // run goes on.
    const bool set = setenv("OS_EXT", run.osSuffix.c_str(), 1) == 0 &&
                     setenv("PF_EXT", run.platformSuffix.c_str(), 1) == 0 &&
                     setenv("SRC_DIR", run.sourceGiven.c_str(), 1) == 0;
    if (!set) SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r", {86u});
    InitFileGroups();
    const std::string help = run.workingFolder + SetupString(54);
    run.helpFile = PathExists(help.c_str()) ? help : std::string();
    if (run.helpAtStart && !run.helpFile.empty()) WinHelpA(0, run.helpFile.c_str(), HELP_CONTEXT, 1200);
    run.setupIni = run.workingFolder + SetupString(323);
    if (!run.pathGiven && run.installFolder.empty()) run.installFolder = SetupString(35);
    run.title = SetupString(40);
    if (run.groupName.empty()) run.groupName = SetupString(50);
    run.tempFolder = SetupPrivateTempFolder();
}

// No separator is added in the fallback, since STF_CWDDIR is stored with one at its end.
std::string GetSetupInfPath() {
    const std::string inf = GetSymbolValue("STF_SRCINFPATH");
    return inf.empty() ? GetSymbolValue("STF_CWDDIR") + SetupString(300) : inf;
}
