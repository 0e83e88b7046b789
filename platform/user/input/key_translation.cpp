// TranslateMessage for a US keyboard layout (no dead keys).
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"

namespace {

// The punctuation keys: unshifted and shifted characters.
struct Punctuation {
    UINT vk;
    char plain, shifted;
};
constexpr Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit's value: for '2' the index is 2, which gives '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

bool Down(const BYTE* keys, UINT vk) { return (keys[vk] & 0x80) != 0; }

}  // namespace

// Returns 0 when the key makes no character, which TranslateMessage takes as nothing to post. Only
// the modifier and lock entries of the key array are read, so vk need not be below 256.
UINT CharacterOfKey(UINT vk, const BYTE* keys) {
    const bool shift = Down(keys, VK_SHIFT);
    const bool control = Down(keys, VK_CONTROL);
    const bool alt = Down(keys, VK_MENU);
    const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
    if (control && alt) return 0;  // no characters on Ctrl+Alt in this layout
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other: with both on, 'A' (65) comes out as 'a' (65 + 32
        // = 97). Control is tested first, so Ctrl+C gives 3 whatever those two say.
        return (shift != caps) ? vk : vk + ('a' - 'A');
    }
    if (control) {
        switch (vk) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        case VK_RETURN: return 10;
        case VK_BACK: return 127;
        case VK_SPACE: return ' ';
        default: return 0;
        }
    }
    if (vk >= '0' && vk <= '9') return shift ? static_cast<UINT>(kShiftedDigits[vk - '0']) : vk;
    for (const Punctuation& p : kPunctuation)
        if (p.vk == vk) return static_cast<UINT>(static_cast<unsigned char>(shift ? p.shifted : p.plain));
    switch (vk) {
    case VK_SPACE:
    case VK_RETURN:
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE: return vk;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    }
    // The toggle bit counts here, not the down bit. The keypad operators above come out with Num
    // Lock on or off.
    if (keys[VK_NUMLOCK] & 0x01) {
        if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
        if (vk == VK_DECIMAL) return '.';
    }
    return 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    BYTE keys[256];
    // This is the thread's state as of the input it has retrieved, so translate a message before
    // retrieving the next one, or the modifiers may be those of a later key.
    GetKeyboardState(keys);
    const UINT ch = CharacterOfKey(static_cast<UINT>(msg->wParam & 0xFF), keys);
    if (!ch) return FALSE;
    PostCharacterOfKey(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam, msg->pt);
    return TRUE;
}
