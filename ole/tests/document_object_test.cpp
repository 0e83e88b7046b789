/*
 * Tests the object that OLE sees for an open document: its place in the application object's list,
 * its running monikers, aggregates, locks, Notes link, custom UI files and server notifications.
 * The fixture installs small link tables and makes an application object before a test, then in
 * teardown releases leftover documents and demands that no lock, running entry or live object
 * remains, so an unbalanced reference fails a test whose own checks passed. Documents come in two
 * kinds: NewObject gives a storeless object that ends with the caller's Release, while Open gives
 * a record on a store that ends with Close or with its last window. The link functions report
 * through global counters that SetUp clears.
 */
#include "ole/objects/document_object.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/owned_texts.h"
#include "document/tests/document_fixture.h"
#include "ole/objects/application_object.h"
#include "platform/com/com_init.h"
#include "platform/com/drag_drop.h"
#include "platform/com/external_lock.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/memory.h"
#include "platform/oleaut/dispatch.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

using doc_test::DocumentTest;

// An aggregate made by the fake links: counts its makings and its end.
int g_made = 0, g_freed = 0, g_notesRead = 0;
// Holds its outer object without AddRef, as an aggregate must: the document owns the aggregate, so
// a counted reference back would form a cycle and neither would ever be freed.
struct FakeAggregate final : IUnknown {
    explicit FakeAggregate(IUnknown* o) : outer(o) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // IUnknown has to give the inner object itself, counted on its own refs, because this is
        // the pointer by which the owner governs the aggregate's life.
        if (iid == IID_IUnknown) {
            *out = this;
            ++refs;
            return S_OK;
        }
        // Its other interfaces are the outer object's identity here.
        return outer->QueryInterface(IID_IUnknown, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        if (--refs) return refs;
        ++g_freed;
        delete this;
        return 0;
    }
    IUnknown* outer;
    // Starts at 1 for the reference MakeAggregate hands out, so one Release with no AddRef before
    // it deletes the object and raises g_freed.
    ULONG refs = 1;
};

// Ignores the interface asked for and gives the inner identity, whose one reference passes to the
// caller.
HRESULT MakeAggregate(ObjectHeader*, IUnknown* outer, REFIID, IUnknown** out) {
    ++g_made;
    *out = new FakeAggregate(outer);
    return S_OK;
}

// MakeAggregate fills two entries, so g_made counts the server object and the Automation object
// together.
const DocumentObjectLinks kLinks = {
    &MakeAggregate, nullptr, nullptr, &MakeAggregate,
    [](BYTE* link, DWORD) -> ErrorCode {
        // Clears the earlier layout's mark and writes 'C', a letter with which no block in the
        // tests begins, so reading 'C' back through NoteOf proves that the converter ran.
        link[kNotesLinkEarlierMark] = 0;
        link[0] = 'C';  // converted
        return 0;
    },
    [](DocumentRecord*, const BYTE*) -> ErrorCode {
        // Counts the links that were accepted: the Notes test expects 1 after its first attach,
        // still 1 after two refusals, and 2 after the converted block.
        ++g_notesRead;
        return 0;
    },
    // The note names the link's first byte.
    [](const BYTE* link, HGLOBAL out) -> ErrorCode {
        *static_cast<BYTE*>(GlobalLock(out)) = link[0];
        GlobalUnlock(out);
        return 0;
    },
};

// The first byte of the note the document's link gives, or 0 for none.
BYTE NoteOf(DocumentRecordObject* d) {
    HGLOBAL note = d->CopyNotesLink();
    if (!note) return 0;
    EXPECT_EQ(GlobalSize(note), 16u);
    // The byte is copied while the block is locked, so it outlives the GlobalFree below, which
    // falls to whoever calls CopyNotesLink.
    const BYTE b = *static_cast<BYTE*>(GlobalLock(note));
    GlobalUnlock(note);
    GlobalFree(note);
    return b;
}

// The two functions at the end lead the record layer's walk and creation to the object list; that
// is how a record made in Open has an object for DocumentObjectOfRecord to find.
const DocumentOleServices kObjectList = {nullptr, nullptr, nullptr, nullptr, nullptr, &NextObjectDocument,
                                         &CreateObjectDocument};

class DocumentObjectTest : public DocumentTest {
protected:
    // The tables are registered before the application object is made and cleared after it is
    // released, so they are in place for its whole life.
    void SetUp() override {
        ResetApplicationState();
        DocumentTest::SetUp();
        // Monikers and the running object table need OLE on this thread. S_OK, rather than
        // S_FALSE, also shows that an earlier initialization was balanced by its OleUninitialize.
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        g_made = g_freed = g_notesRead = 0;
        InstallDocumentObjects();
        RegisterDocumentObjectLinks(&kLinks);
        RegisterDocumentOleServices(&kObjectList);
        ASSERT_EQ(InitApplicationObject(), 0u);
        app = ApplicationObject();
        ASSERT_NE(app, nullptr);
    }
    // GetFirstDocument adds no reference, so a Release in this loop drops one that the test left
    // behind, and the loop ends once the last object has unlinked itself. A test that stopped at a
    // failed ASSERT is tidied up this way before the counts are checked.
    void TearDown() override {
        while (IUnknown* d = app->GetFirstDocument(1)) d->Release();
        // Checked after the loop, when no document is left: a lock still counted, or a name still
        // running, was not given back by a document at its end.
        EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 0u);
        EXPECT_EQ(RunningObjectCount(), 0u);
        ReleaseApplicationObject();
        EXPECT_EQ(HasLiveObjects(), 0);
        RegisterDocumentObjectLinks(nullptr);
        RegisterDocumentObjectServices(nullptr);
        RegisterUIRootServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        OleUninitialize();
        DocumentTest::TearDown();
        ResetApplicationState();
    }

    // A bare document object of the list (no store), holding one reference.
    DocumentRecordObject* NewObject(DWORD noLock = 1) {
        IUnknown* d = nullptr;
        // With noLock 1 the application lock count stays as it was; with 0 the object raises it by
        // one until its final Release.
        EXPECT_EQ(app->NewDocumentObject(noLock, &d), 0);
        return static_cast<DocumentRecordObject*>(d);
    }
    // A document opened on a new store as the program opens one: the list
    // holds it until Close. A null name leaves it untitled.
    DocumentRecord* Open(const char* name = nullptr) {
        BlockRef* store = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        // The name has to be set before CreateDocumentObject, because the running moniker is made
        // when the store is attached. A store renamed later needs DocumentObjectRenamed as well.
        if (name) EXPECT_EQ(SetStoreFileName(store, Path(name).c_str(), true), 0);
        BlockRef* root = BuildDocument(store, 1, 1);
        DocumentRecord* d = nullptr;
        EXPECT_EQ(CreateDocumentObject(&root, 0, 0, true, &d), 0);
        return d;
    }
    static void Close(DocumentRecord* d) {
        // LastWindowClosed comes first, while the list's reference still keeps the record alive.
        // Dropping that reference can end the document, so d must not be used after Close.
        d->LastWindowClosed();
        d->DropListReference();
    }
    // Narrows each UTF-16 unit to one char, so the result is right for ASCII names only. A null
    // moniker gives "(none)", which keeps a failed comparison readable.
    static std::string Name(IMoniker* m) {
        if (!m) return "(none)";
        LPOLESTR text = nullptr;
        m->GetDisplayName(nullptr, nullptr, &text);
        std::string s;
        // If GetDisplayName gives no text the pointer is still null, the loop does not run and the
        // result is an empty string. CoTaskMemFree accepts null too.
        for (LPOLESTR p = text; p && *p; ++p) s.push_back(static_cast<char>(*p));
        CoTaskMemFree(text);
        return s;
    }

    // Borrowed from ApplicationObject: tests do not release it, and it is not to be used once
    // TearDown has called ReleaseApplicationObject.
    DocumentList* app = nullptr;
};

TEST_F(DocumentObjectTest, TheListsDocumentsAreTheObjectsRecords) {
    EXPECT_EQ(FirstDocument(), nullptr);
    DocumentRecordObject* bare = NewObject();
    EXPECT_EQ(FirstDocument(), nullptr);  // no store: the walk skips it
    // Asked with 1, the list gives storeless objects too; asked with 0, as on the next line, it
    // passes over them and finds nothing here.
    EXPECT_EQ(app->GetFirstDocument(1), bare);
    EXPECT_EQ(bare->FirstFromHere(0), nullptr);

    DocumentRecord* a = Open("a.pxd");
    DocumentRecord* b = Open();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // New documents go to the end of the list, so the walk meets a before b, in the order of
    // opening.
    EXPECT_EQ(FirstDocument(), a);
    EXPECT_EQ(NextDocument(a), b);
    EXPECT_EQ(NextDocument(b), nullptr);
    DocumentRecordObject* objectA = DocumentObjectOfRecord(a);
    ASSERT_NE(objectA, nullptr);
    EXPECT_EQ(RecordOfDocumentObject(objectA), a);
    // The search from the storeless head now ends at a, the first object behind it that has a
    // store.
    EXPECT_EQ(bare->FirstFromHere(0), objectA);
    EXPECT_EQ(objectA->GetStore(), a->root);
    EXPECT_EQ(objectA->GetApplication(), app);
    EXPECT_EQ(objectA->NoLockFlag(), 0u);
    EXPECT_EQ(objectA->HoldsApplicationLock(), 1u);  // made with the lock
    // One lock each for a and b. The bare object was made with noLock 1 and adds none, so the
    // count is 2 and not 3.
    EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 2u);
    // The main interface and the identity are one, its class the document's.
    IPersist* persist = nullptr;
    ASSERT_EQ(objectA->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID clsid{};
    persist->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_DocumentRecordObject);
    persist->Release();

    Close(a);
    EXPECT_EQ(FirstDocument(), b);
    Close(b);
    EXPECT_EQ(FirstDocument(), nullptr);
    EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 0u);  // each gave its lock back at its end
    EXPECT_EQ(app->GetFirstDocument(1), bare);
    bare->Release();
}

// Takes objects out in the three positions that unlinking must handle: d0-d1-d2 becomes d0-d2 when
// the middle goes, then d2 when the head goes, then an empty list.
TEST_F(DocumentObjectTest, TheNextBecomesTheHeadAndTheChainCloses) {
    DocumentRecordObject* d[3] = {NewObject(), NewObject(), NewObject()};
    d[1]->Release();  // from the middle
    EXPECT_EQ(app->GetFirstDocument(1), d[0]);
    EXPECT_EQ(d[0]->GetNextDocument(1), d[2]);
    d[0]->Release();  // the head
    EXPECT_EQ(app->GetFirstDocument(1), d[2]);
    EXPECT_EQ(d[2]->GetNextDocument(1), nullptr);
    d[2]->Release();
    EXPECT_EQ(app->GetFirstDocument(1), nullptr);
}

TEST_F(DocumentObjectTest, TwoUntitledDocumentsRunUnderTwoNames) {
    DocumentRecord* a = Open();
    DocumentRecord* b = Open();
    // ONLYIFTHERE asks for a moniker that already exists and makes none, so a result here shows
    // that opening the document made it. The reference returned is the caller's to release.
    IMoniker* ma = DocumentObjectOfRecord(a)->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE);
    IMoniker* mb = DocumentObjectOfRecord(b)->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE);
    ASSERT_NE(ma, nullptr);  // made when the store was attached
    ASSERT_NE(mb, nullptr);
    // rfind with position 0 can match only at the very start, so this is a test of the prefix; the
    // rest of the name is left open.
    EXPECT_EQ(Name(ma).rfind("PLEXA", 0), 0u) << Name(ma);
    EXPECT_NE(Name(ma), Name(mb));  // the second found the first's running
    EXPECT_EQ(ma->IsRunning(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(mb->IsRunning(nullptr, nullptr, nullptr), S_OK);
    IUnknown* found = nullptr;
    IRunningObjectTable* rot = nullptr;
    GetRunningObjectTable(0, &rot);
    ASSERT_EQ(rot->GetObject(mb, &found), S_OK);
    // The table holds the document's own identity, so looking up the moniker leads back to the
    // same object and not to one of its aggregates.
    EXPECT_EQ(found, static_cast<IUnknown*>(DocumentObjectOfRecord(b)));
    found->Release();

    // A file's document runs under its file name.
    DocumentRecord* c = Open("plan.pxd");
    IMoniker* mc = DocumentObjectOfRecord(c)->GetDocumentMoniker(OLEGETMONIKER_FORCEASSIGN);
    EXPECT_EQ(Name(mc), Path("plan.pxd"));
    EXPECT_EQ(mc->IsRunning(nullptr, nullptr, nullptr), S_OK);

    // The test still holds ma, so the moniker can be asked after its document has gone; what ended
    // is its entry in the running table.
    Close(a);
    EXPECT_EQ(ma->IsRunning(nullptr, nullptr, nullptr), S_FALSE);  // revoked at its close
    for (IMoniker* m : {ma, mb, mc}) m->Release();
    Close(b);
    Close(c);
}

TEST_F(DocumentObjectTest, MonikersGivenAndMade) {
    DocumentRecordObject* d = NewObject();
    // No store was attached, so nothing has made a moniker yet, and ONLYIFTHERE gives null instead
    // of making one.
    EXPECT_EQ(d->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE), nullptr);
    EXPECT_EQ(d->RegisterDocumentMoniker("Z:\\plans\\named.pxd", nullptr), 0);
    IMoniker* own = d->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE);
    EXPECT_EQ(Name(own), "Z:\\plans\\named.pxd");
    // An embedded document answers with the container's name for it.
    IMoniker* given = nullptr;
    ASSERT_EQ(CreateFileMoniker(u"Z:\\container.doc", &given), S_OK);
    // The given moniker is kept beside the one made from the name. After MarkEmbedded the given
    // one is the answer, even for FORCEASSIGN.
    EXPECT_EQ(d->RegisterDocumentMoniker(nullptr, given), 0);
    EXPECT_EQ(d->MarkEmbedded(), 0);
    IMoniker* m = d->GetDocumentMoniker(OLEGETMONIKER_FORCEASSIGN);
    EXPECT_EQ(m, given);
    // m and given are one object, so this reference must go, and the document's with d, before the
    // count of given can reach 0 below.
    m->Release();
    own->Release();
    d->Release();
    EXPECT_EQ(given->Release(), 0u);  // the document gave its reference back
}

TEST_F(DocumentObjectTest, TheLoadedClassIdKeepsOnlyTheDrawingClasses) {
    struct Case {
        CLSID set;
        DWORD kept;
        CLSID answered;
    } cases[] = {
        {CLSID_DrawingDocument, 1, CLSID_DrawingDocument},
        {CLSID_DrawingDocument1, 1, CLSID_DrawingDocument1},
        {CLSID_DocumentRecordObject, 0, GUID_NULL},
        {IID_IUnknown, 0, GUID_NULL},
    };
    for (const Case& c : cases) {
        // A new object for each case, because a class once kept survives a later refused id and
        // would spoil the next case.
        DocumentRecordObject* d = NewObject();
        // The result is 0 for a refused id as well; whether the class was kept is told by
        // GetLoadedClassId alone.
        EXPECT_EQ(d->SetLoadedClassId(&c.set), 0);
        // Starts as an unrelated id, so reading GUID_NULL afterwards proves that the call writes
        // its output even when no class is kept.
        CLSID out = IID_IDispatch;
        EXPECT_EQ(d->GetLoadedClassId(&out), c.kept);
        EXPECT_EQ(out, c.answered);
        d->Release();
    }
    // Another id later leaves the kept one.
    DocumentRecordObject* d = NewObject();
    d->SetLoadedClassId(&CLSID_DrawingDocument);
    d->SetLoadedClassId(&IID_IDispatch);
    CLSID out{};
    EXPECT_EQ(d->GetLoadedClassId(&out), 1u);
    EXPECT_EQ(out, CLSID_DrawingDocument);
    d->Release();
}

TEST_F(DocumentObjectTest, AggregatesAreMadeOnceOnFirstQueryAndGoWithTheDocument) {
    DocumentRecordObject* d = NewObject();
    EXPECT_EQ(d->PrimaryServerObject(), nullptr);
    IUnknown* data = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(g_made, 1);
    EXPECT_NE(d->PrimaryServerObject(), nullptr);
    IUnknown* again = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_EmbeddedServerObject, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(g_made, 1);  // the same server object answers
    IUnknown* dispatch = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(g_made, 2);  // the Automation Document object, the second aggregate
    // For interfaces other than IUnknown, FakeAggregate gives a counted reference on the document.
    // These three must go first, or the Release of d below would not be the last and the
    // aggregates would live on.
    for (IUnknown* u : {data, again, dispatch}) u->Release();
    EXPECT_EQ(g_freed, 0);
    d->Release();
    EXPECT_EQ(g_freed, 2);

    // Without the links no aggregate is made and nothing pretends to answer.
    RegisterDocumentObjectLinks(nullptr);
    d = NewObject();
    // data still has its old value from above, so the null check after this call proves that a
    // failed QueryInterface clears its output, as COM requires.
    EXPECT_EQ(d->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), E_NOINTERFACE);
    EXPECT_EQ(data, nullptr);
    d->Release();
}

TEST_F(DocumentObjectTest, TheFinalReleaseGivesTheApplicationLockBack) {
    DocumentRecordObject* locked = NewObject(0);
    DocumentRecordObject* free = NewObject(1);
    EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 1u);
    EXPECT_EQ(free->HoldsApplicationLock(), 0u);
    EXPECT_EQ(free->NoLockFlag(), 1u);
    // The object without a lock goes first to show that its end leaves the count alone: 1 stays 1,
    // and only the locked object's Release brings it to 0.
    free->Release();
    EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 1u);
    locked->Release();
    EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 0u);
}

TEST_F(DocumentObjectTest, AWindowsCloseGivesTheDocumentsLockBack) {
    DocumentRecord* d = Open("w.pxd");
    DocumentRecordObject* object = DocumentObjectOfRecord(d);
    // An external lock keeps an object alive by itself. Unless closing the window gave it back,
    // the object would stay in the list and the last check of this test would fail.
    ASSERT_EQ(object->LockDocument(1, 1), S_OK);
    EXPECT_EQ(CoExternalLockCount(object), 1u);
    // A window on the document's page, closed without a view.
    DocWindowRecord window{};
    // No window is created for this number; the test needs only a record to attach and detach.
    window.window = 7;
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockByIndex(d->pageList, &sheet, 0, 0), 0);
    DocumentRecord* attach = d;
    ASSERT_EQ(AttachWindowToDocument(&attach, &window, &sheet, 0), 0);
    ASSERT_EQ(DetachWindowFromDocument(&window), 0);
    EXPECT_EQ(CoExternalLockCount(object), 0u);
    EXPECT_EQ(FirstDocument(), nullptr);  // its last window went: the document closed
    EXPECT_EQ(app->GetFirstDocument(1), nullptr);
}

TEST_F(DocumentObjectTest, ANotesLinkIsReadWithinItsBlock) {
    DocumentRecordObject* d = NewObject();
    auto block = [](DWORD size, BYTE first, BYTE mark) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        auto* p = static_cast<BYTE*>(GlobalLock(h));
        p[0] = first;
        // The mark is written only when the block reaches that far, so a short block is never
        // written past its end.
        if (size > kNotesLinkEarlierMark) p[kNotesLinkEarlierMark] = mark;
        GlobalUnlock(h);
        return h;
    };
    EXPECT_EQ(NoteOf(d), 0);  // no link yet
    // Exactly kNotesLinkSize bytes is the least that is accepted; the block below, one byte
    // shorter, is refused.
    HGLOBAL current = block(kNotesLinkSize, 'A', 0);
    EXPECT_EQ(d->AttachNotesLink(current), 0);
    EXPECT_EQ(g_notesRead, 1);
    EXPECT_EQ(NoteOf(d), 'A');
    // A short block is damaged data: the link stays as it was.
    HGLOBAL shortBlock = block(kNotesLinkSize - 1, 'B', 0);
    EXPECT_EQ(d->AttachNotesLink(shortBlock), kErrBadDisk);
    // A null handle is refused with the same code as a short block, and neither refusal reaches
    // the reader counted in g_notesRead.
    EXPECT_EQ(d->AttachNotesLink(0), kErrBadDisk);
    EXPECT_EQ(g_notesRead, 1);
    EXPECT_EQ(NoteOf(d), 'A');
    // The earlier layout is converted before it is kept.
    HGLOBAL earlier = block(kNotesLinkSize + 40, 'E', 1);
    EXPECT_EQ(d->AttachNotesLink(earlier), 0);
    EXPECT_EQ(g_notesRead, 2);
    EXPECT_EQ(NoteOf(d), 'C');  // converted before it was kept
    // Without a converter the earlier layout is refused and the link stays.
    RegisterDocumentObjectLinks(nullptr);
    EXPECT_NE(d->AttachNotesLink(earlier), 0);
    EXPECT_EQ(d->CopyNotesLink(), 0u);  // no Notes interface to copy the note
    // AttachNotesLink leaves the blocks with the caller whether it accepts or refuses them, so the
    // test frees all three, here while the document is still alive.
    for (HGLOBAL h : {current, shortBlock, earlier}) GlobalFree(h);
    d->Release();
}

TEST_F(DocumentObjectTest, OneFileNamedForMenusAndToolbarsIsOneUIObject) {
    LinkBarObjectClasses();
    CVUIObject* saved = NewUIObject();
    ASSERT_NE(saved, nullptr);
    const std::string file = Path("custom.vsu");
    ASSERT_EQ(saved->SaveToFileA(file.c_str()), S_OK);
    // The object is dropped once it is on disk, so whatever the document returns later was loaded
    // from the file.
    saved->OwnUnknown()->Release();

    DocumentRecord* r = Open("ui.pxd");
    DocumentRecordObject* d = DocumentObjectOfRecord(r);
    EXPECT_EQ(d->GetCustomMenus(), nullptr);  // no file named
    ASSERT_EQ(WriteListString(r->root, kCustomMenusFileString, file.c_str(), nullptr), 0);
    ASSERT_EQ(WriteListString(r->root, kCustomToolbarsFileString, file.c_str(), nullptr), 0);
    EXPECT_EQ(d->GetCustomToolbars(0), nullptr);  // not loaded unless asked
    // This call loads the file. The menus name the same file and so get the same object, with a
    // reference of their own; both are released below.
    IUnknown* toolbars = d->GetCustomToolbars(1);
    ASSERT_NE(toolbars, nullptr);
    IUnknown* menus = d->GetCustomMenus();
    EXPECT_EQ(menus, toolbars);
    char name[MAX_PATH];
    EXPECT_EQ(d->GetCustomMenusFile(name, sizeof name), 0);
    EXPECT_EQ(file, name);
    // The UI objects' lookups reach the roots through the window's document.
    DocWindowRecord window{};
    // The same number goes into activeView below, and that match is what leads
    // DocumentToolbarsRoot to this document.
    window.window = 9;
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockByIndex(r->pageList, &sheet, 0, 0), 0);
    DocumentRecord* attach = r;
    ASSERT_EQ(AttachWindowToDocument(&attach, &window, &sheet, 0), 0);
    App().activeView = 9;  // the active view's document
    IUnknown* viaWindow = DocumentToolbarsRoot(0);
    EXPECT_EQ(viaWindow, toolbars);
    if (viaWindow) viaWindow->Release();
    menus->Release();
    toolbars->Release();

    // Another file for the toolbars: an object of its own.
    const std::string other = Path("other.vsu");
    CVUIObject* second = NewUIObject();
    ASSERT_EQ(second->SaveToFileA(other.c_str()), S_OK);
    second->OwnUnknown()->Release();
    // Only the toolbars' file changes. The menus still name custom.vsu, so the two calls below
    // must give different objects.
    EXPECT_EQ(d->SetCustomToolbarsFile(other.c_str()), 0);
    toolbars = d->GetCustomToolbars(1);
    menus = d->GetCustomMenus();
    ASSERT_NE(toolbars, nullptr);
    EXPECT_NE(menus, toolbars);
    menus->Release();
    toolbars->Release();
    // A file that cannot be loaded gives no object.
    EXPECT_EQ(d->SetCustomMenusFile(Path("missing.vsu").c_str()), 0);
    EXPECT_EQ(d->GetCustomMenus(), nullptr);
    // Detaching the last window closes the document, so no Close follows and r must not be used
    // after this.
    ASSERT_EQ(DetachWindowFromDocument(&window), 0);
}


// What the document's notification slots ask of each of its server objects.
std::string g_told;
TEST_F(DocumentObjectTest, TheNotificationsReachEveryServerObjectInTheChain) {
    // These addresses are compared and printed but never dereferenced by the two functions below;
    // 0x10 and 0x20 appear in g_told as 16 and 32. The array is static because lambdas without
    // captures, as plain function pointers need, cannot reach a local one.
    static IUnknown* servers[2] = {reinterpret_cast<IUnknown*>(0x10), reinterpret_cast<IUnknown*>(0x20)};
    DocumentObjectLinks chain = kLinks;
    // Null ends the chain: the first server leads to the second, and the second to nothing.
    chain.NextServerObject = [](IUnknown* s) { return s == servers[0] ? servers[1] : nullptr; };
    // Writes server:slot:argument and a space, so DataChanged(5) over both servers gives "16:32:5
    // 32:32:5 ".
    chain.CallServerSlot = [](IUnknown* s, WORD slot, DWORD argument) {
        g_told += std::to_string(reinterpret_cast<uintptr_t>(s)) + ":" + std::to_string(slot) + ":" +
                  std::to_string(argument) + " ";
    };
    RegisterDocumentObjectLinks(&chain);
    DocumentRecordObject* d = NewObject();
    struct Case {
        WORD (*call)(DocumentRecordObject*);
        const char* told;
    } cases[] = {
        {[](DocumentRecordObject* o) { return o->DataChanged(5); }, "16:32:5 32:32:5 "},
        {[](DocumentRecordObject* o) { return o->SendOnClose(); }, "16:33:0 32:33:0 "},
        {[](DocumentRecordObject* o) { return o->SendOnSave(); }, "16:34:0 32:34:0 "},
        {[](DocumentRecordObject* o) { return o->SendOnRename(); }, "16:35:0 32:35:0 "},
        {[](DocumentRecordObject* o) { return o->EmbeddingChanged(); }, "16:20:0 32:20:0 "},
        {[](DocumentRecordObject* o) { return o->RefreshPresentations(); }, "16:53:0 32:53:0 "},
    };
    // The first pass runs with an empty chain: a notification with nobody to tell still succeeds
    // and must not call the slot function.
    for (const Case& c : cases) {
        g_told.clear();
        EXPECT_EQ(c.call(d), 0);
        EXPECT_EQ(g_told, "") << "no server object yet";
    }
    d->SetFirstServerObject(servers[0]);
    EXPECT_EQ(d->FirstServerObject(), servers[0]);
    for (const Case& c : cases) {
        g_told.clear();
        EXPECT_EQ(c.call(d), 0);
        EXPECT_EQ(g_told, c.told);
    }
    // Unhooked before the Release, because the pointer is no real object and must not be reached
    // while the document is destroyed.
    d->SetFirstServerObject(nullptr);
    d->Release();
}


TEST_F(DocumentObjectTest, ASavedAsDocumentRunsUnderItsNewName) {
    DocumentRecord* r = Open();
    DocumentRecordObject* d = DocumentObjectOfRecord(r);
    IMoniker* untitled = d->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE);
    ASSERT_NE(untitled, nullptr);
    ASSERT_EQ(SetStoreFileName(r->root->root, Path("saved.pxd").c_str(), true), 0);
    // Follows the change of the store's name, since the call gets only the record and has to find
    // the new name there.
    DocumentObjectRenamed(r);
    IMoniker* named = d->GetDocumentMoniker(OLEGETMONIKER_ONLYIFTHERE);
    EXPECT_EQ(Name(named), Path("saved.pxd"));
    EXPECT_EQ(named->IsRunning(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(untitled->IsRunning(nullptr, nullptr, nullptr), S_FALSE);
    // One entry and not two: the new name replaces the untitled one instead of joining it.
    EXPECT_EQ(RunningObjectCount(), 1u);
    named->Release();
    untitled->Release();
    Close(r);
}


TEST_F(DocumentObjectTest, TheFrameHidesWhenNoWindowShowsAnEditableDrawing) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DocObjectFrame";
    RegisterClassA(&wc);
    const HWND frame = CreateWindowExA(0, "DocObjectFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
    const HWND client = CreateWindowExA(0, "DocObjectFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame, 0, 0, nullptr);
    // The windows are nested frame, client, child, all but the frame with WS_VISIBLE, so showing
    // or hiding the frame decides whether any of them can be seen.
    const HWND child = CreateWindowExA(0, "DocObjectFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, client, 0, 0, nullptr);
    App().frameWindow = frame;
    App().mdiClientWindow = client;
    DocumentRecord* r = Open("edit.pxd");
    DocWindowRecord window{};
    window.window = child;
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockByIndex(r->pageList, &sheet, 0, 0), 0);
    // Attaching takes the pointer by address; the copy leaves r unchanged for the SetStoreReadOnly
    // calls below.
    DocumentRecord* attach = r;
    ASSERT_EQ(AttachWindowToDocument(&attach, &window, &sheet, 0), 0);

    struct Case {
        bool readOnly;
        bool visible;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SetStoreReadOnly(r->root->root, c.readOnly);
        // Shown again in each case, so a hidden frame afterwards is the work of the call under
        // test and not left over.
        ShowWindow(frame, SW_SHOWNORMAL);
        EXPECT_EQ(app->HideFrameIfNoEditableDocument(), 0);
        EXPECT_EQ(IsWindowVisible(frame) != 0, c.visible) << "read-only " << c.readOnly;
    }
    SetStoreReadOnly(r->root->root, false);
    ASSERT_EQ(DetachWindowFromDocument(&window), 0);
    // The application state lets go of both handles before the windows are destroyed. Destroying
    // the frame also destroys its client and child.
    App().frameWindow = 0;
    App().mdiClientWindow = 0;
    DestroyWindow(frame);
}

}  // namespace
