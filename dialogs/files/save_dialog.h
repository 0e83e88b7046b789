// The Save As (1005) and Save Workspace (1006) dialogs: the save dialog on
// the file dialog record of the Open dialog, the type that decides the
// version and the extension, and the checks of the chosen name before the
// dialog may close. The save itself is the save commands' (1285, 1286).
#pragma once

#include <string>

#include "dialogs/files/open_dialog.h"

constexpr WORD kLayoutSaveAs = 1005, kLayoutSaveWorkspace = 1006, kLayoutSaveAsExplorer = 3051,
               kLayoutSaveWorkspaceExplorer = 3052;
constexpr WORD kCmdSaveFileAsCommand = 1285, kCmdSaveWorkspaceCommand = 1286;
constexpr int kWorkspaceBox = 0x409, kSaveReadOnlyBox = 0x410;
constexpr DWORD kSaveVersionCurrent = 0x40000, kSaveVersion3 = 0x30003, kSaveVersion2 = 0x20000;

// What PrepareFileDialog does for 1005 and 1006.
void PrepareSaveDialog(FileDialogRecord* record, WORD command, DocumentRecord* document);

// The workspace box after a change of type to the type at the position
// (from 0): enabled and its state.
struct WorkspaceBoxState {
    bool enabled;
    UINT checked;
};
WorkspaceBoxState WorkspaceBoxForType(int type, UINT previous);
// The name with its extension made the type's, when it has one that
// differs (no case).
std::string NameForType(const std::string& name, const FileType& type);
// The version a type of the dialog saves in.
DWORD SaveVersionOfType(WORD command, int type);
// The path with the type's first extension (or the default) when it has
// none.
std::string WithTypeExtension(const std::string& path, const FileType& type, const char* defaultExtension);

// 1 when the dialog may close with the record's name, else 0 after the
// message that says why.
int ValidateSaveName(HWND dialog, FileDialogRecord* record);

UINT_PTR SaveAsDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR ExplorerSaveAsHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR SaveWorkspaceDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR ExplorerSaveWorkspaceHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);

// The launchers of 1005 and 1006: the dialog, then the save command with
// the chosen path and version.
WORD SaveAsCommand(ActionContext* context, void* parameter);
WORD SaveWorkspaceDialogCommand(ActionContext* context, void* parameter);
