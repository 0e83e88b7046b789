/*
 * Fills the file commands' table of save steps with small adapters over the document, store and
 * window code. InstallFileSaveLinks hands over the table and then registers the commands, which
 * reach a document through these function pointers. The adapters keep no state of their own: they
 * work on the DocumentRecord passed in and on the store block that StoreOf finds behind it.
 */
#include "document/commands/file_save_links.h"

#include <cstring>

#include "core/docinfo/summary_info.h"
#include "core/store/block_ref.h"
#include "document/commands/close_commands.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "document/document_services.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store/save_versions.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/file_commands.h"
#include "platform/user/windows/window.h"
#include "shell/internal_messages.h"

namespace {

// Null when the document, its root record or the root's block is absent, so that one test covers
// all three.
BlockRef* StoreOf(DocumentRecord* d) { return d && d->root ? d->root->root : nullptr; }

bool IsEmbedded(DocumentRecord* d) { return d->embedded != 0; }
bool IsReadOnly(DocumentRecord* d) { return StoreOf(d) && IsStoreReadOnly(StoreOf(d)); }
// No store and an empty file name both count as untitled.
bool IsUntitled(DocumentRecord* d) {
    const char* name = StoreOf(d) ? StoreFileName(StoreOf(d)) : nullptr;
    return !name || !*name;
}
DWORD GetDirty(DocumentRecord* d) { return d->dirty; }
void SetDirty(DocumentRecord* d, DWORD dirty) { d->dirty = dirty; }
DWORD ChooseVersion(DocumentRecord* d, DWORD requested) { return ChooseSaveVersion(requested, d->root); }

void GetFullFileName(DocumentRecord* d, char* buffer, DWORD size) {
    if (!buffer || size == 0) return;
    const char* name = StoreOf(d) ? StoreFileName(StoreOf(d)) : "";
    // strncpy adds no terminator when the name fills the room, so one byte is held back for the
    // next line: with size 4, "abcdef" becomes "abc".
    std::strncpy(buffer, name ? name : "", size - 1);
    buffer[size - 1] = 0;
}

void PrepareWindowsForSave(DocumentRecord* d, bool warnMasters) {
    for (DocWindowRecord* w = FirstWindowOfDocument(d); w; w = NextWindowOfDocument(w))
        if (w->window) SendObjectMessage(w->window, kMsgDocumentSaving, nullptr);
    if (warnMasters) WarnUnsavedMasterEdits(d);
}

bool IsNeverSaved(DocumentRecord* d) { return DocumentRootWord(d, kRootLoadedFromFile) == 0; }
void ClearPreviewMark(DocumentRecord* d) { SetDocumentRootByte(d, kRootSavePreview, 0); }

// The prompts of a store read from an older format, or of a document saved
// in one before.
VersionAnswer AskVersion(DocumentRecord* d, DWORD* version) {
    BlockRef* store = StoreOf(d);
    // A store in an old version is settled within this branch, so the second prompt below is
    // reached only when the store is not old.
    if (store && IsOldFileVersion(store)) {
        const int answer = PreviousVersionPrompt(d);
        if (answer == kAnswerCancel) return VersionAnswer::kCancel;
        if (answer != kAnswerYes) return VersionAnswer::kStop;
        // With oldFormat clear the caller's version stays as it was passed in.
        if (d->oldFormat) *version = GetLoadVersion(store);
        return VersionAnswer::kGoOn;
    }
    // A saveFormat of 0 or 4 goes on without a question.
    if (d->saveFormat != 4 && d->saveFormat != 0) {
        const int answer = AskFormatAgain(d);
        if (answer == kAnswerCancel) return VersionAnswer::kCancel;
        if (answer != kAnswerYes) return VersionAnswer::kStop;
        if (!d->oldFormat) {
            SetLastSaveFormat(d, kFormatCurrent);
            *version = kFormatCurrent;
        }
    }
    return VersionAnswer::kGoOn;
}

bool PromptChoseFormat(DocumentRecord* d) { return d->oldFormat != 0; }

// An empty path is passed on as null, so that SaveDocument sees one form of "no path given".
ErrorCode Save(DocumentRecord* d, const FileCommandParams* r, const char* path, WORD mode, DocumentRecord** copy) {
    return SaveDocument(d, r->windowChoice, path && *path ? path : nullptr, mode, true, r->version, copy);
}

// The preview picture as the document's settings ask; a save goes on
// without it when it cannot be made.
void StorePreview(DocumentRecord* d) {
    if (WriteDocumentThumbnail(d)) ClearErrorTrace();
}

// A previous format's file carries no property-set streams.
ErrorCode WriteConvertedCopy(DocumentRecord* d, DocumentRecord* copy, const char* path, WORD mode, bool readOnly,
                             DWORD version) {
    char buffer[MAX_PATH] = {};
    std::strncpy(buffer, path ? path : "", sizeof buffer - 1);
    ErrorCode e = SaveStoreAs(nullptr, buffer, StoreOf(copy), StoreOf(d), mode, readOnly);
    if (!e) e = RemoveDocInfoStreams(copy);
    if (!e) {
        SetLastSaveFormat(d, version);
        // SetLastSaveFormat gives no result here, so a saveFormat still at 0 is what tells that
        // the format was not kept.
        if (d->saveFormat == 0) e = kErrNullRef;
    }
    if (!e) e = SetSaveVersion(d->root, version);
    // Reached on success and on failure: the reference to the copy is given up here, so the caller
    // must not use it afterwards.
    copy->LastWindowClosed();
    copy->Release();
    return e;
}

ErrorCode WriteFile(DocumentRecord* d, const char* path, WORD mode, bool readOnly) {
    return WriteDocumentFile(nullptr, path, StoreOf(d), mode, readOnly);
}

ErrorCode FinishSave(DocumentRecord* d, WORD mode, const char* path, bool) {
    return FinishDocumentSave(d, mode, path, d->oleServer);
}

// Climbs from the command's window through its parents to the first one with a document window
// record; with none, nothing is closed and the answer is 0.
ErrorCode CloseWindowObject(ActionContext* c, WORD mode) {
    HWND window = c->commandWindow;
    while (window && !GetDocWindowRecord(window)) window = GetParent(window);
    return window ? CloseWindowByHandle(window, mode) : 0;
}

// The entries go by position, so one moved or left out would put those after it into the wrong
// slots.
const FileSaveServices kSaves = {
    nullptr, nullptr, nullptr,  // the embedding session: OLE
    IsEmbedded, IsReadOnly, IsUntitled, GetDirty, SetDirty, ChooseVersion, GetFullFileName, PrepareWindowsForSave,
    nullptr,  // the save into a container: OLE
    IsNeverSaved, ClearPreviewMark, AskVersion, PromptChoseFormat, Save,
    StorePreview,
    WriteConvertedCopy, WriteFile, FinishSave,
    nullptr,  // document events: Automation
    CloseWindowObject,
    CloseDocument,
};

}  // namespace

void InstallFileSaveLinks() {
    // The table goes in first, so that no command is registered before its steps are there.
    RegisterFileSaveServices(&kSaves);
    RegisterFileCommands();
}
