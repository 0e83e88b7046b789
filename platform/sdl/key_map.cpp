/*
 * Turns a key's place on the keyboard into the virtual key, scan code and extended bit that go
 * with it, and tells which virtual keys also give a character. The rows of kKeys are spread once
 * into a table indexed by scancode, so a lookup is a range check and one array read. The table
 * holds the keypad as it is with Num Lock on; KeyOfScancode swaps in the movement keys on its own
 * copy when Num Lock is off. KeyGivesCharacter works on the virtual key alone, so for the keypad
 * its answer depends on that swap having been made first.
 */
#include "platform/sdl/key_map.h"

#include <array>

namespace {

// One row of kKeys. The rows are filled by position, so the order of these fields must stay as the
// rows have it.
struct KeyEntry {
    // Used as the index into the table: of two rows with the same scancode the later would win.
    SDL_Scancode scancode;
    // Need not be unique: the backslash and the non-US hash key both give 0xDC, and both Shift
    // keys give 0x10.
    UINT virtualKey;
    UINT scanCode;
    // Tells apart keys that share a scan code: 0x47 is Home with it and keypad 7 without, 0x45 is
    // Num Lock with it and Pause without.
    bool extended;
};

constexpr bool kExt = true;

// The keys by their place; virtual keys and scan codes of a US keyboard.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 0x30, false}, {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0x20, false}, {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false}, {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_J, 'J', 0x24, false}, {SDL_SCANCODE_K, 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 0x31, false}, {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false}, {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 0x14, false}, {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false}, {SDL_SCANCODE_W, 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false}, {SDL_SCANCODE_2, '2', 0x03, false}, {SDL_SCANCODE_3, '3', 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, false}, {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false}, {SDL_SCANCODE_8, '8', 0x09, false}, {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false}, {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x09, 0x0F, false}, {SDL_SCANCODE_RETURN, 0x0D, 0x1C, false},
    {SDL_SCANCODE_SPACE, 0x20, 0x39, false}, {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false},
    // Punctuation: VK_OEM_1 ; VK_OEM_PLUS = VK_OEM_COMMA , VK_OEM_MINUS -
    // VK_OEM_PERIOD . VK_OEM_2 / VK_OEM_3 ` VK_OEM_4 [ VK_OEM_5 \ VK_OEM_6 ]
    // VK_OEM_7 ' and VK_OEM_102, the key left of Z on keyboards that have it.
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false}, {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false},
    {SDL_SCANCODE_COMMA, 0xBC, 0x33, false}, {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false},
    {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false}, {SDL_SCANCODE_SLASH, 0xBF, 0x35, false},
    {SDL_SCANCODE_GRAVE, 0xC0, 0x29, false}, {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false}, {SDL_SCANCODE_NONUSHASH, 0xDC, 0x2B, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false}, {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false},
    // F1-F24 are VK_F1 (0x70) on.
    {SDL_SCANCODE_F1, 0x70, 0x3B, false}, {SDL_SCANCODE_F2, 0x71, 0x3C, false}, {SDL_SCANCODE_F3, 0x72, 0x3D, false},
    {SDL_SCANCODE_F4, 0x73, 0x3E, false}, {SDL_SCANCODE_F5, 0x74, 0x3F, false}, {SDL_SCANCODE_F6, 0x75, 0x40, false},
    {SDL_SCANCODE_F7, 0x76, 0x41, false}, {SDL_SCANCODE_F8, 0x77, 0x42, false}, {SDL_SCANCODE_F9, 0x78, 0x43, false},
    {SDL_SCANCODE_F10, 0x79, 0x44, false}, {SDL_SCANCODE_F11, 0x7A, 0x57, false}, {SDL_SCANCODE_F12, 0x7B, 0x58, false},
    {SDL_SCANCODE_F13, 0x7C, 0x64, false}, {SDL_SCANCODE_F14, 0x7D, 0x65, false}, {SDL_SCANCODE_F15, 0x7E, 0x66, false},
    {SDL_SCANCODE_F16, 0x7F, 0x67, false}, {SDL_SCANCODE_F17, 0x80, 0x68, false}, {SDL_SCANCODE_F18, 0x81, 0x69, false},
    {SDL_SCANCODE_F19, 0x82, 0x6A, false}, {SDL_SCANCODE_F20, 0x83, 0x6B, false}, {SDL_SCANCODE_F21, 0x84, 0x6C, false},
    {SDL_SCANCODE_F22, 0x85, 0x6D, false}, {SDL_SCANCODE_F23, 0x86, 0x6E, false}, {SDL_SCANCODE_F24, 0x87, 0x76, false},
    // The movement block: VK_INSERT, VK_DELETE, VK_HOME, VK_END, VK_PRIOR,
    // VK_NEXT and the arrows, extended (the keypad's own are not).
    {SDL_SCANCODE_INSERT, 0x2D, 0x52, kExt}, {SDL_SCANCODE_DELETE, 0x2E, 0x53, kExt},
    {SDL_SCANCODE_HOME, 0x24, 0x47, kExt}, {SDL_SCANCODE_END, 0x23, 0x4F, kExt},
    {SDL_SCANCODE_PAGEUP, 0x21, 0x49, kExt}, {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, kExt},
    {SDL_SCANCODE_LEFT, 0x25, 0x4B, kExt}, {SDL_SCANCODE_UP, 0x26, 0x48, kExt},
    {SDL_SCANCODE_RIGHT, 0x27, 0x4D, kExt}, {SDL_SCANCODE_DOWN, 0x28, 0x50, kExt},
    // VK_SNAPSHOT, VK_SCROLL, VK_PAUSE.
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, kExt}, {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false},
    {SDL_SCANCODE_PAUSE, 0x13, 0x45, false},
    // The keypad: VK_NUMLOCK, VK_DIVIDE, VK_MULTIPLY, VK_SUBTRACT, VK_ADD,
    // Enter (VK_RETURN, extended), VK_NUMPAD0-9 (0x60 on) and VK_DECIMAL.
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, kExt}, {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, kExt},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false}, {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false}, {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, kExt},
    {SDL_SCANCODE_KP_0, 0x60, 0x52, false}, {SDL_SCANCODE_KP_1, 0x61, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x62, 0x50, false}, {SDL_SCANCODE_KP_3, 0x63, 0x51, false},
    {SDL_SCANCODE_KP_4, 0x64, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x65, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x66, 0x4D, false}, {SDL_SCANCODE_KP_7, 0x67, 0x47, false},
    {SDL_SCANCODE_KP_8, 0x68, 0x48, false}, {SDL_SCANCODE_KP_9, 0x69, 0x49, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, false},
    // Shift, Control and Alt give VK_SHIFT, VK_CONTROL and VK_MENU on either
    // side, told apart by the scan code (Shift) or the extended bit; then
    // VK_LWIN, VK_RWIN and VK_APPS.
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A, false}, {SDL_SCANCODE_RSHIFT, 0x10, 0x36, false},
    {SDL_SCANCODE_LCTRL, 0x11, 0x1D, false}, {SDL_SCANCODE_RCTRL, 0x11, 0x1D, kExt},
    {SDL_SCANCODE_LALT, 0x12, 0x38, false}, {SDL_SCANCODE_RALT, 0x12, 0x38, kExt},
    {SDL_SCANCODE_LGUI, 0x5B, 0x5B, kExt}, {SDL_SCANCODE_RGUI, 0x5C, 0x5C, kExt},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, kExt},
};

// With Num Lock off: VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
// VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR (keypad 0 to 9), VK_DELETE (point).
constexpr UINT kKeypadMovement[] = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21};
// Kept out of the array above because the point's code, 0x6E, does not follow the digits' 0x60 to
// 0x69: the operators' codes lie between.
constexpr UINT kKeypadDelete = 0x2E;

using KeyTable = std::array<KeyCode, SDL_NUM_SCANCODES>;

// The table is built on the first call and only read afterwards; the language makes the
// initialization of a local static happen once even when several threads call at the same time.
const KeyTable& Keys() {
    static const KeyTable table = [] {
        // The braces leave every place without a row as a default KeyCode, whose virtual key 0
        // means no such key.
        KeyTable t{};
        for (const KeyEntry& e : kKeys) t[e.scancode] = KeyCode{e.virtualKey, e.scanCode, e.extended};
        return t;
    }();
    return table;
}

}  // namespace

KeyCode KeyOfScancode(SDL_Scancode scancode, bool numLock) {
    // Must come before the lookup, as the array's index is not checked. A scancode out of range
    // gives the same empty KeyCode as a key without a row.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return KeyCode{};
    // A copy, so that the Num Lock change below does not reach the shared table.
    KeyCode key = Keys()[scancode];
    // Only the virtual key changes. Keypad 7 is 0x67, so index 7 gives 0x24 (VK_HOME), while scan
    // code 0x47 and the clear extended bit stay and still set it apart from the Home key. The
    // digits of the main row are 0x30 to 0x39 and fall outside the test.
    if (!numLock && key.virtualKey >= 0x60 && key.virtualKey <= 0x69) key.virtualKey = kKeypadMovement[key.virtualKey - 0x60];
    else if (!numLock && key.virtualKey == 0x6E) key.virtualKey = kKeypadDelete;
    return key;
}

// Looks at no Shift, Control or Num Lock state. Keypad 7 counts as a character key when passed as
// 0x67 but not as 0x24, so pass the virtual key KeyOfScancode returned for the current Num Lock
// state.
bool KeyGivesCharacter(UINT vk) {
    // Backspace, Tab, Enter and Escape count too, since they give control characters. The keypad's
    // range skips 0x6C, which no row of kKeys gives, and ends at 0x6F because F1 is 0x70. Virtual
    // key 0 matches nothing and gives false.
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == 0x20 || vk == 0x08 || vk == 0x09 ||
           vk == 0x0D || vk == 0x1B || (vk >= 0x60 && vk <= 0x6B) || (vk >= 0x6D && vk <= 0x6F) ||
           (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDE) || vk == 0xE2;
}
