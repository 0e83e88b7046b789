// Objects of the test sketch server in a container's storage: made by
// class, drawn from the default handler's cache, saved and loaded again and
// drawn without running, run and changed through a verb; an icon cached
// apart; a link to a sketch file; creation from a file.
#include "platform/ole/ole_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com/com_init.h"
#include "platform/com/presentation_cache.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/ole/presentation_pictures.h"
#include "tests/ole/test_sketch.h"
#include "tests/support/test_env.h"

namespace {

// Storage objects on lock bytes are opened for exclusive use, and the substorage for the link is
// made with the same mode.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kWhite = RGB(255, 255, 255);

// Counts view changes and data changes the container is told.
struct Sink final : IAdviseSink {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IUnknown || riid == IID_IAdviseSink ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the sink lives on the test's stack and no Release may delete
    // it. Whoever holds it must therefore let go before the test returns.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++data; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { ++views; }
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override { ++closes; }
    int data = 0, views = 0, closes = 0;
};

// Each test gets a fresh compound file in memory. The fixture keeps its own reference to the lock
// bytes, so the saved contents outlast the storage object and can be opened again by Reopen.
class OleObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        RegisterTestSketchServer(PLEXA_TEST_SKETCH_SERVER);
        // TRUE ties the global memory to the lock bytes, so the last Release frees it too.
        ASSERT_EQ(CreateILockBytesOnHGlobal(0, TRUE, &bytes), S_OK);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &stg), S_OK);
    }
    // Storage goes before the bytes beneath it, and both before OLE is shut down.
    void TearDown() override {
        if (stg) stg->Release();
        bytes->Release();
        OleUninitialize();
    }
    // The object drawn into a 40 x 40 box at (10, 10) of a white 60 x 60 DC:
    // the colour at the box's middle.
    COLORREF Drawn(IUnknown* object, DWORD aspect = DVASPECT_CONTENT, HRESULT* result = nullptr) {
        IViewObject2* view = QueryOleInterface<IViewObject2>(object, IID_IViewObject2);
        // EXPECT with an early return stands in for ASSERT, which cannot be used in a function
        // that returns a value.
        EXPECT_NE(view, nullptr);
        if (!view) return CLR_INVALID;
        MemDc canvas(60, 60);
        RECTL box{10, 10, 50, 50};
        // The result is handed back rather than checked, so a test can expect a failure such as
        // OLE_E_BLANK.
        HRESULT hr = view->Draw(aspect, -1, nullptr, nullptr, 0, canvas.dc, &box, nullptr, nullptr, 0);
        view->Release();
        if (result) *result = hr;
        // The point (5, 5) lies outside the box, so it must keep the canvas's white whatever the
        // object draws.
        EXPECT_EQ(canvas.At(5, 5), kWhite) << "nothing drawn outside the box";
        return canvas.At(30, 30);
    }
    void Reopen() {
        // The old storage must be let go first, as it was opened for exclusive use. Objects loaded
        // from it should be released by then.
        stg->Release();
        ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg),
                  S_OK);
    }
    ILockBytes* bytes = nullptr;
    IStorage* stg = nullptr;
};

// Follows one object from creation through saving and reloading to a verb, checking at each stage
// whether the server runs. The two colours tell the states apart: red is the picture as created
// and saved, green the one the verb leaves.
TEST_F(OleObjectsTest, ASavedObjectDrawsWithoutRunningAndRunsOnAVerb) {
    IOleObject* obj = nullptr;
    ASSERT_EQ(OleCreate(kTestSketchClass, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, stg,
                        reinterpret_cast<void**>(&obj)),
              S_OK);
    EXPECT_TRUE(OleIsRunning(obj));
    EXPECT_EQ(Drawn(obj), kRed);
    SIZEL size{};
    ASSERT_EQ(obj->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    // Extents are in HIMETRIC, so 2540 is one inch.
    EXPECT_EQ(size.cx, 2540);
    IPersistStorage* ps = QueryOleInterface<IPersistStorage>(obj, IID_IPersistStorage);
    ASSERT_EQ(OleSave(ps, stg, TRUE), S_OK);
    // OleSave leaves the object waiting for this call. Null says that it keeps the storage it
    // already has.
    ps->SaveCompleted(nullptr);
    ps->Release();
    // Nothing is lost by closing without a save, since the object was written just above.
    EXPECT_EQ(obj->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_FALSE(OleIsRunning(obj));
    obj->Release();

    // Opening the storage anew makes the load read what really reached the bytes, not something
    // the first object still held.
    Reopen();
    ASSERT_EQ(OleLoad(stg, IID_IOleObject, nullptr, reinterpret_cast<void**>(&obj)), S_OK);
    EXPECT_FALSE(OleIsRunning(obj));
    EXPECT_EQ(Drawn(obj), kRed) << "the cached picture, with no server";
    // Asked again after the drawing, to show that Draw itself did not start the server.
    EXPECT_FALSE(OleIsRunning(obj));
    ASSERT_EQ(obj->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    // The extent too is answered while the server is not running.
    EXPECT_EQ(size.cy, 2540);
    CLSID cls{};
    obj->GetUserClassID(&cls);
    EXPECT_EQ(cls, kTestSketchClass);
    LPOLESTR type = nullptr;
    ASSERT_EQ(obj->GetUserType(USERCLASSTYPE_SHORT, &type), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(type)), u"Sketch");
    // The string was allocated for the caller with the task allocator, so the test frees it.
    CoTaskMemFree(type);
    DWORD misc = 0;
    obj->GetMiscStatus(DVASPECT_CONTENT, &misc);
    EXPECT_EQ(misc, OLEMISC_RECOMPOSEONRESIZE);

    // The edit verb runs the server, which changes the picture and tells the view.
    Sink sink;
    IViewObject2* view = QueryOleInterface<IViewObject2>(obj, IID_IViewObject2);
    // The advise is set before the verb, or the change the verb makes would go uncounted.
    view->SetAdvise(DVASPECT_CONTENT, 0, &sink);
    ASSERT_EQ(obj->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, 0, nullptr), S_OK);
    EXPECT_TRUE(OleIsRunning(obj));
    // Exactly one: a repeated notice for the single change would fail here as a missing one would.
    EXPECT_EQ(sink.views, 1);
    EXPECT_EQ(Drawn(obj), kGreen);
    ITestSketch* sketch = QueryOleInterface<ITestSketch>(obj, IID_ITestSketch);
    ASSERT_NE(sketch, nullptr) << "a running object answers what the handler does not";
    EXPECT_EQ(sketch->VerbsDone(), 1);
    sketch->Release();
    // A null sink ends the connection while the sink on the stack is still alive.
    view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
    view->Release();
    IEnumOLEVERB* verbs = nullptr;
    ASSERT_EQ(obj->EnumVerbs(&verbs), S_OK);
    // There is room for three although two are expected, so a surplus verb would show in the
    // count.
    OLEVERB v[3]{};
    ULONG got = 0;
    verbs->Next(3, v, &got);
    verbs->Release();
    ASSERT_EQ(got, 2u);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(v[0].lpszVerbName)), u"&Edit");
    // Each verb's name is a separate allocation that passes to the caller with the structure.
    for (ULONG i = 0; i < got; ++i) CoTaskMemFree(v[i].lpszVerbName);
    obj->Close(OLECLOSE_NOSAVE);
    obj->Release();
}

// Starts from an object with nothing cached and adds only an icon, then checks both aspects in the
// saved storage. This shows that storing one aspect does not bring the other along.
TEST_F(OleObjectsTest, AnIconIsCachedApartFromTheContent) {
    IOleObject* obj = nullptr;
    // OLERENDER_NONE asks for no presentation at all, which is what makes the blank result below
    // certain to be about the icon.
    ASSERT_EQ(OleCreate(kTestSketchClass, IID_IOleObject, OLERENDER_NONE, nullptr, nullptr, stg,
                        reinterpret_cast<void**>(&obj)),
              S_OK);
    IOleCache* cache = QueryOleInterface<IOleCache>(obj, IID_IOleCache);
    // A format the cache does not keep is a success code, not a failure.
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    DWORD c = 0;
    EXPECT_EQ(cache->Cache(&text, 0, &c), CACHE_S_FORMATETC_NOTSUPPORTED);
    HRESULT drawn = S_OK;
    Drawn(obj, DVASPECT_ICON, &drawn);
    // With no icon cached the view reports a blank object instead of drawing the content in its
    // place.
    EXPECT_EQ(drawn, OLE_E_BLANK);
    CachedPicture icon;
    ASSERT_TRUE(MakeIconPicture("Sketch", &icon));
    FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    STGMEDIUM m{};
    m.tymed = TYMED_MFPICT;
    m.hMetaFilePict = MetafilePictFromPicture(icon);
    // TRUE passes the picture to the cache, so the test must not release the medium after this
    // succeeds.
    ASSERT_EQ(cache->SetData(&f, &m, TRUE), S_OK);
    cache->Release();
    // The box's middle falls at (32, 24) in the icon's 64 x 48 units, inside the pale square, so
    // red here would mean the content had been drawn.
    EXPECT_NE(Drawn(obj, DVASPECT_ICON, &drawn), kRed);
    EXPECT_EQ(drawn, S_OK);
    IPersistStorage* ps = QueryOleInterface<IPersistStorage>(obj, IID_IPersistStorage);
    ASSERT_EQ(OleSave(ps, stg, TRUE), S_OK);
    ps->Release();
    CachedPicture kept;
    // The presentation is read straight from the storage, past the object, so the result shows
    // what was saved and not what is in memory.
    EXPECT_EQ(ReadPresentation(stg, DVASPECT_ICON, &kept), S_OK);
    EXPECT_EQ(ReadPresentation(stg, DVASPECT_CONTENT, &kept), OLE_E_BLANK) << "content not cached";
    obj->Close(OLECLOSE_NOSAVE);
    obj->Release();
}

// Uses one sketch file twice, first embedded and then linked, with the link kept in a substorage
// so that the two objects do not share streams.
TEST_F(OleObjectsTest, FromAFileAndAsALinkToIt) {
    const std::string dir = TestRootDir() + "/ole_objects";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/green.tsk";
    ASSERT_TRUE(WriteSketchFile(path, SketchContents{0x00FF00, 5080, 2540}));
    // Widened character by character, which is right only while the path is plain ASCII.
    const std::u16string file(path.begin(), path.end());
    IOleObject* obj = nullptr;
    // The class argument is reserved and passed as GUID_NULL; the class is found from the file.
    ASSERT_EQ(OleCreateFromFile(GUID_NULL, reinterpret_cast<LPCOLESTR>(file.c_str()), IID_IOleObject, OLERENDER_DRAW,
                                nullptr, nullptr, stg, reinterpret_cast<void**>(&obj)),
              S_OK);
    EXPECT_EQ(Drawn(obj), kGreen);
    // An embedded copy has no IOleLink; this is what tells it from the link made next.
    EXPECT_EQ(QueryOleInterface<IOleLink>(obj, IID_IOleLink), nullptr);
    obj->Close(OLECLOSE_NOSAVE);
    obj->Release();

    IStorage* linkStg = nullptr;
    ASSERT_EQ(stg->CreateStorage(u"Link", kCreate, 0, 0, &linkStg), S_OK);
    ASSERT_EQ(OleCreateLinkToFile(reinterpret_cast<LPCOLESTR>(file.c_str()), IID_IOleObject, OLERENDER_DRAW, nullptr,
                                  nullptr, linkStg, reinterpret_cast<void**>(&obj)),
              S_OK);
    IOleLink* link = QueryOleInterface<IOleLink>(obj, IID_IOleLink);
    ASSERT_NE(link, nullptr);
    LPOLESTR name = nullptr;
    ASSERT_EQ(link->GetSourceDisplayName(&name), S_OK);
    // The link names the whole file, so its display name is the path with no item part after it.
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), file);
    CoTaskMemFree(name);
    EXPECT_EQ(Drawn(obj), kGreen);
    EXPECT_EQ(obj->IsUpToDate(), S_OK);
    IPersistStorage* ps = QueryOleInterface<IPersistStorage>(obj, IID_IPersistStorage);
    ASSERT_EQ(OleSave(ps, linkStg, TRUE), S_OK);
    ps->Release();
    link->Release();
    obj->Close(OLECLOSE_NOSAVE);
    obj->Release();

    // Loaded again it is a link, drawn from its cache; a changed source makes it out of date.
    ASSERT_EQ(OleLoad(linkStg, IID_IOleObject, nullptr, reinterpret_cast<void**>(&obj)), S_OK);
    link = QueryOleInterface<IOleLink>(obj, IID_IOleLink);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(OleIsRunning(obj));
    EXPECT_EQ(Drawn(obj), kGreen);
    // Up to date after loading as well, so the state needed for the comparison was saved with the
    // link.
    EXPECT_EQ(obj->IsUpToDate(), S_OK);
    // A COLORREF holds red in its low byte, so 0x0000FF is the red expected after the update.
    ASSERT_TRUE(WriteSketchFile(path, SketchContents{0x0000FF, 5080, 2540}));
    // Moves the file's time forward by 5 seconds, as both writes may otherwise fall within the
    // same tick of the file system's clock and look unchanged.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    // S_FALSE is a success code, so the test compares the exact value; SUCCEEDED would not tell
    // the two answers apart.
    EXPECT_EQ(obj->IsUpToDate(), S_FALSE);
    ASSERT_EQ(obj->Update(), S_OK);
    EXPECT_EQ(obj->IsUpToDate(), S_OK);
    // The new colour shows that Update renewed the picture as well as the recorded time.
    EXPECT_EQ(Drawn(obj), kRed);
    link->Release();
    obj->Close(OLECLOSE_NOSAVE);
    obj->Release();
    // Released after the object that was loaded from it, and before TearDown lets go of the parent
    // storage.
    linkStg->Release();
}

}  // namespace
