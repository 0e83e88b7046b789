// Message boxes: the default answer of each button set, the headless box
// that answers it without a window, and the box run as a dialog, answered by
// Enter, Escape and a click.
#include "platform/user/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"

namespace {

TEST(MessageBox, TheDefaultButtonIsTheCallersWithinTheSet) {
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // past the last button: the first
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

TEST(MessageBox, WithNoDisplayTheDefaultAnswersAtOnce) {
    setenv("PLEXA_BACKEND", "headless", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(0, "Save changes to 'plan.pxd'?", "PLEXA", MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_TASKMODAL),
              IDNO);
    EXPECT_EQ(MessageBoxA(0, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PLEXA: Save changes to 'plan.pxd'?\nError: \n")
        << "what nobody could see is told on standard error";
    unsetenv("PLEXA_BACKEND");
}

// What the timer does to the box once it is up: keys or a click.
struct Press {
    UINT key;  // 0: a click on the button
    int button;
};
std::vector<Press> g_presses;
HWND g_owner = 0;
bool g_ownerDisabled = false;
LRESULT g_icon = 0;

void PressOnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindowA(kDialogClassName, "Question");
    if (!box) return;
    g_ownerDisabled = g_owner && !IsWindowEnabled(g_owner);
    g_icon = SendMessageA(GetDlgItem(box, 0xFFFE), STM_GETICON, 0, 0);
    for (const Press& p : g_presses) {
        if (p.key) {
            MSG msg{GetDlgItem(box, p.button), WM_KEYDOWN, p.key, 0, 0, {}};
            IsDialogMessageA(box, &msg);
        } else {
            SendMessageA(GetDlgItem(box, p.button), BM_CLICK, 0, 0);
        }
    }
    KillTimer(0, id);
}

int Answer(UINT type, std::vector<Press> presses) {
    g_presses = std::move(presses);
    SetTimer(0, 0, 1, PressOnTimer);
    return RunMessageBoxDialog(g_owner, "Replace the file?\nIt will be lost.", "Question", type);
}

TEST(MessageBox, TheDialogIsAnsweredByEnterEscapeOrAClick) {
    InstallStandardControls();
    WNDCLASSA owner{};
    owner.lpfnWndProc = DefWindowProcA;
    owner.lpszClassName = "MessageBoxOwner";
    RegisterClassA(&owner);
    g_owner = CreateWindowExA(0, "MessageBoxOwner", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(g_owner, 0u);

    EXPECT_EQ(Answer(MB_YESNOCANCEL | MB_DEFBUTTON2, {{VK_RETURN, IDNO}}), IDNO);  // the default
    EXPECT_TRUE(g_ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(FindWindowA(kDialogClassName, "Question"), 0u);  // gone
    EXPECT_EQ(Answer(MB_OKCANCEL, {{VK_ESCAPE, IDCANCEL}}), IDCANCEL);
    EXPECT_EQ(Answer(MB_OK, {{VK_ESCAPE, IDOK}}), IDOK);  // a lone OK takes Escape
    // Yes/No has no Cancel: Escape does nothing and the click answers.
    EXPECT_EQ(Answer(MB_YESNO, {{VK_ESCAPE, IDNO}, {0, IDYES}}), IDYES);
    EXPECT_EQ(Answer(MB_ABORTRETRYIGNORE, {{0, IDIGNORE}}), IDIGNORE);
    EXPECT_EQ(g_icon, 0) << "no icon asked";
    // The icon asked shows left of the text: the system's own, in colour.
    const struct {
        UINT type;
        WORD icon;
    } icons[] = {{MB_ICONHAND, 32513}, {MB_ICONQUESTION, 32514}, {MB_ICONEXCLAMATION, 32515}, {MB_ICONASTERISK, 32516}};
    for (const auto& c : icons) {
        EXPECT_EQ(Answer(MB_OK | c.type, {{VK_RETURN, IDOK}}), IDOK);
        ASSERT_NE(MessageBoxIcon(c.icon), 0u);
        EXPECT_EQ(g_icon, static_cast<LRESULT>(MessageBoxIcon(c.icon))) << c.type;
    }

    DestroyWindow(g_owner);
    g_owner = 0;
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA("MessageBoxOwner", 0);
}

}  // namespace
