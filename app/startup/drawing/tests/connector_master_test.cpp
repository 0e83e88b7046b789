// The connector masters and the master source object as start-up joins
// them: the masters found in the document, by the settings or in the
// built-in document of connector masters, and the master source's slots.
#include <gtest/gtest.h>

#include <string>

#include "app/startup/tests/drawing_engine.h"
#include "document/documents/masters.h"
#include "drawwin/glue/connector_master.h"
#include "drawwin/glue/master_source.h"
#include "model/masters/connector_master_source.h"
#include "model/services/shape_services.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

namespace {

using drawing_engine::NewDrawing;

// Looks up connector masters and makes master source objects on a new drawing joined as start-up
// joins it, and checks which document or window supplies the master. The fixture makes a drawing
// for each test and saves two connector settings from the application's control block, which the
// first test overwrites. The later tests register service tables of their own, and the two that
// hand out a data object share one reference-counted object, setting its count to 1 before they
// measure. Teardown puts the settings back and takes the service table away.
std::string MasterName(DocumentRecord* doc, WORD master) {
    BlockRef* ref = nullptr;
    char name[64] = {};
    // A failed open leaves the name empty, so a wrong id shows up as a failed comparison with the
    // expected name.
    if (OpenBlockById(doc->masterList, &ref, master, 0) == 0) GetObjectName(ref, name, sizeof name);
    if (ref) ReleaseBlock(&ref, nullptr, 0);
    return name;
}

class ConnectorMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawing_engine::StartEngineOnce();
        ASSERT_EQ(drawing.Make(), 0) << drawing_engine::Trace();
        saved[0] = rsvd_appcb.Default3LegConnectorFile;
        saved[1] = rsvd_appcb.Default3LegConnectorName;
    }
    void TearDown() override {
        rsvd_appcb.Default3LegConnectorFile = saved[0];
        rsvd_appcb.Default3LegConnectorName = saved[1];
        // The table is shared by the whole process; left in place, a test's slots would answer for
        // the sources of the next one.
        RegisterMasterDataServices(nullptr);
    }
    NewDrawing drawing;
    char* saved[2] = {};
};

TEST_F(ConnectorMasterTest, FromTheBuiltInDocumentTheDocumentOrTheSettings) {
    // A drawing without connector masters: the built-in document's first and second.
    for (WORD kind : {1, 2}) {
        DocumentRecord* doc = nullptr;
        WORD master = 0, word = 0;
        ASSERT_EQ(GetConnectorMaster(drawing.doc, kind, &doc, &master, &word), 0) << drawing_engine::Trace();
        ASSERT_NE(doc, nullptr);
        EXPECT_NE(doc, drawing.doc);
        EXPECT_EQ(MasterName(doc, master), kind == 1 ? "Built-in connector" : "Universal connector");
        EXPECT_EQ(word, GetMasterShapeKind(doc->masterList, master));
        // A document other than the drawing is closed with both calls, in this order. Where the
        // drawing itself comes back, further down, Release alone is called, as the fixture still
        // uses it.
        doc->LastWindowClosed();
        doc->Release();
    }
    // The document's own master of the name comes first.
    BlockRef* own = nullptr;
    ASSERT_EQ(drawing_engine::NewMaster(drawing.doc, &own), 0);
    // The letter case differs from "Built-in connector" on purpose: finding this master shows that
    // the lookup ignores case.
    ASSERT_EQ(SetMasterName(own, "built-in CONNECTOR", false, nullptr), 0) << drawing_engine::Trace();
    // Read before the release, which gives up the reference the id is read through.
    const WORD ownId = own->id;
    ReleaseBlock(&own, nullptr, 0);
    DocumentRecord* doc = nullptr;
    WORD master = 0, word = 0;
    ASSERT_EQ(GetConnectorMaster(drawing.doc, 1, &doc, &master, &word), 0);
    EXPECT_EQ(doc, drawing.doc);
    EXPECT_EQ(master, ownId);
    doc->Release();
    // Settings naming a file that is not there: the built-in document again.
    char file[] = "no-such-connectors.pxd", name[] = "Line";
    // The settings now point at arrays on this test's stack, so teardown must put the old pointers
    // back before other code reads them.
    rsvd_appcb.Default3LegConnectorFile = file;
    rsvd_appcb.Default3LegConnectorName = name;
    ASSERT_EQ(GetConnectorMaster(drawing.doc, 1, &doc, &master, &word), 0);
    // The drawing still holds the master made above, but it is passed over here, because the
    // settings now ask for "Line".
    EXPECT_NE(doc, drawing.doc);
    EXPECT_EQ(MasterName(doc, master), "Built-in connector");
    doc->LastWindowClosed();
    doc->Release();
    ClearErrorTrace();
}

// A data object that counts its references.
struct FakeData final : IUnknown {
    ULONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // The count may reach zero without the object being deleted, since its instances are a global
    // and a local.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
};
// The service tables' lambdas capture nothing and reach the object by name, so it stands at file
// scope.
FakeData g_data;

TEST_F(ConnectorMasterTest, TheMasterSourceByModeAndItsDataObject) {
    IMasterSource* current = nullptr;
    ASSERT_EQ(NewSheetCOMObject(drawing.page, kMasterSourceCurrent, &current), 0);
    // No current master source: nothing to place.
    EXPECT_EQ(current->MasterSourceAvailable(), 0u);
    EXPECT_EQ(current->MasterSourceIsSingle(), 0u);
    EXPECT_EQ(current->MasterSourceIsWalking(), 0u);
    EXPECT_EQ(current->MasterSourceWalkPreference(), 0u);
    IUnknown* object = nullptr;
    EXPECT_EQ(current->GetMasterDataObject(&object), kErrNoMasterSource);
    EXPECT_EQ(object, nullptr);
    current->Release();
    ClearErrorTrace();

    static const MasterDataServices kData = {
        nullptr, nullptr,
        [](DocumentRecord*, WORD, IUnknown** out) -> ErrorCode {
            g_data.AddRef();
            *out = &g_data;
            return 0;
        },
        nullptr};
    RegisterMasterDataServices(&kData);
    IMasterSource* builtIn = nullptr;
    ASSERT_EQ(NewSheetCOMObject(drawing.page, kMasterSourceBuiltIn, &builtIn), 0);
    EXPECT_EQ(builtIn->MasterSourceAvailable(), 1u);
    EXPECT_EQ(builtIn->MasterSourceIsSingle(), 1u);
    // Reset here, so that the 3 expected below is counted from the object's own single reference.
    g_data.refs = 1;
    ASSERT_EQ(builtIn->GetMasterDataObject(&object), 0) << drawing_engine::Trace();
    EXPECT_EQ(object, &g_data);
    EXPECT_EQ(g_data.refs, 3u);  // its own, the source's and the caller's
    // An object the source never handed out. Releasing it succeeds but leaves both counts alone.
    FakeData other;
    EXPECT_EQ(builtIn->ReleaseMasterDataObject(&other), 0);  // not the one handed out
    EXPECT_EQ(other.refs, 1u);
    EXPECT_EQ(g_data.refs, 3u);
    // One call takes the count from 3 to 1: the caller's reference and the source's go together.
    EXPECT_EQ(builtIn->ReleaseMasterDataObject(object), 0);
    EXPECT_EQ(g_data.refs, 1u);
    builtIn->Release();
}

TEST_F(ConnectorMasterTest, AnAnnouncedWindowThatIsNoLiveSourceIsNone) {
    // Another copy may name any window: without a live stencil window it is none.
    EXPECT_EQ(LiveMasterSelection({0x1234, 1}).window, 0u);
    // This service calls every window live, yet 0x1234 is still refused: the handle must also name
    // an existing window.
    static const MasterDataServices kLive = {[](DWORD) -> DWORD { return 1; }, nullptr, nullptr, nullptr};
    RegisterMasterDataServices(&kLive);
    EXPECT_EQ(LiveMasterSelection({0x1234, 1}).window, 0u) << "not a window at all";
}

TEST_F(ConnectorMasterTest, ALiveSourceWithASingleMasterGoesBeforeTheMode) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MasterSourceTest";
    RegisterClassA(&wc);
    // A window has to exist here, because the selection refuses a handle that names none, whatever
    // the service says.
    HWND stencil = CreateWindowExA(0, "MasterSourceTest", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    static DWORD s_window = 0;
    // Assigned apart from the definition, because a static's initialiser runs only once while each
    // run of the test makes a new window.
    s_window = static_cast<DWORD>(stencil);
    static const MasterDataServices kLive = {
        [](DWORD w) -> DWORD { return w == s_window; },
        [](DWORD, IUnknown** out, DWORD* cookie) -> ErrorCode {
            g_data.AddRef();
            *out = &g_data;
            *cookie = 7;
            return 0;
        },
        nullptr, [](DWORD, IUnknown* object, DWORD) { object->Release(); }};
    RegisterMasterDataServices(&kLive);
    App().copyActiveWindow = s_window;
    // The kind words are packed in one value: 0x3000 is read back below as walk preference 3 and
    // 0x0500 as feedback 5, so they start at bits 12 and 8.
    App().copyActiveId = kMasterSingleShape | kMasterWalkingGlue | 0x3000 | 0x0500;
    IMasterSource* universal = nullptr;
    ASSERT_EQ(NewSheetCOMObject(drawing.page, kMasterSourceUniversal, &universal), 0);
    // The stencil's single master decides the kind words.
    EXPECT_EQ(universal->MasterSourceIsWalking(), 1u);
    EXPECT_EQ(universal->MasterSourceDynFeedback(), 5u);
    EXPECT_EQ(universal->MasterSourceWalkPreference(), 3u);
    g_data.refs = 1;
    IUnknown* object = nullptr;
    ASSERT_EQ(universal->GetMasterDataObject(&object), 0);
    EXPECT_EQ(g_data.refs, 3u);
    // Given back, the source window is told (and drops its own).
    EXPECT_EQ(universal->ReleaseMasterDataObject(object), 0);
    EXPECT_EQ(g_data.refs, 1u);
    universal->Release();
    // Teardown does not reset these two; left set, they would announce a destroyed window as the
    // source to later tests.
    App().copyActiveWindow = 0;
    App().copyActiveId = 0;
    DestroyWindow(stencil);
}

}  // namespace
