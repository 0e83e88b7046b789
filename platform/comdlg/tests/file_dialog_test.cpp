// The open and save dialogs driven through their hooks: the lists of a
// folder and its filter, entering folders and patterns, the plain hook's
// registered messages, the Explorer form's child and notifications, and
// what the record receives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/comdlg/common_dialogs.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "tests/support/test_env.h"

namespace {

// From the range left to applications, so it does not collide with a system message or with
// WM_USER messages of the dialog.
constexpr UINT kStep = 0x8000;  // WM_APP: the script's next step

// The script: one step a posted message, run on the dialog.
std::vector<std::function<void(HWND)>> g_steps;
// Index of the step the next kStep runs. A test that runs a second dialog sets it back to 0.
size_t g_next = 0;
// What the hooks were told, in order, as short words the tests compare.
std::vector<std::string> g_heard;
// Nonzero makes the hooks refuse the chosen file, which keeps the dialog open.
UINT_PTR g_fileOkAnswer = 0;

// Posted, not sent: the step runs from the dialog's message loop, after the message now being
// handled is done.
void NextStep(HWND dialog) { PostMessageA(dialog, kStep, 0, 0); }

// Works for list boxes and combo boxes alike, as the caller passes the messages that count the
// entries and fetch a text. The entries are joined with commas, in the order the control holds
// them.
std::string ListText(HWND dialog, int id, UINT count, UINT getText) {
    std::string all;
    const LRESULT n = SendDlgItemMessageA(dialog, id, count, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char item[300] = {};
        SendDlgItemMessageA(dialog, id, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        all += std::string(all.empty() ? "" : ",") + item;
    }
    return all;
}
std::string Files(HWND d) { return ListText(d, kFileListBox, LB_GETCOUNT, LB_GETTEXT); }
std::string Folders(HWND d) { return ListText(d, kFolderListBox, LB_GETCOUNT, LB_GETTEXT); }

void Type(HWND dialog, const char* text) { SetDlgItemTextA(dialog, kFileNameEdit, text); }
// The default code 0 is BN_CLICKED, so for a button the id is enough.
void Press(HWND dialog, int id, int code = 0) {
    SendMessageA(dialog, WM_COMMAND, MAKELPARAM(id, code), 0);
}
// CB_SETCURSEL changes the choice without notifying the parent; the CBN_SELCHANGE a user's choice
// would bring is sent after it.
void Choose(HWND dialog, int combo, int index) {
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Press(dialog, combo, CBN_SELCHANGE);
}
// The dialog moves the current directory as folders are entered, so this also tells where the
// dialog stands.
std::string Folder() {
    char f[300] = {};
    GetCurrentDirectoryA(sizeof f, f);
    return f;
}
// Asks the dialog for the chosen name by message, which can differ from the text shown in the
// list.
std::string Spec(HWND parent) {
    char s[300] = {};
    SendMessageA(parent, CDM_GETSPEC, sizeof s, reinterpret_cast<LPARAM>(s));
    return s;
}

// The plain form's hook: every message of the dialog.
UINT_PTR PlainHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Reading the size through lParam shows that WM_INITDIALOG brought the record itself.
        g_heard.push_back("init " + std::to_string(reinterpret_cast<OPENFILENAMEA*>(lParam)->lStructSize));
        NextStep(dialog);
        return TRUE;
    }
    if (message == kStep && g_next < g_steps.size()) {
        // The index moves on before the step runs, so a message handled while the step is still at
        // work cannot start the same step again.
        g_steps[g_next++](dialog);
        return TRUE;
    }
    if (message == RegisterWindowMessageA(LBSELCHSTRINGA))
        g_heard.push_back("selchange " + std::to_string(wParam) + " " + std::to_string(LOWORD(lParam)));
    if (message == RegisterWindowMessageA(FILEOKSTRINGA)) {
        g_heard.push_back(std::string("fileok ") + reinterpret_cast<OPENFILENAMEA*>(lParam)->lpstrFile);
        // A nonzero answer to the registered message means the file is refused.
        return g_fileOkAnswer;
    }
    return 0;
}

// The Explorer form's child procedure.
UINT_PTR ChildHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    // The hook belongs to the child made from the caller's template, while the file name, the
    // lists and the buttons belong to its parent. The steps are therefore run on the parent.
    HWND parent = GetParent(child);
    if (message == WM_INITDIALOG) {
        g_heard.push_back("init");
        return TRUE;
    }
    if (message == kStep && g_next < g_steps.size()) {
        g_steps[g_next++](parent);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
        const char* names[] = {"initdone", "selchange", "folderchange", "share", "help", "fileok", "typechange"};
        // The codes count down from -601, so the difference is the index into names: -601 is
        // "initdone" and -606 is 5, "fileok". A code above -601 wraps round to a huge unsigned
        // number and is logged as "?".
        const UINT index = static_cast<UINT>(-601) - n->hdr.code;
        g_heard.push_back(index < 7 ? names[index] : "?");
        // The script starts only once the dialog reports it is ready, not at the child's own
        // WM_INITDIALOG.
        if (n->hdr.code == CDN_INITDONE) PostMessageA(child, kStep, 0, 0);
        if (n->hdr.code == CDN_FILEOK && g_fileOkAnswer) {
            // A dialog procedure's return value only says that the message was handled. The
            // refusal itself has to be stored as the message result, with TRUE returned.
            SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return 0;
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        InstallStandardControls();
        // One folder for each test, named after it and emptied first, so files of an earlier run
        // do not show up in the lists.
        dir = TestRootDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/sub");
        for (const char* f : {"b.pxd", "a.pxd", "notes.txt", "sub/c.pxd"}) std::ofstream(dir + "/" + f) << "x";
        SetCurrentDirectoryA(dir.c_str());
        // The same folder as dir, but as GetCurrentDirectoryA spells it. Paths from the record are
        // compared with this form, host paths with dir.
        start = Folder();
        g_steps.clear();
        g_next = 0;
        g_heard.clear();
        g_fileOkAnswer = 0;
        record.lStructSize = sizeof record;
        // Pairs of a name and a pattern. The list ends with an empty string: the zero written last
        // and the one the literal adds.
        record.lpstrFilter = "Drawings (*.pxd)\0*.pxd\0All Files (*.*)\0*.*\0";
        // Counted from 1, unlike the index of the type combo: entry 1 of the combo comes back as
        // 2.
        record.nFilterIndex = 1;
        record.lpstrFile = file;
        record.nMaxFile = sizeof file;
        record.lpstrFileTitle = title;
        record.nMaxFileTitle = sizeof title;
        record.lpstrDefExt = "pxd";
        record.lpfnHook = PlainHook;
        record.Flags = OFN_ENABLEHOOK | OFN_PATHMUSTEXIST;
    }
    std::string dir, start;
    char file[265] = {};
    char title[64] = {};
    OPENFILENAMEA record{};
};

TEST_F(FileDialogTest, TheListsFollowTheTypeAndTheFoldersEntered) {
    std::string before, allTypes, inSub, pattern;
    g_steps = {
        [&](HWND d) {
            before = Files(d) + " | " + Folders(d);
            allTypes = std::to_string(SendDlgItemMessageA(d, kFileTypeCombo, CB_GETCOUNT, 0, 0)) + " " +
                       std::to_string(SendDlgItemMessageA(d, kDriveCombo, CB_GETCOUNT, 0, 0) > 0);
            // The second type, *.*, so notes.txt joins the list.
            Choose(d, kFileTypeCombo, 1);
            allTypes += " " + Files(d);
            SendDlgItemMessageA(d, kFileListBox, LB_SETCURSEL, 0, 0);
            Press(d, kFileListBox, LBN_SELCHANGE);
            // A folder's name with OK enters the folder instead of ending the dialog, and leaves
            // the edit empty.
            Type(d, "sub");
            Press(d, IDOK);
            char box[64] = {};
            GetDlgItemTextA(d, kFileNameEdit, box, sizeof box);
            inSub = Folder().substr(Folder().size() - 4) + " '" + box + "' " + Files(d);
            // A typed pattern replaces the filter for the list; no text file is in sub, so the
            // list comes back empty.
            Type(d, "*.txt");
            Press(d, IDOK);
            pattern = Files(d);
            // No extension is typed: the record's default one makes it b.pxd, in the folder above.
            Type(d, "..\\b");
            g_fileOkAnswer = 1;  // refused once
            Press(d, IDOK);
            // The first OK was refused, so the dialog is still open and the second step has to be
            // queued by hand.
            NextStep(d);
        },
        [&](HWND d) {
            g_fileOkAnswer = 0;
            Press(d, IDOK);
        },
    };
    ASSERT_TRUE(GetOpenFileNameA(&record));
    EXPECT_EQ(before, "a.pxd,b.pxd | ..,sub");
    EXPECT_EQ(allTypes, "2 1 a.pxd,b.pxd,notes.txt");
    EXPECT_EQ(inSub, "\\sub '' c.pxd");
    EXPECT_EQ(pattern, "");
    const std::string chosen = file;
    // The offsets in the record index into the returned path, to the name and to the extension
    // after its dot.
    EXPECT_EQ(chosen.substr(record.nFileOffset), "b.pxd");
    EXPECT_EQ(chosen.substr(record.nFileExtension), "pxd");
    EXPECT_EQ(std::string(title), "b.pxd");
    EXPECT_EQ(record.nFilterIndex, 2u);
    EXPECT_EQ(record.Flags & OFN_READONLY, 0u);
    // "fileok" stands twice, once for the refusal and once for the OK that was accepted. The
    // selchange entry has the list's id and the chosen index 0.
    const std::vector<std::string> heard = {"init " + std::to_string(sizeof record), "selchange 1120 0",
                                            "fileok " + chosen, "fileok " + chosen};
    EXPECT_EQ(g_heard, heard);
    EXPECT_EQ(Folder(), start + "\\sub");  // the dialog leaves the folder it ended in
}

TEST_F(FileDialogTest, CancelAndTheFailuresOfTheRecord) {
    // With this flag the folder of the start comes back even though the script entered sub before
    // it cancelled.
    record.Flags |= OFN_NOCHANGEDIR;
    g_steps = {[](HWND d) {
        Type(d, "sub");
        Press(d, IDOK);
        Press(d, IDCANCEL);
    }};
    EXPECT_FALSE(GetSaveFileNameA(&record));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(Folder(), start);

    // Too small for the full path, which the dialog finds out only after the choice.
    char small[8] = {};
    record.lpstrFile = small;
    record.nMaxFile = sizeof small;
    g_next = 0;
    g_steps = {[](HWND d) {
        Type(d, "a.pxd");
        Press(d, IDOK);
    }};
    EXPECT_FALSE(GetOpenFileNameA(&record));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD need = 0;
    // When the buffer is too small its first two bytes hold the size needed, with the zero at the
    // end counted.
    std::memcpy(&need, small, 2);
    EXPECT_EQ(need, (start + "\\a.pxd").size() + 1);

    // The hook flag is still set, so a null hook is refused.
    record.lpfnHook = nullptr;
    EXPECT_FALSE(GetOpenFileNameA(&record));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);
}

TEST_F(FileDialogTest, AMissingFileKeepsAnOpenDialogThatAsksForOne) {
    record.Flags |= OFN_FILEMUSTEXIST;
    std::string afterMissing;
    g_steps = {[&](HWND d) {
        Type(d, "missing.pxd");
        Press(d, IDOK);
        // Press returns after the OK is dealt with, so a window that still exists shows the
        // missing file was turned away.
        afterMissing = IsWindow(d) ? "open" : "closed";
        Type(d, "a");  // the default extension finds a.pxd
        Press(d, IDOK);
    }};
    ASSERT_TRUE(GetOpenFileNameA(&record));
    EXPECT_EQ(afterMissing, "open");
    EXPECT_EQ(std::string(file), start + "\\a.pxd");
}

// The host's spelling of a path in the Windows form, so that results can be compared with UTF-8
// names.
std::string HostForm(const char* path) {
    std::string host;
    WinPathToHost(path, &host);
    return host;
}

// The folder shown and the places offered are the host's; what the user
// types (in the code page of the controls, "~" for the home folder) and
// what the lists show name the host's UTF-8 names.
TEST_F(FileDialogTest, HostPathsAreShownAndTakenTypedOrChosen) {
    const std::string home = dir;
    // The home folder is the test's own, so that "~" leads to a known place.
    setenv("HOME", home.c_str(), 1);
    std::ofstream(dir + "/sub/Plan \xC3\xA9t\xC3\xA9.pxd") << "x";       // "Plan été.pxd"
    std::ofstream(dir + "/sub/\xD0\x96ur.pxd") << "x";                   // a name of another script
    std::string label, places, atRoot, subLists, chosen;
    std::vector<std::string> saved;
    auto text = [](HWND d, int id) {
        char t[300] = {};
        GetDlgItemTextA(d, id, t, sizeof t);
        return std::string(t);
    };
    g_steps = {[&](HWND d) {
        label = text(d, kFolderLabel);
        places = ListText(d, kDriveCombo, CB_GETCOUNT, CB_GETLBTEXT) + " " + text(d, kDriveCombo);
        // The first place is the root, the second the home folder; going there and back shows that
        // both label and combo follow.
        Choose(d, kDriveCombo, 0);
        atRoot = text(d, kFolderLabel) + " " + text(d, kDriveCombo);
        Choose(d, kDriveCombo, 1);
        // The folder chosen from the list.
        const LRESULT sub = SendDlgItemMessageA(d, kFolderListBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>("sub"));
        SendDlgItemMessageA(d, kFolderListBox, LB_SETCURSEL, static_cast<WPARAM>(sub), 0);
        Press(d, kFolderListBox, LBN_DBLCLK);
        // The name in the other script has no character in the controls' code page, so the list
        // shows "?" for it. It sorts first, which is why index 0 picks it below.
        subLists = text(d, kFolderLabel) + " | " + Files(d);
        // The file of the other script chosen from the list.
        SendDlgItemMessageA(d, kFileListBox, LB_SETCURSEL, 0, 0);
        Press(d, kFileListBox, LBN_SELCHANGE);
        // The dialog still knows the real name behind the "?": the spec gives it in UTF-8.
        chosen = Spec(d);
        Type(d, "~/Plan \xE9 2.pxd");  // typed: "é" is one byte of the controls' code page
        Press(d, IDOK);
    }};
    ASSERT_TRUE(GetSaveFileNameA(&record));
    EXPECT_EQ(label, home);
    EXPECT_EQ(places, "/,~ ~");
    EXPECT_EQ(atRoot, "/ /");
    EXPECT_EQ(subLists, home + "/sub | ?ur.pxd,c.pxd,Plan \xE9t\xE9.pxd");
    EXPECT_EQ(chosen, "\xD0\x96ur.pxd");
    EXPECT_EQ(HostForm(file), home + "/Plan \xC3\xA9 2.pxd");
    // The title comes back in UTF-8 although the name was typed in the code page of the controls.
    EXPECT_EQ(std::string(title), "Plan \xC3\xA9 2.pxd");

    // A host path typed whole, and a name the record brings shown as the host writes it.
    g_next = 0;
    const std::string typed = dir + "/sub/c.pxd";
    // The record brings a path in the Windows form, and the edit has to show it as the host writes
    // it.
    std::snprintf(file, sizeof file, "%s", (start + "\\sub\\c.pxd").c_str());
    std::string shownAtStart;
    g_steps = {[&](HWND d) {
        shownAtStart = text(d, kFileNameEdit);
        Type(d, typed.c_str());
        Press(d, IDOK);
    }};
    ASSERT_TRUE(GetOpenFileNameA(&record));
    EXPECT_EQ(shownAtStart, typed);
    EXPECT_EQ(HostForm(file), typed);
    unsetenv("HOME");
}

TEST_F(FileDialogTest, TheExplorerFormHostsTheCallersTemplateAndTellsItWhatHappens) {
    // A child template: DS_CONTROL | WS_CHILD, no controls.
    const BYTE bytes[] = {0x04, 0x04, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 20, 0, 0, 0, 0, 0, 0, 0};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof bytes);
    std::memcpy(GlobalLock(block), bytes, sizeof bytes);
    GlobalUnlock(block);
    // With OFN_ENABLETEMPLATEHANDLE this field carries the template's memory block.
    record.hInstance = static_cast<HINSTANCE>(block);
    record.lpfnHook = ChildHook;
    record.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_SHOWHELP;
    std::string toolbar, spec;
    g_steps = {[&](HWND d) {
        char cls[64] = {};
        // In the Explorer form the control with the folder label's id is the toolbar, so the class
        // tells which form was built.
        GetClassNameA(GetDlgItem(d, kFolderLabel), cls, sizeof cls);
        toolbar = cls;
        Type(d, "a.pxd");
        spec = Spec(d);
        Press(d, kFileHelpButton);
        Choose(d, kFileTypeCombo, 1);
        Type(d, "sub");
        Press(d, IDOK);
        Type(d, "c.pxd");
        g_fileOkAnswer = 1;
        Press(d, IDOK);
        // Press returns after the refusal, so the same step can change the answer and press OK
        // again.
        g_fileOkAnswer = 0;
        Press(d, IDOK);
    }};
    ASSERT_TRUE(GetOpenFileNameA(&record));
    EXPECT_EQ(toolbar, kFileToolbarClass);
    EXPECT_EQ(spec, "a.pxd");
    // There is no "selchange": the names were typed and nothing was picked in the list. Entering
    // sub brings "folderchange" and no "fileok".
    EXPECT_EQ(g_heard, (std::vector<std::string>{"init", "initdone", "help", "typechange", "folderchange", "fileok",
                                                 "fileok"}));
    EXPECT_EQ(std::string(file), start + "\\sub\\c.pxd");
    GlobalFree(block);
}

TEST(FileTitle, TheNameAfterTheLastSeparator) {
    char t[16] = {};
    EXPECT_EQ(GetFileTitleA("C:\\plans\\floor.pxd", t, sizeof t), 0);
    EXPECT_STREQ(t, "floor.pxd");
    // A colon ends the folder part as a backslash does.
    EXPECT_EQ(GetFileTitleA("a:b.pxd", t, sizeof t), 0);
    EXPECT_STREQ(t, "b.pxd");
    // Too small a buffer gives the size needed: the nine characters of "floor.pxd" and the zero
    // make 10.
    EXPECT_EQ(GetFileTitleA("/x/floor.pxd", t, 4), 10);
    // A path with no name after its last separator is an error, and so is a name with a wildcard.
    EXPECT_EQ(GetFileTitleA("C:\\plans\\", t, sizeof t), -1);
    EXPECT_EQ(GetFileTitleA("*.pxd", t, sizeof t), -1);
}

}  // namespace
