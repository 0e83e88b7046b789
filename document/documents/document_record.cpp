/*
 * Ties an open document's block tree to a record in memory, and offers lookups, dirty marking and
 * sheet walks on top of that pair. CreateDocumentObject gets a record from the OLE services and
 * AttachStore writes a 32-bit handle to it into the root block. DocumentOfObject later climbs from
 * a block to that root and turns the handle back into the record, so block-based calls depend on
 * an attached record. ReleaseParts clears the handle and drops the part references when the
 * document goes. The walks go through pages, then masters, then the style list, and call back in
 * reverse to undo when a step fails. Work that belongs to OLE, the shell or the sheets goes
 * through service tables, which are tested for null before use.
 */
#include "document/documents/document_record.h"

#include <cstring>
#include <strings.h>
#include <type_traits>

#include "core/component/block_objects.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/printers/reference_device.h"
#include "document/store/file_store.h"
#include "platform/kernel/handles.h"

namespace {

constexpr SHORT kLine = 12000;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kMasterCopySourceOffset = 16;  // word 8: the master a copy was made from
constexpr WORD kMasterCopyChangedOffset = 18;
constexpr DWORD kSheetFlagWordOffset = 16;    // word 8 of a sheet block

// Gives 0xFFFF for a null, unloaded or too short block as well as for a stored 0xFFFF, so callers
// can treat "unreadable" and "none" alike. Offset 16, for instance, needs a block of at least 18
// bytes.
WORD WordAt(const BlockRef* ref, DWORD offset) {
    if (!ref || !ref->address || ref->size < offset + 2) return 0xFFFF;
    WORD w;
    std::memcpy(&w, ref->address + offset, 2);
    return w;
}

void ReleaseRef(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// An element of a list is offered to the walk by the flags.
bool Offered(const BlockRef* e, WORD flags) {
    // Having an index is what tells the two sorts of page apart: a page with one is a foreground
    // page, a page with kNoIndex a background page. Masters pass on their flag alone, indexed or
    // not. Elements of other types pass only when they have no index and kSheetsUnlisted is set.
    const bool listed = e->index != kNoIndex;
    if (e->type == kPageType) {
        if ((flags & kSheetsForeground) && listed) return true;
        if ((flags & kSheetsBackground) && !listed) return true;
    } else if (e->type == kMasterType && (flags & kSheetsMasters)) {
        return true;
    }
    return (flags & kSheetsUnlisted) && !listed;
}

// Calls the callback with undo on the offered elements from the one the
// reference stands on (or, with fromLast, the list's last) back to the first.
void UndoPass(BlockRef* list, BlockRef* at, bool fromLast, WORD flags, SheetCallback callback, void* context) {
    // Without fromLast this is the caller's own reference, stepped in place, and the caller still
    // releases it. With fromLast the pass opens a reference itself and releases it at the end.
    BlockRef* cur = at;
    WORD err = 0;
    if (fromLast) {
        cur = nullptr;
        err = OpenBlockStep(list, &cur, static_cast<BYTE>(flags & kSheetsNoLoad ? kAccessNoLoad : 0), kStepLast);
    }
    while (!err && cur) {
        // The callback's result is dropped here, so one failed undo does not keep the earlier
        // elements from being undone.
        if (Offered(cur, flags)) callback(context, cur, 1);
        err = StepBlockRef(cur, kStepPrevious);
    }
    if (fromLast) ReleaseRef(cur);
}

// One pass over a list: 0 at its end, else the failure (after the undo calls).
ErrorCode WalkList(BlockRef* list, WORD flags, SheetCallback callback, void* context) {
    if (!list) return 0;
    BlockRef* cur = nullptr;
    WORD err = OpenBlockStep(list, &cur, static_cast<BYTE>(flags & kSheetsNoLoad ? kAccessNoLoad : 0), kStepFirst);
    while (!err) {
        if (Offered(cur, flags)) {
            // A callback result of 1 ends this pass quietly and becomes 0 below, just as a step
            // result of 1 means the end of the list. Any other non-zero result is a failure.
            err = callback(context, cur, 0);
            if (err == 1) break;
            if (err) {
                // The element that failed is not undone itself: the reference first steps back
                // one. If the third offered element fails, the second and the first get the undo
                // call; if there is nothing before the failed element, no undo call is made.
                if (StepBlockRef(cur, kStepPrevious) == 0) UndoPass(list, cur, false, flags, callback, context);
                ReleaseRef(cur);
                return err;
            }
        }
        err = StepBlockRef(cur, kStepNext);
    }
    ReleaseRef(cur);
    return err == 1 ? 0 : err;
}

struct ShapeRefresh {
    BlockRef* store;
};

// Walks the subtree under the reference, calling fn for every sheet block
// before its members (after them when post is set). A callback that returns
// an error code stops the walk with it.
template <class Fn>
ErrorCode ForEachSheetBelow(BlockRef* top, Fn fn, int depth = 0, bool post = false) {
    // Bounds the recursion. Depths 0 to 32 are visited, and anything nested deeper is passed over
    // without an error.
    if (depth > 32) return 0;
    auto call = [&](BlockRef* c) -> ErrorCode {
        if (c->type < kFirstSheetType || c->type > kLastSheetType) return 0;
        // Lets callers pass a function without a result, which then counts as success for each
        // block.
        if constexpr (std::is_void_v<decltype(fn(c))>) {
            fn(c);
            return 0;
        } else {
            return fn(c);
        }
    };
    BlockRef* c = nullptr;
    WORD err = OpenBlockStep(top, &c, 0, kStepFirst);
    while (!err) {
        ErrorCode e = post ? 0 : call(c);
        const TypeDescriptor* d = GetTypeDescriptor(c->type);
        // Descent depends on the storage kind and not on the block being a sheet, so sheets inside
        // other containers are reached too. Packed lists and arrays are not entered.
        if (!e && d && (d->storageKind == kKindContainer || d->storageKind == kKindOrderedContainer))
            e = ForEachSheetBelow(c, fn, depth + 1, post);
        if (!e && post) e = call(c);
        if (e) {
            ReleaseRef(c);
            return e;
        }
        err = StepBlockRef(c, kStepNext);
    }
    ReleaseRef(c);
    return err == 1 ? 0 : err;
}

}  // namespace

// --- the record ---------------------------------------------------------------

DocumentRecord::~DocumentRecord() {
    ReleaseParts();
    // The handle outlives ReleaseParts so that a later AttachStore can use it again; it is given
    // back only when the record itself is freed.
    if (handle_) ReleaseHandle32(handle_);
}

ULONG DocumentRecord::AddRef() { return ++refs_; }

void DocumentRecord::DropListReference() {
    if (!holdsListReference_) return;
    holdsListReference_ = false;
    // Both members are copied or cleared before Release, because Release may delete this record
    // and no member may be touched afterwards. The store is closed last, once the list's hold on
    // the record is gone.
    BlockRef* store = listedStore_;
    listedStore_ = nullptr;
    Release();
    if (store) {
        CloseStoreFile(store, kCloseDeleteUntitled);
        ReleaseBlock(&store, nullptr, 0);
    }
}

ULONG DocumentRecord::Release() {
    // The count is kept in a local because Destroy deletes the record, after which refs_ can no
    // longer be read.
    ULONG n = --refs_;
    if (!n) Destroy();
    return n;
}

DocumentRecord* DocumentRecord::NextDocument() {
    const DocumentOleServices* ole = DocumentOle();
    return ole && ole->NextDocument ? ole->NextDocument(this) : nullptr;
}

// Can run more than once, from LastWindowClosed, DetachStore and then the destructor, since the
// part pointers are null after the first run. The root goes last because the steps before it still
// need its block.
void DocumentRecord::ReleaseParts() {
    ReleaseDocumentDevice(this);
    if (changeList) {
        // The change list is not part of the document's tree, so nothing else would remove it: the
        // block is deleted as well as its reference released.
        DeleteBlock(changeList);
        ReleaseBlock(&changeList, nullptr, 0);
    }
    for (BlockRef** r : {&masterList, &colourTable, &fontTable, &renderState, &styleList, &spareBlock, &textPool,
                         &pageList})
        ReleaseRef(*r);
    // With the handle zeroed, DocumentOfObject gives null for blocks of this tree from here on,
    // not a record that may be about to go.
    if (root && root->address && root->size >= kRootRecordHandle + 4) std::memset(root->address + kRootRecordHandle, 0, 4);
    // The root's attached object goes with the document (it comes back when
    // the root is opened again).
    if (root) ReleaseBlockObject(root);
    // Remembers the store while the root can still name it, for DropListReference to close. This
    // happens only while the list reference is held, so the parts have to be released before that
    // reference is dropped.
    if (holdsListReference_ && root && !listedStore_) listedStore_ = root->root;
    ReleaseRef(root);
}

ErrorCode DocumentRecord::AttachStore(BlockRef* rootRef, bool newDocument) {
    // The size check covers the fixed offsets written below, the handle at 101 to 104 and the byte
    // at 105, within the 117 fixed bytes.
    if (!rootRef || rootRef->type != kDocumentRootType || rootRef->size < kDocumentRootFixedBytes)
        return Fail(kErrNullRef, __LINE__);
    root = rootRef;
    if (!handle_) handle_ = AddressToHandle32(this);
    // Copied bytewise because offset 101 is not aligned for a DWORD.
    std::memcpy(root->address + kRootRecordHandle, &handle_, 4);
    root->address[kRootSizeChanged] = 0;
    isNew = WordAt(root, kRootLoadedFromFile) == 0;
    // The parts, by their ids or by their types; a document without one of
    // them has it null, and so does one whose block at a part's id is of
    // another type (the font table's id may hold a name index instead).
    struct Part {
        BlockRef** member;
        WORD id;
        WORD type;
        bool byType;
    } parts[] = {{&colourTable, 0, kColourTableType, false}, {&fontTable, 3, kFontTableType, false},
                 {&styleList, 5, kStyleListType, false},     {&masterList, 8, kMasterListType, false},
                 {&pageList, 0, kPageListType, true},        {&textPool, 0, kTextPoolType, true}};
    for (Part& p : parts) {
        // The page list and the text pool are found by type, the other four by fixed ids under the
        // root: 0 colours, 3 fonts, 5 styles, 8 masters.
        WORD err = p.byType ? OpenBlockByType(root, p.member, p.type, 0) : OpenBlockById(root, p.member, p.id, 0);
        if (err == 1 || err == kErrEntryOutOfRange) {
            *p.member = nullptr;
            continue;
        }
        // Parts opened before a failure stay in their members, and ReleaseParts cleans them up.
        if (err) return err;
        if ((*p.member)->type != p.type) ReleaseBlock(p.member, nullptr, 0);
    }
    const DocumentShellServices* shell = DocumentShell();
    if (shell && shell->StampDocumentDates) {
        ErrorCode err = shell->StampDocumentDates(this, newDocument ? 0xFFFF : 0);
        if (err) return err;
    }
    // Text is measured on the document's printer, else on the display.
    return SetupDocumentDeviceIC(this, true, true);
}

void DocumentRecord::DetachStore() { ReleaseParts(); }
void DocumentRecord::Destroy() { delete this; }
ErrorCode DocumentRecord::LastWindowClosed() {
    ReleaseParts();
    return 0;
}
LONG DocumentRecord::LockDocument(DWORD, DWORD) { return 0; }
// This and the hooks below do nothing in the base record; they are there for a derived record to
// override.
void DocumentRecord::Changed(bool) {}
void DocumentRecord::BeforeSave() {}
void DocumentRecord::Opened(bool) {}
ErrorCode DocumentRecord::PrepareSave() { return 0; }

void AnnounceDocumentClose(DocumentRecord* document) {
    if (!document || document->closeAnnounced) return;
    // Set before the event is fired, so a client that closes the document from its handler does
    // not set off a second announcement.
    document->closeAnnounced = 1;
    const DocumentOleServices* ole = DocumentOle();
    if (!ole || !ole->FireDocumentEvent) return;
    // The closing mark is lifted only while the event runs and then put back as it was.
    const DWORD closing = document->closing;
    document->closing = 0;
    ole->FireDocumentEvent(document, kEventDocumentBeforeClose);
    document->closing = closing;
}

// --- the document list ------------------------------------------------------------

DocumentRecord* FirstDocument() {
    // Passing null to the service asks for the head of the list.
    const DocumentOleServices* ole = DocumentOle();
    return ole && ole->NextDocument ? ole->NextDocument(nullptr) : nullptr;
}

// Compares addresses only and does not read through the argument, so it can be asked about a
// record that may already be freed.
bool IsOpenDocument(DocumentRecord* document) {
    if (!document) return false;
    for (DocumentRecord* d = FirstDocument(); d; d = d->NextDocument())
        if (d == document) return true;
    return false;
}

void ReleaseOpenDocumentObjects() {
    for (DocumentRecord* d = FirstDocument(); d; d = d->NextDocument())
        if (d->root) ReleaseBlockObject(d->root);
}

DocumentRecord* NextDocument(DocumentRecord* document) {
    return IsOpenDocument(document) ? document->NextDocument() : nullptr;
}

void ForEachDocument(DocumentCallback callback, void* context) {
    // The next document is asked for after the callback returns, so the callback must not free the
    // record it was given.
    for (DocumentRecord* d = FirstDocument(); d; d = d->NextDocument()) callback(context, d);
}

BlockRef* DocumentRootOfRef(BlockRef* ref) {
    if (!ref || !ref->root || ref == ref->root) return nullptr;
    // Climbs until the parent is the store's root. A document root passed in is returned itself,
    // while the store's root, or a chain that ends at a block of another type, gives null.
    BlockRef* r = ref;
    while (r->parent && r->parent != r->root) r = r->parent;
    return r->parent == r->root && r->type == kDocumentRootType ? r : nullptr;
}

DocumentRecord* DocumentOfObject(BlockRef* ref) {
    BlockRef* r = DocumentRootOfRef(ref);
    if (!r || !r->address || r->size < kRootRecordHandle + 4) return nullptr;
    DWORD handle;
    std::memcpy(&handle, r->address + kRootRecordHandle, 4);
    return handle ? static_cast<DocumentRecord*>(Handle32ToAddress(handle)) : nullptr;
}

BlockRef* GetDocumentSheetStore(BlockRef* ref) {
    DocumentRecord* d = DocumentOfObject(ref);
    // The reference still belongs to the record, so the caller must not release it.
    return d ? d->styleList : nullptr;
}

WORD ReadColourTable(BlockRef* table, BYTE entries[][4], WORD max) {
    constexpr DWORD kHeader = 4;
    if (!table || !IsBoundRef(table) || table->size < kHeader) return 0;
    WORD count = 0;
    std::memcpy(&count, table->address + 2, 2);
    // The stored count is cut to what the block holds and then to max. A 12-byte table that claims
    // 5 colours has room for (12 - 4) / 4 = 2, so with a max of 16 two entries, 8 bytes, are
    // copied.
    const DWORD room = (table->size - kHeader) / 4;
    if (count > room) count = static_cast<WORD>(room);
    if (count > max) count = max;
    std::memcpy(entries, table->address + kHeader, 4u * count);
    return count;
}

BlockRef* MasterListOfObject(BlockRef* ref) {
    DocumentRecord* d = DocumentOfObject(ref);
    return d ? d->masterList : nullptr;
}

WORD FindMasterNamed(DocumentRecord* document, const char* name) {
    if (!document || !document->root || !name || !*name) return 0xFFFF;
    BlockRef* list = MasterListOfObject(document->root);
    if (!list) return 0xFFFF;
    BlockRef* master = nullptr;
    WORD found = 0xFFFF;
    for (ErrorCode s = OpenBlockStep(list, &master, 0, kStepFirst); s == 0 && found == 0xFFFF;
         s = StepBlockRef(master, kStepNext)) {
        if (master->type != kPartMaster) continue;
        char text[256] = {};
        // A master whose name cannot be read is skipped and the search goes on. The id is taken at
        // once because the loop steps the reference once more before it tests found.
        if (GetObjectName(master, text, sizeof text) == 0 && strcasecmp(text, name) == 0) found = master->id;
    }
    if (master) ReleaseBlock(&master, nullptr, 0);
    // Clears what skipped names and the final step may have left in the error trace, since not
    // finding a master is a normal answer.
    ClearErrorTrace();
    return found;
}

// On success the caller owns the new reference and must release it. The id counts only for pages
// and masters; other parts ignore it.
ErrorCode OpenDocumentObject(DocumentRecord* document, WORD part, WORD id, BlockRef** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    WORD err;
    switch (part) {
        case kPartRoot: err = DuplicateBlockRef(document->root, out); break;
        case kPartPage:
            // A document without the list answers 1, the code for an element that is not there.
            err = document->pageList ? OpenBlockById(document->pageList, out, id, 0) : 1;
            break;
        case kPartFontTable: err = OpenBlockById(document->root, out, 3, 0); break;
        case kPartStyleList: err = OpenBlockById(document->root, out, 5, 0); break;
        case kPartMasterList: err = OpenBlockById(document->root, out, 8, 0); break;
        case kPartMaster:
            err = document->masterList ? OpenBlockById(document->masterList, out, id, 0) : 1;
            break;
        case kPartPageList: err = OpenBlockByType(document->root, out, kPageListType, 0); break;
        default: err = kErrUnknownPart; break;
    }
    if (err) {
        *out = nullptr;
        ReportError(err, nullptr, static_cast<SHORT>(kLine + __LINE__));
    }
    return err;
}

DWORD GetPageCount(DocumentRecord* document) {
    return document && document->pageList ? CountBlockElements(document->pageList) : 0;
}

namespace {

// The pages of the page list in the order (foreground) or out of it (background).
DWORD CountPages(DocumentRecord* document, bool background) {
    if (!document || !document->pageList) return 0;
    DWORD n = 0;
    BlockRef* c = nullptr;
    // Opened without loading, as only the type and the index of each page are looked at.
    WORD err = OpenBlockStep(document->pageList, &c, kAccessNoLoad, kStepFirst);
    while (!err) {
        if (c->type == kPageType && (c->index == kNoIndex) == background) ++n;
        err = StepBlockRef(c, kStepNext);
    }
    ReleaseRef(c);
    return n;
}

}  // namespace

DWORD CountBackgroundPages(DocumentRecord* document) { return CountPages(document, true); }
DWORD CountForegroundPages(DocumentRecord* document) { return CountPages(document, false); }

WORD BackgroundPageOf(BlockRef* ref) { return ref && ref->type == kPageType ? WordAt(ref, 0) : 0xFFFF; }

ErrorCode GetObjectName(BlockRef* ref, char* buffer, DWORD size) {
    // Emptied first, so the caller has a valid empty string even when the call fails.
    if (buffer && size) buffer[0] = 0;
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->GetSheetName) return Fail(kErrNoSuchOperation, __LINE__);
    return s->GetSheetName(ref, buffer, size);
}

SHORT GetPageOrMasterKind(BlockRef* ref, int flag) {
    if (!ref) return -32768;
    // A page gives 0 and a master 1, or 2 and 3 with the flag set; -32768 stands for anything
    // else.
    SHORT extra = flag ? 2 : 0;
    if (ref->type == kPageType) return extra;
    if (ref->type == kMasterType) return static_cast<SHORT>(1 + extra);
    return -32768;
}

// On success the record takes over the root reference and the caller's pointer becomes null. On
// failure the caller keeps the root, which is why it is taken out of the record before the record
// is torn down.
ErrorCode CreateDocumentObject(BlockRef** root, DWORD oleServer, DWORD temporaryCopy, bool newDocument,
                               DocumentRecord** out) {
    if (!out || !root || !*root) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    const DocumentOleServices* ole = DocumentOle();
    if (!ole || !ole->CreateDocumentRecord) return Fail(kErrNoSuchOperation, __LINE__);
    DocumentRecord* doc = nullptr;
    ErrorCode err = ole->CreateDocumentRecord(temporaryCopy, &doc);
    if (!err && !doc) err = Fail(kErrOutOfMemory, __LINE__);
    if (!err) {
        doc->oleServer = oleServer;
        doc->isNew = WordAt(*root, kRootLoadedFromFile) == 0;
        err = doc->AttachStore(*root, newDocument);
    }
    if (err) {
        if (doc) {
            // The root stays the caller's.
            doc->root = nullptr;
            doc->DetachStore();
            doc->Destroy();
        }
        return err;
    }
    *root = nullptr;
    *out = doc;
    return 0;
}

// --- dirty marking ---------------------------------------------------------------

void MarkDocumentDirty(DocumentRecord* document) {
    if (!document) return;
    // Called before the flag is set, so that the argument is true only for the first change since
    // the document was last unmarked.
    document->Changed(document->dirty == 0);
    document->dirty = 1;
}

void MarkObjectDirty(BlockRef* ref) {
    if (!ref) return;
    // A master copy, one whose word at offset 16 names a source master, records the change in its
    // own byte 18 and leaves the document unmarked. With 0xFFFF there it is an ordinary master and
    // the document is marked.
    if (ref->type == kMasterType && WordAt(ref, kMasterCopySourceOffset) < 0xFFFF &&
        ref->size > kMasterCopyChangedOffset) {
        ref->address[kMasterCopyChangedOffset] = 1;
        return;
    }
    MarkDocumentDirty(DocumentOfObject(ref));
}

ErrorCode MarkDocumentPartDirty(DocumentRecord* document, WORD part, WORD id) {
    BlockRef* r = nullptr;
    ErrorCode err = OpenDocumentObject(document, part, id, &r);
    if (err) return err;
    MarkObjectDirty(r);
    ReleaseRef(r);
    return 0;
}

bool IsDocumentDirty(DocumentRecord* document, bool checkServed) {
    if (!document) return false;
    // The dirty flag of a document served through OLE counts only when checkServed is set;
    // embedded changes count either way.
    if (document->dirty && (!document->oleServer || checkServed)) return true;
    const DocumentOleServices* ole = DocumentOle();
    return ole && ole->HasEmbeddedChanges && ole->HasEmbeddedChanges(document);
}

// --- the sheet walk ----------------------------------------------------------------

ErrorCode ForEachDocumentSheet(BlockRef* ref, WORD flags, SheetCallback callback, void* context) {
    DocumentRecord* doc = DocumentOfObject(ref);
    if (!doc || !callback) return Fail(kErrNullRef, __LINE__);
    ErrorCode err = WalkList(doc->pageList, flags, callback, context);
    if (!err) {
        err = WalkList(doc->masterList, flags, callback, context);
        // WalkList has already undone the masters it reached, so only the finished page pass is
        // left to undo, from its last page back.
        if (err) UndoPass(doc->pageList, nullptr, true, flags, callback, context);
    }
    if (!err && (flags & kSheetsStyles) && doc->styleList) {
        // The style list is handed over as one block; its elements are not walked.
        err = callback(context, doc->styleList, 0);
        if (err) {
            UndoPass(doc->masterList, nullptr, true, flags, callback, context);
            UndoPass(doc->pageList, nullptr, true, flags, callback, context);
        }
    }
    return err ? Fail(err, __LINE__) : 0;
}

ErrorCode RefreshDocumentShapes(DocumentRecord* document) {
    if (!document || !document->root) return 0;
    struct Context {
        BlockRef* store;
    } ctx{document->root};
    return ForEachDocumentSheet(
        document->root, kEverySheet,
        [](void* c, BlockRef* sheet, int undo) -> ErrorCode {
            // A notification cannot be taken back, so undo calls are ignored.
            if (undo) return 0;
            const DocumentSheetServices* s = DocumentSheets();
            if (!s || !s->NotifyChange || sheet->type != kPageType) return 0;
            BlockRef* store = static_cast<Context*>(c)->store;
            return ForEachSheetBelow(sheet, [&](BlockRef* member) {
                if (WordAt(member, kSheetFlagWordOffset) & 0x0004) s->NotifyChange(2106, store, member->type, member->id, 0);
            });
        },
        &ctx);
}

ErrorCode ForEachPageShape(BlockRef* ref, bool postOrder, ShapeSheetCallback callback, void* context) {
    struct Walk {
        bool post;
        ShapeSheetCallback callback;
        void* context;
    } walk{postOrder, callback, context};
    return ForEachDocumentSheet(
        ref, kAllPages,
        [](void* c, BlockRef* page, int undo) -> ErrorCode {
            auto* w = static_cast<Walk*>(c);
            if (undo) return 0;
            // A result of 1 from the callback leaves the page's tree and ends the page pass, and
            // the walk as a whole then reports success.
            return ForEachSheetBelow(page, [w](BlockRef* sheet) { return w->callback(w->context, sheet); }, 0, w->post);
        },
        &walk);
}

int MasterHasInstances(BlockRef* ref, WORD masterId) {
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->GetShapeMaster) return 0;
    struct Context {
        WORD master;
        int found;
    } ctx{masterId, 0};
    ForEachDocumentSheet(
        ref, kAllPages,
        [](void* c, BlockRef* page, int undo) -> ErrorCode {
            auto* x = static_cast<Context*>(c);
            if (undo || x->found) return 0;
            ForEachSheetBelow(page, [&](BlockRef* sheet) {
                if (DocumentSheets()->GetShapeMaster(sheet) == x->master) x->found = 1;
            });
            // Returning 1 stops the page walk without an error once an instance is found. Sheets
            // left on the same page are still visited, as the inner function has no result to stop
            // with.
            return x->found ? 1 : 0;
        },
        &ctx);
    return ctx.found;
}

ErrorCode GetMasterDisplayName(BlockRef* object, char* buffer, DWORD size) {
    if (buffer && size) buffer[0] = 0;
    if (!object || object->type != kMasterType) return Fail(kErrNullRef, __LINE__);
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->GetMasterName) return Fail(kErrNoSuchOperation, __LINE__);
    WORD source = WordAt(object, kMasterCopySourceOffset);
    // A copy shows the name of the master it was made from, looked up by id among its siblings. If
    // that master cannot be opened, the error is returned and the buffer stays empty.
    if (source < 0xFFFF && object->parent) {
        BlockRef* m = nullptr;
        ErrorCode err = OpenBlockById(object->parent, &m, source, 0);
        if (err) return err;
        err = s->GetMasterName(m, buffer, size);
        ReleaseRef(m);
        return err;
    }
    return s->GetMasterName(object, buffer, size);
}

// --- start-up ---------------------------------------------------------------------

void StampOpenDocuments() {
    const DocumentShellServices* shell = DocumentShell();
    if (!shell || !shell->StampDocumentDates) return;
    if (shell->AreDateUpdatesSuspended && shell->AreDateUpdatesSuspended()) return;
    // The first document that fails to be stamped ends the round; the rest wait for the next one.
    for (DocumentRecord* d = FirstDocument(); d; d = d->NextDocument())
        if (shell->StampDocumentDates(d, 1)) break;
}

ErrorCode DocumentModuleStartupStep(WORD step) {
    const DocumentShellServices* shell = DocumentShell();
    switch (step) {
        case 2004: return RegisterDocumentBlockTypes();
        case 2009: return shell && shell->RegisterCommandTable ? shell->RegisterCommandTable() : 0;
        case 2010: {
            if (!shell || !shell->QueuePeriodicAction) return 0;
            DWORD interval = shell->AnimationSetting ? shell->AnimationSetting() : 0;
            // A setting of 0, or no setting service, falls back to 60000.
            return shell->QueuePeriodicAction(interval ? interval : 60000, StampOpenDocuments);
        }
        default: return 0;
    }
}
