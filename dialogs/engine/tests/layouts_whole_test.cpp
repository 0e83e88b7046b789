// Every layout of the program, opened as the program opens it (the
// formatter on the dialog font the settings name, the runner's placement),
// shows each of its controls whole: inside the dialog's client area,
// visible, and clear of the others except a group box around what it
// holds. The About box shows its icon beside its texts and its OK button.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "dialogs/engine/about_dialogs.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/markup_formatter.h"
#include "dialogs/tests/layout_faults.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/memory.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"

namespace {

using namespace layout_faults;

// A layout's resource name from its file under resources/dialogs.
struct Layout {
    std::string file;
    LPCSTR name;
    std::string upper;
};
std::vector<Layout> EveryLayout() {
    std::vector<Layout> out;
    // The source tree's resources/dialogs, beside this folder's tests/data.
    std::string folder = PLEXA_TEST_DATA;
    for (int up = 0; up < 3; ++up) folder = folder.substr(0, folder.find_last_of('/'));
    folder += "/resources/dialogs";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        std::string file = e->d_name;
        if (file.size() < 5 || file.substr(file.size() - 4) != ".txt") continue;
        out.push_back({file, nullptr, file.substr(0, file.size() - 4)});
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const Layout& a, const Layout& b) { return a.file < b.file; });
    for (Layout& l : out) {
        std::transform(l.upper.begin(), l.upper.end(), l.upper.begin(), [](unsigned char c) { return std::toupper(c); });
        const bool number = std::all_of(l.upper.begin(), l.upper.end(), [](unsigned char c) { return std::isdigit(c); });
        l.name = number ? MAKEINTRESOURCEA(std::stoi(l.upper)) : l.upper.c_str();
    }
    return out;
}

bool IsChildLayout(HMODULE module, LPCSTR name) {
    DialogTemplateInfo info{};
    if (GetDialogTemplate(module, name, &info) != 0) return false;
    DWORD style = 0;
    if (const void* bytes = GlobalLock(info.block)) std::memcpy(&style, bytes, 4);
    GlobalUnlock(info.block);
    ReleaseDialogTemplate(info.cacheIndex);
    return (style & WS_CHILD) != 0;
}

// What a check saw of one open dialog.
std::vector<std::string> g_faults;
bool g_seen = false;

INT_PTR CheckingProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    g_seen = true;
    g_faults = LayoutFaults(dialog);
    EndDialog(dialog, 0);
    return TRUE;
}

// The Explorer-style child layouts: hosted in the open dialog by the
// program's hook, checked once the host placed them.
UINT_PTR CheckingChildHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT_PTR r = ExplorerChildHook(child, message, wParam, lParam);
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        g_seen = true;
        g_faults = LayoutFaults(child);
        RECT host{}, inner{};
        GetClientRect(GetParent(child), &host);
        GetWindowRect(child, &inner);
        MapWindowPoints(0, GetParent(child), reinterpret_cast<POINT*>(&inner), 2);
        if (!Contains(host, inner)) g_faults.push_back("the layout stands outside its host dialog");
        EndDialog(GetParent(child), IDCANCEL);
    }
    return r;
}

class LayoutsWhole : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The dialog font as the program's start-up resolves it, measured.
        ResolveFontSettings(0);
        InitDialogFormatterWith(rsvd_appcb.ResourceModule, MeasureDialogFont());
    }
};

TEST_F(LayoutsWhole, EveryLayoutShowsEachControlInsideVisibleAndClearOfTheOthers) {
    const std::vector<Layout> layouts = EveryLayout();
    ASSERT_GT(layouts.size(), 70u);
    const HMODULE module = rsvd_appcb.ResourceModule;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.file);
        g_faults.clear();
        g_seen = false;
        if (IsChildLayout(module, layout.name)) {
            DialogTemplateInfo info{};
            ASSERT_EQ(GetDialogTemplate(module, layout.name, &info), 0);
            DialogRunRecord run{};
            run.templateBlock = info.block;
            run.placementOffset = info.placementOffset;
            run.clientWidth = info.clientWidth;
            run.clientHeight = info.clientHeight;
            run.cacheIndex = info.cacheIndex;
            char file[260] = {};
            OPENFILENAMEA o{};
            o.lStructSize = sizeof o;
            o.hwndOwner = owner;
            o.lpstrFile = file;
            o.nMaxFile = sizeof file;
            o.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
            o.hInstance = static_cast<HINSTANCE>(info.block);
            o.lpfnHook = CheckingChildHook;
            o.lCustData = reinterpret_cast<LPARAM>(&run);
            GetOpenFileNameA(&o);
            ReleaseDialogTemplate(info.cacheIndex);
        } else {
            RunDialog(module, layout.name, owner, CheckingProc, 0);
        }
        EXPECT_TRUE(g_seen);
        for (const std::string& f : g_faults) ADD_FAILURE() << f;
    }
}

TEST_F(LayoutsWhole, TheAboutBoxShowsItsIconBesideItsTextsAndItsOk) {
    scripted_owner::SetSystemInfoPath("");
    HWND icon = 0, ok = 0;
    RECT iconRect{}, okRect{}, firstText{};
    bool iconShown = false;
    Queue("About Plexa", [&](HWND dialog) {
        ASSERT_NE(dialog, 0u);
        for (const Control& c : ControlsOf(dialog)) {
            if (strcasecmp(c.className.c_str(), "STATIC") == 0 && (c.style & 0x1F) == 3) icon = c.window, iconRect = c.r;
            if (c.text == "OK") ok = c.window, okRect = c.r;
            if (c.text == "Plexa for Linux") firstText = c.r;
        }
        iconShown = icon && SendMessageA(icon, STM_GETICON, 0, 0) != 0 && IsWindowVisible(icon);
        for (const std::string& f : LayoutFaults(dialog)) ADD_FAILURE() << f;
        EndDialog(dialog, IDOK);
    });
    RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kAboutLayout), owner, AboutDialogProc, 0);
    ASSERT_NE(icon, 0u);
    ASSERT_NE(ok, 0u);
    EXPECT_TRUE(iconShown);
    // The icon at the left, the texts to its right, OK in the button column.
    EXPECT_LT(iconRect.right, firstText.left);
    EXPECT_GE(iconRect.bottom - iconRect.top, 32);
    EXPECT_GT(okRect.left, firstText.right);
    EXPECT_FALSE(Overlap(iconRect, okRect));
}

}  // namespace
