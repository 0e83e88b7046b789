// The file commands of the shell: Save (1004) and Save File As (1285), one
// body that decides between the container's save, Save As and the file save
// and fixes the order of the file save's steps. The
// steps themselves belong to the documents, the OLE side and Automation;
// they come through FileSaveServices, filled at start-up. Close Window
// (1361) closes one window with a close mode, Close (1003) the document.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_file_request.h"

constexpr WORD kCmdSave = 1004;
constexpr WORD kCmdSaveAsDialogCommand = 1005;
constexpr WORD kCmdSaveFileAsBody = 1285;
constexpr WORD kCmdFileProperties = 1009;
constexpr WORD kCmdCloseWindowCommand = 1361;
constexpr WORD kCmdCloseCommand = 1003;

constexpr UINT kStrSaveItem = 5050;        // "&Save\b  Ctrl+S"
constexpr UINT kStrUpdateItem = 5051;      // "&Update\b  Ctrl+S"
constexpr UINT kStrSaveAsItem = 5052;      // "Save &As..."
constexpr UINT kStrSaveCopyAsItem = 5053;  // "Save Copy &As..."
constexpr UINT kStrMasterNotSaved = 4023;
constexpr WORD kSaveCursor = 10052;

// The save's path field: 530 characters with its terminator; the rest of
// FileCommandParams::path holds the name and extension offsets.
constexpr size_t kSavePathChars = 530;
constexpr DWORD kSaveFormatCurrent = 0x40000;

// Save modes handed to the document's save.
constexpr WORD kSaveModeInPlace = 1, kSaveModeAs = 2, kSaveModeEmbeddedAs = 3;

// What the version prompts answered: go on, cancelled (13), or stop
// without saving and without an error.
enum class VersionAnswer { kGoOn, kCancel, kStop };

struct FileSaveServices {
    // The embedding session object: whether there is one, whether it lets
    // the program save, and the save it makes the container do.
    bool (*HasEmbeddingSession)();
    bool (*SessionMaySave)();
    ErrorCode (*SessionSave)();
    bool (*IsEmbedded)(DocumentRecord* document);
    bool (*IsReadOnly)(DocumentRecord* document);
    bool (*IsUntitled)(DocumentRecord* document);
    DWORD (*GetDirty)(DocumentRecord* document);
    void (*SetDirty)(DocumentRecord* document, DWORD dirty);
    // The version the document saves in for the one asked.
    DWORD (*ChooseVersion)(DocumentRecord* document, DWORD requested);
    // The document's full file name ("" when untitled).
    void (*GetFullFileName)(DocumentRecord* document, char* buffer, DWORD size);
    // Message 2202 to every window of the document; the first window of an
    // edited master with unsaved changes, when asked, shows alert 4023.
    void (*PrepareWindowsForSave)(DocumentRecord* document, bool warnMasters);
    // The document record's own save into its container.
    ErrorCode (*SaveIntoContainer)(DocumentRecord* document);
    // The store has never been saved.
    bool (*IsNeverSaved)(DocumentRecord* document);
    void (*ClearPreviewMark)(DocumentRecord* document);
    // The version prompts; *version may change.
    VersionAnswer (*AskVersion)(DocumentRecord* document, DWORD* version);
    // The prompt-choice flag the version prompts set.
    bool (*PromptChoseFormat)(DocumentRecord* document);
    ErrorCode (*SaveDocument)(DocumentRecord* document, const FileCommandParams* request, const char* path, WORD mode,
                              DocumentRecord** copy);
    void (*StorePreview)(DocumentRecord* document);
    // A previous-format copy written to the path with the mode, then
    // closed and released.
    ErrorCode (*WriteConvertedCopy)(DocumentRecord* document, DocumentRecord* copy, const char* path, WORD mode,
                                    bool readOnly, DWORD version);
    ErrorCode (*WriteDocumentFile)(DocumentRecord* document, const char* path, WORD mode, bool readOnly);
    ErrorCode (*FinishSave)(DocumentRecord* document, WORD mode, const char* path, bool readOnly);
    void (*FireDocumentEvent)(DocumentRecord* document, WORD code);
    // Closes the context's window object with the close mode.
    ErrorCode (*CloseWindowObject)(ActionContext* context, WORD mode);
    // The document closed with the close mode: its questions, then its
    // windows; 13 when the user cancels.
    ErrorCode (*CloseDocument)(DocumentRecord* document, WORD mode);
};
void RegisterFileSaveServices(const FileSaveServices* services);
const FileSaveServices* FileSaves();

// A save request from outside holds its path inside its field.
bool IsSaveRequestSound(const void* bytes, size_t size);

WORD SaveCommand(ActionContext* context, void* parameter);         // 1004, 1285
WORD CloseWindowCommand(ActionContext* context, void* parameter);  // 1361
WORD CloseCommand(ActionContext* context, void* parameter);        // 1003
void RegisterFileCommands();
