/*
 * Keeps each document's windows in a circular list and decides what closing one of them entails. A
 * map from window handle to record serves lookups, while the document points at the ring's first
 * record. Closing runs in two stages: PrepareWindowClose asks the questions and can still cancel,
 * then CloseDocWindow closes embedded objects and dependent windows and has the shell destroy the
 * window. DetachWindowFromDocument is what unlinks the record, and with the last one it lets the
 * document go. Shell and OLE services are optional, so their slots are tested before use.
 */
#include "document/documents/doc_windows.h"

#include <cstring>
#include <unordered_map>

#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/kernel/paths.h"

namespace {

constexpr SHORT kLine = 13600;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr DWORD kMasterCopySource = 16;  // word 8 of a master
constexpr DWORD kMasterCopyChanged = 18;
constexpr WORD kStencilKind = 2;
constexpr UINT kInternalBroadcast = 2202;
constexpr WORD kWindowCloseEvent = 0x4001;

// The map only points at records and does not own them; a record must be taken out before it is
// freed.
std::unordered_map<HWND, DocWindowRecord*>& Records() {
    static std::unordered_map<HWND, DocWindowRecord*> records;
    return records;
}

// 0xFFFF means "no value" as well as a stored 0xFFFF. Reading offset 16 needs a block of at least
// 18 bytes; a shorter one gives 0xFFFF.
WORD WordAt(const BlockRef* r, DWORD offset) {
    WORD w = 0xFFFF;
    if (r && r->address && r->size >= offset + 2) std::memcpy(&w, r->address + offset, 2);
    return w;
}

WORD WindowKind(HWND window) {
    const DocumentShellServices* s = DocumentShell();
    return s && s->GetWindowKind ? s->GetWindowKind(window) : 0;
}

WORD SheetType(const DocWindowRecord* r) { return r->sheet ? r->sheet->type : 0xFFFF; }
WORD SheetId(const DocWindowRecord* r) { return r->sheet ? r->sheet->id : 0xFFFF; }

// A master is an editing copy when its source word holds an id; 0xFFFF there, or a block too short
// to hold the word, makes it an ordinary master.
bool IsMasterCopy(const BlockRef* sheet) {
    return sheet && sheet->type == kMasterType && WordAt(sheet, kMasterCopySource) < 0xFFFF;
}

bool IsStencil(DocumentRecord* doc) { return doc && doc->root && WordAt(doc->root, kRootFileKind) == kStencilKind; }

// True when dep depends on what rec shows.
bool DependsOn(const DocWindowRecord* dep, const DocWindowRecord* rec) {
    // A window never depends on itself, and a window without a sheet has no dependants. The second
    // test matters because missing types and ids both read as 0xFFFF.
    if (dep == rec || dep->targetType == 0xFFFF || !rec->sheet) return false;
    return dep->targetType == SheetType(rec) && dep->targetId == SheetId(rec) && dep->targetView == rec->viewKind &&
           (dep->targetKind == 0 || dep->targetKind == WindowKind(rec->window));
}

// A twin shows the same sheet of the same document in the same view and window kind, so closing
// one of the two loses nothing from the screen.
DocWindowRecord* TwinOf(DocWindowRecord* rec) {
    for (DocWindowRecord* r = FirstWindowOfDocument(rec->document); r; r = NextWindowOfDocument(r))
        if (r != rec && CompareDocWindows(r->window, rec->window, 3)) return r;
    return nullptr;
}

// A drawing view that is not itself an MDI child: its document window
// outlives it, and with it the document.
bool KeepsDocumentWindow(DocWindowRecord* rec) {
    const DocumentShellServices* s = DocumentShell();
    return WindowKind(rec->window) == kDrawingViewKind && s && s->IsMdiChild && !s->IsMdiChild(rec->window);
}

// Closing the window closes its document: no window but its dependants and
// no twin stay.
bool ClosesDocument(DocWindowRecord* rec) {
    return IsOnlyUndependedWindow(rec) && !TwinOf(rec) && !KeepsDocumentWindow(rec);
}

void DestroyWindow(DocWindowRecord* rec) {
    const DocumentShellServices* s = DocumentShell();
    if (s && s->DestroyDocWindow) s->DestroyDocWindow(rec->window);
}

// Without the OLE service there is nothing to close, which counts as success.
ErrorCode CloseSheetObjects(DocumentRecord* doc, WORD id, WORD type) {
    const DocumentOleServices* ole = DocumentOle();
    return ole && ole->CloseSheetObjects ? ole->CloseSheetObjects(doc, id, type) : 0;
}

// With no way to ask, the answer is cancel, so a close stops rather than dropping changes.
int Ask(UINT id, const char* arg) {
    const DocumentShellServices* s = DocumentShell();
    return s && s->AskUser ? s->AskUser(id, arg, true) : kAnswerCancel;
}

bool IsMasterDrawingView(const DocWindowRecord* rec) {
    return rec->sheet && rec->sheet->type == kMasterType && WindowKind(rec->window) == kDrawingViewKind;
}

}  // namespace

// On success the record takes over the sheet reference, and both of the caller's pointers become
// null; on failure they are untouched. The new record goes in front: attaching A, B and C in turn
// gives the walk C, B, A.
ErrorCode AttachWindowToDocument(DocumentRecord** document, DocWindowRecord* record, BlockRef** sheet, WORD viewKind) {
    if (!document || !*document || !record) return Fail(kErrNullRef, __LINE__);
    DocumentRecord* doc = *document;
    DocWindowRecord* head = doc->firstWindow;
    if (!head) {
        record->next = record;
    } else {
        // The last record has to be found because its link must lead to the new head, or the ring
        // would no longer close.
        DocWindowRecord* last = head;
        while (last->next != head) last = last->next;
        last->next = record;
        record->next = head;
    }
    doc->firstWindow = record;
    record->document = doc;
    record->viewKind = viewKind;
    record->sheet = sheet ? *sheet : nullptr;
    if (sheet) *sheet = nullptr;
    *document = nullptr;
    if (record->window) Records()[record->window] = record;
    return 0;
}

// The old handle is forgotten first, so it can no longer lead to this record. A record without a
// document is not entered in the map yet; attaching it does that.
void SetDocWindowHandle(DocWindowRecord* record, HWND window) {
    if (!record) return;
    if (record->window) Records().erase(record->window);
    record->window = window;
    if (window && record->document) Records()[window] = record;
}

DocWindowRecord* GetDocWindowRecord(HWND window) {
    auto it = Records().find(window);
    return it == Records().end() ? nullptr : it->second;
}

DocWindowRecord* FirstWindowOfDocument(DocumentRecord* document) { return document ? document->firstWindow : nullptr; }

// The walk ends where the ring comes back to the document's first window. Changing the first
// window during a walk therefore moves its end.
DocWindowRecord* NextWindowOfDocument(DocWindowRecord* record) {
    if (!record || !record->next || !record->document) return nullptr;
    return record->next == record->document->firstWindow ? nullptr : record->next;
}

DocWindowRecord* FirstMarkedWindow(DocumentRecord* document) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r; r = NextWindowOfDocument(r))
        if (r->mark) return r;
    return nullptr;
}

DocWindowRecord* NextMarkedWindow(DocWindowRecord* record) {
    for (DocWindowRecord* r = NextWindowOfDocument(record); r; r = NextWindowOfDocument(r))
        if (r->mark) return r;
    return nullptr;
}

// Only the starting point moves, not the links: with the walk C, B, A, making A first gives A, C,
// B.
void SetFirstWindow(DocWindowRecord* record) {
    if (record && record->document && record->next) record->document->firstWindow = record;
}

ErrorCode ForEachDocWindow(DocumentRecord* document, DocWindowCallback callback, void* context) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r;) {
        // The next record is read before the call, so the callback may unlink the one it is given,
        // but it must leave the following one in place.
        DocWindowRecord* next = NextWindowOfDocument(r);
        ErrorCode err = callback(context, r);
        if (err) return err;
        r = next;
    }
    return 0;
}

DocWindowRecord* FindDependentWindow(DocumentRecord* document, DocWindowRecord* record) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r; r = NextWindowOfDocument(r))
        if (DependsOn(r, record)) return r;
    return nullptr;
}

DocWindowRecord* NextDependentWindow(DocWindowRecord* from, DocWindowRecord* record) {
    for (DocWindowRecord* r = NextWindowOfDocument(from); r; r = NextWindowOfDocument(r))
        if (DependsOn(r, record)) return r;
    return nullptr;
}

// Level 1 asks for the same document, 2 also for the same sheet, 3 also for the same view and
// window kind; level 0 matches nothing. Two windows on different pages of one document match at 1
// but not at 2. Both must be known windows of kinds 4 to 7 on the same thread.
int CompareDocWindows(HWND a, HWND b, int level) {
    if (!level) return 0;
    DocWindowRecord* ra = GetDocWindowRecord(a);
    DocWindowRecord* rb = GetDocWindowRecord(b);
    if (!ra || !rb) return 0;
    WORD ka = WindowKind(a), kb = WindowKind(b);
    if (ka < 4 || ka > 7 || kb < 4 || kb > 7) return 0;
    const DocumentShellServices* s = DocumentShell();
    if (s && s->GetWindowThread && s->GetWindowThread(a) != s->GetWindowThread(b)) return 0;
    if (ra->document != rb->document) return 0;
    // Two windows without a sheet both read as 0xFFFF here and so count as showing the same one.
    if (level >= 2 && (SheetType(ra) != SheetType(rb) || SheetId(ra) != SheetId(rb))) return 0;
    if (level >= 3 && (ra->viewKind != rb->viewKind || ka != kb)) return 0;
    return 1;
}

SHORT GetDrawingViewKind(HWND window) {
    DocWindowRecord* r = GetDocWindowRecord(window);
    // -32768 stands for "not a drawing view with a sheet".
    if (!r || !r->sheet || WindowKind(window) != kDrawingViewKind) return -32768;
    return GetPageOrMasterKind(r->sheet, r->viewKind);
}

bool IsWindowSheetDirty(DocWindowRecord* record) {
    if (!record) return false;
    // An editing copy carries its own changed flag in the byte at offset 18, so the block needs at
    // least 19 bytes; other windows answer for the whole document.
    if (IsMasterCopy(record->sheet)) return record->sheet->size > kMasterCopyChanged && record->sheet->address[kMasterCopyChanged];
    return IsDocumentDirty(record->document, !IsStencil(record->document));
}

void MarkWindowSheetDirty(DocWindowRecord* record) {
    if (!record) return;
    if (record->sheet) MarkObjectDirty(record->sheet);
    else MarkDocumentDirty(record->document);
}

int IsOnlyUndependedWindow(DocWindowRecord* record) {
    // A window alone in its ring counts even if it depends on something. Otherwise a dependent
    // window gives 0, and a drawing window whose companions are all dependants gives 1.
    if (!record || record->next == record) return 1;
    if (record->targetType != 0xFFFF) return 0;
    for (DocWindowRecord* r = FirstWindowOfDocument(record->document); r; r = NextWindowOfDocument(r))
        if (r != record && r->targetType == 0xFFFF) return 0;
    return 1;
}

int IsOnlyWindowOnSheet(DocWindowRecord* record) {
    if (!record) return 1;
    for (DocWindowRecord* r = FirstWindowOfDocument(record->document); r; r = NextWindowOfDocument(r)) {
        if (r == record || !r->sheet || !record->sheet) continue;
        // Windows on a master list match by type alone, without comparing ids.
        if (SheetType(r) == kMasterListType && SheetType(record) == kMasterListType) return 0;
        bool pageOrMaster = SheetType(r) == kPageType || SheetType(r) == kMasterType;
        // Another window showing the page or master in view kind 1 does not count as a window on
        // the sheet.
        if (SheetType(r) == SheetType(record) && SheetId(r) == SheetId(record) && !(pageOrMaster && r->viewKind == 1))
            return 0;
    }
    return 1;
}

void BroadcastToDocWindows(DocumentRecord* document) {
    const DocumentShellServices* s = DocumentShell();
    if (!s || !s->SendWindowMessage) return;
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r; r = NextWindowOfDocument(r))
        s->SendWindowMessage(r->window, kInternalBroadcast);
}

ErrorCode SetWindowSheet(DocWindowRecord* record, BlockRef** sheet, WORD viewKind) {
    if (!record) return Fail(kErrNullRef, __LINE__);
    // Dependants are matched through the current sheet and view, so they must be closed before
    // either changes. With a twin still showing the old sheet they keep their target and stay.
    if (record->viewKind == 0 && !TwinOf(record)) {
        // The search restarts after each close because the ring has changed. A failed close ends
        // it, since the same dependant would be found again.
        while (DocWindowRecord* dep = FindDependentWindow(record->document, record))
            if (CloseDocWindow(dep, kCloseDiscard)) break;
    }
    if (record->sheet) ReleaseBlock(&record->sheet, nullptr, 0);
    record->sheet = sheet ? *sheet : nullptr;
    if (sheet) *sheet = nullptr;
    record->viewKind = viewKind;
    record->mark = 0;
    record->targetType = record->targetId = record->targetView = 0xFFFF;
    return 0;
}

// Unlinks the record and gives up its sheet. A null next marks a record that is not linked, so
// detaching twice returns 0 the second time.
ErrorCode DetachWindowFromDocument(DocWindowRecord* record) {
    if (!record) return Fail(kErrNullRef, __LINE__);
    const DocumentOleServices* ole = DocumentOle();
    if (ole && ole->RevokeDropTarget) ole->RevokeDropTarget(record->window);
    if (!record->next) return 0;
    DocumentRecord* doc = record->document;
    if (!doc) return Fail(kErrWindowWithoutDocument, __LINE__);
    // The record must be in its document's ring.
    DocWindowRecord* before = doc->firstWindow;
    if (!before) return Fail(kErrWindowNotInRing, __LINE__);
    // Finds the record before this one; for a lone record that is the record itself. Coming back
    // to the first window means the record is not in the ring, and the counter stops a walk
    // through a ring that never returns to its head.
    for (int guard = 0; before->next != record; before = before->next)
        if (before->next == doc->firstWindow || ++guard > 100000) return Fail(kErrWindowNotInRing, __LINE__);
    // This compares sheets around the ring, so it is worked out before the sheet is released and
    // the record unlinked.
    const bool only = IsOnlyWindowOnSheet(record) != 0;
    if (record->sheet && only) CloseSheetObjects(doc, SheetId(record), SheetType(record));
    if (record->view) record->view->WindowDetaching(record->window);
    else doc->LockDocument(0, 0);  // a window's close gives its lock back
    if (record->sheet && record->sheet->type == kMasterType && record->viewKind == 0 && only)
        DeleteBlock(record->sheet);  // the editing copy made for the window
    if (record->sheet) ReleaseBlock(&record->sheet, nullptr, 0);
    Records().erase(record->window);
    ErrorCode err = 0;
    if (record->next == record) {
        doc->firstWindow = nullptr;
        // When the document window outlives this view, the document stays open with an empty ring
        // and LastWindowClosed is not called.
        if (!KeepsDocumentWindow(record)) {
            record->next = nullptr;
            // The extra reference keeps the document alive through the two calls below; after the
            // Release it must not be touched.
            doc->AddRef();
            err = doc->LastWindowClosed();
            doc->DropListReference();
            doc->Release();
            return err;
        }
    } else {
        before->next = record->next;
        if (doc->firstWindow == record) doc->firstWindow = record->next;
    }
    record->next = nullptr;
    return err;
}

ErrorCode AskSaveChanges(DocumentRecord* document, WORD mode) {
    if (!document) return Fail(kErrNullRef, __LINE__);
    // Starting from cancel means that a mode none of the branches knows stops the close.
    int answer = kAnswerCancel;
    // An embedded document is saved without a question in the asking modes.
    if (document->embedded && (mode == kCloseAsk || mode == kCloseAskWithFormat)) {
        answer = kAnswerYes;
    } else if (mode == kCloseAsk || mode == kCloseAskWithFormat) {
        char title[260] = {};
        const DocumentShellServices* s = DocumentShell();
        if (s && s->GetDocumentTitle) s->GetDocumentTitle(document, title, sizeof title);
        answer = Ask(kSaveChanges, ShownPath(title).c_str());
    } else if (mode == kCloseSave) {
        answer = kAnswerYes;
    } else if (mode == kCloseDiscard) {
        answer = kAnswerNo;
    }
    if (answer == kAnswerCancel) return kErrCancel;
    if (answer == kAnswerNo) return 0;
    const DocumentShellServices* s = DocumentShell();
    if (!s || !s->RunDocumentCommand) return Fail(kErrNoSuchOperation, __LINE__);
    // The save's own error is passed on, so a failed save also stops the close.
    return s->RunDocumentCommand(document, kSaveCommand);
}

ErrorCode AskUpdateMaster(DocWindowRecord* record, WORD mode) {
    if (!record || !record->sheet) return Fail(kErrNullRef, __LINE__);
    int answer = kAnswerCancel;
    if (mode == kCloseAsk) {
        char name[260] = {};
        GetMasterDisplayName(record->sheet, name, sizeof name);
        WORD source = WordAt(record->sheet, kMasterCopySource);
        // The question depends on whether the original master, found by the copy's source id, has
        // instances in the document.
        bool instances = record->document && record->document->root && MasterHasInstances(record->document->root, source);
        answer = Ask(instances ? kUpdateMasterAndInstances : kUpdateMaster, name);
    } else if (mode == kCloseSave) {
        answer = kAnswerYes;
    } else if (mode == kCloseDiscard) {
        answer = kAnswerNo;
    }
    if (answer == kAnswerCancel) return kErrCancel;
    if (answer == kAnswerNo) return 0;
    if (!IsMasterDrawingView(record)) return Fail(kErrNotMasterView, __LINE__);
    const DocumentOleServices* ole = DocumentOle();
    if (!ole || !ole->ApplyMasterCopy) return Fail(kErrNoSuchOperation, __LINE__);
    return ole->ApplyMasterCopy(record->sheet);
}

// Asks everything before anything is destroyed: dependants first, then the edited master, then the
// document. The first cancel or error ends it with all windows still open, although answers
// already given, such as a save, have taken effect.
ErrorCode PrepareWindowClose(DocWindowRecord* record, WORD mode) {
    if (!record) return Fail(kErrNullRef, __LINE__);
    for (DocWindowRecord* dep = FindDependentWindow(record->document, record); dep;
         dep = NextDependentWindow(dep, record)) {
        ErrorCode err = PrepareWindowClose(dep, mode);
        if (err) return err;
    }
    if (IsMasterCopy(record->sheet) && record->viewKind == 0 && record->sheet->address[kMasterCopyChanged] &&
        IsMasterDrawingView(record)) {
        ErrorCode err = AskUpdateMaster(record, mode);
        if (err) return err;
    }
    DocumentRecord* doc = record->document;
    // The save question comes only with the last window that depends on no other; closing one of
    // two ordinary windows never asks it.
    if (doc && IsOnlyUndependedWindow(record) && (IsDocumentDirty(doc, !IsStencil(doc)) || doc->askSave)) {
        // The flag is already set while the question and the save run. It is cleared only on
        // failure and stays set once the close may go on.
        doc->closing = 1;
        ErrorCode err = AskSaveChanges(doc, mode);
        if (err) {
            doc->closing = 0;
            return err;
        }
    }
    return 0;
}

ErrorCode CloseDocWindow(DocWindowRecord* record, WORD mode) {
    if (!record || !record->document) return Fail(kErrWindowWithoutDocument, __LINE__);
    ErrorCode err = PrepareWindowClose(record, mode);
    if (err) return err;
    const DocumentOleServices* ole = DocumentOle();
    if (ole && ole->FireWindowEvent) ole->FireWindowEvent(record->window, kWindowCloseEvent);
    DocumentRecord* doc = record->document;
    // Decided while dependants and twins are still in the ring. The flag on the document keeps the
    // announcement from being made twice.
    const bool announces = ClosesDocument(record) && !doc->closeAnnounced;
    if (announces) AnnounceDocumentClose(doc);
    bool pageOrMaster = SheetType(record) == kPageType || SheetType(record) == kMasterType;
    // A page or master window in view kind 1 leaves the sheet's embedded objects alone.
    if (!(pageOrMaster && record->viewKind == 1)) {
        if (record->sheet && IsOnlyWindowOnSheet(record)) err = CloseSheetObjects(doc, SheetId(record), SheetType(record));
        if (!err && IsOnlyUndependedWindow(record)) err = CloseSheetObjects(doc, 0xFFFF, 0xFFFF);
        if (err) {
            if (announces) doc->closeAnnounced = 0;  // it stays open
            return err;
        }
    }
    // A twin still shows what the dependants refer to, so they stay and only this window goes.
    if (TwinOf(record)) {
        DestroyWindow(record);
        return 0;
    }
    // The questions were already asked for the dependants too, so they are closed in discard mode.
    // The search starts afresh each time because each close may alter the ring.
    while (DocWindowRecord* dep = FindDependentWindow(doc, record)) {
        err = CloseDocWindow(dep, kCloseDiscard);
        if (err) return err;
    }
    DestroyWindow(record);
    return 0;
}

ErrorCode CloseWindowByHandle(HWND window, WORD mode) {
    DocWindowRecord* r = GetDocWindowRecord(window);
    return r ? CloseDocWindow(r, mode) : Fail(kErrWindowWithoutDocument, __LINE__);
}

ErrorCode CloseWindowsShowing(DocumentRecord* document, WORD type, WORD id, WORD viewKind, WORD mode) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r;) {
        // Asking for view kind 0 also takes windows of kind 1; asking for 1 takes only those.
        const bool view = r->viewKind == viewKind || (viewKind == 0 && r->viewKind == 1);
        // A master is matched by its own id or as the source of an editing copy: closing master 12
        // also closes a window on a copy whose source word is 12.
        const bool sheet = r->sheet && r->sheet->type == type &&
                           (r->sheet->id == id || (type == kMasterType && WordAt(r->sheet, kMasterCopySource) == id));
        if (!(view && sheet)) {
            r = NextWindowOfDocument(r);
            continue;
        }
        // Worked out before the close, because the document may go with its last such window and
        // the loop must then not touch it again.
        const bool last = IsOnlyUndependedWindow(r) != 0;
        // The record may be gone after the close, so the handle is kept to look it up. If it is
        // gone, the walk starts again from the first window, since dependants may have gone with
        // it.
        const HWND window = r->window;
        CloseDocWindow(r, mode);
        if (last) break;
        // A window that stayed open (its close failed) is passed over.
        r = GetDocWindowRecord(window) ? NextWindowOfDocument(r) : FirstWindowOfDocument(document);
    }
    return 0;
}

// One warning is enough however many edited copies are open, so the walk stops at the first; the
// answer is not used.
void WarnUnsavedMasterEdits(DocumentRecord* document) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r; r = NextWindowOfDocument(r)) {
        if (WindowKind(r->window) == kDrawingViewKind && IsMasterCopy(r->sheet) && r->sheet->address[kMasterCopyChanged]) {
            const DocumentShellServices* s = DocumentShell();
            if (s && s->AskUser) s->AskUser(kUnsavedMasterEdits, nullptr, false);
            return;
        }
    }
}
