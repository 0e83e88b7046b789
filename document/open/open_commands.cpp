/*
 * Carries out the Open and New commands, from the caller's record to a document with its windows,
 * and keeps the recent file list. OpenFileCommand settles the path, then passes it to a separate
 * process, a docked stencil, a converter add-on or OpenDocumentAndShow. NewCommand uses that last
 * function for a template and otherwise builds a root itself; OpenDocumentWindows picks the view
 * in both cases. Host work goes through the optional service table, which is tested before use.
 * CreateOpenDocumentsModule installs the handler that registers the commands when the startup
 * message arrives.
 */
#include "document/open/open_commands.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "document/documents/pages.h"
#include "document/open/document_roots.h"
#include "document/open/foreign_files.h"
#include "document/open/open_services.h"
#include "document/open/recent_file_commands.h"
#include "document/open/search_paths.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

// Added to the source line to make the reported position. The sum is cast to SHORT, so it stays in
// range only while this source has at most 5567 lines.
constexpr SHORT kLine = 27200;
constexpr WORD kDrawingViewType = 1;
constexpr WORD kStencilViewType = 2;
constexpr WORD kDrawingViewKind = 7;
constexpr WORD kMasterListId = 8;
constexpr DWORD kRootRunAfterOpen = 107;
constexpr WORD kDocumentCreatedEvent = 1;
constexpr WORD kStencilKind = 2;
constexpr WORD kWorkspaceKind = 4;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Null until services are registered, which is why callers test both the table and the entry they
// need.
const OpenDocumentServices* S() { return OpenServices(); }

void WaitCursor() {
    if (S() && S()->ShowWaitCursor) S()->ShowWaitCursor();
}
// A missing service counts as no, so without a host the program behaves as a single frame with
// nothing edited in place.
bool SeparateFrames() { return S() && S()->IsSeparateFrameMode && S()->IsSeparateFrameMode(); }
bool EditingInPlace() { return S() && S()->IsEditingInPlace && S()->IsEditingInPlace(); }
// Without the service a path has kind 1 if the caller accepts a default, else 0, which means
// unknown.
int KindOf(const char* path, int useDefault) {
    return S() && S()->GetFileKindOfName ? S()->GetFileKindOfName(path, useDefault) : (useDefault ? 1 : 0);
}

// Newest first: the index is the position in the list, and UpdateRecentFileList relies on this
// order when it shifts entries.
const WORD kRecentOffsets[kRecentFileCount] = {APPCB_OFFSET(LastFile1), APPCB_OFFSET(LastFile2),
                                                APPCB_OFFSET(LastFile3), APPCB_OFFSET(LastFile4)};
// The last workspace opened or saved.
const WORD kLastWorkspaceOffset = APPCB_OFFSET(TextField64);

// Whether the page the root recorded exists.
bool PageExists(BlockRef* root, WORD id) {
    if (id == kNoId) return false;
    BlockRef* list = nullptr;
    if (OpenBlockByType(root, &list, kPageListType, kAccessNoLoad)) return false;
    BlockRef* page = nullptr;
    // The id alone is not enough, since the block found must also be a page. Both blocks are
    // released on either outcome.
    bool found = OpenBlockById(list, &page, id, kAccessNoLoad) == 0 && page->type == kPageType;
    if (page) ReleaseBlock(&page, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    // A missing page is an ordinary answer here, so the errors the lookup left are dropped.
    ClearErrorTrace();
    return found;
}

ErrorCode OpenView(DocumentRecord* document, WORD viewType, bool separate, WORD sheetType, WORD sheetId,
                   HWND* out) {
    if (!S() || !S()->OpenViewWindow) {
        *out = 0;  // no view creator: the document opens without a window
        return kErrNone;
    }
    return S()->OpenViewWindow(document, viewType, separate, sheetType, sheetId, kDrawingViewKind, 0, 0, out);
}

HWND FirstWindow(DocumentRecord* document) {
    return S() && S()->FirstWindowOfDocument ? S()->FirstWindowOfDocument(document) : 0;
}

template <class T>
T* Record(void* parameter, WORD size) {
    // The record states its own size. A shorter one is refused before any field past its end is
    // read or written, while a longer one is accepted.
    T* r = static_cast<T*>(parameter);
    return r && r->size >= size ? r : nullptr;
}

IStorage* StorageOfHandle(DWORD handle) { return static_cast<IStorage*>(Handle32ToAddress(handle)); }

void Describe(void* parameter, WORD size) {
    if (!parameter) return;
    // In the describe phase the parameter is a CommandProperties, not the command's own record.
    CommandProperties* p = static_cast<CommandProperties*>(parameter);
    p->level = kLevelNone;  // opening and making documents needs none open
    p->parameterSize = size;
    p->flags |= kPropNoUndo | kPropWaitCursor;
}

}  // namespace

const char* GetRecentFileName(int n) {
    // An index outside the list is clamped to the nearest entry, so -1 gives the first and 9 gives
    // the last.
    if (n < 0) n = 0;
    if (n >= kRecentFileCount) n = kRecentFileCount - 1;
    const char* text = AppTextAt(kRecentOffsets[n]);
    return text ? text : "";
}

std::string RecentFileForm(const char* path) {
    if (!path || !*path) return {};
    // The file's host path, its names in their own case.
    std::string host;
    // A path that cannot be converted is kept as given, so it still gets an entry.
    if (WinPathToHost(path, &host) != 0) return path;
    return host;
}

ErrorCode UpdateRecentFileList(const char* path) {
    if (!path) return Fail(kErrNullPointer, __LINE__);
    // Copies first: storing a text moves the others. Every entry is named
    // one way, whatever form named it when it was added.
    std::string entries[kRecentFileCount];
    for (int i = 0; i < kRecentFileCount; ++i) entries[i] = RecentFileForm(GetRecentFileName(i));
    std::string added = RecentFileForm(path);
    // Starts at the last slot, so a path not yet listed pushes out the oldest entry.
    int slot = kRecentFileCount - 1;
    for (int i = 0; i < kRecentFileCount; ++i)
        if (entries[i] == added) {
            slot = i;
            break;
        }
    // With A, B, C, D, adding C stops at slot 2 and gives C, A, B, D; adding E uses slot 3 and
    // gives E, A, B, C. Going from the slot down to 1 copies each entry before it is overwritten.
    for (int i = slot; i > 0; --i) entries[i] = entries[i - 1];
    entries[0] = added;
    for (int i = 0; i < kRecentFileCount; ++i)
        if (ErrorCode err = SetAppString(kRecentOffsets[i], entries[i].c_str())) return err;
    return kErrNone;
}

void StartSeparateInstance(const char* path) {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(0, program, sizeof program);
    char word[32] = {};
    // The fixed word stands in when the string resource is missing, so the switch is passed either
    // way.
    if (LoadResString(0, kIdsNoLogoSwitch, word, sizeof word) <= 0) std::strcpy(word, "NoLogo");
    std::string logo = std::string("/") + word;
    // The path follows "--", so that one beginning with '/' or '-' is never taken for a switch.
    const char* arguments[] = {program, logo.c_str(), "--", path ? path : "", nullptr};
    if (S() && S()->StartProgram)
        S()->StartProgram(arguments);
    else
        StartProgramWithArguments(arguments, nullptr);
}

ErrorCode OpenDockedStencil(HWND drawingWindow, const char* path, bool readOnly) {
    ErrorCode result = 0;
    // The return value tells whether a host took the request, and result carries that host's own
    // error. Only an untaken request is reported as having no docking host.
    if (!S() || !S()->DockingRequest || !S()->DockingRequest(drawingWindow, kDockStencilRequest, path, readOnly, &result))
        return Fail(kErrNoDockingHost, __LINE__);
    return result;
}

ErrorCode OpenDocumentWindows(DocumentRecord* document, int fileKind, HWND* outWindow) {
    if (outWindow) *outWindow = 0;
    if (!document || !document->root) return Fail(kErrNullPointer, __LINE__);
    HWND window = 0;
    bool stencilView = fileKind == kStencilKind;
    // Kinds 1 and 3 show a drawing page, kind 2 shows the stencil view, and other kinds get no
    // window.
    if (fileKind == 1 || fileKind == 3) {
        WORD id = DocumentRootWord(document, kRootShownPage);
        // The recorded page may have been deleted. Only then is the initial page asked for, which
        // replaces id; if there is none either, the document falls back to the stencil view.
        if (!PageExists(document->root, id) && (GetInitialPageId(document->root, &id) || id == kNoId)) {
            ClearErrorTrace();
            stencilView = true;
        }
        if (!stencilView) {
            ErrorCode err = OpenView(document, kDrawingViewType, false, kPageType, id, &window);
            if (err) return err;
        }
    } else if (!stencilView) {
        return kErrNone;  // a workspace or another kind: no window
    }
    if (stencilView) {
        ErrorCode err = OpenView(document, kStencilViewType, SeparateFrames(), kMasterListType, kMasterListId, &window);
        if (err) return err;
    }
    if (outWindow) *outWindow = window;
    return kErrNone;
}

// Opens or finds the document, then gives it windows unless it came from a storage. A successful
// call can still return no document, as happens for a workspace whose record is dropped once its
// windows are back.
ErrorCode OpenDocumentAndShow(IStorage* storage, const char* path, bool readOnly, int asItself,
                              DocumentRecord** outDocument, HWND* outWindow) {
    if (outDocument) *outDocument = nullptr;
    if (outWindow) *outWindow = 0;
    WaitCursor();
    if (!S() || !S()->CheckFileOpenElsewhere) return Fail(kErrNoSuchOperation, __LINE__);
    DocumentRecord* document = nullptr;
    int alreadyOpen = 0;
    DWORD value = 0;
    ErrorCode err = S()->CheckFileOpenElsewhere(storage, path, readOnly ? 1 : 0, asItself, &document, &alreadyOpen, &value);
    if (err) return err;
    if (!document) return Fail(kErrNullRef, __LINE__);
    // This reference keeps the record alive through the closing calls below, which give up the
    // others. It is paired with the Release at the end, so no return may be added in between.
    document->AddRef();
    HWND window = 0;
    bool closed = false;
    if (!storage) {
        const int kind = DocumentRootWord(document, kRootFileKind);
        int reopened = 0;
        if (!SeparateFrames() && S()->ReadWorkspaceInfo) {
            err = S()->ReadWorkspaceInfo(path, document->root, &reopened, 0);
            // Window information that cannot be read is not a failure to open: the error is
            // dropped and the document gets ordinary windows.
            if (err) reopened = 0;
            err = kErrNone;
        }
        if (reopened) {
            document->Opened(true);
            // A workspace only carries windows: its own record goes once they are back.
            if (kind == kWorkspaceKind && !alreadyOpen) {
                document->LastWindowClosed();
                document->DropListReference();
                closed = true;
            }
        } else if (!alreadyOpen) {
            document->Opened(true);
            if (kind == 1 || kind == 2 || kind == 3) {
                err = OpenDocumentWindows(document, kind, &window);
            } else if (kind == kWorkspaceKind) {
                document->LastWindowClosed();
                document->DropListReference();
                closed = true;
            } else {
                err = Fail(kErrKindNotShown, __LINE__);
            }
        } else {
            // A document already open gets no second window; its first one is brought forward.
            window = FirstWindow(document);
            if (window && S()->ActivateViewWindow) S()->ActivateViewWindow(window);
        }
        // This also runs for a document that was already open. It comes after the windows are made
        // because the command needs one to run in.
        if (!err && !closed && DocumentRootByte(document, kRootRunAfterOpen) && !EditingInPlace()) {
            HWND first = FirstWindow(document);
            if (first && S()->RunWindowCommand) S()->RunWindowCommand(first, kCmdAfterOpen);
        }
        if (!EditingInPlace() && S()->RememberActiveWindow) S()->RememberActiveWindow();
    }
    // Undoes only what this call opened. A document that was open before keeps its state even when
    // a later step failed.
    if (err && !alreadyOpen && !closed) {
        document->LastWindowClosed();
        document->DropListReference();
        closed = true;
    }
    if (!err && !closed) {
        if (outDocument) *outDocument = document;
        // Windows restored from workspace information are not in the local variable, so the
        // document is asked for its first one.
        if (outWindow) *outWindow = window ? window : FirstWindow(document);
    }
    document->Release();
    return err;
}

WORD OpenFileCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, sizeof(FileCommandParams));
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    FileCommandParams* p = Record<FileCommandParams>(parameter, sizeof(FileCommandParams));
    if (!p) return Fail(kErrBadArgument, __LINE__);
    // The path, from the field or the block beside it; found on a search
    // path, the field takes its full path when it fits.
    char path[MAX_PATH] = {};
    // A longer path is cut to fit and stays terminated.
    lstrcpynA(path, RequestPath(*p).c_str(), sizeof path);
    // Cleared before anything can fail, so an early return leaves no stale handles in the caller's
    // record.
    p->document = p->window = 0;
    const bool hidden = context->commandId == kCmdOpenFileHidden;
    WaitCursor();
    // The full path goes back into the field only when the request did not use the longer path
    // beside it. Otherwise the local copy alone carries the path found.
    if (FindFileOnSearchPath(path, sizeof path) && !p->longPath && std::strlen(path) < sizeof p->path)
        std::memcpy(p->path, path, std::strlen(path) + 1);
    IStorage* storage = p->storage ? StorageOfHandle(p->storage) : nullptr;
    // A handle that was given but leads nowhere is an error; going on would open the path instead
    // of the storage.
    if (p->storage && !storage) return Fail(kErrBadArgument, __LINE__);
    const bool separate = SeparateFrames();
    // With separate frames each drawing belongs to its own process, so this one only starts it and
    // returns success with no document or window. Hidden opens, open kind 2 and storages stay in
    // this process.
    if (!hidden && separate && p->openKind != 2 && !storage) {
        StartSeparateInstance(path);
        return 0;
    }
    // A hidden open stops after the document is found or loaded: no windows, no converter and no
    // recent entry. The document comes back in result, not in the document field.
    if (hidden) {
        if (!S() || !S()->CheckFileOpenElsewhere) return Fail(kErrNoSuchOperation, __LINE__);
        DocumentRecord* document = nullptr;
        int alreadyOpen = 0;
        DWORD value = 0;
        ErrorCode err = S()->CheckFileOpenElsewhere(storage, path, 0, 0, &document, &alreadyOpen, &value);
        p->result = err ? 0 : AddressToHandle32(document);
        return err;
    }
    const bool readOnly = p->readOnly != 0;
    // Docking needs every one of these: the caller's request, the user's setting, a stencil opened
    // read-only, a single frame and a shown drawing view to dock in. If one is missing, the
    // stencil opens as an ordinary document.
    if (p->dock && rsvd_appcb.OpenStencilsDocked && KindOf(path, 0) == kStencilKind && readOnly && !separate &&
        S() && S()->IsShownDrawingView && S()->IsShownDrawingView(context->commandWindow))
        return OpenDockedStencil(context->commandWindow, path, readOnly);
    // Tested before the normal open, which would otherwise be given a file in another format. A
    // negative result means no converter ran; other values are returned as the command's result.
    if (IsForeignFile(kForeignOpenDialog, path)) {
        int result = OpenForeignFile(kForeignOpenDialog, path);
        return result < 0 ? Fail(kErrNoSuchOperation, __LINE__) : static_cast<WORD>(result);
    }
    DocumentRecord* document = nullptr;
    HWND window = 0;
    ErrorCode err = OpenDocumentAndShow(storage, path, readOnly, p->asCopy ? 0 : 1, &document, &window);
    if (err) return err;
    // The remembered paths change only after a successful open. An open as a copy is left out of
    // the recent list, because the resulting document is not that file.
    if (KindOf(path, 0) == kWorkspaceKind) SetAppString(kLastWorkspaceOffset, path);
    if (!p->asCopy && !p->noRecent) UpdateRecentFileList(path);
    p->document = AddressToHandle32(document);
    p->window = window;
    return 0;
}

WORD NewCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, sizeof(NewDocumentParams));
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    NewDocumentParams* p = Record<NewDocumentParams>(parameter, sizeof(NewDocumentParams));
    if (!p) return Fail(kErrBadArgument, __LINE__);
    WaitCursor();
    p->document = p->result = 0;
    // The name comes from the caller and may fill its field, so it is terminated before anything
    // reads it as text.
    p->templateName[sizeof p->templateName - 1] = 0;
    IStorage* storage = p->storage ? StorageOfHandle(p->storage) : nullptr;
    if (p->storage && !storage) return Fail(kErrBadArgument, __LINE__);
    const bool windows = !p->noWindows;
    DocumentRecord* document = nullptr;
    ErrorCode err = kErrNone;
    if (p->templateName[0]) {
        // Opening a workspace may end with no document, and the steps after the open use the
        // document's root.
        if (KindOf(p->templateName, 0) == kWorkspaceKind) return Fail(kErrNewFromWorkspace, __LINE__);
        FindFileOnSearchPath(p->templateName, sizeof p->templateName);
        // Without windows the document goes back through result and the command ends here,
        // skipping the date and property steps below.
        if (!windows) {
            if (!S() || !S()->CheckFileOpenElsewhere) return Fail(kErrNoSuchOperation, __LINE__);
            int alreadyOpen = 0;
            DWORD value = 0;
            err = S()->CheckFileOpenElsewhere(storage, p->templateName, 0, 0, &document, &alreadyOpen, &value);
            if (err) return err;
            p->result = AddressToHandle32(document);
            return 0;
        }
        HWND window = 0;
        err = OpenDocumentAndShow(nullptr, p->templateName, false, 0, &document, &window);
        if (err) return err;
        if (S() && S()->StampDocumentDates) S()->StampDocumentDates(document->root, 14);
        if (S() && S()->ClearStoredPropertyTexts) S()->ClearStoredPropertyTexts(document->root);
    } else {
        // A new document without a template is made only with windows, so the request ends as
        // cancelled, with no error reported.
        if (!windows) return kErrCancel;
        BlockRef* root = nullptr;
        err = NewDocumentRoot(storage, p->fileKind, &root);
        if (err) return err;
        err = CreateDocumentObject(&root, 0, 0, true, &document);
        if (err) {
            // A root still set after the failure was not taken over, so it is released here.
            // Releasing it hands back its store, which must be released in turn.
            if (root) {
                BlockRef* store = nullptr;
                ReleaseBlock(&root, &store, 0);
                if (store) ReleaseBlock(&store, nullptr, 0);
            }
            return err;
        }
        // The root is read from the document from here on, since the local pointer was passed by
        // address to the object that now holds it.
        StampNewDocument(document->root);
        // The event is sent before the windows are opened, so its receivers cannot count on a view
        // yet.
        if (S() && S()->FireDocumentEvents) S()->FireDocumentEvents(document, kDocumentCreatedEvent);
        HWND window = 0;
        err = OpenDocumentWindows(document, p->fileKind, &window);
    }
    if (err) {
        document->LastWindowClosed();
        document->Release();
        return err;
    }
    document->Opened(true);
    p->document = AddressToHandle32(document);
    return 0;
}

void RegisterOpenCommands() {
    // The lambda has no captures, so it converts to a plain function pointer while adapting the
    // context type. The four recent commands share one handler.
    static const CommandTableRecord kRecords[] = {
        {kCmdNewDocument, &NewCommand},
        {kCmdOpenFile, &OpenFileCommand},
        {kCmdOpenFileHidden, &OpenFileCommand},
        {kCmdOpenFileNoop, [](ActionContext* c, void* p) -> WORD { return OpenFileNoopCommand(c, p); }},
        {kCmdRecentFile1, &OpenRecentFileCommand},
        {kCmdRecentFile1 + 1, &OpenRecentFileCommand},
        {kCmdRecentFile1 + 2, &OpenRecentFileCommand},
        {kCmdRecentFile4, &OpenRecentFileCommand},
    };
    // The count must equal the number of rows above and has to change with them.
    RegisterCommandTable(kRecords, 8);
}

namespace {

WORD CommandTables(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterOpenCommands();
    // Passed on so that handlers further along the chain receive the startup message too.
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kOpenMap[] = {
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandTables),
    MapEnd(),
};

}  // namespace

// Only installs the handler; the commands are registered later, so this must run before the
// startup message is sent.
WORD CreateOpenDocumentsModule() {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kOpenMap);
    if (!node) return Fail(kErrOutOfMemory, __LINE__);
    PushHandlerNode(kApplicationChain, node);
    return 0;
}
