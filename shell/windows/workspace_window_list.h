// Writing a document's window list before it is saved: the MDI client's
// size, then one entry per window kept (a workspace target keeps every
// named document's windows; any other target its own windows and the
// stencils open beside them), each with its view, shown sheet, encoded
// rectangle, show state and, on the first entry of another document, that
// document's path and read-only word.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "sheet/stencil_records.h"
#include "shell/windows/document_windows.h"

struct DocumentRecord;

constexpr ErrorCode kErrWorkspaceEmbedded = 517;
constexpr ErrorCode kErrWorkspaceAllUnnamed = 508;
constexpr ErrorCode kErrWorkspaceCancelled = 13;
constexpr UINT kSaveOnlyNamedQuestion = 4011;
constexpr WORD kWorkspaceFileKind = 4, kStencilFileKind = 2;

// What the list needs of the documents and of the stencil windows, filled
// at start-up.
struct WindowListServices {
    BlockRef* (*DocumentRoot)(DocumentRecord* document);
    // The document's full file name; false for an untitled document.
    bool (*GetDocumentFileName)(DocumentRecord* document, char* buffer, int size);
    bool (*IsDocumentEmbedded)(DocumentRecord* document);
    WORD (*DocumentReadOnlyWord)(DocumentRecord* document);
    // The question with OK and Cancel: true for OK.
    bool (*AskOkCancel)(UINT stringId);
    // The entries of the stencils docked at or floating beside a drawing
    // window, appended to the list; *added tells how many.
    ErrorCode (*WriteBorderStencilEntries)(HWND window, WORD drawingIndex, BlockRef* list, WORD* added);
    // Reading a list: the document of the root it hangs under.
    DocumentRecord* (*DocumentOfRoot)(BlockRef* root);
    // The document of an entry's path (found beside the workspace file,
    // where it was, or on the search paths; the path found comes back),
    // opened with its post-open step; a failure is shown with the path.
    ErrorCode (*OpenEntryDocument)(const char* workspacePath, char* path, int size, WORD readOnly,
                                   DocumentRecord** out, bool* alreadyOpen);
    // A document opened for an entry that gave no window, closed again.
    void (*CloseUnwindowedDocument)(DocumentRecord* document);
    // A border stencil entry restored into its drawing window.
    ErrorCode (*RestoreStencilEntry)(HWND drawing, const WorkspaceWindowRecord* entry, const char* path);
};
void RegisterWindowListServices(const WindowListServices* services);

// A window the list may keep, as collected from the MDI client.
struct ListedWindow {
    HWND window;
    ViewWindowInfo info;
};

// The entries from the collected windows (last MDI child first) for a save
// of the document to the target: 517 when a workspace target would hold an
// embedded document's window and the list was empty, 508 when no window is
// left, 13 when the user cancels question 4011 (asked when unnamed documents
// were left out of an empty list). The list is cleared after a failure, but
// Cancel at the question leaves it as it was.
ErrorCode BuildWindowList(BlockRef* list, DocumentRecord* document, const std::vector<ListedWindow>& windows,
                          bool workspaceTarget, SIZE client, int columnRight);

// Before a save: with the save flag the list is written from the windows
// open now, without it cleared. 1 when the document has no list (a
// workspace target saved with the flag gets one); 508 is not returned for an
// embedded document.
ErrorCode SaveWindowList(DocumentRecord* document, DWORD saveFlag, const char* target);
// Deletes every entry, from the last.
ErrorCode ClearWindowList(BlockRef* list);
// The list exists and holds at least one entry.
bool HasWindowList(DocumentRecord* document);

// After a document that carries a list is opened: each entry's document is
// found or opened and its window re-used or opened, then placed on the MDI
// client as it stood (scaled to the client's size now). An entry that fails
// is skipped; the others are still read. 1 when the root has no list;
// *ownWindow tells whether a window of the root's own document came back.
ErrorCode ReadWorkspaceInfo(const char* workspacePath, BlockRef* root, int* ownWindow);
