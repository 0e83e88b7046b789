// The Open (1283), open-without-showing (1293) and New (1281) commands: the
// file is found, converted by an add-on, docked as a stencil, handed to a
// copy of the program of its own, or opened with its first windows; the
// recent-file list is kept here.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "document/open/recent_file_commands.h"
#include "platform/types.h"
#include "shell/documents/open_file_request.h"

struct ActionContext;
struct DocumentRecord;
struct IStorage;

constexpr WORD kCmdOpenFileHidden = 1293;
constexpr WORD kCmdNewDocument = 1281;
constexpr WORD kCmdAfterOpen = 1087;
constexpr ErrorCode kErrKindNotShown = 509;
constexpr ErrorCode kErrNewFromWorkspace = 520;
constexpr ErrorCode kErrNoDockingHost = 2508;
constexpr UINT kIdsNoLogoSwitch = 5103;
constexpr WORD kDockStencilRequest = 5;

// The open and New commands take FileCommandParams and NewDocumentParams
// (shell/documents/open_file_request.h). Pointers in them are 32-bit handles
// (AddressToHandle32); a document handed back is the caller's to release
// (ReleaseHandle32).

// Starts the program again for the file: {program, "/nologo", "--", path}.
void StartSeparateInstance(const char* path);
ErrorCode OpenDockedStencil(HWND drawingWindow, const char* path, bool readOnly);
// asItself: 1 the file itself, 0 a copy, 2 the file itself unless a template.
ErrorCode OpenDocumentAndShow(IStorage* storage, const char* path, bool readOnly, int asItself,
                              DocumentRecord** outDocument, HWND* outWindow);
ErrorCode OpenDocumentWindows(DocumentRecord* document, int fileKind, HWND* outWindow);

WORD OpenFileCommand(ActionContext* context, void* parameter);
WORD NewCommand(ActionContext* context, void* parameter);
// Registers 1281, 1283, 1293, 1559 and the recent files 1012 to 1015 in the
// command table.
void RegisterOpenCommands();
// The module of opening documents on the application chain: it registers
// those commands at start-up step 2009 and passes the step on.
WORD CreateOpenDocumentsModule();
