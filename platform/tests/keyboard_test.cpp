// The key state follows the input messages the thread retrieves.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"

namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }

void Retrieve() {
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    }
}

TEST(Keyboard, StateFollowsRetrievedMessages) {
    EXPECT_FALSE(Down(VK_SHIFT));
    PostMessageA(0, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_FALSE(Down(VK_SHIFT)) << "not until it is retrieved";
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(Down(VK_SHIFT)) << "a peek without removing leaves it";
    Retrieve();
    EXPECT_TRUE(Down(VK_SHIFT));
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1) << "toggled";
    PostMessageA(0, WM_KEYDOWN, VK_SHIFT, 0);  // a repeat
    PostMessageA(0, WM_KEYUP, VK_SHIFT, 0);
    Retrieve();
    EXPECT_FALSE(Down(VK_SHIFT));
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1) << "a repeat does not toggle again";
    // Mouse messages carry the buttons and the modifier keys.
    PostMessageA(0, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 0);
    Retrieve();
    EXPECT_TRUE(Down(VK_LBUTTON));
    EXPECT_TRUE(Down(VK_CONTROL));
    EXPECT_FALSE(Down(VK_RBUTTON));
    PostMessageA(0, WM_LBUTTONUP, 0, 0);
    Retrieve();
    EXPECT_FALSE(Down(VK_LBUTTON));
    EXPECT_FALSE(Down(VK_CONTROL));
    // Sent messages do not touch it; the state can be set as a whole.
    BYTE keys[256] = {};
    keys[VK_MENU] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_TRUE(Down(VK_MENU));
    BYTE back[256];
    ASSERT_TRUE(GetKeyboardState(back));
    EXPECT_EQ(back[VK_MENU], 0x80);
    EXPECT_EQ(back[VK_SHIFT], 0);
}

}  // namespace

namespace {

// The character of a translated key comes before what was queued behind
// the key, as the keyboard gives them: Ctrl+A and then typed letters give
// Ctrl+A's character first.
TEST(Keyboard, AKeysCharacterComesBeforeWhatFollowsTheKey) {
    const BYTE none[256] = {};
    ASSERT_TRUE(SetKeyboardState(none));
    PostMessageA(0, WM_KEYDOWN, VK_CONTROL, 0);
    PostMessageA(0, WM_KEYDOWN, 'A', 0);
    PostMessageA(0, WM_KEYUP, VK_CONTROL, 0);
    PostMessageA(0, WM_CHAR, 'b', 0);
    std::string chars;
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        if (msg.message == WM_CHAR) chars += static_cast<char>(msg.wParam);
    }
    EXPECT_EQ(chars, "\x01" "b");
    PostMessageA(0, WM_KEYUP, 'A', 0);
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
