// The lists of the drawing view's format state in the top bar: the style
// boxes filled from the styles of a document, the font list
// filled from the document's font table and selecting the selection's font,
// read again only when the document changes or a refresh forces it; the
// size box showing the size in its list and as text; style and font entries
// drawn by their drawers with the list's document; Escape in the zoom box
// puts the view's zoom back.
#include "controlbars/bar_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controlbars/bar_controls.h"
#include "controlbars/tests/bar_fixture.h"
#include "controlbars/tests/style_document.h"
#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/actions/action_queue.h"
#include "ui/style_lists.h"

namespace {

using bar_test::Item;
using bar_test::S;

constexpr WORD kFontTableType = 24;
struct Doc : DocumentRecord {};

// The open documents the lists may name: the fixture's two.
std::vector<DocumentRecord*> g_open;
DocumentRecord* NextOpen(DocumentRecord* d) {
    if (!d) return g_open.empty() ? nullptr : g_open.front();
    for (size_t i = 0; i + 1 < g_open.size(); ++i)
        if (g_open[i] == d) return g_open[i + 1];
    return nullptr;
}

BarFormatState g_state{};
bool FormatState(HWND, BarFormatState* out) {
    *out = g_state;
    return true;
}
double Zoom(HWND) { return 1; }

std::vector<DocumentRecord*> g_drawnFonts;
LRESULT DrawFont(const DRAWITEMSTRUCT*, DocumentRecord* document) {
    g_drawnFonts.push_back(document);
    return 1;
}

class BarLists : public bar_test::BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        static const TypeDescriptor kTypes[] = {
            {kFontTableType, 4, 4, kKindContainer, 0, nullptr, nullptr},
            {kFontEntryType, 0, 1, kKindArray, 0, nullptr, nullptr},
            {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 3), 0);
        for (Doc* d : {&first_, &second_})
            ASSERT_EQ(CreateBlock(nullptr, &d->fontTable, kFontTableType, kNoId, kNoIndex), 0);
        AddFont(&first_, 0, "Serif");
        AddFont(&first_, 4, "Mono");
        AddFont(&second_, 2, "Sans");
        g_open = {&first_, &second_};
        documents_ = {};
        documents_.NextDocument = &NextOpen;
        RegisterDocumentOleServices(&documents_);
        views_ = {};
        views_.DrawingZoom = &Zoom;
        views_.DrawingFormatState = &FormatState;
        RegisterBarViewServices(&views_);
        entries_.DrawFontEntry = &DrawFont;
        RegisterBarEntryServices(&entries_);
        g_drawnFonts.clear();
        view_ = CreateProgramChildWindow(frame_, 0, 120, 200, 200, nullptr, nullptr, WS_CHILD, 0,
                                         kWindowKindDrawingView, "PLEXAG");
        ASSERT_NE(view_, 0u);
        App().activeView = view_;
        g_state = {&first_, 4, 12.0 / 72, 0xFFFF, 0xFFFF, 0xFFFF};
        S().topRows = {{Item(256, 205, 1105, 0, 0x1010), Item(128, 206, 1106, 0, 0x0808), Item(128, 204, 1107, 0, 0x0808)}};
        bar_ = ShowTop();
        ASSERT_NE(bar_, nullptr);
    }
    void TearDown() override {
        App().activeView = 0;
        DestroyWindow(view_);
        RegisterBarViewServices(nullptr);
        RegisterBarEntryServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        g_open.clear();
        BarTest::TearDown();
        for (Doc* d : {&first_, &second_}) {
            DeleteBlock(d->fontTable);
            ReleaseBlock(&d->fontTable, nullptr, 0);
        }
    }
    void AddFont(Doc* d, WORD id, const char* face) {
        BlockRef* e = nullptr;
        ASSERT_EQ(CreateBlock(d->fontTable, &e, kFontEntryType, id, kNoIndex), 0);
        const DWORD n = static_cast<DWORD>(std::strlen(face)) + 1;
        ASSERT_EQ(SetElementCount(e, kFontEntryFixedBytes + n), 0);
        std::memset(e->address, 0, kFontEntryFixedBytes);
        std::memcpy(e->address + kFontEntryFixedBytes, face, n);
        ReleaseBlock(&e, nullptr, 0);
    }
    HWND Control(WORD id) {
        BarItem* i = FindBarItemById(bar_, kMaskControls, id, nullptr);
        return i ? i->control : 0;
    }
    std::vector<std::string> Entries(HWND control) {
        std::vector<std::string> out;
        const LRESULT count = SendMessageA(control, CB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < count; ++k) {
            char text[64] = {};
            SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::string Selected(HWND control) {
        const LRESULT at = SendMessageA(control, CB_GETCURSEL, 0, 0);
        if (at < 0) return "";
        char text[64] = {};
        SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    Doc first_, second_;
    BarViewServices views_{};
    DocumentOleServices documents_{};
    BarEntryServices entries_{};
    ControlBar* bar_ = nullptr;
    HWND view_ = 0;
};

TEST_F(BarLists, TheFontListHoldsTheDocumentsFontsAndFollowsTheSelection) {
    const HWND fonts = Control(205);
    ASSERT_NE(fonts, 0u);
    EXPECT_EQ(Entries(fonts), (std::vector<std::string>{"Mono", "Serif"}));  // sorted
    EXPECT_EQ(Selected(fonts), "Mono");
    EXPECT_EQ(BarListDocument(fonts), &first_);
    g_open = {&second_};  // the list's document closed: the list names none
    EXPECT_EQ(BarListDocument(fonts), nullptr);
    g_open = {&first_, &second_};

    // Nothing changed but the selection: the list is not read again.
    AddFont(&first_, 6, "Script");
    g_state.fontId = 0;
    FlushBarRefresh(0);
    EXPECT_EQ(Entries(fonts).size(), 2u);
    EXPECT_EQ(Selected(fonts), "Serif");
    g_state.fontId = 0xFFFF;  // the default font shown as none
    FlushBarRefresh(0);
    EXPECT_EQ(Selected(fonts), "");

    // A forced refresh reads the table again; so does another document.
    FlushBarRefresh(1);
    EXPECT_EQ(Entries(Control(205)).size(), 3u);
    g_state = {&second_, 2, 0, 0xFFFF, 0xFFFF, 0xFFFF};
    FlushBarRefresh(0);
    EXPECT_EQ(Entries(Control(205)), (std::vector<std::string>{"Sans"}));
    EXPECT_EQ(Selected(Control(205)), "Sans");
}

TEST_F(BarLists, TheSizeBoxSelectsAListedSizeAndShowsAnyOtherAsText) {
    const HWND sizes = Control(206);
    ASSERT_NE(sizes, 0u);
    EXPECT_EQ(SendMessageA(sizes, CB_GETCOUNT, 0, 0), 12);
    EXPECT_EQ(SendMessageA(sizes, CB_GETCURSEL, 0, 0), 4);  // 12 points
    char text[32] = {};
    GetWindowTextA(sizes, text, sizeof text);
    EXPECT_NE(std::string(text).find("12"), std::string::npos) << text;
    g_state.sizeInches = 0;  // unknown: 10 points
    FlushBarRefresh(0);
    EXPECT_EQ(SendMessageA(sizes, CB_GETCURSEL, 0, 0), 3);
    g_state.sizeInches = 11.0 / 72;
    FlushBarRefresh(0);
    EXPECT_EQ(SendMessageA(sizes, CB_GETCURSEL, 0, 0), -1);
    GetWindowTextA(sizes, text, sizeof text);
    EXPECT_NE(std::string(text).find("11"), std::string::npos) << text;
}

// Escape in a box gives the focus back, and the refresh it queues puts the
// view's value back in place of what was typed.
TEST_F(BarLists, EscapeRestoresTheZoomBoxFromTheView) {
    EnableBarRefresh(true);
    const HWND zoom = Control(204);
    ASSERT_NE(zoom, 0u);
    const HWND edit = GetWindow(zoom, GW_CHILD);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* c = "37"; *c; ++c) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(*c), 0);
    char shown[16] = {};
    GetWindowTextA(zoom, shown, sizeof shown);
    EXPECT_STREQ(shown, "37");
    SendMessageA(edit, WM_KEYDOWN, 27, 0);
    EXPECT_EQ(GetFocus(), view_);
    EXPECT_TRUE(S().runs.empty());
    RunIdleActions();  // the refresh that Escape queued
    GetWindowTextA(zoom, shown, sizeof shown);
    EXPECT_STREQ(shown, "100%");
}

TEST_F(BarLists, FontEntriesGoToTheFontDrawerWithTheListsDocument) {
    const HWND fonts = Control(205);
    DRAWITEMSTRUCT d{ODT_COMBOBOX, 205, 0, ODA_DRAWENTIRE, 0, fonts, 0, RECT{0, 0, 60, 16}, 0};
    EXPECT_EQ(SendMessageA(bar_->window, WM_DRAWITEM, 205, reinterpret_cast<LPARAM>(&d)), TRUE);
    EXPECT_EQ(g_drawnFonts, (std::vector<DocumentRecord*>{&first_}));
    RegisterBarEntryServices(nullptr);  // no drawer yet: nothing drawn, no fault
    EXPECT_EQ(SendMessageA(bar_->window, WM_DRAWITEM, 205, reinterpret_cast<LPARAM>(&d)), TRUE);
}

// The style boxes filled from styles the shape model made: each lists the
// styles that include its part, sorted, with the style's index as item data,
// and selects the style of the view's selection.
class BarStyleLists : public bar_test::BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        ASSERT_EQ(bar_test::MakeStyleDocument(&doc_, {{"Thin line", kStylePartLine},
                                                      {"Blue fill", kStylePartFill},
                                                      {"Caption", kStylePartText},
                                                      {"Boxed", kStylePartLine | kStylePartFill}}),
                  0);
        views_.DrawingZoom = &Zoom;
        views_.DrawingFormatState = &FormatState;
        RegisterBarViewServices(&views_);
        view_ = CreateProgramChildWindow(frame_, 0, 120, 200, 200, nullptr, nullptr, WS_CHILD, 0,
                                         kWindowKindDrawingView, "PLEXAG");
        App().activeView = view_;
        S().topRows = {{Item(256, 200, 1105, 0, 0x1010), Item(256, 202, 1106, 0, 0x1010)},
                       {Item(256, 220, 1107, 0, 0x1010), Item(256, 203, 1108, 0, 0x1010)}};
    }
    void TearDown() override {
        App().activeView = 0;
        DestroyWindow(view_);
        RegisterBarViewServices(nullptr);
        BarTest::TearDown();
        bar_test::FreeStyleDocument(&doc_);
    }
    // The entries of a box as (text, item data), and the selected entry's text.
    std::vector<std::pair<std::string, LRESULT>> Entries(WORD id) {
        std::vector<std::pair<std::string, LRESULT>> out;
        const HWND control = Control(id);
        const LRESULT count = control ? SendMessageA(control, CB_GETCOUNT, 0, 0) : 0;
        for (LRESULT k = 0; k < count; ++k) {
            char text[64] = {};
            SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text, SendMessageA(control, CB_GETITEMDATA, static_cast<WPARAM>(k), 0));
        }
        return out;
    }
    std::string Selected(WORD id) {
        const HWND control = Control(id);
        const LRESULT at = control ? SendMessageA(control, CB_GETCURSEL, 0, 0) : -1;
        if (at < 0) return "";
        char text[64] = {};
        SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    HWND Control(WORD id) {
        BarItem* i = FindBarItemById(bar_, kMaskControls, id, nullptr);
        return i ? i->control : 0;
    }
    // The index of the named style in the document's style list.
    LRESULT StyleIndex(const std::string& name) {
        for (const auto& [text, data] : Entries(200))
            if (text.find(name) != std::string::npos) return data;
        ADD_FAILURE() << name;
        return -1;
    }
    bar_test::StyleDocument doc_;
    BarViewServices views_{};
    ControlBar* bar_ = nullptr;
    HWND view_ = 0;
};

TEST_F(BarStyleLists, BoxesListTheStylesOfTheirPartWithTheirIndexesAndSelectTheViewsStyle) {
    g_state = {&doc_, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF};
    bar_ = ShowTop();
    ASSERT_NE(bar_, nullptr);
    // The styles that include a part in the all-styles box, sorted by name
    // (the starting styles include none), each with its own index.
    const auto all = Entries(200);
    std::vector<std::string> names;
    std::vector<LRESULT> indexes;
    for (const auto& [text, data] : all) {
        names.push_back(text);
        indexes.push_back(data);
        char stored[64] = {};
        ASSERT_EQ(GetSheetName(doc_.styleList, static_cast<WORD>(data), static_cast<WORD>(data), stored,
                               sizeof stored, false, kNameStyleSheet),
                  0);
        EXPECT_EQ(text, stored);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Blue fill", "Boxed", "Caption", "Thin line"}));
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(std::adjacent_find(indexes.begin(), indexes.end()), indexes.end());
    EXPECT_EQ(Entries(220), all);
    EXPECT_EQ(Selected(200), "");  // no style in the view

    // The line and fill boxes hold only the styles that include their part.
    const LRESULT thin = StyleIndex("Thin line"), fill = StyleIndex("Blue fill"), boxed = StyleIndex("Boxed");
    const auto has = [&](WORD id, LRESULT style) {
        for (const auto& [text, data] : Entries(id))
            if (data == style) return true;
        return false;
    };
    EXPECT_TRUE(has(202, thin) && has(202, boxed) && !has(202, fill) && !has(202, StyleIndex("Caption")));
    EXPECT_TRUE(has(203, fill) && has(203, boxed) && !has(203, thin));

    // The view's styles selected: the all-styles box only when the three agree.
    g_state = {&doc_, 0xFFFF, 0, static_cast<WORD>(boxed), static_cast<WORD>(thin), static_cast<WORD>(boxed)};
    FlushBarRefresh(0);
    EXPECT_EQ(Selected(202), "Thin line");
    EXPECT_EQ(Selected(203), "Boxed");
    EXPECT_EQ(Selected(200), "");
    g_state.lineStyle = static_cast<WORD>(boxed);
    FlushBarRefresh(0);
    EXPECT_EQ(Selected(200), "Boxed");
    EXPECT_EQ(Selected(220), "Boxed");
    EXPECT_EQ(Selected(202), "Boxed");
}

}  // namespace
