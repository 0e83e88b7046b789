// The Open dialog (command 1002) and the file dialog record that the Save
// As and Save Workspace dialogs share with it: the system's file dialog
// with the program's layout, a description box telling the chosen file's
// summary and state, its preview, and the choice to open the original, a
// copy or the original read-only.
#pragma once

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/files/file_types.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/user/messages/messages.h"
#include "shell/documents/open_file_request.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kCmdOpen = 1002, kCmdSaveAsDialog = 1005, kCmdSaveWorkspaceDialog = 1006;
constexpr WORD kCmdOpenHidden = 1293;
constexpr WORD kLayoutOpen = 1002, kLayoutOpenExplorer = 3050;
// The program's controls in its file dialog layouts.
constexpr int kDescriptionBox = 10, kPreviewBox = 5, kPreviewCheck = 20;
constexpr int kModeOriginal = 0x408, kModeCopy = 0x409, kModeReadOnly = 0x410;
constexpr int kOpenModeOriginal = 0, kOpenModeCopy = 1, kOpenModeReadOnly = 8;
constexpr int kFileBufferChars = MAX_PATH;  // any path the host takes
constexpr int kDescriptionBytes = 576;

// What the description box tells of a file.
enum FileOpenState {
    kStateOpenable = 0,       // every mode
    kStateReadOnlyFile = 1,   // the original cannot be written
    kStateReadOnlyElsewhere = 2,
    kStateOpenHere = 3,
    kStateOpenElsewhere = 4,  // for modification in another copy
    kStateUnreadable = 5,
};

struct FileDialogRecord {
    OPENFILENAMEA open;
    FileCommandParams params;  // given the dialog's path when its command runs
    char file[kFileBufferChars];  // the dialog's file buffer
    char fileTitle[kFileBufferChars];
    DWORD templateOnly, stencilOnly;
    WORD documentKind;
    UINT readOnlyCheck, workspaceCheck;
    DWORD saveVersion;
    DialogTemplateInfo layout;  // cacheIndex -1: none
    DialogRunRecord run;
    int openMode;
    std::string filter;
    std::vector<FileType> types;
    char title[32];
    char defaultExtension[4];
    char initialFolder[kFileBufferChars];
    DWORD mask;
    UINT selChanged, fileNameOk;
    DocumentRecord* document;
    WORD command;
    HGLOBAL preview;  // the chosen file's picture, when it has one
    int state;
};

// Open's parameters in: the template-only and stencil-only modes.
struct OpenDialogOptions {
    DWORD templateOnly = 0, stencilOnly = 0;
    int typeIndex = 0;  // 2 stencil, 3 template: the default extension
};

// Fills the record for 1002, 1005 or 1006 (the document is the one saved).
ErrorCode PrepareFileDialog(FileDialogRecord* record, WORD command, DocumentRecord* document,
                            const OpenDialogOptions& options);
void FreeFileDialog(FileDialogRecord* record);
// A plain record of a file dialog on its own buffers: the title, the
// filter text (pairs, then a NUL) and the flags given, the first type, the
// starting folder of the file dialogs; no layout yet.
void StartFileDialogRecord(FileDialogRecord* record, UINT title, std::string filter, DWORD flags);
// The layout as the dialog's template with its hook (the Explorer child
// and its hook on Windows 95); without CustomCommonDialog, or when the
// layout cannot be had, the centring hook alone.
void UseFileDialogLayout(FileDialogRecord* record, WORD layout, WORD explorerLayout, LPOFNHOOKPROC hook,
                         LPOFNHOOKPROC explorerHook);
// The file name box focused with its text selected.
void FocusFileName(HWND system);
// A network initial folder put into the file name box and taken, which
// moves the dialog there.
void TakeNetworkFolder(FileDialogRecord* record, HWND system);
// The chosen path's folder as the folder the next file dialog starts in.
void RememberOpenFolder(const char* path, int nameOffset);
// The folder a file dialog starts in.
std::string InitialFileFolder();

// Runs the prepared dialog of the kind (kCommonOpen or kCommonSave): on OK
// the folder is remembered and confirmed runs the command; a failure gives
// the program's error, a cancel marks the action as nothing done. Frees
// the record.
WORD RunFileDialog(ActionContext* context, FileDialogRecord* record, int kind,
                   WORD (*confirmed)(ActionContext*, FileDialogRecord*, void*), void* data);

// The handler of 1002: the dialog, then 1283 (1293 when the caller asks for
// no windows) with the record; phase 10 goes to 1283.
WORD OpenCommand(ActionContext* context, void* parameter);
// The Open dialog in a mode of its own (template-only, stencil-only), then
// the open with the caller's record.
WORD RunOpenDialog(ActionContext* context, FileCommandParams* parameter, const OpenDialogOptions& options);

UINT_PTR OpenDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR ExplorerOpenHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Centres the dialog (the Explorer form's parent) on its owner in the work area.
UINT_PTR CentreFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The description of a file and its state; stringId names its kind (used
// when it has no summary). preview, when asked, gets the picture of its
// summary (0 when it has none), which the caller frees with
// FreePreviewPicture.
int GetFileOpenInfo(const char* path, UINT stringId, bool readSummary, char* text, int size, HGLOBAL* preview);
// The title, subject and description of a file's summary (opened read
// only); false when the file cannot be read.
bool ReadFileSummaryTexts(const char* path, std::string* title, std::string* subject, std::string* description);
// 1 when the file may be opened as asked, else 0 after a message.
int CheckFileCanOpen(const char* path, bool asCopyOrReadOnly, bool asCopy, bool templateOnly, bool stencilOnly);
// The open-mode buttons for a state: which are enabled and which is checked.
struct OpenModeButtons {
    bool original, copy, readOnly;  // enabled
    int checked;                    // a mode, or -1 none
};
OpenModeButtons ButtonsForState(int state, UINT kindString, int mode, bool templateOnly);
// The kind string of a path's extension (7810-7813, 7810 for others).
UINT FileKindString(const char* path);

// A string of the program's resources (up to the description's length).
std::string FileDialogString(UINT id);
// The text into the buffer of the size, cut to fit and NUL-ended.
void CopyText(char* out, size_t size, const std::string& text);

// Frees a picture of GetFileOpenInfo with its metafile; clears the handle.
void FreePreviewPicture(HGLOBAL* picture);
// The preview box: the picture, kept to its proportions and centred, or a
// framed box telling that there is none; nothing while the preview is off.
void DrawFilePreview(const DRAWITEMSTRUCT* item, HGLOBAL picture);

// The session-wide preview choice.
bool FilePreviewOn();
void SetFilePreviewOn(bool on);
// The record of the file dialog that is up (one at a time).
FileDialogRecord* ActiveFileDialog();
void SetActiveFileDialog(FileDialogRecord* record);
// Whether the program hosts its layouts as Explorer-style children.
bool UsesExplorerFileDialogs();
