// The dialogs of the install flow (welcome, install type, custom options,
// the item lists of the file groups, the directory options) and the rules
// they share: how a template is found, the typed-folder checks and the exit
// question. A dialog's end code is its step's result.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

// Runs the template (the custom user-interface library's, else setup's
// own) modally over the owner; -1 when neither module has it.
INT_PTR RunSetupDialog(HWND owner, DLGPROC proc, int templateId, LPARAM parameter);
// The innermost setup dialog open and its template (0 and 0 when none).
HWND CurrentSetupDialog(int* templateId);

// A typed path without the spaces around its names' separators and at
// its ends; spaces inside names stay.
std::string NormaliseTypedPath(const std::string& text);
// The path moved from the old root to the new one when it lies below it
// (a root that ends inside a name moves nothing).
std::string RebaseFolder(const std::string& oldRoot, const std::string& path, const std::string& newRoot);
// 1 when the folder is a full path where files can be made (the write test
// skipped on request); the refusal's message unless quiet.
int ValidateFolder(HWND owner, const std::string& path, bool quiet, bool skipWriteTest);
// Whether the path (or its deepest existing folder) lies on a file system
// of another machine (NFS, SMB).
bool OnNetworkDrive(const std::string& path);
// The question whether to install into D; true for OK.
bool ConfirmInstallFolder(HWND owner);
// The checks a typed install folder passes before it becomes D (an
// existing copy there is asked about); false leaves it unchanged.
bool AcceptInstallFolderText(HWND owner, const std::string& text);

// The directory dialog's origin: 2 from the install-type dialog, 3 from
// the custom options.
int& DirectoryOrigin();

// The modeless wait box over the frame (template 262): shown and painted
// at once, its text changed while it exists, then destroyed. Without a
// frame (unattended, no screen) only the run's log has the texts.
void ShowWaitBox(const std::string& text);
void SetWaitText(const std::string& text);
void CloseWaitBox();

// The choice of applications that get a toolbar button (template 273):
// every name offered chosen; 1 when at least one stays chosen (*chosen
// says which), else 2.
int ChooseApplicationsDialog(const std::vector<std::string>& names, std::vector<bool>* chosen);

// The dialog steps.
int WelcomeDialogStep();
int InstallTypeDialogStep();
int CustomOptionsDialogStep();
int ItemListDialogStep(int group);
int DirectoryDialogStep();
