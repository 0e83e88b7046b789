// A client in the program's process drives the started program through the
// proxy module, as an add-on does: the entry object from the library's
// class-object export, the running Application's proxy, and from it a
// drawing, a page, a rectangle drawn on it and its Width cell, all by typed
// slot calls; proxies keep the library loaded while they live.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"
#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/help/class_object_exports.h"
#include "tests/support/test_env.h"

namespace {

// Takes ownership of the string: it is freed here, so a caller passes each BSTR once and must not
// touch it afterwards. Null gives an empty result, and the text has to fit a buffer of 300 bytes.
std::string TextOf(BSTR text) {
    char out[300] = {};
    if (text) WideToAnsiBuf(text, out, sizeof out);
    SysFreeString(text);
    return out;
}

class TypedProxies : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        // Filled in only when still empty, so a module handle set earlier stays.
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        ASSERT_EQ(InitInstance("/Automation", 1), 0);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(DllGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)), S_OK);
        // The factory is needed only to make the entry object; from here on the fixture holds a
        // single reference, in `entry`.
        factory->Release();
    }
    // Runs even when an ASSERT in SetUp failed, so `entry` may still be null. It is released
    // before ExitInstance, while the program it belongs to is still up.
    void TearDown() override {
        if (entry) entry->Release();
        ExitInstance();
        rsvd_appcb.FirstDocument = nullptr;
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }
    // Gives the caller a reference to release. A failure is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value; the result may then be null, which the
    // caller has to check.
    IApplicationProxy* Application() {
        TypedProxyInterface* app = nullptr;
        EXPECT_EQ(entry->GetApplicationProxy(0, &app), S_OK);
        return static_cast<IApplicationProxy*>(app);
    }
    ProxyEntryInterface* entry = nullptr;
};

TEST_F(TypedProxies, AClientWalksFromTheApplicationToACellOfANewRectangle) {
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00020003), 1u);
    IApplicationProxy* app = Application();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // a proxy lives
    BSTR version = nullptr;
    ASSERT_EQ(app->Version(&version), S_OK);
    EXPECT_FALSE(TextOf(version).empty());

    namespace fs = std::filesystem;
    const std::string path = (fs::path(TestRootDir()) / "by_proxies.pxd").string();
    // The test works on a copy, so the sample itself stays unchanged, and a copy left by an
    // earlier run is replaced.
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
    IDocumentsProxy* documents = nullptr;
    ASSERT_EQ(app->Documents(&documents), S_OK);
    BSTR name = AnsiToBstrCopy(path.c_str());
    IDocumentProxy* opened = nullptr;
    ASSERT_EQ(documents->Open(name, &opened), S_OK);
    SysFreeString(name);
    RunDeferredActions();
    ASSERT_NE(opened, nullptr);

    IDocumentProxy* document = nullptr;
    ASSERT_EQ(app->ActiveDocument(&document), S_OK);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Name(&name), S_OK);
    EXPECT_EQ(TextOf(name), "by_proxies.pxd");
    IPagesProxy* pages = nullptr;
    ASSERT_EQ(document->Pages(&pages), S_OK);
    // Collections are indexed from 1 by a VARIANT; the same one picks the first page here and the
    // first document at the end.
    VARIANT first = {};
    first.vt = VT_I2;
    first.iVal = 1;
    IPageProxy* page = nullptr;
    ASSERT_EQ(pages->Item(first, &page), S_OK);
    ASSERT_NE(page, nullptr);
    IShapeProxy* rectangle = nullptr;
    // The corners are (2, 1) and (1, 3), given right to left; the width still comes out positive,
    // 2 - 1 = 1, as the Width cell shows below.
    ASSERT_EQ(page->DrawRectangle(2, 1, 1, 3, &rectangle), S_OK);
    ASSERT_NE(rectangle, nullptr);
    BSTR cellName = AnsiToBstrCopy("Width");
    ICellProxy* width = nullptr;
    ASSERT_EQ(rectangle->Cells(cellName, &width), S_OK);
    SysFreeString(cellName);
    ASSERT_NE(width, nullptr);
    double value = 0;
    ASSERT_EQ(width->ResultIU(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 1);
    BSTR formula = AnsiToBstrCopy("2.5 in");
    ASSERT_EQ(width->put_Formula(formula), S_OK);
    SysFreeString(formula);
    ASSERT_EQ(width->ResultIU(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 2.5);
    // `formula` was freed above and only receives a new string here. The cell gives the formula
    // back in its own spelling, so "2.5 in" returns as 2.5 with an inch mark.
    ASSERT_EQ(width->Formula(&formula), S_OK);
    EXPECT_EQ(TextOf(formula), "2.5\"");
    // A cell's shape is a proxy again, whose name is the rectangle's.
    IShapeProxy* owner = nullptr;
    ASSERT_EQ(width->Shape(&owner), S_OK);
    BSTR a = nullptr, b = nullptr;
    ASSERT_EQ(owner->Name(&a), S_OK);
    ASSERT_EQ(rectangle->Name(&b), S_OK);
    EXPECT_EQ(TextOf(a), TextOf(b));

    // A program error arrives as 0x8004 and the error code + 1000.
    cellName = AnsiToBstrCopy("NoSuchCell");
    ICellProxy* none = nullptr;
    const HRESULT hr = rectangle->Cells(cellName, &none);
    SysFreeString(cellName);
    // HRESULT is signed, so it is cast before the shift; otherwise the sign bit would be carried
    // down and the high word would not compare equal to 0x8004. An error code of 5, for example,
    // would give 1005 in the low word.
    EXPECT_EQ(static_cast<DWORD>(hr) >> 16, 0x8004u);
    EXPECT_GT(static_cast<DWORD>(hr) & 0xFFFF, 1000u);
    EXPECT_EQ(none, nullptr);

    // The drawing classes give Document proxies of the document's object.
    TypedProxyInterface* fromObject = nullptr;
    IDispatch* inner = nullptr;
    ProxyEntryInterface* documentEntry = nullptr;
    ASSERT_EQ(document->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&documentEntry)), S_OK);
    // The dispatch object comes with a reference of its own: it outlives the release of
    // `documentEntry` and is released separately after the call that wraps it.
    inner = documentEntry->GetProxyDispatch();
    documentEntry->Release();
    ASSERT_EQ(entry->ProxyFromObject(inner, &CLSID_PlexaDrawing, &fromObject), S_OK);
    inner->Release();
    SHORT type = 0;
    // The downcast relies on the drawing class id passed above having selected a Document proxy.
    ASSERT_EQ(static_cast<IDocumentProxy*>(fromObject)->ObjectType(&type), S_OK);
    EXPECT_EQ(type, kProxyTypeDocument);
    fromObject->Release();

    // The main library's proxies name the library file.
    ProxyUnwrapInterface* unwrap = nullptr;
    ASSERT_EQ(app->QueryInterface(IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap)), S_OK);
    BSTR library = unwrap->GetServerLibraryPath();
    unwrap->Release();
    // Both sides are compared as yes or no: a path is expected exactly when the library module is
    // loaded, and null otherwise.
    EXPECT_EQ(library != nullptr, GetModuleHandleA("plxlib32") != 0);
    SysFreeString(library);

    // `opened` and `document` each hold a reference, even though they stand for the same drawing.
    // All go before `document` is reused below, which would otherwise lose its old pointer.
    for (IUnknown* p : std::initializer_list<IUnknown*>{owner, width, rectangle, page, pages, document, opened})
        p->Release();
    ASSERT_EQ(documents->Item(first, &document), S_OK);
    // The drawing was changed by the new rectangle, so it is marked saved before it is closed.
    ASSERT_EQ(document->put_Saved(1), S_OK);
    ASSERT_EQ(document->Close(), S_OK);
    document->Release();
    documents->Release();
    app->Release();
    // A reference missed anywhere above would keep its proxy alive and make this count larger than
    // 1.
    EXPECT_EQ(ProxyObjectCount(), 1);  // the entry object alone
}

}  // namespace
