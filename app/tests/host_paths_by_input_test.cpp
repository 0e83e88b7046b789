// File names as the host writes them, reached by a user's keys and clicks
// in the started program: Save As of a changed drawing into a folder with a
// space under a name typed with "é" (the UTF-8 name on disk, in the drawing
// window's title and in the File menu's recent files), then Open by a folder chosen
// in the dialog and by a path typed with "~" for the home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "document/open/recent_file_commands.h"
#include "document/store/file_store.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/paths.h"
#include "platform/user/menus/menus.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"

namespace {

using namespace user_input;
namespace fs = std::filesystem;

class HostPathsByInput : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        if (home) oldHome = home;
        homeFolder = fs::path(TestRootDir()) / "home of ann";
        fs::create_directories(homeFolder / "Notes");
        setenv("HOME", homeFolder.c_str(), 1);
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        Idle();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("internal error"), std::string::npos) << errors;
        for (DocumentRecord* d = FirstDocument(); d;) {
            DocumentRecord* next = NextDocument(d);
            if (d != doc) {
                CloseRequest close{sizeof(CloseRequest), 3, 0};
                EXPECT_EQ(RunCommandWithText(d, kCmdClose, &close), 0);
            }
            d = next;
        }
        ScriptedDrawing::TearDown();
        if (oldHome.empty()) unsetenv("HOME");
        else setenv("HOME", oldHome.c_str(), 1);
    }

    // Text as the desktop types it: its UTF-8 in the screen's code page,
    // one character message a byte.
    static void TypeUtf8(const char* utf8) {
        std::string typed;
        ASSERT_TRUE(Utf8ToAnsi(utf8, &typed));
        Type(typed.c_str());
    }
    // The name box's text replaced by what is typed: a click in it, Home,
    // Shift+End, the text.
    static void TypeName(HWND dialog, const char* utf8) {
        ClickControl(dialog, kFileNameEdit);
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        TypeUtf8(utf8);
    }
    // A double click on the item of a list that shows `shown`.
    static void DoubleClickItem(HWND dialog, int list, const std::string& shown) {
        const HWND box = GetDlgItem(dialog, list);
        const LRESULT at =
            SendMessageA(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str()));
        ASSERT_GE(at, 0) << "\"" << shown << "\" is not listed";
        SendMessageA(box, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
        RECT r{};
        SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
        const POINT p = ScreenOf(box, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ClickAt(p);
        ClickAt(p);
    }
    static std::string FolderShown(HWND dialog) {
        char text[MAX_PATH] = {};
        GetDlgItemTextA(dialog, kFolderLabel, text, sizeof text);
        return text;
    }
    // The document other than the started one whose file is `host`.
    static DocumentRecord* OpenedAs(const fs::path& host) {
        for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) {
            if (!d->root || !d->root->parent) continue;
            std::string name;
            WinPathToHost(StoreFileName(d->root->parent), &name);
            if (name == host.string()) return d;
        }
        return nullptr;
    }
    static std::string WindowTitle(HWND w) {
        char title[512] = {};
        GetWindowTextA(w, title, sizeof title);
        return title;
    }

    fs::path homeFolder;
    std::string oldHome;
};

TEST_F(HostPathsByInput, SaveAsATypedUtf8NameInAFolderWithASpaceThenOpenByFolderAndByHome) {
    const fs::path folder = fs::path(TestRootDir()) / "My Plans";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path saved = folder / "Plan \xC3\xA9.pxd";

    // A changed drawing: everything selected and deleted.
    Ctrl('A');
    Press(VK_DELETE);
    Idle();
    ASSERT_NE(doc->dirty, 0u) << "the drawing did not change";

    std::string shownFolder;
    WhenOpen(script, "Save As", [&](HWND d) {
        DoubleClickItem(d, kFolderListBox, "My Plans");
        WhenOpen(script, "Save As", [&, d](HWND) {
            shownFolder = FolderShown(d);
            TypeName(d, "Plan \xC3\xA9.pxd");
            Press(VK_RETURN);
        });
    });
    Menu('F', 'A');
    Idle();
    EXPECT_EQ(shownFolder, folder.string()) << "the folder chosen is shown as the host writes it";
    ASSERT_TRUE(fs::exists(saved)) << "no file named in UTF-8";
    EXPECT_FALSE(fs::exists(folder / "Plan \xE9.pxd")) << "the name was written in the code page";
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_NE(WindowTitle(GetMdiFrameOfView(window)).find("Plan \xE9.pxd"), std::string::npos) << WindowTitle(GetMdiFrameOfView(window));

    // The File menu names the file as it was typed, and the recent list keeps its host path.
    // File is the first of the bar's menus, after a maximised window's system menu.
    const HMENU bar = GetMenu(App().frameWindow);
    const HMENU file = GetSubMenu(bar, GetMenuItemBitmap(bar, 0, nullptr, nullptr) ? 1 : 0);
    ASSERT_NE(file, 0u);
    SendMessageA(App().frameWindow, WM_INITMENUPOPUP, static_cast<WPARAM>(file), 0);
    std::string recent;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        if (GetMenuItemID(file, i) != kCmdRecentFile1) continue;
        char text[MAX_PATH] = {};
        GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        recent = text;
    }
    EXPECT_EQ(recent.substr(0, 3), "&1 ") << recent;
    EXPECT_NE(recent.find("Plan \xE9.pxd"), std::string::npos) << recent;
    EXPECT_EQ(std::string(GetRecentFileName(0)), saved.string());

    // Open by a folder chosen in the dialog and a file chosen in its list.
    const fs::path site = fs::path(TestRootDir()) / "Site Drawings";
    fs::create_directories(site);
    const fs::path chosen = site / "Site \xC3\xA9.pxd";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", chosen, fs::copy_options::overwrite_existing);
    WhenOpen(script, "Open", [&](HWND d) {
        DoubleClickItem(d, kFolderListBox, "..");
        WhenOpen(script, "Open", [&, d](HWND) {
            DoubleClickItem(d, kFolderListBox, "Site Drawings");
            WhenOpen(script, "Open", [&, d](HWND) {
                shownFolder = FolderShown(d);
                DoubleClickItem(d, kFileListBox, "Site \xE9.pxd");
            });
        });
    });
    Menu('F', 'O');
    Idle();
    EXPECT_EQ(shownFolder, site.string());
    DocumentRecord* bySite = OpenedAs(chosen);
    ASSERT_NE(bySite, nullptr) << "the file chosen did not open";
    ASSERT_NE(bySite->firstWindow, nullptr);
    const HWND siteWindow = GetMdiFrameOfView(bySite->firstWindow->window);
    EXPECT_NE(WindowTitle(siteWindow).find("Site \xE9.pxd"), std::string::npos) << WindowTitle(siteWindow);

    // Open by a path typed from the home folder.
    const fs::path notes = homeFolder / "Notes" / "plan b.pxd";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", notes, fs::copy_options::overwrite_existing);
    WhenOpen(script, "Open", [&](HWND d) {
        TypeName(d, "~/Notes/plan b.pxd");
        Press(VK_RETURN);
    });
    Menu('F', 'O');
    Idle();
    EXPECT_NE(OpenedAs(notes), nullptr) << "the path typed with ~ did not open";
    EXPECT_EQ(std::string(GetRecentFileName(0)), notes.string());
}

// Names up to the host's limits, typed in the file dialogs: Save As under
// a 255-byte name, a path of 4,000 bytes and a name with spaces, UTF-8 and a
// quote; another file of each kind opened by its typed path, changed and
// saved with Ctrl+S.
TEST_F(HostPathsByInput, NamesUpToTheHostsLimitsSaveAndOpenByTypedPaths) {
    const fs::path dir = fs::path(TestRootDir()) / "long names";
    fs::remove_all(dir);
    std::string deep;
    while (deep.size() < 4000) deep += "/" + std::string(200, 'd');
    deep.resize(4000 - dir.string().size() - 6);  // dir + deep + "/a.pxd": 4,000 bytes
    if (deep.back() == '/') deep.back() = 'e';
    const struct Case {
        fs::path saved, opened;
    } cases[] = {
        {dir / (std::string(251, 'l') + ".pxd"), dir / (std::string(250, 'l') + "m.pxd")},
        {dir / deep.substr(1) / "a.pxd", dir / deep.substr(1) / "b.pxd"},
        {dir / "a plan's \xC3\xA9 copy.pxd", dir / "b plan's \xC3\xA9 copy.pxd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.string().substr(0, 120));
        fs::create_directories(c.saved.parent_path());
        WhenOpen(script, "Save As", [&](HWND d) {
            TypeName(d, c.saved.c_str());
            Press(VK_RETURN);
        });
        Menu('F', 'A');
        Idle();
        ASSERT_TRUE(fs::exists(c.saved)) << "not saved";
        std::string host;
        WinPathToHost(StoreFileName(doc->root->parent), &host);
        EXPECT_EQ(host, c.saved.string()) << "the drawing did not take the name";
        std::string shownName;
        ASSERT_TRUE(Utf8ToAnsi(c.saved.filename().string(), &shownName));
        // (A long name is shortened in titles.)
        EXPECT_NE(WindowTitle(GetMdiFrameOfView(window)).find(ShortenTitleBase(shownName)), std::string::npos)
            << WindowTitle(GetMdiFrameOfView(window));

        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", c.opened, fs::copy_options::overwrite_existing);
        WhenOpen(script, "Open", [&](HWND d) {
            TypeName(d, c.opened.c_str());
            Press(VK_RETURN);
        });
        Menu('F', 'O');
        Idle();
        DocumentRecord* opened = OpenedAs(c.opened);
        ASSERT_NE(opened, nullptr) << "the typed path did not open";
        ASSERT_NE(opened->firstWindow, nullptr);
        const auto size = fs::file_size(c.opened);
        Ctrl('A');
        Press(VK_DELETE);
        Idle();
        ASSERT_NE(opened->dirty, 0u) << "the drawing did not change";
        Ctrl('S');
        Idle();
        EXPECT_EQ(opened->dirty, 0u) << "not saved";
        EXPECT_NE(fs::file_size(c.opened), size) << "the file was not written again";
        EXPECT_EQ(std::string(GetRecentFileName(0)), c.opened.string());
        Menu('F', 'C');  // Close: saved, it asks nothing
        Idle();
        EXPECT_EQ(OpenedAs(c.opened), nullptr) << "not closed";
    }
}

}  // namespace
