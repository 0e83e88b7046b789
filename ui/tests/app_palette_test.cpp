// The program palette: the interface's 48 colours, 24 more for each document
// with a drawing view, its palette base, and colour references.
#include "ui/app_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/windows/frame_window.h"

namespace {

struct Doc : DocumentRecord {};
std::vector<DocumentRecord*> g_docs;
std::vector<DocumentRecord*> g_withViews;

DocumentRecord* Next(DocumentRecord* d) {
    if (!d) return g_docs.empty() ? nullptr : g_docs.front();
    for (size_t i = 0; i + 1 < g_docs.size(); ++i)
        if (g_docs[i] == d) return g_docs[i + 1];
    return nullptr;
}

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_docs = {&a, &b, &c};
        g_withViews = {&a, &c};
        ole.NextDocument = Next;
        RegisterDocumentOleServices(&ole);
        RegisterPaletteDocumentServices(&views);
    }
    void TearDown() override {
        DeleteAppPalette();
        RegisterPaletteDocumentServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        g_docs.clear();
    }
    Doc a, b, c;
    DocumentOleServices ole{};
    PaletteDocumentServices views{[](DocumentRecord* d) {
        for (DocumentRecord* v : g_withViews)
            if (v == d) return true;
        return false;
    }};
};

TEST_F(PaletteTest, EachDocumentWithAViewAddsItsColours) {
    rsvd_appcb.ColorPage = RGB(10, 20, 30);
    ASSERT_EQ(CreateAppPalette(), 0);
    ASSERT_NE(AppPalette(), 0u);
    BYTE entries[200][4] = {};
    EXPECT_EQ(AppPaletteEntries(entries, 200), kInterfaceColours + 2 * kDocumentPaletteColours);
    EXPECT_EQ(entries[2][0], 255);  // red
    EXPECT_EQ(entries[0][3], PC_NOCOLLAPSE);
    EXPECT_EQ(entries[26][0], 10);  // ColorPage
    EXPECT_EQ(DocumentPaletteBase(&a), 48);
    EXPECT_EQ(DocumentPaletteBase(&c), 72);
    EXPECT_EQ(DocumentPaletteBase(&b), 48);  // not listed

    // A document that gains a view is added; one that closes leaves its place free.
    g_withViews.push_back(&b);
    ASSERT_EQ(EnsureDocumentInPalette(&b), 0);
    EXPECT_EQ(AppPaletteEntries(entries, 200), kInterfaceColours + 3 * kDocumentPaletteColours);
    EXPECT_EQ(DocumentPaletteBase(&b), 72);
    ForgetDocumentPalette(&b);
    EXPECT_EQ(DocumentPaletteBase(&b), 48);

    // The display shows more than 8 bits a pixel: colour references are RGB,
    // from the document's colour table (its count word, not its room).
    EXPECT_EQ(GetDocumentColorRef(0, &a), RGB(0, 0, 0));
    // The colour table's block type alone: the whole list of the documents'
    // types would hold the page's code against the next fixture's own.
    for (const TypeDescriptor* t = DocumentBlockTypeList(); t->typeCode != kEndOfTypeList; ++t)
        if (t->typeCode == kColourTableType) {
            const WORD registered = RegisterBlockTypes(t, 1);
            ASSERT_TRUE(registered == 0 || registered == kErrTypeRegisteredTwice);
        }
    BlockRef* table = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &table, kColourTableType, kNoId, kNoIndex), 0);
    const BYTE colours[3][4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}};
    ASSERT_EQ(InsertElements(table, colours, kAtEnd, 3), 0);
    const WORD header[2] = {0x0300, 2};
    std::memcpy(table->address, header, sizeof header);
    a.colourTable = table;
    EXPECT_EQ(GetDocumentColorRef(1, &a), RGB(255, 255, 255));
    EXPECT_EQ(GetDocumentColorRef(2, &a), RGB(0, 0, 0));  // past the count: black
    ASSERT_EQ(CreateAppPalette(), 0);
    BYTE withTable[200][4] = {};
    AppPaletteEntries(withTable, 200);
    EXPECT_EQ(withTable[kInterfaceColours + 1][0], 255);
    a.colourTable = nullptr;
    ReleaseBlock(&table, nullptr, 0);
    g_withViews.clear();
    ASSERT_EQ(CreateAppPalette(), 0);
    EXPECT_EQ(AppPaletteEntries(entries, 200), kInterfaceColours);
}

// Who is told that the palette's colours changed: a frame with a top bar and
// a view under its client, as windows that count message 2046.
std::vector<HWND> g_told;
HWND g_activeView = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgPaletteChanged) g_told.push_back(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PaletteWindowsTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        views.ActiveView = [] { return g_activeView; };
        WNDCLASSA wc{};
        wc.lpfnWndProc = &CountingProc;
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = "PaletteTestWindow";
        RegisterClassA(&wc);
        frame = CreateWindowExA(0, "PaletteTestWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
        bar = CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 100, 10, frame, 0, 0, nullptr);
        client = CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 10, 100, 90, frame, 0, 0, nullptr);
        view = CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 50, 50, client, 0, 0, nullptr);
        record.topBar = bar;
        SetWindowLongPtrA(frame, 0, reinterpret_cast<LONG_PTR>(&record));
        App().frameWindow = frame;
        g_activeView = view;
        g_told.clear();
        dc = GetDC(0);
    }
    void TearDown() override {
        ReleaseDC(0, dc);
        App().frameWindow = 0;
        App().applicationActive = false;
        DestroyWindow(frame);
        UnregisterClassA("PaletteTestWindow", 0);
        g_activeView = 0;
        PaletteTest::TearDown();
    }
    HWND frame = 0, bar = 0, client = 0, view = 0;
    FrameRecord record{};
    HDC dc = 0;
};

TEST_F(PaletteWindowsTest, ChangedColoursAreAnnouncedOnce) {
    ASSERT_EQ(CreateAppPalette(), 0);
    // Inactive: the frame tells every window under it.
    bool changed = false;
    RealizeAppPalette(dc, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(g_told, (std::vector<HWND>{frame, bar, client, view}));
    // Nothing changed since: nobody is told.
    g_told.clear();
    RealizeAppPalette(dc, &changed);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(g_told.empty());
    // Active on an RGB display: the active view only (the top bar keeps its
    // colours there).
    ASSERT_EQ(CreateAppPalette(), 0);
    App().applicationActive = true;
    RealizeAppPalette(dc, nullptr);
    EXPECT_EQ(g_told, (std::vector<HWND>{view}));
    // No view and no frame: nobody to tell, and no failure.
    ASSERT_EQ(CreateAppPalette(), 0);
    g_activeView = 0;
    App().frameWindow = 0;
    g_told.clear();
    RealizeAppPalette(dc, &changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(g_told.empty());
}

TEST_F(PaletteWindowsTest, ContextsComeWithTheProgramPaletteAndGoBackWithout) {
    ASSERT_EQ(CreateAppPalette(), 0);
    const HPALETTE standard = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    HDC window = GetWindowDCWithPalette(view);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(SelectPalette(window, AppPalette(), FALSE), AppPalette());  // it was selected
    ReleaseWindowDC(view, window);

    HDC memory = CreateMemoryDC(0);
    ASSERT_NE(memory, 0u);
    EXPECT_EQ(SelectPalette(memory, standard, FALSE), AppPalette());
    SelectPalette(memory, AppPalette(), FALSE);
    DeleteMemoryDC(memory);
    DeleteMemoryDC(0);  // nothing to delete

    InvalidateRect(view, nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC paint = BeginPaintWithPalette(view, &ps);
    ASSERT_NE(paint, 0u);
    EXPECT_EQ(ps.rcPaint.right, 50);
    EXPECT_EQ(SelectPalette(paint, AppPalette(), FALSE), AppPalette());
    EndPaintWithPalette(view, &ps);
    EXPECT_FALSE(GetUpdateRect(view, nullptr, FALSE));
}

}  // namespace
