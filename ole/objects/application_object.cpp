/*
 * Implements the application's COM object inside the control block and keeps the linked list of
 * open documents whose head lies there. InitApplicationObject must run first; after it, calls made
 * through Self() go by way of the interface table. New documents are made from the registered
 * document class, appended to the list and, unless told otherwise, take an application lock. When
 * the lock count falls back to 0 in a copy started for embedding, the program quits. The last
 * release of the object removes the message filter and revokes the class object.
 */
#include "ole/objects/application_object.h"

#include <cstddef>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/component/class_table.h"
#include "core/component/hresult_map.h"
#include "ole/objects/server_class_factory.h"
#include "platform/com/external_lock.h"
#include "platform/com/storage_interfaces.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/windows/mdi_arrange.h"
#include "ui/focus_and_keys.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

constexpr char kSource[] = "APPOBJ";
constexpr ErrorCode kErrNoDocumentClass = 0xFFFF;

const DocumentObjectServices* g_documents = nullptr;
PLEXA_SERVICE_TABLE(DocumentObjectServices, g_documents);

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The object's memory is the control block's opening: the interface, the
// header, then the fields that belong to the object.
static_assert(offsetof(AppControlBlock, ApplicationInterface) == 0);
static_assert(offsetof(AppControlBlock, ApplicationHeader) == kHeaderOffset);
static_assert(sizeof(AppControlBlock::ApplicationHeader) == sizeof(ObjectHeader));
static_assert(offsetof(AppControlBlock, FirstDocument) == kObjectFieldsOffset);
// The object ends where ProgramInstance begins; the control block's fields from there on are not
// part of it.
constexpr uintptr_t kApplicationSize = offsetof(AppControlBlock, ProgramInstance);

DocumentList* Self() { return reinterpret_cast<DocumentList*>(&rsvd_appcb); }

WORD StartServing(void*, DWORD) {
    const StartupSwitches& s = App().switches;
    // No class object is registered when a file follows the embedding switch, and a second call
    // keeps the one already registered. The message filter is installed in either case.
    if (s.embedding && !s.fileFollowsEmbedding && !rsvd_appcb.ServerClassObject) {
        IClassFactory* factory = nullptr;
        if (RegisterClassObject(Self(), CLSID_DocumentRecordObject, 0, &factory) == 0)
            rsvd_appcb.ServerClassObject = factory;
    }
    InstallMessageFilter();
    return 0;  // failures stay in the error trace
}

IUnknown* GetFirstDocument(void*, DWORD includeAll) {
    auto* d = static_cast<IUnknown*>(rsvd_appcb.FirstDocument);
    if (includeAll) return d;
    if (!g_documents || !g_documents->HasStore || !g_documents->NextDocument) return nullptr;
    while (d && !g_documents->HasStore(d)) d = g_documents->NextDocument(d);
    return d;
}

// Stores the head without taking a reference. List links are plain pointers, so a document has to
// unlink itself before its memory goes.
WORD SetFirstDocument(void*, IUnknown* document) {
    rsvd_appcb.FirstDocument = document;
    return 0;
}

WORD NewDocumentObject(void*, DWORD noLock, IUnknown** out) {
    if (out) *out = nullptr;
    const DocumentObjectServices* s = g_documents;
    // All the services used below are checked before anything is made, so a partly filled table
    // leaves no half-linked document behind.
    if (!s || !s->documentClass || !s->NextDocument || !s->SetNextDocument || !s->InitDocument ||
        !s->MarkHoldsLock || !s->DestroyDocument)
        return Fail(kErrNoDocumentClass, __LINE__);
    void* made = nullptr;
    if (ErrorCode e = CreateInterfaceObject(s->documentClass, nullptr, nullptr, *s->documentClass->nested[0]->iid,
                                            nullptr, &made))
        return Fail(e, __LINE__);
    auto* document = static_cast<IUnknown*>(made);
    // Asks with includeAll 1 because a document that has no store yet would be skipped otherwise;
    // the list would look empty and its head would be overwritten.
    IUnknown* first = Self()->GetFirstDocument(1);
    s->SetNextDocument(document, nullptr);
    s->InitDocument(document, noLock);
    // The mark tells the document's last release to give this lock back, so it is set only
    // together with a lock that was taken.
    if (!noLock) {
        Self()->AddApplicationLock();
        s->MarkHoldsLock(document);
    }
    if (!first) {
        Self()->SetFirstDocument(document);
    } else {
        // New documents go to the tail, which keeps the list in order of creation.
        IUnknown* last = first;
        while (IUnknown* next = s->NextDocument(last)) last = next;
        s->SetNextDocument(last, document);
    }
    if (out) *out = document;
    else document->Release();
    return 0;
}

WORD CreateDocumentInstance(void*, IUnknown*, REFIID iid, void** out) {
    *out = nullptr;
    IUnknown* document = nullptr;
    if (ErrorCode e = Self()->NewDocumentObject(0, &document)) return e;
    const HRESULT hr = document->QueryInterface(iid, out);
    if (FAILED(hr)) {
        *out = nullptr;
        // The document is already linked and holds an application lock, so it goes through the
        // service that undoes both and not just out of this function. g_documents is known to be
        // set, since NewDocumentObject succeeded.
        g_documents->DestroyDocument(document);
        return Fail(HresultToError(hr), __LINE__);
    }
    // Gives back the creation reference; the one QueryInterface added for the caller remains.
    document->Release();
    return 0;
}

WORD ShowApplicationFrame(void*) {
    const HWND frame = App().frameWindow;
    if (!frame) return 0;
    // SW_SHOWNORMAL would restore a maximized window to its normal size, so a zoomed frame is
    // shown maximized again.
    if (!IsWindowVisible(frame)) ShowWindow(frame, IsZoomed(frame) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetFocusUnlessSuppressed(frame);
    return 0;
}

WORD HideApplicationFrame(void*) {
    if (App().frameWindow) ShowWindow(App().frameWindow, SW_HIDE);
    return 0;
}

WORD HideFrameIfNoEditableDocument(void*) {
    const HWND client = App().mdiClientWindow;
    // Walks the MDI client's child windows; the first one that shows an editable document leaves
    // the frame as it is.
    for (HWND w = client ? GetWindow(client, GW_CHILD) : 0; w; w = GetWindow(w, GW_HWNDNEXT))
        if (g_documents && g_documents->ShowsEditableDocument && g_documents->ShowsEditableDocument(w)) return 0;
    return Self()->HideApplicationFrame();
}

HRESULT LockApplication(void*, DWORD lock, DWORD lastUnlockReleases) {
    // An unlock without a lock changes nothing: the count stays at 0 and an
    // embedding copy ends only at its last real unlock.
    if (!lock && !rsvd_appcb.ApplicationLockCount) return S_OK;
    // The count changes before OLE is told, and the test for quitting below reads the new value.
    // With two locks, the first unlock leaves 1 and the program runs on; the second leaves 0.
    if (lock) ++rsvd_appcb.ApplicationLockCount;
    else --rsvd_appcb.ApplicationLockCount;
    IUnknown* unknown = nullptr;
    HRESULT hr = Self()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (FAILED(hr)) return hr;
    hr = CoLockObjectExternal(unknown, lock ? TRUE : FALSE, lastUnlockReleases ? TRUE : FALSE);
    // A copy that OLE started ends when its last external lock goes.
    if (!rsvd_appcb.ApplicationLockCount && App().switches.embedding) DestroyAllWindowsAndQuit();
    // Held until here so that the object outlives both the unlock and the closing of the windows.
    unknown->Release();
    return hr;
}

HRESULT AddApplicationLock(void*) { return Self()->LockApplication(1, 1); }
HRESULT ReleaseApplicationLock(void*) { return Self()->LockApplication(0, 1); }

HRESULT CopyBuiltInUIObject(void*, DWORD which, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    UIRoots& roots = ProgramUIRoots();
    // A reference to the root's own pointer, so what the loader stores there is seen by the test
    // after it.
    IUnknown*& kept = which ? roots.builtInToolbars : roots.builtInMenus;
    if (!kept) which ? LoadBuiltInToolbars() : LoadBuiltInMenus();
    if (!kept) return E_UNEXPECTED;

    HGLOBAL block = 0;
    IVUIRoot* root = nullptr;
    HRESULT hr = kept->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&root));
    if (SUCCEEDED(hr)) {
        // The copy is made by saving the kept object to a memory block and loading that block into
        // a fresh object, so changes to the copy do not reach the built-in one.
        hr = root->SaveToGlobalMemory(&block);
        root->Release();
    }
    IUnknown* copy = nullptr;
    if (SUCCEEDED(hr)) hr = CreateRegisteredObject(CLSID_CVUIObject, nullptr, IID_VUIObject, reinterpret_cast<void**>(&copy));
    if (SUCCEEDED(hr)) {
        IVUIRoot* copyRoot = nullptr;
        hr = copy->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&copyRoot));
        if (SUCCEEDED(hr)) {
            hr = copyRoot->LoadFromGlobalMemory(block);
            copyRoot->Release();
        }
    }
    if (SUCCEEDED(hr)) *out = copy;
    else if (copy) copy->Release();
    // The block belongs to this function and is freed whether or not the loading worked.
    if (block) GlobalFree(block);
    return hr;
}

// Every copy's serving ends with the last reference: the filter goes and the
// class object is revoked.
void EndServing(void*) {
    RemoveMessageFilter();
    if (auto* factory = static_cast<IClassFactory*>(rsvd_appcb.ServerClassObject)) {
        RevokeClassObject(factory);
        factory->Release();
        rsvd_appcb.ServerClassObject = nullptr;
    }
}

// The cast drops the signature, so the compiler cannot check a slot: each function must match its
// interface method, with the object pointer as an added first parameter.
template <class F>
const void* Slot(F f) {
    return reinterpret_cast<const void*>(f);
}

// Three shared slots and twelve own ones, in the order DocumentList declares them. A method added
// or moved there must be added or moved here too.
extern const InterfaceVtable<15> kDocumentListTable;
const InterfaceVtable<15> kDocumentListTable = {
    {&kDocumentListTable.link, static_cast<intptr_t>(kHeaderOffset), sizeof(void*), &IID_DocumentList,
     15 * sizeof(void*), kApplicationSize},
    &kDocumentListTable.record,
    PrefixOf<DocumentList>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2), Slot(&StartServing), Slot(&GetFirstDocument),
     Slot(&SetFirstDocument), Slot(&NewDocumentObject), Slot(&CreateDocumentInstance), Slot(&ShowApplicationFrame),
     Slot(&HideApplicationFrame), Slot(&HideFrameIfNoEditableDocument), Slot(&LockApplication),
     Slot(&AddApplicationLock), Slot(&ReleaseApplicationLock), Slot(&CopyBuiltInUIObject)}};

const InterfaceRecord* const kApplicationNested[] = {&kDocumentListTable.record, nullptr};

extern const InterfaceClass kApplicationClass;
const InterfaceClass kApplicationClass = {
    {{&kApplicationClass.link, 0, sizeof(ObjectHeader), &IID_IUnknown, 3 * sizeof(void*), kApplicationSize},
     &CLSID_ApplicationObject, kApplicationNested, nullptr, &EndServing, kHeaderOffset, 0, kObjectInCallerMemory},
    &kApplicationClass.descriptor,
    PrefixOf<IUnknown>(),
    {OwnUnknownSlot(0), OwnUnknownSlot(1), OwnUnknownSlot(2)}};

}  // namespace

void RegisterDocumentObjectServices(const DocumentObjectServices* services) { g_documents = services; }

DWORD InitApplicationObject() {
    void* itf = nullptr;
    // Caller memory: the construction cannot fail; the reference stays with
    // the object until shut-down releases it. A second call finds it made.
    if (!rsvd_appcb.ApplicationInterface)
        CreateInterfaceObject(&kApplicationClass.descriptor, &rsvd_appcb, nullptr, IID_DocumentList, nullptr, &itf);
    // Tries 96, 88 and so on down to 16 and stops at the first size the system accepts.
    for (int size = 96; size >= 16 && !SetMessageQueue(size); size -= 8) {
    }
    return 0;
}

DocumentList* ApplicationObject() { return rsvd_appcb.ApplicationInterface ? Self() : nullptr; }

void ReleaseApplicationObject() {
    DocumentList* app = ApplicationObject();
    // While others still hold references the interface pointer stays, and ApplicationObject keeps
    // answering.
    if (app && app->Release() == 0) rsvd_appcb.ApplicationInterface = nullptr;  // its memory stays
}

ErrorCode OpenEmbeddingFile(const char* path) {
    DocumentList* app = ApplicationObject();
    if (!app) return Fail(kErrNoDocumentClass, __LINE__);
    WCHAR wide[MAX_PATH + 1];
    // The length -1 converts the terminating null as well. A path that does not fit in the buffer
    // makes the conversion return 0, which ends in error 2.
    if (!path || MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH + 1) <= 0) return Fail(2, __LINE__);
    IUnknown* document = nullptr;
    if (ErrorCode e = app->CreateDocumentInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&document)))
        return e;
    IPersistFile* file = nullptr;
    HRESULT hr = document->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) {
        hr = file->Load(wide, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
        file->Release();
    }
    // This was the function's one reference to the document, which lives on only if something else
    // holds it by now, such as its running registration.
    document->Release();
    return FAILED(hr) ? Fail(HresultToError(hr), __LINE__) : 0;
}
