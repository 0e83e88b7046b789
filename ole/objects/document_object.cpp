/*
 * Implements the document's COM object, whose memory holds the interface, the plain fields and,
 * built in place, the program's own document record. The record forwards its reference count to
 * the object, and the object's slots forward store, close and rename work to the record.
 * InstallDocumentObjects hands the application's list the functions that create, link and
 * initialize documents; InitDocument has to run before a document has a record. Opening a store
 * registers the document as running, closing it revokes that, and the last release takes the
 * document off the list and frees what it holds. Server and Automation objects come from the
 * registered links on request.
 */
#include "ole/objects/document_object.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <strings.h>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/component/hresult_map.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/store/file_store.h"
#include "ole/objects/application_object.h"
#include "platform/com/drag_drop.h"
#include "platform/com/external_lock.h"
#include "platform/com/ole_document.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/oleaut/dispatch.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

constexpr char kSource[] = "DOCOBJ";
constexpr ErrorCode kErrNotServed = 0xFFFF;  // the served document's slots are not here yet
constexpr ErrorCode kErrNoBlock = 2;

// The interfaces the aggregates answer.
constexpr IID IID_ForeignObjectHelper = {0x00021A8B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

const DocumentObjectLinks* g_links = nullptr;
PLEXA_SERVICE_TABLE(DocumentObjectLinks, g_links);

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Untitled documents are named by the library's running number.
UINT g_untitledNumber = 1;

struct ObjectRecord;

// The object's own fields; plain data, valid zero-filled. The aggregates'
// slots come first, as the class table places them.
struct DocumentFields {
    IUnknown* serverAggregate;      // the embedded server object
    IUnknown* automationAggregate;  // the Automation Document object
    DocumentList* application;
    // Links to the next document without a reference; DocumentFinalRelease takes the document out
    // of the chain before it goes.
    IUnknown* next;
    IUnknown* firstServer;
    IUnknown* primaryServer;  // not counted
    DWORD serverValue;
    DWORD serverValue43;
    DWORD noLock;
    // Non-zero while the document owns one application lock, which its last release gives back.
    DWORD holdsLock;
    // A counted reference to the document's own name, made when first asked for and dropped on a
    // rename so that the next request builds it anew.
    IMoniker* fileMoniker;
    // A counted reference to the name the container gave; GetDocumentMoniker answers it, or null,
    // for an embedded document.
    IMoniker* containerMoniker;
    WORD dataSetting;
    WORD secondValue;
    // Owned by the document and kept locked for as long as it is held, because notesAddress points
    // into it. Unlock it before freeing it.
    HGLOBAL notesLink;
    BYTE* notesAddress;
    // Counted. This and customToolbars may be the same object, in which case each field holds a
    // reference of its own.
    IUnknown* customMenus;
    IUnknown* customToolbars;
    // Null or a pointer to an entry of kLoadableClasses, never to a caller's memory.
    const CLSID* loadedClass;
    DWORD notificationsOff;
    DWORD runningCookie;  // the running-object registration, 0 when none
    // Set once the record has been constructed in recordBytes. Until then those bytes are only
    // zeros, so reach the record through RecordOf, which tests this.
    DWORD recordMade;
    // Marks where the record begins; the object is allocated larger than this struct, by
    // kDocumentSize, so fields must not be added after it.
    alignas(void*) unsigned char recordBytes[1];  // the record (sized below)
};

DocumentFields* FieldsOf(const void* itf) { return static_cast<DocumentFields*>(ObjectFields(itf)); }
DocumentRecordObject* Doc(IUnknown* d) { return static_cast<DocumentRecordObject*>(d); }

// The program's document record, living in the object's memory; its
// reference count is the object's.
struct ObjectRecord final : DocumentRecord {
    explicit ObjectRecord(DocumentRecordObject* object) : self(object) {}
    ~ObjectRecord() override = default;

    ULONG AddRef() override { return self->AddRef(); }
    ULONG Release() override { return self->Release(); }
    DocumentRecord* NextDocument() override;
    ErrorCode AttachStore(BlockRef* rootRef, bool newDocument) override;
    void DetachStore() override {
        Keep keep(self);
        RevokeRunning();
        DocumentRecord::DetachStore();
    }
    // With no identity to keep: the contents go, then the list's reference.
    void Destroy() override {
        // The list's reference may be the last one. Without this hold, dropping it would run
        // DocumentFinalRelease, which destroys this record while its own method is still running.
        Keep keep(self);
        // Has to come before the contents go, because the announcement is made only while the
        // record still has its root.
        TellClosing();
        DestroyContents();
        DropListReference();
    }
    ErrorCode LastWindowClosed() override {
        Keep keep(self);
        TellClosing();
        // The running registration holds a reference to the object, so a closed document would
        // stay alive and reachable by name if it were left in place.
        RevokeRunning();
        return DocumentRecord::LastWindowClosed();
    }
    // Clients hear once that the document closes, whichever road closes it.
    void TellClosing() {
        if (root) AnnounceDocumentClose(this);
    }
    LONG LockDocument(DWORD lock, DWORD lastUnlockReleases) override {
        return self->LockDocument(lock, lastUnlockReleases);
    }

    // Shared by Destroy and the last release. It leaves the list reference alone, so a caller that
    // wants to keep the object's identity can use it too.
    void DestroyContents() {
        RevokeRunning();
        ReleaseParts();
    }
    void RevokeRunning();
    void RegisterRunning();

    // Holds the object across a call that may give its other references back.
    struct Keep {
        explicit Keep(DocumentRecordObject* o) : object(o) { object->AddRef(); }
        ~Keep() { object->Release(); }
        DocumentRecordObject* object;
    };

    // Not counted: the record lives inside the object, and a reference to it from there would keep
    // the object alive for good.
    DocumentRecordObject* self;
};

static_assert(alignof(ObjectRecord) <= alignof(void*));
// The record starts at recordBytes and needs its full size from there, so the one declared byte is
// not counted on its own.
constexpr size_t kFieldsSize = offsetof(DocumentFields, recordBytes) + sizeof(ObjectRecord);
constexpr uintptr_t kDocumentSize = kObjectFieldsOffset + kFieldsSize;

ObjectRecord* RecordOf(IUnknown* d) {
    if (!d) return nullptr;
    DocumentFields* f = FieldsOf(d);
    return f->recordMade ? reinterpret_cast<ObjectRecord*>(f->recordBytes) : nullptr;
}

bool HasStore(IUnknown* d) {
    ObjectRecord* r = RecordOf(d);
    return r && r->root;
}

// --- monikers ------------------------------------------------------------------

HRESULT WideFileMoniker(const char* name, IMoniker** out) {
    WCHAR wide[MAX_PATH + 1];
    // The length includes the terminating null. A name that does not fit gives 0 and ends as an
    // invalid argument.
    const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH + 1);
    if (n <= 0) return E_INVALIDARG;
    return CreateFileMoniker(wide, out);
}

// A moniker of the name; an untitled document takes the first running
// number whose name is not running yet.
HRESULT MakeOwnMoniker(const char* name, IMoniker** out) {
    *out = nullptr;
    if (name && *name) return WideFileMoniker(name, out);
    IRunningObjectTable* rot = nullptr;
    GetRunningObjectTable(0, &rot);
    for (int tries = 0; tries < 100000; ++tries) {
        IMoniker* m = nullptr;
        const HRESULT hr = OleStdCreateTempFileMoniker("PLEXA", g_untitledNumber, nullptr, 0, &m);
        if (FAILED(hr)) return hr;
        // Without a running object table the first number is taken as it is.
        if (!rot || rot->IsRunning(m) != S_OK) {
            *out = m;
            // The number is not advanced on success. The next search starts at the same one and
            // passes it only if it is running by then: with 1 running, the second untitled
            // document gets 2.
            return S_OK;
        }
        m->Release();
        ++g_untitledNumber;
    }
    return E_FAIL;
}

const char* FileNameOf(ObjectRecord* r) { return r && r->root ? StoreFileName(r->root) : nullptr; }

// Takes over the caller's reference to the new moniker and adds none. Pass null to clear the
// field.
void Replace(IMoniker** kept, IMoniker* m) {
    if (*kept) (*kept)->Release();
    *kept = m;
}

// --- the slots ------------------------------------------------------------------

IUnknown* FirstFromHere(void* self, DWORD includeAll) {
    auto* d = static_cast<IUnknown*>(self);
    if (includeAll) return d;
    for (; d; d = FieldsOf(d)->next)
        if (HasStore(d)) return d;
    return nullptr;
}

IUnknown* GetNextDocument(void* self, DWORD includeAll) {
    IUnknown* next = FieldsOf(self)->next;
    return next ? Doc(next)->FirstFromHere(includeAll) : nullptr;
}

DocumentList* GetApplication(void* self) { return FieldsOf(self)->application; }
IUnknown* FirstServerObject(void* self) { return FieldsOf(self)->firstServer; }
WORD SetFirstServerObject(void* self, IUnknown* object) {
    FieldsOf(self)->firstServer = object;
    return 0;
}
DWORD GetServerValue(void* self) { return FieldsOf(self)->serverValue; }
WORD SetServerValue(void* self, DWORD value) {
    FieldsOf(self)->serverValue = value;
    return 0;
}

// The moniker returned carries a reference for the caller. For an embedded document nothing is
// made up: without a container moniker the answer is null, whatever assign says.
IMoniker* GetDocumentMoniker(void* self, DWORD assign) {
    DocumentFields* f = FieldsOf(self);
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    if (r && r->embedded) {
        // The container's name for it; the server object's own comes with it.
        if (f->containerMoniker) f->containerMoniker->AddRef();
        return f->containerMoniker;
    }
    // With OLEGETMONIKER_ONLYIFTHERE a missing name stays missing; any other value builds one from
    // the store's file name, or an untitled one when there is none.
    if (!f->fileMoniker && assign != OLEGETMONIKER_ONLYIFTHERE) {
        IMoniker* m = nullptr;
        if (SUCCEEDED(MakeOwnMoniker(FileNameOf(r), &m))) f->fileMoniker = m;
    }
    if (f->fileMoniker) f->fileMoniker->AddRef();
    return f->fileMoniker;
}

WORD NotServed(void*) { return Fail(kErrNotServed, __LINE__); }
WORD Nothing(void*) { return 0; }

WORD AttachStoreSlot(void* self, BlockRef* root, DWORD newDocument) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    return r ? r->AttachStore(root, newDocument != 0) : Fail(kErrNotServed, __LINE__);
}
WORD DetachStoreSlot(void* self) {
    if (ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self))) r->DetachStore();
    return 0;
}

// Each server object of the document, told what the document's slot asks of it.
void ForEachServer(void* self, WORD slot, DWORD argument) {
    const DocumentObjectLinks* links = g_links;
    if (!links || !links->NextServerObject || !links->CallServerSlot) return;
    for (IUnknown* s = FieldsOf(self)->firstServer; s; s = links->NextServerObject(s))
        links->CallServerSlot(s, slot, argument);
}
WORD EmbeddingChanged(void* self) {
    ForEachServer(self, 20, 0);
    return 0;
}

// With keepIdentity the contents go but the object stays in the list with its references.
// Otherwise the close is announced as well and the list's reference is dropped, which may end the
// object.
WORD DestroyRecord(void* self, DWORD keepIdentity) {
    if (ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self))) {
        if (keepIdentity) r->DestroyContents();
        else r->Destroy();
    }
    return 0;
}
WORD CloseDocumentSlot(void* self) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    if (!r) return 0;
    AnnounceDocumentClose(r);
    return r->LastWindowClosed();
}
// A saved-as document runs under its new name.
WORD TakeNewName(void* self) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    if (!r || r->embedded) return 0;
    // Read before the revoke, which clears the cookie. The old moniker is then dropped so that
    // RegisterRunning has to build one from the new file name. A document that was not running
    // stays so.
    const bool running = FieldsOf(self)->runningCookie != 0;
    r->RevokeRunning();
    Replace(&FieldsOf(self)->fileMoniker, nullptr);
    if (running) r->RegisterRunning();
    return 0;
}
WORD MarkDirty(void* self) {
    if (ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self))) MarkDocumentDirty(r);
    return 0;
}

HRESULT LockDocument(void* self, DWORD lock, DWORD lastUnlockReleases) {
    IUnknown* unknown = nullptr;
    // The external lock is placed on the object's IUnknown, the one pointer COM treats as its
    // identity, so locks and unlocks meet on the same object.
    HRESULT hr = static_cast<IUnknown*>(self)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (FAILED(hr)) return hr;
    hr = CoLockObjectExternal(unknown, lock ? TRUE : FALSE, lastUnlockReleases ? TRUE : FALSE);
    unknown->Release();
    return hr;
}

WORD ServerSlot7(void* self) {
    ForEachServer(self, 31, 0);
    return 0;
}
WORD DataChanged(void* self, DWORD flags) {
    // notificationsOff silences this call and slot 36; close, save and rename are still sent.
    if (!FieldsOf(self)->notificationsOff) ForEachServer(self, 32, flags);
    return 0;
}
WORD SendOnClose(void* self) {
    ForEachServer(self, 33, 0);
    return 0;
}
WORD SendOnSave(void* self) {
    ForEachServer(self, 34, 0);
    return 0;
}
WORD SendOnRename(void* self) {
    ForEachServer(self, 35, 0);
    return 0;
}
WORD ServerSlot12(void* self) {
    if (!FieldsOf(self)->notificationsOff) ForEachServer(self, 36, 0);
    return 0;
}
DWORD NoLockFlag(void* self) { return FieldsOf(self)->noLock; }
WORD SetDataSetting(void* self, WORD value) {
    FieldsOf(self)->dataSetting = value;
    return 0;
}
WORD MarkEmbedded(void* self) {
    if (ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self))) r->embedded = 1;
    return 0;
}
IUnknown* ContainerObject(void*) { return nullptr; }  // made by the container side when it comes
WORD SetServerValue43(void* self, DWORD value) {
    FieldsOf(self)->serverValue43 = value;
    return 0;
}
WORD SetSecondValue(void* self, WORD value) {
    FieldsOf(self)->secondValue = value;
    return 0;
}
// Records the flag only. Taking or giving back the application lock itself is up to the caller,
// and a flag set without a lock would make the last release unlock once too often.
WORD SetHoldsApplicationLock(void* self, DWORD flag) {
    FieldsOf(self)->holdsLock = flag;
    return 0;
}
DWORD HoldsApplicationLock(void* self) { return FieldsOf(self)->holdsLock; }

WORD RegisterDocumentMoniker(void* self, LPCSTR name, IMoniker* moniker) {
    DocumentFields* f = FieldsOf(self);
    if (moniker) {
        // Added before Replace releases the old one, so registering the moniker that is already
        // kept does not destroy it.
        moniker->AddRef();
        Replace(&f->containerMoniker, moniker);
        return 0;
    }
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    // An embedded document is known by its container's moniker, so a plain name is ignored without
    // an error.
    if (r && r->embedded) return 0;
    IMoniker* m = nullptr;
    // Null means the store's file name. An empty name is passed on as given, and MakeOwnMoniker
    // then picks an untitled number.
    const HRESULT hr = MakeOwnMoniker(name ? name : FileNameOf(r), &m);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    Replace(&f->fileMoniker, m);
    return 0;
}

IUnknown* PrimaryServerObject(void* self) { return FieldsOf(self)->primaryServer; }
WORD GetDataSetting(void* self) { return FieldsOf(self)->dataSetting; }
WORD RefreshPresentations(void* self) {
    ForEachServer(self, 53, 0);
    return 0;
}
BYTE GetStoreByte(void*) { return 0; }  // the store's record byte comes with the served document
WORD SetStoreByte(void* self, BYTE) { return NotServed(self); }

// Keeps a private copy, so the caller still owns the block it passed. Up to the point where the
// old link is freed, each failure leaves the document's earlier link in place.
WORD AttachNotesLink(void* self, HGLOBAL link) {
    DocumentFields* f = FieldsOf(self);
    // The given record is read within its block: a shorter block is damaged
    // data, and the link the document had stays.
    if (!link || GlobalSize(link) < kNotesLinkSize) return Fail(kErrBadDisk, __LINE__);
    const auto* given = static_cast<const BYTE*>(GlobalLock(link));
    if (!given) return Fail(kErrBadDisk, __LINE__);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kNotesLinkSize);
    auto* copy = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!copy) {
        GlobalUnlock(link);
        if (block) GlobalFree(block);
        return Fail(kErrNoBlock, __LINE__);
    }
    std::memcpy(copy, given, kNotesLinkSize);
    GlobalUnlock(link);
    // A non-zero mark byte means the record needs converting. That is done on the copy, so the
    // caller's data stays as it was; with no converter registered the call fails.
    if (copy[kNotesLinkEarlierMark]) {
        const DocumentObjectLinks* links = g_links;
        const ErrorCode e = links && links->ConvertEarlierNotesLink
                                ? links->ConvertEarlierNotesLink(copy, kNotesLinkSize)
                                : kErrNotServed;
        if (e) {
            GlobalUnlock(block);
            GlobalFree(block);
            return Fail(e, __LINE__);
        }
    }
    // The old block goes only now that the new one is complete.
    if (f->notesLink) {
        GlobalUnlock(f->notesLink);
        GlobalFree(f->notesLink);
    }
    f->notesLink = block;
    // The new block is deliberately not unlocked here, which keeps this address valid until the
    // link is replaced or the document ends.
    f->notesAddress = copy;
    const DocumentObjectLinks* links = g_links;
    if (links && links->GetNotesFields) {
        // By now the new link is in place, so an error from here is returned with that link kept.
        if (ErrorCode e = links->GetNotesFields(RecordOf(static_cast<IUnknown*>(self)), copy)) return Fail(e, __LINE__);
    }
    return 0;
}

BlockRef* GetStore(void* self) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    return r ? r->root : nullptr;
}

// SetLoadedClassId stores the address of an entry, which stays valid because the table has static
// storage.
const CLSID kLoadableClasses[] = {CLSID_DrawingDocument, CLSID_DrawingDocument1};

DWORD GetLoadedClassId(void* self, CLSID* out) {
    const CLSID* kept = FieldsOf(self)->loadedClass;
    if (out) *out = kept ? *kept : GUID_NULL;
    return kept ? 1 : 0;
}
WORD SetLoadedClassId(void* self, const CLSID* id) {
    if (!id) return 0;
    // Comparing by value and keeping the table's address means the caller's id may go away
    // afterwards. An unknown id leaves the earlier choice unchanged.
    for (const CLSID& c : kLoadableClasses)
        if (*id == c) FieldsOf(self)->loadedClass = &c;
    return 0;  // any other id is ignored
}

// The block returned belongs to the caller. 0 stands for no link, no registered copier, no memory
// or a failed copy alike.
HGLOBAL CopyNotesLink(void* self) {
    DocumentFields* f = FieldsOf(self);
    const DocumentObjectLinks* links = g_links;
    if (!f->notesAddress || !links || !links->CopyNotesNote) return 0;
    HGLOBAL out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    if (!out) return 0;
    // A non-zero result is a failure, and the new block is freed here since nobody else knows of
    // it.
    if (links->CopyNotesNote(f->notesAddress, out)) {
        GlobalFree(out);
        return 0;
    }
    return out;
}

// --- custom menus and toolbars ----------------------------------------------------

void ReadFile(ObjectRecord* r, WORD which, char* buffer, DWORD size) {
    // Ends the text first, so a document without a store reads as an empty name.
    buffer[0] = 0;
    if (r && r->root) ReadListString(r->root, which, buffer, size);
}

// The kept object of one family, or one loaded from the file the document
// names; the other family's object serves when both name one file.
IUnknown* CustomRoot(void* self, bool menus, bool load) {
    DocumentFields* f = FieldsOf(self);
    IUnknown*& kept = menus ? f->customMenus : f->customToolbars;
    // A kept object is used without looking at the file name again; a changed name takes effect
    // only after the field is cleared, as SetCustomFile does.
    if (!kept && load) {
        ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
        char file[MAX_PATH], other[MAX_PATH];
        ReadFile(r, menus ? kCustomMenusFileString : kCustomToolbarsFileString, file, sizeof file);
        // Nothing is stored when no file is named, so a later call looks again.
        if (!*file) return nullptr;
        IUnknown* sibling = menus ? f->customToolbars : f->customMenus;
        ReadFile(r, menus ? kCustomToolbarsFileString : kCustomMenusFileString, other, sizeof other);
        // Sharing needs an object that is already loaded. If menus and toolbars both name the same
        // file, differing in case at most, the first request loads it and the second takes the
        // same object.
        if (sibling && strcasecmp(file, other) == 0) {
            // The second field needs its own reference because SetCustomRoot releases the two
            // fields separately.
            sibling->AddRef();
            kept = sibling;
        } else {
            IUnknown* loaded = nullptr;
            if (FAILED(LoadUIObjectFromFile(file, &loaded)) || !loaded) return nullptr;
            kept = loaded;
        }
    }
    // This reference is the caller's, on top of the one the field holds.
    if (kept) kept->AddRef();
    return kept;
}

WORD SetCustomRoot(void* self, bool menus, IUnknown* object) {
    DocumentFields* f = FieldsOf(self);
    IUnknown*& kept = menus ? f->customMenus : f->customToolbars;
    // The new object is counted before the old one is released, so setting the object already kept
    // does not destroy it.
    if (object) object->AddRef();
    if (kept) kept->Release();
    kept = object;
    return 0;
}

WORD SetCustomFile(void* self, bool menus, LPCSTR name) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    // Comes first so that CustomRoot below finds the field empty and reads the new name; otherwise
    // it would return the old object. The field stays cleared even if the name cannot be written.
    SetCustomRoot(self, menus, nullptr);
    if (!r || !r->root) return Fail(kErrNotServed, __LINE__);
    if (ErrorCode e = WriteListString(r->root, menus ? kCustomMenusFileString : kCustomToolbarsFileString, name, nullptr))
        return Fail(e, __LINE__);
    if (!name || !*name) return 0;
    IUnknown* root = CustomRoot(self, menus, true);
    // A file that cannot be loaded is no error here: its name has been written, and the next
    // request tries again.
    if (!root) return 0;
    VUIObject* ui = nullptr;
    if (SUCCEEDED(root->QueryInterface(IID_VUIObject, reinterpret_cast<void**>(&ui)))) {
        ui->UpdateUI();
        ui->Release();
    }
    root->Release();
    return 0;
}

IUnknown* GetCustomMenus(void* self) { return CustomRoot(self, true, true); }
WORD SetCustomMenus(void* self, IUnknown* object) { return SetCustomRoot(self, true, object); }
WORD GetCustomMenusFile(void* self, LPSTR buffer, DWORD size) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    return r && r->root ? ReadListString(r->root, kCustomMenusFileString, buffer, size) : 0;
}
WORD SetCustomMenusFile(void* self, LPCSTR name) { return SetCustomFile(self, true, name); }
// Unlike the menus, which are loaded whenever asked for, toolbars are loaded only if load is
// non-zero; with 0 only an object already kept is returned.
IUnknown* GetCustomToolbars(void* self, DWORD load) { return CustomRoot(self, false, load != 0); }
WORD SetCustomToolbars(void* self, IUnknown* object) { return SetCustomRoot(self, false, object); }
WORD GetCustomToolbarsFile(void* self, LPSTR buffer, DWORD size) {
    ObjectRecord* r = RecordOf(static_cast<IUnknown*>(self));
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    return r && r->root ? ReadListString(r->root, kCustomToolbarsFileString, buffer, size) : 0;
}
WORD SetCustomToolbarsFile(void* self, LPCSTR name) { return SetCustomFile(self, false, name); }

// --- the class ---------------------------------------------------------------------

template <class F>
const void* Slot(F f) {
    return reinterpret_cast<const void*>(f);
}

// The position in this list is the slot number callers use, so entries may be replaced but not
// removed or reordered. The table has 71 slots, numbered 0 to 70, with the first three shared.
extern const InterfaceVtable<71> kDocumentTable;
const InterfaceVtable<71> kDocumentTable = {
    {&kDocumentTable.link, static_cast<intptr_t>(kHeaderOffset), sizeof(void*), &IID_DocumentRecordObject,
     71 * sizeof(void*), kDocumentSize},
    &kDocumentTable.record,
    PrefixOf<DocumentRecordObject>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2),
     Slot(&FirstFromHere), Slot(&GetNextDocument), Slot(&GetApplication), Slot(&FirstServerObject),  // 3-6
     Slot(&SetFirstServerObject), Slot(&GetServerValue), Slot(&SetServerValue),                      // 7-9
     Slot(&GetDocumentMoniker),                                                                       // 10
     Slot(&NotServed), Slot(&NotServed), Slot(&NotServed), Slot(&NotServed), Slot(&NotServed),        // 11-15
     Slot(&NotServed), Slot(&NotServed), Slot(&AttachStoreSlot), Slot(&DetachStoreSlot),              // 16-19
     Slot(&EmbeddingChanged), Slot(&NotServed), Slot(&Nothing), Slot(&NotServed),                     // 20-23
     Slot(&DestroyRecord), Slot(&CloseDocumentSlot), Slot(&TakeNewName), Slot(&MarkDirty),              // 24-27
     Slot(&NotServed), Slot(&NotServed), Slot(&LockDocument), Slot(&ServerSlot7),                     // 28-31
     Slot(&DataChanged), Slot(&SendOnClose), Slot(&SendOnSave), Slot(&SendOnRename),                  // 32-35
     Slot(&ServerSlot12), Slot(&NoLockFlag), Slot(&SetDataSetting), Slot(&MarkEmbedded),              // 36-39
     Slot(&NotServed), Slot(&NotServed), Slot(&ContainerObject), Slot(&SetServerValue43),             // 40-43
     Slot(&NotServed), Slot(&NotServed), Slot(&SetSecondValue), Slot(&NotServed),                     // 44-47
     Slot(&SetHoldsApplicationLock), Slot(&HoldsApplicationLock), Slot(&RegisterDocumentMoniker),     // 48-50
     Slot(&PrimaryServerObject), Slot(&GetDataSetting), Slot(&RefreshPresentations),                  // 51-53
     Slot(&SetStoreByte), Slot(&GetStoreByte), Slot(&AttachNotesLink), Slot(&GetStore),               // 54-57
     Slot(&NotServed), Slot(&GetLoadedClassId), Slot(&SetLoadedClassId), Slot(&NotServed),            // 58-61
     Slot(&CopyNotesLink), Slot(&GetCustomMenus), Slot(&SetCustomMenus), Slot(&GetCustomMenusFile),   // 62-65
     Slot(&SetCustomMenusFile), Slot(&GetCustomToolbars), Slot(&SetCustomToolbars),                   // 66-68
     Slot(&GetCustomToolbarsFile), Slot(&SetCustomToolbarsFile)}};                                    // 69-70

const InterfaceRecord* const kDocumentNested[] = {&kDocumentTable.record, nullptr};

// The aggregate makers are given the object's header and not an interface pointer, so the fields
// are found from the start of the object.
DocumentFields* FieldsOfHeader(ObjectHeader* header) {
    return reinterpret_cast<DocumentFields*>(ObjectStartOfHeader(header) + kObjectFieldsOffset);
}

HRESULT MakeServerObject(ObjectHeader* header, IUnknown* outer, REFIID iid, IUnknown** out) {
    const DocumentObjectLinks* links = g_links;
    // E_NOINTERFACE makes an unregistered server side look like an interface the document does not
    // support.
    if (!links || !links->CreateEmbeddedServerObject) return E_NOINTERFACE;
    const HRESULT hr = links->CreateEmbeddedServerObject(header, outer, iid, out);
    if (SUCCEEDED(hr) && out) FieldsOfHeader(header)->primaryServer = *out;  // kept without a reference
    return hr;
}

HRESULT MakeAutomationDocument(ObjectHeader* header, IUnknown* outer, REFIID iid, IUnknown** out) {
    const DocumentObjectLinks* links = g_links;
    if (!links || !links->CreateAutomationDocument) return E_NOINTERFACE;
    return links->CreateAutomationDocument(header, outer, iid, out);
}

// The interface ids that lead to the embedded server object. The null entry ends the list, so new
// ids go before it.
const IID* const kServerIds[] = {&IID_EmbeddedServerObject,  &IID_IDataObject,     &IID_IOleObject,
                                 &IID_IOleInPlaceObject,     &IID_IOleInPlaceActiveObject,
                                 &IID_ForeignObjectHelper,   &IID_IOleDocument,    &IID_IOleDocumentView,
                                 &IID_IPrint,                &IID_IOleCommandTarget, &IID_IPersistStorage,
                                 &IID_IPersistFile,          &IID_IViewObject,     &IID_IViewObject2,
                                 &IID_IStdMarshalInfo,       &IID_IOleWindow,      nullptr};
const IID* const kAutomationIds[] = {&IID_IDispatch, &IID_AutomationDocument, nullptr};

// Ties each aggregate to the field that holds it, its maker and its ids; the zero record ends the
// table.
const AggregateRecord kDocumentAggregates[] = {
    {kObjectFieldsOffset + offsetof(DocumentFields, serverAggregate), 0, nullptr, &MakeServerObject, kServerIds},
    {kObjectFieldsOffset + offsetof(DocumentFields, automationAggregate), 0, nullptr, &MakeAutomationDocument,
     kAutomationIds},
    {0, 0, nullptr, nullptr, nullptr}};

// The last release: the record's contents go, the document leaves the
// list, and the application lock it held is given back.
void DocumentFinalRelease(void* start) {
    auto* self = static_cast<IUnknown*>(start);
    DocumentFields* f = FieldsOf(start);
    ObjectRecord* r = RecordOf(self);
    // Runs while the document is still linked and its fields are intact.
    if (r) r->DestroyContents();
    DocumentList* app = ApplicationObject();  // none once the program has let it go
    // The list outlives the application object: a document whose last
    // window goes with the frame leaves it too.
    auto* first = static_cast<IUnknown*>(rsvd_appcb.FirstDocument);
    // The head lives in the control block and is changed directly, since the application object
    // may be gone. Otherwise the predecessor is searched for and linked past this document: with
    // A, B, C and B leaving, A then points to C.
    if (first == self) {
        rsvd_appcb.FirstDocument = f->next;
    } else {
        for (IUnknown* d = first; d; d = FieldsOf(d)->next)
            if (FieldsOf(d)->next == self) {
                FieldsOf(d)->next = f->next;
                break;
            }
    }
    f->next = nullptr;
    if (f->holdsLock) {
        // Cleared before the unlock, which may close all windows and quit when it was the last
        // lock in an embedding copy; a nested look at the flag then finds nothing left to give
        // back. The document is off the list by this time.
        f->holdsLock = 0;
        if (app) app->ReleaseApplicationLock();
    }
    Replace(&f->fileMoniker, nullptr);
    Replace(&f->containerMoniker, nullptr);
    SetCustomRoot(start, true, nullptr);
    SetCustomRoot(start, false, nullptr);
    if (f->notesLink) {
        GlobalUnlock(f->notesLink);
        GlobalFree(f->notesLink);
        f->notesLink = 0;
        f->notesAddress = nullptr;
    }
    if (r) {
        // The record was built in the object's own memory, so its destructor is called by hand and
        // nothing is freed here. Clearing recordMade makes RecordOf answer null afterwards.
        r->~ObjectRecord();
        f->recordMade = 0;
    }
}

extern const InterfaceClass kDocumentClass;
const InterfaceClass kDocumentClass = {
    {{&kDocumentClass.link, 0, sizeof(ObjectHeader), &IID_IUnknown, 3 * sizeof(void*), kDocumentSize},
     &CLSID_DocumentRecordObject, kDocumentNested, kDocumentAggregates, &DocumentFinalRelease, kHeaderOffset,
     kObjectOnProgramHeap, kObjectAllocated},
    &kDocumentClass.descriptor,
    PrefixOf<IUnknown>(),
    {OwnUnknownSlot(0), OwnUnknownSlot(1), OwnUnknownSlot(2)}};

// --- what the application's list asks -------------------------------------------------

IUnknown* ListNext(IUnknown* d) { return FieldsOf(d)->next; }
void ListSetNext(IUnknown* d, IUnknown* next) { FieldsOf(d)->next = next; }
void InitDocument(IUnknown* d, DWORD noLock) {
    DocumentFields* f = FieldsOf(d);
    // Builds the record once; a repeated call refreshes the application pointer and the flag but
    // does not construct over a live record.
    if (!f->recordMade) {
        auto* r = new (f->recordBytes) ObjectRecord(Doc(d));
        // The no-lock flag also marks the record as a temporary copy, which keeps it out of the
        // running object table and skips the link update on opening.
        r->temporaryCopy = noLock;
        f->recordMade = 1;
    }
    f->application = ApplicationObject();
    f->noLock = noLock;
}
void MarkHoldsLock(IUnknown* d) { FieldsOf(d)->holdsLock = 1; }
// Gives back the creation reference. If it is the last, DocumentFinalRelease unlinks the document
// and returns its application lock.
void DestroyNeverOpened(IUnknown* d) { d->Release(); }
bool ShowsEditableDocument(HWND window) {
    DocWindowRecord* w = GetDocWindowRecord(window);
    DocumentRecord* r = w ? w->document : nullptr;
    // A window without a document record, or a document without a store, counts as not editable.
    return r && r->root && !IsStoreReadOnly(r->root);
}

const DocumentObjectServices kDocumentServices = {&kDocumentClass.descriptor, ListNext, ListSetNext, InitDocument,
                                                  MarkHoldsLock, HasStore, DestroyNeverOpened, ShowsEditableDocument};

// The UI objects' roots of a window's document.
IUnknown* WindowDocumentRoot(HWND window, bool menus) {
    DocWindowRecord* w = GetDocWindowRecord(window);
    DocumentRecordObject* d = w ? DocumentObjectOfRecord(w->document) : nullptr;
    if (!d) return nullptr;
    // Either call returns a counted reference, which passes to the caller.
    return menus ? d->GetCustomMenus() : d->GetCustomToolbars(1);
}
const UIRootServices kDocumentRoots = {[](HWND w) { return WindowDocumentRoot(w, true); },
                                       [](HWND w) { return WindowDocumentRoot(w, false); }};

}  // namespace

// Asks with includeAll 0, so documents without a store are stepped over.
DocumentRecord* ObjectRecord::NextDocument() { return RecordOf(self->GetNextDocument(0)); }

ErrorCode ObjectRecord::AttachStore(BlockRef* rootRef, bool newDocument) {
    // The base attaches the store first because the running name is taken from its file; a failed
    // attach registers nothing.
    if (ErrorCode e = DocumentRecord::AttachStore(rootRef, newDocument)) return e;
    RegisterRunning();
    // A user's document that opened shows its links' sources as they are now.
    if (!temporaryCopy && !newDocument && g_links && g_links->UpdateDocumentLinks)
        g_links->UpdateDocumentLinks(this, FALSE);
    return 0;
}

// A document the user or a client can reach runs under its name; a
// temporary copy of a file does not.
void ObjectRecord::RegisterRunning() {
    // An existing cookie means the document is already registered; a second registration would
    // overwrite the cookie and the first could no longer be revoked.
    if (temporaryCopy || FieldsOf(self)->runningCookie) return;
    // Forces a name to be made when there is none. An embedded document without a container
    // moniker still gets null and is not registered.
    IMoniker* name = self->GetDocumentMoniker(OLEGETMONIKER_FORCEASSIGN);
    IRunningObjectTable* rot = nullptr;
    if (name && SUCCEEDED(GetRunningObjectTable(0, &rot))) {
        DWORD cookie = 0;
        // With this flag the table holds a strong reference, so the document stays alive until
        // RevokeRunning is called.
        if (SUCCEEDED(rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, self, name, &cookie)))
            FieldsOf(self)->runningCookie = cookie;
    }
    if (name) name->Release();
}

void ObjectRecord::RevokeRunning() {
    DocumentFields* f = FieldsOf(self);
    const DWORD cookie = f->runningCookie;
    if (!cookie) return;
    // Cleared before Revoke, which drops the table's reference and can lead back here; a nested
    // call then finds no cookie and returns.
    f->runningCookie = 0;
    IRunningObjectTable* rot = nullptr;
    if (SUCCEEDED(GetRunningObjectTable(0, &rot))) rot->Revoke(cookie);
}

void RegisterDocumentObjectLinks(const DocumentObjectLinks* links) { g_links = links; }

void DocumentObjectRenamed(DocumentRecord* document) {
    if (DocumentRecordObject* d = DocumentObjectOfRecord(document)) d->TakeNewName();
}

DocumentRecord* RecordOfDocumentObject(IUnknown* document) { return RecordOf(document); }

DocumentRecordObject* DocumentObjectOfRecord(DocumentRecord* record) {
    // A record of another kind, or null, gives null, so callers can pass in whatever document
    // record they have.
    auto* r = dynamic_cast<ObjectRecord*>(record);
    return r ? r->self : nullptr;
}

void InstallDocumentObjects() {
    RegisterDocumentObjectServices(&kDocumentServices);
    RegisterUIRootServices(&kDocumentRoots);
}

// Null starts the walk at the first document with a store; passing each result back in gives the
// next, and null ends it. A record that does not belong to a document object also ends the walk.
DocumentRecord* NextObjectDocument(DocumentRecord* document) {
    if (document) {
        DocumentRecordObject* d = DocumentObjectOfRecord(document);
        return d ? RecordOf(d->GetNextDocument(0)) : nullptr;
    }
    DocumentList* app = ApplicationObject();
    return app ? RecordOf(app->GetFirstDocument(0)) : nullptr;
}

ErrorCode CreateObjectDocument(DWORD noLock, DocumentRecord** out) {
    *out = nullptr;
    DocumentList* app = ApplicationObject();
    if (!app) return Fail(kErrNotServed, __LINE__);
    IUnknown* made = nullptr;
    if (ErrorCode e = app->NewDocumentObject(noLock, &made)) return e;
    ObjectRecord* r = RecordOf(made);
    // The creation reference is the list's, dropped when the document has
    // no window left.
    r->HoldListReference();
    *out = r;
    return 0;
}

void FillDocumentObjectList(DocumentOleServices* s) {
    s->NextDocument = NextObjectDocument;
    s->CreateDocumentRecord = CreateObjectDocument;
}
