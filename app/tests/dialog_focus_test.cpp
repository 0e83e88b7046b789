// Dialogs as a user meets them in the started program: the focus on the
// first field when one opens, so that what is typed goes into it; the Zoom
// dialog's choices taken by clicks; Replace worked by its buttons; About's
// icon and OK; an edit box's editing and clipboard keys.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/shape_text.h"
#include "core/store/array_block.h"
#include "sheet/sheet_cursor.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/gdi/window_surfaces.h"

namespace {

using namespace user_input;

class DialogFocus : public started_drawing::ScriptedDrawing {
protected:
    static std::string Text(HWND w) {
        char text[256] = {};
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
};

// Edit > Find... opens with the focus in its Find box: typed letters go
// into it and press none of the dialog's buttons.
TEST_F(DialogFocus, FindOpensWithTheFocusInItsFindBox) {
    constexpr int kFindBox = 10;
    HWND box = 0;
    bool inBox = false;
    std::string typed;
    bool open = false;
    WhenOpen(script, "Find", [&](HWND d) {
        box = GetDlgItem(d, kFindBox);
        Type("rwa");
        WhenOpen(script, "Find", [&, d](HWND) {
            const HWND f = GetFocus();
            inBox = f && (f == box || IsChild(box, f));  // the box's own field has it
            typed = Text(box);
            open = IsWindow(d) && IsWindowVisible(d);
            ClickControl(d, IDCANCEL);
        });
    });
    Menu('E', 'F');
    Idle();
    ASSERT_NE(box, 0u) << "Edit > Find... opened no Find dialog";
    EXPECT_TRUE(inBox) << "the focus is elsewhere";
    EXPECT_EQ(typed, "rwa");
    EXPECT_TRUE(open) << "a typed letter pressed a button";
}

// View > Zoom > Custom...: the page is shown whole, which the Percent
// field names; a click on 200% chooses it and OK zooms the window to it.
TEST_F(DialogFocus, TheZoomDialogTakesAClickOnItsChoices) {
    constexpr int k200 = 16, kPercentField = 19;
    std::string before, after;
    bool checked = false;
    WhenOpen(script, "Zoom", [&](HWND d) {
        before = Text(GetDlgItem(d, kPercentField));
        ClickControl(d, k200);
        WhenOpen(script, "Zoom", [&, d](HWND) {
            checked = IsDlgButtonChecked(d, k200) == BST_CHECKED;
            after = Text(GetDlgItem(d, kPercentField));
            ClickControl(d, IDOK);
        });
    });
    Menu('V', 'Z');
    Press('C');
    Idle();
    EXPECT_EQ(before, "Page") << "the field of the whole page";
    EXPECT_TRUE(checked) << "the click on 200% was not taken";
    EXPECT_EQ(after, "200");
    EXPECT_NEAR(view->setZoom, 2.0, 1e-9);
}

}  // namespace

namespace {

using namespace user_input;

// Edit > Replace... by its keys over the sample's page: the focus in its
// Find box, so typed letters go there and press no button (Replace &All's
// "a" among them); its Help button inside it; Find Next then Replace
// changes one box's label, Replace All another's; Escape closes it.
class ReplaceByInput : public started_drawing::ScriptedDrawing {
protected:
    // The label of each shape of the shown page.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        for (WORD id = 1; id < 64; ++id) {
            SheetText t{};
            if (SeekSheet(&c, id) != 0 || GetSheetText(&c, &t, false, false) != 0) continue;
            std::string bytes(t.text ? TextByteCount(t.text) : 0, '\0');
            if (!bytes.empty() && ReadElements(t.text, bytes.data(), 0, static_cast<WORD>(bytes.size())) != 0) bytes.clear();
            bytes.resize(std::strlen(bytes.c_str()));
            ReleaseSheetText(&t);
            if (!bytes.empty()) out.push_back(bytes);
        }
        ReleaseSheetCursor(&c);
        return out;
    }
    bool Labelled(const std::string& label) {
        for (const std::string& l : Labels())
            if (l == label) return true;
        return false;
    }
    // Each step once the dialog took the input of the one before.
    void Steps(std::vector<std::function<void(HWND)>> steps) {
        if (steps.empty()) return;
        WhenOpen(script, "Replace", [this, steps](HWND d) {
            steps.front()(d);
            Steps(std::vector<std::function<void(HWND)>>(steps.begin() + 1, steps.end()));
        });
    }
    static std::string Text(HWND w) {
        char text[256] = {};
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
};

TEST_F(ReplaceByInput, EditReplaceTakesTypingInItsFindBoxAndReplacesByItsButtons) {
    constexpr int kFindNext = IDOK, kReplace = 8, kReplaceAll = 9, kFindBox = 10, kReplaceBox = 12, kHelp = 999;
    ASSERT_TRUE(Labelled("Start") && Labelled("Review")) << "the sample's labels";
    HWND dialog = 0;
    bool inBox = false, helpInside = false, stillOpen = false;
    std::string typed;
    Steps({
        [&](HWND d) {
            dialog = d;
            const HWND f = GetFocus(), box = GetDlgItem(d, kFindBox);
            inBox = f && (f == box || IsChild(box, f));
            RECT client{}, help{};
            GetClientRect(d, &client);
            GetWindowRect(GetDlgItem(d, kHelp), &help);
            MapWindowPoints(0, d, reinterpret_cast<POINT*>(&help), 2);
            helpInside = help.left >= 0 && help.top >= 0 && help.right <= client.right && help.bottom <= client.bottom &&
                         help.right > help.left && help.bottom > help.top;
            Type("Start");
        },
        [&](HWND d) {
            typed = Text(GetDlgItem(d, kFindBox));
            stillOpen = IsWindowVisible(d) != FALSE;
            ClickControl(d, kReplaceBox);
            Type("Begin");
        },
        [&](HWND d) { ClickControl(d, kFindNext); },
        [&](HWND d) { ClickControl(d, kReplace); },
        [&](HWND d) {
            // The Find box again: all its text selected, so typing replaces it.
            ClickControl(d, kFindBox);
            Ctrl('A');
            Type("Review");
            ClickControl(d, kReplaceBox);
            Ctrl('A');
            Type("Audit");
        },
        [&](HWND d) { ClickControl(d, kReplaceAll); },
        [&](HWND) { Press(VK_ESCAPE); },
    });
    testing::internal::CaptureStderr();
    Menu('E', 'E');
    Idle();
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_NE(dialog, 0u) << "Edit > Replace... opened no Replace dialog";
    EXPECT_TRUE(inBox) << "the focus is not in the Find box";
    EXPECT_TRUE(helpInside) << "the Help button lies outside the dialog";
    EXPECT_EQ(typed, "Start");
    EXPECT_TRUE(stillOpen) << "a typed letter pressed a button";
    EXPECT_FALSE(IsWindow(dialog)) << "Escape left the dialog open";
    EXPECT_TRUE(Labelled("Begin")) << told;
    EXPECT_FALSE(Labelled("Start"));
    EXPECT_TRUE(Labelled("Audit")) << told;
    EXPECT_FALSE(Labelled("Review"));
    EXPECT_TRUE(Labelled("Check") && Labelled("End")) << "the other labels stay";
}

}  // namespace

namespace {

using namespace user_input;

// Help > About Plexa... by its keys: the box shows its icon, drawn in its
// place, and a click on its OK closes it.
TEST_F(DialogFocus, AboutShowsItsIconAndClosesByItsOk) {
    HWND dialog = 0, icon = 0;
    int drawn = 0;
    WhenOpen(script, "About Plexa", [&](HWND d) {
        dialog = d;
        HWND ok = 0;
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(c, name, sizeof name);
            if (strcasecmp(name, "STATIC") == 0 && (GetWindowLongA(c, GWL_STYLE) & 0x1F) == 3) icon = c;
            if (Text(c) == "OK") ok = c;
        }
        // The icon's pixels in the box's own picture, once the box and its
        // controls have painted what the loop paints next: not all the face.
        UpdateWindow(d);
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
        WindowPixels px{};
        RECT box{}, r{};
        if (icon && GetWindowPixels(d, &px) && GetWindowRect(d, &box) && GetWindowRect(icon, &r)) {
            const uint32_t face = px.pixels[(r.top - box.top) * px.stride + (r.right - box.left) + 1] & 0xFFFFFF;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    drawn += (px.pixels[(y - box.top) * px.stride + (x - box.left)] & 0xFFFFFF) != face;
        }
        if (ok) ClickAt(Middle(ok));
        else Press(VK_ESCAPE);
    });
    Menu('H', 'A');
    Idle();
    ASSERT_NE(dialog, 0u) << "Help > About Plexa... opened no box";
    ASSERT_NE(icon, 0u) << "the box has no icon";
    EXPECT_GT(drawn, 100) << "the icon is not drawn";
    EXPECT_FALSE(IsWindow(dialog)) << "a click on OK left the box open";
}

}  // namespace

namespace {

using namespace user_input;

void Shifted(UINT vk, int times = 1) {
    KeyDown(VK_SHIFT);
    for (int i = 0; i < times; ++i) Press(vk);
    KeyUp(VK_SHIFT);
}

// The Name box of Edit > Page Properties... takes the keys a user edits
// with: Ctrl+A, Home, End, Shift with the arrows and End, Ctrl+C, Ctrl+X
// and Ctrl+V; each row's keys, then the text they leave.
TEST_F(DialogFocus, AnEditBoxTakesTheEditingAndClipboardKeys) {
    constexpr int kNameBox = 7;
    const struct Row {
        const char* keys;
        std::function<void(HWND)> act;
        const char* text;
    } rows[] = {
        {"a click, Ctrl+A and typing", [](HWND d) { ClickControl(d, kNameBox); Ctrl('A'); Type("cd"); }, "cd"},
        {"Home and typing", [](HWND) { Press(VK_HOME); Type("ab"); }, "abcd"},
        {"End and typing", [](HWND) { Press(VK_END); Type("e"); }, "abcde"},
        {"Shift+Left twice, Ctrl+C, Home, Ctrl+V",
         [](HWND) { Shifted(VK_LEFT, 2); Ctrl('C'); Press(VK_HOME); Ctrl('V'); }, "deabcde"},
        {"Shift+End and Ctrl+X", [](HWND) { Shifted(VK_END); Ctrl('X'); }, "de"},
        {"Ctrl+A and Ctrl+V", [](HWND) { Ctrl('A'); Ctrl('V'); }, "abcde"},
    };
    std::vector<std::string> shown;
    HWND dialog = 0;
    std::function<void(size_t)> row = [&](size_t i) {
        WhenOpen(script, "Page Properties", [&, i](HWND d) {
            dialog = d;
            if (i > 0) shown.push_back(Text(GetDlgItem(d, kNameBox)));
            if (i == std::size(rows)) {
                Press(VK_ESCAPE);
                return;
            }
            rows[i].act(d);
            row(i + 1);
        });
    };
    row(0);
    Menu('E', 'I');
    Idle();
    ASSERT_NE(dialog, 0u) << "Edit > Page Properties... opened no dialog";
    ASSERT_EQ(shown.size(), std::size(rows));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], rows[i].text) << rows[i].keys;
    EXPECT_FALSE(IsWindow(dialog)) << "Escape left the dialog open";
}

}  // namespace
