// What opening documents asks of the subsystems built after it: the kind of
// a file name, the shell's open-or-find of a document, its windows and
// docking hosts, the add-ons bound to converter commands, the picture import
// filters, events and the frame's state. Each subsystem fills in its part at
// start-up. With a function missing the call does what the program does with
// nothing there: no file has a kind, no add-on is bound, no window exists,
// nothing is shown; an open that needs the shell fails with 2100.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct IStorage;

// One picture import filter: its extension and, when it has one, its second.
struct PictureFilterExtensions {
    char extension[8];
    char second[8];
};

struct OpenDocumentServices {
    // 1 drawing, 2 stencil, 3 template, 4 workspace, 5 the private clipboard
    // file, 6 help; otherwise 1 when a default is asked for, else 0.
    int (*GetFileKindOfName)(const char* path, int useDefault);
    bool (*IsCommandAvailable)(WORD command);
    // Add-ons bound to converter commands.
    bool (*IsAddonBound)(WORD command);
    // Runs the bound add-on with the path as its one argument.
    ErrorCode (*RunBoundAddon)(WORD command, const char* path);
    // The picture import filters; how many were written (at most max).
    int (*GetPictureImportFilters)(PictureFilterExtensions* out, int max);

    // The shell's open of a document: refuses files open elsewhere, finds one
    // open here (alreadyOpen 1) or loads the file into a new document record.
    ErrorCode (*CheckFileOpenElsewhere)(IStorage* storage, const char* path, int readOnly, int asItself,
                                        DocumentRecord** out, int* alreadyOpen, DWORD* value);
    // Reopens the windows a document file stored; *reopened tells whether it did.
    ErrorCode (*ReadWorkspaceInfo)(const char* path, BlockRef* root, int* reopened, int flag);
    ErrorCode (*OpenViewWindow)(DocumentRecord* document, WORD viewType, bool separateFrame, WORD sheetType,
                                WORD sheetId, WORD viewKind, DWORD options, WORD optionWord, HWND* out);
    void (*ActivateViewWindow)(HWND window);
    // The first window of a document, 0 when it has none.
    HWND (*FirstWindowOfDocument)(DocumentRecord* document);
    // Runs a command of the shell on a window (1087 after opening).
    ErrorCode (*RunWindowCommand)(HWND window, WORD command);
    // The docking host of a drawing window takes a request (5: open a stencil
    // docked); false when the window has no host.
    bool (*DockingRequest)(HWND window, WORD request, const char* path, bool readOnly, ErrorCode* result);
    // A drawing view (window kind 7) whose frame is not minimised.
    bool (*IsShownDrawingView)(HWND window);

    // The frame's state.
    bool (*IsSeparateFrameMode)();
    bool (*IsEditingInPlace)();
    void (*RememberActiveWindow)();
    void (*ShowWaitCursor)();

    // Starts a program with the argument vector (the program first, then its
    // arguments, ended by null), never through a shell.
    bool (*StartProgram)(const char* const* arguments);
    // Writes the current date and time into the root's date fields by flags.
    ErrorCode (*StampDocumentDates)(BlockRef* root, WORD flags);
    // Removes the five property texts the root keeps.
    ErrorCode (*ClearStoredPropertyTexts)(BlockRef* root);
    void (*FireDocumentEvents)(DocumentRecord* document, WORD code);
};

void RegisterOpenDocumentServices(const OpenDocumentServices* services);
const OpenDocumentServices* OpenServices();
