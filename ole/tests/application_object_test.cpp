#include "ole/objects/application_object.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <map>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/component/hresult_map.h"
#include "core/component/interface_object.h"
#include "ole/ole_module.h"
#include "ole/objects/server_class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/external_lock.h"
#include "platform/com/message_filter.h"
#include "platform/com/persist.h"
#include "platform/com/storage_interfaces.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

// A document object of the tests: one interface, a store flag and the chain.
constexpr IID IID_TestDocument = {0x00021A81, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
struct ITestDocument : IUnknown {
protected:
    ~ITestDocument() = default;
};
struct TestDocument;
TestDocument* Doc(IUnknown* d);
// The final release unlinks the document from the list.
struct TestDocument {
    // The walk goes by the address of each link, so the head and a middle document are taken out
    // the same way: with A, B, C in the list and B going, it stops at A's next and sets it to C. A
    // document that was never linked reaches the null end and changes nothing.
    ~TestDocument() {
        auto** link = reinterpret_cast<IUnknown**>(&rsvd_appcb.FirstDocument);
        while (*link && Doc(*link) != this) link = &Doc(*link)->next;
        if (*link) *link = next;
    }
    IUnknown* next = nullptr;
    // Starts at a value that is neither 0 nor 1, so a test can see that the flag was really handed
    // over.
    DWORD noLock = 0xFF;
    bool holdsLock = false;
    bool store = false;
};
using TestDocumentClass = FieldsObjectClass<TestDocument, ITestDocument, IID_TestDocument, CLSID_DocumentRecordObject>;

TestDocument* Doc(IUnknown* d) { return static_cast<TestDocument*>(ObjectFields(d)); }

// An outer object that answers no interface. Its counts are constants and Release destroys
// nothing, so it can live on the stack.
struct PlainOuter final : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};
// Counts the calls of the destroy service alone; a document that goes by an ordinary Release is
// not counted. SetUp sets it back to 0.
int g_destroyed = 0;

// The entries are matched by position. They reach the document through Doc, so another class can
// be put in the first place as long as its fields are a TestDocument too. The destroy entry gives
// up a reference and leaves the unlinking to the destructor.
const DocumentObjectServices kDocuments = {
    &TestDocumentClass::objectClass.descriptor,
    [](IUnknown* d) { return Doc(d)->next; },
    [](IUnknown* d, IUnknown* next) { Doc(d)->next = next; },
    [](IUnknown* d, DWORD noLock) { Doc(d)->noLock = noLock; },
    [](IUnknown* d) { Doc(d)->holdsLock = true; },
    [](IUnknown* d) { return Doc(d)->store; },
    [](IUnknown* d) {
        ++g_destroyed;
        d->Release();
    },
    nullptr,
};

// A document class that also loads files: the test document's fields, then
// an IPersistFile whose Load keeps what it was given.
std::u16string g_loadedPath;
DWORD g_loadedMode = 0;
// What the next Load answers; a test sets a failure here to see how it is passed on.
HRESULT g_loadAnswer = S_OK;
// The memory of one object laid out by hand: the main interface pointer, the header, the fields,
// then the second interface pointer. The tables below take their sizes and the place of the second
// interface from it, so a change of the order changes them too.
struct FileDocumentMemory {
    void* main;
    ObjectHeader header;
    TestDocument fields;
    void* persistFile;
};
constexpr uintptr_t kPersistFilePlace = offsetof(FileDocumentMemory, persistFile);
HRESULT LoadFile(void*, LPCOLESTR path, DWORD mode) {
    g_loadedPath = path;
    g_loadedMode = mode;
    return g_loadAnswer;
}
HRESULT NotHere(void*) { return E_NOTIMPL; }
extern const InterfaceVtable<3> kFileDocumentMain;
const InterfaceVtable<3> kFileDocumentMain = {
    {&kFileDocumentMain.link, static_cast<intptr_t>(kHeaderOffset), sizeof(void*), &IID_TestDocument,
     3 * sizeof(void*), sizeof(FileDocumentMemory)},
    &kFileDocumentMain.record,
    PrefixOf<ITestDocument>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2)}};
extern const InterfaceVtable<9> kFileDocumentPersist;
// The distance to the header is counted from this interface's own place, and the header lies
// before it, so the result is negative; both operands are made signed first. The nine slots are
// three of IUnknown, one of IPersist and five of IPersistFile, which puts LoadFile in slot 5, the
// place of Load.
const InterfaceVtable<9> kFileDocumentPersist = {
    {&kFileDocumentPersist.link, static_cast<intptr_t>(kHeaderOffset) - static_cast<intptr_t>(kPersistFilePlace),
     sizeof(void*), &IID_IPersistFile, 9 * sizeof(void*), sizeof(FileDocumentMemory)},
    &kFileDocumentPersist.record,
    PrefixOf<IPersistFile>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2), reinterpret_cast<const void*>(&NotHere),
     reinterpret_cast<const void*>(&NotHere), reinterpret_cast<const void*>(&LoadFile),
     reinterpret_cast<const void*>(&NotHere), reinterpret_cast<const void*>(&NotHere),
     reinterpret_cast<const void*>(&NotHere)}};
// The list ends with a null entry; another interface of the class has to stand before it.
const InterfaceRecord* const kFileDocumentNested[] = {&kFileDocumentMain.record, &kFileDocumentPersist.record, nullptr};
extern const InterfaceClass kFileDocumentClass;
// The function in this table runs only the destructor of the fields, which takes the document out
// of the list. It does not free the block it is given.
const InterfaceClass kFileDocumentClass = {
    {{&kFileDocumentClass.link, 0, sizeof(ObjectHeader), &IID_IUnknown, 3 * sizeof(void*), sizeof(FileDocumentMemory)},
     &CLSID_DocumentRecordObject, kFileDocumentNested, nullptr,
     [](void* start) { static_cast<FileDocumentMemory*>(start)->fields.~TestDocument(); }, kHeaderOffset,
     kObjectOnTaskAllocator, kObjectAllocated},
    &kFileDocumentClass.descriptor,
    PrefixOf<IUnknown>(),
    {OwnUnknownSlot(0), OwnUnknownSlot(1), OwnUnknownSlot(2)}};

// Empties the whole queue, other messages included, so each call tells only of a quit posted since
// the call before. It does not stop at WM_QUIT, which leaves nothing behind for a later check.
bool QuitPosted() {
    MSG m;
    bool quit = false;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) quit = quit || m.message == WM_QUIT;
    return quit;
}

class ApplicationObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        rsvd_appcb.ProgramInstance = 0x1234;  // the rest of the block is not the object's
        g_destroyed = 0;
        RegisterDocumentObjectServices(&kDocuments);
        ASSERT_EQ(InitApplicationObject(), 0u);
        app = ApplicationObject();
        ASSERT_NE(app, nullptr);
        QuitPosted();
    }
    // GetFirstDocument lends its pointer without a reference, so each Release in the loop drops
    // one the test kept, until the destructor unlinks the document and the next one comes first.
    // Documents and locks go before the object itself, which both loops still call.
    void TearDown() override {
        // The documents a test kept go (each unlinks itself).
        while (IUnknown* d = app->GetFirstDocument(1)) d->Release();
        while (rsvd_appcb.ApplicationLockCount) app->ReleaseApplicationLock();
        ReleaseApplicationObject();
        EXPECT_EQ(ApplicationObject(), nullptr);
        // Written in SetUp; a release that cleared the whole control block instead of the object's
        // part would lose it.
        EXPECT_EQ(rsvd_appcb.ProgramInstance, 0x1234u);
        // A reference that a test forgot to give back shows here, after the test's own checks.
        EXPECT_EQ(HasLiveObjects(), 0);
        RegisterDocumentObjectServices(nullptr);
        OleUninitialize();
        ResetApplicationState();
        QuitPosted();
    }
    DocumentList* app = nullptr;
};

TEST_F(ApplicationObjectTest, TheObjectOpensTheControlBlock) {
    EXPECT_EQ(static_cast<void*>(app), static_cast<void*>(&rsvd_appcb));
    ObjectHeader* header = HeaderOfInterface(app);
    EXPECT_EQ(static_cast<void*>(header), static_cast<void*>(rsvd_appcb.ApplicationHeader));
    // Three slots of IUnknown and twelve of the interface's own.
    EXPECT_EQ(RecordOfInterface(app)->vtableSize, 15 * sizeof(void*));
    IPersist* persist = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID id{};
    persist->GetClassID(&id);
    EXPECT_EQ(id, CLSID_ApplicationObject);
    persist->Release();
    // The query added a reference and the release took it back, so only the one made by
    // InitApplicationObject remains.
    EXPECT_EQ(header->count, 1);
    InitApplicationObject();  // a second call keeps the object as it is
    EXPECT_EQ(header->count, 1);
}

TEST_F(ApplicationObjectTest, FirstDocumentSkipsTheStorelessUnlessAllAreAsked) {
    EXPECT_EQ(app->GetFirstDocument(0), nullptr);
    EXPECT_EQ(app->GetFirstDocument(1), nullptr);

    IUnknown* storeless = nullptr;
    IUnknown* stored = nullptr;
    ASSERT_EQ(app->NewDocumentObject(0, &storeless), 0);
    ASSERT_EQ(app->NewDocumentObject(1, &stored), 0);
    // Both documents start without a store. With the flag set on the second only, asking with 0
    // passes over the list's head, while asking with 1 gives the head.
    Doc(stored)->store = true;
    EXPECT_EQ(app->GetFirstDocument(1), storeless);
    EXPECT_EQ(app->GetFirstDocument(0), stored);
    EXPECT_EQ(Doc(storeless)->next, stored);  // linked at the end
    EXPECT_EQ(Doc(stored)->next, nullptr);
    // The no-lock flag decides whether the document holds a lock.
    EXPECT_TRUE(Doc(storeless)->holdsLock);
    EXPECT_FALSE(Doc(stored)->holdsLock);
    EXPECT_EQ(Doc(stored)->noLock, 1u);
    // Two documents but one lock: only the one made with 0 took it.
    EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 1);
}

TEST_F(ApplicationObjectTest, CreateInstanceAnswersTheDocumentsInterfacesOnly) {
    void* out = nullptr;
    ASSERT_EQ(app->CreateDocumentInstance(nullptr, IID_IOwnObject, &out), 0);
    // The pointer is of another interface than the one in the list, so the headers are compared:
    // the same header means the same object.
    EXPECT_EQ(HeaderOfInterface(out), HeaderOfInterface(app->GetFirstDocument(1)));
    static_cast<IUnknown*>(out)->Release();
    // An interface the document does not answer destroys the new document.
    EXPECT_EQ(app->CreateDocumentInstance(nullptr, IID_IClassFactory, &out), 3416);
    EXPECT_EQ(out, nullptr);
    // Only the refused document went through the destroy service; the first one went by its
    // Release and left the count at 0.
    EXPECT_EQ(g_destroyed, 1);

    // No document class: nothing can be made.
    RegisterDocumentObjectServices(nullptr);
    EXPECT_EQ(app->CreateDocumentInstance(nullptr, IID_IUnknown, &out), 0xFFFF);
    EXPECT_EQ(out, nullptr);
    RegisterDocumentObjectServices(&kDocuments);
}

TEST_F(ApplicationObjectTest, AnEmbeddingCopyEndsAtItsLastRealUnlock) {
    struct Case {
        bool embedding;
        bool quit;
    };
    // Both cases take two locks and give back three. The count goes 2, 1, 0 and stays at 0; a quit
    // is expected at the step from 1 to 0, and only in the embedding case.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        App().switches.embedding = c.embedding;
        IUnknown* unknown = nullptr;
        app->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
        EXPECT_EQ(app->AddApplicationLock(), S_OK);
        EXPECT_EQ(app->AddApplicationLock(), S_OK);
        // Each application lock is matched by an external COM lock on the object's identity
        // pointer, which is why IUnknown was asked for first.
        EXPECT_EQ(CoExternalLockCount(unknown), 2u);
        EXPECT_EQ(app->ReleaseApplicationLock(), S_OK);
        EXPECT_FALSE(QuitPosted());
        EXPECT_EQ(app->ReleaseApplicationLock(), S_OK);
        EXPECT_EQ(QuitPosted(), c.quit) << c.embedding;
        // An unbalanced unlock changes nothing.
        EXPECT_EQ(app->ReleaseApplicationLock(), S_OK);
        EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 0);
        EXPECT_EQ(CoExternalLockCount(unknown), 0u);
        // The check before this one emptied the queue, so a second quit posted by the extra unlock
        // would be seen here.
        EXPECT_FALSE(QuitPosted());
        unknown->Release();
    }
}

TEST_F(ApplicationObjectTest, ServingRegistersTheClassObjectOnlyForEmbeddingWithoutAFile) {
    struct Case {
        bool embedding, file, registered;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        App().switches.embedding = c.embedding;
        App().switches.fileFollowsEmbedding = c.file;
        EXPECT_EQ(app->StartServing(0), 0);
        EXPECT_NE(CoCurrentMessageFilter(), nullptr);  // in every copy
        EXPECT_EQ(rsvd_appcb.ServerClassObject != nullptr, c.registered);
        // Stays null when the lookup fails, so the two cases without a registration skip the block
        // below.
        IClassFactory* factory = nullptr;
        const HRESULT hr = CoGetClassObject(CLSID_DocumentRecordObject, CLSCTX_LOCAL_SERVER, nullptr,
                                            IID_IClassFactory, reinterpret_cast<void**>(&factory));
        EXPECT_EQ(SUCCEEDED(hr), c.registered);
        if (factory) {
            // The outer unknown goes unused: a plain document comes back.
            PlainOuter outer;
            IUnknown* document = nullptr;
            ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&document)), S_OK);
            // A document that controls itself was not aggregated; otherwise this would be the
            // outer object's address.
            EXPECT_EQ(HeaderOfInterface(document)->controlling, reinterpret_cast<IUnknown*>(HeaderOfInterface(document)));
            document->Release();
            EXPECT_EQ(factory->LockServer(TRUE), S_OK);
            // The test document's destructor gives no lock back, so the lock taken when it was
            // made still counts after its Release: 1 and the server lock make 2. TearDown drains
            // what remains.
            EXPECT_EQ(rsvd_appcb.ApplicationLockCount, 2);  // the document's and the server lock
            EXPECT_EQ(factory->LockServer(FALSE), S_OK);
            factory->Release();
            // Single use: the class object is handed out once.
            EXPECT_TRUE(FAILED(CoGetClassObject(CLSID_DocumentRecordObject, CLSCTX_LOCAL_SERVER, nullptr,
                                                IID_IClassFactory, reinterpret_cast<void**>(&factory))));
        }
        // The last release ends the serving; a fresh object for the next case.
        TearDown();
        EXPECT_EQ(CoCurrentMessageFilter(), nullptr);
        EXPECT_EQ(rsvd_appcb.ServerClassObject, nullptr);
        // The framework runs TearDown once more after the test, so the fixture is set up again
        // even after the last case.
        SetUp();
    }
}

TEST_F(ApplicationObjectTest, AFactoryForAnotherClassMakesNothing) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(RegisterClassObject(app, CLSID_ApplicationObject, 1, &factory), 0);
    // A value other than null, so that the check after the failed call proves the pointer was
    // cleared.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(app->GetFirstDocument(1), nullptr);
    RevokeClassObject(factory);
    factory->Release();
}

TEST_F(ApplicationObjectTest, TheServerMayUnloadOnlyWithNoObjectLeft) {
    EXPECT_EQ(OleServerCanUnload(), S_FALSE);  // the application object itself
    ReleaseApplicationObject();
    EXPECT_EQ(OleServerCanUnload(), S_OK);
    // 1 adds to the count that keeps the server loaded and 0 takes one away. The application
    // object is gone by now, so this count alone makes the answer S_FALSE.
    CountServerObject(1);  // a proxy factory's server lock
    EXPECT_EQ(OleServerCanUnload(), S_FALSE);
    CountServerObject(0);
    // TearDown calls through app, which is not fetched again here: the object always opens the
    // control block, so its address is the same as before.
    InitApplicationObject();
}

// The module serves from step 2008 and its step 2013 gives the last
// reference back, which ends the serving.
TEST_F(ApplicationObjectTest, TheModuleStartsServingAt2008AndEndsAt2013) {
    // The class object is registered only with this switch on, and the check after step 2008 needs
    // it.
    App().switches.embedding = true;
    HandlerNode* node = CreateOleContainerModule(0);
    ASSERT_NE(node, nullptr);
    MessageRecord start{0, 2008, nullptr};
    EXPECT_EQ(WalkHandlerChain(node, &start, nullptr), 0);
    EXPECT_NE(CoCurrentMessageFilter(), nullptr);
    EXPECT_NE(rsvd_appcb.ServerClassObject, nullptr);
    MessageRecord end{0, 2013, nullptr};
    WalkHandlerChain(node, &end, nullptr);
    EXPECT_EQ(ApplicationObject(), nullptr);
    EXPECT_EQ(CoCurrentMessageFilter(), nullptr);
    EXPECT_EQ(rsvd_appcb.ServerClassObject, nullptr);
    FreeHandlerNode(node);
    InitApplicationObject();  // for the fixture's end
    app = ApplicationObject();
}

TEST_F(ApplicationObjectTest, TheFrameIsShownAsItWasLeftAndHiddenWithNoEditableDocument) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AppObjectFrame";
    RegisterClassA(&wc);
    struct Case {
        DWORD style;
        bool zoomed;
    };
    // Neither window is created visible, and the second carries the maximized style. Showing it
    // with a plain restore would lose that state, which the IsZoomed check would catch.
    for (const Case c : {Case{WS_OVERLAPPEDWINDOW, false}, Case{WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, true}}) {
        const HWND frame = CreateWindowExA(0, "AppObjectFrame", "", c.style, 0, 0, 200, 100, 0, 0, 0, nullptr);
        App().frameWindow = frame;
        EXPECT_FALSE(IsWindowVisible(frame));
        EXPECT_EQ(app->ShowApplicationFrame(), 0);
        EXPECT_TRUE(IsWindowVisible(frame));
        EXPECT_EQ(IsZoomed(frame) != 0, c.zoomed);
        EXPECT_EQ(GetFocus(), frame);
        // No MDI client, so no window shows an editable document.
        EXPECT_EQ(app->HideFrameIfNoEditableDocument(), 0);
        EXPECT_FALSE(IsWindowVisible(frame));
        DestroyWindow(frame);
    }
    // The windows are destroyed, so no stale handle may stay in the global state for TearDown or a
    // later test.
    App().frameWindow = 0;
}

// What an object saves, as plain bytes to compare. The block belongs to the caller and outlives
// the interface released first; its pointer holds only while it is locked, so the bytes are copied
// before the unlock and the free.
std::vector<BYTE> SavedBytes(IUnknown* object) {
    IVUIRoot* root = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&root)), S_OK);
    HGLOBAL block = 0;
    EXPECT_EQ(root->SaveToGlobalMemory(&block), S_OK);
    root->Release();
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    std::vector<BYTE> bytes(p, p + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

TEST_F(ApplicationObjectTest, TheBuiltInUIObjectIsCopiedNotShared) {
    LinkBarObjectClasses();
    CVUIObject* kept = NewUIObject();
    ASSERT_NE(kept, nullptr);
    UIRoots& roots = ProgramUIRoots();
    // The reference that came with the new object now stands for the root, so kept is not released
    // by itself; the release through the root at the end gives it back.
    roots.builtInMenus = kept->OwnUnknown();
    IUnknown* copy = nullptr;
    ASSERT_EQ(app->CopyBuiltInUIObject(0, &copy), S_OK);
    ASSERT_NE(copy, nullptr);
    IUnknown* keptUnknown = nullptr;
    IUnknown* copyUnknown = nullptr;
    // Two pointers to one object may differ by interface, but COM gives the same IUnknown for the
    // same object. Only these two can prove that the copy is a separate one.
    roots.builtInMenus->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&keptUnknown));
    copy->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&copyUnknown));
    EXPECT_NE(keptUnknown, copyUnknown);  // a copy of its own
    EXPECT_EQ(SavedBytes(copy), SavedBytes(roots.builtInMenus));
    keptUnknown->Release();
    copyUnknown->Release();
    copy->Release();
    EXPECT_EQ(roots.builtInMenus, kept->OwnUnknown());  // the program's own stays
    roots.builtInMenus->Release();
    roots.builtInMenus = nullptr;
}


TEST_F(ApplicationObjectTest, AnEmbeddingFileIsLoadedByANewDocument) {
    // The test documents load no files: the failure is mapped and the
    // document goes.
    EXPECT_EQ(OpenEmbeddingFile("Z:\\tmp\\drawing.pxd"), HresultToError(E_NOINTERFACE));
    EXPECT_EQ(app->GetFirstDocument(1), nullptr);

    // A copy of the usual table with only the class changed. The other entries still work, because
    // the file document's fields are a TestDocument as well.
    DocumentObjectServices loading = kDocuments;
    loading.documentClass = &kFileDocumentClass.descriptor;
    RegisterDocumentObjectServices(&loading);
    struct Case {
        HRESULT answer;
        ErrorCode result;
    } cases[] = {{S_OK, 0}, {STG_E_FILENOTFOUND, HresultToError(STG_E_FILENOTFOUND)}};
    for (const Case& c : cases) {
        g_loadAnswer = c.answer;
        // Cleared for each case, so a Load that was never called cannot pass on the path of the
        // case before.
        g_loadedPath.clear();
        EXPECT_EQ(OpenEmbeddingFile("Z:\\tmp\\drawing \xE9.pxd"), c.result);
        // The byte E9 has to arrive as U+00E9; widened as a signed char it would become U+FFE9.
        EXPECT_EQ(g_loadedPath, u"Z:\\tmp\\drawing \u00E9.pxd");
        EXPECT_EQ(g_loadedMode, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
        // Nothing else holds the document here: it went with the last release.
        EXPECT_EQ(app->GetFirstDocument(1), nullptr);
    }
    // A path longer than a path can be is not converted.
    g_loadedPath.clear();
    // One character more than MAX_PATH gives error 2, and the empty path below shows that no Load
    // was reached.
    EXPECT_EQ(OpenEmbeddingFile(std::string(MAX_PATH + 1, 'a').c_str()), 2);
    EXPECT_TRUE(g_loadedPath.empty());
    g_loadAnswer = S_OK;
    // The table registered above is a local of this test, so the lasting one is put back before it
    // goes.
    RegisterDocumentObjectServices(&kDocuments);
}

}  // namespace
