/*
 * Closes a single document, closes all documents as a phased shell command, and cleans a document
 * before saving and closing it. CloseDocument is the common path: it asks its questions first,
 * then announces the close and destroys the windows, or ends the document directly when it has
 * none. CloseAllCommand reaches it for plain documents, and otherwise runs the close-active-window
 * command until the count of open windows stops falling. The cleaning entry point marks its
 * document dirty so that the closing save has something to write.
 */
#include "document/commands/close_commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/docinfo/summary_info.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "document/commands/commands_services.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/open/open_services.h"
#include "document/printers/font_table.h"
#include "document/printers/print_setup.h"
#include "core/base/heap.h"
#include "platform/kernel/handles.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {

constexpr SHORT kLine = 27600;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kMasterCopySourceOffset = 16;
constexpr WORD kStencilKind = 2;
constexpr DWORD kDescribeFlagCloseAll = 0x40;

const DocumentCommandServices* C() { return DocumentCommands(); }

bool IsStencil(DocumentRecord* d) {
    // The size test guards the byte read; a document without a loaded root counts as no stencil.
    return d->root && d->root->address && d->root->size > kRootFileKind && d->root->address[kRootFileKind] == kStencilKind;
}

bool IsPlain(DocumentRecord* d) { return !d->oleServer && !d->embedded; }

// A drawing view of a master's editing copy in view kind 0 with unsaved changes.
bool ShowsChangedMasterCopy(DocWindowRecord* w) {
    const DocumentShellServices* s = DocumentShell();
    if (!w->sheet || w->viewKind != 0 || w->sheet->type != kMasterType) return false;
    if (!s || !s->GetWindowKind || s->GetWindowKind(w->window) != kDrawingViewKind) return false;
    // 0xFFFF stands for no source master and also remains when the sheet is too short to hold the
    // field, so such a sheet is never asked about.
    WORD source = 0xFFFF;
    if (w->sheet->address && w->sheet->size >= kMasterCopySourceOffset + 2)
        std::memcpy(&source, w->sheet->address + kMasterCopySourceOffset, 2);
    return source != 0xFFFF && IsWindowSheetDirty(w);
}

// Windows of open documents, plus documents without a window.
DWORD OpenWindowCount() {
    // A document without a window counts as one, so closing it still lowers the total. Two
    // documents, one with three windows and one with none, give 4.
    DWORD n = 0;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) {
        DWORD w = 0;
        for (DocWindowRecord* r = FirstWindowOfDocument(d); r; r = NextWindowOfDocument(r)) ++w;
        n += w ? w : 1;
    }
    return n;
}

void SetState(void* parameter, WORD state) {
    // The state word sits at byte 6 of the parameter; a null parameter is ignored.
    if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
}

}  // namespace

// A nonzero result from either question ends the close before clients are told or a window is
// destroyed. The caller must not use the document after success unless it holds a reference of its
// own.
ErrorCode CloseDocument(DocumentRecord* document, WORD mode) {
    if (!document) return Fail(kErrNullRef, __LINE__);
    // A client told of the close that closes the document again leaves it
    // to the close under way.
    if (document->closeAnnounced) return 0;
    // Marking the document dirty here makes the save question below come up for it.
    if (document->embedded && C() && C()->ContainerLacksData && C()->ContainerLacksData(document))
        MarkDocumentDirty(document);
    // Changed master copies are settled before the dirty test, so the test sees the document as
    // those answers leave it.
    for (DocWindowRecord* w = FirstMarkedWindow(document); w; w = NextMarkedWindow(w)) {
        if (!ShowsChangedMasterCopy(w)) continue;
        ErrorCode err = AskUpdateMaster(w, mode);
        if (err) return err;
    }
    bool noPrompt = C() && C()->IsNoPromptOnClose && C()->IsNoPromptOnClose();
    // askSave brings up the question even for a document that is not dirty; a missing service
    // counts as prompting allowed.
    if (!noPrompt && (IsDocumentDirty(document, !IsStencil(document)) || document->askSave)) {
        document->closing = 1;
        ErrorCode err = AskSaveChanges(document, mode);
        if (err) return err;
    }
    // This comes after the last question that can stop the close, and while the document and its
    // windows still exist.
    if (C() && C()->RenderClipboardData) C()->RenderClipboardData(document);
    document->closing = 1;
    // The reference keeps the record alive through the announcement and the window destruction,
    // either of which may let go of others; Release below balances it.
    document->AddRef();
    AnnounceDocumentClose(document);
    // The windows are taken first: each destruction unlinks its record.
    std::vector<HWND> windows;
    for (DocWindowRecord* w = FirstWindowOfDocument(document); w; w = NextWindowOfDocument(w))
        if (w->window) windows.push_back(w->window);
    ErrorCode err = 0;
    // With no window to destroy, nothing else here would end the document, so the last-window step
    // and the drop of the list's reference are made directly.
    if (windows.empty()) {
        err = document->LastWindowClosed();
        document->DropListReference();
    } else {
        const DocumentShellServices* s = DocumentShell();
        if (!s || !s->DestroyDocWindow) err = Fail(kErrNoSuchOperation, __LINE__);
        for (size_t i = 0; i < windows.size() && !err; ++i) s->DestroyDocWindow(windows[i]);
    }
    document->Release();
    return err;
}

// The phase selects the work: describe fills in the command's properties, enable sets the menu
// item's state and text, and do closes. Other phases return 0 untouched.
WORD CloseAllCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    const bool inPlace = C() && C()->IsEditingInPlace && C()->IsEditingInPlace();
    if (context->phase == kPhaseDescribe) {
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            // Closed documents are not undone, and no record may keep them.
            p->level = kLevelNone;
            p->parameterSize = sizeof(CloseAllParams);
            p->flags |= kDescribeFlagCloseAll | kPropNoUndo;
        }
        return 0;
    }
    if (context->phase == kPhaseEnable) {
        if (inPlace) {
            SetState(parameter, 0);
        } else if (C() && C()->IsServingEmbedding && C()->IsServingEmbedding()) {
            char name[260] = {}, format[128] = {}, text[400] = {};
            if (GetContainerDocName(nullptr, name, sizeof name) == 0 && name[0] &&
                LoadResString(0, kIdsExitAndReturn, format, sizeof format) > 0 && C()->SetItemText) {
                std::snprintf(text, sizeof text, "%s", format);
                // The name is spliced in by hand, so percent signs in it or elsewhere in the
                // format stay plain text. "Back to %s now" with "Plan" becomes "Back to Plan now";
                // a format without %s is shown as it is.
                if (const char* at = std::strstr(format, "%s")) {
                    std::snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(at - format), format, name, at + 2);
                }
                C()->SetItemText(parameter, text);
                SetState(parameter, kItemTextReplaced | kStateEnabled);
            }
        }
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    const auto* p = static_cast<const CloseAllParams*>(parameter);
    // A parameter block too short for the structure is treated as absent, which means closing
    // everything.
    if (p && p->size < sizeof(CloseAllParams)) p = nullptr;
    const bool plainOnly = p && p->plainOnly;
    // All documents in scope are marked before the first one closes; those that survive are
    // unmarked at the end, whatever the outcome.
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (!plainOnly || IsPlain(d)) d->closing = 1;

    ErrorCode err = 0;
    if (!plainOnly) {
        // Each run closes the active window's document (no window named: the
        // command takes the active one, where the frame has no document); the
        // shell answers an error when none is left.
        for (DWORD open = OpenWindowCount(); !err && open; ) {
            // The count must fall each round: 3, 2, 1, 0 ends normally, while 3, 2, 2 breaks out,
            // so a close that is refused without an error cannot loop for ever.
            err = RunCommand(0, kCmdCloseActiveWindow, nullptr);
            DWORD left = OpenWindowCount();
            if (left >= open) break;  // nothing was closed: nothing more will be
            open = left;
        }
        if (err != kErrCancel) err = 0;
    } else {
        for (;;) {
            // The search restarts from the head each time, because the close may have freed the
            // record that NextDocument would step from. p is not null here, since plainOnly
            // requires it.
            DocumentRecord* d = FirstDocument();
            while (d && !IsPlain(d)) d = NextDocument(d);
            if (!d) break;
            err = CloseDocument(d, p->mode);
            // A document that stays open after a close would be met again.
            if (!err && IsOpenDocument(d)) err = Fail(kErrCancel, __LINE__);
            if (err) break;
        }
    }
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) d->closing = 0;
    if (err == kErrCancel) {
        HWND frame = WindowRecords() && WindowRecords()->GetFrameWindow ? WindowRecords()->GetFrameWindow() : 0;
        if (frame) SendMessageA(frame, WM_MDIACTIVATE, 1, static_cast<LPARAM>(frame));
    }
    return err;
}

// A null ref selects the first embedded document. The result is the last path component, cut to
// the buffer; when there is no embedded document, the buffer is left empty and kErrNullRef is
// returned without being reported.
ErrorCode GetContainerDocName(BlockRef* ref, char* buffer, DWORD size) {
    if (buffer && size) buffer[0] = 0;
    DocumentRecord* document = nullptr;
    if (ref) {
        document = DocumentOfObject(ref);
    } else {
        for (document = FirstDocument(); document && !document->embedded; document = NextDocument(document)) {
        }
    }
    if (!document || !document->embedded || !buffer || !size) return kErrNullRef;
    char name[520] = {};
    if (C() && C()->GetContainerName) C()->GetContainerName(document, name, sizeof name);
    // Ends the text even if the service filled all 520 bytes.
    name[sizeof name - 1] = 0;
    const char* part = name;
    // Stepping by whole characters keeps a double-byte character whose second byte equals a
    // backslash from being taken for a separator. "C:\docs\plan.doc" gives "plan.doc".
    for (const char* c = name; *c; c = NextChar(c))
        if (*c == '\\' || *c == '/') part = c + 1;
    int length = FitBytesToChars(part, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    std::memcpy(buffer, part, static_cast<size_t>(length));
    buffer[length] = 0;
    return 0;
}

namespace {

// Compacts the fonts, drops the stored printer and clears the template path, in that order. A
// failure does not undo earlier steps, so the caller has to discard the document.
ErrorCode CleanDocument(DocumentRecord* document) {
    BlockRef* table = nullptr;
    FontIdPair* map = nullptr;
    DWORD count = 0;
    if (CompactFontTable(document, &table, &map, &count)) return Fail(kErrCleanFonts, __LINE__);
    if (ReplaceFontTable(document, table, map, count)) {
        // When the replacement fails, a table still held here is released before leaving.
        if (table) ReleaseBlock(&table, nullptr, 0);
        return Fail(kErrCleanFontRefs, __LINE__);
    }
    ErrorCode err = DropStoredPrinter(document);
    // Allocated even if dropping the printer failed; the steps below test err, and one free at the
    // end serves every outcome.
    auto* record = static_cast<DocumentPropertiesRecord*>(MemAllocCounted(sizeof(DocumentPropertiesRecord), nullptr));
    if (!err && !record) err = kErrOutOfMemory;
    if (!err) {
        std::memset(record, 0, sizeof *record);
        record->size = sizeof *record;
        // A document without summary properties has no based-on text to clear.
        ErrorCode read = GetDocumentProperties(document, record);
        if (read == 0) {
            // The whole record is read and written back, so the other properties keep their
            // values.
            record->templatePath[0] = 0;
            err = SetDocumentProperties(document, record);
        } else if (read != kErrNullRef) {
            err = read;
        }
    }
    if (record) MemFreeCounted(record);
    return err ? Fail(kErrCleanSettings, __LINE__) : 0;
}

}  // namespace

ErrorCode DSPCleanDocument(const char* path) {
    const OpenDocumentServices* open = OpenServices();
    if (!path || !open || !open->CheckFileOpenElsewhere) return Fail(kErrCleanFailed, __LINE__);
    DocumentRecord* document = nullptr;
    int alreadyOpen = 0;
    DWORD value = 0;
    if (open->CheckFileOpenElsewhere(nullptr, path, 0, 1, &document, &alreadyOpen, &value) || !document)
        return Fail(kErrCleanFailed, __LINE__);
    ErrorCode err = CleanDocument(document);
    if (!err) {
        // CloseDocument reaches its save step only for a dirty document or one with askSave, so
        // without this mark the cleaned state could be closed unsaved.
        MarkDocumentDirty(document);
        document->cleaned = 1;
    }
    // The close lets the document go with the list's reference.
    ErrorCode closed = CloseDocument(document, err ? kCloseDiscard : kCloseSave);
    // A clean that failed is a failure even when the discard went well.
    return err || closed ? Fail(kErrCleanFailed, __LINE__) : 0;
}

void RegisterCloseCommands() {
    // The table is static, so the record outlives this call.
    static const CommandTableRecord kRecords[] = {{kCmdCloseAll, &CloseAllCommand}};
    RegisterCommandTable(kRecords, 1);
}
