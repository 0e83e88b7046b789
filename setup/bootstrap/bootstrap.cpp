/*
 * Copies SETUP.INI and the files its sections list into a fresh temporary folder, runs the setup
 * program from there and then removes what it copied. BootstrapMain drives this: it resets the
 * shared state, lets ParseBootstrapArgs prepare the folder and the command, copies the files
 * behind a wait dialog, runs the command and cleans up. With /u, ParseBootstrapArgs does the
 * copying, running and cleaning itself and returns 0. The steps pass their results through
 * g_state, so the folder must exist before the settings file is copied, and that file before any
 * value is read.
 */
#include "setup/bootstrap/bootstrap.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls/standard_controls.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/backend.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "setup/support/lz_copy.h"
#include "setup/support/run_and_wait.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/copy_list.h"

namespace {

// The longest path the layer takes (259 characters and the zero).
constexpr size_t kPathLimit = 259;

// The index is the message id that callers pass as a number, so entries must keep their places.
// Entry 0 is unused, and entry 2 is also the caption of each message box.
constexpr const char* kStrings[] = {
    nullptr,
    "Unable to create temporary directory: %s.\nSetup stopped.",
    "Error during initialization",
    "Couldn't execute program: %s",
    "Setup program options",
    "Usage:",
    "Couldn't remove temporary directory: %s",
    "Couldn't remove file %s from temporary directory.",
    "Could not copy file %s",
    "Could not open file %s",
    "%s was unable to restart Windows.  If Windows is not restarted, it may become unstable.",
    "No timers available.  Shutdown all other applications and try again.",
    "Unable to properly initialize.  Shutdown all other applications and try again.",
    "Unable to properly initialize.  Shutdown all other applications and try again.",
};

// Cleanup leaves these in place even when they were copied here. The folder then isn't empty and
// can't be removed.
constexpr const char* kKeptFiles[] = {"_msrstrt.exe", "_mssetup.bat"};

BootstrapState g_state;
std::vector<std::string> g_messages;

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A plain file name: no folder part, not "." or "..".
bool PlainFileName(const std::string& name) {
    // The limit here covers the name alone; the full path is measured again when the file is
    // opened.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.size() <= kPathLimit;
}

std::string Profile(const std::string& section, const char* key, const char* fallback) {
    // A longer value is cut to fit this buffer. g_state.settingsFile must be set before the first
    // call.
    std::vector<char> value(32000, '\0');
    GetPrivateProfileStringA(section.c_str(), key, fallback, value.data(), static_cast<DWORD>(value.size()),
                             g_state.settingsFile.c_str());
    return value.data();
}

// For messages only: arguments are joined without quotes, so {"a", "b c"} reads "a b c" and can't
// be split again.
std::string CommandText(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& a : command) text += (text.empty() ? "" : " ") + a;
    return text;
}

int OpenSource(const std::string& source) {
    const int fd = source.size() > kPathLimit ? -1 : open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The open descriptor is examined, not the path, so the file checked is the file read. A
    // folder can be opened for reading too, and is refused here. The caller closes the descriptor.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

bool CopyBytes(int from, int to) {
    char buffer[65536];
    while (true) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the buffer: if 40000 of 65536 bytes go out, the next pass
        // writes the other 25536. A write of 0 counts as failure, or the loop might never end.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

INT_PTR WaitDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    SetWindowTextA(dialog, g_state.title.c_str());
    // The one static text (its id is -1, which no look-up by id finds).
    if (HWND text = GetWindow(dialog, GW_CHILD)) SetWindowTextA(text, g_state.message.c_str());
    RECT r{};
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centred, with x rounded down to a multiple of 8: a 301 pixel dialog on a 1024 pixel screen
    // gets 723 / 2 = 361, then 360.
    const int x = ((GetSystemMetrics(SM_CXSCREEN) - w) / 2) & ~7;
    SetWindowPos(dialog, 0, x, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}

}  // namespace

BootstrapState& Bootstrap() { return g_state; }

HWND ShowBootstrapWaitDialog() {
    HWND dialog = CreateDialogParamA(GetModuleHandleA("uninstal"), MAKEINTRESOURCEA(100), 0, WaitDialogProc, 0);
    if (!dialog) return 0;
    ShowWindow(dialog, SW_SHOW);
    // Paints the dialog at once, since BootstrapMain goes straight on to copying files. The caller
    // destroys the window.
    UpdateWindow(dialog);
    return dialog;
}

void ResetBootstrap() {
    g_state = BootstrapState{};
    g_messages.clear();
}

const std::vector<std::string>& BootstrapMessages() { return g_messages; }

std::string BootstrapMessageText(int id, const std::string& argument) {
    // Valid ids are 1 to 13; others give an empty text, which ShowBootstrapMessage neither records
    // nor shows.
    if (id < 1 || id >= static_cast<int>(std::size(kStrings))) return {};
    std::string text = kStrings[id];
    const size_t at = text.find("%s");
    // Plain replacement and no formatting, so a percent sign in a path stays as it is.
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

void ShowBootstrapMessage(int id, const std::string& argument, unsigned flags) {
    const std::string text = BootstrapMessageText(id, argument);
    if (text.empty()) return;
    // Recorded before the box opens, because MessageBoxA returns only once it is dismissed.
    g_messages.push_back(text);
    MessageBoxA(0, text.c_str(), kStrings[2], MB_ICONEXCLAMATION | flags);
}

LzCopyResult BootstrapLzCopyFile(const std::string& source, const std::string& target, bool over) {
    const int from = OpenSource(source);
    if (from < 0) {
        ShowBootstrapMessage(9, source, 0);
        return LzCopyResult::NotOpened;
    }
    struct stat st {};
    fstat(from, &st);
    // Without over, an existing target makes the open fail; with it, the target is emptied first.
    // A symbolic link as the target's last part is refused either way.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (over ? O_TRUNC : O_EXCL);
    // The mask drops write access for group and others and the set-id bits: a source of 0775 asks
    // for 0755, less the umask.
    const int to = target.size() > kPathLimit ? -1 : open(target.c_str(), flags, st.st_mode & 0755);
    if (to < 0) {
        close(from);
        ShowBootstrapMessage(9, target, 0);
        return LzCopyResult::NotOpened;
    }
    // Compressed files are not expanded here: their copy fails.
    const bool ok = !IsCompressedFile(source.c_str()) && CopyBytes(from, to);
    close(from);
    // A write error may show up only at close, so its result counts. After CopyFailed the target
    // still exists, perhaps in part, and is the caller's to remove.
    const bool closed = close(to) == 0;
    if (ok && closed) return LzCopyResult::Copied;
    ShowBootstrapMessage(8, source, 0);
    return LzCopyResult::CopyFailed;
}

bool LzAppendFile(const std::string& file1, const std::string& file2) {
    const int from = OpenSource(file1);
    if (from < 0) return false;
    // There is no O_CREAT, so file2 must already exist. Failures are only returned here, with no
    // message.
    const int to = file2.size() > kPathLimit ? -1 : open(file2.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool ok = false;
    if (to >= 0) {
        ok = !IsCompressedFile(file1.c_str()) && CopyBytes(from, to);
        // The close comes first in the expression so that it runs even after a failed copy.
        ok = close(to) == 0 && ok;
    }
    close(from);
    return ok;
}

// Tries TEMP, TMP and then the system's temporary path, and takes the first base where a folder
// can be made and entered. Returns 1 with tempFolder set and current, or 0 after message 1.
int MakeTempSetupFolder() {
    std::vector<std::string> bases;
    for (const char* name : {"TEMP", "TMP"})
        if (const char* v = std::getenv(name); v && *v) bases.push_back(v);
    char system[300] = {};
    std::string host;
    if (GetTempPathA(sizeof system, system) && WinPathToHost(system, &host) == 0) bases.push_back(host);
    std::string tried;
    for (std::string base : bases) {
        // A base that names no absolute folder is passed over.
        if (base.empty() || base[0] != '/') continue;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        // The root becomes an empty string to avoid a double slash; "/tmp/" has already lost its
        // last slash and gives "/tmp/plexa-uninstal-XXXXXX".
        tried = (base == "/" ? "" : base) + "/plexa-uninstal-XXXXXX";
        if (tried.size() > kPathLimit) continue;
        std::vector<char> name(tried.begin(), tried.end());
        name.push_back('\0');
        // A fresh folder of this user's alone (0700), never one left behind.
        if (!mkdtemp(name.data())) continue;
        g_state.tempFolder = name.data();
        if (chdir(g_state.tempFolder.c_str()) != 0) {
            // A folder that can't be entered is removed before the next base is tried, so none is
            // left behind.
            rmdir(g_state.tempFolder.c_str());
            g_state.tempFolder.clear();
            continue;
        }
        return 1;
    }
    ShowBootstrapMessage(1, tried, 0);
    g_state.tempFolder.clear();
    return 0;
}

// Each line of the section is "target name = source path": the key names the file in the temporary
// folder, the value its place under the source folder. Returning 0 ends this section only; files
// already copied stay, and the callers go on.
int CopySetupFiles(const std::string& section) {
    std::vector<char> keys(32000, '\0');
    // A null key asks for all key names, each ended by a zero and the list by one more, which is
    // what the loop below steps through.
    GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                             g_state.settingsFile.c_str());
    if (!keys[0]) return 0;
    const std::string program = Profile("params", "Program", "SETUPMAIN.EXE");
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
        const std::string key = k;
        const std::string value = Profile(section, k, "");
        if (value.empty()) return 0;  // an empty value ends the section
        // Copies stay inside the folder; sources stay inside the source.
        const std::string within = NormaliseRelativeName(value);
        // When the value was refused, the raw text is kept only so that the message can name it.
        const std::string source = within.empty() ? value : JoinPath(g_state.sourceFolder, within);
        const std::string target = g_state.tempFolder + "/" + key;
        if (!PlainFileName(key) || within.empty()) {
            ShowBootstrapMessage(9, PlainFileName(key) ? source : target, 0);
            return 0;
        }
        const LzCopyResult r = BootstrapLzCopyFile(source, target, false);
        if (r == LzCopyResult::NotOpened) return 0;
        // Noted even when the copy failed, since a partial file must be removed too. Only a failed
        // copy of the setup program itself prevents the run; other failed copies don't stop the
        // loop.
        g_state.copied.push_back(key);
        if (r == LzCopyResult::CopyFailed && strcasecmp(key.c_str(), program.c_str()) == 0)
            g_state.setupCopyFailed = true;
    }
    return 1;
}

void RunSetupProgram(const std::vector<std::string>& command) {
    // A setup program whose copy failed is never started.
    if (g_state.setupCopyFailed) return;
    if (!RunAndWait(0, command, 3)) ShowBootstrapMessage(3, CommandText(command), 0);
}

void CleanupBootstrap() {
    // Makes a second call do nothing: after /u, BootstrapMain calls this again.
    if (g_state.tempFolder.empty()) return;
    const std::string folder = g_state.tempFolder;
    // Must be looked for before the loop, which deletes this very file.
    if (access((folder + "/RESTART.___").c_str(), F_OK) == 0) g_state.restartPending = true;
    // Only names known to this code are deleted. Any other file left in the folder makes rmdir
    // fail, which is reported unless a restart is pending.
    std::vector<std::string> mine = g_state.copied;
    mine.push_back("BLAHBLAH.INI");
    mine.push_back("RESTART.___");
    for (const std::string& name : mine) {
        bool kept = false;
        for (const char* k : kKeptFiles) kept = kept || strcasecmp(name.c_str(), k) == 0;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (kept || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (unlink(path.c_str()) != 0) ShowBootstrapMessage(7, path, 0);
    }
    // The process is still inside the folder, so it steps out before removing it.
    const bool left = chdir("/") != 0;
    if ((left || rmdir(folder.c_str()) != 0) && !g_state.restartPending) ShowBootstrapMessage(6, folder, 0);
    g_state.tempFolder.clear();
}

// Returns 1 when BootstrapMain should go on to copy and run, and 0 when the work is finished or
// has failed.
int ParseBootstrapArgs(const std::vector<std::string>& arguments) {
    bool sourceGiven = false, infGiven = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Counts the arguments after this one. A switch with too few is skipped: in {"setup",
        // "/s"} nothing follows /s, so the source stays the default.
        const size_t left = arguments.size() - i - 1;
        if (Is(a, "/u")) {
            // Only noted here, so that a /s or /i further along still counts.
            g_state.uninstall = true;
        } else if (Is(a, "/16")) {
        } else if (Is(a, "/s")) {
            if (left < 1) continue;
            g_state.sourceFolder = arguments[++i];
            sourceGiven = true;
        } else if (Is(a, "/i")) {
            if (left < 1) continue;
            // The value isn't used here; it reaches the setup program when all arguments are
            // appended to the command.
            ++i;
            infGiven = true;
        } else if (Is(a, "/y")) {
            if (left < 2) continue;
            // /y and /z do one file operation and end the run before any temporary folder is made.
            LzAppendFile(arguments[i + 1], arguments[i + 2]);
            return 0;
        } else if (Is(a, "/z")) {
            if (left < 2) continue;
            BootstrapLzCopyFile(arguments[i + 1], arguments[i + 2], true);
            return 0;
        }
    }
    if (!sourceGiven) g_state.sourceFolder = g_state.ownFolder;
    while (g_state.sourceFolder.size() > 1 && g_state.sourceFolder.back() == '/') g_state.sourceFolder.pop_back();
    if (g_state.sourceFolder.size() > kPathLimit) {
        ShowBootstrapMessage(9, g_state.sourceFolder, 0);
        return 0;
    }
    if (!MakeTempSetupFolder()) return 0;
    // Set before the copy, because Profile reads from this path from then on.
    g_state.settingsFile = g_state.tempFolder + "/BLAHBLAH.INI";
    if (BootstrapLzCopyFile(JoinPath(g_state.sourceFolder, "SETUP.INI"), g_state.settingsFile, false) !=
        LzCopyResult::Copied) {
        CleanupBootstrap();
        return 0;
    }
    g_state.title = Profile("params", "Title", "Setup");
    g_state.message = Profile("params", "Message", "Initializing Setup...");
    std::string program = Profile("params", "Program", "SETUPMAIN.EXE");
    // The setup program is a file of the temporary folder, nothing else.
    if (!PlainFileName(program)) program = "SETUPMAIN.EXE";
    std::vector<std::string>& command = g_state.setupCommand;
    command = {g_state.tempFolder + "/" + program};
    if (!sourceGiven) {
        command.push_back("/S");
        command.push_back(g_state.sourceFolder);
    }
    if (!infGiven) {
        command.push_back("/i");
        command.push_back(g_state.tempFolder + "/setup.inf");
    }
    // The user's own arguments follow the defaults. With only /u and the source /opt/x, the
    // command is the program, /S /opt/x, /i with the folder's setup.inf, then /u. An empty list
    // has no program name to skip.
    command.insert(command.end(), arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    if (!g_state.uninstall) return 1;
    CopySetupFiles("files - Uninstall");
    g_state.platformSection = "win32";
    CopySetupFiles("win32 - Uninstall");
    RunSetupProgram(command);
    CleanupBootstrap();
    return 0;
}

int BootstrapMain(const std::vector<std::string>& arguments, const std::string& ownFolder) {
    ResetBootstrap();
    g_state.ownFolder = ownFolder;
    if (ParseBootstrapArgs(arguments) == 1) {
        // The wait dialog, when there is a screen to show it on.
        InstallWindowDrawing();
        // The SDL backend is started only if it is the current one; without it the copying runs
        // with no dialog.
        const bool screen = CurrentBackend() == Backend::Sdl && StartSdlBackend();
        if (screen) InstallStandardControls();
        HWND wait = screen ? ShowBootstrapWaitDialog() : 0;
        CopySetupFiles("files");
        g_state.platformSection = "win32";
        CopySetupFiles("win32");
        // The dialog goes before its backend stops, and both before the setup program starts.
        if (wait) DestroyWindow(wait);
        if (screen) StopSdlBackend();
        RunSetupProgram(g_state.setupCommand);
    }
    CleanupBootstrap();
    // Nothing here ever asks for a restart: a file in use is replaced at once.
    if (g_state.restartPending) ShowBootstrapMessage(10, g_state.title, MB_SYSTEMMODAL);
    // The same code is returned whatever happened; failures show in the messages and the state.
    return kBootstrapExitCode;
}
