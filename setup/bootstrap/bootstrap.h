// The bootstrapper (uninstal): copies the setup program and the files it
// needs from the install source into a fresh private temporary folder,
// starts the setup program from there by absolute path with an argument
// vector naming the source and the setup information file, waits for it,
// and removes what it copied. With "/u" it does the same for a removal,
// with the removal's own file lists; "/y" and "/z" only append or copy one
// file. Its exit code is always 18.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

constexpr int kBootstrapExitCode = 18;

struct BootstrapState {
    std::string ownFolder;      // the folder of the bootstrapper's program file
    std::string sourceFolder;   // "/s", else ownFolder
    std::string tempFolder;     // empty when there is none
    std::string settingsFile;   // BLAHBLAH.INI in the temporary folder
    std::string title = "Setup";
    std::string message = "Initializing Setup...";
    std::vector<std::string> setupCommand;  // the setup program and its arguments
    std::vector<std::string> copied;        // files copied into the folder
    std::string platformSection;            // "win32" once files were copied
    bool uninstall = false;
    bool restartPending = false;
    bool setupCopyFailed = false;  // the setup program's own copy failed
};

BootstrapState& Bootstrap();
void ResetBootstrap();

// The program's whole run: arguments[0] is the program; ownFolder the
// folder of its program file (with or without a trailing '/'). Returns 18.
int BootstrapMain(const std::vector<std::string>& arguments, const std::string& ownFolder);
// 1 when the installation goes on, 0 when the work is done or failed.
int ParseBootstrapArgs(const std::vector<std::string>& arguments);
// 1 with the fresh folder made (TEMP, else TMP, else the system's
// temporary folder) and current; 0 after message 1.
int MakeTempSetupFolder();
// 1 when every file of the section was copied.
int CopySetupFiles(const std::string& section);
// Starts the setup command and waits; message 3 when it cannot start.
void RunSetupProgram(const std::vector<std::string>& command);
// Removes the files copied into the temporary folder and the folder.
void CleanupBootstrap();

enum class LzCopyResult { Copied, NotOpened, CopyFailed };
// Copies the source (plain files only; a compressed one fails its copy) to
// the target: created exclusively unless over is set. Messages 9 (a file
// that cannot be opened or created, a path over the limit) and 8 (a failed
// copy).
LzCopyResult BootstrapLzCopyFile(const std::string& source, const std::string& target, bool over);
// Appends file1 to the end of the existing file2; no message.
bool LzAppendFile(const std::string& file1, const std::string& file2);

// The wait dialog (100): the caption Title, the text Message, centred on
// the screen with its left edge on a multiple of 8; null when it cannot be
// made. It is shown only while files are copied, when there is a screen.
HWND ShowBootstrapWaitDialog();

// The formatted message (string id, its one argument); what is shown.
std::string BootstrapMessageText(int id, const std::string& argument);
void ShowBootstrapMessage(int id, const std::string& argument, unsigned flags);
// The messages the run showed, in order (its log).
const std::vector<std::string>& BootstrapMessages();
