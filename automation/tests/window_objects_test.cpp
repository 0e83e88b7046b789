// The Window and Windows objects on the program's own view windows of two
// documents: the order across documents, positions both ways, the factory's
// reuse, the requests of zoom and close (golden bytes from a fake host),
// the handle's low half, and a Window whose window was destroyed.
#include "automation/application/window_objects.h"

#include <cstring>

#include "automation/tests/page_shapes_fixture.h"
#include "automation/events/events.h"
#include "automation/base/model_objects.h"
#include "document/documents/doc_windows.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/windows/program_windows.h"

namespace {

using namespace page_objects;

class WindowsTest : public PageShapes {
protected:
    void SetUp() override {
        PageShapes::SetUp();
        InstallWindowObjectFactories();
        OpenWindows(0, 0);  // the host window
        OpenView(0, kWindowKindDrawingView, "PLEXAT");
        OpenView(0, kWindowKindFormgrid, "PLEXAE");
        OpenView(1, kWindowKindDrawingView, "PLEXAT");
    }
    // A view window of the kind attached to the document, the newest first in its ring.
    HWND OpenView(int doc, WORD kind, const char* className) {
        const HWND window = CreateProgramChildWindow(
            host, 0, 0, 10, 10, CreateHandlerNode(sizeof(HandlerNode), model_test::kDocumentWindowMap), nullptr,
            WS_CHILD, 0, kind, className);
        EXPECT_NE(window, 0u);
        auto record = std::make_unique<DocWindowRecord>();
        DocumentRecord* document = later.docs[doc];
        EXPECT_EQ(AttachWindowToDocument(&document, record.get(), nullptr, 0), 0);
        SetDocWindowHandle(record.get(), window);
        later.windows.push_back(std::move(record));
        return window;
    }
    IDispatch* Collection() {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetWindowsObject(IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    IDispatch* WindowOf(HWND w) {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetWindowAutomationObject(w, IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    IDispatch* Item(IDispatch* windows, SHORT index, WORD* error = nullptr) {
        VARIANT r;
        const WORD e = Call(windows, "Item", DISPATCH_PROPERTYGET, {I2(index)}, &r);
        if (error) *error = e;
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
};

TEST_F(WindowsTest, WindowsAreOrderedByDocumentAndTheirRing) {
    IDispatch* windows = Collection();
    ASSERT_EQ(GetLong(windows, "Count"), 3);
    EXPECT_EQ(GetLong(windows, "ObjectType"), 22);
    WORD e = 0;
    EXPECT_EQ(Item(windows, 0, &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadWindowIndex);
    EXPECT_EQ(Item(windows, -1, &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadWindowIndex);
    EXPECT_EQ(Item(windows, 4, &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadWindowIndex);

    // The last is the window of the second document.
    IDispatch* last = Item(windows, 3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(GetLong(last, "WindowHandle32"), static_cast<LONG>(later.windows[2]->window));
    for (SHORT i = 1; i <= 3; ++i) {
        IDispatch* w = Item(windows, i);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(GetLong(w, "Index"), i);
        IDispatch* again = Item(windows, static_cast<SHORT>(GetLong(w, "Index")));
        EXPECT_EQ(again, w);  // one object per window while it lives
        // The first document's Formgrid window is its newest: first in its ring.
        const LONG type = i == 1 ? 3 : 1;
        EXPECT_EQ(GetLong(w, "Type"), type);
        EXPECT_EQ(GetLong(w, "SubType"), type);  // no sheet shown: the type
        again->Release();
        w->Release();
    }
    last->Release();
    windows->Release();
}

TEST_F(WindowsTest, ZoomAndCloseSendTheirRecordsAndACancelIsNoError) {
    IDispatch* w = WindowOf(later.windows[0]->window);
    ASSERT_NE(w, nullptr);
    // The session was aimed at the window when the object was made.
    const auto aimed = SentOf(751);
    ASSERT_EQ(aimed.size(), 1u);
    EXPECT_EQ(Dword(*aimed[0], 12), static_cast<DWORD>(later.windows[0]->window));

    answer_ = [](WORD code, const BYTE* record) -> WORD {
        if (code == 500) {
            const double zoom = 2.5;
            std::memcpy(const_cast<BYTE*>(record) + 2, &zoom, sizeof zoom);
        }
        return code == 200 ? 13 : 0;
    };
    VARIANT r;
    ASSERT_EQ(Call(w, "Zoom", DISPATCH_PROPERTYGET, {}, &r), 0);
    EXPECT_EQ(r.dblVal, 2.5);
    VARIANT half;
    VariantInit(&half);
    half.vt = VT_R8;
    half.dblVal = 0.5;
    ASSERT_EQ(Put(w, "Zoom", {half}), 0);
    const auto zooms = SentOf(500);
    ASSERT_EQ(zooms.size(), 3u);  // read; read and write
    EXPECT_EQ(Double(*zooms[2], 2), 0.5);
    EXPECT_EQ(sent_.back().kind, kKindRun);
    EXPECT_EQ(Method(w, "Close"), 0);
    const auto closes = SentOf(200);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->size(), 8u);

    answer_ = [](WORD code, const BYTE*) -> WORD { return code == 500 ? 2003 : 0; };
    EXPECT_EQ(Call(w, "Zoom", DISPATCH_PROPERTYGET, {}, &r), 2003);
    EXPECT_EQ(r.dblVal, 1.0);
    EXPECT_EQ(GetLong(w, "WindowHandle"),
              static_cast<SHORT>(static_cast<DWORD>(later.windows[0]->window) & 0xFFFF));
    w->Release();
}

TEST_F(WindowsTest, AWindowWhoseWindowWentFailsAndActsNowhere) {
    const HWND window = later.windows[0]->window;  // the second of the first document's ring
    IDispatch* w = WindowOf(window);
    EXPECT_EQ(GetLong(w, "Index"), 2);
    DetachWindowFromDocument(later.windows[0].get());
    DestroyWindow(window);
    later.windows.erase(later.windows.begin());
    sent_.clear();
    WORD e = 0;
    EXPECT_EQ(GetLong(w, "Type", {}, &e), 0);
    EXPECT_EQ(e, kErrAutoException);
    EXPECT_EQ(Method(w, "Close"), kErrAutoException);
    EXPECT_TRUE(sent_.empty());
    // A window made now, whatever its handle, is not this object's.
    OpenView(0, kWindowKindDrawingView, "PLEXAT");
    EXPECT_EQ(Method(w, "SelectAll"), kErrAutoException);
    EXPECT_TRUE(SentOf(75).empty());
    IDispatch* fresh = WindowOf(later.windows.back()->window);
    EXPECT_NE(fresh, w);
    fresh->Release();
    w->Release();
}

// A window event that no event list listens to makes no Window for its
// subject: no add-on session is opened for it.
TEST_F(WindowsTest, AWindowEventWithoutListenersMakesNoSubject) {
    static const EventSubjectServices kSubjects = {&MakeEventSubject};
    RegisterEventSubjectServices(&kSubjects);
    sent_.clear();
    FireWindowEvent(later.windows[0]->window, 0x4001, false);
    EXPECT_TRUE(SentOf(751).empty());
    // Made on request, the subject is that window's Window.
    IUnknown* subject = MakeEventSubject(kObjectTypeWindow, nullptr);
    EXPECT_EQ(subject, nullptr);
    EventScope scope;
    scope.window = later.windows[0]->window;
    subject = MakeEventSubject(kObjectTypeWindow, &scope);
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(SentOf(751).size(), 1u);
    subject->Release();
    RegisterEventSubjectServices(nullptr);
}

}  // namespace
